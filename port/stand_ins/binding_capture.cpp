// Stand-in for the controllers page's binding capture: never waiting for input, so it takes no
// event and Escape always closes the overlay. The capture with its deadlines and labels replaces
// these bodies; port/options/binding_capture.h stays their contract.
#include "port/options/binding_capture.h"

namespace velkor::options {

bool binding_capture_active() { return false; }

void offer_event_to_binding_capture(const SDL_Event&) {}

}  // namespace velkor::options
