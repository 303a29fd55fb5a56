// Retraces are paced against absolute deadlines (retrace n is due n/60 s after the clock
// origin), so small sleeping errors do not add up, and each sleep ends at its deadline to the
// host's precision, with the least timer slack. A late wake-up skips the retraces it missed
// instead of catching up: the game sees a dropped frame, not a burst of interrupts.
#include "runtime/hardware/vi_thread.h"

#include <atomic>
#include <thread>

#include "runtime/base/exit_flag.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/video_interface.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/service_thread_setup.h"

namespace guestos {

namespace {

constexpr int kViThreadPriority = 4;
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;

std::thread g_vi_thread;
std::atomic<bool (*)()> g_game_started{nullptr};

bool game_started() {
    bool (*query)() = g_game_started.load();
    return query != nullptr && query();
}

void call_port_retrace_notice() {
    runtime::EventCallbacks events = event_callbacks();
    if (events.vi_received != nullptr) events.vi_received();
}

void vi_thread_func(std::uint8_t* rdram) {
    enter_service_thread("VI Thread", kViThreadPriority);
    keep_punctual_sleeps();
    ViRetraceLoop loop(rdram, runtime_clock(),
                       ViRetraceLoop::Seams{game_started, queue_gfx_action, call_port_retrace_notice});
    while (!runtime::exit_requested()) loop.run_retrace();
}

}  // namespace

std::uint64_t retrace_due_nanoseconds(std::uint64_t retrace) { return retrace * 1000000 / kRetracesPerSecond * 1000; }

std::uint64_t retrace_after(std::uint64_t nanoseconds) {
    std::uint64_t retrace = kRetracesPerSecond * nanoseconds / kNanosecondsPerSecond + 1;
    // A retrace is due at its time truncated to the microsecond, up to a microsecond before
    // retrace / 60 s: a thread that wakes in that gap has reached the retrace already and
    // must not run it a second time.
    if (retrace_due_nanoseconds(retrace) <= nanoseconds) ++retrace;
    return retrace;
}

ViRetraceLoop::ViRetraceLoop(std::uint8_t* rdram, RuntimeClock& clock, Seams seams)
    : rdram_(rdram), clock_(clock), seams_(std::move(seams)) {}

void ViRetraceLoop::run_retrace() {
    pace();
    bool started = seams_.game_started();
    if (!started) show_placeholder();
    seams_.queue_action(ScreenUpdateAction{current_vi_registers()});
    latch_next_vi_state(rdram_);
    if (started) post_retrace_messages();
    if (seams_.on_retrace) seams_.on_retrace();
}

void ViRetraceLoop::pace() {
    sleep_until(clock_, retrace_due_nanoseconds(retraces_));
    retraces_ = retrace_after(clock_.elapsed_nanoseconds());
}

void ViRetraceLoop::show_placeholder() {
    std::uint32_t framebuffer = kPlaceholderFramebuffers[placeholder_frames_++ % 2];
    show_placeholder_frame(framebuffer);
    seams_.queue_action(DummyWorkloadAction{framebuffer});
}

void ViRetraceLoop::post_retrace_messages() {
    // Read under the events mutex; posted after it is released, since posting reads the event
    // table under the same mutex.
    // Retraces before the game registers its retrace message count toward nothing: were the
    // countdown spent on them, it would reload from the unset retrace count of 0 and wrap, and
    // a game whose boot outlasts the first retrace would never hear another one.
    ViEvent event = current_vi_event();
    if (event.queue != 0 && --countdown_ == 0) {
        post_event_message(event.queue, event.message, false, EventKind::Vi);
        countdown_ = event.retrace_count;
    }
    post_ai_message();
}

void set_game_started_query(bool (*query)()) { g_game_started.store(query); }

void start_vi_thread(std::uint8_t* rdram) { g_vi_thread = std::thread(vi_thread_func, rdram); }

void join_vi_thread() {
    if (g_vi_thread.joinable()) g_vi_thread.join();
}

}  // namespace guestos
