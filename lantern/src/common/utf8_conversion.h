#pragma once

// Conversion of the renderer's UTF-8 strings to UTF-16 for the operating system's wide
// interfaces. Invalid input throws rather than being replaced.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace win32 {

// The system's code for "no mapping for the Unicode character".
inline constexpr uint32_t ErrorNoUnicodeTranslation = 1113;

class Utf8ConversionException : public std::runtime_error {
public:
    // kind 0: from UTF-8 to UTF-16, the only kind raised.
    Utf8ConversionException(const char* message, uint32_t errorCode, uint32_t kind = 0)
        : std::runtime_error(message), errorCode_(errorCode), kind_(kind) {}

    uint32_t errorCode() const { return errorCode_; }
    uint32_t kind() const { return kind_; }

private:
    uint32_t errorCode_;
    uint32_t kind_;
};

std::u16string convertUtf8ToUtf16(std::string_view text);

}  // namespace win32
