// Game type 4's stunt events: combo scoring over a table of combos (classes, timing and
// variety bonuses), kinds 10 and above, closing a combo on a reset, the two-wheel rides'
// event counts and a rotation detector frame by frame; and the records kept for four players
// only, so that vehicles 4 and 5 write over nothing.
#include <gtest/gtest.h>

#include <vector>

#include "game/race_support/stunt_events.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace race_support_test {
namespace stunt_events {

constexpr std::uint32_t kEventSize = 120;
constexpr std::uint32_t kAuxSize = 124;

struct StuntMachine {
    StuntMachine() { test_support::GuestMachine::register_rows(game::stunt_event_rows()); }
    std::uint8_t* rdram() { return machine.rdram(); }
    static std::uint32_t event(std::int32_t v) { return game::g_vehicle_event_records.address + kEventSize * v; }
    static std::uint32_t aux(std::int32_t v) { return game::g_vehicle_aux_records.address + kAuxSize * v; }
    void raise(std::int32_t kind, std::int32_t v) {
        machine.ctx().r[runtime::kT1] = runtime::sign_extend(static_cast<std::uint32_t>(v));
        machine.call().s32(kind).call(game::routine::func_800C1B60);
    }
    void run(std::uint32_t routine, int reg, std::int32_t v) {
        machine.ctx().r[reg] = runtime::sign_extend(static_cast<std::uint32_t>(v));
        machine.call().call(routine);
    }
    std::int32_t s32(std::uint32_t address) { return runtime::mem_s32(rdram(), address); }
    void set_clock(float seconds) { runtime::write_f32(rdram(), game::g_race_clock.address, seconds); }
    test_support::GuestMachine machine;
};

class StuntEvents : public testing::Test, public StuntMachine {};

// Each combo starts from multiplier 1 on a fresh record, whose previous kind is 0: a first
// event of kind 0 is no kind change, and only kinds new after the first change raise the
// multiplier.
TEST_F(StuntEvents, CombosAreScoredByClassTimingAndVariety) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> kinds;
        float timer;
        std::int32_t score;
        std::uint8_t combo_class, bonus;
    };
    const Case cases[] = {
        {"one roll, quick", {0}, 0.5f, 5 * 26, 13, 0},
        {"one spin, twice", {4, 4}, 1.0f, 10 * 16, 11, 0},
        {"one flip", {2}, 0.2f, 5 * 26, 12, 0},
        {"a roll and a jump", {0, 9}, 0.5f, 10 * 26, 13, 0},  // no kind change before the jump
        {"one roll, slow: timing bonus 2", {0}, 2.0f, 5 * 3, 0, 2},
        {"kind 5 at once: timing bonus 1", {5}, 0.0f, 3 * 8, 0, 1},
        {"one roll, too slow for any bonus", {0}, 3.5f, 5, 0, 0},
        {"kinds 6, 7, 8: variety only", {6, 7, 8}, 5.0f, 13 * 13, 3, 0},
        {"all ten kinds", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5.0f, 46 * (1 + 8 + 1000), 10, 0},
        {"kind 10 scores nothing", {10}, 0.5f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StuntMachine fresh;
        const std::uint32_t e = event(2);
        runtime::write_u32(fresh.rdram(), e + 0x68, 1);
        runtime::write_u32(fresh.rdram(), e + 0x14, 1000);
        for (const std::int32_t k : c.kinds) fresh.raise(k, 2);
        runtime::write_f32(fresh.rdram(), e + 0x60, c.timer);
        fresh.raise(11, 2);
        EXPECT_EQ(fresh.s32(e + 0x10), c.score) << c.name;
        EXPECT_EQ(fresh.s32(e + 0x14), 1000 + c.score) << c.name;
        EXPECT_EQ(runtime::mem_u8(fresh.rdram(), e + 0x67), c.combo_class) << c.name;
        EXPECT_EQ(runtime::mem_u8(fresh.rdram(), e + 0x65), c.bonus) << c.name;
        EXPECT_EQ(fresh.s32(e + 0x68), 1) << c.name;
        EXPECT_EQ(fresh.s32(e + 0x18), 0) << c.name;
        EXPECT_EQ(fresh.s32(e + 0x74), 1) << c.name;
        EXPECT_EQ(runtime::mem_u32(fresh.rdram(), aux(2)), 0x15000000u) << c.name;
        // The counts move to the last combo's and into the race's.
        for (const std::int32_t k : c.kinds) {
            if (k < 10) {
                EXPECT_GT(runtime::mem_s16(fresh.rdram(), e + 0x34 + 2 * k), 0) << c.name;
                EXPECT_GT(runtime::mem_s16(fresh.rdram(), e + 0x48 + 2 * k), 0) << c.name;
            }
        }
    }
}

TEST_F(StuntEvents, TheMultiplierGrowsOnlyForKindsNewAfterTheFirstChangeAndTheBestIsKept) {
    const std::uint32_t e = event(0);
    runtime::write_u32(rdram(), e + 0x68, 1);
    set_clock(42.5f);
    raise(3, 0);
    EXPECT_EQ(s32(e + 0x68), 1);
    raise(3, 0);
    raise(7, 0);
    raise(3, 0);
    EXPECT_EQ(s32(e + 0x68), 2);
    EXPECT_EQ(s32(e + 0x70), 1);
    EXPECT_EQ(s32(e + 0x18), 3);
    EXPECT_EQ(s32(e + 0x0C), 20);
    EXPECT_EQ(s32(e + 0x6C), 2);
    EXPECT_EQ(runtime::mem_f32(rdram(), e + 0x04), 42.5f);
    runtime::write_f32(rdram(), e + 0x60, 9.0f);
    raise(11, 0);
    EXPECT_EQ(s32(e + 0x08), 40);
    raise(7, 0);
    raise(11, 0);  // 5 points, multiplier 1: below the best
    EXPECT_EQ(s32(e + 0x08), 40);
    EXPECT_EQ(s32(e + 0x14), 45);
}

TEST_F(StuntEvents, AResetClosesARunningComboUnscoredAndAlwaysClearsTheAuxRecord) {
    const std::uint32_t e = event(1);
    runtime::write_u32(rdram(), aux(1), 0x46);
    runtime::write_f32(rdram(), aux(1) + 0x10, 3.0f);
    machine.call().s32(1).call(game::routine::vehicle_event_record_reset);
    EXPECT_EQ(s32(e + 0x74), 0);  // no combo running: no end event
    EXPECT_EQ(runtime::mem_u32(rdram(), aux(1)), 0x15000000u);
    EXPECT_EQ(runtime::mem_f32(rdram(), aux(1) + 0x10), 0.0f);
    runtime::write_u32(rdram(), e + 0x68, 1);
    raise(0, 1);
    raise(1, 1);
    machine.call().s32(1).call(game::routine::vehicle_event_record_reset);
    EXPECT_EQ(s32(e + 0x74), 1);
    EXPECT_EQ(s32(e + 0x10), 10);  // the points as they stood, not multiplied
    EXPECT_EQ(s32(e + 0x14), 0);
    EXPECT_EQ(runtime::mem_u16(rdram(), e + 0x02), 1);
    // From then on that vehicle's combos close unscored.
    raise(4, 1);
    raise(11, 1);
    EXPECT_EQ(s32(e + 0x14), 0);
}

TEST_F(StuntEvents, KindsAboveElevenAreIgnored) {
    const std::uint32_t e = event(0);
    raise(12, 0);
    raise(-1, 0);
    EXPECT_EQ(runtime::mem_u16(rdram(), e), 0);
    EXPECT_EQ(s32(e + 0x18), 0);
}

// Mend: only four records exist; vehicles 4 and 5 leave the next bytes (the previous positions
// and the rotation reversal words) alone.
TEST_F(StuntEvents, RecordsForFourPlayersOnlyVehiclesFourAndFiveTouchNothing) {
    const std::uint32_t after_events = event(4);
    const std::uint32_t after_aux = aux(4);
    for (std::uint32_t i = 0; i < 2 * kEventSize; i += 4) runtime::write_u32(rdram(), after_events + i, 0xA5A5A5A5u);
    for (std::uint32_t i = 0; i < 2 * kAuxSize; i += 4) runtime::write_u32(rdram(), after_aux + i, 0x5A5A5A5Au);
    runtime::write_u32(rdram(), game::g_type4_wheels_down.address, 2);
    runtime::write_u32(rdram(), game::g_type4_front_wheels_down.address, 2);
    runtime::write_u32(rdram(), game::g_type4_rear_wheels_down.address, 2);
    runtime::write_u32(rdram(), game::g_type4_off_ground.address, 1);
    runtime::write_f32(rdram(), game::g_type4_abs_rotation.address, 1.0f);
    for (const std::int32_t v : {4, 5}) {
        for (std::int32_t k = 0; k <= 11; ++k) raise(k, v);
        machine.call().s32(v).call(game::routine::vehicle_event_record_reset);
        run(game::routine::raised_pair_a_event_update, runtime::kS1, v);
        run(game::routine::raised_pair_b_event_update, runtime::kS1, v);
        run(game::routine::rotation_x_event_update, runtime::kT1, v);
        run(game::routine::rotation_y_event_update, runtime::kT1, v);
        run(game::routine::rotation_z_event_update, runtime::kT1, v);
    }
    for (std::uint32_t i = 0; i < 2 * kEventSize; i += 4) {
        ASSERT_EQ(runtime::mem_u32(rdram(), after_events + i), 0xA5A5A5A5u) << i;
    }
    for (std::uint32_t i = 0; i < 2 * kAuxSize; i += 4)
        ASSERT_EQ(runtime::mem_u32(rdram(), after_aux + i), 0x5A5A5A5Au) << i;
    // Vehicle 3, the last player, is recorded.
    raise(2, 3);
    EXPECT_EQ(runtime::mem_s16(rdram(), event(3) + 0x20 + 4), 1);
}

TEST_F(StuntEvents, TwoWheelRidesRaiseOneEventPerStartedStepBeyondAQuarterSecond) {
    runtime::write_f32(rdram(), game::kTwoWheelEventSteps, 0.5f);
    struct Case {
        float seconds;
        std::int32_t events;
    };
    const std::uint32_t e = event(0);
    std::int16_t total = 0;
    for (const Case& c : {Case{0.2f, 0}, Case{0.3f, 1}, Case{0.75f, 1}, Case{0.8f, 2}, Case{1.3f, 3}}) {
        // Start: two wheels in contact, both rear.
        set_clock(10.0f);
        runtime::write_u32(rdram(), game::g_type4_wheels_down.address, 2);
        runtime::write_u32(rdram(), game::g_type4_rear_wheels_down.address, 2);
        run(game::routine::raised_pair_a_event_update, runtime::kS1, 0);
        ASSERT_EQ(runtime::mem_u32(rdram(), aux(0)) & 0x4, 0x4u);
        ASSERT_EQ(runtime::mem_f32(rdram(), aux(0) + 0x50), -1.0f);
        // End: all four wheels down.
        set_clock(10.0f + c.seconds);
        runtime::write_u32(rdram(), game::g_type4_wheels_down.address, 4);
        run(game::routine::raised_pair_a_event_update, runtime::kS1, 0);
        EXPECT_EQ(runtime::mem_u32(rdram(), aux(0)) & 0x4, 0u);
        total = static_cast<std::int16_t>(total + c.events);
        EXPECT_EQ(runtime::mem_s16(rdram(), e + 0x20 + 2 * 7), total) << c.seconds;
    }
}

TEST_F(StuntEvents, ARollInTheAirIsRaisedInsideTheWindowAndOnLandingPastTheLandingValue) {
    // Off-axis limit 1.0, window 2.5 .. 4.0, landing 2.0, adjust -6.0 / +6.0.
    const float limits[] = {1.0f, 2.5f, 4.0f, 2.0f, -6.0f, 6.0f};
    for (std::uint32_t i = 0; i < 6; ++i) runtime::write_f32(rdram(), game::kRotationXEventLimits + 4 * i, limits[i]);
    const std::uint32_t v = game::g_vehicle_records.address;
    const std::uint32_t e = event(0);
    const auto frame = [&](float rx, float ry, std::int32_t contacts) {
        runtime::write_f32(rdram(), v + 0x368, rx);
        runtime::write_f32(rdram(), v + 0x36C, ry);
        runtime::write_f32(rdram(), game::g_type4_abs_rotation.address, std::abs(rx));
        runtime::write_f32(rdram(), game::g_type4_abs_rotation.address + 4, std::abs(ry));
        runtime::write_u32(rdram(), game::g_type4_off_ground.address, contacts == 0 ? 1 : 0);
        runtime::write_u32(rdram(), game::g_type4_wheels_down.address, static_cast<std::uint32_t>(contacts));
        run(game::routine::rotation_x_event_update, runtime::kT1, 0);
    };
    frame(1.5f, 0.1f, 0);  // starts: sums (1.5, 0.1, 0)
    EXPECT_EQ(runtime::mem_u32(rdram(), aux(0)) & 0x40, 0x40u);
    EXPECT_EQ(runtime::mem_s16(rdram(), e + 0x20), 0);
    frame(1.5f, 0.1f, 0);  // 3.0: inside the window, kind 0
    EXPECT_EQ(runtime::mem_s16(rdram(), e + 0x20), 1);
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), aux(0) + 0x10), -3.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), aux(0) + 0x14), 0.0f);
    frame(-0.5f, 0.0f, 0);  // -3.5: inside, negative: kind 1
    EXPECT_EQ(runtime::mem_s16(rdram(), e + 0x22), 1);
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), aux(0) + 0x10), 2.5f);
    frame(-0.3f, 0.0f, 0);  // 2.2: outside the window, still airborne: nothing
    frame(0.0f, 0.0f, 4);   // lands at 2.2, past the landing value: kind 0 again
    EXPECT_EQ(runtime::mem_s16(rdram(), e + 0x20), 2);
    EXPECT_EQ(runtime::mem_u32(rdram(), aux(0)) & 0x40, 0u);
    // Too much rotation off the axis ends the tracking without an event.
    frame(1.0f, 0.0f, 0);
    frame(0.5f, 1.2f, 0);
    EXPECT_EQ(runtime::mem_u32(rdram(), aux(0)) & 0x40, 0u);
    EXPECT_EQ(runtime::mem_s16(rdram(), e + 0x20), 2);
}

}  // namespace stunt_events
}  // namespace race_support_test
