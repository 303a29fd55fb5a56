// Windows hands a program its command line as UTF-16 (wchar_t is 16 bits there).
#include "platform/wide_arguments.h"

#include "platform/path_text.h"

namespace platform {

std::vector<std::string> utf8_arguments(int count, const wchar_t* const* arguments) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    std::vector<std::string> converted;
    converted.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        converted.push_back(utf16_to_utf8(reinterpret_cast<const char16_t*>(arguments[i])));
    }
    return converted;
}

}  // namespace platform
