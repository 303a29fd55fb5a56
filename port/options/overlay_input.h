#pragma once
// The overlay's UI gets its input only from the events the overlay's filter queued on the main
// thread, never by asking the windowing system from the present thread. A key or button pressed
// and released between two frames still counts as pressed for one frame, so a quick click or
// tap is not lost; so do the modifiers held when it was pressed, so a quick Ctrl+A is not taken
// for a plain A.
//
// A press is shown a frame after the pointer reached its place: ImGui lets some items (the tabs
// of a tab bar) take a press only when the pointer was over them in the frame before, so a
// move and a press shown in one frame would be no press at all.
//
// A slow frame can gather more than it can show: a click on a list and a click on one of its
// items, a key pressed twice, Ctrl+A and the text typed over the selection. Folded into one frame
// the first click would be lost (the pointer is where the last event left it) and the order of
// keys and text would be ImGui's, not the player's. So each frame takes events only while they
// add to what it shows; an event that would undo or reorder input the frame has not shown yet
// waits for the next frame, with everything behind it.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_rect.h>

#include <array>
#include <cstddef>
#include <optional>

struct ImGuiIO;

namespace velkor::options {

class OverlayInput {
public:
    // The navigation keys ImGui needs, by SDL scancode.
    static void configure(ImGuiIO& io);

    // Whether `event` can join the frame being gathered: false when it is a second change of a
    // key or button this frame (a button's release after its press included), a key pressed
    // again right after a frame that showed it down, a pointer move away from a click, a key
    // released after a click this frame, a key pressed less than two frames after a click, a
    // click after a key press (other than a modifier's), a second navigation key (a move, a
    // pick with Space or Return, Tab, Escape) this frame, a key press with other modifiers than
    // this frame's presses, text after a key press ImGui acts on (a navigation key, or any key
    // with Ctrl, Alt or the system key), or such a press after text. The first event after
    // `apply` joins unless it is a key press waiting for a click's second frame or for a frame
    // that showed the key up. Nothing joins after a press held back for the next frame (below).
    bool takes(const SDL_Event& event) const;
    // A press where the last frame did not show the pointer moves the pointer there in this frame
    // and is held back: the next frame begins with it.
    void feed(ImGuiIO& io, const SDL_Event& event);
    // Before each UI frame: the held keys and buttons, plus those pressed since the last frame;
    // Return and the keypad's Enter also as ImGui's pick (what Space does).
    void apply(ImGuiIO& io);

private:
    void move_pointer(ImGuiIO& io, int x, int y);
    bool shown_at(int x, int y) const;
    void press_button(std::size_t index);

    static constexpr int kKeys = 512;
    static constexpr int kButtons = 5;
    std::array<bool, kKeys> key_held_{};
    std::array<bool, kKeys> key_pressed_{};
    std::array<bool, kKeys> key_released_{};    // this frame
    std::array<bool, kKeys> key_shown_down_{};  // in the last frame
    std::array<bool, kButtons> button_held_{};
    std::array<bool, kButtons> button_pressed_{};
    std::array<bool, kButtons> button_released_{};  // this frame
    static constexpr int kFramesBeforeKeysAfterAClick = 2;
    bool button_changed_ = false;                             // any button, this frame
    int frames_since_button_ = kFramesBeforeKeysAfterAClick;  // since any button changed, counted to 2
    bool any_key_pressed_ = false;                            // other than a modifier, this frame
    bool acting_key_pressed_ = false;                         // this frame
    bool navigating_key_pressed_ = false;                     // this frame
    bool text_taken_ = false;                                 // this frame
    Uint16 modifiers_ = 0;                                    // as the last key event left them
    std::optional<Uint16> pressed_with_{};                    // at the last key press since the last frame
    std::optional<SDL_Point> pointer_{};                      // as the events fed so far left it
    std::optional<SDL_Point> pointer_shown_{};                // in the last frame
    int held_back_press_ = -1;                                // a button, pressed for the next frame
};

}  // namespace velkor::options
