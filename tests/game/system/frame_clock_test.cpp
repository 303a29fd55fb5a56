// The frame clock and timer, with "now" driven by hand through the scheduler's retrace count.
#include "game/system/scheduler/frame_clock.h"

#include <gtest/gtest.h>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_layer_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;

// The expectations compare floats with EXPECT_EQ, so the guest routines must match a single
// multiplication of kTick by a whole tick count bit for bit. Adding kTick up frame by frame could
// round differently and fail.
constexpr float kTick = 1.0f / 60.0f;

// GoogleTest builds a new fixture for each test, so no clock state carries over. Time moves only
// when a test writes the retrace count; the guest routines then run on that value and leave their
// results in guest globals, which the tests read back.
class FrameClock : public ::testing::Test {
protected:
    FrameClock() {
        register_system_layer_rows();
        // The two rates are seeded as a matching pair, 60 and 1/60. Changing one without the other
        // would make conversions to ticks and back to seconds disagree.
        runtime::write_f32(rdram(), game::g_ticks_per_second.address, 60.0f);
        runtime::write_f32(rdram(), game::g_seconds_per_tick.address, kTick);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    void set_now(std::uint32_t tick) { runtime::write_u32(rdram(), game::g_retrace_ticks.address, tick); }
    // Moves only the count and runs no clock code. The frame globals change at the next
    // frame_clock_update, while the timer queries see the new count at once. The unsigned addition
    // may wrap past zero.
    void advance(std::uint32_t ticks) { set_now(mem_u32(rdram(), game::g_retrace_ticks.address) + ticks); }
    void call(runtime::RecompiledFunction routine) { machine_.call().call(routine); }
    void start_timer(float seconds) { machine_.call().f32(seconds).call(game::frame_timer_start); }
    // The result is a float, so the call object is kept to read it through result_f32; expired()
    // can use the integer that call() returns.
    float remaining() {
        runtime::GuestCall c = machine_.call();
        c.call(game::frame_timer_remaining);
        return c.result_f32();
    }
    std::uint32_t expired() { return machine_.call().call(game::frame_timer_expired); }

    test_support::GuestMachine machine_;
};

TEST_F(FrameClock, ResetCountsTwoTicksForTheFirstFrame) {
    set_now(500);
    call(game::frame_clock_reset);
    EXPECT_EQ(mem_u32(rdram(), game::g_last_frame_tick.address), 500u);
    // No tick has passed since the reset, yet frame time and elapsed time both start at two ticks
    // rather than zero.
    EXPECT_EQ(mem_f32(rdram(), game::g_frame_seconds.address), 2.0f * kTick);
    EXPECT_EQ(mem_f32(rdram(), game::g_frame_elapsed.address), 2.0f * kTick);
}

TEST_F(FrameClock, ALongFrameCountsFiveTicksWhileTheTimerSeesAllNine) {
    set_now(100);
    call(game::frame_clock_reset);
    start_timer(10.0f);
    advance(9);
    call(game::frame_clock_update);
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_ticks.address), 5u);
    EXPECT_EQ(mem_f32(rdram(), game::g_frame_seconds.address), kTick * 5.0f);
    // Elapsed time is 9 ticks, not 11: the two ticks shown by the reset are replaced and not added
    // to. The cap of five applies to the frame alone.
    EXPECT_EQ(mem_f32(rdram(), game::g_frame_elapsed.address), 9.0f * kTick);
}

TEST_F(FrameClock, WhilePausedTheTimerStandsStill) {
    set_now(100);
    call(game::frame_clock_reset);
    start_timer(2.0f);
    advance(30);
    call(game::frame_clock_update);
    // At this point 30 ticks have elapsed, and the 120-tick timer has 90 left. Both readings must
    // hold through the pause.
    const float elapsed = mem_f32(rdram(), game::g_frame_elapsed.address);
    const float left = remaining();
    call(game::frame_clock_pause);
    for (int frame = 0; frame < 3; ++frame) {
        advance(7);
        call(game::frame_clock_update);
        EXPECT_EQ(mem_f32(rdram(), game::g_frame_elapsed.address), elapsed);
        EXPECT_EQ(remaining(), left);
        EXPECT_EQ(mem_u32(rdram(), game::g_frame_ticks.address), 5u) << "the frame itself still counts";
    }
    call(game::frame_clock_resume);
    advance(10);
    call(game::frame_clock_update);
    // The three paused frames add 21 ticks to the counter, but only 30 before and 10 after the
    // pause count. Without the exclusion this would be 61.
    EXPECT_EQ(mem_f32(rdram(), game::g_frame_elapsed.address), 40.0f * kTick);
}

struct TimerCase {
    const char* name;
    float seconds;
    // Offset of the deadline from the moment the timer starts; negative when the deadline already
    // lies in the past.
    std::int32_t deadline_ticks;
    std::uint32_t expired;
};

// Truncation goes toward zero on both sides: 0.99 * 60 = 59.4 gives 59, and -59.4 gives -59, where
// rounding down would give -60.
TEST_F(FrameClock, TimerStartsTruncateSecondsToWholeTicks) {
    const TimerCase cases[] = {
        {"0.99 s at 60 Hz is 59 ticks, not 60", 0.99f, 59, 0},
        {"zero seconds is expired at once", 0.0f, 0, 1},
        {"negative time is expired", -0.5f, -30, 1},
        {"fractions toward zero when negative", -0.99f, -59, 1},
    };
    for (const TimerCase& c : cases) {
        set_now(1000);
        start_timer(c.seconds);
        // The cast makes a negative offset wrap, so the unsigned sum still lands below the start:
        // for -30 it is 1000 - 30 = 970.
        EXPECT_EQ(mem_u32(rdram(), game::g_timer_deadline.address),
                  1000u + static_cast<std::uint32_t>(c.deadline_ticks))
            << c.name;
        EXPECT_EQ(expired(), c.expired) << c.name;
        // Remaining time is not clamped at zero: a deadline 30 ticks in the past reads as -30
        // ticks in seconds.
        EXPECT_EQ(remaining(), static_cast<float>(c.deadline_ticks) * kTick) << c.name;
    }
}

TEST_F(FrameClock, ExtendMovesTheDeadlineAndTheTimerExpiresOnIt) {
    set_now(10);
    start_timer(1.0f);
    machine_.call().f32(0.5f).call(game::frame_timer_extend);
    // The deadline is 10 + 60 + 30 = 100. Here the count reaches 99, one tick short; the next tick
    // meets the deadline exactly, which already counts as expired with nothing remaining.
    advance(89);
    EXPECT_EQ(expired(), 0u);
    advance(1);
    EXPECT_EQ(expired(), 1u);
    EXPECT_EQ(remaining(), 0.0f);
}

// The timer's deadline wraps to 44 and the count to 16, which leaves 28 ticks. Elapsed time is 16
// - 0xFFFFFFF0 = 32 in unsigned arithmetic, so the routines must work with differences and not
// with the raw order of the values.
TEST_F(FrameClock, TickArithmeticSurvivesTheCounterWrapping) {
    set_now(0xFFFFFFF0u);
    call(game::frame_clock_reset);
    start_timer(1.0f);
    advance(0x20);  // wraps past zero
    call(game::frame_clock_update);
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_ticks.address), 5u);
    EXPECT_EQ(mem_f32(rdram(), game::g_frame_elapsed.address), 32.0f * kTick);
    EXPECT_EQ(expired(), 0u);
    EXPECT_EQ(remaining(), 28.0f * kTick);
}

}  // namespace
}  // namespace system_layer_test
