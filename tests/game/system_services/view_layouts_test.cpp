// The view layouts and the projection: the rectangles, sizes, centres, blocks and angles of the
// one-, two- and four-view layouts in their race and front-end forms; counts that set up
// nothing; the derived and fixed angles; the interlaced aspect; the game's tangent against the
// host's; the fog and clear colours and the record routines.
#include <gtest/gtest.h>

#include <cmath>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/view_layouts.h"
#include "game/system_services/views/view_projection.h"
#include "game/system_services/views/viewports.h"
#include "game/world/frame_pacing.h"
#include "game/world/frame_start.h"
#include "tests/game/system_services/startup_services_machine.h"

namespace startup_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u8;
namespace vp = game::viewport;

// The front end's counterpart of view_layout_setup; both take the view count and return the layout
// number, so layout() can drive either.
constexpr std::uint32_t kMenuViewLayoutSetup = game::routine::menu_view_layout_setup;
// Pi / 180: the routines take angles in degrees, while the records hold radians.
constexpr float kDegree = 0.0174532925f;

// One view as a layout should leave it. block and rect are guest addresses expected in the record;
// x0 to y1 are the four halfwords stored at rect, and the sizes and centres are floats in the
// record itself.
struct ExpectedView {
    std::uint32_t view;
    std::uint32_t block;
    std::uint32_t rect;
    std::uint16_t x0, y0, x1, y1;
    float width, height, centre_x, centre_y;
    float angle;  // degrees, before the data's factor
};

class ViewLayouts : public ::testing::Test {
protected:
    ViewLayouts() {
        write_f32(rdram(), game::g_camera_fov.address, 90.0f);
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Each view gets its own factor, and the race and front-end tables differ: 1, 1.25,
            // 1.5, 1.75 against 0.5, 0.625, 0.75, 0.875. A layout that read the wrong entry or the
            // wrong table would therefore give a wrong angle.
            write_f32(rdram(), game::kRaceQuarterAngleFactors + 4 * i, 1.0f + 0.25f * static_cast<float>(i));
            write_f32(rdram(), game::kMenuQuarterAngleFactors + 4 * i, 0.5f + 0.125f * static_cast<float>(i));
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::int32_t layout(std::uint32_t routine, std::int32_t views) {
        return static_cast<std::int32_t>(machine_.call().s32(views).call(routine));
    }
    // Follows the record's pointer to the rectangle as well as the record's own fields. The
    // rectangle is read at the expected address, so the pointer check before it is what ties the
    // two together.
    void expect_view(const ExpectedView& e) {
        SCOPED_TRACE("view " + std::to_string(e.view));
        const std::uint32_t r = game::viewport_record(e.view);
        EXPECT_EQ(mem_u32(rdram(), r + vp::kTemplate), e.block);
        EXPECT_EQ(mem_u32(rdram(), r + vp::kRect), e.rect);
        EXPECT_EQ(mem_u16(rdram(), e.rect + 0), e.x0);
        EXPECT_EQ(mem_u16(rdram(), e.rect + 2), e.y0);
        EXPECT_EQ(mem_u16(rdram(), e.rect + 4), e.x1);
        EXPECT_EQ(mem_u16(rdram(), e.rect + 6), e.y1);
        EXPECT_EQ(mem_f32(rdram(), r + vp::kWidth), e.width);
        EXPECT_EQ(mem_f32(rdram(), r + vp::kHeight), e.height);
        EXPECT_EQ(mem_f32(rdram(), r + vp::kCentreX), e.centre_x);
        EXPECT_EQ(mem_f32(rdram(), r + vp::kCentreY), e.centre_y);
        // The expected angle is only turned into radians here, so the tables already include the
        // view's factor, such as 1.25 * 90 = 112.5 degrees for view 1.
        EXPECT_FLOAT_EQ(mem_f32(rdram(), r + vp::kHorizontalAngle), e.angle * kDegree);
        EXPECT_EQ(mem_u32(rdram(), r + vp::kProjectionKind), 0u);
    }
    StartupServicesMachine machine_;
};

TEST_F(ViewLayouts, EachLayoutPlacesItsViewsOnA320By240Screen) {
    struct Case {
        const char* name;
        std::uint32_t routine;
        std::int32_t views;
        std::int8_t layout;
        std::vector<ExpectedView> expected;
    };
    // The front end's two wide views expect 127 degrees at the camera angle of 90 that the
    // constructor sets.
    const float wide = 127.0f * 90.0f / 90.0f;
    // The sizes do not follow from the rectangles: the upper views span rows 0 to 119 and are 120
    // high, the lower ones span 121 to 240 and are 122 high. Column 160 and row 120 lie between
    // the views. Three players use this same table, with the fourth view set up too.
    const std::vector<ExpectedView> race_quarters = {
        {0, 0x8011EA60u, 0x80149B40u, 0, 0, 159, 119, 160, 120, 81, 61, 90.0f},
        {1, 0x8011EA70u, 0x80149B58u, 161, 0, 320, 119, 160, 120, 238, 61, 1.25f * 90.0f},
        {2, 0x8011EA80u, 0x80149B68u, 0, 121, 159, 240, 160, 122, 81, 182, 1.5f * 90.0f},
        {3, 0x8011EA90u, 0x80149B78u, 161, 121, 320, 240, 160, 122, 238, 182, 1.75f * 90.0f},
    };
    // Each layout has its own 16-byte blocks: one view uses 0x8011EA30, two views the next two and
    // four views the last four. Race and front end share blocks and rectangle addresses, so the
    // cases overwrite each other's values and each must be checked straight after its own call.
    const Case cases[] = {
        {"race, one",
         game::routine::view_layout_setup,
         1,
         0,
         {{0, 0x8011EA30u, 0x80149870u, 0, 0, 320, 240, 320, 240, 160, 120, 90}}},
        {"front end, one",
         kMenuViewLayoutSetup,
         1,
         0,
         {{0, 0x8011EA30u, 0x80149870u, 0, 0, 320, 240, 320, 240, 160, 120, 90}}},
        {"race, two",
         game::routine::view_layout_setup,
         2,
         1,
         {{0, 0x8011EA40u, 0x80149B00u, 2, 0, 242, 119, 240, 120, 122, 60, 90},
          {1, 0x8011EA50u, 0x80149B20u, 2, 121, 242, 240, 240, 120, 122, 180, 90}}},
        {"front end, two",
         kMenuViewLayoutSetup,
         2,
         1,
         {{0, 0x8011EA40u, 0x80149B00u, 0, 0, 320, 119, 320, 120, 160, 60, wide},
          {1, 0x8011EA50u, 0x80149B20u, 0, 121, 320, 240, 320, 120, 160, 180, wide}}},
        {"race, four", game::routine::view_layout_setup, 4, 2, race_quarters},
        {"race, three sets up all four", game::routine::view_layout_setup, 3, 2, race_quarters},
        {"front end, four",
         kMenuViewLayoutSetup,
         4,
         2,
         {{0, 0x8011EA60u, 0x80149B40u, 0, 0, 159, 119, 160, 120, 81, 61, 0.5f * 90.0f},
          {3, 0x8011EA90u, 0x80149B78u, 161, 121, 320, 240, 160, 122, 238, 182, 0.875f * 90.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout(c.routine, c.views), c.layout);
        // The count keeps the number asked for, so three players store 3 here although four views
        // are set up.
        EXPECT_EQ(mem_u8(rdram(), game::g_viewport_count.address), static_cast<std::uint8_t>(c.views));
        EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), game::g_viewport_layout.address)), c.layout);
        for (const ExpectedView& e : c.expected) expect_view(e);
    }
}

TEST_F(ViewLayouts, CountsThatSetUpNothing) {
    // A valid two-view layout comes first, so that there is a layout number 1, a count of 2 and a
    // width to be preserved.
    layout(game::routine::view_layout_setup, 2);
    const std::uint32_t record = game::viewport_record(0);
    const float width = mem_f32(rdram(), record + vp::kWidth);
    struct Case {
        std::int32_t views;
        std::uint8_t count_after;
    };
    // Zero and negative counts leave the stored count alone, while 5 is stored although no layout
    // exists for it. The 5 must come last, because the other two cases expect to find the count
    // still at 2.
    for (const Case& c : {Case{0, 2}, Case{-3, 2}, Case{5, 5}}) {
        SCOPED_TRACE(c.views);
        EXPECT_EQ(layout(game::routine::view_layout_setup, c.views), 1) << "the previous layout";
        EXPECT_EQ(mem_u8(rdram(), game::g_viewport_count.address), c.count_after);
        EXPECT_EQ(mem_u8(rdram(), game::g_viewport_layout.address), 1u);
        EXPECT_EQ(mem_f32(rdram(), record + vp::kWidth), width);
    }
}

TEST_F(ViewLayouts, AnOddWidthRoundsTowardZero) {
    machine_.set_screen(321, 241);
    layout(game::routine::view_layout_setup, 4);
    // Half of 321 is 160.5 and half of 241 is 120.5, which become 160 and 120. The right edge does
    // follow the screen to 321, while the centre stays where it is on a 320 by 240 screen.
    expect_view({1, 0x8011EA70u, 0x80149B58u, 161, 0, 321, 119, 160, 120, 238, 61, 1.25f * 90.0f});
}

TEST_F(ViewLayouts, TheProjectionDerivesTheVerticalAngleFromTheShape) {
    struct Case {
        const char* name;
        std::int32_t screen_height;
        float height;
        float lines;  // the height the aspect and the derived angle see
    };
    // With 480 lines the record keeps the height of 480, but the aspect and the angle are worked
    // out from 240, so both cases expect the same shape of 320 / 240.
    for (const Case& c : {Case{"progressive", 240, 240.0f, 240.0f}, Case{"interlaced", 480, 480.0f, 240.0f}}) {
        SCOPED_TRACE(c.name);
        machine_.set_screen(320, c.screen_height);
        // The arguments are view, horizontal and vertical angle in degrees, width, height and
        // centre. A vertical angle of 0 asks for it to be derived.
        const std::uint32_t r = machine_.call()
                                    .u32(1)
                                    .f32(90.0f)
                                    .f32(0.0f)
                                    .f32(320.0f)
                                    .f32(c.height)
                                    .f32(160.0f)
                                    .f32(c.height / 2)
                                    .call(0x800A5744u);
        EXPECT_EQ(r, game::viewport_record(1));
        const float h = 90.0f * kDegree;
        // Half of 90 degrees has a tangent of 1, so the half-height tangent is 240 / 320 = 0.75
        // and the vertical angle about 73.7 degrees. The factors checked below are 0.5 divided by
        // each tangent.
        const float v = 2.0f * std::atan(c.lines * std::tan(0.5f * h) / 320.0f);
        EXPECT_FLOAT_EQ(mem_f32(rdram(), r + vp::kAspect), 320.0f / c.lines);
        EXPECT_NEAR(mem_f32(rdram(), r + vp::kVerticalAngle), v, 1e-5f);
        EXPECT_NEAR(mem_f32(rdram(), r + vp::kTanHorizontal), 1.0f, 1e-6f);
        EXPECT_NEAR(mem_f32(rdram(), r + vp::kTanVertical), 0.75f, 1e-6f);
        EXPECT_NEAR(mem_f32(rdram(), r + vp::kFactorX), 0.5f, 1e-6f);
        EXPECT_NEAR(mem_f32(rdram(), r + vp::kFactorY), 0.5f / 0.75f, 1e-6f);
        EXPECT_EQ(mem_f32(rdram(), r + vp::kHeight), c.height);
    }
}

TEST_F(ViewLayouts, AnglesGivenOrFixed) {
    struct Case {
        const char* name;
        float horizontal, vertical;
        std::uint32_t kind;
        float expected_horizontal, expected_vertical;
    };
    // A horizontal angle of zero or less selects kind 1, where both angles are fixed at 1 radian
    // and even a given vertical angle of 40 is ignored. The view is square, so a derived vertical
    // angle would equal the horizontal 60; expecting 40 proves that the given one is kept.
    const Case cases[] = {
        {"both given", 60.0f, 40.0f, 0, 60.0f * kDegree, 40.0f * kDegree},
        {"no horizontal angle", 0.0f, 40.0f, 1, 1.0f, 1.0f},
        {"a negative one", -5.0f, 0.0f, 1, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t r = machine_.call()
                                    .u32(2)
                                    .f32(c.horizontal)
                                    .f32(c.vertical)
                                    .f32(100.0f)
                                    .f32(100.0f)
                                    .f32(50.0f)
                                    .f32(50.0f)
                                    .call(0x800A5744u);
        EXPECT_EQ(mem_u32(rdram(), r + vp::kProjectionKind), c.kind);
        EXPECT_FLOAT_EQ(mem_f32(rdram(), r + vp::kHorizontalAngle), c.expected_horizontal);
        EXPECT_FLOAT_EQ(mem_f32(rdram(), r + vp::kVerticalAngle), c.expected_vertical);
        EXPECT_NEAR(mem_f32(rdram(), r + vp::kTanVertical), std::tan(0.5f * c.expected_vertical), 1e-6f);
    }
}

TEST_F(ViewLayouts, TheGameTangentFollowsTheHostsOverSeveralQuadrants) {
    // The inputs reach past a quarter, a half and a full turn in radians, with both signs and a
    // value near zero. The tolerance grows with the tangent: about 7e-6 at 7.5, where the tangent
    // is near 2.7.
    for (float x : {0.0f, 1e-5f, 0.3f, -0.7f, 1.2f, 2.0f, -2.5f, 3.0f, 4.0f, 7.5f, -10.0f}) {
        machine_.call().f32(x).call(0x800A557Cu);
        // Floating-point register 0 holds a routine's float result.
        const float tangent = runtime::fpr_float(machine_.ctx(), 0);
        EXPECT_NEAR(tangent, std::tan(x), 2e-6f * (1.0f + std::fabs(std::tan(x)))) << x;
    }
    // The limit is lowered only after the loop, because 7.5 was expected to give a true tangent
    // there and now has to give 0.
    write_f32(rdram(), game::projection_constants::kTanLimit, 5.0f);
    machine_.call().f32(7.5f).call(0x800A557Cu);
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 0), 0.0f) << "past the limit";
}

TEST_F(ViewLayouts, ViewSetupFixesPlanesFogAndTheSetupBlock) {
    // Filled with ones first, so the black expected below can only come from the call.
    runtime::write_u32(rdram(), game::g_fill_color.address, 0xFFFFFFFFu);
    // View 3 is given a block and rectangle that the four-view layout uses for view 1, so the
    // record must take the arguments and not look them up by view number.
    const std::uint32_t r = machine_.call()
                                .u32(3)
                                .u32(0x8011EA70u)
                                .u32(0x80149B58u)
                                .f32(90.0f)
                                .f32(0.0f)
                                .f32(160.75f)
                                .f32(120.5f)
                                .f32(-3.75f)
                                .f32(61.0f)
                                .call(0x800A5908u);
    EXPECT_EQ(r, game::viewport_record(3));
    EXPECT_EQ(mem_f32(rdram(), r + vp::kNear), 2.5f);
    EXPECT_EQ(mem_f32(rdram(), r + vp::kFar), 2000.0f);
    EXPECT_EQ(mem_u32(rdram(), r + vp::kTemplate), 0x8011EA70u);
    EXPECT_EQ(mem_s16(rdram(), r + vp::kFogStart), 1000);
    EXPECT_EQ(mem_s16(rdram(), r + vp::kFogEnd), 999);
    EXPECT_EQ(mem_u32(rdram(), r + vp::kFogColour), 0x000000FFu);
    EXPECT_EQ(mem_u32(rdram(), game::g_fill_color.address), 0x00010001u);
    // Width, height and centre are doubled and cut to integers: 160.75 gives 321.5 and then 321,
    // and -3.75 gives -7.5 and then -7. Rounding down would give -8.
    EXPECT_EQ(mem_s16(rdram(), game::kSetupViewportBlock + 0), 321) << "always the one-view block, toward zero";
    EXPECT_EQ(mem_s16(rdram(), game::kSetupViewportBlock + 2), 241);
    EXPECT_EQ(mem_s16(rdram(), game::kSetupViewportBlock + 8), -7);
    EXPECT_EQ(mem_s16(rdram(), game::kSetupViewportBlock + 10), 122);
}

TEST_F(ViewLayouts, FogColourBecomesTheClearColour) {
    struct Case {
        std::uint32_t red, green, blue, alpha;
        std::uint32_t fill;
    };
    // The fill value is a 5-5-5-1 pixel written twice. For 0x80, 0x40, 0x20 the top five bits are
    // 16, 8 and 4, packing to 0x8000 + 0x200 + 8 + 1 = 0x8209. The last bit is 1 whatever alpha is
    // given.
    const Case cases[] = {
        {255, 255, 255, 0, 0xFFFFFFFFu},
        {0, 0, 0, 255, 0x00010001u},
        {0x80, 0x40, 0x20, 7, 0x82098209u},
    };
    for (const Case& c : cases) {
        machine_.call().s32(600).s32(-2).u32(c.red).u32(c.green).u32(c.blue).u32(c.alpha).u32(2).call(0x800A7480u);
        const std::uint32_t r = game::viewport_record(2);
        EXPECT_EQ(mem_u32(rdram(), game::g_fill_color.address), c.fill) << c.red;
        EXPECT_EQ(mem_s16(rdram(), r + vp::kFogEnd), -2);
        EXPECT_EQ(mem_u8(rdram(), r + vp::kFogColour + 3), c.alpha);
    }
    const std::uint32_t out = 0x80200000u;
    // Reads back what the last case of the loop stored in view 2, so it depends on that order.
    // Start and end go out as halfwords and the colour as four single bytes.
    machine_.call().u32(out).u32(out + 2).u32(out + 4).u32(out + 5).u32(out + 6).u32(out + 7).u32(2).call(0x800A7428u);
    EXPECT_EQ(mem_s16(rdram(), out), 600);
    EXPECT_EQ(mem_s16(rdram(), out + 2), -2);
    EXPECT_EQ(mem_u32(rdram(), out + 4), 0x80402007u);
    // The low halfword is used for both pixels and the upper half of the argument is dropped.
    machine_.call().u32(0x1234F00Du).call(0x800A5560u);
    EXPECT_EQ(mem_u32(rdram(), game::g_fill_color.address), 0xF00DF00Du);
}

TEST_F(ViewLayouts, RecordRoutines) {
    // The base and the 72-byte record size are written out here, so that viewport_record is not
    // checked against itself.
    EXPECT_EQ(machine_.call().u32(3).call(0x800A6078u), 0x8017A510u + 3 * 72);
    EXPECT_EQ(machine_.call().u32(1).u32(0x11u).u32(0x22u).call(0x800A5518u), game::viewport_record(1));
    EXPECT_EQ(mem_u32(rdram(), game::viewport_record(1) + vp::kTemplate), 0x11u);
    EXPECT_EQ(mem_u32(rdram(), game::viewport_record(1) + vp::kRect), 0x22u);
    // Four arguments are stored as consecutive halfwords; the last shows that upper bits are
    // dropped, 0xABCD0004 becoming 4.
    machine_.call().u32(0x80200010u).u32(1).u32(2).u32(3).u32(0xABCD0004u).call(0x800A553Cu);
    EXPECT_EQ(runtime::mem_u64(rdram(), 0x80200010u), 0x0001000200030004u);

    layout(game::routine::view_layout_setup, 2);
    // A count of 0 changes nothing and returns the current count. A count of 3 is stored and sets
    // the layout number to 0, unlike the layout set-up, which gives 2 for three views.
    EXPECT_EQ(machine_.call().s32(0).call(0x800A73FCu), 2u) << "unchanged";
    EXPECT_EQ(mem_u8(rdram(), game::g_viewport_layout.address), 1u);
    EXPECT_EQ(machine_.call().s32(3).call(0x800A73FCu), 3u);
    EXPECT_EQ(mem_u8(rdram(), game::g_viewport_count.address), 3u);
    EXPECT_EQ(mem_u8(rdram(), game::g_viewport_layout.address), 0u);
}

}  // namespace
}  // namespace startup_test
