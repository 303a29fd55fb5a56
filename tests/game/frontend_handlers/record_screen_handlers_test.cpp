// The record screen's handlers with the real text library and the tests' font: the time format
// against the MIPS compiler's own conversions, the pages' rows, values and boxes for everything
// stored and for a chosen note, the display's title, head lines and page choice, the summary
// pages, the progress lists and the note menu's panel. Texts drawn are read from the call log
// (position and string) before the real routine draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend_handlers/record_display.h"
#include "game/frontend_handlers/record_pages.h"
#include "game/frontend_handlers/record_progress_lists.h"
#include "game/frontend_handlers/record_screen_panel.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "tests/game/frontend_handlers/save_panel_machine.h"

namespace frontend_handlers_test {
namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace pe = game::panel_entry;

// Guest addresses picked for the tests. The save data is reached through a cell: the note's entry
// points to kDataCell, which holds kSaveData. choose_note clears 0x1000 bytes, up to 0x802A1000,
// so neither kDataCell nor kBoxRecord is touched by it.
constexpr std::uint32_t kSaveData = 0x802A0000u;
constexpr std::uint32_t kDataCell = 0x802AF000u;
constexpr std::uint32_t kBoxRecord = 0x802AF100u;

// Shared ground for the tests: the constructor registers the real routines, puts logging fakes at
// a few guest addresses and fills in formats and labels. A test then writes guest memory, calls
// run or run_panel once, and compares the call log with positions computed from the font's real
// line heights.
class RecordHandlers : public SavePanelTest {
protected:
    RecordHandlers() {
        for (auto rows : {game::record_display_rows(), game::record_page_rows(), game::record_progress_list_rows(),
                          game::record_screen_panel_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        install_font(2, ui_test::hand_font());
        // The bit count is logged with its two arguments and also answered, since the pages print
        // its result. It counts the set bits among the lowest width bits: 0x0F with width 8 gives
        // 4.
        calls_.add("bits", game::routine::bit_count, 2);
        calls_.on("bits", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t value = runtime::arg_u32(rdram, ctx, 0);
            const std::uint32_t width = runtime::arg_u32(rdram, ctx, 1);
            std::uint32_t n = 0;
            for (std::uint32_t b = 0; b < width; ++b) n += (value >> b) & 1;
            runtime::return_u32(ctx, n);
        });
        // The log line holds the player count and player 0's save context as they stand during the
        // call, so a test can see values that the page sets for the call and puts back afterwards.
        calls_.add(
            "progress", game::routine::progress_count_compute, [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
                return "progress(" + std::to_string(runtime::mem_s16(rdram, game::g_player_count.address)) + "," +
                       std::to_string(static_cast<std::int32_t>(
                           runtime::mem_u32(rdram, game::player_record(0) + game::player_field::kSaveContext))) +
                       ")";
            });
        // With this fake at the panel's address, a test of the display sees one logged call
        // instead of all that the panel draws.
        calls_.add("panel", game::routine::overlay_a_func_803AA3D8, 1);
        // The pages pass on the record found through this global, so every box line in the log
        // starts with kBoxRecord, printed as a signed decimal.
        write_u32(rdram(), game::g_records_box.address, kBoxRecord);
        // Formats: every value format prints its numbers as "<a>" or "<a>/<b>".
        for (std::uint32_t f : game::kRecordCourseFormats) runtime::write_guest_string(rdram(), f, "%d");
        for (std::uint32_t f : game::kRecordCountFormats) runtime::write_guest_string(rdram(), f, "%d");
        for (std::uint32_t f : game::kRecordEventFormats) runtime::write_guest_string(rdram(), f, "%d");
        for (std::uint32_t f : game::kRecordSeriesFormats) runtime::write_guest_string(rdram(), f, "%d");
        for (std::uint32_t f : game::kRecordArenaFormats) runtime::write_guest_string(rdram(), f, "%d");
        // Rows 1 and 2 get the long format here too, six bytes with its terminator, so their short
        // formats have to be written after this loop.
        for (std::uint32_t f : game::kRecordSummaryFormats) runtime::write_guest_string(rdram(), f, "%d/%d");
        // The formats of summary rows 1 and 2 have four bytes each.
        runtime::write_guest_string(rdram(), game::kRecordSummaryFormats[1], "%d");
        runtime::write_guest_string(rdram(), game::kRecordSummaryFormats[2], "%d");
        for (std::uint32_t f : {game::kRecordCourseBitsLowFormat, game::kRecordCourseBitsHighFormat,
                                game::kRecordEventBitsLowFormat, game::kRecordEventBitsHighFormat}) {
            runtime::write_guest_string(rdram(), f, "%d");
        }
        runtime::write_guest_string(rdram(), game::kRecordCourseTenthsFormat, "%d/%d");
        runtime::write_guest_string(rdram(), game::kRecordSummaryOtherUnitFormat, "%dB%d");
        // Text groups up to 63, eight strings each (the machine makes the first 32).
        for (std::uint32_t g = 32; g < 64; ++g)
            write_u16(rdram(), kTextBank + 0x400 + 2 * g, static_cast<std::uint16_t>(8 * g));
        runtime::write_guest_string(rdram(), game::kRecordTimePlaceholder, "--");
        runtime::write_guest_string(rdram(), game::kRecordTimeFormat, "%d:%02d.%03d");
        runtime::write_guest_string(rdram(), game::kRecordHeadTwoStringsFormat, "%s %s");
        runtime::write_guest_string(rdram(), game::kRecordHeadTrackFormat, "%s %s");
        runtime::write_guest_string(rdram(), game::kRecordCounterLabelFormat, "%s");
        runtime::write_guest_string(rdram(), game::kRecordCounterFormat, "%d");
        runtime::write_guest_string(rdram(), game::kRecordProgressFormat, "%s %s");
        // A label tells its origin: "L272" is string 2 of group 27 and "L306" string 6 of group
        // 30, so an expected text shows which row drew it.
        for (std::uint32_t g : {27u, 28u, 29u, 30u, 31u, 32u, 33u}) {
            for (std::uint32_t i = 0; i < 8; ++i) set_group_string(g, i, "L" + std::to_string(g) + std::to_string(i));
        }
    }

    // A chosen note whose save data is kSaveData.
    std::uint32_t choose_note() {
        // The selection holds the address of the note's cell, not of its entry; the cell has to be
        // read once to reach the entry. Because the save data is cleared here, a test must write
        // its record values after this call, and whatever it leaves out is zero.
        const std::uint32_t cell = add_note(0, "NOTE");
        write_u32(rdram(), runtime::mem_u32(rdram(), cell) + game::save_entry::kSaveData, kDataCell);
        write_u32(rdram(), kDataCell, kSaveData);
        runtime::fill_guest(rdram(), kSaveData, 0, 0x1000);
        write_u32(rdram(), game::g_records_selection.address, cell);
        return cell;
    }
    // The index is stored as a single byte, so only its low eight bits reach the pages.
    void set_index(std::int32_t i) { write_u8(rdram(), game::g_records_value.address, static_cast<std::uint8_t>(i)); }
    // The panel itself (the display's tests put a fake at its address).
    void run_panel() {
        calls_.clear();
        // Called as a C++ function rather than through its guest address, so the constructor's
        // fake is not in the way.
        game::overlay_a_func_803AA3D8(rdram(), &ctx());
    }
    // Clears the log first, so texts() and logged() speak of the last run alone. The routine gets
    // one arbitrary argument, and its result is returned for the tests that check it.
    std::uint32_t run(std::uint32_t routine) {
        calls_.clear();
        return call().u32(0x80123450u).call(routine);
    }
    // The drawn texts: "text(x,y,string)" and the wrapped ones.
    Log texts() {
        // Keeps drawing order and drops boxes, blocks and colours. Where a page draws a label and
        // then a value for each row, row r's value is at 2r + 1 as long as no row before it is
        // passed over.
        Log lines;
        for (const std::string& line : calls_.log()) {
            if (line.rfind("text(", 0) == 0 || line.rfind("fitted(", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    // Asks the real routine, so expected positions follow the font data. It leaves the given font
    // selected, which matters to code that runs after it without choosing its own.
    std::int32_t line_height(std::int32_t font) {
        select_font(font);
        return static_cast<std::int32_t>(call().call(game::routine::text_line_height));
    }
    std::string time_text(float t) {
        const std::uint32_t buffer = ui_test::kText + 0x400;
        // The time goes directly into floating-point register 12, while the buffer is passed as an
        // ordinary integer argument; the routine reads them from these two places.
        runtime::set_fpr_float(ctx(), 12, t);
        call().u32(buffer).call(game::routine::fe_time_format);
        return runtime::read_guest_string(rdram(), buffer, 32);
    }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }
};

// --- The time format ---

TEST_F(RecordHandlers, TimesMatchTheMipsCompilersConversions) {
#ifdef VELKOR_TIME_FORMAT_ORACLE
    std::ifstream oracle(VELKOR_TIME_FORMAT_ORACLE);
    ASSERT_TRUE(oracle) << VELKOR_TIME_FORMAT_ORACLE;
    std::string line;
    int lines = 0;
    while (std::getline(oracle, line)) {
        std::istringstream fields(line);
        std::uint32_t bits = 0, m = 0, s = 0, ms = 0;
        // A line holds the float's bit pattern in hexadecimal, then minutes, seconds and
        // milliseconds in decimal, so the stream has to switch base after the first field.
        fields >> std::hex >> bits >> std::dec >> m >> s >> ms;
        float t;
        // Copying the bits gives exactly the float that the other side converted; a decimal number
        // in the file could be rounded on the way.
        std::memcpy(&t, &bits, 4);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%u:%02u.%03u", m, s, ms);
        EXPECT_EQ(time_text(t), expected) << line;
        ++lines;
    }
    // Without this count an empty or shortened file would pass with nothing compared.
    EXPECT_EQ(lines, 7);
#else
    GTEST_SKIP() << "the MIPS cross compiler or qemu-mips is missing";
#endif
}

// Milliseconds are cut off, not rounded: 59.9999 stays at 59.999 instead of becoming one minute.
// 83.5 is 60 + 23.5. 6000 seconds are 100 minutes and show as 0:00.000, which is still a time and
// not the placeholder.
TEST_F(RecordHandlers, TimesWorkedByHandAndZeroShowsThePlaceholder) {
    struct Case {
        float t;
        const char* text;
    };
    // A start value that none of the cases uses, so the first comparison below proves that the
    // routine stored its time.
    write_f32(rdram(), game::g_fe_time_last.address, 7.0f);
    for (const Case& c :
         {Case{0.0005f, "0:00.000"}, Case{59.9999f, "0:59.999"}, Case{83.5f, "1:23.500"}, Case{6000.0f, "0:00.000"}}) {
        EXPECT_EQ(time_text(c.t), c.text) << c.t;
        EXPECT_EQ(runtime::mem_f32(rdram(), game::g_fe_time_last.address), c.t);
    }
    EXPECT_EQ(time_text(0.0f), "--");
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_fe_time_last.address), 6000.0f) << "zero leaves the last time";
}

// A plain C++ cast is undefined for NaN and for values outside the target's range, so the results
// are pinned here. Fractions are cut toward zero (0.99 and -0.5 give 0), values from 2^31 up keep
// their size, -1.5 becomes -1 and wraps to 0xFFFFFFFF, and 5.0e9 and NaN give 0xFFFFFFFF as well.
TEST_F(RecordHandlers, FloatToUnsignedFollowsTheGuestSequence) {
    struct Case {
        float value;
        std::uint32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c :
         {Case{0.99f, 0u}, Case{3.0e9f, 3000000000u}, Case{2147483648.0f, 0x80000000u}, Case{-1.5f, 0xFFFFFFFFu},
          Case{-0.5f, 0u}, Case{5.0e9f, 0xFFFFFFFFu}, Case{nan, 0xFFFFFFFFu}}) {
        EXPECT_EQ(game::guest_float_to_unsigned(c.value), c.expected) << c.value;
    }
}

// --- Pages ---

TEST_F(RecordHandlers, TheCoursePageReadsTheRecordOfItsIndexAndLeavesTheMarksToAChosenNote) {
    const std::int32_t lh = line_height(11);
    // Index 3 is odd: course record 1 + 6 = 7 of the tables.
    const std::uint32_t r = game::g_group_records.address + 96 * 7;
    // The record is 96 bytes: a time at 0x40, a count at 0x44, halfwords from 0x46 and tenths at
    // 0x58. The third row is worked out from the first two: 83.5 / 2 = 41.75, shown as 0:41.750.
    runtime::fill_guest(rdram(), r, 0, 96);
    write_f32(rdram(), r + 0x40, 83.5f);
    write_u16(rdram(), r + 0x44, 2);
    for (std::uint32_t k = 0; k < 8; ++k) write_u16(rdram(), r + 0x46 + 2 * k, static_cast<std::uint16_t>(10 + k));
    write_u32(rdram(), r + 0x58, 123);
    set_index(3);
    run(game::routine::overlay_a_func_803AD0D4);
    const Log drawn = texts();
    // Labels and values alternate, so row 7's value is text 15. Row 10 draws nothing, which puts
    // row 11's value at 21 instead of 23.
    ASSERT_EQ(drawn.size(), 22u) << "rows 0 to 11 but row 10, which only moves the column: a label and a value each";
    EXPECT_EQ(drawn[1], "text(104,90,1:23.500)");
    EXPECT_EQ(drawn[3], "text(104," + std::to_string(90 + lh) + ",2)");
    EXPECT_EQ(drawn[5], "text(104," + std::to_string(90 + 2 * lh) + ",0:41.750)");
    EXPECT_EQ(drawn[7], "text(114," + std::to_string(90 + 4 * lh) + ",10)") << "row 3 after a blank line";
    EXPECT_EQ(drawn[15], "text(274," + std::to_string(90 + 4 * lh) + ",14)") << "row 7 starts the right column";
    EXPECT_EQ(drawn[21], "text(264,90,12/3)") << "row 11 in tenths at the top of its own column";
    // The box spans eight lines: three rows, the blank line and the four rows of a column. It
    // starts 4 above the first line at 90 and ends 4 below the last, hence 86 and 94 + 8 lines.
    EXPECT_EQ(logged("box"), (Log{"box(" + std::to_string(static_cast<std::int32_t>(kBoxRecord)) + ",12,86,308," +
                                  std::to_string(94 + 8 * lh) + ")"}));

    // The second unit shows 10 / 6 of the tenths under another label; a chosen note adds its marks.
    write_u8(rdram(), game::g_settings.address + 9, 1);
    // Index 14 lies beyond the eight strings that the constructor labels in each group, so this
    // one needs a text of its own.
    set_group_string(28, 14, "UNIT");
    choose_note();
    // With a note chosen the page reads the note's own table, which starts 140 bytes into the save
    // data and has the same 96-byte records and the same numbering.
    const std::uint32_t saved = kSaveData + 140 + 96 * 7;
    write_u32(rdram(), saved + 0x58, 123);
    // The two bytes are counted separately: the low byte 0x03 has 2 bits set and the high byte
    // 0x0F has 4. Each becomes a further row, which raises the texts from 22 to 26.
    write_u16(rdram(), saved + 0x5C, 0x0F03);
    run(game::routine::overlay_a_func_803AD0D4);
    const Log chosen = texts();
    ASSERT_EQ(chosen.size(), 26u);
    EXPECT_EQ(chosen[20].substr(chosen[20].rfind(',') + 1), "UNIT)");
    EXPECT_EQ(chosen[21], "text(264,90,20/5)");
    EXPECT_EQ(chosen[23].substr(chosen[23].rfind(',') + 1), "2)");
    EXPECT_EQ(chosen[25].substr(chosen[25].rfind(',') + 1), "4)");
}

// The list number is no argument: the routine takes it from register s4, so the test must set that
// register itself before run.
TEST_F(RecordHandlers, TheTimeListTakesItsListFromS4AndTheCountOfZeroShowsThePlaceholder) {
    const std::uint32_t r = game::g_group_records.address + 96 * 1;  // index 2: course 1
    runtime::fill_guest(rdram(), r, 0, 96);
    // Each list has five floats, 20 bytes, and the first starts at offset 4. List 2 therefore
    // fills bytes 44 to 63 and ends just before the time at 0x40 and the count at 0x44, which stay
    // zero for the last check of this test.
    for (std::uint32_t j = 0; j < 5; ++j) write_f32(rdram(), r + 4 + 20 * 2 + 4 * j, 60.0f * static_cast<float>(j + 1));
    set_index(2);
    machine_.ctx().r[runtime::kS4] = 2;
    run(game::routine::fe_record_draw_time_list);
    const Log drawn = texts();
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn[0], "text(160,90,L272)");
    // The heading takes one line of font 11 and the times below it lines of font 2, so the fifth
    // time sits one heading and four time lines down. The box, however, is measured as six lines
    // of font 2.
    EXPECT_EQ(drawn[5], "text(160," + std::to_string(90 + line_height(11) + 4 * line_height(2)) + ",5:00.000)");
    EXPECT_EQ(logged("box").at(0), "box(" + std::to_string(static_cast<std::int32_t>(kBoxRecord)) + ",100,86,220," +
                                       std::to_string(94 + 6 * line_height(2)) + ")");
    // Page 0's average of no runs is the time of 0: the placeholder.
    set_index(2);
    run(game::routine::overlay_a_func_803AD0D4);
    EXPECT_EQ(texts().at(5).substr(texts().at(5).rfind(',') + 1), "--)");
}

// The box height follows the number of rows, and that depends on whether a note is chosen: the
// rows for the two bit counts exist for a note alone.
TEST_F(RecordHandlers, TheEventPageSizesItsBoxForTheRowsItDraws) {
    const std::int32_t lh = line_height(11);
    set_index(1);
    run(game::routine::overlay_a_func_803ACA94);
    EXPECT_EQ(texts().size(), 8u) << "four rows without a chosen note";
    EXPECT_EQ(logged("box").at(0), "box(" + std::to_string(static_cast<std::int32_t>(kBoxRecord)) + ",80,86,240," +
                                       std::to_string(94 + 4 * lh) + ")");
    choose_note();
    // Event records are 64 bytes and start 12 bytes into the save data; this is offset 60 of
    // record 1. Low byte 0x01 gives a count of 1, high byte 0x03 a count of 2.
    write_u16(rdram(), kSaveData + 12 + 64 + 60, 0x0301);
    run(game::routine::overlay_a_func_803ACA94);
    const Log drawn = texts();
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_EQ(drawn[8].substr(drawn[8].rfind(',') + 1), "L306)") << "rows 4 and 5 are passed over";
    EXPECT_EQ(drawn[9].substr(drawn[9].rfind(',') + 1), "1)");
    EXPECT_EQ(drawn[11].substr(drawn[11].rfind(',') + 1), "2)");
}

// --- Summary pages ---

TEST_F(RecordHandlers, TheSummaryAddsTheNotesRecordsAndDrawsNothingForEverything) {
    // No note is selected yet, so the page must leave without a text or a box.
    run(game::routine::overlay_a_func_803ABEC8);
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(logged("box").empty());
    choose_note();
    // Tenths are added up over the course records: 1 in record 0 and 2 in record 11 make 3, and 3
    // x 10 / 6 = 5 in the second unit, printed as 0B5.
    write_u32(rdram(), kSaveData + 140 + 0x58, 1);
    write_u32(rdram(), kSaveData + 140 + 96 * 11 + 0x58, 2);  // T = 3
    // Low and high byte are counted apart again: 0x07 gives 3 and 0x03 gives 2. Each total is out
    // of 48, six courses of eight bits, so the full mask in course 6 must change neither.
    write_u16(rdram(), kSaveData + 140 + 96 * 5 + 0x5C, 0x0307);
    write_u16(rdram(), kSaveData + 140 + 96 * 6 + 0x5C, 0xFFFF);  // not counted: courses 0..5 only
    // Everything else is zero, so these two values show up only if the sums reach as far as record
    // 23 here and record 19 of the 12-byte table on the next line.
    write_u32(rdram(), kSaveData + 12 + 64 * 23 + 0x0C, 40);
    write_u16(rdram(), kSaveData + 0x57C + 12 * 19 + 8, 9);
    write_u8(rdram(), game::g_settings.address + 9, 1);
    run(game::routine::overlay_a_func_803ABEC8);
    const Log drawn = texts();
    ASSERT_EQ(drawn.size(), 14u);
    EXPECT_EQ(drawn[0].substr(drawn[0].rfind(',') + 1), "L287)") << "the second unit's label";
    EXPECT_EQ(drawn[1], "text(184,90,0B5)") << "3 tenths are 5 in the second unit";
    EXPECT_EQ(drawn[3].substr(drawn[3].rfind(',') + 1), "40)");
    EXPECT_EQ(drawn[5].substr(drawn[5].rfind(',') + 1), "9)");
    EXPECT_EQ(drawn[7].substr(drawn[7].rfind(',') + 1), "3/48)");
    EXPECT_EQ(drawn[9].substr(drawn[9].rfind(',') + 1), "2/48)");
}

// To count for the note, the page sets the player count to 1 and player 0's save context to the
// note's cell, calls the progress routine and puts both back. The values 3 and 0x80123000 are
// there to be found unchanged afterwards.
TEST_F(RecordHandlers, TheProgressPageCountsForTheNoteAloneAndChoosesItsColumns) {
    const std::uint32_t cell = choose_note();
    set_players(3);
    write_u32(rdram(), game::player_record(0) + game::player_field::kSaveContext, 0x80123000u);
    for (std::uint32_t e = 0; e < 19; ++e) {
        write_u32(rdram(), game::kUnlockNamesA + 4 * e, next_string_);
        // Message 200 serves only to place a string in guest memory; its address is then copied
        // into the name table.
        set_message(200, "T" + std::to_string(e));  // a string for the name
        write_u32(rdram(), game::kUnlockNamesA + 4 * e, runtime::mem_u32(rdram(), kTextBank + 4 * 200));
    }
    struct Case {
        std::vector<std::uint32_t> reached;
        std::vector<std::int32_t> xs;  // centres of the drawn names, in order
    };
    set_message(57, "A");
    set_message(58, "B");
    set_message(59, "V");
    set_message(60, "I");
    // Two equal centres stand for one column with the names below each other, two different ones
    // for a column on either side. Entries 4 and 12 share a column, while 4 and 15 are set side by
    // side. With nothing reached, four lines are drawn.
    const Case cases[] = {
        {{}, {160, 160, 160, 160}}, {{16, 17}, {160, 160}}, {{4, 12}, {160, 160}}, {{4, 15}, {80, 240}}};
    for (const Case& c : cases) {
        // The flags of the previous case have to go first. The fake progress routine does not
        // write this table, so the page sees just the flags set here.
        runtime::fill_guest(rdram(), game::g_progress_table_1.address, 0, 19);
        for (std::uint32_t e : c.reached) write_u8(rdram(), game::g_progress_table_1.address + e, 1);
        run(game::routine::fe_record_draw_progress);
        EXPECT_EQ(logged("progress"), (Log{"progress(1," + std::to_string(static_cast<std::int32_t>(cell)) + ")"}));
        EXPECT_EQ(runtime::mem_s16(rdram(), game::g_player_count.address), 3);
        EXPECT_EQ(runtime::mem_u32(rdram(), game::player_record(0) + game::player_field::kSaveContext), 0x80123000u);
        const Log drawn = texts();
        ASSERT_EQ(drawn.size(), c.xs.size());
        std::int32_t y = 90;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            // The second column starts at the top again instead of one line further down.
            if (c.xs.size() == 2 && c.xs[0] != c.xs[1] && i == 1) y = 90;
            EXPECT_EQ(drawn[i].substr(drawn[i].find(',') + 1, std::to_string(y).size()), std::to_string(y)) << i;
            y += line_height(12);
        }
        const std::string box = logged("box").at(0);
        if (c.xs.size() == 2 && c.xs[0] != c.xs[1]) {
            EXPECT_NE(box.find(",86,"), std::string::npos);
            // The number after the first comma is the box's left edge. The additional 160 are
            // shared by both sides of the centre, so the edge moves 80 to the left, from at most
            // 152 to at most 72.
            const std::int32_t left = std::stoi(box.substr(box.find(',') + 1));
            EXPECT_LE(left, 152 - 80) << "both columns widen the box by 160";
        }
    }
}

// --- Progress lists ---

TEST_F(RecordHandlers, TheAwardListBoxIsAtLeastTwentyEightWideAndEmptySectionsSaySo) {
    choose_note();
    run(game::routine::fe_record_draw_award_list);
    set_message(61, "I");
    run(game::routine::fe_record_draw_award_list);
    EXPECT_EQ(texts().size(), 1u);
    // The minimum width of 28 gives 14 on each side of centre 160, and a margin of 4 is added: 142
    // to 178. The single short text is narrower than that.
    EXPECT_EQ(logged("box").at(0), "box(" + std::to_string(static_cast<std::int32_t>(kBoxRecord)) + ",142,86,178," +
                                       std::to_string(90 + line_height(12) + 4) + ")");
    set_group_string(15, 0, "V");
    set_message(62, "B");
    const std::uint32_t v = run(game::routine::fe_record_draw_unlock_lists);
    EXPECT_EQ(v, 1u);
    Log empties;
    for (const std::string& line : texts()) {
        // Section headings are drawn too, so only the two texts of interest are picked out: "V"
        // for an empty section and "B" for the line at the end.
        if (line.substr(line.rfind(',') + 1) == "V)" || line.substr(line.rfind(',') + 1) == "B)")
            empties.push_back(line);
    }
    ASSERT_EQ(empties.size(), 5u) << "four empty sections, then the line under them";
    EXPECT_EQ(empties[4].substr(empties[4].rfind(',') + 1), "B)");
    // With no note selected the routine still returns 1, but it draws nothing and does not even
    // ask for the progress count.
    write_u32(rdram(), game::g_records_selection.address, 0);
    EXPECT_EQ(run(game::routine::fe_record_draw_unlock_lists), 1u);
    EXPECT_TRUE(texts().empty() && logged("box").empty() && logged("progress").empty());
}

// --- The display ---

TEST_F(RecordHandlers, TheDisplayDrawsNothingOutsideItsTwoViewsButPutsTheDepthBack) {
    // View 2 is neither the note menu (0) nor the record view (1). Even on this path the text
    // depth has to end at -1, because it is a global that later drawing shares.
    write_u32(rdram(), game::g_fe_record_view.address, 2);
    EXPECT_EQ(run(game::routine::overlay_a_func_803AD57C), 1u);
    EXPECT_TRUE(texts().empty());
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_text_depth.address), -1.0f);
    write_u32(rdram(), game::g_fe_record_view.address, 0);
    run(game::routine::overlay_a_func_803AD57C);
    EXPECT_EQ(logged("panel").size(), 1u) << "the note menu hands over to its panel";
}

// Names follow the index in two ways. Below 12 there are two indices to a name, and the odd one
// adds "M": 3 gives T1 M and 4 gives T2. From 12 on, each index has its own name, index - 6: 12
// gives T6 and 13 gives T7.
TEST_F(RecordHandlers, TheHeadLinesNameTheTableAndThePageAndAPageBeyondTheTableDrawsNone) {
    set_message(176, "ALL");
    set_message(6, "M");
    for (std::uint32_t t = 0; t < 19; ++t) {
        set_message(210 + t, "T" + std::to_string(t));
        write_u32(rdram(), game::kUnlockNamesA + 4 * t, runtime::mem_u32(rdram(), kTextBank + 4 * (210 + t)));
    }
    set_group_string(51, 0, "H0");
    set_group_string(51, 1, "H1");
    set_group_string(52, 13, "P");
    write_u32(rdram(), game::g_fe_record_view.address, 1);
    write_f32(rdram(), game::kRecordsLayout, 1.0f);
    write_f32(rdram(), game::kRecordsLayout + 20, 300.0f);
    write_f32(rdram(), game::kRecordHeadHideRange, -2.0f);
    write_f32(rdram(), game::kRecordHeadHideRange + 4, -1.0f);
    // Head lines are placed by their models, in records of 64 bytes. With y = 20 x m, model 11
    // puts the first line at 220 and model 12 the second at 240. Alpha must be nonzero, or the
    // lines would not be drawn.
    for (std::uint32_t m : {11u, 12u, 15u, 17u}) {
        const std::uint32_t at = game::g_records_models.address + 64 * m;
        write_f32(rdram(), at + pe::kPosition, 200.0f);
        write_f32(rdram(), at + pe::kPosition + 4, 20.0f * static_cast<float>(m));
        write_u8(rdram(), at + pe::kAlpha, 255);
    }
    write_u32(rdram(), game::g_records_option.address, 13);  // category 0: page 13, none
    struct Case {
        std::int32_t index;
        std::string value;
    };
    for (const Case& c : {Case{3, "T1 M"}, Case{4, "T2"}, Case{12, "T6"}, Case{13, "T7"}}) {
        set_index(c.index);
        // Each category remembers its own page in a word of g_records_option, so the second word
        // is set as well for the indices from 12 up.
        write_u32(rdram(), game::g_fe_record_category.address, c.index < 12 ? 0 : 1);
        write_u32(rdram(), game::g_records_option.address + 4, 13);
        run(game::routine::overlay_a_func_803AD57C);
        const Log drawn = texts();
        ASSERT_EQ(drawn.size(), 5u) << c.index;
        EXPECT_EQ(drawn[0].substr(drawn[0].rfind(',') + 1), "ALL)");
        EXPECT_EQ(drawn[1], "text(165,220,H0)") << "200 - 35 x 300 / 300";
        EXPECT_EQ(drawn[2], "text(145,220," + c.value + ")") << c.index;
        EXPECT_EQ(drawn[4], "text(145,240,P)");
        EXPECT_TRUE(logged("box").empty()) << "no page";
    }
}

// Ten counters are stored as words from offset 0x14 of a 64-byte event record. Counters 0 to 4 go
// down the left column, and counter 5 starts the right one at the top, so the box is only five
// lines high.
TEST_F(RecordHandlers, TheCounterPageDrawsTenCountersInTwoColumnsAndAFadedHeadLineStaysOut) {
    write_u32(rdram(), game::g_fe_record_view.address, 1);
    write_f32(rdram(), game::kRecordsLayout + 20, 300.0f);
    for (std::uint32_t r = 0; r < 10; ++r) set_group_string(37, r, "C" + std::to_string(r));
    set_index(2);
    const std::uint32_t record = game::kRecordEventTable + 64 * 2;
    for (std::uint32_t r = 0; r < 10; ++r) write_u32(rdram(), record + 0x14 + 4 * r, 100 + r);
    write_u32(rdram(), game::g_records_option.address, 6);  // category 0 shows page 6
    run(game::routine::overlay_a_func_803AD57C);
    Log values;
    for (const std::string& line : texts()) {
        // Leaves out the counters' labels, which begin with "C", and the fitted texts, so the
        // remaining lines are the values in drawing order.
        if (line.find(",C") == std::string::npos && line.rfind("fitted(", 0) != 0) values.push_back(line);
    }
    const std::int32_t lh = line_height(11);
    ASSERT_EQ(values.size(), 10u) << "both head lines faded out (alpha 0): only the counters";
    EXPECT_EQ(values[0], "text(114,90,100)");
    EXPECT_EQ(values[4], "text(114," + std::to_string(90 + 4 * lh) + ",104)");
    EXPECT_EQ(values[5], "text(254,90,105)");
    EXPECT_EQ(logged("box").at(0), "box(" + std::to_string(static_cast<std::int32_t>(kBoxRecord)) + ",20,86,300," +
                                       std::to_string(94 + 5 * lh) + ")");
}

// --- The note menu's panel ---

TEST_F(RecordHandlers, ThePanelsQuestionAndNoticeNameTheNoteAndSizeTheirBoxes) {
    // Which text appears depends on the state: message 144 asks about everything, 143 asks about a
    // chosen note and 146 reports that it is done. The %s in the last two is replaced by the
    // note's name.
    set_message(47, "R");
    set_message(144, "ALL");
    set_message(143, "ERASE %s");
    set_message(146, "GONE %s");
    set_group_string(24, 0, "A");
    set_group_string(24, 1, "B");
    write_u16(rdram(), game::kRecordTextBox + 4, 200);
    write_u16(rdram(), game::kRecordTextBox + 6, 80);
    const std::uint32_t title = game::g_records_models.address + 64 * 17;
    write_f32(rdram(), title + pe::kPosition, 160.0f);
    write_f32(rdram(), title + pe::kPosition + 4, 30.0f);
    write_u8(rdram(), game::g_records_prompt.address, 1);
    runtime::write_guest_string(rdram(), game::g_records_prompt_text.address, "NOTE");
    const std::int32_t lh10 = line_height(10);
    // The text starts two lines of font 13 and one of font 10 below the title model's y of 30, so
    // it moves with the title.
    const std::int32_t y = 30 + 2 * line_height(13) + lh10;
    run_panel();
    EXPECT_EQ(logged("block").at(0), "block(160," + std::to_string(y) + ",200,80,ALL)");
    // The text width of 200 around x 160 gives 60 to 260, and the margin of 4 makes it 56 to 264.
    // The question's box is three lines high because the answers need space under the text.
    EXPECT_EQ(logged("box").at(0), "box(" + std::to_string(static_cast<std::int32_t>(kBoxRecord)) + ",56," +
                                       std::to_string(y - 4) + ",264," + std::to_string(y + 3 * lh10 + 4) + ")");
    choose_note();
    write_u8(rdram(), game::g_records_answer.address, 1);
    run_panel();
    EXPECT_EQ(logged("block").at(0), "block(160," + std::to_string(y) + ",200,80,ERASE NOTE)");
    EXPECT_EQ(logged("colour").back(), "colour(1)") << "the second answer is not chosen";
    // The notice is shown with the question closed and the done flag set. It keeps the question's
    // position, but having no answers its box is one line high.
    write_u8(rdram(), game::g_records_prompt.address, 0);
    write_u8(rdram(), game::g_records_done.address, 1);
    run_panel();
    EXPECT_EQ(logged("block").at(0), "block(160," + std::to_string(y) + ",200,80,GONE NOTE)");
    EXPECT_EQ(logged("box").at(0), "box(" + std::to_string(static_cast<std::int32_t>(kBoxRecord)) + ",56," +
                                       std::to_string(y - 4) + ",264," + std::to_string(y + lh10 + 4) + ")");
}

// Row r shows the selected note's number plus r minus the cursor row. With note 2 on row 5, row 3
// shows note 0 and row 6 note 3. Row 7 would need a note 4, which this port does not have, so it
// stays empty.
TEST_F(RecordHandlers, ThePanelsNoteRowsCountFromTheSelectedNote) {
    set_group_string(50, 0, "E");
    set_group_string(50, 1, "P");
    set_group_string(50, 2, "X");
    write_f32(rdram(), game::kRecordsLayout, 1.0f);
    write_f32(rdram(), game::kRecordsLayout + 20, 300.0f);
    // Depth window (K 1, W2 -1, W1 -2): keys of 0 lie outside it.
    write_f32(rdram(), game::kRecordPanelDepthWindow, 1.0f);
    write_f32(rdram(), game::kRecordPanelDepthWindow + 4, -1.0f);
    write_f32(rdram(), game::kRecordPanelDepthWindow + 8, -2.0f);
    std::vector<std::uint32_t> notes;
    for (int i = 0; i < 4; ++i) notes.push_back(add_note(0, "N" + std::to_string(i)));
    // A note on another port: its name must not turn up in row 7, after the four notes of port 0.
    add_note(1, "OTHER");
    for (std::uint32_t r = 0; r < 14; ++r) {
        const std::uint32_t at = game::g_records_models.address + 64 * r;
        write_u32(rdram(), at, r == 1 ? 11 : 0);
        write_f32(rdram(), at + pe::kPosition, 100.0f);
        write_f32(rdram(), at + pe::kPosition + 4, 10.0f * static_cast<float>(r));
        // Alpha 0 hides rows 8 to 12. With y = 10 x r, the y of a logged text tells which row it
        // belongs to.
        write_u8(rdram(), at + pe::kAlpha, r <= 7 || r == 13 ? 255 : 0);
    }
    write_u32(rdram(), game::g_records_port_status.address, 4);
    write_u32(rdram(), game::g_records_selection.address, notes[2]);
    write_u32(rdram(), game::g_records_cursor.address, 5);
    run_panel();
    Log names;
    for (const std::string& line : logged("fitted")) names.push_back(line);
    // Rows 3..7 are visible: the cursor row 5 shows the selected note, rows above the ones before.
    EXPECT_EQ(names, (Log{"fitted(55,30,98,N0)", "fitted(55,40,98,N1)", "fitted(55,50,98,N2)", "fitted(55,60,98,N3)"}));
    Log markers;
    for (const std::string& line : texts()) {
        if (line.substr(line.rfind(',') + 1) == "X)") markers.push_back(line);
    }
    EXPECT_EQ(markers, (Log{"text(55,50,X)"})) << "the marker on the cursor row, at the marker's column";
}

}  // namespace
}  // namespace frontend_handlers_test
