// The vehicle set-up previews frame by frame, each model draw caught by a recording fake of the
// preview model slots: fades at 5.0 per second with hand-worked alphas, the second copies with
// one or two players only, the spin and its wrap, the ready settle, an empty list, the colours
// of the side game type, and the single player's highlight colour on the chosen vehicle's nodes.
#include "game/frontend/vehicle_setup_previews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/vector_math.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_setup_previews_test {
namespace {

using runtime::arg_u32;
using runtime::mem_f32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// The distance the angle goes back by when it wraps; with the window of -3 to 3 written below, it
// is also the window's width.
constexpr float kSpan = 6.0f;
constexpr float kSpin = 2.0f;

// A view has 13 entries of 12 bytes: the fade at 0, the angle at 4 and the model number in the
// byte at 9. Views 0 to 3 are the players' own, but with one or two players view p + 2 holds the
// copies of player p's entries.
std::uint32_t entry(std::uint32_t view, std::uint32_t k) { return game::g_fe_carousel.address + 156 * view + 12 * k; }

// Runs the real preview update on guest memory for one player in one view and logs the draws it
// makes. Lists start empty, so a test draws only the players it gives a list.
class VehicleSetupPreviews : public ::testing::Test {
protected:
    VehicleSetupPreviews() {
        test_support::GuestMachine::register_rows(game::vehicle_setup_preview_rows());
        test_support::GuestMachine::register_rows(game::vector_math_rows());
        // Logs the model, the view, three colours and argument 5, then the y read through the
        // position pointer and the alpha from argument 8. The position is read during the call,
        // since the caller may reuse that memory for the next draw. Floats print with six
        // decimals, as in y=5.000000.
        calls_.add("draw", game::routine::fe_preview_model_update,
                   [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                       std::string text = "draw(";
                       for (int i : {0, 1, 2, 3, 4, 5}) text += std::to_string(arg_u32(rdram, ctx, i)) + ",";
                       const std::uint32_t position = arg_u32(rdram, ctx, 6);
                       text += "y=" + std::to_string(mem_f32(rdram, position + 4)) + ",";
                       return text + "a=" + std::to_string(arg_u32(rdram, ctx, 8)) + ")";
                   });
        calls_.add("turn z", game::routine::mat3_rotate_z);
        calls_.add("choice colour", game::routine::fe_choice_model_colour, 1);
        // This routine is logged by saved register s6 and not by an argument register, so the log
        // shows what the caller left there.
        calls_.add("parts", game::routine::overlay_a_func_8039E444, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "parts(s6=" + std::to_string(ctx->r[runtime::kS6]) + ")";
        });
        // Indexes 0, 4 and 8 are the diagonal of the 3 by 3 matrix.
        for (std::uint32_t i = 0; i < 9; ++i)
            write_f32(rdram(), game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
        const std::uint32_t m = game::kFePreviewMotion;
        write_f32(rdram(), m + 0x00, -3.0f);  // window low
        write_f32(rdram(), m + 0x04, 3.0f);   // window high
        write_f32(rdram(), m + 0x08, kSpan);
        write_f32(rdram(), m + 0x0C, 0.25f);   // ready end
        write_f32(rdram(), m + 0x10, 0.5f);    // ready step
        write_f32(rdram(), m + 0x14, 0.125f);  // ready add
        write_f32(rdram(), m + 0x48, kSpin);
        // Four different heights, so the y in the log tells which was chosen: vehicle 10 gets 8
        // with several views and vehicle 11 gets 6.
        write_f32(rdram(), m + 0x50, 7.0f);  // heights: tall one view, tall views, one view, views
        write_f32(rdram(), m + 0x54, 8.0f);
        write_f32(rdram(), m + 0x58, 5.0f);
        write_f32(rdram(), m + 0x5C, 6.0f);
        write_f32(rdram(), m + 0x64, 2.0f);  // copy placement factor
        write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
        write_u16(rdram(), game::g_view_count.address, 1);
        players(1);
        // Neither the side type (6) nor the record type (2), so the ordinary colours and the
        // highlight apply.
        write_u32(rdram(), game::g_game_type.address, 1);
        // Five rows of 13 vehicles. The first colour is its own index, so the log shows which row
        // was read: player p uses row p + 1, and player 2 with vehicle 10 gets 3 * 13 + 10 = 49.
        for (std::uint32_t c = 0; c < 5 * 13; ++c) {
            write_u8(rdram(), game::kRowDefaultsColumn5 + c, static_cast<std::uint8_t>(c));
            write_u8(rdram(), game::kRowDefaultsColumn6 + c, 100);
            write_u8(rdram(), game::kRowDefaultsColumn7 + c, 200);
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void players(std::int16_t count) {
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(count));
    }
    // Player `p`'s list of `length` vehicles, entry k showing vehicle `first` + k with the fade given.
    void list(std::uint32_t p, std::vector<float> fades, std::uint32_t selected, std::uint32_t first = 0) {
        // The length is a halfword per player and the selected position a byte, hence the
        // different strides.
        write_u16(rdram(), game::g_fe_vehicle_list_len.address + 2 * p, static_cast<std::uint16_t>(fades.size()));
        write_u8(rdram(), game::g_fe_vehicle_pos.address + p, static_cast<std::uint8_t>(selected));
        for (std::uint32_t k = 0; k < fades.size(); ++k) {
            write_f32(rdram(), entry(p, k), fades[k]);
            // Models are numbered 13 per player: player 2's vehicle 10 is 26 + 10 = 36.
            write_u8(rdram(), entry(p, k) + 9, static_cast<std::uint8_t>(13 * p + first + k));
        }
    }
    // Clears the log and runs one update. Fades and angles stay in guest memory, so a second call
    // carries on from the first.
    Log frame() {
        calls_.clear();
        machine_.call().call(game::routine::fe_vehicle_previews_update);
        return calls_.log();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// An entry faded to 0 is still drawn, with alpha 0, and so is its copy. The copy's alpha is the
// truncated alpha divided by 1.5 and truncated again: 255 gives 170.
TEST_F(VehicleSetupPreviews, TheSelectedVehicleFadesInTheOthersOutAndTheCopyIsDrawnAtTwoThirdsAlpha) {
    list(0, {0.3f, 0.8f, 0.6f}, 1);
    // Fades after 0.1 s: 0.3 - 0.5 -> 0, 0.8 + 0.5 -> 1, 0.6 - 0.5 = 0.1 (alpha 25; the copy 25 / 1.5 = 16).
    // Colours: row 1 of the first table is 13 + vehicle; heights 5 (one view) and 2 * 5 - 2.5 for the copy.
    EXPECT_EQ(frame(), (Log{"draw(0,0,13,100,200,0,y=5.000000,a=0)", "turn z", "draw(26,2,13,100,200,0,y=7.500000,a=0)",
                            "draw(1,0,14,100,200,0,y=5.000000,a=255)", "turn z",
                            "draw(27,2,14,100,200,0,y=7.500000,a=170)", "draw(2,0,15,100,200,0,y=5.000000,a=25)",
                            "turn z", "draw(28,2,15,100,200,0,y=7.500000,a=16)", "choice colour(0)", "parts(s6=0)"}));
    EXPECT_EQ(mem_f32(rdram(), entry(0, 0)), 0.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(0, 1)), 1.0f);
    // Player 0's copies live in view 2, so the second one is model 2 * 13 + 1 = 27.
    EXPECT_EQ(runtime::mem_u8(rdram(), entry(2, 1) + 9), 27) << "the copy's entry names its model";
    // A 36 byte matrix comes first and the position after it, so this is the position's z.
    EXPECT_EQ(mem_f32(rdram(), game::g_fe_player_transforms.address + 36 + 8), 45.0f) << "the selected one's transform";
}

// The copies of players 0 and 1 would take views 2 and 3, which belong to the third and fourth
// players, so from three players on there are none. The highlight calls are missing too. Player 1
// is given no list and so has length 0.
TEST_F(VehicleSetupPreviews, ThreePlayersGetNoCopiesAndAnEmptyListDrawsNothing) {
    players(3);
    write_u16(rdram(), game::g_view_count.address, 3);
    list(0, {1.0f}, 0);
    list(2, {1.0f, 0.0f}, 0, 10);
    // A player's transforms are 96 bytes apart, so this is player 1's z. The -7 is a marker that
    // an update for this player would overwrite.
    write_f32(rdram(), game::g_fe_player_transforms.address + 96 + 36 + 8, -7.0f);
    EXPECT_EQ(frame(), (Log{"draw(0,0,13,100,200,0,y=6.000000,a=255)", "draw(36,2,49,100,200,0,y=8.000000,a=255)",
                            "draw(37,2,50,100,200,0,y=6.000000,a=0)"}));
    EXPECT_EQ(mem_f32(rdram(), game::g_fe_player_transforms.address + 96 + 36 + 8), -7.0f)
        << "a player with an empty list gets no transforms";
}

// Traced: 3 frames in, 2.0 goes to 1.5, loses 1.5 / 6 = 0.25 and gains 0.125, ending at 1.375. At
// 7 frames, -2.75 goes to -3.25, wraps to 2.75, is halved and ends at 1.5. At 9 frames the divisor
// 9 - 9 would be 0, but the end value is taken before any division.
TEST_F(VehicleSetupPreviews, TheAngleSpinsWrapsAndSettlesOverTenFramesOnceReady) {
    struct Case {
        bool ready;
        std::int32_t ready_frames;
        float angle;
        float expected;
    };
    // Spin 2.0 * 0.1 = 0.2; at the span 6.0 it goes back by 6.0. Ready: below two frames left the
    // angle is the end value; otherwise (a - 0.5, wrapped), minus itself / (9 - frames), plus 0.125.
    for (const Case& c : {Case{false, 0, 1.0f, 1.2f}, Case{false, 0, 5.9f, 5.9f + 0.2f - 6.0f},
                          Case{true, 9, 2.0f, 0.25f}, Case{true, 3, 2.0f, 1.5f - 1.5f / 6.0f + 0.125f},
                          Case{true, 7, -2.75f, (-3.25f + 6.0f) - (-3.25f + 6.0f) / 2.0f + 0.125f}}) {
        SCOPED_TRACE(c.angle);
        list(0, {1.0f}, 0);
        write_f32(rdram(), entry(0, 0) + 4, c.angle);
        write_u8(rdram(), game::g_fe_player_ready.address, c.ready ? 1 : 0);
        write_u32(rdram(), game::g_fe_ready_frames.address, static_cast<std::uint32_t>(c.ready_frames));
        frame();
        // The expected values repeat the float steps in the same order. After 5.9 + 0.2 - 6.0 the
        // rounding error is large next to the small result, so a plain 0.1f could fail.
        EXPECT_FLOAT_EQ(mem_f32(rdram(), entry(0, 0) + 4), c.expected);
    }
}

// Player 1's side is 3, whose single colour 77 fills all three colour arguments. With the flag set
// the vehicle's own colours return: row 2 gives 2 * 13 + 4 = 30. Player 0's list is empty, so
// player 1's draw is at the front of the log.
TEST_F(VehicleSetupPreviews, ColoursComeFromTheSidesInTheSideGameTypeUnlessThePaintShopCheatIsOn) {
    players(2);
    write_u32(rdram(), game::g_game_type.address, 6);
    write_u8(rdram(), game::kVehicleSides + 1, 3);
    write_u8(rdram(), game::kSideColourTable + 3, 77);
    list(1, {1.0f}, 0, 4);
    EXPECT_EQ(frame().front(), "draw(17,1,77,77,77,0,y=5.000000,a=255)");
    write_u16(rdram(), game::g_own_colours_in_sides.address, 1);
    EXPECT_EQ(frame().front(), "draw(17,1,30,100,200,0,y=5.000000,a=255)");
}

// Items 1 and 5 highlight and 6 does not; a ready player gets no highlight even on item 3. The
// vehicle list is empty, so the log holds just the two closing calls.
TEST_F(VehicleSetupPreviews, OnePlayerHighlightsTheVehicleWhileAPartItemIsUnderTheCursor) {
    struct Case {
        std::uint32_t item;
        bool ready;
        std::string colour;
    };
    for (const Case& c : {Case{1, false, "choice colour(1)"}, Case{5, false, "choice colour(1)"},
                          Case{6, false, "choice colour(0)"}, Case{3, true, "choice colour(0)"}}) {
        write_u32(rdram(), game::g_fe_item_cursor.address, 2);
        // Slot 2 of player 0's list, 4 bytes a slot, to match the cursor written above.
        write_u32(rdram(), game::g_fe_item_lists.address + 8, c.item);
        write_u8(rdram(), game::g_fe_player_ready.address, c.ready ? 1 : 0);
        EXPECT_EQ(frame(), (Log{c.colour, "parts(s6=0)"})) << c.item;
    }
    write_u32(rdram(), game::g_game_type.address, 2);
    EXPECT_EQ(frame(), Log{}) << "not with the record game type";
}

// Calls the colour routine directly, without the fixture, so that its calls to the scene node are
// logged instead of the routine itself being faked.
TEST(VehicleSetupChoiceColour, TheColourGoesOnTheSevenNodesOfPlayerZerosChosenVehicle) {
    test_support::GuestMachine machine;
    test_support::GuestMachine::register_rows(game::vehicle_setup_preview_rows());
    test_support::RecordedCalls calls;
    calls.add("colour", game::routine::scene_node_set_colour, 2);
    write_u8(machine.rdram(), game::g_fe_vehicle_choice.address, 6);
    const std::uint32_t record = game::model_record(6);
    // Halfword i holds node 100 + i, so the logged 101, 109, 111, 115, 117, 119 and 121 name the
    // slots coloured.
    for (std::uint32_t i = 0; i < 22; ++i)
        write_u16(machine.rdram(), record + 2 * i, static_cast<std::uint16_t>(100 + i));
    // Two colour words lie side by side: argument 1 picks the first and 0 the one 4 bytes on.
    // Signed, because the log prints addresses that way.
    const auto part = static_cast<std::int32_t>(game::kFeChoiceColours);
    const std::string p = std::to_string(part);
    const std::string n = std::to_string(part + 4);
    machine.call().u32(1).call(game::routine::fe_choice_model_colour);
    EXPECT_EQ(calls.log(),
              (Log{"colour(101," + p + ")", "colour(109," + p + ")", "colour(111," + p + ")", "colour(115," + p + ")",
                   "colour(117," + p + ")", "colour(119," + p + ")", "colour(121," + p + ")"}));
    calls.clear();
    machine.call().u32(0).call(game::routine::fe_choice_model_colour);
    EXPECT_EQ(calls.log().front(), "colour(101," + n + ")");
    calls.clear();
    // Clears just the first two halfwords. The other slots still hold node numbers, yet nothing
    // may be coloured, so the test for a missing model must look at the start of the record.
    write_u32(machine.rdram(), record, 0);
    machine.call().u32(1).call(game::routine::fe_choice_model_colour);
    EXPECT_EQ(calls.log(), Log{}) << "a vehicle whose model is not made yet";
}

}  // namespace
}  // namespace vehicle_setup_previews_test
