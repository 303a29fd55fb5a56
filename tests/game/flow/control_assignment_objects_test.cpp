// The control assignment page's objects for player 2 over scripted frames, against values worked
// by hand from the rules: the first frame at rest (a list taller than its area, the selected row
// at the top), fades one spacing past the area's edges, the glide at 540 a second after a long
// jump, the marker's place in its own depth, shows only in the player's own view, and the list
// height for each view count.
#include "game/flow/control_assignment_objects.h"

#include <gtest/gtest.h>

#include <map>

#include "game/core_services/vector_math.h"
#include "game/flow/game_mode.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace control_assignment_objects_test {
namespace {

namespace routine = game::routine;
namespace ao = game::assign_object;
using runtime::mem_f32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;

// Player 2 is the last of the three views the fixture sets up, so each per-player offset is
// nonzero and the player's own view mask is 1 << 2 = 4.
constexpr std::uint32_t kPlayer = 2;
// At this step the top glide speed of 540 a second comes to 9 units a frame.
constexpr float kDt = 1.0f / 60.0f;

// Runs the create and update routines directly on guest memory and reads the results back from the
// player's object records. The scene calls are replaced by recorders, and the ones that hide or
// show a node also feed views_, so a test can ask which views a row is drawn in.
class ControlAssignmentObjects : public ::testing::Test {
protected:
    ControlAssignmentObjects() {
        test_support::GuestMachine::register_rows(game::control_assignment_objects_rows());
        test_support::GuestMachine::register_rows(game::vector_math_rows());
        calls_.add("def", routine::object_def_find);
        calls_.add("node", routine::scene_node_create);
        // Each created node gets its own number, from 20 up. views_ is keyed by that number, so
        // two objects sharing one would overwrite each other's visibility.
        calls_.on("node",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, next_node_++); });
        calls_.add("image", routine::image_asset_find);
        calls_.add("texture", routine::scene_node_set_texture);
        calls_.add("hide", routine::scene_node_set_flags);
        // The hide and show recorders take the node from argument 0. Hiding stores an empty mask,
        // while showing stores argument 2, the mask of views the node appears in.
        calls_.on("hide", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            views_[runtime::arg_s32(rdram, ctx, 0)] = 0;
        });
        calls_.add("show", routine::scene_node_clear_flags);
        calls_.on("show", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            views_[runtime::arg_s32(rdram, ctx, 0)] = runtime::arg_u32(rdram, ctx, 2);
        });
        calls_.add("views", routine::views_reset_all);
        calls_.add("font", routine::font_select);
        calls_.add("recv", game::os::kRecvMesg);
        calls_.add("send", game::os::kSendMesg);
        // The nine floats form a 3 by 3 matrix, and i % 4 == 0 picks elements 0, 4 and 8, its
        // diagonal.
        for (std::uint32_t i = 0; i < 9; ++i)
            write_f32(rdram(), game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
        // Index 2 is the row spacing of 40, and indexes 4 and 5 are the area's top and bottom
        // edges, 120 and -120. The last two give the marker's depth ratio, 225 / 300 = 0.75.
        const float layout[8] = {0.0f, 1.0f, 40.0f, 0.0f, 120.0f, -120.0f, 300.0f, 225.0f};
        for (std::uint32_t k = 0; k < 8; ++k) write_f32(rdram(), game::g_assign_layout.address + 4 * k, layout[k]);
        const float constants[6] = {6.0f, 0.5f, 0.3f, 2.0f, 0.8f, 0.1f};
        for (std::uint32_t k = 0; k < 6; ++k) write_f32(rdram(), game::kAssignObjectFloats + 4 * k, constants[k]);
        // Word +4 of all 17 records starts as -1, the state before any object is made; creation
        // has to find it this way.
        for (std::uint32_t k = 0; k < 17; ++k)
            write_u32(rdram(), game::assign_object_record(kPlayer, k) + 4, 0xFFFFFFFFu);
        write_f32(rdram(), game::g_frame_seconds.address, kDt);
        runtime::write_u16(rdram(), game::g_view_count.address, 3);
        // Creation comes last because the layout, the constants, the frame step and the view count
        // above must already be in memory.
        game::assign_page_player_objects_create(rdram(), &machine_.ctx(), kPlayer);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    float y(std::uint32_t k) { return mem_f32(rdram(), game::assign_object_record(kPlayer, k) + ao::kPosition + 4); }
    std::uint8_t alpha(std::uint32_t k) { return mem_u8(rdram(), game::assign_object_record(kPlayer, k) + ao::kAlpha); }
    // The node number is kept in the record as a signed halfword; the tests use it as the key into
    // views_.
    std::int32_t node(std::uint32_t k) {
        return runtime::mem_s16(rdram(), game::assign_object_record(kPlayer, k) + ao::kNodeHalf);
    }
    void cursor(std::int16_t row) {
        runtime::write_u16(rdram(), game::g_player_page_selected.address + 2 * kPlayer,
                           static_cast<std::uint16_t>(row));
    }
    void frame() { game::assign_page_player_update(rdram(), &machine_.ctx(), kPlayer); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::int32_t next_node_ = 20;
    // Holds the last mask given to each node. Looking up a node that was neither shown nor hidden
    // yields 0, so it reads as hidden.
    std::map<std::int32_t, std::uint32_t> views_;
};

TEST_F(ControlAssignmentObjects, TheFirstFrameRestsWithFadesOneSpacingPastTheAreasEdges) {
    cursor(0);
    frame();
    // Ten spacings of 40 exceed the area of 240: the selected row stands at the top (120), the
    // others 40 apart below it, row 8 taking no place.
    const float expected_y[12] = {120, 80, 40, 0, -40, -80, -120, -160, -200, -200, -240, -280};
    const int expected_alpha[12] = {255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0};
    // Row 6 stands exactly on the bottom edge at -120 and is still opaque. Row 7 at -160 is a full
    // spacing of 40 below it and has faded to 0. Rows 8 and 9 share -200 because row 8 takes no
    // place.
    for (std::uint32_t r = 0; r < 12; ++r) {
        EXPECT_FLOAT_EQ(y(r), expected_y[r]) << "row " << r;
        EXPECT_EQ(alpha(r), expected_alpha[r]) << "row " << r;
        EXPECT_EQ(views_[node(r)], expected_alpha[r] != 0 ? 1u << kPlayer : 0u) << "row " << r << ": its own view only";
    }
    // The row's height of 120 is scaled by the depth ratio: 120 x 225 / 300 = 90.
    EXPECT_FLOAT_EQ(y(ao::kMarker), 90.0f) << "the marker at the row's height in its own depth";
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::assign_object_record(kPlayer, ao::kMarker) + ao::kPosition), -110.0f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::assign_object_record(kPlayer, 0) + ao::kHighlight), 0.8f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::assign_object_record(kPlayer, ao::kCompanion) + ao::kPosition), 120.0f)
        << "row 10's companion 180 to the right of row 10 (at -60)";

    // Half a spacing below a bottom edge at -100: 255 - 20 x 255 / 40 = 127.5, rounded to nearest.
    write_f32(rdram(), game::g_assign_layout.address + 20, -100.0f);
    // The flag is one word per player. With it set again, the rows are expected at rest within
    // this single frame.
    write_u32(rdram(), game::g_assign_objects_fresh.address + 4 * kPlayer, 1);
    frame();
    EXPECT_FLOAT_EQ(y(6), -120.0f);
    EXPECT_EQ(alpha(5), 255);
    EXPECT_EQ(alpha(6), 128);
    EXPECT_EQ(alpha(7), 0) << "y -160 is past one spacing below the edge";
}

TEST_F(ControlAssignmentObjects, ALongJumpGlidesAtTheFastestSpeedAndTheSpeedsFallBackOnArrival) {
    cursor(0);
    frame();
    // Row 11 lies ten spacings, 400 units, below row 0. Standing it on the bottom edge puts row 0
    // at -120 + 400 = 280, which is 160 above where it rests now.
    cursor(11);
    frame();
    // Row 11 selected: the list slides so that it stands at the bottom (-120); row 0 goes to 280.
    EXPECT_NEAR(y(0), 120.0f + 540.0f * kDt, 1e-3) << "6 x 160 wanted, 540 at most";
    // The marker heads from 90 to -120 x 0.75 = -90, so it is also held to 9 units and stands at
    // 81 after this frame.
    EXPECT_NEAR(y(ao::kMarker), 90.0f - 540.0f * kDt, 1e-3) << "the marker too";
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_assign_row_speed.address + 4 * kPlayer), 540.0f);
    // 120 frames are two seconds, far more than the 0.3 seconds that 160 units take at full speed,
    // so both glides have ended. The stored speeds then differ: 0 for the rows and 180 for the
    // marker.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_FLOAT_EQ(y(0), 280.0f);
    EXPECT_FLOAT_EQ(y(11), -120.0f);
    EXPECT_FLOAT_EQ(y(ao::kMarker), -90.0f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_assign_row_speed.address + 4 * kPlayer), 0.0f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_assign_marker_speed.address + 4 * kPlayer), 180.0f);
    // The marker keeps its spin angle in the field where a row keeps its highlight.
    const float angle = mem_f32(rdram(), game::assign_object_record(kPlayer, ao::kMarker) + ao::kHighlight);
    EXPECT_GE(angle, 0.0f);
    EXPECT_LE(angle, 6.0f) << "the spin wraps";
}

TEST_F(ControlAssignmentObjects, TheListHeightComesFromTheFirstViewsBoxAndIsThirteenInTheFrontEnd) {
    struct Case {
        std::int16_t views;
        std::int32_t height;
        bool front_end;
        std::int16_t lines;
    };
    // The count is (height - 24) / 16, rounded down and capped at 13: 100 gives 76 / 16 = 4, 400
    // gives 23 and is cut to 13, and 31 gives 0. In the front end a height of 100 still gives 13.
    for (const Case& c : {Case{1, 200, false, 11}, Case{2, 100, false, 4}, Case{4, 400, false, 13},
                          Case{2, 100, true, 13}, Case{3, 31, false, 0}}) {
        runtime::write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(c.views));
        // Each view count owns 96 bytes of layouts, and +12 is the height in its first box.
        write_u32(rdram(), game::kPlayerPageLayouts + 96 * static_cast<std::uint32_t>(c.views - 1) + 12,
                  static_cast<std::uint32_t>(c.height));
        write_u32(rdram(), game::g_game_mode.address,
                  c.front_end ? game::mode_bit::kRaceMenuPage4 : game::mode_bit::kRacing);
        machine_.call().call(routine::assign_page_lines_set);
        EXPECT_EQ(runtime::mem_s16(rdram(), game::g_player_page_row_limit.address), c.lines) << c.height;
    }
}

}  // namespace
}  // namespace control_assignment_objects_test
