// Message boxes on Windows are the system's own. They have no owner window (the programs that
// show them have none) and are task-modal, so the program's other windows, if any, wait for the
// answer. A process whose window station the user cannot see (a service) cannot show one: the
// text then goes to standard error, as it does when the box itself fails.
#include "platform/message_box.h"

#include <cstdio>

#include "platform/path_text.h"
#include "windows_headers.h"

namespace platform {

namespace {

UINT style_for(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::error:
            return MB_ICONERROR;
        case MessageIcon::warning:
            return MB_ICONWARNING;
        case MessageIcon::question:
            return MB_ICONQUESTION;
        case MessageIcon::information:
            break;
    }
    return MB_ICONINFORMATION;
}

void write_to_standard_error(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

bool user_can_see_the_desktop() {
    HWINSTA station = GetProcessWindowStation();
    USEROBJECTFLAGS flags{};
    if (station == nullptr || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof(flags), nullptr)) {
        return true;  // unknown: try the box, whose failure still reaches standard error
    }
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

std::wstring wide(const std::string& text) {
    std::u16string converted;
    try {
        converted = utf8_to_utf16(text);
    } catch (const std::exception&) {
        // Not UTF-8: shown byte by byte rather than not at all.
        converted.assign(text.begin(), text.end());
    }
    return std::wstring(converted.begin(), converted.end());
}

// The button that closed the box (IDOK, IDCANCEL), or 0 when no box could be shown.
int show_box(const std::string& caption, const std::string& text, UINT style) {
    if (!user_can_see_the_desktop()) return 0;
    return MessageBoxW(nullptr, wide(text).c_str(), wide(caption).c_str(), style | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace

void show_message(const std::string& caption, const std::string& text, MessageIcon icon) {
    if (show_box(caption, text, MB_OK | style_for(icon)) == 0) write_to_standard_error(text);
}

bool confirm(const std::string& caption, const std::string& text) {
    // OK is the default button: Enter answers it; Escape answers Cancel.
    const int answer = show_box(caption, text, MB_OKCANCEL | MB_DEFBUTTON1 | MB_ICONQUESTION);
    if (answer == 0) {
        write_to_standard_error(text);
        return false;
    }
    return answer == IDOK;
}

}  // namespace platform
