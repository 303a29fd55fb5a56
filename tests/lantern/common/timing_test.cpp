// Steady-clock helpers, the learned precise wait and the thread utilities.

#include "lantern/src/common/timing.h"
#include "lantern/src/common/thread_utilities.h"
#include "lantern/src/common/utf8_conversion.h"
#include "platform/thread_name.h"

#include <gtest/gtest.h>

#include <thread>

namespace Lantern {
namespace {

// Every read of the clock moves it on a microsecond; every sleep takes a whole millisecond,
// as a coarse system sleep does.
class SteppingClock final : public PacingClock {
public:
    int64_t now() override { return time += 1000; }
    void sleepFor(int64_t) override {
        time += 1000000;
        sleeps++;
    }
    int64_t time = 1000000000;
    int sleeps = 0;
};

TEST(TimingTest, DeltaMicrosecondsTruncates) {
    EXPECT_EQ(Timer::deltaMicroseconds(0, 1999), 1);
    EXPECT_EQ(Timer::deltaMicroseconds(1000, 1000), 0);
    EXPECT_EQ(Timer::deltaMicroseconds(0, 1000000), 1000);
}

TEST(TimingTest, PacingSleepLearnsHowLongASleepTakes) {
    // A fresh thread starts with the initial estimate of 0.1 ms.
    std::thread([] {
        SteppingClock clock;
        presentPacingSleep(clock.time + 500000, clock);
        EXPECT_EQ(clock.sleeps, 1);
        const PacingState& state = currentPacingState();
        EXPECT_EQ(state.count, 2u);
        EXPECT_NEAR(state.mean, 0.00055, 0.00001);
        EXPECT_NEAR(state.estimate, 0.0018, 0.0001);

        // The learned estimate now covers 0.5 ms: the next wait only spins.
        const int64_t target = clock.time + 500000;
        presentPacingSleep(target, clock);
        EXPECT_EQ(clock.sleeps, 1);
        EXPECT_GE(clock.time, target);
    }).join();
}

TEST(TimingTest, PacingSleepReturnsAtOnceForAPastTarget) {
    SteppingClock clock;
    const int64_t before = clock.time;
    presentPacingSleep(before - 1, clock);
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(clock.time, before + 1000);
}

TEST(TimingTest, PacingSleepOnTheRealClockReachesItsTarget) {
    const int64_t target = Timer::current() + 2000000;
    presentPacingSleep(target);
    EXPECT_GE(Timer::current(), target);
}

TEST(ThreadUtilitiesTest, PriorityLevels) {
    using P = platform::ThreadPriority;
    const std::pair<uint32_t, P> levels[] = {{0, P::Lowest}, {1, P::Lowest},      {2, P::BelowNormal},
                                             {3, P::Normal}, {4, P::AboveNormal}, {5, P::Highest},
                                             {6, P::Normal}, {99, P::Normal}};
    for (const auto& [level, priority] : levels) {
        EXPECT_EQ(threadPriorityForLevel(level), priority) << level;
    }
}

TEST(ThreadUtilitiesTest, NamesTheCallingThreadAndRefusesInvalidText) {
    std::thread([] {
        nameCurrentThread("Lantern Workload");
        EXPECT_EQ(platform::current_thread_name(), "LanternWorkload");
        EXPECT_THROW(nameCurrentThread("bad \xC3\x28"), win32::Utf8ConversionException);
    }).join();
}

}  // namespace
}  // namespace Lantern
