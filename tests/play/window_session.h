#pragma once
// A run of the game program in its window on a virtual display of its own, which the test can
// look at while it runs and end once it has seen what it came for: the run's prefix starts the
// program from a shell inside the display wrapper; the shell tells where the display is and
// ends the program (as a desktop's session would) when asked. A lockstep run's looks at the
// window are the program's own pictures of the frame the run holds at, so that they show the same
// frame however busy the machine is.
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class WindowSession {
public:
    // `folder` holds the session's two files (where the display is, the request to end).
    explicit WindowSession(std::filesystem::path folder);

    // The words to run the program behind: `display_wrapper`, then the shell. The run's exit
    // status is the program's.
    std::vector<std::string> prefix(std::vector<std::string> display_wrapper) const;
    // Writes a screenshot of the program's window, read from the X server, to `file` (a PPM);
    // whether it was taken.
    bool screenshot(const std::filesystem::path& file) const;
    // The window's picture for a step of a scripted run, written to `file`: in a lockstep run
    // (from the player's thread) the program writes the frame the run holds at, as a PNG; in a
    // paced one it is a screenshot. Whether it was written; read_screenshot reads either.
    bool step_screenshot(const std::filesystem::path& file) const;
    // Asks the shell to end the program; the run then returns.
    void end() const;

private:
    std::filesystem::path display_file_;
    std::filesystem::path end_file_;
};

}  // namespace test_support
