#pragma once
// The command line of a Windows program as UTF-8, from the wide arguments its wmain receives, so
// that a path with any character in it reaches the program whole.
#include <string>
#include <vector>

namespace platform {

// All arguments, the program's name first; text that is not well-formed UTF-16 throws
// "Invalid text in file path.".
std::vector<std::string> utf8_arguments(int count, const wchar_t* const* arguments);

}  // namespace platform
