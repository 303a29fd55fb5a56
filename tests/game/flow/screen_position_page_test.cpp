// The screen position page frame by frame, in the front end and in a paused race: which word
// steps a shift (the repeat word while a direction is held), the clamp at -32..32 with the
// video offsets it applies, the cursor's skips and wrap, the reset entry, and the way out.
#include "game/flow/screen_position_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/game_mode.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace screen_position_page_test {
namespace {

using Log = std::vector<std::string>;
namespace routine = game::routine;
using runtime::mem_s32;
using runtime::mem_s8;
using runtime::write_u32;
using runtime::write_u8;

// The button words for one frame. In the cases below 0x2000 raises a shift and 0x1000 lowers it,
// 0x800 moves the cursor on and 0x400 back, 0x2 confirms, and 0x4 or 0x1 leaves the page.
struct Words {
    std::uint32_t pressed = 0, held = 0, repeat = 0;
};

// Runs the real page routine with the routines it calls replaced by recorders, so a frame is
// judged by the order and arguments of its calls and by the words it leaves in memory.
class ScreenPositionPage : public ::testing::Test {
protected:
    ScreenPositionPage() {
        test_support::GuestMachine::register_rows(game::screen_position_page_rows());
        calls_.add("setup", routine::screen_adjust_setup);
        // The page runs its set-up when this byte is 0. The fake has to set it, or the following
        // frame would log the set-up again.
        calls_.on("setup", [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            write_u8(rdram, game::g_adjust_page_open.address, 1);
        });
        calls_.add("items", routine::screen_adjust_items_update);
        calls_.add("header", routine::ui_header_box_update);
        calls_.add("release", routine::screen_adjust_release);
        // Clearing the byte makes the next frame a first frame again, which the way-out test
        // relies on for its second visit.
        calls_.on("release", [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            write_u8(rdram, game::g_adjust_page_open.address, 0);
        });
        // The last argument is how many call arguments go into the log. They appear in decimal, so
        // a pressed word of 0x2000 is logged as adjust(8192).
        calls_.add("video", routine::video_screen_offset_set, 2);
        calls_.add("state", routine::race_state_set, 1);
        calls_.add("choice", routine::menu_sound_choice, 1);
        calls_.add("move", routine::menu_sound_move, 1);
        calls_.add("adjust", routine::menu_sound_adjust, 1);
        // All four entries start enabled and all four controllers start in state 1, so a test only
        // writes the ones it changes.
        for (std::uint32_t e = 0; e < 4; ++e) write_u8(rdram(), game::g_adjust_item_shown.address + e, 1);
        for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), game::g_controller_states.address + 16 * i, 1);
        front_end();
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void front_end() { write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kScreenAdjust); }
    void race(std::uint32_t player) {
        write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kRacing);
        write_u32(rdram(), game::g_race_control_player.address, player);
    }
    // One frame with the words in the place the context reads them from.
    Log frame(const Words& w) {
        // The place for the words follows from the mode and player in memory, so front_end() or
        // race() must come before frame().
        const bool front = (runtime::mem_u32(rdram(), game::g_game_mode.address) & game::mode_mask::kFrontEnd) != 0;
        const std::uint32_t player = runtime::mem_u32(rdram(), game::g_race_control_player.address);
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Every place the words should not come from is zeroed. A page that read another
            // player's words, or the menu's during a race, would see no input and its log would
            // differ.
            write_u32(rdram(), game::g_port_pressed.address + 4 * i, !front && i == player ? w.pressed : 0);
            write_u32(rdram(), game::g_port_held.address + 4 * i, !front && i == player ? w.held : 0);
            write_u32(rdram(), game::g_port_repeat.address + 4 * i, !front && i == player ? w.repeat : 0);
        }
        write_u32(rdram(), game::g_menu_buttons_pressed.address, front ? w.pressed : 0);
        write_u32(rdram(), game::g_menu_buttons_held.address, front ? w.held : 0);
        write_u32(rdram(), game::g_menu_buttons_repeat.address, front ? w.repeat : 0);
        // Cleared just before the call, so the returned log holds this frame only.
        calls_.clear();
        machine_.call().call(routine::screen_adjust_menu);
        return calls_.log();
    }
    std::int32_t offset0() { return mem_s32(rdram(), game::g_screen_adjust_offset0.address); }
    std::int32_t offset1() { return mem_s32(rdram(), game::g_screen_adjust_offset1.address); }
    std::int32_t cursor() { return mem_s32(rdram(), game::g_adjust_selected.address); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(ScreenPositionPage, ShiftsStepOnRepeatPulsesWhileHeldAndStopAtThirtyTwoInBothContexts) {
    struct Case {
        const char* what;
        bool in_race;
        std::int32_t cursor;
        std::int32_t start;
        Words words;
        Log log;  // after the set-up
        std::int32_t offset0, offset1;
    };
    // Entry 0 steps offset 0, the second video argument, and entry 1 steps offset 1, the first. A
    // step is 1 per pulse: 5 becomes 6 or 4. At the limit the value stays, 32 + 1 giving 32, yet
    // the sound and the video call still happen. The sound receives the pressed word, hence
    // adjust(0) when only the repeat word is set. On entry 3 a pulse makes the sound but moves
    // nothing.
    const Case cases[] = {
        {"entry 0 up", false, 0, 5, {0x2000, 0x2000, 0x2000}, {"adjust(8192)", "video(0,6)", "items"}, 6, 0},
        {"entry 0 down", false, 0, 5, {0x1000, 0x1000, 0x1000}, {"adjust(4096)", "video(0,4)", "items"}, 4, 0},
        {"held, no pulse", false, 0, 5, {0, 0x2000, 0}, {"items"}, 5, 0},
        {"held, pulse only", false, 0, 5, {0, 0x2000, 0x2000}, {"adjust(0)", "video(0,6)", "items"}, 6, 0},
        {"clamped high", false, 0, 32, {0, 0x2000, 0x2000}, {"adjust(0)", "video(0,32)", "items"}, 32, 0},
        {"entry 1 clamped low", false, 1, -32, {0, 0x1000, 0x1000}, {"adjust(0)", "video(-32,0)", "items"}, 0, -32},
        {"reset entry ignores the step", false, 3, 5, {0, 0x2000, 0x2000}, {"adjust(0)", "items"}, 0, 0},
        {"race: the controlling player",
         true,
         0,
         5,
         {0x2000, 0x2000, 0x2000},
         {"adjust(8192)", "video(0,6)", "items"},
         6,
         0},
        {"held keeps the cursor", false, 0, 5, {0x800, 0x1000, 0}, {"items"}, 5, 0},
    };
    for (const Case& c : cases) {
        if (c.in_race) {
            race(2);
        } else {
            front_end();
        }
        // Marks the page as open, so the log starts after the set-up.
        write_u8(rdram(), game::g_adjust_page_open.address, 1);
        write_u32(rdram(), game::g_adjust_selected.address, static_cast<std::uint32_t>(c.cursor));
        // Only the shift under the cursor gets the start value. With the cursor on entry 3 both
        // start at 0, whatever the case's start says.
        write_u32(rdram(), game::g_screen_adjust_offset0.address,
                  static_cast<std::uint32_t>(c.cursor == 0 ? c.start : 0));
        write_u32(rdram(), game::g_screen_adjust_offset1.address,
                  static_cast<std::uint32_t>(c.cursor == 1 ? c.start : 0));
        // Settings 20 and 19 mirror offsets 0 and 1 as signed bytes: -32 is stored as 0xE0 and
        // read back as -32. They are filled beforehand because a frame without a step is still
        // expected to find them equal.
        write_u8(rdram(), game::g_settings.address + 20, static_cast<std::uint8_t>(offset0()));
        write_u8(rdram(), game::g_settings.address + 19, static_cast<std::uint8_t>(offset1()));
        // This runs the frame; the checks below read the memory it leaves.
        EXPECT_EQ(frame(c.words), c.log) << c.what;
        EXPECT_EQ(offset0(), c.offset0) << c.what;
        EXPECT_EQ(offset1(), c.offset1) << c.what;
        {
            EXPECT_EQ(mem_s8(rdram(), game::g_settings.address + 20), c.offset0) << c.what << ": setting 20";
            EXPECT_EQ(mem_s8(rdram(), game::g_settings.address + 19), c.offset1) << c.what << ": setting 19";
        }
    }
}

TEST_F(ScreenPositionPage, TheCursorSkipsDisabledEntriesWrapsAndStaysOnTheOnlyEnabledOne) {
    write_u8(rdram(), game::g_adjust_page_open.address, 1);
    write_u8(rdram(), game::g_adjust_item_shown.address + 1, 0);
    write_u32(rdram(), game::g_adjust_selected.address, 0);
    EXPECT_EQ(frame({0x800, 0, 0}), (Log{"move(2048)", "items"}));
    EXPECT_EQ(cursor(), 2) << "entry 1 skipped";
    // Two more moves go from 2 to 3 and then past the end to 0.
    frame({0x800, 0, 0});
    frame({0x800, 0, 0});
    EXPECT_EQ(cursor(), 0) << "3 wraps to 0";
    frame({0x400, 0, 0});
    EXPECT_EQ(cursor(), 3) << "0 wraps back to 3";

    // With entry 2 alone enabled, the search goes round in either direction and ends where it
    // began.
    for (std::uint32_t e = 0; e < 4; ++e) write_u8(rdram(), game::g_adjust_item_shown.address + e, e == 2);
    write_u32(rdram(), game::g_adjust_selected.address, 2);
    frame({0x400, 0, 0});
    EXPECT_EQ(cursor(), 2);
    frame({0x800, 0, 0});
    EXPECT_EQ(cursor(), 2);
}

// A search that only stopped at an enabled entry would never return here, so the test would hang
// rather than fail. The move sound is still made, although the cursor stays.
TEST_F(ScreenPositionPage, MendWithNoEntryEnabledTheCursorSearchStopsAfterOneTurn) {
    write_u8(rdram(), game::g_adjust_page_open.address, 1);
    for (std::uint32_t e = 0; e < 4; ++e) write_u8(rdram(), game::g_adjust_item_shown.address + e, 0);
    write_u32(rdram(), game::g_adjust_selected.address, 2);
    EXPECT_EQ(frame({0x800, 0, 0}), (Log{"move(2048)", "items"}));
    EXPECT_EQ(cursor(), 2) << "the frame ends and the cursor stays";
    frame({0x400, 0, 0});
    EXPECT_EQ(cursor(), 2);
}

TEST_F(ScreenPositionPage, ResetClearsBothShiftsTheirSettingsAndTheFilterWordOnlyOnTheResetEntry) {
    write_u8(rdram(), game::g_adjust_page_open.address, 1);
    write_u32(rdram(), game::g_screen_adjust_offset0.address, 7);
    write_u32(rdram(), game::g_screen_adjust_offset1.address, static_cast<std::uint32_t>(-9));
    write_u8(rdram(), game::g_settings.address + 20, 7);
    write_u8(rdram(), game::g_settings.address + 19, static_cast<std::uint8_t>(-9));
    // This word and the next start non-zero, so finding 0 at the end proves that the reset wrote
    // them.
    write_u32(rdram(), game::g_screen_adjust_reset_word.address, 3);
    write_u32(rdram(), game::g_option_vi_dither_filter.address, 1);
    write_u32(rdram(), game::g_adjust_selected.address, 2);
    EXPECT_EQ(frame({0x2, 0, 0}), Log{"items"}) << "confirm elsewhere does nothing";
    EXPECT_EQ(offset0(), 7);
    write_u32(rdram(), game::g_adjust_selected.address, 3);
    // Both shifts are cleared before the single video call, which therefore gets 0 for each.
    EXPECT_EQ(frame({0x2, 0, 0}), (Log{"video(0,0)", "items"}));
    EXPECT_EQ(offset0(), 0);
    EXPECT_EQ(offset1(), 0);
    EXPECT_EQ(mem_s8(rdram(), game::g_settings.address + 20), 0);
    EXPECT_EQ(mem_s8(rdram(), game::g_settings.address + 19), 0);
    EXPECT_EQ(mem_s32(rdram(), game::g_screen_adjust_reset_word.address), 0);
    EXPECT_EQ(mem_s32(rdram(), game::g_option_vi_dither_filter.address), 0);
}

TEST_F(ScreenPositionPage, TheFirstFrameSetsUpAndTheWayOutGoesToTheMainMenuOrThePauseMenu) {
    // One frame goes through the whole visit: set-up, choice sound, a last update of the items,
    // then the release.
    EXPECT_EQ(frame({0x4, 0, 0}), (Log{"setup", "choice(4)", "items", "release"}))
        << "the words read before the set-up still act";
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_game_mode_request.address), game::mode_bit::kMainMenu);

    race(1);
    // The set-up is a fake that writes nothing but the open byte, so the leave word is put back to
    // 0 by hand before the second visit.
    write_u32(rdram(), game::g_screen_adjust_leave.address, 0);
    // In a race the way out is a race state call after the release, where the front end requests a
    // game mode.
    EXPECT_EQ(frame({0x1, 0, 0}), (Log{"setup", "choice(1)", "items", "release", "state(1)"}));
}

TEST_F(ScreenPositionPage, TheHeaderFollowsTheControllingPlayersControllerInTheRaceOnly) {
    write_u8(rdram(), game::g_adjust_page_open.address, 1);
    // Controller states are 16 bytes apart, so this is controller 1, the one that race(1) puts in
    // control.
    write_u8(rdram(), game::g_controller_states.address + 16, 0);
    EXPECT_EQ(frame({}), Log{"items"}) << "front end: no header check";
    race(1);
    EXPECT_EQ(frame({}), (Log{"items", "header"}));
    // The header is updated when the state changes, not on every frame it stays 0; the return to 1
    // below counts as a change as well.
    EXPECT_EQ(frame({}), Log{"items"}) << "told once";
    write_u8(rdram(), game::g_controller_states.address + 16, 1);
    EXPECT_EQ(frame({}), (Log{"items", "header"})) << "back again";
}

}  // namespace
}  // namespace screen_position_page_test
