#pragma once
// The profiles the input system knows without a configuration file.
#include <string>

#include "port/input/input_configuration.h"

namespace velkor::input {

struct DeviceSummary;

// Every game controller, in SDL's game-controller numbering.
InputProfile builtin_gamecontroller_profile();
// The built-in game-controller layout for one device type.
InputProfile xbox_one_profile(const std::string& guid);
// The raw-joystick profiles of the two N64-style USB pads.
InputProfile default_device_profile(bool wireless);

// A game controller whose name says it is an Xbox pad.
bool is_xbox_device(const DeviceSummary& device);
// The first raw-joystick profile for the device's GUID, or nullptr.
const InputProfile* find_raw_profile(const std::vector<InputProfile>& profiles, const DeviceSummary& device);

}  // namespace velkor::input
