// The save lists' flags and the ports' pak status over fabricated ports and notes: each kind of
// port, a full pak, the deletion state, more notes than the window, and the state changes that
// put a player's cursor back on the list.
#include <gtest/gtest.h>

#include "game/frontend/save_select_tables.h"
#include "game/symbols/first_overlay_globals.h"
#include "tests/game/frontend/save_select_machine.h"

namespace frontend_test {
namespace {

namespace ss = game::save_select;

// Checks what port status and list flags result from given ports and notes, and what entering a
// state does to a player's list. status_update turns the ports into a status, and flags_update
// turns status, notes and state into an enabled and a shown flag for each of 14 entries, so they
// run in that order. The rows are strings with entry 0 on the left. Where the earlier state
// matters, a test writes it straight to memory and then calls set_state. The last test calls the
// queries about other players directly.
class SaveLists : public SaveSelectTest {};

TEST_F(SaveLists, FlagsFollowThePortAndTheState) {
    struct Case {
        const char* what;
        Port port;
        int notes;
        std::int32_t state;
        // The number of notes on a usable pak, otherwise a code for the kind of port.
        std::int32_t status;
        const char* enabled;
        // An entry can be shown without being enabled: entry 2 appears for an empty pak, one
        // without room and a missing one, yet the cursor cannot rest on it. While deleting, the
        // same holds for entry 1.
        const char* shown;
        // The number of ones in the shown row: 11011100000110 gives 7.
        std::int32_t count;
    };
    const Port usable{};
    Port full_notes = usable;
    full_notes.free_notes = 0;
    Port short_of_pages = usable;
    // A note needs nine pages. With 8 free, create (entry 11) is off; with exactly 9 it is on.
    short_of_pages.free_pages = 8;
    Port nine_pages = usable;
    nine_pages.free_pages = 9;
    Port rumble = usable;
    rumble.rumble = true;
    Port no_pak = usable;
    no_pak.pak = false;
    Port unusable = usable;
    unusable.unusable = true;
    Port no_controller = usable;
    no_controller.controller = false;
    const Case cases[] = {
        {"three notes and room", usable, 3, 0, 3, "11011100000110", "11011100000110", 7},
        {"an empty usable pak", usable, 0, 0, 0, "11000000000100", "11100000000100", 4},
        {"no free note slot", full_notes, 2, 0, 2, "11011000000010", "11111000000010", 6},
        {"fewer free pages than a note", short_of_pages, 2, 0, 2, "11011000000010", "11111000000010", 6},
        {"exactly a note's pages", nine_pages, 2, 0, 2, "11011000000110", "11011000000110", 6},
        {"deleting", usable, 3, 4, 3, "00011100000000", "01011100000000", 4},
        {"deleting on a full pak", full_notes, 3, 4, 3, "00011100000000", "01011100000000", 4},
        {"ten notes fill the window", usable, 10, 0, 10, "11011111111110", "11011111111110", 12},
        {"a rumble pak", rumble, 0, 0, ss::kRumblePak, "11000000000000", "11100000000000", 3},
        {"no pak", no_pak, 0, 0, ss::kNoPak, "11000000000000", "11100000000000", 3},
        {"a pak that cannot be used", unusable, 0, 0, ss::kPakUnusable, "11000000000000", "11100000000000", 3},
        {"no controller", no_controller, 0, 0, ss::kNoController, "11000000000000", "11100000000000", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the profile list; the notes of earlier cases would otherwise be counted in this
        // case's status.
        runtime::write_u32(rdram(), game::g_profile_list.address + 8, 0);
        runtime::write_u32(rdram(), game::g_profile_list.address + 12, 0);
        for (int i = 0; i < c.notes; ++i) add_note(0, "N" + std::to_string(i));
        // A note on another port, which must not add to port 0's count.
        add_note(1, "OTHER");
        ports_[0] = c.port;
        apply_ports();
        status_update();
        // The state is written directly, so the flags are tested without the changes that
        // set_state makes on entering a state.
        runtime::write_u32(rdram(), game::g_save_select_state.address, static_cast<std::uint32_t>(c.state));
        flags_update(-1);
        EXPECT_EQ(port_status(0), c.status);
        // The status is also kept as a signed byte, which has to agree with the full value.
        EXPECT_EQ(runtime::mem_s8(rdram(), game::g_save_select_port_status.address),
                  static_cast<std::int8_t>(c.status));
        EXPECT_EQ(enabled_row(0), c.enabled);
        EXPECT_EQ(shown_row(0), c.shown);
        EXPECT_EQ(shown_count(0), c.count);
    }
}

TEST_F(SaveLists, OnePlayersUpdateLeavesTheOthersAndAllUpdatesEveryPlayer) {
    set_players(2);
    add_note(1, "ONE");
    status_update();
    flags_update(0);
    // Player 1's flags have not been built yet, so the count is still 0 although the port has a
    // note.
    EXPECT_EQ(shown_count(1), 0);
    flags_update(-1);
    EXPECT_EQ(enabled_row(1), "11010000000110");
    flags_update(7);  // no such player: nothing is written outside the tables
    EXPECT_EQ(enabled_row(1), "11010000000110");
}

TEST_F(SaveLists, APakThatBecomesUsableRefreshesTheListsShowingIt) {
    set_players(3);
    // Player 2 shows port 0 beside player 0, while player 1 shows another port, so a refresh is
    // due for 0 and 2 but not for 1.
    runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_port, 2), 0);
    ports_[0].pak = false;
    status_update();
    // Cleared after the update without a pak, so that a 1 found later comes from the pak becoming
    // usable.
    for (std::int32_t p = 0; p < 3; ++p) runtime::write_u32(rdram(), ss::word_of(game::g_preview_refresh, p), 0);
    ports_[0].pak = true;
    status_update();
    EXPECT_EQ(runtime::mem_u32(rdram(), ss::word_of(game::g_preview_refresh, 0)), 1u);
    EXPECT_EQ(runtime::mem_u32(rdram(), ss::word_of(game::g_preview_refresh, 1)), 0u);
    EXPECT_EQ(runtime::mem_u32(rdram(), ss::word_of(game::g_preview_refresh, 2)), 1u);
    runtime::write_u32(rdram(), ss::word_of(game::g_preview_refresh, 0), 0);
    status_update();
    EXPECT_EQ(runtime::mem_u32(rdram(), ss::word_of(game::g_preview_refresh, 0)), 0u) << "still usable: no refresh";
}

TEST_F(SaveLists, ReturningToTheListKeepsAHeldNoteUnderTheCursor) {
    set_players(2);
    std::uint32_t tenth = 0;
    add_note(1, "ELSEWHERE");
    for (int i = 0; i < 10; ++i) tenth = add_note(0, "N" + std::to_string(i));
    status_update();
    runtime::write_u32(rdram(), ss::save_link_address(1), tenth);
    // The list shows port 3 while the held note is on port 0; entering kChoosing must follow the
    // note to its port.
    runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_port, 1), 3);
    set_cursor(1, 5);
    set_state(1, ss::kChoosing);
    EXPECT_EQ(note_cell(1), tenth);
    EXPECT_EQ(list_port(1), 0);
    // Counted from entry 3, the tenth note would fall on 3 + 9 = 12, which is delete, so the
    // cursor stops at the last note entry.
    EXPECT_EQ(cursor(1), ss::kLastNoteEntry) << "the tenth note of its port is past the window";
    // The link is released on return: the note is now under the cursor but no longer held.
    EXPECT_EQ(save_link(1), 0u);
}

TEST_F(SaveLists, ReturningWithoutANoteTakesTheDefaultCellAndThePlayersOwnPort) {
    struct Case {
        std::int32_t previous_state;
        std::int32_t cursor_before, cursor_after, port_after;
    };
    // From state 1 the list goes back to the player's own port, 1; from naming (3) or deleting (4)
    // it keeps port 2. A cursor on a note entry drops to 0 because there is no note to show, while
    // one on create (11) stays.
    for (const Case& c : {Case{1, 5, 0, 1}, Case{1, 11, 11, 1}, Case{3, 5, 0, 2}, Case{4, 3, 0, 2}}) {
        set_players(2);
        runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_port, 1), 2);
        runtime::write_u32(rdram(), ss::word_of(game::g_save_select_state, 1),
                           static_cast<std::uint32_t>(c.previous_state));
        // A link that is not zero but matches no open entry counts as holding no note.
        runtime::write_u32(rdram(), ss::save_link_address(1), 0x80201F00u);  // not an open entry
        runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_options, 1), 1);
        set_cursor(1, c.cursor_before);
        set_state(1, ss::kChoosing);
        EXPECT_EQ(note_cell(1), default_cell(1));
        EXPECT_EQ(cursor(1), c.cursor_after) << c.previous_state;
        EXPECT_EQ(list_port(1), c.port_after) << c.previous_state;
        EXPECT_EQ(runtime::mem_u8(rdram(), ss::byte_of(game::g_save_select_options, 1)), 0);
    }
}

TEST_F(SaveLists, NamingAndDeletingStartClean) {
    runtime::write_guest_string(rdram(), game::g_save_name_buffer.address, "LEFTOVER");
    // Gives the player a link beforehand, so that the zero found below comes from entering
    // kNaming.
    runtime::write_u32(rdram(), ss::save_link_address(0), default_cell(0));
    set_state(0, ss::kNaming);
    EXPECT_EQ(typed_name(0), "");
    EXPECT_EQ(save_link(0), 0u);
    EXPECT_EQ(state(0), ss::kNaming);
    // Both flags are set as if an earlier deletion had been left halfway; entering kDeleting must
    // clear them, or an old question or message would be open at once.
    runtime::write_u8(rdram(), game::g_save_delete_asking.address, 1);
    runtime::write_u8(rdram(), game::g_save_delete_done.address, 1);
    set_state(0, ss::kDeleting);
    // Entry 1 is not a note; the first frame of the deletion moves the cursor on to one.
    EXPECT_EQ(delete_cursor(0), 1);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_save_delete_asking.address), 0);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_save_delete_done.address), 0);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_preview_refresh.address), 1u);
}

TEST_F(SaveLists, QueriesAboutTheOtherPlayersSkipTheAskingOne) {
    set_players(3);
    const std::uint32_t cell = add_note(0, "SHARED");
    runtime::write_u32(rdram(), ss::save_link_address(2), cell);
    runtime::write_u32(rdram(), ss::word_of(game::g_save_select_state, 1), ss::kNaming);
    // Just one player is in each of the two states, so the answer depends on whether the asking
    // player is that one.
    runtime::write_u32(rdram(), ss::word_of(game::g_save_select_state, 2), ss::kDeleting);
    struct Case {
        std::uint32_t routine, a0, a1, a2, result;
    };
    using namespace game::routine;
    // The query for a taken value has the value in a0 and the asking player in a2; the state
    // queries have the asking player in a1. Player 2 holds the cell, so player 0 is told 1 and
    // player 2 is told 0. A value of zero counts as not taken.
    for (const Case& c :
         {Case{fe_value_taken_by_other_player, cell, 0, 0, 1}, Case{fe_value_taken_by_other_player, cell, 0, 2, 0},
          Case{fe_value_taken_by_other_player, 0, 0, 0, 0}, Case{fe_other_player_in_state_3, 0, 0, 0, 1},
          Case{fe_other_player_in_state_3, 0, 1, 0, 0}, Case{fe_other_player_in_state_4, 0, 0, 0, 1},
          Case{fe_other_player_in_state_4, 0, 2, 0, 0}}) {
        EXPECT_EQ(machine_.call().u32(c.a0).u32(c.a1).u32(c.a2).call(c.routine), c.result) << std::hex << c.routine;
    }
}

}  // namespace
}  // namespace frontend_test
