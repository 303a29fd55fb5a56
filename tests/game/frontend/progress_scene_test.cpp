// The progress screen's card scene worked by hand: places, tilts and pictures on a snap frame,
// the window fade in the current rounding mode, a row that becomes unavailable (its card gone at
// once, the rows below sliding up by the card law, the speed dropping to 0 once nothing moves),
// the tilt easing, the pointer's spin and easing, and what the question and the preview hide.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/frontend/panel_entry_records.h"
#include "game/frontend/progress_screen.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "tests/game/frontend/progress_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
namespace pe = game::panel_entry;

// The find fake returns these two addresses; they differ so that a check on a node's picture can
// tell which image was chosen.
constexpr std::uint32_t kNormal = 0x80281000u;
constexpr std::uint32_t kTilted = 0x80282000u;
// Scale 1, spacing 40, column x 10, window 100 .. 0, depth 300, pointer depth 150.
constexpr float kLayout[7] = {1.0f, 40.0f, 10.0f, 100.0f, 0.0f, 300.0f, 150.0f};

// Drives the scene update one frame at a time and reads results from two sides: the model records
// in guest memory, and the maps below, where the fakes keep the last picture, alpha and visibility
// given to each scene node.
class ProgressScene : public ProgressMachine {
protected:
    ProgressScene() {
        calls_.add("copy", game::routine::mat3_copy);
        calls_.add("scale", game::routine::mat3_scale);
        calls_.add("tilt", game::routine::mat3_post_rotate_x);
        calls_.add("turn", game::routine::mat3_post_rotate_z);
        calls_.add("find", game::routine::image_asset_find, 1);
        // Any image id other than the tilted one gets kNormal.
        calls_.on("find", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(m, ctx, 0) == game::kProgressCardTiltedImage ? kTilted : kNormal);
        });
        calls_.add("texture", game::routine::scene_node_set_texture, 2);
        // The entry stays until the next texture call for that node, so a frame that sets no
        // texture leaves the earlier picture in place.
        calls_.on("texture", [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            picture_[runtime::arg_s32(m, ctx, 0)] = runtime::arg_u32(m, ctx, 1);
        });
        calls_.add("colour", game::routine::scene_node_set_colour, 2);
        // The colour arrives as a guest address with alpha in its fourth byte. The byte is read
        // during the call, so reuse of that buffer for the next node does not disturb the record.
        calls_.on("colour", [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            colour_alpha_[runtime::arg_s32(m, ctx, 0)] = mem_u8(m, runtime::arg_u32(m, ctx, 1) + 3);
        });
        calls_.add("show", game::routine::scene_node_clear_flags, 1);
        // Clearing flags counts as showing the node and setting them as hiding it; which flags
        // were passed is not looked at.
        calls_.on("show", [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            shown_[runtime::arg_s32(m, ctx, 0)] = true;
        });
        calls_.add("hide", game::routine::scene_node_set_flags, 1);
        calls_.on("hide", [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            shown_[runtime::arg_s32(m, ctx, 0)] = false;
        });

        for (std::uint32_t i = 0; i < 7; ++i) write_f32(rdram(), game::kProgressLayout + 4 * i, kLayout[i]);
        namespace c = game::progress_constant;
        // With the 0.1 second frame these rates give a tilt of 0.2 up or 0.4 down, and a pointer
        // spin of 0.6, per frame.
        const std::pair<std::uint32_t, float> constants[] = {{c::kTiltRest, 0.25f},   {c::kTiltMax, 0.75f},
                                                             {c::kTiltUpRate, 2.0f},  {c::kTiltDownRate, 4.0f},
                                                             {c::kPointerSpin, 6.0f}, {c::kPointerSize, 0.4f}};
        for (const auto& [offset, value] : constants) write_f32(rdram(), game::kProgressSceneConstants + offset, value);
        // Model i owns node 200 + i, so the maps' key 204 is model 4. The checks below rely on
        // this numbering.
        for (std::uint32_t i = 0; i < game::kProgressModels; ++i)
            write_u32(rdram(), progress_model(i) + pe::kNode, 200 + i);
        // Without this flag the update makes no recorded call at all, as the last test shows.
        write_u32(rdram(), game::g_progress_scene_live.address, 1);
        // Every row usable: a game running with a count, data not on a pak.
        write_u8(rdram(), game::g_progress_can_continue.address, 1);
        write_u8(rdram(), game::g_progress_in_progress.address, 1);
        set_note(0, false);
        write_u32(rdram(), game::g_progress_cursor.address, 1);
    }
    // Writes the snap flag on every call, so a plain frame() eases even if an earlier frame asked
    // for a snap.
    void frame(bool snap = false) {
        write_u32(rdram(), game::g_progress_snap.address, snap ? 1 : 0);
        call(game::routine::fe_progress_scene_update);
    }
    float y(std::uint32_t i) { return mem_f32(rdram(), progress_model(i) + pe::kPosition + 4); }
    float x(std::uint32_t i) { return mem_f32(rdram(), progress_model(i) + pe::kPosition); }
    // The same field holds a card's tilt and, for model 7, the pointer's spin.
    float angle(std::uint32_t i) { return mem_f32(rdram(), progress_model(i) + pe::kValue); }
    std::uint8_t alpha(std::uint32_t i) { return mem_u8(rdram(), progress_model(i) + pe::kAlpha); }
    // A node that was neither shown nor hidden reads as false, because the map creates a missing
    // entry with that value.
    bool shown(std::uint32_t i) { return shown_[static_cast<std::int32_t>(200 + i)]; }
    float card_speed() { return mem_f32(rdram(), game::g_progress_card_speed.address); }

    std::map<std::int32_t, std::uint32_t> picture_;
    std::map<std::int32_t, std::uint32_t> colour_alpha_;
    std::map<std::int32_t, bool> shown_;
};

// Rows step down by the spacing from the window top: 100, 60, 20, -20. The cursor is on row 1, so
// that row alone has the full tilt of 0.75 and the tilted picture.
TEST_F(ProgressScene, SnapPlacesEverythingAtItsTarget) {
    frame(true);
    const float ys[4] = {100.0f, 60.0f, 20.0f, -20.0f};
    for (std::uint32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(y(r), ys[r]);
        EXPECT_EQ(x(r), -90.0f);
        EXPECT_EQ(mem_f32(rdram(), progress_model(r) + pe::kPosition + 8), 300.0f);
        EXPECT_EQ(angle(r), r == 1 ? 0.75f : 0.0f);
        EXPECT_EQ(picture_[200 + static_cast<std::int32_t>(r)], r == 1 ? kTilted : kNormal);
    }
    // Companions of rows 1 and 2 on the right, with their row's tilt and picture.
    EXPECT_EQ(x(4), 110.0f);
    // Model 4 follows row 1 and model 5 follows row 2, so their heights must equal those rows' 60
    // and 20.
    EXPECT_EQ(y(4), 60.0f);
    EXPECT_EQ(angle(4), 0.75f);
    EXPECT_EQ(picture_[204], kTilted);
    EXPECT_EQ(y(5), 20.0f);
    // The pointer at the cursor row's height seen at its own depth.
    EXPECT_EQ(y(7), 30.0f);
    // The height above is row 1's 60 scaled by depth: 60 x 150 / 300 = 30.
    EXPECT_EQ(x(7), -135.0f);
    EXPECT_EQ(mem_f32(rdram(), progress_model(7) + pe::kPosition + 8), 150.0f);
    // The update uses up the snap request, so it lasts a single frame.
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_progress_snap.address), 0u);
}

// Alpha falls from 255 to 0 over 40 units below the window bottom. In the first case row 3 is 20
// below, giving 255 x 20 / 40 = 127.5, which rounds to 128 or truncates to 127. In the third, row
// 2 at 40 is 10 below 50, giving 191.25.
TEST_F(ProgressScene, CardsFadeAtTheWindowEdgesInTheCurrentRoundingMode) {
    struct Case {
        float top, bottom;
        runtime::GuestRoundingMode mode;
        std::array<std::uint8_t, 4> alphas;
    };
    // Rows at top, top - 40, top - 80, top - 120.
    const Case cases[] = {
        {100.0f, 0.0f, runtime::GuestRoundingMode::Nearest, {255, 255, 255, 128}},     // -20: 127.5 to even
        {100.0f, 0.0f, runtime::GuestRoundingMode::TowardZero, {255, 255, 255, 127}},  // truncated
        {120.0f, 50.0f, runtime::GuestRoundingMode::Nearest, {255, 255, 191, 0}},      // 40: 191.25; 0 past the fade
        {110.0f, 35.0f, runtime::GuestRoundingMode::TowardMinus, {255, 255, 223, 0}},  // 30: 223.125
    };
    for (const Case& c : cases) {
        write_f32(rdram(), game::kProgressLayout + game::progress_layout::kWindowTop, c.top);
        write_f32(rdram(), game::kProgressLayout + game::progress_layout::kWindowBottom, c.bottom);
        // The mode is global state, so it is put back right after the frame and covers the update
        // alone, not the checks or later tests.
        runtime::set_guest_rounding_mode(c.mode);
        frame(true);
        runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::Nearest);
        for (std::uint32_t r = 0; r < 4; ++r) {
            SCOPED_TRACE(std::to_string(c.top) + " row " + std::to_string(r));
            EXPECT_EQ(alpha(r), c.alphas[r]);
            // The alpha stored in the model and the one sent to the node must agree, and a card
            // whose alpha reaches 0 is hidden rather than drawn clear.
            EXPECT_EQ(colour_alpha_[200 + static_cast<std::int32_t>(r)], c.alphas[r]);
            EXPECT_EQ(shown(r), c.alphas[r] != 0);
        }
    }
}

// The first frame snaps so that the slide starts from known places at rest; the later frames ease.
TEST_F(ProgressScene, AnUnavailableRowVanishesAndTheRowsBelowSlideUp) {
    frame(true);
    write_u8(rdram(), game::g_progress_can_continue.address, 0);
    frame();
    EXPECT_EQ(alpha(0), 0);
    EXPECT_FALSE(shown(0));
    // Targets 100, 60, 20 from 60, 20, -20: speed 60 x 40 / 10 = 240, a step of 24.
    EXPECT_EQ(y(1), 84.0f);
    EXPECT_EQ(y(2), 44.0f);
    EXPECT_EQ(y(3), 4.0f);
    EXPECT_EQ(card_speed(), 240.0f);
    frame();
    // Only 16 units were left and a step is 24, so the cards stop on their targets instead of
    // passing them. The speed is still 240 because they moved in this frame; it takes one more
    // frame without movement to bring it to 0.
    EXPECT_EQ(y(1), 100.0f);
    EXPECT_EQ(y(3), 20.0f);
    EXPECT_EQ(card_speed(), 240.0f);
    frame();
    EXPECT_EQ(card_speed(), 0.0f);
}

// Snapping with the cursor on row 0 starts that row at 0.75 and row 1 at 0 before the cursor
// moves.
TEST_F(ProgressScene, TheCursorRowTiltsUpAndTheOthersDown) {
    write_u32(rdram(), game::g_progress_cursor.address, 0);
    frame(true);
    write_u32(rdram(), game::g_progress_cursor.address, 1);
    // The fourth step would reach 0.8 and is held at the 0.75 maximum; row 0's second step would
    // reach -0.05 and is held at 0.
    const float row1[] = {0.2f, 0.4f, 0.6f, 0.75f};
    const float row0[] = {0.35f, 0.0f, 0.0f, 0.0f};
    for (int f = 0; f < 4; ++f) {
        frame();
        EXPECT_FLOAT_EQ(angle(1), row1[f]);
        EXPECT_FLOAT_EQ(angle(0), row0[f]);
        // The picture changes once the angle passes 0.25: row 1 is still normal at 0.2 in the
        // first frame and tilted at 0.4 in the second.
        EXPECT_EQ(picture_[201], angle(1) > 0.25f ? kTilted : kNormal);
    }
}

TEST_F(ProgressScene, PointerSpinsAndEasesToTheCursor) {
    frame(true);
    // Starts just short of the wrap: a spin of 0.6 takes 5.8 to 6.4, which comes back as 0.4.
    write_f32(rdram(), progress_model(7) + pe::kValue, 5.8f);
    write_u32(rdram(), game::g_progress_cursor.address, 3);  // target -20 x 150 / 300 = -10 from 30
    frame();
    EXPECT_FLOAT_EQ(angle(7), 5.8f + 0.6f - 6.0f);
    // Wanted 60 x 40 / 10 = 240: a step of 24.
    EXPECT_EQ(y(7), 6.0f);
    frame();
    // At the speed of 180 a step is 18, more than the 16 left between 6 and -10, so the pointer
    // lands exactly on its target.
    EXPECT_EQ(y(7), -10.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_progress_pointer_speed.address), 180.0f);
}

// The question hides the cards, companions, pointer and model 9; the preview hides model 11 as
// well and keeps 6, 8 and 10.
TEST_F(ProgressScene, TheQuestionClearsTheCardsAndThePreviewLeavesTheDecorations) {
    write_u8(rdram(), game::g_progress_prompt.address, 1);
    frame(true);
    for (std::uint32_t i : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 9u}) EXPECT_FALSE(shown(i)) << i;
    for (std::uint32_t i : {6u, 8u, 10u, 11u}) EXPECT_TRUE(shown(i)) << i;
    // The question is withdrawn first so that the second half tests the preview alone. Model 11
    // was shown by the first frame, so it reads as hidden only if this frame really hides it.
    write_u8(rdram(), game::g_progress_prompt.address, 0);
    write_u8(rdram(), game::g_progress_preview_shown.address, 1);
    frame();
    for (std::uint32_t i = 0; i < game::kProgressModels; ++i) {
        const bool kept = i == 6 || i == 8 || i == 10;
        EXPECT_EQ(shown(i), kept) << i;
        if (!kept) {
            EXPECT_EQ(alpha(i), 0) << i;
        }
    }
}

// Asks for a snap, which would otherwise place every model. The fixture itself makes no guest
// calls, so the log needs no clearing first.
TEST_F(ProgressScene, NothingWithoutTheScene) {
    write_u32(rdram(), game::g_progress_scene_live.address, 0);
    frame(true);
    EXPECT_TRUE(calls_.log().empty());
}

}  // namespace
}  // namespace frontend_test
