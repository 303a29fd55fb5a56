#pragma once
// Rendering a controller configuration as the configuration file's text.
#include <string>

#include "port/input/input_configuration.h"

namespace velkor::input {

// One directive a line, no comments; reals with six significant digits. Pure.
std::string write_input_config(const InputConfiguration& configuration);

}  // namespace velkor::input
