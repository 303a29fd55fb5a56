// The results screen through recording fakes of the text library: the cell rectangles read back
// from the library list through the tests' decoder, and every text with the font, colour,
// alignment, depth and place it was drawn with, against tables worked by hand.
#include "game/main_loop/results_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/render/display_list.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/main_loop/screen_machine.h"
#include "tests/game/render/display_list_decoder.h"

namespace main_loop_test {
namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Guest address at which the fill tests keep an RGBA word. screen_fill_rect takes its colour by
// pointer, as the third argument in A2, so the word has to be written here before the call.
constexpr std::uint32_t kColour = 0x80470000u;

// One filled rectangle in whole pixels, with the primitive colour that was in force when it was
// drawn. Equality compares all five members, so a table check also pins colour and drawing order.
struct Cell {
    std::int32_t x, y, width, height;
    std::uint32_t rgba;
    bool operator==(const Cell&) const = default;
};
// Lets gtest print a mismatching table as readable cells. The stream is set back to decimal after
// the colour, otherwise the coordinates of the next cell would print in hex.
std::ostream& operator<<(std::ostream& out, const Cell& c) {
    return out << "{" << c.x << "," << c.y << " " << c.width << "x" << c.height << " " << std::hex << c.rgba << std::dec
               << "}";
}

class ResultsScreen : public ::testing::Test {
protected:
    // Opens library list 0 and gives each format or name its own letter or text, so that a drawn
    // string tells which of them was used: 'T1:15.500' can only come from the lap table's total,
    // 't1:1.0' from the race table's.
    ResultsScreen() {
        write_u32(rdram(), game::g_gfx_dl_ptr.address, game::library_list_start(0));
        write_u32(rdram(), game::g_gfx_list_index.address, 0);
        place_format(game::kLapTableTotalFormat, "T%u:%u.%u");
        place_format(game::kLapTableBestFormat, "B%u:%u.%u");
        place_format(game::kLapTableLapFormat, "L%u:%u.%u");
        place_format(game::kRaceTableTotalFormat, "t%u:%u.%u");
        place_format(game::kRaceTableBestFormat, "b%u:%u.%u");
        place_format(game::kRaceTableComputerName, "CPU");
        place_format(game::kType4TableComputerName, "CP4");
        place_format(game::kType6TableComputerName, "CP6");
        place_format(game::kType4TableScoreFormat, "s%d");
        place_format(game::kType4TableCountFormat, "n%d");
        place_format(game::kType6TableNumberFormat, "k%d");
        place_format(game::kType4EventsScoreFormat, "S%d");
        place_format(game::kType4EventsCountFormat, "N%d");
        place_format(game::kType4EventsFormat, "E%d");
        place_format(game::kType6MatrixTotalFormat, "X%d");
        place_format(game::kType6MatrixScoreFormat, "Y%d");
        // Message 205 is the lap label's format.
        write_u32(rdram(), runtime::mem_u32(rdram(), game::g_text_bank.address + 4) + 4 * 205, m_.text("LAP %d"));
        // Player p gets text colour 10 + p, which keeps names (c10 to c13) distinct from the plain
        // colour 1, the computer entries' 4 and the highlight's 22 in the expected strings.
        for (std::uint32_t p = 0; p < 4; ++p) {
            write_u32(rdram(), game::g_player_colour_index.address + 4 * p, 10 + p);
            write_u8(rdram(), game::player_record(p) + game::player_field::kIndex, static_cast<std::uint8_t>(p));
        }
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    void place_format(std::uint32_t at, const std::string& text) { m_.place(at, text); }
    void run(std::uint32_t routine) { m_.machine().call().call(routine); }

    // The filled rectangles appended since the list opened, as cells.
    std::vector<Cell> cells() {
        // Closing appends the DF end command, which gives the decoder its stop. Decoding starts at
        // the head of the list, so a test that draws a second time must first set g_gfx_dl_ptr
        // back to that head, or it would read the earlier drawing again.
        game::close_library_list(rdram());
        const render_test::DecodedList list = render_test::DisplayListDecoder(rdram())
                                                  .allow(game::library_list_start(0), game::kLibraryListBytes, "list")
                                                  .decode(game::library_list_start(0));
        EXPECT_TRUE(list.problems.empty());
        std::vector<Cell> out;
        std::uint32_t colour = 0;
        for (const auto& c : list.commands) {
            // A colour command (FA) holds until the next one, so it is remembered and attached to
            // each following rectangle (F6). Other opcodes are skipped.
            if (c.opcode() == 0xFA) colour = c.w1;
            if (c.opcode() != 0xF6) continue;
            // Word 1 holds the upper left corner and word 0 the lower right, in 10.2 fixed point;
            // the shifts drop the two fraction bits. For F6118090 00028050 this gives x0 10, y0 20
            // and the far corner 70,36, so a cell 60 wide and 16 high.
            const auto x0 = static_cast<std::int32_t>((c.w1 >> 14) & 0x3FF);
            const auto y0 = static_cast<std::int32_t>((c.w1 >> 2) & 0x3FF);
            out.push_back({x0, y0, static_cast<std::int32_t>((c.w0 >> 14) & 0x3FF) - x0,
                           static_cast<std::int32_t>((c.w0 >> 2) & 0x3FF) - y0, colour});
        }
        return out;
    }
    // Sets up page 2 with game type 0, which shows the lap table. The size of done is the number
    // of players, and done[v] is how many of the target laps vehicle v has finished. Times are
    // left to the caller.
    void lap_race(std::int16_t target, std::vector<std::uint8_t> done) {
        m_.players(static_cast<std::int16_t>(done.size()));
        write_u16(rdram(), game::g_race_laps.address, static_cast<std::uint16_t>(target));
        for (std::uint32_t v = 0; v < done.size(); ++v)
            write_u8(rdram(), game::g_vehicle_laps_done.address + v, done[v]);
        write_u32(rdram(), game::g_results_page.address, 2);
        write_u32(rdram(), game::g_game_type.address, 0);
    }
    // Counts the texts that end in suffix. Callers start the suffix with a space, as in " M22", so
    // that it has to match the whole text after the coordinates. The size test comes first because
    // the unsigned subtraction after it would wrap for a shorter text.
    std::size_t count(const std::vector<std::string>& texts, const std::string& suffix) {
        std::size_t n = 0;
        for (const auto& t : texts)
            n += t.size() >= suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0;
        return n;
    }

    ScreenMachine m_;
};

// Pins the exact words of one rectangle. The remembered render mode starts at 3 and must end as
// -1, so that a later comparison with it cannot match a mode that these commands have replaced.
TEST_F(ResultsScreen, FillRectangleWritesItsFiveCommandsAndForgetsTheRenderMode) {
    write_u32(rdram(), kColour, 0x000080C0u);
    write_u32(rdram(), game::g_gfx_render_mode.address, 3);
    auto& ctx = m_.ctx();
    // Place and size travel in temporary registers and not as normal arguments: T1 is x, T2 the
    // width, T3 y and T4 the height. Here that is 10, 60, 20 and 16, so the far corner is 70,36.
    ctx.r[runtime::kT0 + 1] = 10;
    ctx.r[runtime::kT0 + 2] = 60;
    ctx.r[runtime::kT0 + 3] = 20;
    ctx.r[runtime::kT0 + 4] = 16;
    m_.machine().call().u32(0).u32(0).u32(kColour).call(game::routine::screen_fill_rect);
    game::close_library_list(rdram());
    const auto list = render_test::DisplayListDecoder(rdram())
                          .allow(game::library_list_start(0), game::kLibraryListBytes, "list")
                          .decode(game::library_list_start(0));
    // In order: pipe sync, primitive depth, primitive colour, combiner and the rectangle; DF comes
    // from closing the list. In the F6 command 0x118090 is 70 << 14 | 36 << 2 and 0x28050 is 10 <<
    // 14 | 20 << 2.
    EXPECT_EQ(list.words(), (std::vector<std::string>{"E7000000 00000000", "EE000000 00100000", "FA000000 000080C0",
                                                      "FCFFFFFF FFFDF6FB", "F6118090 00028050", "DF000000 00000000"}));
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_gfx_render_mode.address), -1);
}

// The rectangle is written as a whole group of five commands or not at all. Both refusals must
// leave the list pointer, the memory behind it and the remembered render mode as they were.
TEST_F(ResultsScreen, FillRectangleWithoutAnOpenListOrRoomWritesNothing_BoundedMend) {
    write_u32(rdram(), kColour, 0x80000000u);
    auto& ctx = m_.ctx();
    for (int t = 1; t <= 4; ++t) ctx.r[runtime::kT0 + t] = 8;
    {
        SCOPED_TRACE("no list open: nothing anywhere in guest RAM changes");
        write_u32(rdram(), game::g_gfx_dl_ptr.address, 0);
        ctx.r[runtime::kA2] = kColour;
        // The copy is taken after the list pointer is cleared, since that write changes guest RAM
        // too. The routine is then called directly with A2 set by hand, so nothing but the routine
        // runs between the copy and the comparison.
        const std::vector<std::uint8_t> before(rdram(), rdram() + runtime::kGuestRamSize);
        game::screen_fill_rect(rdram(), &ctx);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), rdram()));
    }
    {
        SCOPED_TRACE("four commands of room left: the group of five is dropped whole");
        // The last 8 bytes of the list are kept for its closing command, so end is the limit for
        // drawing. Starting 32 bytes below it leaves four slots, while the group needs 40 bytes
        // and would run into the closing slot.
        const std::uint32_t end = game::library_list_start(0) + game::kLibraryListBytes - 8;
        const std::uint32_t at = end - 4 * 8;
        write_u32(rdram(), game::g_gfx_dl_ptr.address, at);
        write_u32(rdram(), game::g_gfx_render_mode.address, 3);
        // The pattern covers the four free slots and the reserved one, ten words in all, so even a
        // partly written group would show.
        for (std::uint32_t a = at; a < end + 8; a += 4) write_u32(rdram(), a, 0x5A5A5A5Au);
        m_.machine().call().u32(0).u32(0).u32(kColour).call(game::routine::screen_fill_rect);
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_gfx_dl_ptr.address), at);
        EXPECT_EQ(runtime::mem_s32(rdram(), game::g_gfx_render_mode.address), 3);
        for (std::uint32_t a = at; a < end + 8; a += 4) EXPECT_EQ(runtime::mem_u32(rdram(), a), 0x5A5A5A5Au);
    }
}

// The minutes are converted on their own, while the seconds and thousandths are remainders of
// unsigned conversions. The positive samples have fractions that a float holds exactly, so no
// rounding blurs the expected thousandths.
TEST_F(ResultsScreen, TimesSplitIntoUnsignedMinutesSecondsAndThousandths) {
    struct Row {
        float seconds;
        std::uint32_t minutes, secs, thousandths;
    };
    // For 75.5 the whole minutes are 1, 75 % 60 is 15 and 75500 % 1000 is 500. A negative value
    // converts to 0xFFFFFFFF and does not wrap: -120 s is -2 minutes, yet 0xFFFFFFFF is expected,
    // not 0xFFFFFFFE. The remainders of 0xFFFFFFFF are 15 and 295.
    for (const Row& row : std::vector<Row>{{75.5f, 1, 15, 500},
                                           {0.0f, 0, 0, 0},
                                           {3599.25f, 59, 59, 250},
                                           // -1 s: the minutes truncate to 0, the rest convert to 0xFFFFFFFF.
                                           {-1.0f, 0, 0xFFFFFFFFu % 60, 0xFFFFFFFFu % 1000},
                                           {-120.0f, 0xFFFFFFFFu, 0xFFFFFFFFu % 60, 0xFFFFFFFFu % 1000}}) {
        const game::ResultsTime t = game::results_time(row.seconds);
        EXPECT_EQ(t.minutes, row.minutes) << row.seconds;
        EXPECT_EQ(t.seconds, row.secs) << row.seconds;
        EXPECT_EQ(t.thousandths, row.thousandths) << row.seconds;
    }
}

// One player who has finished both laps, so every value cell holds a time. The total comes from
// the vehicle record, the best lap from its own table and the laps from consecutive floats, which
// is why each has to be written separately.
TEST_F(ResultsScreen, LapTableOfOnePlayerWithAllLapsWorkedByHand) {
    lap_race(2, {2});
    write_f32(rdram(), game::vehicle_record(0) + game::vehicle::kRaceTime, 75.5f);
    write_f32(rdram(), game::g_best_lap_times.address, 37.25f);
    write_f32(rdram(), game::g_lap_times.address, 38.25f);
    write_f32(rdram(), game::g_lap_times.address + 4, 37.25f);
    run(game::routine::func_80102F30);
    // Five rows (header, total, best, two laps) of two columns centred on x 160: x0 100,
    // y0 110 - 40 = 70; rows from 3 sit 8 lower, under the band at y 118.
    const std::uint32_t black = 0x000000C0u, blue = 0x000080C0u;
    // Five rows of two give ten cells; the corner is left out and the band adds one, which makes
    // ten again. The header and the label column are black, and the value cells take the player's
    // colour. The band spans both columns and its 8 pixels are not counted when the table is
    // centred.
    EXPECT_EQ(cells(), (std::vector<Cell>{{160, 70, 60, 16, black},
                                          {100, 86, 60, 16, black},
                                          {160, 86, 60, 16, blue},
                                          {100, 102, 60, 16, black},
                                          {160, 102, 60, 16, blue},
                                          {100, 118, 120, 8, black},
                                          {100, 126, 60, 16, black},
                                          {160, 126, 60, 16, blue},
                                          {100, 142, 60, 16, black},
                                          {160, 142, 60, 16, blue}}));
    // Each text sits at the middle of its cell: the header cell at 160,70 of 60x16 gives 190,78.
    // Labels and names use font 11 and times font 3. The test formats do not pad, so 75.5 s reads
    // 'T1:15.500'.
    EXPECT_EQ(m_.draws(),
              (std::vector<std::string>{"f11 c10 h1 v1 d0 190,78 'P0'", "f11 c1 h1 v1 d0 130,94 'M208'",
                                        "f3 c1 h1 v1 d0 190,94 'T1:15.500'", "f11 c1 h1 v1 d0 130,110 'M210'",
                                        "f3 c1 h1 v1 d0 190,110 'B0:37.250'", "f11 c1 h1 v1 d0 130,134 'LAP 1'",
                                        "f3 c1 h1 v1 d0 190,134 'L0:38.250'", "f11 c1 h1 v1 d0 130,150 'LAP 2'",
                                        "f3 c1 h1 v1 d0 190,150 'L0:37.250'"}));
    // The text state every results table leaves.
    EXPECT_EQ(m_.depth(), -1.0f);
    // The cells were drawn with both alignments at 1, so 0 and 3 show that the table sets them
    // again when it is done and does not hand its own centring to the next text.
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
}

TEST_F(ResultsScreen, LapTableForOneToFourPlayersAndNoneSomeOrAllLaps) {
    struct Row {
        const char* shows;
        std::int16_t target;
        std::vector<std::uint8_t> done;
        std::size_t no_value;               // cells showing message 215
        std::vector<std::int32_t> centres;  // text x of each column
    };
    // A total needs all laps, a best lap needs at least one, and a lap row needs that lap done.
    // With laps {3, 1} of 3 the second player lacks the total and laps 2 and 3, which makes 3. In
    // the nine-lap row the first two players lack just lap 9, the third lacks total, best and nine
    // laps (11), and the fourth lacks the total and laps 6 to 9 (5).
    const std::vector<Row> rows = {
        {"one player, no lap", 2, {0}, 4, {130, 190}},
        {"two players, all and some laps", 3, {3, 1}, 3, {100, 160, 220}},
        {"three players, no lap at all", 1, {0, 0, 0}, 9, {70, 130, 190, 250}},
        // Laps from the ninth on have no time kept: they show message 215 even when done.
        {"four players, nine laps", 9, {9, 9, 0, 5}, 1 + 1 + 11 + 5, {40, 100, 160, 220, 280}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        m_.clear();
        write_u32(rdram(), game::g_gfx_dl_ptr.address, game::library_list_start(0));
        lap_race(row.target, row.done);
        run(game::routine::func_80102F30);
        // The rows are the header, the total, the best lap and one for each target lap; the
        // columns are the labels and one for each player. The corner has neither cell nor text and
        // the band has no text, hence r * c cells but r * c - 1 texts.
        const std::int32_t r = row.target + 3;
        const auto c = static_cast<std::int32_t>(row.done.size()) + 1;
        EXPECT_EQ(cells().size(), static_cast<std::size_t>(r * c));  // every cell but the corner, and the band
        const auto texts = m_.placed();
        EXPECT_EQ(texts.size(), static_cast<std::size_t>(r * c - 1));
        EXPECT_EQ(count(texts, " M215"), row.no_value);
        // The header row has no text in the label column, so the x of column 0 is read from the
        // first text after the c - 1 names, the label of row 1. Column k > 0 is name k - 1.
        // std::stoi stops at the comma and so returns x. Five columns start at 160 - 150 = 10,
        // which puts the first centre at 40.
        for (std::size_t k = 0; k < row.centres.size(); ++k) {
            EXPECT_EQ(std::stoi(texts[k + (k == 0 ? c - 1 : -1)]), row.centres[k]);
        }
    }
}

// The page is looked at first, then the game type. Page 1 draws the menu and, for the types that
// have one, a standings table; page 2 draws a statistics table without the menu; other pages tried
// here draw nothing. The routine returns 1 in every case.
TEST_F(ResultsScreen, PagesAndGameTypesChooseWhatIsDrawn) {
    struct Row {
        const char* shows;
        std::int32_t page, type;
        bool menu;
        std::size_t cells;
    };
    m_.players(1);
    write_u16(rdram(), game::g_race_laps.address, 1);
    write_s8(rdram(), game::g_race_entry_count.address, 1);
    // With one player, one lap and one entry the counts are small. On page 2 the missing corner
    // and the added band cancel out, so the lap table has 4 * 2 cells. Standings have no band, so
    // a header and one entry in four columns give 2 * 4 - 1.
    const std::vector<Row> rows = {
        {"page 0 draws nothing", 0, 0, false, 0},
        {"page 3 draws nothing", 3, 0, false, 0},
        {"page 2, game type 1", 2, 1, false, 0},
        {"page 2, game type 7", 2, 7, false, 0},
        {"page 1, game type 7: menu only", 1, 7, true, 0},
        {"page 2, game type 5: lap table", 2, 5, false, 4 * 2},
        {"page 2, game type 4: events", 2, 4, false, 13 * 2},
        {"page 2, game type 6: matrix", 2, 6, false, 3 * 2},
        {"page 1, game type 4: its standings", 1, 4, true, 2 * 3 - 1},
        {"page 1, game type 6: its standings", 1, 6, true, 2 * 3 - 1},
        {"page 1, game type 0: race standings", 1, 0, true, 2 * 4 - 1},
        {"page 1, game type 2: race standings", 1, 2, true, 2 * 4 - 1},
        {"page 1, game type 3: race standings, menu player racing", 1, 3, true, 2 * 3 - 1},
        {"page 1, game type 5: race standings", 1, 5, true, 2 * 4 - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        m_.clear();
        write_u32(rdram(), game::g_gfx_dl_ptr.address, game::library_list_start(0));
        write_u32(rdram(), game::g_results_page.address, static_cast<std::uint32_t>(row.page));
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(row.type));
        const std::uint32_t v0 = m_.machine().call().u32(0).call(game::routine::func_80102F30);
        EXPECT_EQ(v0, 1u);
        EXPECT_EQ(cells().size(), row.cells);
        // M63 is the menu's title and is drawn before anything else, so looking at the first text
        // is enough to tell whether the menu was there. The empty check must come first, because
        // pages that draw nothing have no element 0.
        EXPECT_EQ(!m_.draws().empty() && m_.draws()[0].find("'M63'") != std::string::npos, row.menu);
    }
}

// Item 0 has its own text for game type 0 and the first choice of group 45 for type 4; the later
// items come from group 45 in both.
TEST_F(ResultsScreen, MenuSkipsRefusedItemsAndHighlightsOnlyItsItem) {
    m_.players(0);
    write_u8(rdram(), game::g_results_title_pos.address, 100);
    write_u8(rdram(), game::g_results_title_pos.address + 1, 20);
    write_u32(rdram(), game::g_results_page.address, 1);
    for (const auto& [type, highlight, first] :
         std::vector<std::tuple<std::int32_t, std::int32_t, std::string>>{{0, 2, "M0"}, {4, 9, "G45.0"}}) {
        m_.clear();
        // The seven answers are for items 0 to 6 in turn, so items 1 and 4 are refused. A refused
        // item takes no line: item 2 stands at y 128, directly below item 0 at 118. The highlight
        // goes by item number and not by line, so 2 colours the second line shown, and 9 colours
        // none.
        m_.calls()["allows"].returns({1, 0, 1, 1, 0, 1, 1});
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
        write_u32(rdram(), game::g_results_menu_item.address, static_cast<std::uint32_t>(highlight));
        run(game::routine::func_8010221C);
        const auto& d = m_.draws();
        ASSERT_GE(d.size(), 6u);
        EXPECT_EQ(d[0], "f13 c1 h1 v3 d0 100,20 'M63'");
        EXPECT_EQ(d[1], "f10 c1 h1 v3 d0 100,118 '" + first + "'");
        EXPECT_EQ(d[2], std::string("f10 c") + (highlight == 2 ? "22" : "1") + " h1 v3 d0 100,128 'G45.2'");
        EXPECT_EQ(d[3], "f10 c1 h1 v3 d0 100,138 'G45.3'");
        EXPECT_EQ(d[4], "f10 c1 h1 v3 d0 100,148 'G45.5'");
        EXPECT_EQ(d[5], "f10 c1 h1 v3 d0 100,158 'G45.6'");
    }
}

// Vehicle 5 is beyond the two players and so appears as a computer entry. It has done both laps
// and shows a total. Vehicle 1 has done one of two, so its total is message 215 while its best lap
// still shows.
TEST_F(ResultsScreen, RaceStandingsWithComputerEntriesAndNarrowForms) {
    m_.players(2);
    write_u16(rdram(), game::g_race_laps.address, 2);
    write_s8(rdram(), game::g_finish_order.address, 5);  // a computer entry first
    write_s8(rdram(), game::g_finish_order.address + 1, 1);
    write_u8(rdram(), game::g_vehicle_laps_done.address + 5, 2);
    write_u8(rdram(), game::g_vehicle_laps_done.address + 1, 1);
    write_f32(rdram(), game::vehicle_record(5) + game::vehicle::kRaceTime, 61.0f);
    write_f32(rdram(), game::g_best_lap_times.address + 20, 30.5f);
    write_f32(rdram(), game::g_best_lap_times.address + 4, 31.0f);
    // The last column is found in two steps: the race record of the entry gives a vehicle number,
    // and the record of that vehicle gives the choice in group 54. Entry 5 leads through vehicle 3
    // to choice 2 and shows 'G54.2'.
    write_u16(rdram(), game::vehicle_race_record(5) + game::race::kVehicleNumber, 3);
    write_s8(rdram(), game::vehicle_record(3) + game::vehicle::kResultChoice, 2);
    write_u16(rdram(), game::vehicle_race_record(1) + game::race::kVehicleNumber, 4);
    write_s8(rdram(), game::vehicle_record(4) + game::vehicle::kResultChoice, 9);  // outside group 54: nothing
    write_u16(rdram(), game::g_race_vehicle_count.address, 6);
    write_u32(rdram(), game::g_game_type.address, 0);
    run(game::routine::results_table_race);
    // Four columns from x0 40, rows of 14 from y 36; texts at y 14r + 43.
    const std::uint32_t black = 0x000000C0u, red = 0x800000C0u;
    EXPECT_EQ(cells(), (std::vector<Cell>{{100, 36, 60, 14, black},
                                          {160, 36, 60, 14, black},
                                          {220, 36, 60, 14, black},
                                          {40, 50, 60, 14, black},
                                          {100, 50, 60, 14, black},
                                          {160, 50, 60, 14, black},
                                          {220, 50, 60, 14, black},
                                          {40, 64, 60, 14, black},
                                          {100, 64, 60, 14, red},
                                          {160, 64, 60, 14, red},
                                          {220, 64, 60, 14, red}}));
    // Ten texts for eleven cells: the last cell of player 1 is filled but stays without text,
    // because its choice 9 lies outside the group.
    EXPECT_EQ(m_.draws(),
              (std::vector<std::string>{"f11 c1 h1 v1 d0 130,43 'M208'", "f11 c1 h1 v1 d0 190,43 'M210'",
                                        "f11 c1 h1 v1 d0 250,43 'M22'", "f11 c4 h1 v1 d0 70,57 'CPU'",
                                        "f3 c1 h1 v1 d0 130,57 't1:1.0'", "f3 c1 h1 v1 d0 190,57 'b0:30.500'",
                                        "f11 c1 h1 v1 d0 250,57 'G54.2'", "f11 c11 h1 v1 d0 70,71 'P1'",
                                        "f11 c1 h1 v1 d0 130,71 'M215'", "f3 c1 h1 v1 d0 190,71 'b0:31.0'"}));

    // Each case has one reason to drop the fourth column. The first has a single vehicle but an
    // ordinary type and a finished player; the second has six vehicles but is type 3 with vehicle
    // 2, the one kCoursePlayer names, unfinished.
    for (const auto& [shows, vehicles, type, finished] : std::vector<std::tuple<const char*, int, int, int>>{
             {"one-vehicle race", 1, 0, 1}, {"game type 3 before the menu player finished", 6, 3, 0}}) {
        SCOPED_TRACE(shows);
        m_.clear();
        write_u32(rdram(), game::g_gfx_dl_ptr.address, game::library_list_start(0));
        write_u16(rdram(), game::g_race_vehicle_count.address, static_cast<std::uint16_t>(vehicles));
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
        write_u8(rdram(), game::kCoursePlayer, 2);
        write_u8(rdram(), game::vehicle_record(2) + game::vehicle::kFinished, static_cast<std::uint8_t>(finished));
        run(game::routine::results_table_race);
        const auto c = cells();
        // A header and two entries in three columns, less the corner. Cell 0 is the header of
        // column 1, at 70 + 60 = 130, and M22, the heading of the dropped column, must not appear.
        ASSERT_EQ(c.size(), 3u * 3 - 1);
        EXPECT_EQ(c[0].x, 130);  // x0 70: three columns
        EXPECT_EQ(count(m_.placed(), " M22"), 0u);
    }
}

// Records of game type 4 are 120 bytes apart, with the first column's value at +0x14 and the
// second's at +0x08. Entry 3 is no player here, so it takes the computer name. Its -4 is stored as
// an unsigned word and must still print signed.
TEST_F(ResultsScreen, Type4AndType6StandingsWorkedByHand) {
    m_.players(1);
    write_s8(rdram(), game::g_race_entry_count.address, 2);
    write_s8(rdram(), game::g_finish_order.address, 0);
    write_s8(rdram(), game::g_finish_order.address + 1, 3);
    write_u32(rdram(), 0x80152038u + 0x14, 7);
    write_u32(rdram(), 0x80152038u + 0x08, 2);
    write_u32(rdram(), 0x80152038u + 3 * 120 + 0x14, static_cast<std::uint32_t>(-4));
    write_u32(rdram(), 0x80152038u + 3 * 120 + 0x08, 5);
    run(game::routine::results_table_type4);
    EXPECT_EQ(cells()[4].rgba, 0x000080C0u);  // row 1 data: player colour 0
    EXPECT_EQ(m_.draws(), (std::vector<std::string>{"f12 c1 h1 v1 d0 160,43 'M130'", "f12 c1 h1 v1 d0 220,43 'M213'",
                                                    "f11 c10 h1 v1 d0 100,57 'P0'", "f11 c1 h1 v1 d0 160,57 's7'",
                                                    "f11 c1 h1 v1 d0 220,57 'n2'", "f11 c4 h1 v1 d0 100,71 'CP4'",
                                                    "f11 c1 h1 v1 d0 160,71 's-4'", "f11 c1 h1 v1 d0 220,71 'n5'"}));

    m_.clear();
    write_u32(rdram(), game::g_gfx_dl_ptr.address, game::library_list_start(0));
    m_.players(2);
    write_s8(rdram(), game::g_finish_order.address, 1);
    write_s8(rdram(), game::g_finish_order.address + 1, 0);
    // Colours of type 6 go by side and not by player. Player 1 on side 3 gets the green cells and
    // text colour 13, although its own colour index is 11. A side outside 0 to 3 must fall back to
    // black cells.
    write_s8(rdram(), game::kVehicleSides + 0, 7);  // a side outside 0..3
    write_s8(rdram(), game::kVehicleSides + 1, 3);
    write_s8(rdram(), game::vehicle_record(1) + game::vehicle::kTypeSixCount, 4);
    write_s8(rdram(), game::vehicle_record(0) + game::vehicle::kTypeSixCount, -2);
    // Scores are signed bytes in rows of four. The last column adds the magnitudes down the
    // player's own column: player 1 has |-3| + |2| = 5 and player 0 has |1| + |-6| = 7. A signed
    // sum would give -1 and -5.
    write_s8(rdram(), game::g_player_score_bytes.address + 0 + 1, -3);  // row 0, column 1
    write_s8(rdram(), game::g_player_score_bytes.address + 4 + 1, 2);
    write_s8(rdram(), game::g_player_score_bytes.address + 0 + 0, 1);
    write_s8(rdram(), game::g_player_score_bytes.address + 4 + 0, -6);
    write_u32(rdram(), game::g_player_colour_index.address + 4 * 3, 13);
    run(game::routine::results_table_type6);
    const auto c = cells();
    EXPECT_EQ(c[3].rgba, 0x008000C0u);  // entry 1, side 3: green
    EXPECT_EQ(c[6].rgba, 0x000000C0u);  // entry 0, side 7: black
    EXPECT_EQ(m_.placed(), (std::vector<std::string>{"160,43 M130", "220,43 M12", "100,57 P1", "160,57 k4", "220,57 k5",
                                                     "100,71 P0", "160,71 k-2", "220,71 k7"}));
    EXPECT_EQ(m_.draws()[2], "f11 c13 h1 v1 d0 100,57 'P1'");
}

TEST_F(ResultsScreen, StatisticsOfGameTypes4And6WorkedByHand) {
    m_.players(1);
    const std::uint32_t record = 0x80152038u;
    write_u32(rdram(), record + 0x14, 12);
    write_u32(rdram(), record + 0x08, 3);
    // Table row r reads the halfword at record + 0x42 + 2 * r, so row 3 starts at +0x48. Writing
    // 100 + r makes each drawn count name its row: 'E103' belongs to row 3.
    for (std::uint32_t r = 3; r <= 12; ++r)
        write_u16(rdram(), record + 0x42 + 2 * r, static_cast<std::uint16_t>(100 + r));
    // Group 37 holds eight choices here: rows 11 and 12 ask for choices outside it and show nothing.
    run(game::routine::results_events_type4);
    const auto c = cells();
    ASSERT_EQ(c.size(), 13u * 2);
    // Thirteen rows of 14 centred on y 110 start at 110 - 91 = 19. Rows 1 and 2 begin at 33 and
    // 47, the band at 61 and row 3 at 68. Five cells come before the band, since the header row
    // has just one.
    EXPECT_EQ(c[5], (Cell{100, 61, 120, 7, 0x000000C0u}));  // the band before row 3
    EXPECT_EQ(c[6], (Cell{100, 68, 60, 14, 0x000000C0u}));
    const auto t = m_.placed();
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 7),
              (std::vector<std::string>{"190,26 P0", "130,40 M130", "190,40 S12", "130,54 M213", "190,54 N3",
                                        "130,75 G37.0", "190,75 E103"}));
    EXPECT_EQ(t.back(), "190,201 E112");
    // Every cell but the corner would have a text, which makes 25. The labels of rows 11 and 12
    // are missing while their counts still show, which leaves 23.
    EXPECT_EQ(t.size(), 13u * 2 - 1 - 2);
    EXPECT_EQ(m_.draws()[1], "f12 c1 h1 v1 d0 130,40 'M130'");
    EXPECT_EQ(m_.draws()[2], "f11 c1 h1 v1 d0 190,40 'S12'");

    m_.clear();
    write_u32(rdram(), game::g_gfx_dl_ptr.address, game::library_list_start(0));
    m_.players(0);
    run(game::routine::results_events_type4);
    EXPECT_EQ(cells().size(), 12u + 1);  // the label column and the band

    // The matrix with one player: header, totals and the diagonal cell, dimmed.
    m_.clear();
    write_u32(rdram(), game::g_gfx_dl_ptr.address, game::library_list_start(0));
    m_.players(1);
    // Side 1 gives the red cells and text colour 11, though player 0's own index is 10. The
    // diagonal cell has half the red of the totals cell, 0x40 instead of 0x80, with the same
    // alpha. Its -2 is the score byte of row 0, column 0.
    write_s8(rdram(), game::kVehicleSides, 1);
    write_s8(rdram(), game::vehicle_record(0) + game::vehicle::kTypeSixCount, 6);
    write_s8(rdram(), game::g_player_score_bytes.address, -2);
    run(game::routine::results_matrix_type6);
    // R 3, C 2: x0 100, y0 110 - 24 = 86; the band at y 118 before row 2.
    EXPECT_EQ(cells(), (std::vector<Cell>{{160, 86, 60, 16, 0x000000C0u},
                                          {100, 102, 60, 16, 0x000000C0u},
                                          {160, 102, 60, 16, 0x800000C0u},
                                          {100, 118, 120, 8, 0x000000C0u},
                                          {100, 126, 60, 16, 0x000000C0u},
                                          {160, 126, 60, 16, 0x400000C0u}}));
    EXPECT_EQ(m_.draws(), (std::vector<std::string>{"f11 c11 h1 v1 d0 190,94 'P0'", "f11 c1 h1 v1 d0 130,110 'M130'",
                                                    "f11 c1 h1 v1 d0 190,110 'X6'", "f11 c11 h1 v1 d0 130,134 'P0'",
                                                    "f11 c4 h1 v1 d0 190,134 'Y-2'"}));
}

}  // namespace
}  // namespace main_loop_test
