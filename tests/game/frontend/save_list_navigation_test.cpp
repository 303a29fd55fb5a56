// A choosing player's list on fabricated notes: the cursor's skips (notes held by others, the
// entries another player is using), the window over more than eight notes, the port and
// options toggles and what each button does.
#include <gtest/gtest.h>

#include "game/frontend/save_select_tables.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "tests/game/frontend/save_select_machine.h"

namespace frontend_test {
namespace {

namespace ss = game::save_select;
using Log = std::vector<std::string>;

// Runs the choosing state of the save list one frame at a time and compares cursor, note cell,
// port, options, state and sounds with expected values. choosing_on_port_zero builds the list; a
// test then places the cursor, feeds input through press and calls navigate, and step wraps that
// for one direction. Entry 1 is the port selector, 3 to 10 are the window of notes, 11 is create
// and 12 is delete. A position on a note is the entry plus the note cell, so tests that put the
// cursor on a note set both.
class SaveListNavigation : public SaveSelectTest {
protected:
    // Players on port 0 with `notes` notes there, all choosing with the cursor on entry 0.
    std::vector<std::uint32_t> choosing_on_port_zero(std::int32_t players, int notes) {
        set_players(players);
        std::vector<std::uint32_t> cells;
        for (int i = 0; i < notes; ++i) cells.push_back(add_note(0, "N" + std::to_string(i)));
        status_update();
        for (std::int32_t p = 0; p < players; ++p) {
            runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_port, p), 0);
            set_cursor(p, 0);
            set_state(p, ss::kChoosing);
        }
        // Entering kChoosing can put a list back on the player's own port, so the port is written
        // again after the state change; a second player could otherwise be looking at port 1.
        for (std::int32_t p = 0; p < players; ++p)
            runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_port, p), 0);
        // The enabled flags follow the port, so they are rebuilt for all players (-1) once the
        // ports are final.
        flags_update(-1);
        return cells;
    }
    // One press of `direction` for player p; the cursor and note cell after it.
    std::pair<std::int32_t, std::uint32_t> step(std::int32_t p, std::uint32_t direction) {
        // The direction goes in as repeat input with no button pressed, and is cleared after the
        // frame so that it does not act twice.
        press(p, 0, direction);
        navigate(p);
        press(p, 0, 0);
        return {cursor(p), note_cell(p)};
    }
};

TEST_F(SaveListNavigation, DownWalksTheNotesThroughTheWindowAndScrollsPastIt) {
    const auto cells = choosing_on_port_zero(1, 10);
    // Entry 2 is not enabled on a port with notes, so the step after the port selector lands on 3.
    std::vector<std::pair<std::int32_t, std::uint32_t>> expected = {{1, 0}};
    for (int k = 0; k < 8; ++k) expected.push_back({3 + k, cells[k]});
    // At the bottom of the window the cursor stays on entry 10 while the note cell advances, which
    // brings in the ninth and tenth notes.
    expected.push_back({10, cells[8]});
    expected.push_back({10, cells[9]});
    expected.push_back({11, 0});
    expected.push_back({12, 0});
    expected.push_back({0, 0});
    for (const auto& want : expected) EXPECT_EQ(step(0, ss::kDown), want);
}

TEST_F(SaveListNavigation, UpFromTheTopWrapsToTheLastAcceptableEntryAndScrollsBack) {
    const auto cells = choosing_on_port_zero(1, 10);
    EXPECT_EQ(step(0, ss::kUp), (std::pair<std::int32_t, std::uint32_t>{12, 0})) << "13 is never enabled";
    EXPECT_EQ(step(0, ss::kUp), (std::pair<std::int32_t, std::uint32_t>{11, 0}));
    EXPECT_EQ(step(0, ss::kUp), (std::pair<std::int32_t, std::uint32_t>{10, cells[9]}));
    // Seven steps lead from entry 10 with cells[9] to entry 3 with cells[2]. The cursor is then at
    // the top of the window with two notes still above it.
    for (int k = 0; k < 7; ++k) step(0, ss::kUp);
    EXPECT_EQ(step(0, ss::kUp), (std::pair<std::int32_t, std::uint32_t>{3, cells[1]})) << "the window scrolls back";
    EXPECT_EQ(step(0, ss::kUp), (std::pair<std::int32_t, std::uint32_t>{3, cells[0]}));
    EXPECT_EQ(step(0, ss::kUp), (std::pair<std::int32_t, std::uint32_t>{1, 0}));
}

TEST_F(SaveListNavigation, ANoteHeldByAnotherPlayerIsSkippedBothWays) {
    const auto cells = choosing_on_port_zero(2, 3);
    // The link is written after the setup because entering kChoosing clears it.
    runtime::write_u32(rdram(), ss::save_link_address(0), cells[1]);
    set_cursor(1, 3);
    set_note_cell(1, cells[0]);
    EXPECT_EQ(step(1, ss::kDown), (std::pair<std::int32_t, std::uint32_t>{5, cells[2]}));
    EXPECT_EQ(step(1, ss::kUp), (std::pair<std::int32_t, std::uint32_t>{3, cells[0]}));
}

TEST_F(SaveListNavigation, CreateAndDeleteAreSkippedWhileAnotherPlayerUsesThem) {
    struct Case {
        std::int32_t other_state;
        std::int32_t first_down, second_down;
    };
    // With one note at entry 3, the way down is 11, 12 and back to 0. A player who is naming takes
    // 11 out, which leaves 12 and 0; one who is deleting takes 12 out, which leaves 11 and 0; a
    // confirmed one blocks neither.
    for (const Case& c : {Case{ss::kNaming, 12, 0}, Case{ss::kDeleting, 11, 0}, Case{ss::kConfirmed, 11, 12}}) {
        // Empties the profile list, so that each case has one note instead of adding to those of
        // the case before.
        runtime::write_u32(rdram(), game::g_profile_list.address + 8, 0);
        runtime::write_u32(rdram(), game::g_profile_list.address + 12, 0);
        const auto cells = choosing_on_port_zero(2, 1);
        runtime::write_u32(rdram(), ss::word_of(game::g_save_select_state, 1),
                           static_cast<std::uint32_t>(c.other_state));
        set_cursor(0, 3);
        set_note_cell(0, cells[0]);
        EXPECT_EQ(step(0, ss::kDown).first, c.first_down) << c.other_state;
        EXPECT_EQ(step(0, ss::kDown).first, c.second_down) << c.other_state;
    }
}

TEST_F(SaveListNavigation, ACursorOnAnEntryThatWentAwayMovesUpToAnAcceptableOne) {
    const auto cells = choosing_on_port_zero(2, 3);
    set_cursor(0, 5);
    set_note_cell(0, cells[2]);
    runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_options, 0), 1);
    // Player 1 now holds the note at entry 5, so a frame without input must move player 0 up to
    // entry 4 and close the options.
    runtime::write_u32(rdram(), ss::save_link_address(1), cells[2]);
    navigate(0);
    EXPECT_EQ(cursor(0), 4);
    EXPECT_EQ(note_cell(0), cells[1]);
    EXPECT_EQ(runtime::mem_u8(rdram(), ss::byte_of(game::g_save_select_options, 0)), 0);
}

TEST_F(SaveListNavigation, SidewaysChangesThePortOnEntryOneAndTheOptionsElsewhere) {
    choosing_on_port_zero(1, 2);
    add_note(3, "FAR");
    status_update();
    set_cursor(0, 1);
    step(0, ss::kLeft);
    EXPECT_EQ(list_port(0), 3);
    EXPECT_EQ(enabled_row(0), "11010000000110") << "rebuilt for port 3 at once";
    step(0, ss::kRight);
    EXPECT_EQ(list_port(0), 0);
    set_cursor(0, 0);
    step(0, ss::kRight);
    EXPECT_EQ(runtime::mem_u8(rdram(), ss::byte_of(game::g_save_select_options, 0)), 1);
    calls_.clear();
    // The options byte is still 1 from entry 0, and a press to the right on create must leave it
    // so.
    set_cursor(0, 11);
    step(0, ss::kRight);
    EXPECT_EQ(runtime::mem_u8(rdram(), ss::byte_of(game::g_save_select_options, 0)), 1);
    EXPECT_TRUE(calls_named("menu_sound").empty()) << "other entries make no sound";
}

TEST_F(SaveListNavigation, ButtonsActOnTheEntryUnderTheCursor) {
    struct Case {
        const char* what;
        std::int32_t entry;
        std::uint32_t button;
        std::uint8_t options;
        std::uint32_t load;
        std::int32_t state;
        bool link_is_note;
    };
    const Case cases[] = {
        {"A on a note confirms it", 3, ss::kButtonA, 0, 1, ss::kConfirmed, true},
        {"A on create confirms without a note", 11, ss::kButtonA, 0, 1, ss::kConfirmed, false},
        {"confirm on a note", 3, ss::kButtonConfirm, 0, 1, ss::kConfirmed, true},
        {"confirm on a note with options opens its page", 3, ss::kButtonConfirm, 1, 1, ss::kSettingsPage, true},
        {"options on a note that fails to load", 3, ss::kButtonConfirm, 1, 0, ss::kChoosing, true},
        {"confirm without a pak", 0, ss::kButtonConfirm, 0, 1, ss::kConfirmed, false},
        {"options without a pak", 0, ss::kButtonConfirm, 1, 0, ss::kSettingsPage, false},
        {"confirm on create", 11, ss::kButtonConfirm, 0, 1, ss::kNaming, false},
        {"confirm on delete", 12, ss::kButtonConfirm, 0, 1, ss::kDeleting, false},
        {"confirm on the port selector", 1, ss::kButtonConfirm, 0, 1, ss::kChoosing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime::write_u32(rdram(), game::g_profile_list.address + 8, 0);
        runtime::write_u32(rdram(), game::g_profile_list.address + 12, 0);
        const auto cells = choosing_on_port_zero(1, 2);
        runtime::write_u8(rdram(), game::g_player_page_state.address, 0);
        set_cursor(0, c.entry);
        set_note_cell(0, c.entry == 3 ? cells[0] : 0);
        // Entering kChoosing clears the options byte, so the case's value goes in after the setup.
        runtime::write_u8(rdram(), game::g_save_select_options.address, c.options);
        load_result_ = c.load;
        press(0, c.button);
        navigate(0);
        EXPECT_EQ(state(0), c.state);
        // A player confirmed without a note is linked to the default cell. After a failed load the
        // state is still kChoosing, but the link already names the note. For the other cases the
        // link is not compared.
        if (c.state == ss::kConfirmed || c.link_is_note) {
            EXPECT_EQ(save_link(0), c.link_is_note ? cells[0] : default_cell(0));
        }
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_player_page_state.address), c.state == ss::kSettingsPage ? 1 : 0);
    }
}

TEST_F(SaveListNavigation, BackAsksToLeaveAndAConfirmAndAMoveInOneFrameBothHappen) {
    const auto cells = choosing_on_port_zero(1, 2);
    press(0, ss::kButtonBack);
    navigate(0);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_save_select_exit.address), 2u);
    set_cursor(0, 3);
    set_note_cell(0, cells[0]);
    calls_.clear();
    // The confirm takes the note under the cursor before the move: the link is the first note
    // although the cursor ends on entry 4, and the choice sound is logged ahead of the move sound.
    press(0, ss::kButtonA, ss::kDown);
    navigate(0);
    EXPECT_EQ(state(0), ss::kConfirmed);
    EXPECT_EQ(save_link(0), cells[0]);
    EXPECT_EQ(cursor(0), 4);
    EXPECT_EQ(calls_named("menu_sound"), (Log{"menu_sound_choice(1)", "menu_sound_move(1)"}));
}

}  // namespace
}  // namespace frontend_test
