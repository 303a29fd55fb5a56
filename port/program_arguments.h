#pragma once
// The game program's command line as text.
#include <span>
#include <string>
#include <vector>

namespace velkor {

// Every argument as UTF-8, checked strictly; throws std::runtime_error
// "Invalid text in file path." for an argument that is not well-formed text.
std::vector<std::string> arguments_as_text(std::span<const char* const> raw);

}  // namespace velkor
