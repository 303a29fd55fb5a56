#pragma once
// The "VI Thread": the console's video clock. It paces retraces at 60 a second on the runtime
// clock, hands each retrace's registers to the "Gfx Thread", shows placeholder frames until
// the game starts, and then posts the VI message every N retraces and the AI message every
// retrace.
#include <cstdint>
#include <functional>

#include "runtime/hardware/gfx_actions.h"
#include "runtime/os/runtime_clock.h"

namespace guestos {

inline constexpr std::uint64_t kRetracesPerSecond = 60;

// One retrace after another; the thread runs run_retrace until the exit flag is set.
class ViRetraceLoop {
public:
    struct Seams {
        std::function<bool()> game_started;
        std::function<void(const GfxAction&)> queue_action;
        std::function<void()> on_retrace;  // optional
    };

    ViRetraceLoop(std::uint8_t* rdram, RuntimeClock& clock, Seams seams);

    // Sleeps until the next retrace is due, then does that retrace's work.
    void run_retrace();
    // The number of the next retrace due, counted from the clock's origin.
    std::uint64_t next_retrace() const { return retraces_; }

private:
    void pace();
    void show_placeholder();
    void post_retrace_messages();

    std::uint8_t* rdram_;
    RuntimeClock& clock_;
    Seams seams_;
    std::uint64_t retraces_ = 0;
    std::uint32_t countdown_ = 1;
    unsigned placeholder_frames_ = 0;
};

// The nanosecond (since the clock origin) at which retrace `retrace` is due.
std::uint64_t retrace_due_nanoseconds(std::uint64_t retrace);
// The first retrace due after `nanoseconds` since the clock origin: the least n whose
// retrace_due_nanoseconds(n) lies later.
std::uint64_t retrace_after(std::uint64_t nanoseconds);

// Whether a game has started: until then every retrace shows a placeholder frame and posts no
// message. Runtime start hands in its game status before the thread starts; without one no
// game counts as started.
void set_game_started_query(bool (*game_started)());

void start_vi_thread(std::uint8_t* rdram);
// Joins the "VI Thread" if it runs; it ends at the first retrace after the exit flag.
void join_vi_thread();

}  // namespace guestos
