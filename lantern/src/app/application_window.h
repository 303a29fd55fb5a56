#pragma once

// Ties the renderer to the game's window: attaches to the SDL window the game already has
// (or creates one), routes the window's input to a listener through an SDL event filter,
// switches borderless full screen and reports the display's refresh rate.

#include "lantern/src/gpu/queues/present_window.h"
#include "render-interface/render_types.h"

#include <atomic>
#include <climits>
#include <cstdint>

union SDL_Event;
struct SDL_Window;

namespace Lantern {

class ApplicationWindow final : public PresentWindow {
public:
    class Listener {
    public:
        virtual bool usesWindowMessageFilter() = 0;
        // True when the listener consumed the event.
        virtual bool sdlEventFilter(SDL_Event* event) = 0;
        virtual bool windowMessageFilter(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
        virtual ~Listener() = default;
    };

    ApplicationWindow();
    // Removes the event filter, restoring the one it chained to; a created window stays.
    ~ApplicationWindow() override;
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    // handle: the game's SDL window. threadId is kept for the system's message hook, which
    // this build does not have.
    void setupWithWindow(SDL_Window* handle, Listener* listener, uint32_t threadId);
    void setupNewWindow(const char* title, Listener* listener);
    void detectRefreshRate() override;
    int32_t getRefreshRate() const override { return refreshRate.load(); }
    bool detectWindowMoved() override;
    void ensureEventFilter();
    void setFullScreen(bool on);
    static int sdlEventFilter(void* userData, SDL_Event* event);

    SDL_Window* windowHandle = nullptr;
    // Swapped by the port's overlay on the renderer's thread while the main thread may be running
    // the SDL event filter, which reads it.
    std::atomic<Listener*> listener{nullptr};
    std::atomic<int32_t> refreshRate{0};  // read by the application's thread, refreshed by the present thread
    bool fullScreen = false;
    bool wasMaximized = false;
    int32_t lastLeft = INT_MAX;
    int32_t lastTop = INT_MAX;
    SDL_Window* sdlWindow = nullptr;
    int (*previousEventFilter)(void*, SDL_Event*) = nullptr;
    void* previousEventFilterUserData = nullptr;
    bool eventFilterInstalled = false;
    int32_t savedRect[4] = {};  // left, top, right, bottom when full screen was entered
};

// The render window of an SDL window, which every swap chain of the renderer presents to: the SDL
// window itself and the native window under it as SDL's window-manager information gives it
// (the window handle on Windows, the display and window id on X11; empty on other window
// systems). No SDL window gives an empty render window.
rhi::RenderWindow renderWindowFor(SDL_Window* window);

// Client area of a created window: 1280 x 720 centred on a screen of the given size.
struct WindowPlacement {
    int32_t left, top, width, height;
};
WindowPlacement centeredWindowPlacement(int32_t screenWidth, int32_t screenHeight);

// The display frequency as reported (doubled for an interlaced mode), with a rate ending in
// 9 raised by one (59 -> 60, 119 -> 120).
int32_t normalizedRefreshRate(int32_t frequency, bool interlaced);

}  // namespace Lantern
