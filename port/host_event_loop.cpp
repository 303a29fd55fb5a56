// The main thread's share of the port's work, run by the runtime about every millisecond. The
// SDL window was made on this thread and SDL wants its window and event calls there, so every
// request that touches the window or the renderer's settings comes here from the options overlay
// (which draws on the renderer's present thread) through the request atomics, and every event
// passes the overlay before the game's input sees it. Each call does the same steps in the same
// order: start the game once, honour the run-time bound, the input system's periodic work and
// the controllers page's requests, the overlay's graphics and window requests, then the events.
#include "port/host_event_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "port/audio_output.h"
#include "port/game_registration_values.h"
#include "port/input/host_input_events.h"
#include "port/input/keyboard_input.h"
#include "port/options/controller_page_requests.h"
#include "port/options/main_thread_tasks.h"
#include "port/options/overlay_events.h"
#include "port/options/runtime_requests.h"
#include "port/renderer_context.h"
#include "runtime/hardware/renderer_context.h"
#include "runtime/os/lockstep_clock.h"
#include "runtime/start/game_status.h"

// Last: the window-system headers it pulls in define names the headers above use.
#include <SDL2/SDL_syswm.h>

namespace velkor {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMinimumWindowWidth = 640;
constexpr int kMinimumWindowHeight = 360;
constexpr int kDesktopMargin = 24;

struct HostLoopState {
    SDL_Window* window = nullptr;
    std::optional<Clock::time_point> started;
    bool bound_reached = false;
    std::uint64_t pending_window_size = 0;
    // Set by the graphics thread. The bound counts from here when the renderer comes up: its
    // warm-up builds pipelines for seconds on a busy machine, and that is not the game's time.
    std::atomic<Clock::rep> renderer_ready_at{0};
};

HostLoopState& loop_state() {
    static HostLoopState state;
    return state;
}

// A lockstep run starts the game itself, before its clock's first retrace.
void start_game_on_first_call() {
    HostLoopState& state = loop_state();
    if (state.started) return;
    if (guestos::lockstep_clock() == nullptr) runtime::request_game_start(kGameId, "");
    state.started = Clock::now();
}

// How long the run has lasted: the host's time since the game start, or since the renderer came
// up when it came later; a lockstep run's own time, which starts with its first retrace.
Clock::duration run_time() {
    if (guestos::lockstep_clock() != nullptr) return std::chrono::nanoseconds(guestos::elapsed_nanoseconds());
    HostLoopState& state = loop_state();
    Clock::time_point from = *state.started;
    const Clock::duration ready(state.renderer_ready_at.load(std::memory_order_acquire));
    if (ready.count() != 0) from = std::max(from, Clock::time_point(ready));
    return Clock::now() - from;
}

bool run_time_bound_reached() {
    HostLoopState& state = loop_state();
    const char* text = std::getenv("VELKOR_RUN_SECONDS");
    if (text == nullptr || state.bound_reached) return false;
    if (run_time() < std::chrono::seconds(std::atoi(text))) return false;
    state.bound_reached = true;
    std::puts("NATIVE_BOUND_REACHED: requesting runtime shutdown");
    runtime::request_exit();
    return true;
}

// The overlay's graphics requests, taken once each. Returns this call's fullscreen request.
std::int32_t apply_graphics_requests() {
    options::RuntimeRequests& requests = options::runtime_requests();
    const std::int32_t aspect = requests.aspect_request.exchange(options::kNoRequest);
    if (const std::uint64_t size = requests.window_size_request.exchange(0); size != 0) {
        loop_state().pending_window_size = size;
    }
    const std::int32_t resolution = requests.resolution_request.exchange(options::kNoRequest);
    const std::int32_t fullscreen = requests.fullscreen_request.exchange(options::kNoRequest);
    const std::int32_t refresh = requests.refresh_request.exchange(options::kNoRequest);
    const std::int32_t fill = requests.fill_request.exchange(options::kNoRequest);
    if (fill >= 0) fill_screen_enabled.store(fill != 0);
    if (resolution < 0 && fullscreen < 0 && aspect < 0 && refresh < 0 && fill < 0) return fullscreen;

    guestos::renderer::GraphicsConfig config = guestos::renderer::get_graphics_config();
    if (refresh >= 0) {
        config.rr_option = 2;
        config.rr_manual_value = refresh;
    }
    if (aspect >= 0) config.ar_option = aspect != 0 ? 1 : 0;
    if (resolution >= 0) config.res_option = resolution <= 1 ? resolution : 2;
    if (fullscreen >= 0) config.wm_option = fullscreen != 0 ? 1 : 0;
    guestos::renderer::set_graphics_config(config);
    requests.fullscreen_active.store(config.wm_option == 1);
    std::puts("PORT_GRAPHICS_REQUEST_APPLIED");
    return fullscreen;
}

WindowBorders window_borders(SDL_Window* window) {
    WindowBorders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
        return {};  // a window manager that does not say counts as no frame
    }
    return borders;
}

// A size request waits while the window is fullscreen (or SDL cannot tell what it is).
bool window_can_resize(SDL_Window* window, std::int32_t fullscreen_request) {
    if (fullscreen_request == 1 || options::runtime_requests().fullscreen_active.load()) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return false;
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0;
}

void apply_window_size(SDL_Window* window, std::int32_t fullscreen_request) {
    HostLoopState& state = loop_state();
    if (state.pending_window_size == 0 || !window_can_resize(window, fullscreen_request)) return;
    const auto [width, height] = options::unpack_window_size(state.pending_window_size);
    WindowExtent size{static_cast<int>(width), static_cast<int>(height)};
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable;
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        size = limit_window_size(size, {usable.w, usable.h}, window_borders(window));
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0) SDL_RestoreWindow(window);
    SDL_SetWindowSize(window, size.width, size.height);
    const int centre_on = display >= 0 ? display : 0;
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(centre_on), SDL_WINDOWPOS_CENTERED_DISPLAY(centre_on));
    state.pending_window_size = 0;
    std::printf("PORT_WINDOW_RESOLUTION: %d x %d\n", size.width, size.height);
}

void publish_window_size(SDL_Window* window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    options::runtime_requests().window_size.store(
        options::pack_window_size(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)));
}

bool is_menu_button_press(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return false;
    const SDL_Scancode scancode = event.key.keysym.scancode;
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_Z;
}

// How much sound was already waiting when a menu button was pressed: the delay the player hears.
void report_menu_button_audio(const SDL_Event& event) {
    AudioOutputState& audio = audio_output_state();
    std::lock_guard lock(audio.mutex);
    double queued_ms = 0.0;
    if (audio.device != 0 && !audio.windows_audio_mode && audio.host_rate != 0) {
        queued_ms = static_cast<double>(SDL_GetQueuedAudioSize(audio.device)) * 250.0 / audio.host_rate;
    }
    const long long now_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    std::printf("MENU_BUTTON_AUDIO: %s at %lld ms; %.1f ms of audio already queued.\n",
                event.key.keysym.scancode == SDL_SCANCODE_RETURN ? "Enter" : "Z", now_ms, queued_ms);
}

// False when the quit event ended the run (later events stay queued).
bool handle_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (options::filter_sdl_event(event)) {
            keyboard::process_keyboard().clear();
            continue;
        }
        input::deliver_input_event(event);
        if (event.type == SDL_QUIT) {
            std::puts("NATIVE_QUIT_REQUESTED");
            runtime::request_exit();
            return false;
        }
        if (is_menu_button_press(event)) report_menu_button_audio(event);
    }
    return true;
}

}  // namespace

WindowExtent limit_window_size(WindowExtent requested, WindowExtent usable, WindowBorders borders) {
    const int width_room = usable.width - borders.left - borders.right - kDesktopMargin;
    const int height_room = usable.height - borders.top - borders.bottom - kDesktopMargin;
    return {std::min(requested.width, std::max(kMinimumWindowWidth, width_room)),
            std::min(requested.height, std::max(kMinimumWindowHeight, height_room))};
}

void set_host_window(SDL_Window* window) { loop_state().window = window; }

void reset_host_event_loop() {
    HostLoopState& state = loop_state();
    state.started.reset();
    state.bound_reached = false;
    state.pending_window_size = 0;
    state.renderer_ready_at.store(0);
}

void run_host_events() {
    start_game_on_first_call();
    if (run_time_bound_reached()) return;
    input::run_input_periodic_work();
    options::serve_controller_page_requests();
    options::run_main_thread_tasks();
    const std::int32_t fullscreen_request = apply_graphics_requests();
    if (SDL_Window* window = loop_state().window) {
        apply_window_size(window, fullscreen_request);
        publish_window_size(window);
    }
    if (!handle_events()) return;
    input::report_dropped_keyboard_taps();
}

void on_renderer_ready() {
    loop_state().renderer_ready_at.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    std::puts("RUNTIME_RENDERER_READY: Lantern initialized by the runtime graphics thread.");
}

void on_runtime_error(const char* message) { std::fprintf(stderr, "Runtime error: %s\n", message); }

}  // namespace velkor
