#pragma once
// The controllers page's binding capture as the overlay's event path sees it: whether a capture
// is waiting for input (then Escape belongs to it, not to closing the overlay), and each event
// the draw hook takes, offered to it before the UI sees it.
#include <SDL2/SDL_events.h>

namespace velkor::options {

bool binding_capture_active();
void offer_event_to_binding_capture(const SDL_Event& event);

}  // namespace velkor::options
