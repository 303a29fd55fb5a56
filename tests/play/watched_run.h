#pragma once
// A run of the game program that the test ends itself: in a window of its own, closed a short
// watch after records have appeared in the run's output, for runs that would otherwise stay on
// one screen, or draw on, until a bound.
#include <functional>
#include <string>
#include <vector>

#include "tests/play/program_process.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace test_support {

// Runs `run_behind` with the words of a window session inside `display_wrapper`, over `scratch`
// (where the run's output, "stdout.txt", lands; it is removed first, so that the record of a run
// before cannot close this one), and closes the window `watched_ms` after the last of `records` (one
// at least) appears, each looked for after the one before. The scripted player behind it writes to the
// scratch folder's "input.txt", which a run reads only when its environment names it. A run that
// ended without the records fails the test.
ProgramRun run_until_watched(const ScratchFolder& scratch, const std::vector<std::string>& display_wrapper,
                             const std::vector<std::string>& records, unsigned watched_ms,
                             const std::function<ProgramRun(std::vector<std::string> prefix)>& run_behind);

}  // namespace test_support
