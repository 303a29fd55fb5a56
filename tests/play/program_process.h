#pragma once
// Runs a program as a child process through the shell and collects its exit status and
// output, for tests of whole programs.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct ProgramRun {
    int exit_status = -1;
    bool timed_out = false;  // killed for running past the command's time limit
    std::string standard_output;
    std::string standard_error;
};

struct ProgramCommand {
    std::vector<std::string> prefix;  // e.g. a display wrapper
    std::filesystem::path program;
    std::vector<std::string> arguments;  // raw bytes, passed unchanged
    std::vector<std::pair<std::string, std::string>> environment;
    int timeout_seconds = 0;  // above 0: the child and everything it started are killed after this long
};

// Runs `command` with its output captured into files of `work_folder`. A run that had to be
// killed reports timed_out; its exit status is then the killer's, not the program's.
ProgramRun run_program(const ProgramCommand& command, const std::filesystem::path& work_folder);

}  // namespace test_support
