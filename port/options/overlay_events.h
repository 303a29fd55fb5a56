#pragma once
// The options overlay's side of the window's events: which events the overlay takes from the
// game (its hotkeys, and the mouse and keyboard while its window is open or over its menu bar),
// and the queue that carries them from the main thread to the draw hook.
#include <SDL2/SDL_events.h>

#include <cstddef>
#include <vector>

namespace velkor::options {

inline constexpr std::size_t kOverlayEventLimit = 256;

// Set by the overlay's installation and teardown; while it is false the filter takes nothing.
void set_overlay_installed(bool installed);
bool overlay_installed();

// True when the overlay takes the event (the game does not see it). Called on the main thread
// by the host loop for every polled event and by the window's own event filter.
bool filter_sdl_event(const SDL_Event& event);

// Every queued event, oldest first; the queue is left empty.
std::vector<SDL_Event> take_overlay_events();

}  // namespace velkor::options
