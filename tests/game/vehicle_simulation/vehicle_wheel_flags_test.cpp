// The per-frame surface bits and tyre effect levels of one vehicle, on hand-made curves and
// masks: the surface-1 bits, the channels' intensities (channel 3 adds the two rear forces),
// the level along the curve and its thresholds, the eight-frame fade, and the cases that show
// no effects at all.
#include "game/vehicle_simulation/vehicle_wheel_flags.h"

#include <gtest/gtest.h>

#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/vehicle_simulation/vehicle_physics_rig.h"

namespace vehicle_simulation_test {
namespace {

namespace race = game::race;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

std::uint32_t surface_bit(std::uint32_t k) { return 0x10000u << k; }
std::uint32_t first_bit(std::uint32_t k) { return 0x1000000u << k; }
std::uint32_t second_bit(std::uint32_t k) { return 0x10000000u << k; }

class WheelFlags : public VehiclePhysicsTest {
protected:
    void SetUp() override {
        place(0.0f, 0.75f, 0.0f);
        for (std::uint32_t k = 0; k < 4; ++k) {
            write_u32(rdram(), game::kSurfaceOneMasks + 4 * k, surface_bit(k));
            write_u32(rdram(), game::kTyreEffectFirstMasks + 4 * k, first_bit(k));
            write_u32(rdram(), game::kTyreEffectSecondMasks + 4 * k, second_bit(k));
            const std::uint32_t curve = game::kTyreEffectCurves + game::kTyreEffectCurveBytes * k;
            for (std::uint32_t i = 0; i < 5; ++i) write_u32(rdram(), curve + 4 * i, 100 * (i + 1));
            write_f32(rdram(), curve + 0x14, 0.3f);
            write_f32(rdram(), curve + 0x18, 0.6f);
        }
        write_f32(rdram(), mem_u32(rdram(), kRace + race::kTuning) + game::vehicle_tuning::kTyreEffectScale, 1.0f);
        set_codes(0, 0, 0, 0);
        forces(0.0f, 0.0f);
        write_u32(rdram(), kRace + race::kHandlingFlags, 0);
    }
    void set_codes(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) {
        const std::int16_t codes[] = {a, b, c, d};
        for (std::uint32_t k = 0; k < 4; ++k)
            write_u16(rdram(), kRace + race::kSurfaceCodes + 2 * k, static_cast<std::uint16_t>(codes[k]));
    }
    // Every wheel's lateral and longitudinal force.
    void forces(float lateral, float longitudinal) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            const std::uint32_t w = kRace + race::kWheelRecords + race::kWheelRecordSize * k;
            write_f32(rdram(), w + race::kWheelLateralForce, lateral);
            write_f32(rdram(), w + race::kWheelLongitudinalForce, longitudinal);
        }
    }
    void update() { call().s32(0).call(game::routine::vehicle_wheel_flags_update); }
    std::uint32_t flags() { return mem_u32(rdram(), kRace + race::kHandlingFlags); }
    float level(std::uint32_t k) { return f32(race::kTyreEffectLevels + 4 * k); }
};

TEST_F(WheelFlags, LevelsFollowTheCurveOfEachChannel) {
    // Longitudinal 150 on every wheel: channel 2 takes the larger front force (150: level
    // 0.25 x 0.5), channel 3 adds the rear two (300: 0.25 x (1 + 1)).
    forces(-450.0f, 150.0f);
    update();
    EXPECT_FLOAT_EQ(level(0), 0.25f * (3.0f + 0.5f));
    EXPECT_FLOAT_EQ(level(1), 0.25f * (3.0f + 0.5f));
    EXPECT_FLOAT_EQ(level(2), 0.125f);
    EXPECT_FLOAT_EQ(level(3), 0.5f);
    const std::uint32_t expected = first_bit(0) | second_bit(0) | first_bit(1) | second_bit(1) | first_bit(3);
    EXPECT_EQ(flags(), expected);
    // Beyond the last breakpoint the level is 1.
    forces(0.0f, 5000.0f);
    update();
    EXPECT_FLOAT_EQ(level(3), 1.0f);
}

TEST_F(WheelFlags, LevelFadesInEightFramesWithItsBitsOnAboveTheThresholds) {
    forces(0.0f, 3000.0f);
    update();
    ASSERT_FLOAT_EQ(level(2), 1.0f);
    forces(0.0f, 0.0f);
    // The first bit is taken afresh each frame (the wheel's surface step clears it), so it
    // follows the level; the second is only set, and goes when the level reaches 0.
    for (int frame = 1; frame <= 8; ++frame) {
        const float before = level(2);
        update();
        SCOPED_TRACE(frame);
        EXPECT_FLOAT_EQ(level(2), 1.0f - 0.125f * static_cast<float>(frame));
        if (frame < 8) {
            EXPECT_EQ((flags() & first_bit(2)) != 0, before > 0.3f);
            EXPECT_NE(flags() & second_bit(2), 0u);
        }
    }
    EXPECT_EQ(flags() & (first_bit(2) | second_bit(2)), 0u);
    // In game type 6 the start is three times the first breakpoint.
    write_u32(rdram(), game::g_game_type.address, 6);
    forces(0.0f, 250.0f);
    update();
    EXPECT_EQ(level(2), 0.0f);
}

TEST_F(WheelFlags, SurfaceBitsAndTheCasesWithoutEffects) {
    set_codes(1, 0, 0, 1);
    update();
    EXPECT_EQ(flags(), surface_bit(0) | surface_bit(3));
    forces(0.0f, 3000.0f);
    update();
    ASSERT_NE(flags() & first_bit(2), 0u);
    const struct {
        const char* name;
        std::int16_t codes[4];
        std::uint8_t frozen;
    } quiet[] = {
        {"wheel 1 off the ground", {1, 8, 0, 1}, 0},
        {"wheel 2 on surface 2", {1, 0, 2, 1}, 0},
        {"controls frozen", {1, 0, 0, 1}, 1},
    };
    for (const auto& q : quiet) {
        SCOPED_TRACE(q.name);
        set_codes(q.codes[0], q.codes[1], q.codes[2], q.codes[3]);
        write_u8(rdram(), game::g_parts_not_wanted.address, q.frozen);
        forces(0.0f, 3000.0f);
        update();
        EXPECT_EQ(flags(), surface_bit(0) | surface_bit(3));
        for (std::uint32_t k = 0; k < 4; ++k) EXPECT_EQ(level(k), 0.0f);
    }
}

}  // namespace
}  // namespace vehicle_simulation_test
