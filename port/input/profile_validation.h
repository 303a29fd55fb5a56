#pragma once
// Whether a controller profile fits a concrete device.
#include <cstdint>
#include <optional>
#include <string>

#include "port/input/input_configuration.h"

namespace velkor::input {

// Nothing when the profile fits a device with these counts; else the first fault found.
std::optional<std::string> validate_profile(const InputProfile& profile, std::int32_t buttons, std::int32_t axes,
                                            std::int32_t hats);

}  // namespace velkor::input
