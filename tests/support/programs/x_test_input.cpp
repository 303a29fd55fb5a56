// The tests' user at the X server: every event goes through the XTest extension and is
// flushed to the server at once, so that it is queued for the window before the test goes on.
#include "tests/support/programs/x_test_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace test_support {

namespace {

// X names of the characters that are not their own key name.
const char* keyName(char c, std::string& single) {
    switch (c) {
        case '/':
            return "slash";
        case '.':
            return "period";
        case '_':
            return "underscore";
        case '-':
            return "minus";
        case ' ':
            return "space";
        default:
            single.assign(1, c);
            return single.c_str();
    }
}

}  // namespace

XTestInput::XTestInput() : display_(XOpenDisplay(nullptr)) {}

XTestInput::~XTestInput() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

void XTestInput::flush() { XSync(display_, False); }

void XTestInput::focus(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
    XSetInputFocus(display_, info.info.x11.window, RevertToParent, CurrentTime);
    flush();
}

void XTestInput::deliverTo(SDL_Window* window) {
    flush();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XSync(info.info.x11.display, False);
    }
    SDL_PumpEvents();
}

namespace {

// The viewable window of that name at or under `window`, or 0.
Window findTitled(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool same = title == name;
        XFree(name);
        XWindowAttributes attributes;
        if (same && XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) {
            return window;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) found = findTitled(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

bool XTestInput::focusWindowTitled(const std::string& title, int timeoutMilliseconds) {
    for (int waited = 0; waited < timeoutMilliseconds; waited += 20) {
        const Window found = findTitled(display_, DefaultRootWindow(display_), title);
        if (found != 0) {
            // Shown is not yet drawn: the toolkit takes a moment before it reads keys.
            usleep(300 * 1000);
            XSetInputFocus(display_, found, RevertToParent, CurrentTime);
            flush();
            return true;
        }
        usleep(20 * 1000);
    }
    return false;
}

void XTestInput::moveTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    flush();
}

void XTestInput::press(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    flush();
}

void XTestInput::release(unsigned button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    flush();
}

void XTestInput::click(unsigned button) {
    press(button);
    release(button);
}

void XTestInput::key(const char* name, bool down) {
    const KeySym symbol = XStringToKeysym(name);
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    if (code == 0) return;
    // Characters on the shifted level of their key need Shift held.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol;
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    if (down && shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    if (!down && shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    flush();
}

void XTestInput::keyDown(const char* name) { key(name, true); }
void XTestInput::keyUp(const char* name) { key(name, false); }

void XTestInput::tap(const char* name) {
    keyDown(name);
    keyUp(name);
}

void XTestInput::type(const std::string& text) {
    std::string single;
    for (char c : text) tap(keyName(c, single));
}

}  // namespace test_support
