// The name keyboard and the note deletion on fabricated notes: every cell's moves against a
// model of the keyboard as a grid, the twelve-character limit, trailing spaces, refused words,
// the way back, and the question and message of a deletion. The name of the note asked about
// comes from the player's pak and is cut to twelve characters and a terminator.
#include <gtest/gtest.h>

#include "game/frontend/save_select_tables.h"
#include "game/symbols/first_overlay_globals.h"
#include "tests/game/frontend/save_select_machine.h"

namespace frontend_test {
namespace {

namespace ss = game::save_select;
using Log = std::vector<std::string>;

// Drives the name keyboard and the note deletion as player 0, one frame per tap: press sets the
// input, name_entry or deletion runs once, and the input is cleared. The setup helpers bring the
// players to kChoosing and then move player 0 into the state under test; leaving either state
// leads back to kChoosing. Keys 0 to 53 are characters, -3 is the space, -2 deletes a character
// and -1 finishes. Typed names and asked names lie in slots of 13 bytes per player, and two tests
// check the bytes behind a slot.
class SaveNameEntry : public SaveSelectTest {
protected:
    void naming(std::int32_t players = 1) {
        set_players(players);
        status_update();
        for (std::int32_t p = 0; p < players; ++p) set_state(p, ss::kChoosing);
        set_state(0, ss::kNaming);
    }
    void put_key_cursor(std::int32_t key) {
        // The cursor is stored in 16 bits, so a key below zero goes in as two's complement: -1
        // becomes 0xFFFF.
        runtime::write_u16(rdram(), game::g_save_name_cursor.address, static_cast<std::uint16_t>(key));
    }
    void tap(std::uint32_t pressed, std::uint32_t repeat = 0) {
        press(0, pressed, repeat);
        name_entry(0);
        press(0, 0, 0);
    }
    void type(std::int32_t key) {
        // The key is placed directly, so a typed character does not depend on where the one before
        // left the cursor.
        put_key_cursor(key);
        tap(ss::kButtonConfirm);
    }
};

// The keyboard seen as a grid of seven rows of nine columns, the last row the three keys, each
// under three columns; a key is entered from above or below at its middle column.
std::int32_t grid_move(std::int32_t at, std::uint32_t direction) {
    // Gives the middle column of a key: -3 gives 1, -2 gives 4 and -1 gives 7.
    auto key_row_column = [](std::int32_t key) { return 3 * (key + 3) + 1; };
    const std::int32_t row = at < 0 ? 6 : at / 9;
    const std::int32_t column = at < 0 ? key_row_column(at) : at % 9;
    // In row 6 three columns share a key, so columns 3 to 5 all give -2. Up from 5 therefore lands
    // on -2, and down from there reaches 4 and not 5.
    auto cell = [](std::int32_t r, std::int32_t c) { return r == 6 ? -3 + c / 3 : 9 * r + c; };
    switch (direction) {
        case ss::kUp:
            // Adding 6 instead of subtracting 1 keeps the left side of % from going below zero, so
            // row 0 wraps to row 6.
            return cell((row + 6) % 7, column);
        case ss::kDown:
            return cell((row + 1) % 7, column);
        case ss::kLeft:
            // The key row steps by key and not by column: left from -3 gives (0 + 2) % 3 = 2,
            // which is key -1. A character row wraps within itself, so left from 9 gives 17.
            return row == 6 ? -3 + (at + 3 + 2) % 3 : cell(row, (column + 8) % 9);
        default:
            return row == 6 ? -3 + (at + 3 + 1) % 3 : cell(row, (column + 1) % 9);
    }
}

TEST_F(SaveNameEntry, EveryCellMovesInEveryDirectionAsOnTheGrid) {
    naming();
    for (std::int32_t at = -3; at < 54; ++at) {
        for (std::uint32_t direction : {ss::kUp, ss::kDown, ss::kLeft, ss::kRight}) {
            put_key_cursor(at);
            calls_.clear();
            tap(0, direction);
            EXPECT_EQ(key_cursor(0), grid_move(at, direction)) << at << " dir " << direction;
            const bool vertical = direction == ss::kUp || direction == ss::kDown;
            // Comparing the whole log also shows that a move logs one sound and no other call.
            EXPECT_EQ(calls_.log(), (Log{std::string(vertical ? "menu_sound_move(" : "menu_sound_adjust(") +
                                         std::to_string(direction) + ")"}));
        }
    }
}

TEST_F(SaveNameEntry, TwelveCharactersMoveToFinishAndAThirteenthIsRefused) {
    naming();
    const std::string characters = keyboard_characters();
    for (std::int32_t i = 0; i < 12; ++i) type(i * 4);
    std::string expected;
    for (std::int32_t i = 0; i < 12; ++i) expected += characters[static_cast<std::size_t>(i * 4)];
    EXPECT_EQ(typed_name(0), expected);
    // The twelfth character has moved the cursor to finish. type puts it back on a character and
    // then on the space, so both refusals come from the length and not from the cursor's place.
    EXPECT_EQ(key_cursor(0), -1);
    type(5);
    type(-3);
    EXPECT_EQ(typed_name(0), expected);
    EXPECT_EQ(name_length(0), 12);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_save_name_buffer.address + 13), 0) << "the next player's name";
}

TEST_F(SaveNameEntry, SpacesNeedACharacterFirstAndTrailingOnesAreNotSaved) {
    naming();
    type(-3);
    EXPECT_EQ(name_length(0), 0);
    type(0);
    type(-3);
    type(1);
    type(-3);
    type(-3);
    // The space typed first was refused, but the two at the end are in the typed name; they are
    // dropped when it is saved.
    EXPECT_EQ(typed_name(0), "A B  ");
    put_key_cursor(-1);
    calls_.clear();
    tap(ss::kButtonConfirm);
    EXPECT_EQ(calls_named("save_file_save"), (Log{"save_file_save(0,A B)"}));
    EXPECT_EQ(state(0), ss::kChoosing);
    // Ends the test on failure, because the next lines read the first listed cell.
    ASSERT_EQ(listed_cells().size(), 1u);
    EXPECT_EQ(note_name(listed_cells()[0]), "A B");
    EXPECT_EQ(note_cell(0), listed_cells()[0]);
    EXPECT_EQ(cursor(0), 3);
}

TEST_F(SaveNameEntry, RefusedWordsAreReplacedAndTheNameStillSaves) {
    naming();
    for (std::int32_t key : {1, 0, 3}) type(key);  // "BAD"
    // The cursor is still on key 3, so this one press both ends the entry and saves, with a mark
    // for each of the three letters.
    tap(ss::kButtonA);                             // A jumps to finish
    EXPECT_EQ(calls_named("save_file_save"), (Log{"save_file_save(0,!!!)"}));
    EXPECT_EQ(state(0), ss::kChoosing);
}

TEST_F(SaveNameEntry, FinishingAnEmptyNameCreatesNothing) {
    naming();
    put_key_cursor(-1);
    tap(ss::kButtonConfirm);
    EXPECT_TRUE(calls_named("save_file_save").empty());
    EXPECT_EQ(state(0), ss::kChoosing);
}

TEST_F(SaveNameEntry, BackDeletesACharacterThenLeaves) {
    naming();
    type(0);
    type(1);
    put_key_cursor(-2);
    tap(ss::kButtonConfirm);
    EXPECT_EQ(typed_name(0), "A");
    // Back removes a character while there is one and leaves once the name is empty, hence the two
    // presses.
    tap(ss::kButtonBack);
    EXPECT_EQ(typed_name(0), "");
    EXPECT_EQ(state(0), ss::kNaming);
    tap(ss::kButtonBack);
    EXPECT_EQ(state(0), ss::kChoosing);
}

TEST_F(SaveNameEntry, ANewNoteMovesOtherPlayersOnThePortOffTheNoteWindow) {
    naming(3);
    const std::uint32_t old = add_note(0, "OLD");
    status_update();
    // Players 1 and 2 must show port 0 as well, with flags rebuilt to match, for the new note to
    // concern their lists.
    for (std::int32_t p : {1, 2}) runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_port, p), 0);
    flags_update(-1);
    set_cursor(1, 3);
    set_note_cell(1, old);
    set_cursor(2, 11);
    type(2);
    put_key_cursor(-1);
    tap(ss::kButtonConfirm);
    // Player 1 stood on a note and is sent to the port selector without a cell. Player 2 stood on
    // create, outside the note window, and stays.
    EXPECT_EQ(cursor(1), 1);
    EXPECT_EQ(note_cell(1), 0u);
    EXPECT_EQ(cursor(2), 11);
    EXPECT_EQ(cursor(0), 4) << "the new note is the port's second";
    // On a usable pak the port status is the number of notes.
    EXPECT_EQ(port_status(0), 2);
}

TEST_F(SaveNameEntry, AFullOrMissingPakEndsTheKeyboard) {
    for (int kind = 0; kind < 2; ++kind) {
        naming();
        // A fresh Port undoes the previous round, so the second round has a missing pak and not a
        // full one too.
        ports_[0] = Port{};
        if (kind == 0) ports_[0].free_notes = 0;
        if (kind == 1) ports_[0].pak = false;
        status_update();
        // No button is pressed: the keyboard closes by itself in the next frame.
        tap(0);
        EXPECT_EQ(state(0), ss::kChoosing) << kind;
    }
}

// Deleting takes two confirms, one to ask about the note and one to answer. The answer starts at
// no, and a sideways press switches it to yes.
class SaveDeletion : public SaveSelectTest {
protected:
    std::vector<std::uint32_t> deleting(std::int32_t players, int notes) {
        set_players(players);
        std::vector<std::uint32_t> cells;
        for (int i = 0; i < notes; ++i) cells.push_back(add_note(0, "NOTE" + std::to_string(i)));
        status_update();
        for (std::int32_t p = 0; p < players; ++p) set_state(p, ss::kChoosing);
        // The ports go in after kChoosing, which can change them, and before player 0 enters the
        // deletion.
        for (std::int32_t p = 0; p < players; ++p)
            runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_port, p), 0);
        set_state(0, ss::kDeleting);
        return cells;
    }
    void tap(std::uint32_t pressed, std::uint32_t repeat = 0) {
        press(0, pressed, repeat);
        deletion(0);
        press(0, 0, 0);
    }
    bool asking() { return runtime::mem_u8(rdram(), game::g_save_delete_asking.address) != 0; }
    bool done() { return runtime::mem_u8(rdram(), game::g_save_delete_done.address) != 0; }
    std::string asked_name(std::int32_t p) {
        // The limit of 64 is wider than the 13-byte slot, so a name without a terminator would
        // read on into the next slot and fail the comparison.
        return runtime::read_guest_string(rdram(),
                                          game::g_save_delete_name.address + 13 * static_cast<std::uint32_t>(p), 64);
    }
};

TEST_F(SaveDeletion, TheCursorSettlesOnTheFirstNoteAndAsksAboutIt) {
    const auto cells = deleting(1, 2);
    // The deletion starts with its cursor on 1, which is not a note; a frame without input moves
    // it to the first note that may be chosen.
    tap(0);
    EXPECT_EQ(delete_cursor(0), 3);
    EXPECT_EQ(note_cell(0), cells[0]);
    tap(0, ss::kDown);
    EXPECT_EQ(delete_cursor(0), 4);
    EXPECT_EQ(note_cell(0), cells[1]);
    tap(ss::kButtonConfirm);
    EXPECT_TRUE(asking());
    EXPECT_EQ(asked_name(0), "NOTE1");
    tap(0, ss::kDown);
    EXPECT_EQ(delete_cursor(0), 4) << "the cursor stays while asking";
}

TEST_F(SaveDeletion, AnsweringNoPlaysTheBackSoundAndKeepsTheNote) {
    deleting(1, 1);
    tap(0);
    tap(ss::kButtonConfirm);
    calls_.clear();
    tap(ss::kButtonConfirm);
    EXPECT_EQ(calls_.log(), (Log{"menu_sound_choice(4)"}));
    EXPECT_FALSE(asking());
    EXPECT_EQ(state(0), ss::kDeleting);
    EXPECT_EQ(listed_cells().size(), 1u);
}

TEST_F(SaveDeletion, AnsweringYesDeletesTheNoteAndMovesOthersOffThePort) {
    const auto cells = deleting(2, 2);
    set_cursor(1, 4);
    set_note_cell(1, cells[1]);
    tap(0);
    tap(ss::kButtonConfirm);
    tap(0, ss::kRight);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_save_delete_choice.address), 1);
    tap(ss::kButtonConfirm);
    EXPECT_EQ(listed_cells(), (std::vector<std::uint32_t>{cells[1]}));
    EXPECT_TRUE(done());
    EXPECT_FALSE(asking());
    EXPECT_EQ(delete_cursor(0), 0);
    EXPECT_EQ(note_cell(0), 0u);
    // Player 1's note is still there, but with the first note gone it has moved up from entry 4 to
    // entry 3. The old place no longer fits, and the player goes to the port selector.
    EXPECT_EQ(cursor(1), 1);
    EXPECT_EQ(note_cell(1), 0u);
    EXPECT_EQ(port_status(0), 1);
    tap(ss::kButtonConfirm);
    EXPECT_FALSE(done());
    EXPECT_EQ(state(0), ss::kChoosing);
}

TEST_F(SaveDeletion, APortWhoseLastNoteWentLeavesInTheNextFrame) {
    const auto cells = deleting(1, 1);
    tap(0);
    tap(ss::kButtonConfirm);
    tap(0, ss::kLeft);
    tap(ss::kButtonConfirm);
    EXPECT_TRUE(done());
    EXPECT_EQ(state(0), ss::kDeleting);
    // With no note left on the port, a frame without any button is enough to return to the list.
    tap(0);
    EXPECT_EQ(state(0), ss::kChoosing);
    EXPECT_TRUE(listed_cells().empty());
}

TEST_F(SaveDeletion, ANoteHeldByAnotherPlayerCannotBeChosen) {
    const auto cells = deleting(2, 2);
    runtime::write_u32(rdram(), ss::save_link_address(1), cells[0]);
    tap(0);
    EXPECT_EQ(delete_cursor(0), 4);
    EXPECT_EQ(note_cell(0), cells[1]);
    // After this the one remaining note is held by player 1, so the cursor has nothing to settle
    // on and the deletion ends.
    remove_note(cells[0]);
    runtime::write_u32(rdram(), ss::save_link_address(1), cells[1]);
    status_update();
    flags_update(-1);
    tap(0);
    EXPECT_EQ(state(0), ss::kChoosing) << "no note left that may be chosen";
}

TEST_F(SaveDeletion, BackClosesTheQuestionThenLeaves) {
    deleting(1, 1);
    tap(0);
    tap(ss::kButtonConfirm);
    tap(ss::kButtonBack);
    EXPECT_FALSE(asking());
    EXPECT_EQ(state(0), ss::kDeleting);
    tap(ss::kButtonBack);
    EXPECT_EQ(state(0), ss::kChoosing);
}

TEST_F(SaveDeletion, AskedNoteNameIsCutToTwelveCharactersLeavingTheNextPlayersName) {
    set_players(2);
    const std::uint32_t cell = add_note(0, "ABCDEFGHIJKLMNOP");  // fills the note's 16 name bytes
    // The cell's first word is the address of the entry that holds the name. With the second
    // string right behind the 16 bytes, the name reads on for 26 letters.
    const std::uint32_t entry = runtime::mem_u32(rdram(), cell);
    runtime::write_guest_string(rdram(), entry + game::save_entry::kName + 16, "QRSTUVWXYZ");  // no terminator near
    status_update();
    set_state(1, ss::kChoosing);
    const std::uint32_t next_name = game::g_save_delete_name.address + 13;
    runtime::write_guest_string(rdram(), next_name, "KEEPTHISNAME");
    // The first address behind the four slots, 4 * 13 = 52 bytes in; the marker would show a copy
    // that runs past them.
    const std::uint32_t after = game::g_save_delete_name.address + 4 * 13;
    runtime::write_u32(rdram(), after, 0xA5A5A5A5u);
    for (std::int32_t p = 0; p < 2; ++p) runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_port, p), 0);
    set_state(0, ss::kDeleting);
    tap(0);
    tap(ss::kButtonConfirm);
    EXPECT_EQ(asked_name(0), "ABCDEFGHIJKL");
    EXPECT_EQ(asked_name(1), "KEEPTHISNAME");
    EXPECT_EQ(runtime::mem_u32(rdram(), after), 0xA5A5A5A5u);
}

}  // namespace
}  // namespace frontend_test
