// The records screen frame by frame against recording fakes: its objects made once and freed
// once, the ports' status, the note menu's window over a port's notes, loading everything or one
// note, the erase prompt and its bounded text, the records view's table and option steps (also
// over tables that allow nothing), the way back, a lost port and an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/records_screen_tables.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/text_bank_records.h"
#include "tests/game/frontend/records_screen_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace pe = game::panel_entry;
namespace rec = game::records;

// These bits go in the repeat word to step a row or a value; when adjusting, the lower or raise
// bit is also passed in the held word. The call log prints them in decimal, so 0x1000 shows up as
// adjust(4096) and 0x2000 as adjust(8192).
constexpr std::uint32_t kUp = 0x400;
constexpr std::uint32_t kDown = 0x800;
constexpr std::uint32_t kLower = 0x1000;
constexpr std::uint32_t kRaise = 0x2000;

class RecordsScreen : public RecordsScreenTest {
protected:
    // The fakes log guest addresses as signed 32-bit numbers, so an expected line must be built
    // the same way: 0x80510000 is written as -2142175232.
    std::string c(std::uint32_t cell) { return std::to_string(static_cast<std::int32_t>(cell)); }
    // Two reads: the cell holds the address of the save entry, and the entry holds at kNoteHandle
    // the value that the "selected" calls are logged with.
    std::uint32_t handle_cell_of(std::uint32_t cell) {
        return runtime::mem_u32(rdram(), runtime::mem_u32(rdram(), cell) + game::save_entry::kNoteHandle);
    }
    // The limit of 13 covers the whole prompt buffer, 12 characters and the terminator.
    std::string prompt_text() { return runtime::read_guest_string(rdram(), game::g_records_prompt_text.address, 13); }
    // Into the records view showing `cell` (0 = everything).
    void view(std::uint32_t cell) {
        // The selection has to be in place before the state routine runs, because that routine
        // looks at it: entering with 0 turns table 29 back to 0, entering with a note keeps it.
        write_u32(rdram(), game::g_records_selection.address, cell);
        machine_.call().s32(1).call(game::routine::fe_records_state_set);
    }
    std::int32_t value() { return mem_s8(rdram(), game::g_records_value.address); }
    // This stores the byte alone. The category word does not follow until a frame steps the table
    // or the category routine is called.
    void set_value(std::int32_t v) { write_u8(rdram(), game::g_records_value.address, static_cast<std::uint8_t>(v)); }
};

// The first frame does the set-up and the back button does the release, so both are reached
// through the frame routine; the release routine is called by hand just once, at the end, to show
// that it can be repeated.
TEST_F(RecordsScreen, SetUpMakesEachModelOnceAndReleaseFreesEachOnce) {
    frame();
    EXPECT_EQ(mem_u8(rdram(), game::g_records_ready.address), 1);
    const Log adds = logged("add");
    ASSERT_EQ(adds.size(), 23u);
    // Kinds 0, 1, 2 and 7 to 11 are raised nodes (models 0..11 and 16..20 here).
    for (std::uint32_t i = 0; i < 23; ++i) {
        const bool raised = i <= 11 || (i >= 16 && i <= 20);
        // The text after the last comma is the call's final argument with its closing bracket,
        // hence the bracket in the expected strings.
        EXPECT_EQ(adds[i].substr(adds[i].rfind(',') + 1), raised ? "270336)" : "0)") << i;
        // The fake hands out node numbers in sequence from 200, so model 5 must hold node 205; a
        // model stored in the wrong slot or made twice would break the sequence.
        EXPECT_EQ(runtime::mem_s32(rdram(), rec::model(i) + pe::kNode),
                  static_cast<std::int32_t>(kRecordsFirstNode + i));
    }
    EXPECT_EQ(logged("box"), (Log{"box(-20,0,-10,10,192,0,0,0)"}));
    EXPECT_EQ(logged("group"), (Log{"group(0,0," + c(game::kRecordsTemplate) + ",1)"}));
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_records_box.address), kRecordsBox);
    // Fixed models: 17 at (0, 115, 200); 19, 21 half size; 20 turned; all at the set-up's y.
    const auto position = [&](std::uint32_t m) {
        // A position is three consecutive floats, x, y and z, four bytes apart.
        const std::uint32_t at = rec::model(m) + pe::kPosition;
        return std::vector<float>{mem_f32(rdram(), at), mem_f32(rdram(), at + 4), mem_f32(rdram(), at + 8)};
    };
    EXPECT_EQ(position(17), (std::vector<float>{0.0f, 115.0f, 200.0f}));
    EXPECT_EQ(position(19), (std::vector<float>{-120.0f, -50.0f, 100.0f}));
    EXPECT_EQ(position(20), (std::vector<float>{-100.0f, -50.0f, 100.0f}));
    EXPECT_EQ(position(22), (std::vector<float>{100.0f, -50.0f, 100.0f}));
    // at(0) throws when nothing was logged, which fails the test cleanly, where plain indexing
    // would read past the end of the vector.
    EXPECT_EQ(logged("turn").at(0), "turn(0.500000," + c(rec::model(20) + pe::kMatrix) + ")");
    EXPECT_EQ(logged("scale").at(0), "scale(" + c(rec::model(19) + pe::kMatrix) + ",0.500000)");

    // The set-up's calls are dropped here so that the counts below belong to the release alone.
    calls_.clear();
    frame(0x4);  // back from the note menu
    EXPECT_EQ(logged("free").size(), 23u);
    EXPECT_EQ(logged("box_free"), (Log{"box_free(" + c(kRecordsBox) + ")"}));
    EXPECT_EQ(logged("group_free"), (Log{"group_free(" + c(kRecordsGroup) + ")"}));
    EXPECT_EQ(logged("mode"), (Log{"mode(16)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_records_ready.address), 0);
    calls_.clear();
    machine_.call().call(game::routine::fe_records_release);
    EXPECT_TRUE(logged("free").empty() && logged("box_free").empty() && logged("group_free").empty())
        << "a second release finds nothing left to free";
    EXPECT_TRUE(guards_intact());
}

// The status is one word per port: a negative code when the port cannot be used, otherwise the
// number of notes that belong to it.
TEST_F(RecordsScreen, PortStatusTellsControllerPakOrTheNumberOfNotes) {
    struct Case {
        bool controller, flag1, flag5, flag6;
        std::int32_t status;
    };
    const Case cases[] = {{false, true, false, false, -4},
                          {true, false, false, false, -1},
                          {true, true, true, false, -2},
                          {true, true, false, true, -3},
                          {true, true, false, false, 2}};
    // B lies between the two notes of port 0, so the count has to go by port: port 0 gets 2, port
    // 1 gets 1 and port 2 gets 0.
    add_note(0, "A");
    add_note(1, "B");
    add_note(0, "C");
    for (const Case& k : cases) {
        set_port(0, k.controller, k.flag1, k.flag5, k.flag6);
        machine_.call().call(game::routine::fe_records_port_status_update);
        EXPECT_EQ(word(game::g_records_port_status.address), k.status);
        // Port 1 keeps its count in every case, which shows that the flags of port 0 do not leak
        // into its neighbours.
        EXPECT_EQ(word(game::g_records_port_status.address + 4), 1);
        EXPECT_EQ(word(game::g_records_port_status.address + 8), 0);
    }
}

// Rows 3 to 10 show eight notes at a time. With nine notes, row 3 starts on notes[0] and row 10 on
// notes[7], so one further step has to scroll the window before the next one wraps to row 0.
TEST_F(RecordsScreen, TheNoteWindowScrollsOverNineNotesAndWrapsPastTheLast) {
    std::vector<std::uint32_t> notes;
    for (int i = 0; i < 9; ++i) {
        notes.push_back(add_note(0, "N" + std::to_string(i)));
        // The foreign note sits between notes[4] and notes[5] in the save entries, so stepping in
        // either direction has to pass over it.
        if (i == 4) add_note(1, "other port");
    }
    frame();
    frame(0, kDown);
    EXPECT_EQ(cursor(), 1);
    frame(0, kDown);
    EXPECT_EQ(cursor(), 3) << "the message row is never a stop";
    EXPECT_EQ(selection(), notes[0]);
    for (int row = 4; row <= 10; ++row) frame(0, kDown);
    EXPECT_EQ(cursor(), 10);
    EXPECT_EQ(selection(), notes[7]);
    frame(0, kDown);
    EXPECT_EQ(cursor(), 10) << "the window scrolls on";
    EXPECT_EQ(selection(), notes[8]);
    frame(0, kDown);
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(selection(), 0u);
    // Eleven presses, eleven move sounds: two to reach row 3, seven to row 10, one that scrolls
    // and one that wraps. The scroll counts although the cursor stays on its row.
    EXPECT_EQ(logged("move").size(), 11u);

    // Up from row 3 with no earlier note lands on row 1.
    write_u32(rdram(), game::g_records_cursor.address, 3);
    write_u32(rdram(), game::g_records_selection.address, notes[0]);
    frame(0, kUp);
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(selection(), 0u);
    // Up from row 0 wraps to the last note row and the port's last note.
    frame(0, kUp);
    // The press before this one went from row 1 to row 0; this one wraps to the end.
    frame(0, kUp);
    EXPECT_EQ(cursor(), 10);
    EXPECT_EQ(selection(), notes[8]);
    // Up from row 3 with an earlier note scrolls the window back.
    write_u32(rdram(), game::g_records_cursor.address, 3);
    // With notes[5] on the first note row there are still earlier notes, so the press changes the
    // note and leaves the row. The entry just before notes[5] belongs to port 1, so the step must
    // land on notes[4].
    write_u32(rdram(), game::g_records_selection.address, notes[5]);
    frame(0, kUp);
    EXPECT_EQ(cursor(), 3);
    EXPECT_EQ(selection(), notes[4]);
}

TEST_F(RecordsScreen, ChangingThePortRecomputesTheRowsAtOnce) {
    add_note(0, "A");
    add_note(0, "B");
    frame();
    write_u32(rdram(), game::g_records_cursor.address, 1);
    // Row 3 shows A and row 4 shows B, one byte per row.
    EXPECT_EQ(mem_u8(rdram(), game::g_records_row_shown.address + 4), 1);
    // On row 1 the lower bit changes the port, and from port 0 it wraps to port 3, which has no
    // notes.
    frame(0, kLower, kLower);
    EXPECT_EQ(mem_s8(rdram(), game::g_records_port.address), 3);
    EXPECT_EQ(cursor(), 1);
    // For a port without notes, rows 0, 1 and the message row 2 are shown, but the message row is
    // not enabled, so the cursor cannot stop there. The check follows the same frame as the port
    // change.
    for (int row = 0; row < 11; ++row) {
        EXPECT_EQ(mem_u8(rdram(), game::g_records_row_shown.address + row), row <= 2 ? 1 : 0) << row;
        EXPECT_EQ(mem_u8(rdram(), game::g_records_row_enabled.address + row), row <= 1 ? 1 : 0) << row;
    }
    frame(0, kRaise, kRaise);
    EXPECT_EQ(mem_s8(rdram(), game::g_records_port.address), 0);
    EXPECT_EQ(logged("adjust"), (Log{"adjust(4096)", "adjust(8192)"}));
    write_u32(rdram(), game::g_records_snap.address, 0);
    frame(0, 0, kRaise);  // adjust held, no step: the rows are recomputed and the scene snaps
    EXPECT_EQ(mem_s8(rdram(), game::g_records_port.address), 0);
    EXPECT_EQ(logged("adjust").size(), 2u);
}

TEST_F(RecordsScreen, AcceptOnRowZeroAddsEveryPlayerEntryThenEveryNoteLoadedOnlyWhileRead) {
    const std::uint32_t first = add_note(2, "A");
    const std::uint32_t second = add_note(0, "B");
    // A save data pointer that is not zero marks the note as already loaded, so the second note is
    // expected without a load and without a release. The first has to be loaded, read and released
    // again.
    write_u32(rdram(), runtime::mem_u32(rdram(), second) + game::save_entry::kSaveData, 0x80700000u);
    set_port(0, false);  // row 0 still loads everything when the port has nothing
    frame();
    calls_.clear();
    frame(0x2);
    Log expected{"choice(2)", "tables_clear"};
    // The four player entries come first, each by the address of its pointer cell. The notes
    // follow in the order of the save entries, not of the ports: the first is on port 2, the
    // second on port 0.
    for (std::uint32_t p = 0; p < 4; ++p) {
        const std::string cell = c(game::g_port_profile_ptrs.address + 4 * p);
        expected.push_back("stats(" + cell + ")");
        expected.push_back("tables_init(" + cell + ")");
    }
    for (const std::string& line :
         {"load(" + c(first) + ")", "stats(" + c(first) + ")", "tables_init(" + c(first) + ")",
          "release_data(" + c(first) + ")", "stats(" + c(second) + ")", "tables_init(" + c(second) + ")"}) {
        expected.push_back(line);
    }
    Log seen;
    for (const std::string& line : calls_.log()) {
        for (const char* name : {"choice", "tables_clear", "stats", "tables_init", "load", "release_data"}) {
            // A name matches if it is the whole line or is followed by a bracket, so a longer call
            // name that merely begins the same way is not picked up, and no line is added twice.
            if (line.rfind(name, 0) == 0 &&
                (line.size() == std::string(name).size() || line[std::string(name).size()] == '(')) {
                seen.push_back(line);
            }
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(state(), 1);
}

TEST_F(RecordsScreen, ANoteThatCannotBeLoadedKeepsTheMenu) {
    add_note(0, "A");
    const std::uint32_t note = add_note(0, "B");
    frame();
    // The fake load now reports failure, both for loading everything and for a single note.
    load_result_ = 0;
    calls_.clear();
    frame(0x2);  // everything stored: the first note fails
    EXPECT_EQ(state(), 0);
    // A note that failed to load holds no data of its own, so no release may follow it.
    EXPECT_TRUE(logged("release_data").empty());
    write_u32(rdram(), game::g_records_cursor.address, 4);
    write_u32(rdram(), game::g_records_selection.address, note);
    frame(0x2);
    EXPECT_EQ(state(), 0);
    EXPECT_TRUE(logged("selected").empty());

    load_result_ = 1;
    calls_.clear();
    // The cursor and the selection survived the failed attempt, so the same press now succeeds
    // without placing them again.
    frame(0x2);
    EXPECT_EQ(logged("load"), (Log{"load(" + c(note) + ")"}));
    EXPECT_EQ(logged("selected"), (Log{"selected(" + c(handle_cell_of(note)) + ",1)"}));
    EXPECT_EQ(state(), 1);
}

TEST_F(RecordsScreen, EraseWalksPromptAnswerAndConfirmationAndBackUndoesThemInTurn) {
    const std::uint32_t note = add_note(0, "ABCDEFGHIJKLMNOP");  // 16 bytes, as a pak note allows
    frame();
    frame(0, kDown);
    frame(0, kDown);
    ASSERT_EQ(selection(), note);
    // On a note row the lower bit turns erase mode on, while on row 1 it changes the port.
    frame(kLower, kLower, kLower);
    EXPECT_EQ(mem_u8(rdram(), game::g_records_erase_mode.address), 1);
    frame(0x2);
    EXPECT_EQ(mem_u8(rdram(), game::g_records_prompt.address), 1);
    EXPECT_EQ(prompt_text(), "ABCDEFGHIJKL") << "the name is cut to the prompt's 12 characters";
    // The prompt opens on answer 0, which is no, so a second accept without a step would not
    // erase.
    EXPECT_EQ(mem_u8(rdram(), game::g_records_answer.address), 0);
    frame(0, kRaise);
    EXPECT_EQ(mem_u8(rdram(), game::g_records_answer.address), 1);
    calls_.clear();
    // Accepting with answer 1 resets the note, closes the prompt and opens the confirmation in the
    // same frame.
    frame(0x2);
    EXPECT_EQ(logged("reset"), (Log{"reset(" + c(note) + ")"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_records_done.address), 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_records_prompt.address), 0);
    frame(0, kDown);  // the confirmation holds the cursor
    EXPECT_EQ(cursor(), 3);
    frame(0x4);
    EXPECT_EQ(mem_u8(rdram(), game::g_records_done.address), 0);
    frame(0x2);  // still erase mode: the prompt again; back closes it
    frame(0x1);
    EXPECT_EQ(mem_u8(rdram(), game::g_records_prompt.address), 0);
    // Both back presses so far were used up by the confirmation and the prompt; with neither open,
    // the next one leaves the screen.
    EXPECT_TRUE(logged("mode").empty());
    frame(0x4);
    EXPECT_EQ(logged("mode"), (Log{"mode(16)"}));
    EXPECT_TRUE(guards_intact());

    // A failed reset shows no confirmation.
    reset_result_ = 0;
    // Leaving has released the screen, so this frame sets it up again; the cursor, the selection
    // and erase mode are put in place after it.
    frame();
    write_u32(rdram(), game::g_records_cursor.address, 3);
    write_u32(rdram(), game::g_records_selection.address, note);
    write_u8(rdram(), game::g_records_erase_mode.address, 1);
    frame(0x2);
    frame(0, kRaise);
    frame(0x2);
    EXPECT_EQ(mem_u8(rdram(), game::g_records_done.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_records_prompt.address), 0);
}

TEST_F(RecordsScreen, MendThePromptCopyOfANoteNameStaysInsideItsThirteenBytes) {
    struct Case {
        std::vector<std::uint8_t> name;
        std::vector<std::uint8_t> prompt;  // the 13 bytes
    };
    // One 0xFF byte and seven pairs make 15 bytes. Five pairs fill bytes 0 to 10; a sixth would
    // take bytes 11 and 12 and leave no room for the terminator. The name contains zero bytes, so
    // the copy cannot simply stop at the first zero.
    std::vector<std::uint8_t> two_byte{0xFF};
    for (int i = 0; i < 7; ++i) two_byte.insert(two_byte.end(), {0x00, static_cast<std::uint8_t>('a' + i)});
    const Case cases[] = {
        {{'S', 'H', 'O', 'R', 'T'}, {'S', 'H', 'O', 'R', 'T', 0, 0, 0, 0, 0, 0, 0, 0}},
        {std::vector<std::uint8_t>(16, 'X'), {'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 0}},
        {two_byte, {0xFF, 0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 0}},
    };
    const std::uint32_t note = add_note(0, "");
    frame();
    for (const Case& k : cases) {
        const std::uint32_t name = runtime::mem_u32(rdram(), note) + game::save_entry::kName;
        // The same entry is reused for each case, so its name is cleared first; otherwise byte 15
        // of the 16 X's would remain behind the 15-byte name that follows.
        runtime::fill_guest(rdram(), name, 0, 16);
        for (std::size_t i = 0; i < k.name.size(); ++i)
            write_u8(rdram(), name + static_cast<std::uint32_t>(i), k.name[i]);
        // This marker must survive the copy; 0xEE occurs in none of the names, so a stray write of
        // a name byte or a terminator would show.
        write_u8(rdram(), 0x803BA84Eu, 0xEE);
        write_u32(rdram(), game::g_records_cursor.address, 3);
        write_u32(rdram(), game::g_records_selection.address, note);
        write_u8(rdram(), game::g_records_erase_mode.address, 1);
        // The previous case left the prompt open, and the accept below would then answer it
        // instead of copying the next name.
        write_u8(rdram(), game::g_records_prompt.address, 0);
        frame(0x2);
        // The bytes are compared one by one because a string read would end at the first zero
        // inside the two-byte name.
        std::vector<std::uint8_t> prompt;
        for (std::uint32_t i = 0; i < 13; ++i)
            prompt.push_back(mem_u8(rdram(), game::g_records_prompt_text.address + i));
        EXPECT_EQ(prompt, k.prompt);
        EXPECT_EQ(mem_u8(rdram(), game::g_records_prompt.address), 1);
        EXPECT_EQ(mem_u8(rdram(), 0x803BA84Eu), 0xEE);
    }
}

TEST_F(RecordsScreen, EraseOfEverythingAsksWithItsMessageAndResetsTheFourPlayerEntries) {
    constexpr std::uint32_t kMessages = 0x80700000u;
    constexpr std::uint32_t kText = 0x80701000u;
    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, kMessages);
    // The message table is an array of four-byte pointers, and the prompt for erasing everything
    // takes entry 177, at offset 708.
    write_u32(rdram(), kMessages + 4 * 177, kText);
    runtime::write_guest_string(rdram(), kText, "EVERYTHING STORED");
    add_note(0, "A");
    frame();
    // The test moves the cursor but writes no selection, so no note is chosen and the accept asks
    // about everything.
    write_u32(rdram(), game::g_records_cursor.address, 3);
    write_u8(rdram(), game::g_records_erase_mode.address, 1);
    frame(0x2);
    EXPECT_EQ(prompt_text(), "EVERYTHING S");
    // From answer 0 the lower bit leads to yes just as the raise bit does in the walk above.
    frame(0, kLower);
    calls_.clear();
    frame(0x2);
    Log expected;
    for (std::uint32_t p = 0; p < 4; ++p)
        expected.push_back("reset(" + c(game::g_port_profile_ptrs.address + 4 * p) + ")");
    // The list is compared as a whole, so the note on port 0 must not be reset along with the
    // player entries.
    EXPECT_EQ(logged("reset"), expected);
    EXPECT_EQ(mem_u8(rdram(), game::g_records_done.address), 1);
}

TEST_F(RecordsScreen, TheTableNumberStepsOverTheValuesTheDataAllows) {
    struct Case {
        bool one_note;
        std::int32_t start, direction;
        std::vector<std::int32_t> disabled;
        std::int32_t expected, category;
    };
    // Table 29 belongs to a single note: stepping up from 28 gives 29 with a note but wraps to 0
    // without one, and stepping down from 0 gives 29 or 28. Disabled values are passed over, so 5
    // with 6 and 7 disabled goes to 8.
    const Case cases[] = {
        {false, 28, 1, {}, 0, 0},  {true, 28, 1, {}, 29, 5},    {false, 0, -1, {}, 28, 4},
        {true, 0, -1, {}, 29, 5},  {false, 5, 1, {6, 7}, 8, 0}, {false, 13, -1, {12}, 11, 0},
        {false, 19, 1, {}, 20, 2}, {false, 23, 1, {}, 24, 3},   {false, 25, 1, {}, 26, 4},
    };
    const std::uint32_t note = add_note(0, "A");
    frame();
    for (const Case& k : cases) {
        // Every value is enabled again first, so that the values disabled by one case do not carry
        // over into the next.
        for (std::uint32_t v = 0; v < 30; ++v) write_u8(rdram(), game::kRecordsValueEnabled + v, 1);
        for (std::int32_t v : k.disabled)
            write_u8(rdram(), game::kRecordsValueEnabled + static_cast<std::uint32_t>(v), 0);
        // The view has to be entered before the start value is written, because entering it
        // without a note can change the value.
        view(k.one_note ? note : 0);
        write_u32(rdram(), game::g_records_view_row.address, 0);
        set_value(k.start);
        calls_.clear();
        // Both bits are held in each case; the direction comes from the repeat word alone.
        frame(0, k.direction < 0 ? kLower : kRaise, kLower | kRaise);
        EXPECT_EQ(value(), k.expected) << k.start << " " << k.direction;
        EXPECT_EQ(word(game::g_fe_record_category.address), k.category) << k.start;
        // A step that passes over several disabled values still plays one sound.
        EXPECT_EQ(logged("adjust").size(), 1u);
        if (k.category == 4) {
            // In this category the second number counts from 25, so table 26 gives 1 and table 28
            // gives 3.
            EXPECT_EQ(mem_s8(rdram(), game::g_records_value_sub.address), k.expected - 25);
        }
    }
}

TEST_F(RecordsScreen, MendATableThatAllowsNoValueOrOptionKeepsWhereItWas) {
    frame();
    view(0);
    for (std::uint32_t v = 0; v < 30; ++v) write_u8(rdram(), game::kRecordsValueEnabled + v, 0);
    // The options are laid out as 13 bytes per category, and six categories make 78.
    for (std::uint32_t o = 0; o < 78; ++o) write_u8(rdram(), game::kRecordsOptionEnabled + o, 0);
    set_value(7);
    // With nothing allowed the search has to give up after going round and keep 7; a search
    // without an end would hang the test here.
    frame(0, kRaise, kRaise);
    EXPECT_EQ(value(), 7);
    write_u32(rdram(), game::g_records_view_row.address, 1);
    write_u32(rdram(), game::g_records_option.address, 4);
    frame(0, kLower, kLower);
    EXPECT_EQ(word(game::g_records_option.address), 4);
    EXPECT_TRUE(guards_intact());
}

TEST_F(RecordsScreen, TheOptionStepsWithinItsCategoryAndRowsMoveWithoutAdjust) {
    frame();
    view(0);
    set_value(13);  // category 1
    // set_value does not touch the category, so it is worked out here, before the steps that use
    // the option word of category 1.
    machine_.call().call(game::routine::fe_records_category_update);
    // This is option 3 of category 1, so the raise from 2 below has to land on 4.
    write_u8(rdram(), game::kRecordsOptionEnabled + 13 + 3, 0);
    frame(0, kDown);
    EXPECT_EQ(word(game::g_records_view_row.address), 1);
    write_u32(rdram(), game::g_records_option.address + 4, 2);
    frame(0, kRaise, kRaise);
    EXPECT_EQ(word(game::g_records_option.address + 4), 4);
    // Option 12 is the last of the 13, so the next raise wraps to 0.
    write_u32(rdram(), game::g_records_option.address + 4, 12);
    frame(0, kRaise, kRaise);
    EXPECT_EQ(word(game::g_records_option.address + 4), 0);
    frame(0, kDown);
    EXPECT_EQ(word(game::g_records_view_row.address), 0) << "two rows: down from row 1 wraps to row 0";
    frame(0, kUp);
    EXPECT_EQ(word(game::g_records_view_row.address), 1);
    // An option the data no longer allows moves on to the next allowed one.
    write_u32(rdram(), game::g_records_option.address + 4, 3);
    // No button is pressed: the frame itself moves the option off the disabled 3.
    frame();
    EXPECT_EQ(word(game::g_records_option.address + 4), 4);
    // Adjust held without a step changes nothing and plays nothing.
    calls_.clear();
    frame(0, 0, kLower);
    EXPECT_EQ(word(game::g_records_option.address + 4), 4);
    EXPECT_TRUE(logged("adjust").empty());
}

TEST_F(RecordsScreen, AnyOfTheThreeButtonsGoesBackAndFreesTheShownNote) {
    const std::uint32_t note = add_note(0, "A");
    frame();
    for (std::uint32_t button : {0x1u, 0x2u, 0x4u}) {
        // Each press returns to the menu, so the view is entered afresh for every button.
        view(note);
        calls_.clear();
        frame(button);
        EXPECT_EQ(state(), 0) << button;
        EXPECT_EQ(logged("selected"), (Log{"selected(" + c(handle_cell_of(note)) + ",0)"}));
        EXPECT_EQ(logged("release_data"), (Log{"release_data(" + c(note) + ")"}));
    }
    view(0);
    calls_.clear();
    frame(0x4);
    EXPECT_EQ(state(), 0);
    // The view of everything holds no note, so there is nothing to release on the way back.
    EXPECT_TRUE(logged("release_data").empty());
}

TEST_F(RecordsScreen, EnteringTheViewWithoutANoteResetsTableTwentyNine) {
    const std::uint32_t note = add_note(0, "A");
    frame();
    view(note);
    set_value(29);
    view(note);
    EXPECT_EQ(value(), 29);
    view(0);
    EXPECT_EQ(value(), 0);
    // No frame has run since the view was entered, so the snap request is still waiting; a frame
    // that draws the view clears it.
    EXPECT_EQ(word(game::g_records_snap.address), 1);
}

TEST_F(RecordsScreen, ALostPortDropsTheNoteAndReturnsToTheMenu) {
    const std::uint32_t note = add_note(0, "A");
    frame();
    view(note);
    // A frame with the port intact comes first, to show that the view stays open until the port is
    // lost.
    frame();
    ASSERT_EQ(state(), 1);
    // The controller stays and the first pak flag goes, which the port status reports as -1.
    set_port(0, true, false);
    frame();
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(selection(), 0u);
}

TEST_F(RecordsScreen, AnAbortReleasesEverythingAndLeaves) {
    frame();
    // The abort needs no button: the next frame makes the same 23 frees and the same mode request
    // as the back button.
    write_u8(rdram(), game::g_screen_abort.address, 1);
    calls_.clear();
    frame();
    EXPECT_EQ(logged("free").size(), 23u);
    EXPECT_EQ(logged("mode"), (Log{"mode(16)"}));
    EXPECT_EQ(word(game::g_records_scene_live.address), 0);
    EXPECT_TRUE(logged("hide").empty()) << "no scene after the release";
}

}  // namespace
}  // namespace frontend_test
