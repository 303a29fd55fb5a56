#pragma once
// Turning a device's raw state into N64 buttons and a stick through a profile.
#include <cstdint>

#include "port/input/input_backend.h"
#include "port/input/input_configuration.h"

namespace velkor::input {

struct MappedState {
    std::uint16_t buttons = 0;
    float x = 0.0f;  // -1..1
    float y = 0.0f;
};

// v / 32767, at least -1.
float normalize_axis(std::int16_t value);

// One stick half through the profile's dead zone (not its sensitivity); 0 when unset.
float stick_axis_value(const InputProfile& profile, const StickAxis& half, const DeviceState& state);

MappedState map_profile_state(const InputProfile& profile, const DeviceState& state);

}  // namespace velkor::input
