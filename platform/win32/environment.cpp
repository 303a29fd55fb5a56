// The process environment on Windows, read from the system's own block (in UTF-16) rather than
// the C runtime's narrow copy, which is in the user's code page and misses what was set
// through the system after the program started. The block also holds entries whose name starts
// with "=" (the current folder of each drive, the last exit code): they are the command
// processor's bookkeeping, not variables, and are left out.
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/path_text.h"
#include "windows_headers.h"

namespace platform {

std::vector<std::string> current_environment() {
    std::vector<std::string> entries;
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr) return entries;
    for (const wchar_t* entry = block; *entry != L'\0';) {
        const std::u16string_view text(reinterpret_cast<const char16_t*>(entry),
                                       std::char_traits<wchar_t>::length(entry));
        entry += text.size() + 1;
        if (text.front() == u'=') continue;
        try {
            entries.push_back(utf16_to_utf8(text));
        } catch (const std::exception&) {
            // A variable whose text is not Unicode cannot be passed on as UTF-8; it is left out.
        }
    }
    FreeEnvironmentStringsW(block);
    return entries;
}

}  // namespace platform
