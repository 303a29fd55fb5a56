#pragma once
// What the input system knows of each device: its description, the profile chosen for it,
// its port, and the N64 controller state it currently gives.
#include <cstdint>
#include <string>

#include "port/input/input_backend.h"
#include "port/input/input_configuration.h"

namespace velkor::input {

enum class DeviceStatus : std::int32_t {
    mapped = 0,
    pending_profile = 1,  // a raw joystick that no profile fits
    profile_invalid = 2,  // the chosen profile fails its check against the device
    no_free_port = 3,
};

// "mapped", "pending-profile", "profile-invalid", "no-free-port", or "unknown".
const char* device_status_word(DeviceStatus status);

struct DeviceSummary : DeviceInfo {
    DeviceStatus status = DeviceStatus::pending_profile;
    std::int32_t port = -1;
    std::string profile_id;
    std::string error;  // the profile check's message when profile-invalid
};

// One port's N64 controller state.
struct PortState {
    bool connected = false;
    std::uint16_t buttons = 0;
    float x = 0.0f;  // -1..1
    float y = 0.0f;
};

struct InputDevice : DeviceSummary {
    std::string key;  // the GUID, then ":" and the serial when it has one
    InputProfile profile;
    DeviceState raw;
    PortState port_state;
};

}  // namespace velkor::input
