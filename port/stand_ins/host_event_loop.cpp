// Stand-in for the host event loop: the first call starts the game, VELKOR_RUN_SECONDS bounds
// the run, the input side runs for real (the motor refresh each pass, every event to the input
// system or the keyboard port, the dropped-tap report), and closing the window ends the run.
// The loop with the controllers page, the options overlay's graphics and window requests and
// its event filter replaces this body; port/host_event_loop.h stays its contract.
#include "port/host_event_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "port/game_registration_values.h"
#include "port/input/host_input_events.h"
#include "runtime/start/game_status.h"

namespace velkor {

namespace {

struct HostLoopState {
    SDL_Window* window = nullptr;
    std::optional<std::chrono::steady_clock::time_point> started;
    std::optional<int> run_seconds;  // VELKOR_RUN_SECONDS, read once when the game starts
    bool bound_reached = false;
    // Set by the graphics thread. The bound counts from here when the renderer comes up: its
    // warm-up builds pipelines for seconds on a busy machine, and that is not the game's time.
    std::atomic<std::chrono::steady_clock::rep> renderer_ready_at{0};
};

HostLoopState& loop_state() {
    static HostLoopState state;
    return state;
}

void start_game_on_first_call() {
    HostLoopState& state = loop_state();
    if (state.started) return;
    runtime::request_game_start(kGameId, "");
    state.started = std::chrono::steady_clock::now();
    if (const char* text = std::getenv("VELKOR_RUN_SECONDS")) state.run_seconds = std::atoi(text);
}

bool run_time_bound_reached() {
    HostLoopState& state = loop_state();
    if (!state.run_seconds || !state.started || state.bound_reached) return false;
    std::chrono::steady_clock::time_point from = *state.started;
    const std::chrono::steady_clock::duration ready(state.renderer_ready_at.load(std::memory_order_acquire));
    if (ready.count() != 0) from = std::max(from, std::chrono::steady_clock::time_point(ready));
    auto elapsed = std::chrono::steady_clock::now() - from;
    if (elapsed < std::chrono::seconds(*state.run_seconds)) return false;
    state.bound_reached = true;
    std::puts("NATIVE_BOUND_REACHED: requesting runtime shutdown");
    runtime::request_exit();
    return true;
}

}  // namespace

void set_host_window(SDL_Window* window) { loop_state().window = window; }

void run_host_events() {
    start_game_on_first_call();
    if (run_time_bound_reached()) return;
    // Real: the input system's periodic work.
    input::run_input_periodic_work();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Real: every event reaches the input side.
        input::deliver_input_event(event);
        if (event.type == SDL_QUIT) {
            std::puts("NATIVE_QUIT_REQUESTED");
            runtime::request_exit();
            return;
        }
    }
    // Real: taps the keyboard port had to drop.
    input::report_dropped_keyboard_taps();
}

void on_renderer_ready() {
    loop_state().renderer_ready_at.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                                         std::memory_order_release);
    std::puts("RUNTIME_RENDERER_READY: Lantern initialized by the runtime graphics thread.");
}

void on_runtime_error(const char* message) { std::fprintf(stderr, "Runtime error: %s\n", message); }

}  // namespace velkor
