// The records screen through recording fakes of the text library: the code display, the
// name-entry keyboards, the unlock panels, the save dialogue and the top-five table, each text
// with its font, colour and place, against tables worked by hand.
#include "game/main_loop/records_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/main_loop/screen_machine.h"

namespace main_loop_test {
namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// record() builds its blocks from here, 0x100 bytes to a slot, so slots 0 to 4 end at 0x80460500,
// well short of kBox.
constexpr std::uint32_t kBlocks = 0x80460000u;
// Only an address to recognise in the call log. Its top bit is set and the log prints arguments as
// signed numbers, hence the cast to int32 in the expected box line.
constexpr std::uint32_t kBox = 0x80468000u;

// Each test fills guest memory, picks a screen with state(), calls run() and compares the recorded
// draws. The expected x values rest on the fake font being 6 pixels a character: 'M64' is 18 wide,
// so centred on 160 it starts at 151.
class RecordsScreen : public ::testing::Test {
protected:
    // Two players side by side. Player 0's panel starts at x 10 and is 140 wide, so its centre is
    // 80; player 1's starts at 170 and its centre is 240. The colours 10 to 13 differ per player,
    // so a colour in a draw tells whose it is.
    RecordsScreen() {
        write_u16(rdram(), game::g_view_count.address, 1);
        layout(0, {10, 40, 140, 0, 80, 120});
        layout(1, {170, 40, 140, 0, 240, 120});
        m_.players(2);
        for (std::uint32_t p = 0; p < 4; ++p) write_u32(rdram(), game::g_player_colour_index.address + 4 * p, 10 + p);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // A layout is six 16-bit values, 12 bytes per player, and the ones used here begin 48 bytes
    // into the table. More than six values would run into the next player's layout.
    void layout(std::uint32_t player, std::vector<std::int16_t> values) {
        for (std::uint32_t i = 0; i < values.size(); ++i) {
            write_u16(rdram(), game::kPanelLayouts + 48 + 12 * player + 2 * i, static_cast<std::uint16_t>(values[i]));
        }
    }
    // State 1 shows the unlock panels, 2 the code, 3 the keyboards, 4 the save dialogue and 5 the
    // top five. The value is signed so that a test can also store a negative state.
    void state(std::int32_t value) {
        write_u32(rdram(), game::g_records_state.address, static_cast<std::uint32_t>(value));
    }
    std::uint32_t run() { return m_.machine().call().u32(0).call(game::routine::func_80105480); }
    // Replaces one entry of the text bank's pointer table, which is reached through the pointer at
    // offset 4 of the bank. Needed where a message must act as a format with a %s to fill.
    void message(std::uint32_t number, const std::string& text) {
        write_u32(rdram(), runtime::mem_u32(rdram(), game::g_text_bank.address + 4) + 4 * number, m_.text(text));
    }
    // Record slot `slot` (0..3 a port, 4 the new record) holding a block named `name` with `time`.
    void record(std::uint32_t slot, const std::string& name, float time) {
        // Two steps lead to a block: the slot table points to a holder, and the holder's first
        // word points to the block 0x10 further on. In the block the name starts at byte 10 and
        // the time at 0x20, so a name has 22 bytes including its terminator; a longer one would be
        // overwritten by the time.
        const std::uint32_t holder = kBlocks + 0x100 * slot;
        write_u32(rdram(), game::g_record_slots.address + 4 * slot, holder);
        write_u32(rdram(), holder, holder + 0x10);
        m_.place(holder + 0x10 + 10, name);
        write_f32(rdram(), holder + 0x10 + 0x20, time);
    }

    ScreenMachine m_;
};

TEST_F(RecordsScreen, StatesOutsideOneToFiveDrawNothingButSetTheDepthBothWays) {
    // Values just below and just above the valid range, and a negative one that would slip through
    // a check of the upper bound alone if it were signed.
    for (std::int32_t value : {0, 6, -1}) {
        m_.clear();
        state(value);
        EXPECT_EQ(run(), 1u);
        EXPECT_TRUE(m_.draws().empty());
        EXPECT_EQ(m_.calls().log(), (std::vector<std::string>{"depth", "depth"}));
        EXPECT_EQ(m_.depth(), -1.0f);
    }
}

TEST_F(RecordsScreen, CodesShowInTwoRowsOfTenPixelCells) {
    // One code length and the four characters that fix the grid: the ends of both rows. The first
    // row takes half the characters rounded up, so 21 gives 11 and 10. The second row starts at
    // the same x as the first instead of being centred by itself, which is why its last character
    // sits at 197 and not 207.
    struct Row {
        std::size_t length;
        std::vector<std::string> characters;  // first, last of row 1, first of row 2, last
        std::size_t drawn;
    };
    const std::string code = "ABCDEFGHIJKLMNOPQRSTUVW";
    const std::vector<Row> rows = {
        {0, {}, 0},
        // 21: rows of 11 from x 105; each character centred on its cell (6 wide: 3 to the left).
        {21, {"107,95 A", "207,95 K", "107,105 L", "197,105 U"}, 21},
        {22, {"107,95 A", "207,95 K", "107,105 L", "207,105 V"}, 22},
        {23, {"107,95 A", "207,95 K", "107,105 L", "207,105 V"}, 22},  // only the first 22
        {1, {"157,95 A", "157,95 A", "157,95 A", "157,95 A"}, 1},
    };
    state(2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        m_.clear();
        m_.place(game::g_code_text.address, code.substr(0, row.length));
        run();
        const auto t = m_.placed();
        // The two message lines come before the characters and are drawn even for an empty code.
        ASSERT_EQ(t.size(), 2 + row.drawn);
        EXPECT_EQ(t[0], "151,80 M64");
        EXPECT_EQ(t[1], "151,120 M65");
        EXPECT_EQ(m_.draws()[0].substr(0, 7), "f11 c1 ");
        // With no characters there is no t[2], so the position checks below would read past the
        // end.
        if (row.drawn == 0) continue;
        const std::size_t per_row = (row.drawn + 1) / 2;
        EXPECT_EQ(t[2], row.characters[0]);
        EXPECT_EQ(t[1 + per_row], row.characters[1]);
        // A one-character code has no second row; the index is held to the last draw, so the same
        // character is checked again.
        EXPECT_EQ(t[std::min(2 + per_row, t.size() - 1)], row.characters[2]);
        EXPECT_EQ(t.back(), row.characters[3]);
    }
}

// Cursor 0 to 53 is a character key, in rows of nine, 12 pixels apart across and 10 down. Cursor
// 10 is row 1, column 1: x 29 + 12 = 41, y 70 + 10 = 80. Cursor 53 is row 5, column 8: x 29 + 96 =
// 125, y 70 + 50 = 120. The values -3 to -1 are the command keys below, and 54 and -4 lie just
// outside both ranges.
TEST_F(RecordsScreen, KeyboardsHighlightTheKeyOfEveryCursorKind) {
    std::string keys;
    // The characters run from '!' to 'V' without a repeat, so the highlighted character shows
    // which index was chosen.
    for (int k = 0; k < 54; ++k) keys += static_cast<char>('!' + k);
    write_u32(rdram(), game::g_name_entry_chars.address, m_.text(keys));
    m_.place(game::kNameEntryKeyLabelC, "<");
    m_.place(game::kNameEntryKeyLabelA, "SP");
    m_.place(game::kNameEntryKeyLabelB, "OK");
    m_.place(game::g_name_entry_names.address, "BOB");
    write_u8(rdram(), game::g_name_entry_active.address, 1);
    state(3);
    struct Row {
        std::int16_t cursor;
        std::string highlighted;  // the one key drawn in colour 22 besides the name, or ""
    };
    for (const Row& row : std::vector<Row>{{0, "29,70 !"},
                                           {53, "125,120 V"},
                                           {10, "41,80 +"},
                                           {-3, "41,130 <"},
                                           {-2, "74,130 SP"},
                                           {-1, "110,130 OK"},
                                           {54, ""},
                                           {-4, ""}}) {
        SCOPED_TRACE(row.cursor);
        m_.clear();
        write_u16(rdram(), game::g_name_entry_cursor.address, static_cast<std::uint16_t>(row.cursor));
        // A marker that is no player number; it has to be set again before each run for the check
        // after the call to mean something.
        m_.ctx().r[runtime::kS5] = 0x77;
        run();
        EXPECT_EQ(m_.ctx().r[runtime::kS5], 0x77u);  // the caller's s5 is given back
        const auto t = m_.placed();
        // A heading, the name, 54 character keys and three command keys, in that order. The loop
        // below relies on it: draws 0 and 1 are skipped because the name has colour 22 too, and
        // the command keys start at 56.
        ASSERT_EQ(t.size(), 2u + 54 + 3);
        EXPECT_EQ(m_.draws()[0], "f12 c1 h0 v0 d0 68,44 'M150'");
        EXPECT_EQ(m_.draws()[1], "f12 c22 h0 v0 d0 71,55 'BOB'");
        std::vector<std::string> highlighted;
        for (std::size_t i = 2; i < t.size(); ++i) {
            if (m_.draws()[i].find(" c22 ") != std::string::npos) highlighted.push_back(t[i]);
            if (i >= 56) {
                // Command keys not highlighted are drawn in colour 16.
                const bool plain = m_.draws()[i].find(" c16 ") != std::string::npos;
                // Exactly one of the two colours must be present: a command key with both or
                // neither fails.
                EXPECT_NE(plain, m_.draws()[i].find(" c22 ") != std::string::npos);
            }
        }
        EXPECT_EQ(highlighted,
                  row.highlighted.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.highlighted});
    }
    // The tail entry draws the last two command keys of the player in s5 alone.
    m_.clear();
    // The loop left 0x77 in s5, which names no player, so it must be replaced before the tail is
    // entered directly.
    m_.ctx().r[runtime::kS5] = 0;
    m_.machine().call().call(game::routine::name_entry_keyboard_tail);
    EXPECT_EQ(m_.placed(), (std::vector<std::string>{"74,130 SP", "110,130 OK"}));
    // The keyboard takes its player from s5, not from a0.
    m_.clear();
    m_.ctx().r[runtime::kS5] = 1;
    m_.machine().call().u32(0).call(game::routine::name_entry_keyboard_draw);
    ASSERT_FALSE(m_.placed().empty());
    // Player 1's centre is 240 and the heading is 24 wide, so 228 shows that s5 won; player 0,
    // passed in a0, would give 68.
    EXPECT_EQ(m_.placed()[0], "228,44 M150");
}

TEST_F(RecordsScreen, OnlyPlayersInUseThatEnterANameGetAKeyboard) {
    write_u32(rdram(), game::g_name_entry_chars.address, m_.text(std::string(54, 'x')));
    state(3);
    // In the second case player 0's flag is 2 and player 1's is 1, and the only keyboard belongs
    // to player 1: the flag must equal 1, not merely be non-zero. In the third the flags are set
    // for players 2 and 3 while just two are in use.
    for (const auto& [active, players, first] :
         std::vector<std::tuple<std::vector<std::uint8_t>, std::int16_t, std::string>>{
             {{0, 0, 0, 0}, 2, ""}, {{2, 1, 0, 0}, 2, "228,44 M150"}, {{0, 0, 1, 1}, 2, ""}}) {
        m_.clear();
        m_.players(players);
        for (std::uint32_t p = 0; p < 4; ++p) write_u8(rdram(), game::g_name_entry_active.address + p, active[p]);
        run();
        if (first.empty()) {
            EXPECT_TRUE(m_.draws().empty());
        } else {
            ASSERT_EQ(m_.placed().size(), 2u + 54 + 3);
            EXPECT_EQ(m_.placed()[0], first);
        }
    }
}

// An entry is listed when its byte is set in the progress table but not in the matching snapshot.
// The tables hold the players one after another, so a later player's entry needs that player's
// offset added.
TEST_F(RecordsScreen, UnlockPanelsListOnlyEntriesNewSinceTheSnapshot) {
    const std::uint32_t names = 0x80458000u;
    for (std::uint32_t j = 0; j < 19; ++j)
        write_u32(rdram(), game::kUnlockNamesA + 4 * j, m_.text("NAME" + std::to_string(j)));
    (void)names;
    // Each format gets its own separator, so a drawn line reveals which format built it. The
    // strings must stay under 8 bytes with their terminator, the distance between the first
    // entries.
    m_.place(game::kUnlockLineFormats, "%s+%s");
    m_.place(game::kUnlockLineFormats + 8, "%s/%s");
    m_.place(game::kUnlockLineFormats + 16, "%s=%s");
    m_.place(game::kUnlockLineFormats + 32, "%s|%s");
    // Player 0: table 1 entries 2 (new) and 3 (already in the snapshot), table 3 entry 1, table 4
    // entry 0, table 5 entry 8 (a choice outside its group: an empty line) and table 7 entry 5.
    write_u8(rdram(), game::g_progress_table_1.address + 2, 1);
    write_u8(rdram(), game::g_progress_table_1.address + 3, 1);
    write_u8(rdram(), game::g_progress_snapshot_1.address + 3, 1);
    write_u8(rdram(), game::g_progress_table_3.address + 1, 1);
    write_u8(rdram(), game::g_progress_table_4.address + 0, 1);
    write_u8(rdram(), game::g_progress_table_5.address + 8, 1);
    write_u8(rdram(), game::g_progress_table_7.address + 5, 1);
    // Player 1 has only entries the snapshot holds; player 2 is not in use.
    write_u8(rdram(), game::g_progress_table_2.address + 13 + 4, 1);
    write_u8(rdram(), game::g_progress_snapshot_2.address + 13 + 4, 1);
    for (std::uint32_t p = 0; p < 3; ++p) write_u8(rdram(), game::g_unlock_notice.address + p, 1);
    // Only player 0's box address is filled in, and only one box is expected, although player 1's
    // headings are still drawn.
    write_u32(rdram(), game::g_unlock_panel_boxes.address, kBox);
    state(1);
    run();
    // Player 0: 8 lines of 10 centred on y 120 (top 80); player 1: 3 lines (top 105).
    std::vector<std::string> boxes;
    for (const auto& line : m_.calls().log()) {
        if (line.rfind("box", 0) == 0) boxes.push_back(line);
    }
    // The box spans the panel's width, 10 to 150, and reaches 4 pixels beyond the text: the eight
    // lines cover y 80 to 160, giving 76 and 164.
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"box(" + std::to_string(static_cast<std::int32_t>(kBox)) + ",10,76,150,164)"}));
    // Two gaps are part of the result. Nothing is drawn at y 100, the line that separates headings
    // from entries, nor at 140, the line the out-of-group choice of table 5 still takes up. Player
    // 1 has no entries, so its three lines are the two headings and the separator: 120 - 15 = 105.
    EXPECT_EQ(m_.placed(),
              (std::vector<std::string>{"71,80 M55", "71,90 M56", "65,110 NAME2", "53,120 G44.1+M42",
                                        "53,130 G4.0/G2.1", "53,150 G8.5|G2.5", "231,105 M55", "231,115 M56"}));
    EXPECT_EQ(m_.draws()[2], "f11 c22 h0 v0 d0 65,110 'NAME2'");
    EXPECT_EQ(m_.draws()[6], "f11 c1 h0 v0 d0 231,105 'M55'");
}

// Starts with a new record in slot 4 and an older one on port 1, the port being saved to. Names,
// times and port labels all differ, so a draw shows which source it was taken from.
class SaveDialogue : public RecordsScreen {
protected:
    SaveDialogue() {
        record(4, "NEW", 75.5f);
        record(1, "OLD", 61.25f);
        write_s8(rdram(), game::g_save_port.address, 1);
        for (std::uint32_t p = 0; p < 4; ++p)
            write_u32(rdram(), game::kPakPortLabels + 4 * p, m_.text("PORT" + std::to_string(p)));
        // The two places that show a time read separate formats. They are given different
        // punctuation here so that a mix-up would show.
        m_.place(game::kSaveDialogTimeFormat, "%d:%d.%d");
        m_.place(game::kSaveMenuTimeFormat, "%d'%d\"%d");
        message(223, "KEEP %s?");
        message(222, "INSERT %s");
        state(4);
    }
    // The flags are tested in this order: message, then question, then notice. With all three zero
    // the port menu is drawn.
    void flags(std::uint8_t message_flag, std::uint8_t question, std::uint8_t notice) {
        write_u8(rdram(), game::g_save_dialog_message.address, message_flag);
        write_u8(rdram(), game::g_save_dialog_question.address, question);
        write_u8(rdram(), game::g_save_dialog_port_notice.address, notice);
    }
    // Everything after the four draws of the upper half. Wrapped text is recorded in blocks()
    // instead, so this can be empty while a message is on screen. It needs at least four draws to
    // have been made.
    std::vector<std::string> lower() {
        const auto& d = m_.draws();
        return std::vector<std::string>(d.begin() + 4, d.end());
    }
};

// Flags are cleared one at a time from the highest priority down, with the lower ones left set, so
// each step also proves the precedence.
TEST_F(SaveDialogue, UpperHalfAndTheFourLowerVariants) {
    flags(1, 1, 1);
    run();
    EXPECT_EQ(std::vector<std::string>(m_.draws().begin(), m_.draws().begin() + 4),
              (std::vector<std::string>{"f13 c1 h0 v0 d0 148,10 'M219'", "f11 c1 h0 v0 d0 148,55 'M220'",
                                        "f10 c1 h0 v0 d0 151,65 'NEW'", "f2 c1 h0 v0 d0 136,75 '1:15.500'"}));
    SCOPED_TRACE("the port message wins over the question");
    EXPECT_TRUE(lower().empty());
    EXPECT_EQ(m_.blocks(), (std::vector<std::string>{"f10 c1 h1 v3 block 160,110 130x60 page -1 skip 0 'KEEP OLD?'"}));
    // After the wrapped block the horizontal alignment is back at 0, but the vertical one stays at
    // 3, and the answers of the question are drawn with it.
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);

    // A non-zero choice highlights the first answer and zero the second.
    for (std::uint8_t choice : {0, 1}) {
        SCOPED_TRACE("question");
        m_.clear();
        flags(0, 1, 1);
        write_u8(rdram(), game::g_save_dialog_choice.address, choice);
        run();
        EXPECT_EQ(m_.blocks(), (std::vector<std::string>{"f10 c1 h1 v3 block 160,110 130x40 page -1 skip 0 'M221'"}));
        EXPECT_EQ(lower(), (std::vector<std::string>{
                               std::string("f10 c") + (choice ? "22" : "1") + " h0 v3 d0 130,130 'G24.0'",
                               std::string("f10 c") + (choice ? "1" : "22") + " h0 v3 d0 160,130 'G24.1'"}));
    }

    m_.clear();
    flags(0, 0, 1);
    run();
    EXPECT_TRUE(lower().empty());
    EXPECT_EQ(m_.blocks(),
              (std::vector<std::string>{"f10 c1 h1 v3 block 160,110 130x60 page -1 skip 0 'INSERT PORT1'"}));
}

// Row 0 is the port, row 1 the record or a status text, row 2 the entry at y 140 and row 3 the one
// at 150. Row 2 is dimmed in colour 4 except for status 0 and 1, and dimming beats the highlight:
// status -3 with highlight 2 still gives 4. Highlights -1 and 4 match no row.
TEST_F(SaveDialogue, PortMenuRowsByRecordStatusAndHighlight) {
    flags(0, 0, 0);
    struct Row {
        std::int32_t status;
        std::int32_t highlight;
        std::vector<std::string> rows;  // "colour x,y text" of every draw after the upper half
    };
    const std::string row0 = "95,110 G46.0";
    const std::vector<Row> rows = {
        {-5, 0, {"22 95,110 G46.0", "22 195,110 PORT1", "1 148,120 M160", "4 95,140 G46.2", "1 95,150 G46.3"}},
        {-4, 1, {"1 95,110 G46.0", "1 195,110 PORT1", "22 148,120 M165", "4 95,140 G46.2", "1 95,150 G46.3"}},
        {-3, 2, {"1 95,110 G46.0", "1 195,110 PORT1", "1 148,120 M169", "4 95,140 G46.2", "1 95,150 G46.3"}},
        {-2, 3, {"1 95,110 G46.0", "1 195,110 PORT1", "1 148,120 M166", "4 95,140 G46.2", "22 95,150 G46.3"}},
        {-1, 4, {"1 95,110 G46.0", "1 195,110 PORT1", "1 148,120 M168", "4 95,140 G46.2", "1 95,150 G46.3"}},
        {0, 2, {"1 95,110 G46.0", "1 195,110 PORT1", "1 145,120 G46.1", "22 95,140 G46.2", "1 95,150 G46.3"}},
        {1,
         1,
         {"1 95,110 G46.0", "1 195,110 PORT1", "22 151,120 OLD", "22 139,130 1'1\"250", "1 95,140 G46.2",
          "1 95,150 G46.3"}},
        // Status 2 keeps colour 5 on a highlighted row 1; its row 2 is dimmed.
        {2,
         1,
         {"1 95,110 G46.0", "1 195,110 PORT1", "5 151,120 OLD", "5 139,130 1'1\"250", "4 95,140 G46.2",
          "1 95,150 G46.3"}},
        // A status without a text leaves row 1 empty; it still takes its two lines.
        {3, -1, {"1 95,110 G46.0", "1 195,110 PORT1", "4 95,140 G46.2", "1 95,150 G46.3"}},
        {-6, 0, {"22 95,110 G46.0", "22 195,110 PORT1", "4 95,140 G46.2", "1 95,150 G46.3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        m_.clear();
        // The status is kept per port in words, so + 4 is port 1, the port chosen in the fixture.
        write_u32(rdram(), game::g_record_slot_status.address + 4, static_cast<std::uint32_t>(row.status));
        write_u32(rdram(), game::g_save_dialog_row.address, static_cast<std::uint32_t>(row.highlight));
        run();
        std::vector<std::string> got;
        const auto placed = m_.placed();
        for (std::size_t i = 4; i < placed.size(); ++i) {
            const std::string& d = m_.draws()[i];
            // Cuts the colour out of a draw: in 'f10 c22 h0 ...' it is the text between ' c' and '
            // h'. The first match is taken, so letters in the drawn text cannot disturb it.
            got.push_back(d.substr(d.find(" c") + 2, d.find(" h") - d.find(" c") - 2) + " " + placed[i]);
        }
        EXPECT_EQ(got, row.rows);
        EXPECT_TRUE(m_.blocks().empty());
    }
}

// Every part is cut towards zero and keeps the sign. -75.5 gives -1, -15 and -500, where rounding
// down would give -2 minutes. For -0.5 only the thousandths carry the sign.
TEST_F(SaveDialogue, TimesConvertWithSignedTruncation) {
    struct Row {
        float seconds;
        std::int32_t minutes, secs, thousandths;
    };
    for (const Row& row : std::vector<Row>{{75.5f, 1, 15, 500}, {-75.5f, -1, -15, -500}, {-0.5f, 0, 0, -500}}) {
        const game::SignedTime t = game::save_dialog_time(row.seconds);
        EXPECT_EQ(t.minutes, row.minutes) << row.seconds;
        EXPECT_EQ(t.seconds, row.secs) << row.seconds;
        EXPECT_EQ(t.thousandths, row.thousandths) << row.seconds;
    }
}

// Row i lies 24 pixels below row i - 1. A row whose holder is -1 uses colour 1; otherwise it uses
// that player's colour, so holder 3 gives 13 on the last row.
TEST_F(RecordsScreen, TopFiveInTheHoldersColours) {
    write_s8(rdram(), game::g_records_category.address, 1);
    const std::int8_t holders[5] = {-1, 0, 1, -1, 3};
    // Holders are stored five to a category, so category 1 starts at offset 5. The names and
    // values below are written without such an offset.
    for (std::uint32_t i = 0; i < 5; ++i) write_s8(rdram(), game::g_records_holders.address + 5 + i, holders[i]);
    m_.place(game::kRecordsRankFormat, "%d.");
    write_u32(rdram(), game::g_records_names.address, m_.text("ANNA"));
    write_u32(rdram(), game::g_records_names.address + 4, m_.text("A NAME LONGER THAN ITS FIELD OF 160 PIXELS"));
    m_.place(game::g_records_values.address, "1:00.000");
    // Values are text stored in place, 10 bytes apart, and nine characters with the terminator
    // fill one exactly. Names, in contrast, are reached through pointers.
    m_.place(game::g_records_values.address + 10, "123456789");
    state(5);
    run();
    const auto& d = m_.draws();
    // The title, then rank and label for each row, then the names, then the values. Row i's rank
    // is therefore d[1 + 2 * i], and the values start at d[13].
    ASSERT_EQ(d.size(), 1u + 10 + 2 + 5);  // the three missing names draw nothing
    EXPECT_EQ(d[0], "f13 c1 h0 v0 d0 145,10 'G27.1'");
    EXPECT_EQ(d[1], "f5 c1 h0 v0 d0 16,76 '1.'");
    EXPECT_EQ(d[2], "f11 c1 h0 v0 d0 28,78 'G55.0'");
    EXPECT_EQ(d[3], "f5 c10 h0 v0 d0 16,100 '2.'");
    EXPECT_EQ(d[10], "f11 c13 h0 v0 d0 28,174 'G55.4'");
    EXPECT_EQ(d[11], "f10 c1 h0 v0 d0 69,80 'ANNA'");
    // 26 characters take 156 pixels; a 27th would need 162.
    EXPECT_EQ(d[12], "f10 c10 h0 v0 d0 69,104 'A NAME LONGER THAN ITS FIE'");  // fitted to 160 pixels
    EXPECT_EQ(d[13], "f2 c1 h0 v0 d0 256,80 '1:00.000'");
    // Values are aligned on their right edge at x 304: 256 + 48 for eight characters, 250 + 54 for
    // nine.
    EXPECT_EQ(d[14], "f2 c10 h0 v0 d0 250,104 '123456789'");
}

}  // namespace
}  // namespace main_loop_test
