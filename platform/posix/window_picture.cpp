// Window pictures on X11, through a display connection of the caller's own (XOpenDisplay on
// $DISPLAY): the window's attributes give its size and whether it is shown (the server keeps no
// pixels of a window that is not), then one XGetImage of the whole window, whose pixels become
// RGB through the image's own colour masks. Xlib answers a protocol error by ending the process
// unless an error handler says otherwise, and that handler is shared by every connection of the
// process (SDL's among them, on another thread); so this connection's errors are taken by an
// extension's error hook set on it alone, which Xlib asks first about an error a request's reply
// brings, and the request then fails with the error's code kept for the sentence.
#include "platform/window_picture.h"

#include <bit>
#include <memory>

// Last: Xlib's internal header, for the error hook, defines min and max as macros.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>

namespace platform {

namespace {

// The code of the last error the hook took; every request is made, and its error taken, on the
// calling thread.
thread_local int t_error_code = 0;

int take_error(Display*, xError* error, XExtCodes*, int* result) {
    t_error_code = error->errorCode;
    *result = 0;
    return True;
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, DisplayCloser>;

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDestroyer>;

// A connection whose errors come back to the caller, or null.
Connection open_connection(std::string& error) {
    Connection display(XOpenDisplay(nullptr));
    if (display == nullptr) {
        error = "No X display could be opened to read the window from.";
        return nullptr;
    }
    XExtCodes* codes = XAddExtension(display.get());
    if (codes == nullptr) {
        error = "The X connection to read the window through could not be set up.";
        return nullptr;
    }
    XESetError(display.get(), codes->extension, take_error);
    return display;
}

std::string error_sentence(Display* display, const char* what) {
    char text[128] = "";
    XGetErrorText(display, t_error_code, text, sizeof(text));
    return std::string(what) + " (" + text + ").";
}

// One channel of a pixel, by the channel's mask, scaled to eight bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

WindowPicture rgb_picture(XImage& image) {
    WindowPicture picture{image.width, image.height, {}};
    picture.rgb.reserve(std::size_t(image.width) * std::size_t(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(&image, x, y);
            picture.rgb.push_back(channel(pixel, image.red_mask));
            picture.rgb.push_back(channel(pixel, image.green_mask));
            picture.rgb.push_back(channel(pixel, image.blue_mask));
        }
    }
    return picture;
}

}  // namespace

std::optional<WindowPicture> read_window_picture(std::uint64_t window, std::string& error) {
    Connection display = open_connection(error);
    if (display == nullptr) return std::nullopt;
    const Window id = static_cast<Window>(window);
    t_error_code = 0;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), id, &attributes) == 0) {
        error = error_sentence(display.get(), "The window's attributes could not be read");
        return std::nullopt;
    }
    if (attributes.map_state != IsViewable) {
        error = "The window is not shown, so the X server has no picture of it.";
        return std::nullopt;
    }
    const Image image(XGetImage(display.get(), id, 0, 0, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
    if (image == nullptr) {
        error = error_sentence(display.get(), "The window's pixels could not be read");
        return std::nullopt;
    }
    if (image->red_mask == 0 || image->green_mask == 0 || image->blue_mask == 0) {
        error = "The window's pixels have no colour masks to read them by.";
        return std::nullopt;
    }
    return rgb_picture(*image);
}

}  // namespace platform
