// ImGui's input from the overlay's queued SDL events. The platform backend that would otherwise
// do this asks the windowing system for the pointer and sets cursors and captures from the thread
// that draws, while the main thread pumps the same window's events; here the draw hook only
// reads records the main thread already copied.
#include "port/options/overlay_input.h"

#include <imgui.h>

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

void OverlayInput::feed(ImGuiIO& io, const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            io.MousePos = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            const int index = button_index(event.button.button);
            if (index < 0) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            button_held_[static_cast<std::size_t>(index)] = down;
            if (down) button_pressed_[static_cast<std::size_t>(index)] = true;
            break;
        }
        case SDL_MOUSEWHEEL:
            io.MouseWheel += static_cast<float>(event.wheel.y);
            io.MouseWheelH += static_cast<float>(event.wheel.x);
            break;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(event.text.text);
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
        key_pressed_[i] = false;
    }
    for (std::size_t i = 0; i < kButtons; ++i) {
        io.MouseDown[i] = button_held_[i] || button_pressed_[i];
        button_pressed_[i] = false;
    }
}

}  // namespace velkor::options
