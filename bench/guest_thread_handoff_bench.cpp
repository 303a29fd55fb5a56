// The cost of a guest-thread hand-off round trip (a message to a higher-priority guest
// thread and its reply: two hand-overs through the scheduler) against the same ping-pong
// between two host threads on raw std::binary_semaphore, in the same run. Each runs twice:
// on processors of its own, and with a busy thread on every processor it was given, as when
// the player's machine is building or encoding something meanwhile. The library's semaphore
// polls and then yields its processor a few times before it sleeps; with a busy thread on
// that processor a yield hands over the busy thread's whole time slice, which is why the
// reference slows down by orders of magnitude there and the hand-off, whose waits poll
// without ever yielding before they sleep, does not.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>

#include "bench/support/background_load.h"
#include "bench/support/ratio_report.h"
#include "platform/guest_memory_reservation.h"
#include "platform/processors.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/started_game.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_records.h"
#include "runtime/os/thread_scheduler.h"

namespace {

constexpr int kRoundTripsPerBatch = 1000;

constexpr std::uint32_t kRequests = 0x80100000u;  // caller -> echo
constexpr std::uint32_t kReplies = 0x80100100u;   // echo -> caller
constexpr std::uint32_t kBatches = 0x80100200u;   // host -> caller: run one batch
constexpr std::uint32_t kIdle = 0x80200000u, kCaller = 0x80200200u, kEcho = 0x80200400u;
constexpr std::uint32_t kIdleEntry = 0x80F00000u, kCallerEntry = 0x80F00010u, kEchoEntry = 0x80F00020u;

std::binary_semaphore g_batch_done{0};

// Starts the other two (each runs until it blocks) and then idles.
void idle_entry(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    guestos::start_guest_thread(rdram, kEcho);
    guestos::start_guest_thread(rdram, kCaller);
    guestos::run_idle_thread_loop(rdram);
}

void caller_entry(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    for (;;) {
        guestos::receive_message(rdram, kBatches, 0, guestos::kMessageBlock);
        for (int i = 0; i < kRoundTripsPerBatch; ++i) {
            guestos::send_message(rdram, kRequests, static_cast<std::uint32_t>(i), guestos::kMessageBlock);
            guestos::receive_message(rdram, kReplies, 0, guestos::kMessageBlock);
        }
        g_batch_done.release();
    }
}

void echo_entry(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    for (;;) {
        guestos::receive_message(rdram, kRequests, 0, guestos::kMessageBlock);
        guestos::send_message(rdram, kReplies, 0, guestos::kMessageBlock);
    }
}

// Whether the processors are shared with busy threads while the round trips run.
enum class Load { none, busy };

void guest_thread_round_trips(benchmark::State& state, Load load) {
    auto memory =
        platform::GuestMemoryReservation::reserve(runtime::kGuestReservationBytes, runtime::kGuestAccessibleBytes);
    std::uint8_t* rdram = memory.base();
    runtime::register_section_table(nullptr, 0, 0, nullptr, 0);
    runtime::init_section_lookup();
    runtime::register_function(kIdleEntry, idle_entry);
    runtime::register_function(kCallerEntry, caller_entry);
    runtime::register_function(kEchoEntry, echo_entry);
    runtime::set_started_game(runtime::GameRegistration{});
    runtime::clear_exit_flag();
    guestos::start_thread_cleaner();
    guestos::create_message_queue(rdram, kRequests, kRequests + 0x40, 1);
    guestos::create_message_queue(rdram, kReplies, kReplies + 0x40, 1);
    guestos::create_message_queue(rdram, kBatches, kBatches + 0x40, 1);
    guestos::create_guest_thread(rdram, kIdle, 1, kIdleEntry, 0, 0x806F0000u, 0);
    guestos::create_guest_thread(rdram, kCaller, 2, kCallerEntry, 0, 0x806E0000u, 5);
    guestos::create_guest_thread(rdram, kEcho, 3, kEchoEntry, 0, 0x806D0000u, 6);
    guestos::start_guest_thread(rdram, kIdle);
    std::optional<bench_support::BackgroundLoad> busy;
    if (load == Load::busy) busy.emplace();
    guestos::enqueue_external_message(kBatches, 0, false, false);
    g_batch_done.acquire();  // a warm-up batch
    for (auto _ : state) {
        guestos::enqueue_external_message(kBatches, 0, false, false);
        g_batch_done.acquire();
    }
    state.SetItemsProcessed(state.iterations() * kRoundTripsPerBatch);
    busy.reset();
    runtime::set_exit_flag();
    guestos::join_guest_threads();
    guestos::reset_guest_threads();
    runtime::set_started_game(std::nullopt);
}

void semaphore_round_trips(benchmark::State& state, Load load) {
    std::binary_semaphore ping{0}, pong{0};
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        for (;;) {
            ping.acquire();
            if (stop.load()) return;
            pong.release();
        }
    });
    std::optional<bench_support::BackgroundLoad> busy;
    if (load == Load::busy) busy.emplace();
    for (auto _ : state) {
        for (int i = 0; i < kRoundTripsPerBatch; ++i) {
            ping.release();
            pong.acquire();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRoundTripsPerBatch);
    busy.reset();
    stop.store(true);
    ping.release();
    echo.join();
}

void BM_GuestThreadHandoffRoundTrip(benchmark::State& state) { guest_thread_round_trips(state, Load::none); }
void BM_GuestThreadHandoffRoundTripBusy(benchmark::State& state) { guest_thread_round_trips(state, Load::busy); }
void BM_BinarySemaphorePingPong(benchmark::State& state) { semaphore_round_trips(state, Load::none); }
void BM_BinarySemaphorePingPongBusy(benchmark::State& state) { semaphore_round_trips(state, Load::busy); }

BENCHMARK(BM_GuestThreadHandoffRoundTrip)->UseRealTime();
BENCHMARK(BM_BinarySemaphorePingPong)->UseRealTime();
BENCHMARK(BM_GuestThreadHandoffRoundTripBusy)->UseRealTime();
BENCHMARK(BM_BinarySemaphorePingPongBusy)->UseRealTime();

bench_support::RatioReport handoff_report(const std::string& label, const std::string& suffix, double goal) {
    bench_support::RatioReport report;
    report.label = "guest-thread hand-off / binary-semaphore ping-pong, " + label;
    report.ours = "BM_GuestThreadHandoffRoundTrip" + suffix;
    report.reference = "BM_BinarySemaphorePingPong" + suffix;
    report.figure = bench_support::Figure::real_time;
    report.goal = goal;
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    // With free processors the two partners run side by side; pinned to one, every hand-over
    // is a switch of the only processor. With busy processors each partner has to win its
    // processor back from a busy thread at every hand-over.
    if (platform::usable_processor_count() == 1) {
        return bench_support::run_with_ratios(
            argc, argv, {handoff_report("one processor", "", 2.0), handoff_report("one busy processor", "Busy", 2.0)});
    }
    return bench_support::run_with_ratios(
        argc, argv, {handoff_report("free processors", "", 1.5), handoff_report("busy processors", "Busy", 1.5)});
}
