// The motors of the mapped pads follow the guest's motor flags. SDL stops a rumble when its
// duration runs out, so each motor that should run is re-armed every 100 ms for 250 ms: it
// keeps running while the guest keeps it on, stops within 100 ms of the guest switching it
// off, and stops by itself when the main loop stalls. The off command is repeated as well,
// so a pad that missed one still stops.
#include <array>

#include "port/input/input_system.h"
#include "port/input/runtime_input_callbacks.h"

namespace velkor::input {

namespace {

constexpr std::uint64_t kMotorRefreshMs = 100;
constexpr Uint16 kMotorStrength = 0xA000;
constexpr Uint32 kMotorWindowMs = 250;

bool can_rumble(const SdlBackend::Handles* handles) {
    if (handles == nullptr) return false;
    return handles->controller != nullptr ? SDL_GameControllerHasRumble(handles->controller) == SDL_TRUE
                                          : SDL_JoystickHasRumble(handles->joystick) == SDL_TRUE;
}

void drive_motor(const SdlBackend::Handles& handles, bool on) {
    Uint16 strength = on ? kMotorStrength : 0;
    Uint32 duration = on ? kMotorWindowMs : 0;
    if (handles.controller != nullptr) {
        SDL_GameControllerRumble(handles.controller, strength, strength, duration);
    } else {
        SDL_JoystickRumble(handles.joystick, strength, strength, duration);
    }
}

}  // namespace

void System::update_rumble() {
    std::array<bool, 4> capable{};
    manager_.visit_mapped_devices([&](const DeviceSummary& device) {
        if (can_rumble(backend_.handles(device.instance_id))) capable[static_cast<std::size_t>(device.port)] = true;
    });
    set_rumble_capable(capable);

    std::uint64_t now = rumble_ticks_();
    if (now - last_motor_refresh_ < kMotorRefreshMs) return;
    last_motor_refresh_ = now;
    manager_.visit_mapped_devices([&](const DeviceSummary& device) {
        int port = device.port;
        if (!capable[static_cast<std::size_t>(port)]) return;
        const SdlBackend::Handles* handles = backend_.handles(device.instance_id);
        if (handles == nullptr) return;
        bool on = accessory_preference(port) == 1 && rumble_capable(port) && rumble_requested(port);
        drive_motor(*handles, on);
    });
}

}  // namespace velkor::input
