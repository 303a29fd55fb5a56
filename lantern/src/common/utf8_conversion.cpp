// Paths and names reach wide operating-system interfaces as UTF-16. The decoder is the
// strict one shared with the tools, so malformed, overlong and surrogate-encoding sequences
// are refused exactly as the system conversion refuses them.

#include "lantern/src/common/utf8_conversion.h"

#include "platform/path_text.h"

#include <climits>

namespace win32 {

std::u16string convertUtf8ToUtf16(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        throw std::overflow_error("Input string too long: size_t-length doesn't fit into int.");
    }
    try {
        return platform::utf8_to_utf16(text);
    } catch (const std::runtime_error&) {
        throw Utf8ConversionException("Invalid UTF-8 sequence found in input string.", ErrorNoUnicodeTranslation);
    }
}

}  // namespace win32
