#pragma once
// The host-event callback the runtime calls on the main thread about every millisecond, and
// the runtime's two notices to the port.
#include <SDL2/SDL.h>

#include <cstdint>

namespace velkor {

// The window the loop serves; set by the entry once the window exists.
void set_host_window(SDL_Window* window);

void run_host_events();
void on_renderer_ready();
void on_runtime_error(const char* message);

// A window size asked for by the options, fitted to the desktop area the window can use:
// 24 pixels of room around the frame, and never smaller than 640 x 360.
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};
struct WindowExtent {
    int width = 0;
    int height = 0;
    bool operator==(const WindowExtent&) const = default;
};
WindowExtent limit_window_size(WindowExtent requested, WindowExtent usable, WindowBorders borders);

// The first-call flag, start time, bound and pending size back to a fresh process (tests).
void reset_host_event_loop();

}  // namespace velkor
