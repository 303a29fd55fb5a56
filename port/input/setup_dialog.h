#pragma once
// The controller setup dialog: F8 maps a raw joystick through a series of message boxes, one
// control at a time, and saves the configuration file. It blocks the host loop while it runs and
// reads the joystick's events itself.
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <filesystem>

#include "port/input/input_configuration.h"
#include "port/input/message_boxes.h"

namespace velkor::input {

struct SetupDialogResult {
    InputConfiguration configuration;
    bool success = false;  // only after "Save" succeeded
};

struct SetupDialogTimings {
    std::uint32_t capture_ms = 10000;
    std::uint32_t event_wait_ms = 50;
    std::uint32_t release_wait_ms = 3000;
};

SetupDialogResult run_setup_dialog(const InputConfiguration& configuration, SDL_Window* window, MessageBoxes& boxes,
                                   const std::filesystem::path& config_path, const SetupDialogTimings& timings = {});

}  // namespace velkor::input
