#pragma once
// A player at the screen of the tests' virtual display, through xdotool: finding a program's
// windows by their titles, pressing keys in them, clicking at points of them, reading their
// place and size, and reading their pixels back through ImageMagick's `import`.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

// Runs a shell command line; its exit status.
int shell(const std::string& command);

// The id of a shown window whose title matches `pattern` (a regular expression, searched),
// waiting at most `limit` for it to appear; empty when none does. Every shown window's title is
// read, so titles that xdotool's own name search misses (SDL's message boxes) are found too.
std::string window_appearing(const std::string& pattern, std::chrono::milliseconds limit);

// The same with 30 seconds, naming the windows on the screen when none appears.
std::string window_named(const std::string& pattern);

// The shown window of the process `id`, waiting at most `limit`; empty when none is shown.
std::string window_of_process(int id, std::chrono::milliseconds limit);

// The titles of the shown windows, one a line, for a failure's report.
std::string shown_window_titles();

// Whether the window has left the screen within `limit`.
bool window_gone(const std::string& window, std::chrono::milliseconds limit);

// Focuses the window and presses `keys` (xdotool key names, separated by spaces) in it.
void press_keys(const std::string& window, const std::string& keys);

// Gives the window the keyboard and waits until the window system has.
void focus_window(const std::string& window);

// Presses `keys` (xdotool key names, separated by spaces) in the window that has the keyboard.
void press_keys_in_focus(const std::string& keys);

// Presses `keys` in the window, which close it; again while it stays on the screen.
void press_keys_in(const std::string& window, const std::string& keys);

// Types `text` into the window that has the keyboard.
void type_text(const std::string& text);

// Types `path` into an open-file dialog's location field and confirms it, until the dialog
// closes or `answered` (when given: the program's own record of what its dialog gave) holds.
void type_path_in(const std::string& dialog, const std::filesystem::path& path,
                  const std::function<bool()>& answered = {});

// A point of a window, from its top left corner.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Clicks the left button at `x`, `y` of the window, holding the key `held` (an xdotool key name)
// when one is given.
void click_in(const std::string& window, int x, int y, const std::string& held = "");

// Clicks at `x`, `y` of the window and presses `keys` right after, as a quick player does:
// the keys may reach the program before it has drawn what the click opened.
void click_then_press(const std::string& window, int x, int y, const std::string& keys);

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// Where the window is on the screen and its size (all 0 when it cannot be read).
WindowGeometry window_geometry(const std::string& window);

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// One pixel of the window as the X server holds it ({-1, -1, -1} when it cannot be read).
Rgb window_pixel(const std::string& window, ScreenPoint point, const std::filesystem::path& scratch);

// The window's pixels as the X server holds them: RGB, 8 bits a channel, rows top down; `scratch`
// is a folder for the read-back file. Empty when they cannot be read.
std::vector<std::uint8_t> window_pixels(const std::string& window, const std::filesystem::path& scratch);

}  // namespace test_support
