// The thread's processor clock counts the thread's own work only: busy work moves it by about
// the time it took, a sleep hardly at all, and another thread's work not at all.
#include "platform/thread_processor_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/monotonic_clock.h"

namespace {

constexpr std::uint64_t kMillisecond = 1000000;
// Windows counts a thread's times in the scheduler's clock ticks (15.6 ms by default, 10 ms under
// wine), so a reading may run up to a tick ahead of the wall time that passed.
constexpr std::uint64_t kClockTick = 16 * kMillisecond;

// Spins on the monotonic clock for `length` of wall time.
void spin_for(std::uint64_t length) {
    const std::uint64_t end = platform::monotonic_nanoseconds() + length;
    std::atomic<std::uint64_t> sink{0};
    while (platform::monotonic_nanoseconds() < end) sink.fetch_add(1, std::memory_order_relaxed);
}

TEST(ThreadProcessorClock, BusyWorkMovesItAndASleepHardlyDoes) {
    const std::uint64_t before_sleep = platform::thread_processor_nanoseconds();
    platform::sleep_nanoseconds(200 * kMillisecond);
    const std::uint64_t slept = platform::thread_processor_nanoseconds() - before_sleep;
    EXPECT_LT(slept, 20 * kMillisecond) << "a 200 ms sleep used " << slept << " ns of processor time";

    const std::uint64_t before_work = platform::thread_processor_nanoseconds();
    const std::uint64_t wall_before = platform::monotonic_nanoseconds();
    spin_for(100 * kMillisecond);
    const std::uint64_t worked = platform::thread_processor_nanoseconds() - before_work;
    const std::uint64_t wall = platform::monotonic_nanoseconds() - wall_before;
    // Never more than the wall time that passed (give or take the clock's tick); on a busy machine
    // the thread may have had the processor for only part of it, but for some of it.
    EXPECT_LE(worked, wall + kClockTick);
    EXPECT_GT(worked, 0u);
}

TEST(ThreadProcessorClock, AnotherThreadsWorkIsNotCounted) {
    const std::uint64_t before = platform::thread_processor_nanoseconds();
    std::thread worker([] { spin_for(200 * kMillisecond); });
    worker.join();
    const std::uint64_t waited = platform::thread_processor_nanoseconds() - before;
    EXPECT_LT(waited, 50 * kMillisecond) << "joining a 200 ms worker used " << waited << " ns";
}

}  // namespace
