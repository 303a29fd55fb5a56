// Game type 4's per-frame evaluation, frame by frame over one player's vehicle records, with the
// real detectors and event records behind it: air time, two-wheel driving, the rotation sign
// tracking, a reset during a stunt, the landing that closes a combo, and the end phase.
#include <gtest/gtest.h>

#include "game/race_support/stunt_events.h"
#include "game/race_support/stunt_tracking.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace race_support_test {
namespace stunt_tracking {

class StuntTracking : public testing::Test {
protected:
    StuntTracking() {
        test_support::GuestMachine::register_rows(game::stunt_tracking_rows());
        test_support::GuestMachine::register_rows(game::stunt_event_rows());
        runtime::write_u16(rdram(), game::g_player_count.address, 1);
        machine.call().call(game::routine::game_type4_records_reset);
        runtime::write_u16(rdram(), race() + 0x6C4, 0xFFFF);
        runtime::write_f32(rdram(), game::kTwoSideEventStepFirst, 0.5f);
        runtime::write_f32(rdram(), game::kTwoWheelEventSteps, 0.5f);
        runtime::write_f32(rdram(), game::kTwoWheelEventSteps + 4, 0.5f);
        runtime::write_f32(rdram(), game::kType4EndDelay, 2.0f);
        runtime::write_f32(rdram(), game::g_frame_seconds.address, 0.5f);
        for (std::uint32_t i = 0; i < 3; ++i) runtime::write_f32(rdram(), game::kJumpRotationLimit + 4 * i, 100.0f);
    }
    std::uint8_t* rdram() { return machine.rdram(); }
    static std::uint32_t race() { return game::g_vehicle_race_records.address; }
    static std::uint32_t vehicle() { return game::g_vehicle_records.address; }
    static std::uint32_t aux() { return game::g_vehicle_aux_records.address; }
    static std::uint32_t event() { return game::g_vehicle_event_records.address; }
    // One frame at `clock` with the wheels whose bit is set in `down` on the ground.
    void frame(float clock, unsigned down, float rotation_x = 0.0f) {
        runtime::write_f32(rdram(), game::g_race_clock.address, clock);
        for (std::uint32_t w = 0; w < 4; ++w) {
            runtime::write_u16(rdram(), race() + 0x61C + 2 * w, (down >> w & 1) != 0 ? 1 : 8);
        }
        runtime::write_f32(rdram(), vehicle() + 0x368, rotation_x);
        machine.call().call(game::routine::game_type4_update);
    }
    std::int16_t count(std::uint32_t kind) { return runtime::mem_s16(rdram(), event() + 0x20 + 2 * kind); }
    std::uint32_t flags() { return runtime::mem_u32(rdram(), aux()); }
    test_support::GuestMachine machine;
};

TEST_F(StuntTracking, AirTimeGivesOneEventPerSecondBeyondFive) {
    struct Case {
        float seconds;
        std::int16_t events;
    };
    // Each jump starts long after the last landing, which closes the last combo first.
    float clock = 10.0f;
    for (const Case& c : {Case{5.0f, 0}, Case{5.5f, 1}, Case{7.5f, 3}}) {
        frame(clock, 0xF);
        ASSERT_EQ(count(9), 0);
        for (float t = 0.0f; t <= c.seconds; t += 0.5f) frame(clock + t, 0);
        EXPECT_EQ(flags() & 0x100, 0x100u);
        frame(clock + c.seconds, 0x1);  // lands on one wheel
        EXPECT_EQ(flags() & 0x100, 0u);
        EXPECT_EQ(count(9), c.events) << c.seconds;
        clock += 100.0f;
    }
}

TEST_F(StuntTracking, TwoWheelDrivingNeedsOneSideAndAQuarterSecond) {
    // Wheels 0 and 2 are the left side; 0 and 1 the front axle.
    frame(1.0f, 0x3);
    EXPECT_EQ(flags() & 0x1, 0u);
    frame(1.0f, 0xF);
    struct Case {
        float seconds;
        std::int16_t events;
    };
    std::int16_t total = 0;
    float clock = 10.0f;
    for (const Case& c : {Case{0.25f, 0}, Case{0.5f, 1}, Case{1.0f, 2}}) {
        frame(clock, 0x5);
        EXPECT_EQ(flags() & 0x1, 0x1u);
        frame(clock + c.seconds, 0xF);
        // Never in the air, the landing time is the reset's 0.0: the combo closes in the same
        // frame, so the events show in the race's counts.
        total = static_cast<std::int16_t>(total + c.events);
        EXPECT_EQ(runtime::mem_s16(rdram(), event() + 0x48 + 2 * 6), total) << c.seconds;
        clock += 10.0f;
    }
}

TEST_F(StuntTracking, RotationSignsAreTrackedWithZeroCountingAsPositive) {
    ASSERT_EQ(flags(), 0x15000000u);
    frame(1.0f, 0xF, 0.0f);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_type4_rotation_reversed_first.address), 0u);
    frame(1.1f, 0xF, -0.2f);
    EXPECT_EQ(flags() & 0x03000000u, 0x02000000u);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_type4_rotation_reversed_first.address), 1u);
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_type4_abs_rotation.address), 0.2f);
    frame(1.2f, 0xF, 0.0f);
    EXPECT_EQ(flags() & 0x03000000u, 0x01000000u);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_type4_rotation_reversed_first.address), 1u);
}

TEST_F(StuntTracking, AResetDuringAStuntDropsItWithoutAnEvent) {
    frame(1.0f, 0xF);
    frame(1.5f, 0);
    ASSERT_NE(flags() & 0x100, 0u);
    runtime::write_u8(rdram(), vehicle() + 0x358, 2);
    runtime::write_u32(rdram(), vehicle() + 0xE8, 0x00100000);
    frame(9.0f, 0xF);
    EXPECT_EQ(flags(), 0x15000000u);
    EXPECT_EQ(count(9), 0);
    EXPECT_EQ(runtime::mem_u32(rdram(), vehicle() + 0xE8), 0x00100000u);  // left as it was
}

TEST_F(StuntTracking, BackOnTheWheelsForASecondClosesTheCombo) {
    runtime::write_u32(rdram(), event() + 0x68, 1);
    frame(1.0f, 0xF);
    for (float t = 1.5f; t <= 8.0f; t += 0.5f) frame(t, 0);
    frame(8.0f, 0xF);  // landing: two events 9
    ASSERT_EQ(count(9), 2);
    EXPECT_NE(runtime::mem_s32(rdram(), event() + 0x18), 0);
    frame(8.5f, 0xF);
    frame(9.0f, 0xF);
    EXPECT_NE(runtime::mem_s32(rdram(), event() + 0x18), 0);  // exactly one second: not yet
    frame(9.25f, 0xF);
    EXPECT_EQ(runtime::mem_s32(rdram(), event() + 0x18), 0);
    EXPECT_EQ(runtime::mem_s32(rdram(), event() + 0x74), 1);
    EXPECT_GT(runtime::mem_s32(rdram(), event() + 0x14), 0);
}

TEST_F(StuntTracking, TheEndFlagWaitsUntilNobodyIsInAStunt) {
    runtime::write_u8(rdram(), game::g_parts_not_wanted.address, 1);
    frame(1.0f, 0xF);
    frame(1.5f, 0);  // in the air: the timer is held at 0
    frame(2.0f, 0);
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_type4_end_timer.address), 0.0f);
    frame(2.5f, 0xF);  // landed (air time ended this frame)
    frame(3.0f, 0xF);
    frame(3.5f, 0xF);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_type4_end_flag.address), 0);
    frame(4.0f, 0xF);
    frame(4.5f, 0xF);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_type4_end_flag.address), 1);
}

}  // namespace stunt_tracking
}  // namespace race_support_test
