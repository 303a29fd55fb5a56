#pragma once
// The host-event callback the runtime calls on the main thread about every millisecond, and
// the runtime's two notices to the port.
#include <SDL2/SDL.h>

namespace velkor {

// The window the loop serves; set by the entry once the window exists.
void set_host_window(SDL_Window* window);

void run_host_events();
void on_renderer_ready();
void on_runtime_error(const char* message);

}  // namespace velkor
