// The host event loop's input work. The keyboard port exists before the input system does, so
// keys pressed during start-up are fed to it directly; once the input system exists it sees
// every event first and hands keys on to the keyboard port itself. Taps lost to a full ring
// are reported once per drained queue rather than once per tap.
#include "port/input/host_input_events.h"

#include <cstdio>

#include "port/input/input_system.h"
#include "port/input/keyboard_input.h"

namespace velkor::input {

namespace {

bool is_controller_setup_key(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F8;
}

}  // namespace

void run_input_periodic_work() {
    if (System* system = current_system()) system->update_rumble();
}

void deliver_input_event(const SDL_Event& event) {
    System* system = current_system();
    if (system == nullptr) {
        keyboard::process_keyboard().handle_event(event);
    } else if (is_controller_setup_key(event)) {
        system->run_controller_setup(SDL_GetKeyboardFocus());
    } else {
        system->handle_event(event);
    }
}

void report_dropped_keyboard_taps() {
    std::uint64_t dropped = keyboard::process_keyboard().take_dropped_taps();
    if (dropped != 0) {
        std::fprintf(stderr, "Keyboard input queue full; dropped %llu short tap(s).\n",
                     static_cast<unsigned long long>(dropped));
    }
}

}  // namespace velkor::input
