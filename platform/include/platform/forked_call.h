#pragma once
// Running a function in a forked copy of the calling process, capturing how it ended and
// what it printed. Used to observe code that ends the process.
#include <functional>
#include <string>

namespace platform {

struct ForkedCallResult {
    bool exited = false;   // ended through exit/_Exit (false: killed by a signal)
    int exit_status = -1;  // valid when exited
    int signal = 0;        // valid when !exited
    std::string standard_output;
    std::string standard_error;
};

// Forks, runs `body` in the child with standard output and error redirected into pipes,
// and ends the child with status 0 if `body` returns.
ForkedCallResult run_forked(const std::function<void()>& body);

}  // namespace platform
