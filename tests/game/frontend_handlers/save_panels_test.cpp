// The save selection's panels with the real text library and the tests' font: what each panel
// draws and where (the keyboard's glyphs against reference draws at the places worked by hand,
// the texts of the rows, the waiting line and the question), the boxes they size, the players
// each subroutine takes in its own register, and the text state every callback leaves.
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "game/frontend/save_select_tables.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/frontend_handlers/save_panel_machine.h"

namespace frontend_handlers_test {
namespace {

namespace ss = game::save_select;
using Log = std::vector<std::string>;

// Gives each player a panel that differs only in its layout centre, so the expected numbers in the
// tests can be worked out by hand. The width_of and line_height helpers ask the library for font
// measures, and since they select a font, the tests call them after the callback has run.
class SavePanels : public SavePanelTest {
protected:
    SavePanels() {
        for (std::int32_t count = 1; count <= 4; ++count) {
            // Every panel spans 40 to 120 vertically and is 100 wide. Only the centre moves with
            // the player: 100, 110, 120 and 130.
            for (std::int32_t p = 0; p < 4; ++p) set_layout(count, p, 40, 100, 80, 100 + 10 * p);
        }
        // Record 16 stands at (100, 30) for all players, and the expected headings and text blocks
        // are placed from it. Player 1's block is therefore expected at x 100 although its layout
        // centre is 110.
        for (std::int32_t p = 0; p < 4; ++p) place_record(p, 16, 100.0f, 30.0f, 200.0f);
        set_message(151, "AB");
        set_message(31, "VAVA");
        set_message(140, "BIB");
        set_message(29, "P");
    }
    std::uint32_t default_entry(std::int32_t p, const std::string& name) {
        // These entries lie at 0x8029F000 and up, 0x40 bytes per player, inside the allowed range
        // but past the characters. They are reached through the player's default cell and are not
        // appended to the list as add_note does.
        const std::uint32_t entry = kNotes + 0x7000 + 0x40 * static_cast<std::uint32_t>(p);
        runtime::fill_guest(rdram(), entry, 0, 0x40);
        runtime::write_guest_string(rdram(), entry + game::save_entry::kName, name);
        runtime::write_u32(rdram(), ss::default_cell(p), entry);
        return entry;
    }
    std::int32_t width_of(const std::string& text, std::int32_t font) {
        select_font(font);
        return static_cast<std::int32_t>(
            call().u32(put_text(text, ui_test::kText + 0x900)).s32(-1).call(game::routine::text_width));
    }
    std::int32_t line_height(std::int32_t font) {
        select_font(font);
        return static_cast<std::int32_t>(call().call(game::routine::text_line_height));
    }
};

// With no players the callback still returns 1 and leaves the depth at -1, while the library list
// gains no glyph.
TEST_F(SavePanels, NoPlayersOnlySetsAndClearsTheDepth) {
    set_players(0);
    const std::uint32_t mark = library_pointer();
    EXPECT_EQ(run_callback(), 1u);
    EXPECT_TRUE(drawn_since(mark).glyphs.empty());
    EXPECT_TRUE(logged("text").empty());
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_text_depth.address), -1.0f);
}

TEST_F(SavePanels, TheKeyboardDrawsItsGridAndKeysWhereTheLayoutPlacesThem) {
    // Two players matter here: a player alone gets the keyboard lower down, as the next test
    // shows.
    set_players(2);
    set_state(0, ss::kNaming);
    set_state(1, 7);  // draws nothing
    // Seven letters repeat over rows of nine, so neighbouring cells differ both across and down.
    // Cell 0 holds A, cell 1 B and cell 9 V, and a grid shifted by one column or row would not
    // match the references.
    const std::string cycle = "ABVIoZW";
    std::string characters;
    for (std::size_t i = 0; i < 54; ++i) characters += cycle[i % cycle.size()];
    runtime::write_guest_string(rdram(), kCharacters, characters);
    for (auto [at, text] : {std::pair{game::kNameKeySpaceText, "I"}, std::pair{game::kNameKeyDeleteText, "B"},
                            std::pair{game::kNameKeyFinishText, "Z"}}) {
        runtime::write_guest_string(rdram(), at, text);
    }
    // Cell 10 is the second column of the second row, at x 64 and y 70.
    runtime::write_u16(rdram(), game::g_save_name_cursor.address, 10);
    const std::uint32_t mark = library_pointer();
    run_callback();
    const std::vector<ui_test::GlyphRect> drawn = drawn_since(mark).glyphs;
    // The logs are copied before the reference draws below, which set colours of their own.
    const Log colours = logged("colour");
    const Log boxes = logged("box");
    // Centre 100, top 40: the grid from x 52 and y 60 in steps of 12 and 10, the keys at 64,
    // 100 and 136 on the row after it.
    std::vector<ui_test::GlyphRect> expected;
    call().s32(0).s32(3).call(game::routine::text_set_align);
    // Cell i goes to column i % 9 and row i / 9, so the last one, 53, is at x 148 and y 110. The
    // references are all drawn in colour 1 while cell 10 was highlighted, so this comparison
    // covers the glyphs' places and the log covers their colours.
    for (std::int32_t i = 0; i < 54; ++i) {
        for (const auto& glyph : centred_reference(std::string(1, characters[static_cast<std::size_t>(i)]),
                                                   52 + 12 * (i % 9), 60 + 10 * (i / 9))) {
            expected.push_back(glyph);
        }
    }
    // The three keys stand under columns 1, 4 and 7 of the grid: 52 + 12 is 64, 52 + 48 is 100 and
    // 52 + 84 is 136. Their y of 120 is where a seventh row would be.
    for (auto [text, x] : {std::pair{"I", 64}, std::pair{"B", 100}, std::pair{"Z", 136}}) {
        for (const auto& glyph : centred_reference(text, x, 120)) expected.push_back(glyph);
    }
    EXPECT_EQ(drawn, expected);
    // Counting back from the end drops any colour set before the grid, leaving one for each of the
    // 54 characters and 3 keys.
    Log grid_colours(colours.end() - 57, colours.end());
    for (std::size_t i = 0; i < 54; ++i) EXPECT_EQ(grid_colours[i], i == 10 ? "colour(22)" : "colour(1)") << i;
    EXPECT_EQ(Log(grid_colours.end() - 3, grid_colours.end()), (Log{"colour(16)", "colour(16)", "colour(16)"}));
    // The box reaches 8 beyond the centres of the outer columns, 52 and 148, and starts 4 above
    // the first row at 60.
    EXPECT_EQ(boxes, (Log{"box(0,44,56,156,134)"}));
}

TEST_F(SavePanels, TheKeyboardShowsTheTypedNameAndHighlightsAKeyNotAnOutsideCursor) {
    struct Case {
        std::int16_t cursor;
        std::size_t pulsing;  // of the 57 texts, or 57 for none
    };
    // A negative cursor names a key counted from the end: 57 - 2 is text 55 and 57 - 1 is text 56.
    // The same sum would turn -4 into 53, the last character, yet nothing may light up there, nor
    // for 54, one past the grid. An expected 57 is never reached by the loop, so it stands for no
    // highlight.
    for (const Case& c : {Case{-2, 55}, Case{-1, 56}, Case{54, 57}, Case{-4, 57}}) {
        set_players(1);
        set_state(0, ss::kNaming);
        runtime::write_guest_string(rdram(), game::g_save_name_buffer.address, "VAB");
        runtime::write_u16(rdram(), game::g_save_name_cursor.address, static_cast<std::uint16_t>(c.cursor));
        // The log grows across runs, and the exact comparisons below need the lines of this run
        // alone.
        calls_.clear();
        run_callback();
        EXPECT_EQ(logged("fitted"), (Log{"fitted(100,30,150,VAB)"}));
        const Log colours = logged("colour");
        Log grid(colours.end() - 57, colours.end());
        for (std::size_t i = 0; i < 57; ++i) {
            EXPECT_EQ(grid[i] == "colour(22)", i == c.pulsing) << c.cursor << " text " << i;
        }
        // The top moves from 56 to 68 and the bottom from 134 to 160 compared with the two-player
        // keyboard.
        EXPECT_EQ(logged("box"), (Log{"box(0,44,68,156,160)"})) << "alone: the keyboard lower, under its heading";
    }
}

// Counts as still choosing any other player whose state is not the confirmed one. Exactly one such
// player is shown by name in its colour; with two of them, or with nobody else in the game, the
// waiting text appears instead.
TEST_F(SavePanels, AChosenPlayerSeesTheOnePlayerStillChoosingOrTheWaitingText) {
    set_players(3);
    default_entry(0, "BB");
    default_entry(2, "WWWWW");
    default_entry(1, "I");
    set_state(0, ss::kConfirmed);
    set_state(1, ss::kConfirmed);
    set_state(2, ss::kChoosing);
    set_state(2, 7);  // still choosing, drawn by nobody here
    run_callback();
    const std::int32_t lh11 = line_height(11);
    // The first line of the waiting text lies two lines of font 11 below record 16, and the name
    // one line further down.
    const std::int32_t y1 = 30 + 2 * lh11;
    // The box must fit the wider of its two lines, message 151 and the player's name.
    const std::int32_t w = std::max(width_of("AB", 11), width_of("WWWWW", 11));
    Log texts = logged("text");
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "text(" + std::to_string(100 - width_of("WWWWW", 11) / 2) + "," + std::to_string(y1 + lh11) +
                            ",WWWWW)"),
              texts.end());
    const Log colours = logged("colour");
    EXPECT_NE(std::find(colours.begin(), colours.end(), "colour(7)"), colours.end()) << "in that player's colour";
    // Player 1 is chosen too: the box of player 0 around the wider line.
    const Log boxes = logged("box");
    ASSERT_EQ(boxes.size(), 2u);
    // The box leaves 4 on each side of the two lines. Its bottom, y1 - 4 + 2 * lh11 + 8, is the
    // end of the second line plus 4.
    EXPECT_EQ(boxes[0], "box(0," + std::to_string(100 - w / 2 - 4) + "," + std::to_string(y1 - 4) + "," +
                            std::to_string(100 + w / 2 + 4) + "," + std::to_string(y1 - 4 + 2 * lh11 + 8) + ")");

    // Neither player 1 nor player 2 is confirmed any more, so no single name can be shown. Player
    // 2 now draws a keyboard as well, which is why the text is searched for in the log instead of
    // comparing the whole log.
    set_state(2, ss::kNaming);
    set_state(1, ss::kChoosing);
    set_state(1, 8);
    calls_.clear();
    run_callback();
    texts = logged("text");
    EXPECT_NE(std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.ends_with(",VAVA)"); }),
              texts.end())
        << "two still choosing: the waiting text";
    set_players(1);
    calls_.clear();
    run_callback();
    texts = logged("text");
    EXPECT_NE(std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.ends_with(",VAVA)"); }),
              texts.end())
        << "alone: the waiting text";
    EXPECT_EQ(logged("fitted"), (Log{"fitted(100,30,69,BB)"})) << "no note: the default entry's name";
}

// The row under the cursor shows the selected note and the other rows count away from it. With no
// note selected, the cursor row and the port's status decide which notes are listed.
TEST_F(SavePanels, ListRowsCountTheNotesOutFromTheOneUnderTheCursor) {
    set_players(1);
    set_state(0, ss::kChoosing);
    std::vector<std::uint32_t> cells;
    for (int i = 0; i < 10; ++i) {
        cells.push_back(add_note(0, "N" + std::to_string(i)));
        // A note of another port in the middle of the list must be passed over without using up a
        // row, so N5 still follows N4.
        if (i == 4) add_note(2, "ELSEWHERE");
    }
    for (std::uint32_t r = 0; r < 14; ++r) place_record(0, r, 200.0f, 10.0f * static_cast<float>(r), 300.0f);
    struct Case {
        const char* what;
        std::int32_t row;
        int selected;  // -1 none
        std::int8_t status;
        const char* rows;  // the note index on rows 3..10
    };
    // In the first case row 5 holds N3, so row 3 holds N1 and row 10 holds N8. The second starts
    // at N0 on row 3. In the third the status of 10 leaves the last eight notes, N2 to N9, with N9
    // on the cursor's row 10.
    for (const Case& c :
         {Case{"around the cursor", 5, 3, 10, "12345678"}, Case{"no note, few on the port", 0, -1, 7, "01234567"},
          Case{"no note, cursor at the bottom of a long list", 10, -1, 10, "23456789"}}) {
        SCOPED_TRACE(c.what);
        runtime::write_u32(rdram(), game::g_save_select_cursor.address, static_cast<std::uint32_t>(c.row));
        runtime::write_u32(rdram(), game::g_save_select_note_cell.address,
                           c.selected < 0 ? 0 : cells[static_cast<std::size_t>(c.selected)]);
        runtime::write_u8(rdram(), game::g_save_select_port_status.address, static_cast<std::uint8_t>(c.status));
        calls_.clear();
        run_callback();
        Log expected;
        for (int r = 3; r <= 10; ++r) {
            // Record r was placed at y 10 * r, so the y in the log proves which row each name was
            // drawn on.
            expected.push_back("fitted(155," + std::to_string(10 * r) + ",98,N" + std::string(1, c.rows[r - 3]) + ")");
        }
        EXPECT_EQ(logged("fitted"), expected);
    }
}

TEST_F(SavePanels, ListRowsInsideTheDepthWindowAreSkippedAndItsEdgesAreOpen) {
    // The window is -2 < key < -1 (both ends open).
    set_players(1);
    set_state(0, ss::kChoosing);
    set_group_string(21, 0, "A");
    set_group_string(21, 4, "B");
    set_group_string(21, 5, "V");
    set_group_string(21, 6, "W");
    set_message(51, "Z");
    runtime::write_u32(rdram(), game::g_save_select_cursor.address, 0);
    struct Row {
        std::uint32_t row;
        float key;
        const char* label;
        bool drawn;
    };
    // Both edges are exact in a float, so these rows really test equality. A NaN fails every
    // ordered comparison, so it never counts as inside the window and its row is drawn.
    const Row rows[] = {{0, -2.0f, "A", true},
                        {11, -1.0f, "B", true},
                        {12, -1.5f, "V", false},
                        {13, std::numeric_limits<float>::quiet_NaN(), "W", true}};
    // All rows are hidden first with a key inside the window, then the four under test are placed
    // again with their own keys.
    for (std::uint32_t r = 0; r < 14; ++r) place_record(0, r, 200.0f, 10.0f * static_cast<float>(r), 300.0f, -1.5f);
    for (const Row& row : rows) place_record(0, row.row, 200.0f, 10.0f * static_cast<float>(row.row), 300.0f, row.key);
    run_callback();
    const Log texts = logged("text");
    for (const Row& row : rows) {
        const bool found = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            // The comma before the label makes the whole string match, so a longer text that
            // merely ends in A cannot pass for row 0.
            return t.ends_with("," + std::string(row.label) + ")");
        });
        EXPECT_EQ(found, row.drawn) << row.row;
    }
}

TEST_F(SavePanels, TheMarkerTextShowsOnlyBesideTheNoPakEntryAndTheNotes) {
    set_players(1);
    set_state(0, ss::kChoosing);
    set_message(51, "Z");
    place_record(0, 14, 200.0f, 50.0f, 300.0f, 5.0f);
    // Takes both ends of the note rows, 3 and 10, and the rows just outside them, 2 and 11,
    // besides the other fixed entries.
    for (std::int32_t row : {0, 1, 2, 3, 10, 11, 12, 13}) {
        runtime::write_u32(rdram(), game::g_save_select_cursor.address, static_cast<std::uint32_t>(row));
        calls_.clear();
        run_callback();
        const Log texts = logged("text");
        const bool marker = std::find(texts.begin(), texts.end(), "text(155,50,Z)") != texts.end();
        EXPECT_EQ(marker, row == 0 || (row >= 3 && row <= 10)) << row;
    }
    // The opposite of the list rows, where a NaN key still draws: here the marker appears only if
    // a comparison with its key holds.
    place_record(0, 14, 200.0f, 50.0f, 300.0f, std::numeric_limits<float>::quiet_NaN());
    runtime::write_u32(rdram(), game::g_save_select_cursor.address, 0);
    calls_.clear();
    run_callback();
    const Log texts = logged("text");
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "text(155,50,Z)"), texts.end()) << "a NaN key hides the marker";
}

// Both players have the done byte set, but the asking byte is written only at its base address.
// Player 0 must then show the question although its message is due too, and player 1 shows the
// message.
TEST_F(SavePanels, TheQuestionWinsOverTheMessageAndSizesTheBoxToTheLayout) {
    set_players(2);
    set_state(0, ss::kDeleting);
    set_state(1, ss::kDeleting);
    runtime::write_guest_string(rdram(), game::kSaveQuestionFormat, "%s%s%s");
    set_message(141, "A ");
    set_message(142, " B");
    set_message(145, "VA%s");
    set_group_string(24, 0, "I");
    set_group_string(24, 1, "o");
    for (std::int32_t p = 0; p < 2; ++p) {
        // Names are 13 bytes apart, one slot per player.
        runtime::write_guest_string(rdram(), game::g_save_delete_name.address + 13 * static_cast<std::uint32_t>(p),
                                    "ZZ");
        runtime::write_u8(rdram(), ss::byte_of(game::g_save_delete_done, p), 1);
    }
    runtime::write_u8(rdram(), game::g_save_delete_asking.address, 1);
    run_callback();
    const Log blocks = logged("block");
    ASSERT_EQ(blocks.size(), 2u);
    const std::int32_t lh = line_height(12);
    const std::int32_t y = 30 + 2 * lh;
    // The block may use what is left of the panel: its bottom is top 40 plus height 80, so the
    // height passed is 120 - y. The format joins message 141, the name and message 142 into the
    // question.
    EXPECT_EQ(blocks[0], "block(100," + std::to_string(y) + ",100," + std::to_string(120 - y) + ",A ZZ B)");
    EXPECT_EQ(blocks[1], "block(100," + std::to_string(y) + ",100," + std::to_string(120 - y) + ",VAZZ)");
    const Log boxes = logged("box");
    ASSERT_EQ(boxes.size(), 2u);
    // Horizontally the box is the layout width of 100 around x 100 with 4 more on each side,
    // giving 46 and 154. The text's own width plays no part.
    EXPECT_EQ(boxes[0], "box(0,46," + std::to_string(y - 4) + ",154," + std::to_string(y + 3 * lh + 4) + ")")
        << "one line, a blank one, the answers";
    EXPECT_EQ(boxes[1], "box(0,46," + std::to_string(y - 4) + ",154," + std::to_string(y + lh + 4) + ")");
    const Log texts = logged("text");
    EXPECT_NE(
        std::find(texts.begin(), texts.end(), "text(" + std::to_string(105) + "," + std::to_string(y + 2 * lh) + ",o)"),
        texts.end());
}

TEST_F(SavePanels, TheDeletionListGreysHeldNotesAndMarksUnavailableRows) {
    set_players(2);
    set_state(0, ss::kDeleting);
    set_state(1, 7);
    const std::uint32_t a = add_note(0, "AA");
    const std::uint32_t b = add_note(0, "BB");
    add_note(0, "II");
    for (std::uint32_t r = 0; r < 14; ++r) place_record(0, r, 200.0f, 10.0f * static_cast<float>(r), 300.0f);
    // Player 1 draws nothing in state 7, but its link to BB is enough for player 0's list to show
    // that note as held.
    runtime::write_u32(rdram(), ss::save_link_address(1), b);
    runtime::write_u8(rdram(), game::g_save_delete_cursor.address, 3);
    runtime::write_u32(rdram(), game::g_save_select_note_cell.address, a);
    runtime::write_u8(rdram(), game::g_save_select_port_status.address, 3);
    // The three notes fall on rows 3, 4 and 5. Only the first two rows are enabled here, so II on
    // row 5 is the unavailable one, while BB is enabled and still grey because it is held.
    for (std::uint32_t e : {3u, 4u}) runtime::write_u8(rdram(), game::g_save_select_enabled.address + e, 1);
    run_callback();
    // The whole log is needed because logged() keeps one kind of line and would lose which colour
    // preceded which name. Each result is the tail of the fitted line joined to the last colour
    // set, such as AA)colour(22).
    const Log log = calls_.log();
    std::vector<std::string> colour_of_name;
    std::string last_colour;
    for (const std::string& line : log) {
        if (line.rfind("colour(", 0) == 0) last_colour = line;
        if (line.rfind("fitted(", 0) == 0) colour_of_name.push_back(line.substr(line.rfind(',') + 1) + last_colour);
    }
    EXPECT_EQ(colour_of_name, (Log{"AA)colour(22)", "BB)colour(0)", "II)colour(4)"}));
}

TEST_F(SavePanels, EachPanelTakesItsPlayerInItsOwnRegisterAndTheCallbackKeepsTheCallers) {
    struct Case {
        std::int32_t state;
        std::uint32_t routine;
        const char* where;
    };
    for (const Case& c : {Case{ss::kChoosing, game::routine::overlay_a_func_803A7B58, "s2"},
                          Case{ss::kConfirmed, game::routine::fe_profile_panel_draw_chosen, "s3"},
                          Case{ss::kNaming, game::routine::fe_profile_panel_draw_name_entry, "sp"},
                          Case{ss::kDeleting, game::routine::overlay_a_func_803A9088, "s2"}}) {
        set_players(3);
        // The tested state goes to player 2, so a register left at 0 or holding an earlier
        // player's number cannot pass.
        for (std::int32_t p = 0; p < 3; ++p) set_state(p, p == 2 ? c.state : 9);
        // No player has the number -1, so the check below also fails if the panel was never
        // called.
        std::int32_t seen = -1;
        test_support::FakeGuestFunction panel(c.routine);
        panel.on_call([&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::string where = c.where;
            seen = where == "sp" ? runtime::mem_s32(rdram, runtime::guest_address(ctx->r[runtime::kSp]))
                                 : static_cast<std::int32_t>(ctx->r[where == "s2" ? runtime::kS2 : runtime::kS3]);
            // The fake wrecks every register the caller expects to keep, so the callback passes
            // only if it restores them itself and does not rely on the panel doing so.
            for (int r = runtime::kS0; r <= runtime::kS7; ++r) ctx->r[r] = 0xDEAD;
            ctx->r[runtime::kFp] = 0xDEAD;
            for (int f = 20; f < 32; ++f) ctx->f[f] = 0xDEAD;
        });
        // Each register starts with a different value, so restoring one from another's slot shows
        // up too.
        for (int r = runtime::kS0; r <= runtime::kS7; ++r) ctx().r[r] = static_cast<std::uint64_t>(r);
        ctx().r[runtime::kFp] = 30;
        for (int f = 20; f < 32; ++f) ctx().f[f] = static_cast<std::uint64_t>(100 + f);
        const std::uint64_t sp = ctx().r[runtime::kSp];
        EXPECT_EQ(run_callback(), 1u);
        EXPECT_EQ(seen, 2) << c.where;
        for (int r = runtime::kS0; r <= runtime::kS7; ++r) EXPECT_EQ(ctx().r[r], static_cast<std::uint64_t>(r));
        EXPECT_EQ(ctx().r[runtime::kFp], 30u);
        for (int f = 20; f < 32; ++f) EXPECT_EQ(ctx().f[f], static_cast<std::uint64_t>(100 + f));
        EXPECT_EQ(ctx().r[runtime::kSp], sp);
    }
}

TEST_F(SavePanels, NoticesTitleThePlayerInItsColourOverTheNoticeText) {
    set_players(2);
    set_state(0, ss::kMessageA);
    set_state(1, ss::kMessageB);
    runtime::write_guest_string(rdram(), game::kSaveNoticeAFormat, "%s%d");
    runtime::write_guest_string(rdram(), game::kSaveNoticeBFormat, "%s%d");
    runtime::write_guest_string(rdram(), game::kSaveNoticeAText, "AAA");
    runtime::write_guest_string(rdram(), game::kSaveNoticeBText, "BBB");
    run_callback();
    const Log colours = logged("colour");
    // Each notice sets the player's own colour for the title and then 17 for the text: 5 and 6 are
    // the colours of players 0 and 1.
    EXPECT_EQ(colours, (Log{"colour(5)", "colour(17)", "colour(6)", "colour(17)"}));
    const Log texts = logged("text");
    ASSERT_EQ(texts.size(), 4u);
    // The title joins message 29, the P, with the player's number counted from 1, and sits at the
    // layout's top of 40. The x is left out of the match because it depends on the text's width.
    EXPECT_TRUE(texts[0].ends_with(",40,P1)")) << texts[0];
    EXPECT_TRUE(texts[1].ends_with(",AAA)")) << texts[1];
    EXPECT_TRUE(texts[2].ends_with(",40,P2)")) << texts[2];
    EXPECT_TRUE(texts[3].ends_with(",BBB)")) << texts[3];
}

// Every callback leaves the text state as the next handler expects: depth and alpha off,
// alignment (0, 3), spacing from the font, the default pulse colours.
TEST_F(SavePanels, EveryStateLeavesTheTextStateAsItFoundIt) {
    add_note(0, "WWWWWWWWWWWWWWWW");  // wider than every limit: drawn tight
    add_note(0, "AB");
    for (std::uint32_t r = 0; r < 22; ++r) place_record(0, r, 150.0f, 10.0f * static_cast<float>(r), 300.0f, 2.0f);
    runtime::write_u32(rdram(), game::g_save_select_cursor.address, 3);
    runtime::write_u32(rdram(), game::g_save_select_note_cell.address, kNotes);
    // Puts the text state into the form the callback is expected to leave, so comparing before and
    // after also checks the defaults. It runs before each combination, which keeps a failure in
    // one from spoiling the next.
    auto settle = [&] {
        select_font(12);
        call().s32(0).s32(3).call(game::routine::text_set_align);
        call().f32(-1.0f).call(game::routine::text_set_depth);
        call().f32(-1.0f).call(game::routine::text_set_alpha);
        call().s32(-1).call(game::routine::text_set_char_spacing);
        call().u32(0x11223344u).u32(0x55667788u).call(game::routine::text_set_pulse_colors);
    };
    const game::GuestGlobal* kept[] = {&game::g_text_align_h,        &game::g_text_align_v,       &game::g_text_depth,
                                       &game::g_text_alpha,          &game::g_text_char_spacing,  &game::g_text_flags,
                                       &game::g_text_pulse_color_hi, &game::g_text_pulse_color_lo};
    for (std::int32_t count = 1; count <= 4; ++count) {
        // Runs 36 combinations. The range goes below zero and up to 7, a state that draws nothing,
        // while the players after the first all show the list.
        for (std::int32_t state = -1; state <= 7; ++state) {
            set_players(count);
            for (std::int32_t p = 0; p < count; ++p) set_state(p, p == 0 ? state : ss::kChoosing);
            // Asking is switched on only for deletion with two players, so the other player counts
            // run deletion without the question.
            runtime::write_u8(rdram(), game::g_save_delete_asking.address, state == ss::kDeleting && count == 2);
            settle();
            std::vector<std::uint32_t> before;
            // The address is rounded down to its word, so a global narrower than a word is
            // compared together with the bytes beside it.
            for (const game::GuestGlobal* g : kept) before.push_back(runtime::mem_u32(rdram(), g->address & ~3u));
            // The guards go in after settle, whose own library calls are not what is being
            // checked.
            place_guards();
            run_callback();
            EXPECT_TRUE(guards_intact()) << count << " players, state " << state;
            for (std::size_t i = 0; i < before.size(); ++i) {
                EXPECT_EQ(runtime::mem_u32(rdram(), kept[i]->address & ~3u), before[i])
                    << kept[i]->name << ", " << count << " players, state " << state;
            }
        }
    }
}

}  // namespace
}  // namespace frontend_handlers_test
