// ImGui's input from the overlay's queued SDL events. The platform backend that would otherwise
// do this asks the windowing system for the pointer and sets cursors and captures from the thread
// that draws, while the main thread pumps the same window's events; here the draw hook only
// reads records the main thread already copied.
#include "port/options/overlay_input.h"

#include <imgui.h>

#include <algorithm>

namespace velkor::options {

namespace {

int button_index(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

bool is_modifier(SDL_Scancode scancode) { return scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI; }

// A press ImGui does something with in a text field: a navigation or editing key, or any key
// with Ctrl, Alt or the system key held. Plain letters and digits only type, through their text.
bool acts_on_text(SDL_Scancode scancode, Uint16 mod) {
    if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return true;
    const bool typing = (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) ||
                        (scancode >= SDL_SCANCODE_MINUS && scancode <= SDL_SCANCODE_SLASH) ||
                        (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD &&
                         scancode != SDL_SCANCODE_KP_ENTER) ||
                        scancode == SDL_SCANCODE_SPACE;
    return !typing && !is_modifier(scancode);
}

// A press ImGui's keyboard navigation acts on: moving, picking (Space and Return) or leaving.
bool navigates(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_PAGEUP:
        case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_HOME:
        case SDL_SCANCODE_END:
        case SDL_SCANCODE_TAB:
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_ESCAPE:
            return true;
        default:
            return false;
    }
}

void set_modifiers(ImGuiIO& io, Uint16 mod) {
    io.KeyShift = (mod & KMOD_SHIFT) != 0;
    io.KeyCtrl = (mod & KMOD_CTRL) != 0;
    io.KeyAlt = (mod & KMOD_ALT) != 0;
    io.KeySuper = (mod & KMOD_GUI) != 0;
}

}  // namespace

void OverlayInput::configure(ImGuiIO& io) {
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
    io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
    io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
    io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
    io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
    io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
    io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
    io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
    io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
    io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

bool OverlayInput::takes(const SDL_Event& event) const {
    if (held_back_press_ >= 0) return false;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            return !button_changed_;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int index = button_index(event.button.button);
            if (index < 0) return true;
            // A click after a key press is shown after it: the key acts where the UI was.
            if (event.type == SDL_MOUSEBUTTONDOWN && any_key_pressed_) return false;
            const auto i = static_cast<std::size_t>(index);
            // The release of a press is shown a frame after it, where the press was: ImGui's
            // buttons act on a release over them.
            return !button_pressed_[i] && !button_released_[i];
        }
        case SDL_TEXTINPUT:
            return !acting_key_pressed_;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int scancode = event.key.keysym.scancode;
            if (scancode <= 0 || scancode >= kKeys) return true;
            const auto i = static_cast<std::size_t>(scancode);
            // A release after a click too: a modifier held for the click stays held for it.
            if (event.type == SDL_KEYUP) return !key_released_[i] && !button_changed_;
            if (key_pressed_[i] || key_released_[i]) return false;
            // A key tapped again is pressed again only after a frame that showed it up: ImGui
            // takes a key down in two frames running for one key held, one press.
            if (key_shown_down_[i] && !key_held_[i]) return false;
            // A key pressed after a click acts on what the click opened, and only from the second
            // frame after the click: a list opened by it is first drawn a frame after it opens,
            // and the keyboard is on the list's chosen item only once the list was drawn. An
            // arrow shown earlier does not walk from the item the list had chosen.
            if (frames_since_button_ < kFramesBeforeKeysAfterAClick) return false;
            // One move or pick a frame: ImGui moves at the end of a frame, so a pick in the
            // same frame as a move would take the item the move leaves.
            if (navigating_key_pressed_ && navigates(event.key.keysym.scancode)) return false;
            // The frame shows one set of modifiers with its presses.
            constexpr Uint16 kHeld = KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI;
            if (pressed_with_ && (*pressed_with_ & kHeld) != (event.key.keysym.mod & kHeld)) return false;
            return !(text_taken_ && acts_on_text(event.key.keysym.scancode, event.key.keysym.mod));
        }
        default:
            return true;
    }
}

void OverlayInput::feed(ImGuiIO& io, const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            move_pointer(io, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const bool pointer_was_there = shown_at(event.button.x, event.button.y);
            move_pointer(io, event.button.x, event.button.y);
            const int index = button_index(event.button.button);
            if (index < 0) break;
            const auto i = static_cast<std::size_t>(index);
            if (!down) {
                button_held_[i] = false;
                button_released_[i] = true;
                button_changed_ = true;
                frames_since_button_ = 0;
            } else if (pointer_was_there) {
                press_button(i);
            } else {
                held_back_press_ = index;
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            io.MouseWheel += static_cast<float>(event.wheel.y);
            io.MouseWheelH += static_cast<float>(event.wheel.x);
            break;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(event.text.text);
            text_taken_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            modifiers_ = event.key.keysym.mod;
            const int scancode = event.key.keysym.scancode;
            if (scancode <= 0 || scancode >= kKeys) break;
            const bool down = event.type == SDL_KEYDOWN;
            key_held_[static_cast<std::size_t>(scancode)] = down;
            if (down) {
                key_pressed_[static_cast<std::size_t>(scancode)] = true;
                pressed_with_ = modifiers_;
                if (!is_modifier(event.key.keysym.scancode)) any_key_pressed_ = true;
                if (acts_on_text(event.key.keysym.scancode, modifiers_)) acting_key_pressed_ = true;
                if (navigates(event.key.keysym.scancode)) navigating_key_pressed_ = true;
            } else {
                key_released_[static_cast<std::size_t>(scancode)] = true;
            }
            break;
        }
        default:
            break;
    }
}

void OverlayInput::apply(ImGuiIO& io) {
    set_modifiers(io, pressed_with_.value_or(modifiers_));
    pressed_with_.reset();
    for (std::size_t i = 0; i < kKeys; ++i) {
        io.KeysDown[i] = key_held_[i] || key_pressed_[i];
        key_shown_down_[i] = io.KeysDown[i];
        key_pressed_[i] = false;
        key_released_[i] = false;
    }
    for (std::size_t i = 0; i < kButtons; ++i) {
        io.MouseDown[i] = button_held_[i] || button_pressed_[i];
        button_pressed_[i] = false;
        button_released_[i] = false;
    }
    // Return picks what the keyboard is on, as Space does: ImGui's own keyboard navigation keeps
    // Return for text fields only. An item being edited takes no such pick, so Return still
    // just ends the editing there.
    if (io.KeysDown[SDL_SCANCODE_RETURN] || io.KeysDown[SDL_SCANCODE_KP_ENTER]) {
        io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
    }
    button_changed_ = false;
    frames_since_button_ = std::min(frames_since_button_ + 1, kFramesBeforeKeysAfterAClick);
    any_key_pressed_ = false;
    acting_key_pressed_ = false;
    navigating_key_pressed_ = false;
    text_taken_ = false;
    pointer_shown_ = pointer_;
    if (held_back_press_ >= 0) {
        press_button(static_cast<std::size_t>(held_back_press_));
        held_back_press_ = -1;
    }
}

void OverlayInput::move_pointer(ImGuiIO& io, int x, int y) {
    io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    pointer_ = SDL_Point{x, y};
}

bool OverlayInput::shown_at(int x, int y) const {
    return pointer_shown_ && pointer_shown_->x == x && pointer_shown_->y == y;
}

void OverlayInput::press_button(std::size_t index) {
    button_held_[index] = true;
    button_pressed_[index] = true;
    button_changed_ = true;
    frames_since_button_ = 0;
}

}  // namespace velkor::options
