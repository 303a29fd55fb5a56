// Moving the packed track points of track patches against a model in double precision, the
// rounding of halves, and which patches move.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/race_support/track_patch_points.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace race_support_test {
namespace track_patch_points {

constexpr std::uint32_t kPatches = 0x80200000u;
constexpr std::uint32_t kPoints = 0x80210000u;
constexpr std::uint32_t kOffset = 0x80220000u;

// Builds patch and point tables in guest memory and points the game's globals at them. The tests
// set the patch count themselves, and the routine sees nothing beyond that count.
class TrackPatchPoints : public testing::Test {
protected:
    TrackPatchPoints() {
        test_support::GuestMachine::register_rows(game::track_patch_point_rows());
        runtime::write_u32(rdram(), game::g_track_tagged_polygons.address, kPatches);
        runtime::write_u32(rdram(), game::g_track_vertices.address, kPoints);
    }
    std::uint8_t* rdram() { return machine.rdram(); }
    // A patch record takes 32 bytes. The tests use two of its fields: the key at the start, by
    // which patches are chosen, and the index of its point at + 22.
    void patch(std::uint32_t index, std::uint16_t key, std::uint16_t point) {
        runtime::write_u16(rdram(), kPatches + 32 * index, key);
        runtime::write_u16(rdram(), kPatches + 32 * index + 22, point);
    }
    // Coordinates in 1/32 steps.
    void set_point(std::uint32_t index, std::int32_t x, std::int32_t y, std::int32_t z) {
        // A packed point takes 8 bytes: three signed whole parts, then one word with the three
        // fractions of 5 bits each, x highest.
        const std::uint32_t p = kPoints + 8 * index;
        // The shift rounds down, so the fraction is never negative. -33 steps are stored as whole
        // part -2 and fraction 31, since -2 * 32 + 31 = -33.
        runtime::write_u16(rdram(), p, static_cast<std::uint16_t>(x >> 5));
        runtime::write_u16(rdram(), p + 2, static_cast<std::uint16_t>(y >> 5));
        runtime::write_u16(rdram(), p + 4, static_cast<std::uint16_t>(z >> 5));
        runtime::write_u16(rdram(), p + 6, static_cast<std::uint16_t>((x & 31) << 10 | (y & 31) << 5 | (z & 31)));
    }
    std::array<std::int32_t, 3> point(std::uint32_t index) {
        const std::uint32_t p = kPoints + 8 * index;
        const std::int32_t f = runtime::mem_u16(rdram(), p + 6);
        // Undoes set_point. The whole part must be read as signed, whereas the fraction is always
        // added.
        return {runtime::mem_s16(rdram(), p) * 32 + (f >> 10 & 31),
                runtime::mem_s16(rdram(), p + 2) * 32 + (f >> 5 & 31),
                runtime::mem_s16(rdram(), p + 4) * 32 + (f & 31)};
    }
    // Gives back the routine's result: 1 when a patch carried the key, 0 when none did.
    std::uint32_t move(std::uint16_t key, double dx, double dy, double dz) {
        runtime::write_f32(rdram(), kOffset, static_cast<float>(dx));
        runtime::write_f32(rdram(), kOffset + 4, static_cast<float>(dy));
        runtime::write_f32(rdram(), kOffset + 8, static_cast<float>(dz));
        return machine.call().u32(key).u32(kOffset).call(game::routine::track_patch_points_move);
    }
    test_support::GuestMachine machine;
};

// Steps of 1/32 after adding the offset, halves away from zero.
std::int32_t model_steps(std::int32_t steps, double offset) {
    // The sign of the sum picks the rounding, not that of the offset. From -33 with -1/64 the sum
    // is -33.5 steps and gives -34; from 1 with -1/64 it is 0.5 and gives 1.
    const double v = (steps / 32.0 + offset) * 32.0;
    return static_cast<std::int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

TEST_F(TrackPatchPoints, HalfStepsRoundAwayFromZero) {
    struct Case {
        std::int32_t from;
        double offset;
        std::int32_t to;
    };
    // An offset of 1/64 is half a step, so the rows with 64ths land exactly between two steps: 100
    // + 1.5 = 101.5 gives 102. The last row moves by 8 whole steps and needs no rounding.
    const Case cases[] = {{0, 1.0 / 64, 1},
                          {0, -1.0 / 64, -1},
                          {-1, 1.0 / 64, -1},
                          {1, -1.0 / 64, 1},
                          {-33, -1.0 / 64, -34},
                          {100, 3.0 / 64, 102},
                          {-32 * 500, 0.25, -32 * 500 + 8}};
    runtime::write_u16(rdram(), game::g_track_tagged_polygon_count.address, 1);
    patch(0, 7, 0);
    for (const Case& c : cases) {
        set_point(0, c.from, c.from, c.from);
        EXPECT_EQ(move(7, c.offset, c.offset, c.offset), 1u);
        const std::array<std::int32_t, 3> expected{c.to, c.to, c.to};
        EXPECT_EQ(point(0), expected) << c.from << " + " << c.offset;
    }
}

TEST_F(TrackPatchPoints, SeededMovesMatchTheModelAndOnlyPatchesWithTheKeyMove) {
    std::mt19937 random(31);
    // Up to 900 units either way, which leaves the moved whole parts well within 16 signed bits.
    std::uniform_int_distribution<std::int32_t> steps(-32 * 900, 32 * 900);
    // 128ths are quarter steps, so about one offset in four falls on an exact half. They are also
    // exact in float, so the model and the game start from the same number.
    std::uniform_int_distribution<std::int32_t> offsets(-1280, 1280);  // in 1/128
    // Patches 0 and 2 carry key 5 (points 0 and 3); patch 1 key 6 (point 1); point 2 belongs to no patch.
    runtime::write_u16(rdram(), game::g_track_tagged_polygon_count.address, 3);
    patch(0, 5, 0);
    patch(1, 6, 1);
    patch(2, 5, 3);
    for (int round = 0; round < 500; ++round) {
        std::array<std::array<std::int32_t, 3>, 4> before{};
        for (std::uint32_t p = 0; p < 4; ++p) {
            before[p] = {steps(random), steps(random), steps(random)};
            // Placed anew in each round, so that an error in one round does not carry into the
            // next.
            set_point(p, before[p][0], before[p][1], before[p][2]);
        }
        const double d[3] = {offsets(random) / 128.0, offsets(random) / 128.0, offsets(random) / 128.0};
        ASSERT_EQ(move(5, d[0], d[1], d[2]), 1u);
        for (const std::uint32_t p : {0u, 3u}) {
            const std::array<std::int32_t, 3> expected{model_steps(before[p][0], d[0]), model_steps(before[p][1], d[1]),
                                                       model_steps(before[p][2], d[2])};
            EXPECT_EQ(point(p), expected) << "round " << round << " point " << p;
        }
        // Neither point may change: point 1 hangs on a patch with another key, and point 2 on
        // none.
        EXPECT_EQ(point(1), before[1]);
        EXPECT_EQ(point(2), before[2]);
    }
    // No patch carries key 9, so nothing moves and the result says so.
    EXPECT_EQ(move(9, 1, 1, 1), 0u);
}

TEST_F(TrackPatchPoints, APatchTableOutsideRamIsLeftAlone) {
    runtime::write_u16(rdram(), game::g_track_tagged_polygon_count.address, 3);
    // One 32-byte record fits between here and the end of the 8 MB of RAM at 0x80800000, but the
    // count says three. The whole table has to be refused, including the record that would fit.
    runtime::write_u32(rdram(), game::g_track_tagged_polygons.address, 0x807FFFE0u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(move(0, 1, 1, 1), 0u);
    // The refusal is reported on standard output, which is why the capture starts before the call.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("TRACK_DATA_BOUNDED"), std::string::npos);
}

}  // namespace track_patch_points
}  // namespace race_support_test
