#pragma once
// The message boxes the controller setup dialog asks its questions with: SDL's own in the game,
// scripted answers in tests.
#include <SDL2/SDL_video.h>

#include <memory>
#include <string>
#include <vector>

namespace velkor::input {

class MessageBoxes {
public:
    static constexpr int kClosed = -1;
    static constexpr int kNotShown = -2;

    virtual ~MessageBoxes() = default;
    virtual void information(SDL_Window* parent, const std::string& title, const std::string& text) = 0;
    virtual void error(SDL_Window* parent, const std::string& title, const std::string& text) = 0;
    // The index of the button chosen, kClosed when the box was closed, kNotShown when it could
    // not be shown (then failure() says why).
    virtual int choice(SDL_Window* parent, const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) = 0;
    virtual std::string failure() const = 0;
};

// SDL's message boxes.
std::unique_ptr<MessageBoxes> sdl_message_boxes();

}  // namespace velkor::input
