#pragma once
// Work the overlay hands to the main thread: the clipboard and opening links talk to the
// windowing system and the desktop, which the present thread must not do while the main thread
// pumps the window's events. The host event loop runs the tasks on each call.
#include <functional>

namespace velkor::options {

void post_to_main_thread(std::function<void()> task);

// Runs every task posted so far, oldest first (main thread only).
void run_main_thread_tasks();

}  // namespace velkor::options
