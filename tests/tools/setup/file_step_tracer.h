#pragma once
// Stopping a program at each of its steps on the disk, exactly. The program runs under the
// kernel's process tracing; every system call that makes or changes a name on the disk (a file
// opened for creation, a folder made, a rename, a link, a removal) counts as one file step, and
// the run can be killed with SIGKILL right after its n-th step has been done, before the
// program's next instruction. Running it once without a kill tells how many steps there are.
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct TracedRun {
    bool started = false;
    bool killed = false;             // killed by the tracer after the asked-for step
    int exit_code = -1;              // when it ended by itself
    std::vector<std::string> steps;  // each step done, as "<call> <path>"
};

struct TracedProgram {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // "NAME=value" entries, the whole environment
    std::filesystem::path working_folder;
    std::filesystem::path output;  // standard output and error; standard input is the null device
};

// Runs the program to its end, or kills it right after its `kill_after`-th file step when
// `kill_after` is 1 or more. x86-64 only: elsewhere nothing is started.
TracedRun run_traced(const TracedProgram& program, int kill_after = 0);

}  // namespace test_support
