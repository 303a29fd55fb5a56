// The renderer draws into the game's own SDL window and, in developer mode, needs that
// window's input for its inspector and debugging keys. An SDL event filter gives it the
// input before the game sees it, and chains to any filter installed before it, so the game
// still sees every event the renderer does not consume.

#include "lantern/src/app/application_window.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace Lantern {

// Attaches the renderer to an SDL window, existing or newly created, and keeps the listener,
// geometry and refresh rate that go with it. Two pointers share the work: windowHandle is what the
// move and full-screen code acts on, while a non-null sdlWindow is a condition for installing the
// event filter. A setup method has to run before ensureEventFilter can do anything; from then on
// SDL calls the static filter with this object as user data, until the destructor unhooks it.
WindowPlacement centeredWindowPlacement(int32_t screenWidth, int32_t screenHeight) {
    constexpr int32_t Width = 1280;
    constexpr int32_t Height = 720;
    // A 1920 x 1080 screen gives left 320 and top 180. A screen narrower than the window gives a
    // negative left: 1024 wide gives -128.
    return {(screenWidth - Width) / 2, (screenHeight - Height) / 2, Width, Height};
}

// Doubling comes first and yields an even number, so only a progressive rate can end in 9 and be
// raised. A rate of 0 stays 0.
int32_t normalizedRefreshRate(int32_t frequency, bool interlaced) {
    int32_t rate = interlaced ? frequency * 2 : frequency;
    if (rate % 10 == 9) {
        rate += 1;
    }
    return rate;
}

ApplicationWindow::ApplicationWindow() = default;

ApplicationWindow::~ApplicationWindow() {
    if (!eventFilterInstalled) {
        return;
    }
    // The filter's user data is this object: restore what it chained to before going away.
    SDL_EventFilter current = nullptr;
    void* currentUserData = nullptr;
    // Another filter may have been installed since; restoring over it would throw that one away,
    // so both the function and its user data must still be ours.
    if (SDL_GetEventFilter(&current, &currentUserData) == SDL_TRUE && current == &ApplicationWindow::sdlEventFilter &&
        currentUserData == this) {
        SDL_SetEventFilter(previousEventFilter, previousEventFilterUserData);
    }
}

void ApplicationWindow::setupWithWindow(SDL_Window* handle, Listener* newListener, uint32_t) {
    listener.store(newListener);
    windowHandle = handle;
    // The listener is dereferenced here, so it must not be null. If it wants no filter, sdlWindow
    // stays as it was and ensureEventFilter finds nothing to hook.
    if (!newListener->usesWindowMessageFilter() || sdlWindow != nullptr) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        sdlWindow = SDL_GetWindowFromID(1);
    }
}

void ApplicationWindow::setupNewWindow(const char* title, Listener* newListener) {
    SDL_DisplayMode desktop = {};
    int32_t screenWidth = 1280;
    int32_t screenHeight = 720;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        screenWidth = desktop.w;
        screenHeight = desktop.h;
    }
    const WindowPlacement placement = centeredWindowPlacement(screenWidth, screenHeight);
    sdlWindow = SDL_CreateWindow(title, placement.left, placement.top, placement.width, placement.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_VULKAN);
    windowHandle = sdlWindow;
    listener.store(newListener);
}

// On either failure the last stored rate is kept. SDL reports 0 for an unspecified rate, and that
// 0 is stored.
void ApplicationWindow::detectRefreshRate() {
    SDL_Window* window = windowHandle != nullptr ? windowHandle : sdlWindow;
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : -1;
    if (display < 0) {
        std::fprintf(stderr, "GetMonitorInfo failed.\n");
        return;
    }
    SDL_DisplayMode mode = {};
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        std::fprintf(stderr, "EnumDisplaySettings failed.\n");
        return;
    }
    refreshRate = normalizedRefreshRate(mode.refresh_rate, false);
}

bool ApplicationWindow::detectWindowMoved() {
    int left = 0;
    int top = 0;
    if (windowHandle != nullptr) {
        SDL_GetWindowPosition(windowHandle, &left, &top);
    }
    // The last position starts at INT_MAX, so the first call reports a move. Without a window the
    // position reads as 0, 0: moved once, then unmoved.
    if (left == lastLeft && top == lastTop) {
        return false;
    }
    lastLeft = left;
    lastTop = top;
    return true;
}

void ApplicationWindow::ensureEventFilter() {
    Listener* current = listener.load();
    if (eventFilterInstalled || sdlWindow == nullptr || current == nullptr || !current->usesWindowMessageFilter()) {
        return;
    }
    // The old filter must be saved before ours is set. Read afterwards, SDL would return our own
    // filter, which would then chain to itself without end; eventFilterInstalled prevents the same
    // on a second call.
    if (SDL_GetEventFilter(&previousEventFilter, &previousEventFilterUserData) != SDL_TRUE) {
        previousEventFilter = nullptr;
        previousEventFilterUserData = nullptr;
    }
    SDL_SetEventFilter(&ApplicationWindow::sdlEventFilter, this);
    eventFilterInstalled = true;
}

int ApplicationWindow::sdlEventFilter(void* userData, SDL_Event* event) {
    auto* window = static_cast<ApplicationWindow*>(userData);
    // Loaded once, so a listener swapped to null between the test and the call cannot be
    // dereferenced. Returning 0 makes SDL drop the event; 1 lets it through.
    Listener* current = window->listener.load();
    if (current != nullptr && current->sdlEventFilter(event)) {
        return 0;
    }
    if (window->previousEventFilter != nullptr) {
        return window->previousEventFilter(window->previousEventFilterUserData, event);
    }
    return 1;
}

void ApplicationWindow::setFullScreen(bool on) {
    if (on == fullScreen || windowHandle == nullptr) {
        return;
    }
    if (on) {
        // The maximized state and rectangle must be read before the switch, since afterwards they
        // would describe the full-screen window.
        wasMaximized = (SDL_GetWindowFlags(windowHandle) & SDL_WINDOW_MAXIMIZED) != 0;
        int left = 0, top = 0, width = 0, height = 0;
        SDL_GetWindowPosition(windowHandle, &left, &top);
        SDL_GetWindowSize(windowHandle, &width, &height);
        savedRect[0] = left;
        savedRect[1] = top;
        savedRect[2] = left + width;
        savedRect[3] = top + height;
        SDL_SetWindowFullscreen(windowHandle, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(windowHandle, 0);
        if (wasMaximized) {
            SDL_MaximizeWindow(windowHandle);
        } else {
            SDL_RestoreWindow(windowHandle);
            SDL_SetWindowPosition(windowHandle, savedRect[0], savedRect[1]);
            // The rectangle holds edges, so the size is their difference: left 100 and right 1380
            // give back a width of 1280.
            SDL_SetWindowSize(windowHandle, savedRect[2] - savedRect[0], savedRect[3] - savedRect[1]);
        }
    }
    fullScreen = on;
}

}  // namespace Lantern
