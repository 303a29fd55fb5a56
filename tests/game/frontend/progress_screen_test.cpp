// The progress screen frame by frame, with its set-up, release and scene replaced by recording
// fakes: the rows each record allows and the levels it opens, the cursor skipping rows, the
// level search over opened levels (and its end on a table that opens none), the start-from
// wrap, the start-anew question, the code keyboard opening, the finished-game preview, and the
// ways out (start, back, a pulled pak, an abort, the return path after a race).
#include "game/frontend/progress_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/frontend/progress_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Keeps the frame routine, the row update and the row test real and fakes what surrounds them. The
// ready flag ties the two halves together: the fake set-up raises it, the fake release clears it,
// and a frame that finds it clear runs the set-up again.
class ProgressScreen : public ProgressMachine {
protected:
    ProgressScreen() {
        calls_.add("setup", game::routine::fe_progress_setup);
        // Does the least a frame needs from the set-up: mark the screen ready, put the cursor on
        // row 0 and run the real row update, so the usable rows follow the record that the test
        // has stored.
        calls_.on("setup", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            write_u8(m, game::g_progress_ready.address, 1);
            write_u32(m, game::g_progress_cursor.address, 0);
            runtime::GuestCall(m, ctx).call(game::routine::fe_progress_rows_update);
        });
        calls_.add("release", game::routine::fe_progress_release);
        calls_.on("release",
                  [](std::uint8_t* m, runtime::GuestCpuContext*) { write_u8(m, game::g_progress_ready.address, 0); });
        calls_.add("scene", game::routine::fe_progress_scene_update);
        calls_.add("keyboard", game::routine::fe_progress_code_keyboard);
    }

    // The pressed word is written on every call, with 0 by default, so a button from one frame
    // does not carry over into the next.
    void frame(std::uint32_t pressed = 0) {
        write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        call(game::routine::fe_progress_screen);
    }
    // Clearing the ready flag forces a set-up on the new record even if a screen was already open.
    // The log is emptied afterwards, so a test sees only the calls made by its own frames.
    void open(bool running, std::int8_t level, std::int8_t completed, std::int8_t total = 8) {
        set_record(running, level, completed, total);
        write_u8(rdram(), game::g_progress_ready.address, 0);
        frame();
        calls_.clear();
    }
    std::int32_t cursor() { return mem_s32(rdram(), game::g_progress_cursor.address); }
    void set_cursor(std::int32_t row) { write_u32(rdram(), game::g_progress_cursor.address, row); }
    std::int32_t level() { return mem_s32(rdram(), game::g_progress_level.address); }
    bool flag(const game::GuestGlobal& g) { return mem_u8(rdram(), g.address) != 0; }
    // The calls that matter on the way out, in the order they were made; the order of the names in
    // this list has no effect.
    Log leaving() { return picked({"entrants", "clear_slot", "release", "mode"}); }
};

TEST_F(ProgressScreen, RowsAndOpenedLevelsFollowTheRecord) {
    struct Case {
        bool running;
        std::int8_t level, completed, total;
        bool expanded;
        bool can_continue, start_from_row;
        std::uint8_t opened[4];  // table-3 bytes of levels 1..3 and the table-8 byte of level 3
    };
    // Levels from 1 up to the record's level are opened, whatever the completed count. Level 3
    // with expanded memory opens 1, 2 and 3; without it level 2 stays shut while 1 and 3 open.
    // Level 0 opens nothing. Continuing needs a running game with fewer completed than the total,
    // and on level 2 the expanded memory as well.
    const Case cases[] = {
        {false, 0, 0, 8, true, false, false, {0, 0, 0, 0}}, {true, 0, 3, 8, true, true, true, {0, 0, 0, 0}},
        {true, 1, 8, 8, true, false, true, {1, 0, 0, 0}},  // complete: nothing left to continue
        {true, 2, 9, 8, true, false, true, {1, 1, 0, 0}},   {true, 3, 2, 8, true, true, true, {1, 1, 1, 1}},
        {true, 2, 2, 8, false, false, true, {1, 0, 0, 0}},  // level 2 needs the expanded memory
        {true, 3, 2, 8, false, true, true, {1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        // Opened bytes would otherwise survive into the next case, and a case that expects a level
        // to be shut would read what an earlier one had opened.
        for (std::uint32_t i = 0; i < 0x1A8; ++i) write_u8(rdram(), game::g_progress_table_1.address + i, 0);
        write_u8(rdram(), game::g_ram_expanded.address, c.expanded ? 1 : 0);
        set_record(c.running, c.level, c.completed, c.total);
        call(game::routine::fe_progress_rows_update);
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.completed));
        EXPECT_EQ(flag(game::g_progress_can_continue), c.can_continue);
        EXPECT_EQ(flag(game::g_progress_in_progress), c.start_from_row);
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_table_3.address + 1), c.opened[0]);
        // Levels 1 and 2 sit at offset level + 3 in table 1 but at the level itself in table 3, so
        // level 1 is byte 4 here and byte 1 there.
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_table_1.address + 4), c.opened[0]);
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_table_8.address + 1), c.opened[0]);
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_table_3.address + 2), c.opened[1]);
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_table_1.address + 5), c.opened[1]);
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_table_3.address + 3), c.opened[2]);
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_table_8.address + 3), c.opened[3]);
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_table_1.address + 6), 0);  // level 3 opens no table-1 byte
    }
}

TEST_F(ProgressScreen, CodeRowOnlyForDataThatIsNotOnAPak) {
    for (bool on_pak : {false, true}) {
        set_note(0, on_pak);
        // The routine takes the row number as its argument and answers 1 or 0, so it can be asked
        // directly without running a frame.
        EXPECT_EQ(machine_.call().s32(3).call(game::routine::fe_progress_row_enabled), on_pak ? 0u : 1u);
    }
    // The note is still on a pak from the last pass of the loop, yet row 2 stays usable. Row 4 is
    // past the last row and is answered with 0.
    EXPECT_EQ(machine_.call().s32(2).call(game::routine::fe_progress_row_enabled), 1u);
    EXPECT_EQ(machine_.call().s32(4).call(game::routine::fe_progress_row_enabled), 0u);
}

TEST_F(ProgressScreen, ReturnPathAfterARace) {
    // Coming back with this value, the screen opens as usual: the return word is settled to 1, the
    // set-up runs and no mode is requested.
    write_u32(rdram(), game::g_game_mode_return.address, 0x4000);
    frame();
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), 1u);
    EXPECT_EQ(picked({"setup", "mode"}), (Log{"setup"}));
    calls_.clear();
    write_u32(rdram(), game::g_game_mode_return.address, 0x100);
    // Cleared so that the set-up could run again. That it does not shows that the return value
    // 0x100 is handled first.
    write_u8(rdram(), game::g_progress_ready.address, 0);
    frame();
    // The whole log is compared here, so this frame asked for the mode and did nothing else, not
    // even the scene.
    EXPECT_EQ(calls_.log(), (Log{"mode(128)"}));
}

TEST_F(ProgressScreen, CursorMovesOnlyOverUsableRows) {
    // Nothing running, data on a pak: only row 2 usable.
    set_note(0, true);
    open(false, 0, 0);
    EXPECT_EQ(cursor(), 2);
    // With a single usable row the search goes all the way round and lands where it began, in both
    // directions.
    for (std::uint32_t button : {kUp, kDown}) {
        frame(button);
        EXPECT_EQ(cursor(), 2);
    }
    // Running with a count: all four rows; the cursor wraps both ways.
    set_note(0, false);
    open(true, 0, 3);
    EXPECT_EQ(cursor(), 0);
    // From row 0, up wraps to 3 and then goes to 2; down goes to 3, wraps to 0 and ends on 1.
    const std::pair<std::uint32_t, std::int32_t> moves[] = {{kUp, 3}, {kUp, 2}, {kDown, 3}, {kDown, 0}, {kDown, 1}};
    for (const auto& [button, row] : moves) {
        frame(button);
        EXPECT_EQ(cursor(), row);
    }
    EXPECT_EQ(picked({"move"}).size(), 5u);
}

TEST_F(ProgressScreen, LevelSkipsLevelsNoPlayerHasOpened) {
    open(false, 0, 0);
    // The raise and lower buttons change the level only with the cursor on row 2, so the steps
    // below would mean nothing elsewhere.
    ASSERT_EQ(cursor(), 2);
    open_levels_ = {0, 2};
    // Raising from 0 passes the shut level 1 to reach 2, then passes 3 and wraps to 0. Lowering
    // from 0 wraps past 3 to 2, then passes 1 to reach 0.
    const std::pair<std::uint32_t, std::int32_t> steps[] = {{kRaise, 2}, {kRaise, 0}, {kLower, 2}, {kLower, 0}};
    for (const auto& [button, expected] : steps) {
        frame(button);
        EXPECT_EQ(level(), expected);
    }
    // With level 0 alone open the search comes full circle. The level does not change, but the
    // press still counts as an adjustment, which makes five below.
    open_levels_ = {0};
    frame(kRaise);
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(picked({"adjust"}).size(), 5u);
}

TEST_F(ProgressScreen, LevelSearchOverATableThatOpensNothingEndsAndKeepsTheLevel_Mend) {
    open(false, 0, 0);
    write_u32(rdram(), game::g_progress_level.address, 1);
    open_levels_ = {};
    frame(kLower);
    EXPECT_EQ(level(), 1);
    // One question for each of the four levels and then the search gives up. Level 1 stays
    // although it is not open itself.
    EXPECT_EQ(picked({"level_open"}).size(), 4u);
}

TEST_F(ProgressScreen, StartFromWrapsBetweenZeroAndTheCompletedCount) {
    open(true, 0, 3);
    set_cursor(1);
    // The range is 0 to 3, both ends included. From 3, raising wraps to 0, lowering wraps back to
    // 3, lowering again gives 2 and raising gives 3.
    const std::pair<std::uint32_t, std::int16_t> steps[] = {{kRaise, 0}, {kLower, 3}, {kLower, 2}, {kRaise, 3}};
    // The set-up leaves the value at the completed count.
    write_u32(rdram(), game::g_progress_start_from.address, 0);
    // The value is a halfword at this address. The word write before it also clears the other
    // half, so nothing left there can be mistaken for part of the value.
    runtime::write_u16(rdram(), game::g_progress_start_from.address, 3);
    for (const auto& [button, expected] : steps) {
        frame(button);
        EXPECT_EQ(mem_s16(rdram(), game::g_progress_start_from.address), expected);
    }
}

TEST_F(ProgressScreen, StartingAnewOverARunningGameAsksFirst) {
    open(true, 0, 3);
    set_cursor(2);
    write_u32(rdram(), game::g_progress_level.address, 1);
    // Starting anew would overwrite a running game, so the first accept only opens the question
    // and nothing is cleared or released yet.
    frame(kAccept);
    EXPECT_TRUE(flag(game::g_progress_prompt));
    EXPECT_TRUE(leaving().empty());
    frame(kUp);  // the cursor stays while the question is open
    EXPECT_EQ(cursor(), 2);
    frame(kRaise);
    EXPECT_TRUE(flag(game::g_progress_answer));
    frame(kAccept);
    // The slot is cleared for the chosen level, 1, before the entrants are handled, and the screen
    // is released before the mode request.
    EXPECT_EQ(leaving(), (Log{"clear_slot(1)", "entrants", "release", "mode(128)"}));
    EXPECT_EQ(picked({"sound"}), (Log{"sound(37)", "sound(37)"}));
}

TEST_F(ProgressScreen, BackClosesTheQuestionBeforeLeaving) {
    open(true, 0, 3);
    set_cursor(2);
    frame(kAccept);
    frame(kRaise);
    frame(kBack);
    // Back also resets the answer. Otherwise a question opened later would start with the earlier
    // yes already chosen.
    EXPECT_FALSE(flag(game::g_progress_prompt));
    EXPECT_FALSE(flag(game::g_progress_answer));
    EXPECT_EQ(mem_u32(rdram(), game::g_progress_snap.address), 1u);
    EXPECT_TRUE(leaving().empty());
    frame(kBack);
    // Leaving by back touches neither the slot nor the entrants, unlike the ways that start a
    // game.
    EXPECT_EQ(leaving(), (Log{"release", "mode(64)"}));
    EXPECT_EQ(picked({"sound"}).back(), "sound(38)");
}

TEST_F(ProgressScreen, QuickButtonContinuesOrStartsAnew) {
    open(true, 0, 3);
    frame(kQuick);
    // Row 0 is usable, so the quick button continues the running game and no slot is cleared.
    EXPECT_EQ(leaving(), (Log{"entrants", "release", "mode(128)"}));
    // Without row 0 it is accept on row 2: nothing running, so it starts at once.
    calls_.clear();
    open(false, 0, 0);
    write_u32(rdram(), game::g_progress_level.address, 2);
    frame(kQuick);
    EXPECT_EQ(cursor(), 2);
    // The slot is cleared for level 2, the level set above, and no question comes first because
    // there is no running game to lose.
    EXPECT_EQ(leaving(), (Log{"clear_slot(2)", "entrants", "release", "mode(128)"}));
    EXPECT_EQ(picked({"sound"}), (Log{"sound(46)"}));
}

TEST_F(ProgressScreen, StartOnRowsOneAndThreeRebuildsWithoutAModeRequest) {
    open(true, 0, 3);
    set_cursor(1);
    // The leave word is set by hand, so the frame goes straight to leaving with the cursor on row
    // 1.
    write_u32(rdram(), game::g_progress_leave.address, game::progress_leave::kStart);
    frame();
    EXPECT_EQ(leaving(), (Log{"release"}));
    // The leave word has to return to 0, or the rebuilt screen would leave again on its next
    // frame.
    EXPECT_EQ(mem_s32(rdram(), game::g_progress_leave.address), 0);
    calls_.clear();
    frame();
    // The release cleared the ready flag and no mode change was requested, so the next frame
    // builds the screen again.
    EXPECT_EQ(picked({"setup"}).size(), 1u);
}

TEST_F(ProgressScreen, AcceptOnTheCodeRowOpensAFreshKeyboard) {
    const char empty[] = "....................";
    // The size counts the closing zero, so 21 bytes are stored here and compared below: twenty
    // dots and the terminator.
    for (std::uint32_t i = 0; i < sizeof(empty); ++i) write_u8(rdram(), game::kEmptyCodeText + i, empty[i]);
    open(false, 0, 0);
    // Values left by an earlier entry. Each must be reset when the keyboard opens, so none of them
    // may start out at its reset value.
    write_u8(rdram(), game::g_code_invalid.address, 1);
    write_u8(rdram(), game::g_code_refused.address, 1);
    runtime::write_u16(rdram(), game::g_code_length.address, 7);
    runtime::write_u16(rdram(), game::g_code_key.address, static_cast<std::uint16_t>(-2));
    set_cursor(3);
    frame(kAccept);
    EXPECT_TRUE(flag(game::g_progress_code_entry));
    EXPECT_EQ(mem_s16(rdram(), game::g_code_length.address), 0);
    EXPECT_EQ(mem_s16(rdram(), game::g_code_key.address), 0);
    EXPECT_FALSE(flag(game::g_code_invalid));
    EXPECT_FALSE(flag(game::g_code_refused));
    for (std::uint32_t i = 0; i < sizeof(empty); ++i)
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_code_text.address + i), static_cast<std::uint8_t>(empty[i]));
    calls_.clear();
    frame(kBack);  // the keyboard has the buttons now
    // Back reaches the keyboard routine alone: no menu sound is played and the screen is not
    // released.
    EXPECT_EQ(picked({"keyboard", "sound", "release"}), (Log{"keyboard"}));
}

TEST_F(ProgressScreen, PreviewTurnsUntilAChoiceButtonClosesIt) {
    open(true, 0, 8);
    // The fake set-up builds no preview even for a finished record, so the flag and two
    // recognisable handles are stored by hand.
    write_u8(rdram(), game::g_progress_preview_shown.address, 1);
    write_u32(rdram(), game::g_progress_preview_nodes.address, 7);
    write_u32(rdram(), game::g_progress_preview_nodes.address + 4, 8);
    runtime::write_f32(rdram(), game::kProgressSceneConstants + game::progress_constant::kPreviewTurn, 0.5f);
    float angle = 0.0f;
    // The angle arrives in a floating-point register, so the handler reads f12 from the context
    // while the call is running.
    calls_.on("turn", [&angle](std::uint8_t*, runtime::GuestCpuContext* ctx) { angle = runtime::fpr_float(*ctx, 12); });
    frame(kUp);
    ASSERT_EQ(calls_["turn"].calls().size(), 1u);
    // 0.5 x (0.1 x -90) in f12, the matrix in a1.
    EXPECT_EQ(angle, 0.5f * (0.1f * -90.0f));
    EXPECT_EQ(calls_["turn"].calls()[0].args[1], game::g_progress_preview_matrix.address);
    // Up neither closes the preview nor moves the cursor hidden behind it.
    EXPECT_TRUE(picked({"free", "confirm", "move"}).empty());
    frame(kBack);
    // The closing press is used up by the preview: both nodes are freed, root first, and the
    // screen itself stays open.
    EXPECT_EQ(picked({"free", "confirm", "release"}), (Log{"free(7)", "free(8)", "confirm(4)"}));
    EXPECT_FALSE(flag(game::g_progress_preview_shown));
    EXPECT_EQ(mem_s32(rdram(), game::g_progress_preview_nodes.address), -1);
    EXPECT_EQ(mem_s32(rdram(), game::g_progress_preview_nodes.address + 4), -1);
    EXPECT_EQ(mem_u32(rdram(), game::g_progress_snap.address), 1u);
}

TEST_F(ProgressScreen, PulledPakOrAbortReleasesBeforeTheRequest) {
    set_players(2);
    set_note(1, true);
    open(true, 0, 3);
    changed_port_ = 1;
    frame(kAccept);
    // The pulled pak wins over the accept pressed in the same frame. The screen is released before
    // the request, and the scene is not updated after it.
    EXPECT_EQ(picked({"release", "mode", "scene"}), (Log{"release", "mode(32)"}));
    calls_.clear();
    changed_port_ = -1;
    write_u8(rdram(), game::g_screen_abort.address, 1);
    frame();
    // The earlier release left the screen unready, so this frame sets it up first. Unlike the
    // pulled pak, an abort still lets the scene update run after the request.
    EXPECT_EQ(picked({"setup", "release", "mode", "scene"}), (Log{"setup", "release", "mode(4)", "scene"}));
}

TEST_F(ProgressScreen, BrokenSaveChainLeavesNoRecordAndOnlyRowTwo) {
    // The first player's save is reached through this cell. With a value that is no guest address
    // the lookup must give up and store a null record rather than follow it.
    write_u32(rdram(), kEntryCells, 0x00001234u);  // not a guest address
    frame();
    EXPECT_EQ(mem_u32(rdram(), game::g_progress_record.address), 0u);
    // The set-up starts the cursor on row 0, which needs a running game, so it has to move on to
    // row 2.
    EXPECT_EQ(cursor(), 2);
    EXPECT_FALSE(flag(game::g_progress_can_continue));
}

}  // namespace
}  // namespace frontend_test
