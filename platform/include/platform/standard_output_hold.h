#pragma once
// A process that ends at once from one thread while others still write (a diagnostic stop with
// the guest's threads and the presenter running) must end its output on its own last line.

namespace platform {

// Takes standard output's lock and keeps it until the process ends: the calling thread may go on
// writing and flushing, every other thread's write to standard output waits. For a thread that
// is about to end the process only.
void hold_standard_output();

}  // namespace platform
