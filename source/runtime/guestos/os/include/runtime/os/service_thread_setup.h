#pragma once
// How each of the runtime's service threads ("Gfx Thread", "SP Task Thread", "VI Thread",
// "Timer Thread") introduces itself: its name, and its host priority from 0 (least urgent)
// to 4 (most urgent).
namespace guestos {

// Names the calling thread, validates `priority` (std::runtime_error "Invalid thread
// priority!" outside 0 to 4) and asks the host for it where no privilege is needed; a
// refused priority leaves the thread as it was.
void enter_service_thread(const char* name, int priority);

}  // namespace guestos
