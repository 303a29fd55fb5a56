#pragma once
// The overlay's UI gets its input only from the events the overlay's filter queued on the main
// thread, never by asking the windowing system from the present thread. A key or button pressed
// and released between two frames still counts as pressed for one frame, so a quick click or
// tap is not lost; so do the modifiers held when it was pressed, so a quick Ctrl+A is not taken
// for a plain A.
#include <SDL2/SDL_events.h>

#include <array>
#include <optional>

struct ImGuiIO;

namespace velkor::options {

class OverlayInput {
public:
    // The navigation keys ImGui needs, by SDL scancode.
    static void configure(ImGuiIO& io);

    void feed(ImGuiIO& io, const SDL_Event& event);
    // Before each UI frame: the held keys and buttons, plus those pressed since the last frame.
    void apply(ImGuiIO& io);

private:
    static constexpr int kKeys = 512;
    static constexpr int kButtons = 5;
    std::array<bool, kKeys> key_held_{};
    std::array<bool, kKeys> key_pressed_{};
    std::array<bool, kButtons> button_held_{};
    std::array<bool, kButtons> button_pressed_{};
    Uint16 modifiers_ = 0;                  // as the last key event left them
    std::optional<Uint16> pressed_with_{};  // at the last key press since the last frame
};

}  // namespace velkor::options
