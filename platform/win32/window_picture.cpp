// Window pictures on Windows: the test runs that ask for them run on X11 only, so every read is
// refused as the interface allows.
#include "platform/window_picture.h"

namespace platform {

std::optional<WindowPicture> read_window_picture(std::uint64_t, std::string& error) {
    error = "Window pictures are read on X11 only.";
    return std::nullopt;
}

}  // namespace platform
