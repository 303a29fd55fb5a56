// The tests' player at the screen. Each xdotool step is a command of its own where its words
// could be read as more of the step ("type" takes every word after it as text to type), and
// every wait polls with a limit, so a window that never comes fails the test instead of
// hanging it.
#include "tests/support/programs/screen_driver.h"

#include "tests/support/programs/backstop_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace test_support {

namespace {

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string xdotool() { return VELKOR_XDOTOOL; }

// What the command line printed on standard output.
std::string output_of(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, count);
        ::pclose(pipe);
    }
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> shown_windows() {
    return lines_of(output_of(xdotool() + " search --onlyvisible --class '' 2>/dev/null"));
}

std::string title_of(const std::string& window) {
    std::string title = output_of(xdotool() + " getwindowname " + window + " 2>/dev/null");
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
}

}  // namespace

int shell(const std::string& command) { return std::system(command.c_str()); }

std::string window_appearing(const std::string& pattern, std::chrono::milliseconds limit) {
    const std::regex title_pattern(pattern);
    std::string found;
    wait_until(
        [&] {
            for (const std::string& window : shown_windows()) {
                if (!std::regex_search(title_of(window), title_pattern)) continue;
                found = window;
                return true;
            }
            return false;
        },
        limit, std::chrono::milliseconds(100));
    return found;
}

std::string window_of_process(int id, std::chrono::milliseconds limit) {
    std::string found;
    wait_until(
        [&] {
            const std::vector<std::string> windows =
                lines_of(output_of(xdotool() + " search --onlyvisible --pid " + std::to_string(id) + " 2>/dev/null"));
            if (!windows.empty()) found = windows.front();
            return !found.empty();
        },
        limit, std::chrono::milliseconds(100));
    return found;
}

std::string shown_window_titles() {
    std::string titles;
    for (const std::string& window : shown_windows()) titles += window + " " + title_of(window) + "\n";
    return titles;
}

std::string window_named(const std::string& pattern) {
    // A backstop: on a loaded machine a program's window can take long to come.
    std::string window = window_appearing(pattern, std::chrono::seconds(120));
    if (window.empty())
        std::fprintf(stderr, "No window matches %s; shown:\n%s", pattern.c_str(), shown_window_titles().c_str());
    return window;
}

namespace {

bool on_screen(const std::string& window) {
    const std::vector<std::string> shown = shown_windows();
    return std::find(shown.begin(), shown.end(), window) != shown.end();
}

}  // namespace

bool window_gone(const std::string& window, std::chrono::milliseconds limit) {
    return wait_until([&] { return !on_screen(window); }, limit, std::chrono::milliseconds(100));
}

void press_keys(const std::string& window, const std::string& keys) {
    shell(xdotool() + " windowfocus --sync " + window + " sleep 0.2 key --clearmodifiers " + keys);
}

void focus_window(const std::string& window) { shell(xdotool() + " windowfocus --sync " + window); }

void press_keys_in_focus(const std::string& keys) { shell(xdotool() + " key --clearmodifiers " + keys); }

void press_keys_in(const std::string& window, const std::string& keys) {
    if (window.empty()) {
        ADD_FAILURE() << "no window to press " << keys << " in";
        return;
    }
    // A box on the screen may not take keys yet on a busy machine: they are pressed again until
    // it closes, each time waiting longer for a box that took them but is slow to go.
    for (int attempt = 0; attempt < 3; ++attempt) {
        press_keys(window, keys);
        if (window_gone(window, std::chrono::seconds(10 << attempt))) return;
    }
    ADD_FAILURE() << "the window did not close on " << keys;
}

void type_text(const std::string& text) { shell(xdotool() + " type --delay 20 " + quoted(text)); }

void type_path_in(const std::string& dialog, const std::filesystem::path& path, const std::function<bool()>& answered) {
    if (dialog.empty()) {
        ADD_FAILURE() << "no open-file dialog to type in";
        return;
    }
    const auto taken = [&] { return answered && answered(); };
    // A dialog on the screen may not take keys yet on a busy machine: what it missed is typed
    // again while it stays open and its program has not said what it gave, each time waiting
    // longer for a dialog that took it but is slow to go. Keys typed again at a dialog that had
    // taken the path would reach its program's window once the dialog has gone.
    for (int attempt = 0; attempt < 4; ++attempt) {
        shell(xdotool() + " windowfocus --sync " + dialog + " sleep 0.3 key --clearmodifiers ctrl+l");
        shell(xdotool() + " sleep 0.3");
        type_text(path.string());
        shell(xdotool() + " sleep 0.3 key Return");
        const bool ended = wait_until([&] { return taken() || !on_screen(dialog); },
                                      std::chrono::seconds(10 << attempt), std::chrono::milliseconds(100));
        if (ended) return;
    }
    ADD_FAILURE() << "the open-file dialog did not take the path";
}

void click_in(const std::string& window, int x, int y, const std::string& held) {
    if (window.empty()) {
        ADD_FAILURE() << "no window to click in";
        return;
    }
    // No --sync on the move: with the pointer already at the point, xdotool would wait for a
    // motion that never comes. The pause lets the server take the move before the press.
    const std::string click = held.empty() ? " click 1" : " keydown " + held + " click 1 keyup " + held;
    shell(xdotool() + " mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
          " sleep 0.2" + click);
}

void click_then_press(const std::string& window, int x, int y, const std::string& keys) {
    if (window.empty()) {
        ADD_FAILURE() << "no window to click in";
        return;
    }
    shell(xdotool() + " windowfocus --sync " + window + " mousemove --window " + window + " " + std::to_string(x) +
          " " + std::to_string(y) + " sleep 0.2 click 1 key --clearmodifiers " + keys);
}

WindowGeometry window_geometry(const std::string& window) {
    WindowGeometry geometry;
    for (const std::string& line : lines_of(output_of(xdotool() + " getwindowgeometry --shell " + window))) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X") geometry.x = value;
        if (name == "Y") geometry.y = value;
        if (name == "WIDTH") geometry.width = value;
        if (name == "HEIGHT") geometry.height = value;
    }
    return geometry;
}

std::vector<std::uint8_t> window_pixels(const std::string& window, const std::filesystem::path& scratch) {
    const std::filesystem::path file = scratch / "window.rgb";
    std::filesystem::remove(file);
    if (shell(std::string(VELKOR_IMPORT) + " -window " + window + " -depth 8 rgb:" + quoted(file.string())) != 0) {
        return {};
    }
    std::ifstream stream(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), {});
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

Rgb window_pixel(const std::string& window, ScreenPoint point, const std::filesystem::path& scratch) {
    const int width = window_geometry(window).width;
    const std::vector<std::uint8_t> pixels = window_pixels(window, scratch);
    const std::size_t at =
        (static_cast<std::size_t>(point.y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(point.x)) * 3;
    if (point.x >= width || at + 3 > pixels.size()) return {-1, -1, -1};
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

}  // namespace test_support
