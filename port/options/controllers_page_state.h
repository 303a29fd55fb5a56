#pragma once
// The controllers page's own state, touched only on the overlay's thread (and by the binding
// capture there): the working copy of the input configuration the page edits, the device it has
// selected, its message line and the running capture.
#include <atomic>
#include <cstdint>
#include <string>

#include "port/input/input_configuration.h"

namespace velkor::options {

struct BindingCaptureState {
    std::int32_t target = -1;  // -1 none; 0..13 the N64 control; 14 stick X; 15 stick Y
    std::string device_guid;
    std::int64_t device_instance = -1;
    bool device_gamecontroller = false;
    std::uint64_t deadline_ms = 0;
    std::atomic<bool> active{false};  // read by the overlay's event filter on the main thread
};

struct ControllersPage {
    input::InputConfiguration working;
    std::string selected_guid;
    std::string message;
    BindingCaptureState capture;
};

ControllersPage& controllers_page();

// The working profile of the selected device, or none.
input::InputProfile* find_working_profile(ControllersPage& page);

}  // namespace velkor::options
