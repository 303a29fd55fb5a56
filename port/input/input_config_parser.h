#pragma once
// Reading the controller configuration file's text. Every fault is collected with its line
// number; any fault rejects the whole file.
#include <string_view>

#include "port/input/input_configuration.h"

namespace velkor::input {

// Never throws for bad input.
InputParseResult parse_input_config(std::string_view text);

}  // namespace velkor::input
