#pragma once
// The picture a window shows, read back from the window system, for test runs that write the
// frame a harness asks for. The window is named by the window system's own id (on X11 its
// window id), which the caller takes where the window is made; the read goes through a
// connection of its own, so it shares nothing with the thread that owns the window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// An RGB picture: width x height pixels of three bytes (red, green, blue), rows from the top.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The window's picture now, or nothing with `error` set to one sentence (no display to connect
// to, no such window, a window not shown, a pixel layout it cannot read). A failed read never
// ends the process: the window system's error for it is taken as the answer.
std::optional<WindowPicture> read_window_picture(std::uint64_t window, std::string& error);

}  // namespace platform
