#pragma once
// SDL and the game window of the program.
#include <SDL2/SDL.h>

#include <cstdint>

#include "runtime/base/runtime_configuration.h"

namespace velkor {

struct ProgramWindow {
    SDL_Window* window = nullptr;
    runtime::WindowHandle handle;
};

// SDL with video, joystick and game controller, and audio when asked. Throws
// std::runtime_error with SDL's error text; without any video driver with the sentence that
// no display was found, without any sound output with no_sound_output's.
void start_sdl(bool with_audio);

// The game window: 800 x 600, resizable, Vulkan-capable, at least 640 x 360, hidden unless
// `visible`. Throws std::runtime_error with SDL's error text, or, when SDL's video driver draws
// nowhere (no display answered), with the sentence that no display was found.
ProgramWindow create_program_window(bool visible);

void destroy_program_window(ProgramWindow& window);

// The window system's own id of the window (its X11 window), for what reads the window's
// picture through a connection of its own; 0 when SDL's video driver gives none.
std::uint64_t window_system_id(const ProgramWindow& window);

}  // namespace velkor
