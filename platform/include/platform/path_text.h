#pragma once
// Strict conversion of path text between UTF-16 and UTF-8: anything that is not well-formed
// Unicode is refused rather than replaced.
#include <string>
#include <string_view>

namespace platform {

// Unpaired surrogates throw "Invalid text in file path.".
std::string utf16_to_utf8(std::u16string_view text);

// Malformed, overlong or surrogate-encoding UTF-8 throws "Invalid saved file path.".
std::u16string utf8_to_utf16(std::string_view text);

}  // namespace platform
