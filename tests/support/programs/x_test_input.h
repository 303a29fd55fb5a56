#pragma once
// Input made at the X server, as a user's would be: pointer moves, button presses and key
// strokes through the XTest extension, on the display the tests' windows are on. Coordinates
// are the screen's (the tests' windows sit at its top left corner).
#include <cstdint>
#include <string>

struct _XDisplay;
struct SDL_Window;

namespace test_support {

class XTestInput {
public:
    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool connected() const { return display_ != nullptr; }
    // Gives the window the keyboard, as a window manager does for the window a user clicks.
    void focus(SDL_Window* window);
    // Brings every event the input so far caused into the SDL queue of `window`'s connection
    // (its event filter sees them then): a round trip there after the server has taken the input,
    // so a slow machine waits longer and never misses one.
    void deliverTo(SDL_Window* window);
    // Waits for a shown top-level window of that title (a dialog) and gives it the keyboard;
    // false when none shows in time.
    bool focusWindowTitled(const std::string& title, int timeoutMilliseconds);
    void moveTo(int x, int y);
    // Buttons: 1 left, 2 middle, 3 right.
    void press(unsigned button);
    void release(unsigned button);
    void click(unsigned button);
    // Keys by their X names ("F1", "Alt_L", "Return").
    void keyDown(const char* name);
    void keyUp(const char* name);
    void tap(const char* name);
    // Types plain text (letters, digits, '/', '.', '_', '-').
    void type(const std::string& text);

private:
    void key(const char* name, bool down);
    void flush();

    _XDisplay* display_ = nullptr;
};

}  // namespace test_support
