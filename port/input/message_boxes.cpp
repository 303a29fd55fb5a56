// SDL's message boxes behind the setup dialog's small interface. Texts from outside (device
// names) are passed as texts, never as formats.
#include "port/input/message_boxes.h"

#include <SDL2/SDL.h>

namespace velkor::input {

namespace {

class SdlMessageBoxes final : public MessageBoxes {
public:
    void information(SDL_Window* parent, const std::string& title, const std::string& text) override {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), parent);
    }
    void error(SDL_Window* parent, const std::string& title, const std::string& text) override {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent);
    }
    int choice(SDL_Window* parent, const std::string& title, const std::string& text,
               const std::vector<std::string>& buttons) override {
        std::vector<SDL_MessageBoxButtonData> data;
        // Return answers with the first button, Escape with the last (the dialog's "Cancel").
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            Uint32 flags = 0;
            if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
        }
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,    parent,      title.c_str(), text.c_str(),
                                     static_cast<int>(data.size()), data.data(), nullptr};
        int chosen = kClosed;
        if (SDL_ShowMessageBox(&box, &chosen) != 0) {
            failure_ = SDL_GetError();
            return kNotShown;
        }
        return chosen >= 0 && chosen < static_cast<int>(buttons.size()) ? chosen : kClosed;
    }
    std::string failure() const override { return failure_; }

private:
    std::string failure_;
};

}  // namespace

std::unique_ptr<MessageBoxes> sdl_message_boxes() { return std::make_unique<SdlMessageBoxes>(); }

}  // namespace velkor::input
