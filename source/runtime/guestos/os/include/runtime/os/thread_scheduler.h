#pragma once
// The guest thread scheduler. Every guest thread runs on its own host thread, but only one
// runs guest code at a time: the others are parked on their resume signals, and the
// running one hands the processor over by releasing the next thread's resume signal and
// then waiting on its own. The run queue is ordered by priority; a thread made runnable never
// switches by itself, only a strictly higher priority preempts.
//
// The OSThread record's context field holds a handle, not a host pointer: the handle is
// resolved through the registry of live threads, so a corrupted guest record can at worst
// name no thread.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>

// The semaphore header relies on the queue header's definitions.
#include <concurrentqueue/concurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

#include "runtime/os/resume_signal.h"

namespace guestos {

// Thrown to unwind a guest thread's translated code to its host entry (exit, destroy).
// Guest code never catches it.
struct thread_terminated : std::exception {};

// The host side of one guest thread.
struct UltraThreadContext {
    std::thread host_thread;
    // Guest code runs only after a release. A parked thread whose hand-overs come back
    // quickly polls for the release before it sleeps, pausing the processor and never
    // yielding it (resume_signal.h says why); one parked for long sleeps at once.
    ResumeSignal resume;
    moodycamel::LightweightSemaphore ready{0, 10000};  // released once the host thread is set up
    std::uint64_t handle = 0;                          // the value stored in the record's context field
    std::uint32_t guest_thread = 0;                    // the OSThread record
    // Set before a release that must end the thread (destroy by another thread, shutdown):
    // the woken thread then unwinds without reading guest memory another thread may write.
    std::atomic<bool> cancelled{false};
};

// The runtime configuration's optional naming of guest host threads: fills `name` for the
// thread record `thread`.
using ThreadNameCallback = void (*)(const std::uint8_t* rdram, std::uint32_t thread, std::string& name);
void set_thread_name_callback(ThreadNameCallback callback);

// --- Hand-over primitives (called by the running guest thread) ---

// Waits until released; unwinds when the exit flag is set or the thread's record no longer
// holds this context.
void wait_until_resumed(std::uint8_t* rdram, UltraThreadContext& ctx);
// Releases the head of the run queue. Throws std::runtime_error("No threads left to run!\n")
// when nothing can run.
void run_next_thread(std::uint8_t* rdram);
void swap_to_thread(std::uint8_t* rdram, std::uint32_t t);
void yield_and_wait(std::uint8_t* rdram);
// Inserts t into the run queue and marks it started; never switches.
void schedule_thread(std::uint8_t* rdram, std::uint32_t t);
// Puts the caller on the run queue and runs t, whatever t's priority.
void yield_to_thread(std::uint8_t* rdram, std::uint32_t t);
// Switches to the run queue's head only when its priority is strictly higher.
void reschedule(std::uint8_t* rdram);

// --- Thread operations of the console OS (t = 0: the calling thread, where allowed) ---

void create_guest_thread(std::uint8_t* rdram, std::uint32_t t, std::int32_t id, std::uint32_t entry, std::uint32_t arg,
                         std::uint32_t sp, std::int32_t priority);
void start_guest_thread(std::uint8_t* rdram, std::uint32_t t);
void stop_guest_thread(std::uint8_t* rdram, std::uint32_t t);
void destroy_guest_thread(std::uint8_t* rdram, std::uint32_t t);
std::int32_t get_thread_priority(std::uint8_t* rdram, std::uint32_t t);
void set_thread_priority(std::uint8_t* rdram, std::uint32_t t, std::int32_t priority);
// osYieldThread: gives way to a head of equal or higher priority; the caller then queues
// behind its equals, so threads of one priority that yield take turns.
void yield_thread(std::uint8_t* rdram);
// Replaces the guest idle loop: delivers runtime messages one at a time and gives way to
// any thread of higher priority. Returns only by unwinding at exit.
[[noreturn]] void run_idle_thread_loop(std::uint8_t* rdram);

// --- Host threads ---

std::uint32_t get_current_guest_thread();
// The calling thread's record; throws std::runtime_error when the calling host thread runs
// no guest thread (only a guest thread can wait on a list or give up the processor).
std::uint32_t require_current_guest_thread();
bool is_game_thread();
// Marks the calling host thread as one that runs guest code without a guest thread record
// (the "Game Start Thread").
void mark_native_thread();
void set_native_thread_name(const std::string& name);
// Accepts host priorities 0 to 4; throws std::runtime_error("Invalid thread priority!").
void check_native_thread_priority(int priority);

// --- Lifecycle ---

// Starts the host thread that joins and frees finished guest host threads.
void start_thread_cleaner();
// Wakes every remaining guest thread so it unwinds, joins them all, then prints
// "NATIVE_GUEST_THREADS_JOINED: ..." Call after the exit flag is set.
void join_guest_threads();
// Guest host threads not yet joined and freed.
std::size_t live_guest_thread_count();
// Clears the scheduler's process-wide state and the calling thread's marks for a new run
// in the same process (tests). Only valid after join_guest_threads.
void reset_guest_threads();

}  // namespace guestos
