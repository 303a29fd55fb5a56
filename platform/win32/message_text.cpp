// Error texts of the Windows platform layer. The system words its messages in the user's
// language and in UTF-16; they are converted here once so that every service reports in the
// same form as its POSIX counterpart: what failed, the path in quotes, the reason.
#include "message_text.h"

#include "platform/path_text.h"

namespace platform::win32 {

std::string path_text(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string system_error_text(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr) {
        std::u16string wide(reinterpret_cast<const char16_t*>(buffer), length);
        try {
            text = utf16_to_utf8(wide);
        } catch (const std::exception&) {
            text.clear();
        }
    }
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(code) : text;
}

std::string file_error(const std::string& what, const std::filesystem::path& path, DWORD code) {
    return what + " \"" + path_text(path) + "\": " + system_error_text(code) + ".";
}

}  // namespace platform::win32
