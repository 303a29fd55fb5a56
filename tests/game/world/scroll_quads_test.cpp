// The scrolling screen quads: the advance by the frame's share of the layout's speeds, worked
// by hand; the wrap that needs all four corners past the same edge; the stored corners and the
// valid word; quads without corners, empty quad words and view counts without a layout row.
#include "game/world/scroll_quads.h"

#include <gtest/gtest.h>

#include <array>

#include "game/core_services/asset_instances.h"
#include "game/render/texture_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/screen_decorations.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace world_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using Corners = std::array<std::int16_t, 4>;
namespace ue = game::ui_element;
namespace sq = game::scroll_quad;

// Guest addresses picked for this test. The routine reaches the quad and the image through
// pointers that the fixture stores.
constexpr std::uint32_t kQuad = 0x80280000u;
constexpr std::uint32_t kImage = 0x80281000u;

class ScrollQuads : public ::testing::Test {
protected:
    ScrollQuads() {
        test_support::GuestMachine::register_rows(game::scroll_quad_rows());
        // Corner coordinates count 32 units to a pixel of the image, so the wrap distance is 64 *
        // 32 = 2048 across and 32 * 32 = 1024 down.
        write_u16(rdram(), kImage + game::image_entry::kWidth, 64);   // wraps at 2048
        write_u16(rdram(), kImage + game::image_entry::kHeight, 32);  // wraps at 1024
        write_u32(rdram(), game::g_screen_helper_image.address, kImage);
        write_u16(rdram(), game::g_view_count.address, 1);
        // With one view, the quad pointer goes into slot 1, four bytes into the table. record()
        // names the same view and quad, so the speeds a test writes belong to the quad stored
        // here.
        write_u32(rdram(), game::g_screen_helpers.address + 4, kQuad);
        // A quarter is exact in binary, so a step such as 2048 * 0.5 * 0.25 = 256 carries no
        // rounding into the comparisons.
        write_f32(rdram(), game::g_frame_seconds.address, 0.25f);
        write_u16(rdram(), kQuad + ue::kPartCount, 4);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t record() { return game::scroll_quad_record(1, 1); }
    // The cast keeps the bit pattern of negative corners: -246 is stored as 0xFF0A, and the signed
    // reads in s_values() and t_values() turn it back into -246.
    void corners(const Corners& s, const Corners& t) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            write_u16(rdram(), part(j) + ue::kPartS, static_cast<std::uint16_t>(s[j]));
            write_u16(rdram(), part(j) + ue::kPartT, static_cast<std::uint16_t>(t[j]));
        }
    }
    // Speeds are in image sizes per second, not in corner units: 1.0 in s is 2048 units a second
    // here, 1.0 in t is 1024.
    void speeds(float s, float t) {
        write_f32(rdram(), record() + sq::kSpeedS, s);
        write_f32(rdram(), record() + sq::kSpeedT, t);
    }
    static std::uint32_t part(std::uint32_t j) { return kQuad + ue::kParts + ue::kPartSize * j; }
    Corners s_values() {
        Corners c;
        for (std::uint32_t j = 0; j < 4; ++j) c[j] = mem_s16(rdram(), part(j) + ue::kPartS);
        return c;
    }
    Corners t_values() {
        Corners c;
        for (std::uint32_t j = 0; j < 4; ++j) c[j] = mem_s16(rdram(), part(j) + ue::kPartT);
        return c;
    }
    void animate() { machine_.call().call(game::routine::screen_helpers_animate); }
    // One word per view count, starting at a count of one, so valid(2) reads the word four bytes
    // in.
    std::uint32_t valid(std::uint32_t views) {
        return mem_u32(rdram(), game::g_screen_helper_points_valid.address + 4 * (views - 1));
    }

    test_support::GuestMachine machine_;
};

TEST_F(ScrollQuads, CornersAdvanceByTheFramesShareOfTheSpeedsAndAreStored) {
    struct Case {
        // The sum is truncated, not the step. In the slow case 10 - 1.024 = 8.976 becomes 8,
        // whereas cutting the step to -1 first would give 9.
        float speed_s, speed_t;
        Corners s, t;
    };
    // A quarter second at half an image width (2048 / 8 = 256) and minus one image height
    // (-1024 / 4 = -256) a second; at 1/500 width (1.024, truncated toward zero) and -1/250
    // height (-1.024); and still.
    for (const Case& c : {Case{0.5f, -1.0f, {356, 400, 356, 400}, {-246, -246, 54, 54}},
                          Case{0.002f, -0.004f, {101, 145, 101, 145}, {8, 8, 308, 308}},
                          Case{0.0f, 0.0f, {100, 144, 100, 144}, {10, 10, 310, 310}}}) {
        // Each pass moves the corners, so they are put back before the next speeds apply.
        corners({100, 144, 100, 144}, {10, 10, 310, 310});
        speeds(c.speed_s, c.speed_t);
        // Cleared in each pass, so the 1 read afterwards comes from this call and not from the
        // case before.
        write_u32(rdram(), game::g_screen_helper_points_valid.address, 0);
        animate();
        EXPECT_EQ(s_values(), c.s) << c.speed_s;
        EXPECT_EQ(t_values(), c.t) << c.speed_t;
        // The record holds the corners as floats, but already truncated: 101.0, not 101.024. The
        // fraction of a step is therefore not carried over in these fields.
        for (std::uint32_t j = 0; j < 4; ++j) {
            EXPECT_EQ(mem_f32(rdram(), record() + sq::kStoredS + 4 * j), c.s[j]);
            EXPECT_EQ(mem_f32(rdram(), record() + sq::kStoredT + 4 * j), c.t[j]);
        }
        EXPECT_EQ(valid(1), 1u);
    }
}

TEST_F(ScrollQuads, TheQuadWrapsOnlyWhenAllFourCornersCrossedTheSameEdge) {
    // Without speed, any change to a corner comes from the wrap alone.
    speeds(0.0f, 0.0f);
    struct Case {
        Corners s, t, s_after, t_after;
    };
    // The edge itself counts as crossed: 2048 becomes 0, while one corner at 2040 holds the whole
    // quad back. Each axis is judged alone, and a wrap shifts its four corners by one image size,
    // so the quad keeps its shape. In the last case the s corners lie past opposite edges and one
    // t corner is a unit short of -1024, so neither axis moves.
    for (const Case& c : {
             Case{{2040, 2100, 3000, 4000}, {0, 0, 0, 0}, {2040, 2100, 3000, 4000}, {0, 0, 0, 0}},
             Case{{2048, 2100, 3000, 4000}, {0, 0, 0, 0}, {0, 52, 952, 1952}, {0, 0, 0, 0}},
             Case{{-2048, -2049, -3000, -2500}, {1024, 1030, 2000, 1500}, {0, -1, -952, -452}, {0, 6, 976, 476}},
             Case{{2048, -2048, 2048, -2048},
                  {-1023, -1024, -1024, -1024},
                  {2048, -2048, 2048, -2048},
                  {-1023, -1024, -1024, -1024}},
         }) {
        corners(c.s, c.t);
        animate();
        EXPECT_EQ(s_values(), c.s_after) << c.s[0];
        EXPECT_EQ(t_values(), c.t_after) << c.t[0];
    }
}

TEST_F(ScrollQuads, WhatIsLeftAloneAndWhatStillMarksTheRow) {
    // No corners: nothing stored, the row still marked.
    write_u16(rdram(), kQuad + ue::kPartCount, 0);
    // A marker value: a call that stored corners for the empty quad would overwrite it.
    write_f32(rdram(), record() + sq::kStoredS, 7.0f);
    speeds(1.0f, 1.0f);
    animate();
    EXPECT_EQ(valid(1), 1u);
    EXPECT_EQ(mem_f32(rdram(), record() + sq::kStoredS), 7.0f);
    // No quads: the row is not marked.
    write_u32(rdram(), game::g_screen_helpers.address + 4, 0);
    // Two views select the second valid word. The first is already 1 from the call above and could
    // not show whether this call marks its row.
    write_u16(rdram(), game::g_view_count.address, 2);
    animate();
    EXPECT_EQ(valid(2), 0u);
    // View counts without a layout row move nothing.
    write_u32(rdram(), game::g_screen_helpers.address + 4, kQuad);
    write_u16(rdram(), kQuad + ue::kPartCount, 4);
    corners({1, 2, 3, 4}, {5, 6, 7, 8});
    // -1 reaches the guest as the halfword 0xFFFF. The speeds of 1.0 are still set for one view,
    // so a count mistaken for one would move s by 2048 / 4 = 512.
    for (std::int16_t views : {0, 5, -1}) {
        write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(views));
        animate();
        EXPECT_EQ(s_values(), (Corners{1, 2, 3, 4})) << views;
    }
}

}  // namespace
}  // namespace world_test
