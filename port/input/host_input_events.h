#pragma once
// The input side of the host event loop: what each pass of the loop does for the input system
// and the keyboard port.
#include <SDL2/SDL_events.h>

namespace velkor::input {

// The input system's periodic work (the motor refresh); nothing without an input system.
void run_input_periodic_work();

// One SDL event: a key-down of F8 (not a repeat) runs the controller setup for the window
// with keyboard focus; every other event goes to the input system, or straight to the
// keyboard port while there is no input system.
void deliver_input_event(const SDL_Event& event);

// After the event queue is drained: reports the taps the keyboard port had to drop.
void report_dropped_keyboard_taps();

}  // namespace velkor::input
