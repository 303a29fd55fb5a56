// The overlay's event filter runs on the main thread while its draw hook runs on the renderer's
// present thread. The filter decides at once what the game must not see (hotkeys, input aimed
// at the overlay) and copies what the UI needs into a bounded queue; the draw hook empties the
// queue once a frame. A queue that is full drops further events rather than growing: the UI
// loses a few mouse moves, the game loses nothing.
#include "port/options/overlay_events.h"

#include <atomic>
#include <mutex>

#include "port/options/binding_capture.h"
#include "port/options/runtime_requests.h"

namespace velkor::options {

namespace {

std::atomic<bool> g_installed{false};
std::mutex g_events_mutex;
std::vector<SDL_Event> g_events;

struct PageHotkey {
    SDL_Scancode scancode;
    std::int32_t page;
};
constexpr PageHotkey kPageHotkeys[] = {
    {SDL_SCANCODE_F1, 0}, {SDL_SCANCODE_F2, 1}, {SDL_SCANCODE_F5, 4}, {SDL_SCANCODE_F8, 2}, {SDL_SCANCODE_F9, 3},
};

void queue_event(const SDL_Event& event) {
    std::lock_guard lock(g_events_mutex);
    if (g_events.size() < kOverlayEventLimit) g_events.push_back(event);
}

bool is_fresh_key_down(const SDL_Event& event) { return event.type == SDL_KEYDOWN && event.key.repeat == 0; }

// F1, F2, F5, F8, F9 open their page; F11 switches fullscreen.
bool take_hotkey(const SDL_Event& event) {
    RuntimeRequests& requests = runtime_requests();
    const SDL_Scancode scancode = event.key.keysym.scancode;
    for (const PageHotkey& hotkey : kPageHotkeys) {
        if (hotkey.scancode != scancode) continue;
        requests.page_request.store(hotkey.page);
        requests.overlay_open.store(true);
        return true;
    }
    if (scancode == SDL_SCANCODE_F11) {
        requests.fullscreen_request.store(requests.fullscreen_active.load() ? 0 : 1);
        return true;
    }
    return false;
}

// Pads while the overlay is open: the binding capture reads them, and the game still gets them.
bool is_pad_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYAXISMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
            return true;
        default:
            return false;
    }
}

// Mouse events with the pointer over the menu bar, the only part shown while closed.
bool is_over_menu_bar(const SDL_Event& event) {
    std::int32_t y = 0;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            y = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            y = event.button.y;
            break;
        default:
            return false;
    }
    return y >= 0 && y < runtime_requests().menu_bar_height.load();
}

bool is_ui_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return true;
        default:
            return false;
    }
}

}  // namespace

void set_overlay_installed(bool installed) { g_installed.store(installed); }

bool overlay_installed() { return g_installed.load(); }

bool filter_sdl_event(const SDL_Event& event) {
    if (!g_installed.load()) return false;
    if (is_fresh_key_down(event) && take_hotkey(event)) return true;
    const bool open = runtime_requests().overlay_open.load();
    if (open && is_pad_event(event)) {
        queue_event(event);
        return false;
    }
    if (!open && !is_over_menu_bar(event)) return false;
    if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE && !binding_capture_active()) {
        runtime_requests().overlay_open.store(false);
        return true;
    }
    if (!is_ui_event(event)) return false;
    queue_event(event);
    return true;
}

std::vector<SDL_Event> take_overlay_events() {
    std::lock_guard lock(g_events_mutex);
    std::vector<SDL_Event> taken;
    taken.swap(g_events);
    return taken;
}

}  // namespace velkor::options
