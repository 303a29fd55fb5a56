// Runs that walk through the game's screens only need to last until the last screen is on, and
// the screenshots have to be taken on the program's own display at the moment a step of the
// walk chooses; a shell beside the program inside the display wrapper gives both.
#include "tests/play/window_session.h"

#include <cstdlib>
#include <fstream>

#include "tests/play/scripted_player.h"
#include "tests/play/window_screenshot.h"

namespace test_support {

namespace {

// $1 where to tell the display, $2 the file whose appearance ends the program, then the program.
constexpr const char* kScript =
    "where=\"$1\"; stop=\"$2\"; shift 2\n"
    "\"$@\" &\n"
    "pid=$!\n"
    "printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" >\"$where.new\" && mv \"$where.new\" \"$where\"\n"
    "while kill -0 $pid 2>/dev/null && [ ! -e \"$stop\" ]; do sleep 0.1; done\n"
    "kill -TERM $pid 2>/dev/null\n"
    "wait $pid\n";

std::string shell_word(const std::string& word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

}  // namespace

WindowSession::WindowSession(std::filesystem::path folder)
    : display_file_(folder / "display.txt"), end_file_(folder / "end-request") {
    std::error_code ignored;
    std::filesystem::remove(display_file_, ignored);
    std::filesystem::remove(end_file_, ignored);
}

std::vector<std::string> WindowSession::prefix(std::vector<std::string> display_wrapper) const {
    display_wrapper.insert(display_wrapper.end(),
                           {"sh", "-c", kScript, "window-session", display_file_.string(), end_file_.string()});
    return display_wrapper;
}

bool WindowSession::screenshot(const std::filesystem::path& file) const {
    std::ifstream where(display_file_);
    std::string display;
    std::string authority;
    if (!std::getline(where, display) || !std::getline(where, authority)) return false;
    const std::string command = "DISPLAY=" + shell_word(display) + " XAUTHORITY=" + shell_word(authority) + " " +
                                import_window_command(file.string()) + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

bool WindowSession::step_screenshot(const std::filesystem::path& file) const {
    if (playing_a_lockstep_run()) return shoot_the_held_frame(file);
    return screenshot(file);
}

void WindowSession::end() const { std::ofstream{end_file_}; }

}  // namespace test_support
