// Window pictures read back from the X server: a window the test draws two colours into reads as
// those colours where they were drawn, at the window's size; a window not shown, a window that is
// gone and a display that is not there are refused in a sentence, and the process goes on (Xlib's
// own answer to a protocol error would have ended it).
#include "platform/window_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

// Last: Xlib defines names that the headers above use.
#include <X11/Xlib.h>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The virtual display's default visual is 24-bit true colour, red in the high byte.
constexpr unsigned long kBackground = 0x3080C0;
constexpr unsigned long kCorner = 0xF01008;
constexpr int kCornerWidth = 20;
constexpr int kCornerHeight = 10;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

class WindowPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_.reset(XOpenDisplay(nullptr));
        if (display_ == nullptr) GTEST_SKIP() << "no X display to make windows on";
    }

    Window make_window() {
        Display* display = display_.get();
        return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, kBackground);
    }

    // Shows the window and, once the server has exposed it, fills its top left corner.
    void show_with_a_corner(Window window) {
        Display* display = display_.get();
        XSelectInput(display, window, ExposureMask);
        XMapWindow(display, window);
        XEvent event;
        do XWindowEvent(display, window, ExposureMask, &event);
        while (event.xexpose.count != 0);
        GC gc = XCreateGC(display, window, 0, nullptr);
        XSetForeground(display, gc, kCorner);
        XFillRectangle(display, window, gc, 0, 0, kCornerWidth, kCornerHeight);
        XFreeGC(display, gc);
        XSync(display, False);
    }

    std::unique_ptr<Display, DisplayCloser> display_;
};

TEST_F(WindowPictureTest, AShownWindowReadsAsWhatWasDrawnWhereItWasDrawn) {
    const Window window = make_window();
    show_with_a_corner(window);
    std::string error;
    const std::optional<platform::WindowPicture> picture = platform::read_window_picture(window, error);
    ASSERT_TRUE(picture.has_value()) << error;
    ASSERT_EQ(picture->width, kWidth);
    ASSERT_EQ(picture->height, kHeight);
    ASSERT_EQ(picture->rgb.size(), std::size_t(kWidth) * kHeight * 3);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned long colour = x < kCornerWidth && y < kCornerHeight ? kCorner : kBackground;
            const std::uint8_t* p = &picture->rgb[(std::size_t(y) * kWidth + x) * 3];
            const unsigned long read =
                static_cast<unsigned long>(p[0]) << 16 | static_cast<unsigned long>(p[1]) << 8 | p[2];
            if (read != colour && wrong++ == 0) ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << read;
        }
    }
    EXPECT_EQ(wrong, 0);
    XDestroyWindow(display_.get(), window);
}

TEST_F(WindowPictureTest, AWindowThatCannotBeReadIsRefusedInASentence) {
    const Window hidden = make_window();
    const Window gone = make_window();
    XDestroyWindow(display_.get(), gone);
    XSync(display_.get(), False);
    struct Case {
        const char* name;
        Window window;
    };
    for (const Case& c : {Case{"a window not shown", hidden}, Case{"a window that is gone", gone}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(platform::read_window_picture(c.window, error).has_value());
        ASSERT_FALSE(error.empty());
        EXPECT_EQ(error.back(), '.') << error;
    }
    XDestroyWindow(display_.get(), hidden);
}

TEST_F(WindowPictureTest, WithoutADisplayNothingIsRead) {
    const char* shown_on = std::getenv("DISPLAY");
    ASSERT_NE(shown_on, nullptr);
    const std::string display = shown_on;
    setenv("DISPLAY", ":65000", 1);  // no server there
    std::string error;
    const Window window = make_window();
    EXPECT_FALSE(platform::read_window_picture(window, error).has_value());
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(error.empty());
}

}  // namespace
