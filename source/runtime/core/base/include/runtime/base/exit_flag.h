#pragma once
// The runtime's exit flag: set once an exit has been requested; every runtime loop and every
// guest thread that wakes, sends or receives polls it.
namespace runtime {

bool exit_requested();
void set_exit_flag();
// Clears the flag for a new run in the same process (tests).
void clear_exit_flag();

}  // namespace runtime
