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

// A forked copy of the calling process that runs `body` while the caller goes on, for tests
// that stop a process at an arbitrary moment. Its output is not captured. The child ends
// with status 0 when `body` returns; a child still running when the object goes is killed
// and reaped.
class ForkedChild {
public:
    explicit ForkedChild(const std::function<void()>& body);
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;
    ~ForkedChild();

    // Ends the child at once with SIGKILL (it gets no chance to clean up).
    void kill_now();
    // Waits for the child to end and tells how.
    ForkedCallResult wait();

private:
    int process_ = -1;
    bool reaped_ = false;
};

}  // namespace platform
