#pragma once
// The input system: the host's game controllers and the keyboard turned into the four N64
// controller ports. One lives for the run, created by the entry after SDL is up.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "port/input/controller_source.h"
#include "port/input/device_manager.h"
#include "port/input/input_configuration.h"
#include "port/input/keyboard_input.h"
#include "port/input/sdl_backend.h"

namespace velkor::input {

// The controller setup dialog: it saves the file itself and gives the new configuration, or
// nothing when the player made no change.
using ControllerSetupDialog = std::function<std::optional<InputConfiguration>(SDL_Window* window)>;

class System final : public ControllerSource {
public:
    // Loads the configuration file (its faults go to standard error as "[input] ..." lines)
    // and the diagnostic settings from the environment. Opens no device: SDL reports the
    // devices present at start as added events.
    explicit System(keyboard::Input& keyboard);
    System(keyboard::Input& keyboard, InputConfiguration configuration, DiagnosticSettings diagnostics, LogSink sink);
    ~System() override;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Guest threads, through the native-input layer.
    bool busy() const override { return busy_.load(); }
    bool port_connected(int port) const override;
    bool read_port(int port, std::uint16_t& buttons, float& x, float& y) override;

    // The main thread, inside the host event loop.
    void handle_event(const SDL_Event& event);
    bool apply_configuration(const InputConfiguration& configuration, std::string& error);
    void run_controller_setup(SDL_Window* window);
    // Re-arms or stops each port's motor every 100 ms; called about every millisecond.
    void update_rumble();
    // Closes every open device (shutdown).
    void close_all_devices();

    const InputConfiguration& configuration() const { return configuration_; }
    DeviceManager& manager() { return manager_; }
    const DeviceManager& manager() const { return manager_; }

    // The millisecond clock of the motor refresh (SDL's ticks unless replaced).
    void set_rumble_ticks(std::function<std::uint64_t()> ticks);
    // The dialog F8 runs (none until it exists: no new configuration).
    void set_controller_setup_dialog(ControllerSetupDialog dialog);

private:
    void reopen_devices(const InputConfiguration& configuration);

    InputConfiguration configuration_;
    std::atomic<bool> busy_{false};
    SdlBackend backend_;
    DeviceManager manager_;
    keyboard::Input& keyboard_;
    std::function<std::uint64_t()> rumble_ticks_;
    std::uint64_t last_motor_refresh_ = 0;
    ControllerSetupDialog setup_dialog_;
};

// The System of this run, or nullptr before it exists and once shutdown has begun.
System* current_system();
// Publishes `system` (nullptr clears), then destroys the previous one.
void set_current_system(std::unique_ptr<System> system);

}  // namespace velkor::input
