// Message boxes through SDL, which draws its own on X11 and Wayland without a toolkit. SDL's
// box fails when no display can be opened; the user still learns what happened from standard
// error, and nothing that needs a yes is done without one.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

namespace {

Uint32 flags_for(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::error:
            return SDL_MESSAGEBOX_ERROR;
        case MessageIcon::warning:
            return SDL_MESSAGEBOX_WARNING;
        case MessageIcon::information:
        case MessageIcon::question:
            break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

void write_to_standard_error(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Shows the box; the pressed button's id, or -1 when no box could be shown.
int show_box(const std::string& caption, const std::string& text, MessageIcon icon,
             const SDL_MessageBoxButtonData* buttons, int button_count) {
    const SDL_MessageBoxData box{flags_for(icon), nullptr, caption.c_str(), text.c_str(), button_count, buttons, nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed;
}

}  // namespace

void show_message(const std::string& caption, const std::string& text, MessageIcon icon) {
    static const SDL_MessageBoxButtonData kOk[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"}};
    if (show_box(caption, text, icon, kOk, 1) < 0) write_to_standard_error(text);
}

bool confirm(const std::string& caption, const std::string& text) {
    static const SDL_MessageBoxButtonData kOkCancel[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
                                                         {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"}};
    int pressed = show_box(caption, text, MessageIcon::question, kOkCancel, 2);
    if (pressed < 0) {
        write_to_standard_error(text);
        return false;
    }
    return pressed == 1;
}

}  // namespace platform
