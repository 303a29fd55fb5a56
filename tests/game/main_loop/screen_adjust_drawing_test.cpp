// The screen-adjustment page: the test chart read back through the rendering tests' decoder
// against rectangles worked out in the test, the full-list and no-list fixtures of the bounded
// chart, the flat list's signs and skipped items, the drum's depth bands and the two message
// boxes made, measured and freed with their flags.
#include "game/main_loop/screen_adjust_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/display_list_commands.h"
#include "game/render/display_list.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "tests/game/main_loop/race_display_machine.h"
#include "tests/game/render/display_list_decoder.h"

namespace main_loop_test::screen_adjust_drawing_cases {
namespace {

using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Guest address returned by the box fake as its first box. It only has to be recognisable in the
// page's variables and in the recorded free call.
constexpr std::uint32_t kBox = 0x80250000u;

// Runs the page's drawing code and the text formatter as they are, while boxes, header, line
// counting and text output are recorded fakes. One routine, screen_adjust_chart_draw, serves both
// forms: g_adjust_active chooses between the flat list with the test chart and the drum.
class ScreenAdjust : public ::testing::Test {
protected:
    ScreenAdjust() {
        test_support::GuestMachine::register_rows(game::screen_adjust_drawing_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        add_projection_fake(m_.calls());
        m_.calls().add("header", game::routine::ui_header_box_update);
        // The number after a routine is how many arguments the log shows, which is why a box
        // appears with eight values. Three different addresses are returned in turn so that boxes
        // can be told apart.
        m_.calls().add("box", game::routine::ui_box_create, 8).returns({kBox, kBox + 64, kBox + 128});
        m_.calls().add("free", game::routine::ui_box_free, 1);
        m_.calls().add("lines", game::routine::text_count_lines, 1);
        m_.calls().on("lines", [](std::uint8_t*, runtime::GuestCpuContext* c) { runtime::return_u32(c, 2); });
        TestTextBank bank(rdram());
        bank.message(53, "ADJUST");
        bank.message(233, "PLAYER");
        bank.message(217, "INFO");
        bank.message(218, "SURE?");
        // Each group is given the index of its first choice. Group 24 starts at YES and group 41
        // at ACROSS; 25 and 42 start where those two end, at 2 and 6.
        bank.group(24, 0);
        bank.group(25, 2);
        bank.group(41, 2);
        bank.group(42, 6);
        bank.choices({"YES", "NO", "ACROSS", "DOWN", "RESET", "DONE"});
        // The format and its two sign strings lie at fixed offsets in one block, so a replacement
        // must fit its slot: "v%s%d" with its terminator takes 6 of 8 bytes. The "=" makes the
        // sign string for values that are not positive visible in the drawn text.
        place_string(rdram(), game::kAdjustFlatValueFormats, "%s%d");
        place_string(rdram(), game::kAdjustFlatValueFormats + 8, "+");
        place_string(rdram(), game::kAdjustFlatValueFormats + 12, "=");
        place_string(rdram(), game::kAdjustFlatValueFormats + 16, "v%s%d");
        place_string(rdram(), game::kAdjustFlatValueFormats + 24, "+");
        place_string(rdram(), game::kAdjustFlatValueFormats + 28, "=");
        place_string(rdram(), game::kAdjustDrumValueFormats, "d%s%d");
        place_string(rdram(), game::kAdjustDrumValueFormats + 8, "+");
        place_string(rdram(), game::kAdjustDrumValueFormats + 12, "=");
        place_string(rdram(), game::kAdjustNumberedFormat, "%d %s");
        // Four flag bytes in one word, one for each item: ACROSS, DOWN, RESET and DONE all show.
        // With the column at 150, names end 5 pixels to its left and values begin 5 to its right.
        write_u32(rdram(), game::g_adjust_item_shown.address, 0x01010101u);
        write_u32(rdram(), game::g_adjust_column_x.address, 150);
        write_u32(rdram(), game::g_text_align_v.address, 3);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    std::uint32_t chart() { return m_.machine().call().u32(0).call(game::routine::screen_adjust_chart_draw); }
    // The recorded calls that begin with prefix, in the order they were made. Filtering by name
    // loses the order between different routines.
    std::vector<std::string> calls_named(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& call : m_.calls().log()) {
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }
    // Places row k of the drum, 64 bytes for each row. Rows 0 to 3 carry the item names, 4 to 7
    // lie beside them for the values, and 11 is the title.
    void drum_row(std::uint32_t k, float x, float y, float depth) {
        const std::uint32_t row = game::g_adjust_items.address + 64 * k;
        write_f32(rdram(), row + 0x08, depth);
        write_f32(rdram(), row + 0x30, x);
        write_f32(rdram(), row + 0x34, y);
    }

    RaceDisplayMachine m_;
};

struct Rect {
    std::uint32_t rgba;
    std::uint32_t x1, y1, x2, y2;
    bool operator==(const Rect&) const = default;
};

// Three set-up commands, 45 pairs of colour and rectangle and a closing sync make 94 commands, or
// 752 bytes. The page leaves the list open, so the test adds the end command itself and decodes
// 95.
TEST_F(ScreenAdjust, TheChartIs94CommandsOfARampAndColourBlocks) {
    const std::uint32_t start = game::library_list_start(0);
    write_u32(rdram(), game::g_gfx_dl_ptr.address, start);
    EXPECT_EQ(chart(), 1u);
    const std::uint32_t end = mem_u32(rdram(), game::g_gfx_dl_ptr.address);
    EXPECT_EQ(end - start, 752u);
    write_u32(rdram(), end, game::gfx::kEndList.w0);
    write_u32(rdram(), end + 4, 0);
    render_test::DisplayListDecoder decoder(rdram());
    decoder.allow(start, game::kLibraryListBytes, "library list");
    const render_test::DecodedList list = decoder.decode(start);
    ASSERT_TRUE(list.ended);
    EXPECT_TRUE(list.problems.empty());
    ASSERT_EQ(list.commands.size(), 95u);
    EXPECT_EQ(list.words()[0], "E7000000 00000000");
    EXPECT_EQ(list.words()[1], "FCFFFFFF FFFDF6FB");
    EXPECT_EQ(list.words()[2], "EE000000 00100000");
    EXPECT_EQ(list.words()[93], "E7000000 00000000");
    // The rectangles as the RDP reads them, against the chart worked out here.
    std::vector<Rect> drawn;
    // The pairs fill commands 3 to 92, and the loop stops before the sync at 93. Checking both
    // opcodes first means that a shifted list fails at once and is not read as odd rectangles.
    for (std::size_t k = 3; k + 1 < 93; k += 2) {
        const auto& c = list.commands[k];
        const auto& r = list.commands[k + 1];
        ASSERT_EQ(c.opcode(), 0xFA);
        ASSERT_EQ(r.opcode(), 0xF6);
        drawn.push_back({c.w1, r.w1 >> 14 & 0x3FF, r.w1 >> 2 & 0xFFF, r.w0 >> 14 & 0x3FF, r.w0 >> 2 & 0xFFF});
    }
    // The upper strip runs from x 24 to 296: a white end block, 32 greys 8 pixels wide, a black
    // end block. Multiplying by 0x01010100 copies the level into red, green and blue, so i = 31
    // gives 248 and 0xF8F8F8FF.
    std::vector<Rect> expected = {{0xFFFFFFFFu, 24, 140, 32, 160}};
    for (std::uint32_t i = 0; i < 32; ++i)
        expected.push_back({(8 * i) * 0x01010100u | 0xFF, 32 + 8 * i, 140, 40 + 8 * i, 160});
    expected.push_back({0x000000FFu, 288, 140, 296, 160});
    const std::uint32_t colours[] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu};
    // The lower strip repeats every 80 pixels: 32 of white above black, then 48 of a colour. The
    // fourth block has no colour after it, so the strip ends at 24 + 240 + 32 = 296, level with
    // the ramp.
    for (std::uint32_t b = 0; b < 4; ++b) {
        expected.push_back({0xFFFFFFFFu, 24 + 80 * b, 160, 56 + 80 * b, 180});
        expected.push_back({0x000000FFu, 24 + 80 * b, 180, 56 + 80 * b, 200});
        if (b < 3) expected.push_back({colours[b], 56 + 80 * b, 160, 104 + 80 * b, 200});
    }
    EXPECT_EQ(drawn.size(), 45u);
    EXPECT_TRUE(drawn == expected);
    EXPECT_EQ(drawn[32].rgba, 0xF8F8F8FFu);  // the ramp ends at 248
}

TEST_F(ScreenAdjust, MendAFullListGetsNoChartAndTheListStaysInsideItsBuffer) {
    const std::uint32_t start = game::library_list_start(0);
    // Room for 93 commands before the closing command: one short of the chart.
    const std::uint32_t pointer = start + game::kLibraryListBytes - 8 * (93 + game::kLibraryListClosingCommands);
    // The room check has to count the closing command as well as the 94 of the chart. The marker
    // at the pointer shows whether anything was written, and moving the pointer back by one
    // command gives the exact fit, which must be accepted.
    write_u32(rdram(), game::g_gfx_dl_ptr.address, pointer);
    write_u32(rdram(), pointer, 0xA5A5A5A5u);
    EXPECT_EQ(chart(), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_dl_ptr.address), pointer);
    EXPECT_EQ(mem_u32(rdram(), pointer), 0xA5A5A5A5u);
    EXPECT_FALSE(m_.text().drawn().empty());  // the page's texts still show
    // With room for exactly the chart it is drawn.
    write_u32(rdram(), game::g_gfx_dl_ptr.address, pointer - 8);
    chart();
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_dl_ptr.address), pointer - 8 + 752);
}

TEST_F(ScreenAdjust, MendWithNoListOpenNoChartIsWrittenAtAddressZero) {
    // A chart written through a zero pointer would land at the start of guest RAM, so the 752
    // bytes it would cover are filled with a pattern first. The texts do not depend on the list,
    // and the title still appears.
    for (std::uint32_t k = 0; k < 752; k += 4) write_u32(rdram(), 0x80000000u + k, 0x5A5A5A5Au);
    write_u32(rdram(), game::g_gfx_dl_ptr.address, 0);
    EXPECT_EQ(chart(), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_dl_ptr.address), 0u);
    for (std::uint32_t k = 0; k < 752; k += 4) ASSERT_EQ(mem_u32(rdram(), 0x80000000u + k), 0x5A5A5A5Au);
    EXPECT_EQ(m_.text().drawn().front().text, "ADJUST");
}

TEST_F(ScreenAdjust, TheFlatListShowsSignsByValueAndSkipsItemsNotOnThePage) {
    // The bytes read 1, 0, 1, 1, so DOWN is off the page. It leaves no gap: RESET moves up to y
    // 40, right below ACROSS. Selection goes by item number, so 3 is DONE although it is the third
    // line shown.
    write_u32(rdram(), game::g_adjust_item_shown.address, 0x01000101u);
    write_u32(rdram(), game::g_adjust_selected.address, 3);
    struct Row {
        std::int32_t value;
        const char* shown;
    };
    // Only a value above zero gets the plus string. Zero takes the other one, and a negative
    // number brings its own minus from %d, hence "=-5".
    for (const Row& row : {Row{-5, "=-5"}, Row{0, "=0"}, Row{5, "+5"}}) {
        SCOPED_TRACE(row.shown);
        m_.clear();
        write_u32(rdram(), game::g_screen_adjust_offset0.address, static_cast<std::uint32_t>(row.value));
        chart();
        // Title "ADJUST" (48 pixels) centred on 160 at 10; rows from 2 x 10 + 10 = 30.
        const std::vector<DrawnText> expected = {
            {13, 1, 0, 3, 0.0f, -1.0f, 136, 10, "ADJUST"},     {11, 1, 0, 3, 0.0f, -1.0f, 145 - 48, 30, "ACROSS"},
            {11, 1, 0, 3, 0.0f, -1.0f, 155, 30, row.shown},    {11, 1, 0, 3, 0.0f, -1.0f, 145 - 40, 40, "RESET"},
            {11, 22, 0, 3, 0.0f, -1.0f, 145 - 32, 50, "DONE"},
        };
        EXPECT_EQ(m_.text().drawn(), expected);
    }
    EXPECT_EQ(m_.text().depth(), -1.0f);
    EXPECT_EQ(m_.text().alpha(), -1.0f);
    EXPECT_TRUE(m_.text().lock_balanced());
}

// Player 2 counted from zero is shown as 3. The title becomes eight characters of 8 pixels, so it
// starts at 160 - 32 to stay centred.
TEST_F(ScreenAdjust, InTheRaceTheFlatTitleNamesTheControllingPlayer) {
    m_.mode(0x00400000u);
    write_u8(rdram(), game::g_header_numbered.address, 1);
    write_u32(rdram(), game::g_race_control_player.address, 2);
    chart();
    EXPECT_EQ(m_.text().drawn().front(), (DrawnText{13, 1, 0, 3, 0.0f, -1.0f, 160 - 32, 10, "3 PLAYER"}));
}

TEST_F(ScreenAdjust, TheBoxesAreMadeOncePerShowingAndTheHeaderOnlyInTheRace) {
    // The list box takes its sides from this rectangle with 8 pixels added: 20 - 8 = 12 and 20 +
    // 200 + 8 = 228. The lower box has the same place in every row of the table.
    write_u32(rdram(), game::g_adjust_list_rect.address, 20);
    write_u32(rdram(), game::g_adjust_list_rect.address + 4, 200);
    write_u32(rdram(), game::g_adjust_list_rect.address + 8, 100);
    write_u32(rdram(), game::g_race_control_player.address, 1);
    struct Row {
        const char* shows;
        std::uint32_t mode;
        std::uint8_t answers;
        std::vector<std::string> calls;
        std::uint8_t numbered;
    };
    // In the race the header is numbered only while the controller is silent: an answer of 1 gives
    // 0, and 0 gives 1. The front end makes neither header nor list box and leaves the flag alone,
    // which the marker value 9 shows.
    const std::vector<Row> rows = {
        {"race, controller answering",
         0x00400000u,
         1,
         {"header", "box(12,26,228,134,176,0,0,0)", "box(20,136,300,204,176,0,0,0)"},
         0},
        {"race, controller silent",
         0x00200001u,
         0,
         {"header", "box(12,26,228,134,176,0,0,0)", "box(20,136,300,204,176,0,0,0)"},
         1},
        {"front end", 0x00001000u, 0, {"box(20,136,300,204,176,0,0,0)"}, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        m_.clear();
        write_u8(rdram(), game::g_adjust_setup_done.address, 0);
        write_u8(rdram(), game::g_header_numbered.address, 9);
        m_.mode(row.mode);
        write_u8(rdram(), game::g_controller_states.address + 16, row.answers);
        EXPECT_EQ(m_.machine().call().u32(0).call(game::routine::screen_adjust_boxes_create), 1u);
        std::vector<std::string> logged = calls_named("header");
        for (const std::string& box : calls_named("box")) logged.push_back(box);
        EXPECT_EQ(logged, row.calls);
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_header_numbered.address), row.numbered);
        // The second call finds g_adjust_setup_done set by the first and must make nothing.
        // Without that guard each call would create its boxes again.
        m_.clear();
        m_.machine().call().u32(0).call(game::routine::screen_adjust_boxes_create);
        EXPECT_TRUE(m_.calls().log().empty());
    }
}

TEST_F(ScreenAdjust, DrumRowsFollowTheirDepthBands) {
    write_u32(rdram(), game::g_adjust_active.address, 1);
    // Depths between the hidden limits are not drawn, and the limits themselves do not count as
    // inside: row 0 at exactly -50 shows. Depth 0 on the upper fade limit likewise stays at full
    // strength, as the title and row 4 show.
    write_f32(rdram(), game::kAdjustDrumHiddenLower, -50.0f);
    write_f32(rdram(), game::kAdjustDrumHiddenUpper, -20.0f);
    write_f32(rdram(), game::kAdjustDrumFadeLower, -20.0f);
    write_f32(rdram(), game::kAdjustDrumFadeUpper, 0.0f);
    write_f32(rdram(), game::kAdjustDrumHighlight, 10.0f);
    drum_row(11, 160, 20, 0);
    drum_row(0, 100, 40, -50.0f);  // on the hidden band's limit: drawn
    drum_row(1, 100, 60, -30.0f);  // inside it: not drawn
    drum_row(2, 100, 80, -10.0f);  // faded
    drum_row(3, 100, 100, 10.0f);  // highlighted
    for (std::uint32_t k = 4; k < 8; ++k) drum_row(k, 200, 40 + 20 * (k - 4), 0);
    write_u32(rdram(), game::g_screen_adjust_offset0.address, 7);
    EXPECT_EQ(chart(), 1u);
    // Names start 55 pixels left of their row's x whatever their length, 100 - 55 = 45, and the
    // value starts at 200 - 35 = 165. Only the title is centred. The faded row has alpha 128; -1
    // means that no alpha was set.
    const std::vector<DrawnText> expected = {
        {13, 1, 0, 1, 0.0f, -1.0f, 136, 20, "ADJUST"}, {11, 1, 0, 1, 0.0f, -1.0f, 45, 40, "ACROSS"},
        {11, 1, 0, 1, 0.0f, -1.0f, 165, 40, "d+7"},    {11, 1, 0, 1, 0.0f, 128.0f, 45, 80, "RESET"},
        {11, 22, 0, 1, 0.0f, -1.0f, 45, 100, "DONE"},
    };
    EXPECT_EQ(m_.text().drawn(), expected);
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_adjust_info_width.address), 160);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
    EXPECT_TRUE(m_.text().lock_balanced());
}

TEST_F(ScreenAdjust, MessageBoxesAreMadeWhenTheyShowAndFreedWhenTheyGo) {
    write_u32(rdram(), game::g_adjust_active.address, 1);
    // With no items on the page, the title and the message are the only texts, which keeps the
    // counts below simple.
    write_u32(rdram(), game::g_adjust_item_shown.address, 0);
    write_u8(rdram(), game::g_adjust_info_shown.address, 1);
    chart();
    // Two lines of 10: height 20; box (152 - 80, 51) to (168 + 80, 79).
    EXPECT_EQ(calls_named("box"), (std::vector<std::string>{"box(72,51,248,79,176,0,0,0)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_adjust_info_box.address), kBox);
    EXPECT_EQ(m_.text().drawn().back(), (DrawnText{10, 1, 1, 3, -1.0f, -1.0f, 160, 55, "INFO"}));
    // The stored box address decides between making and keeping: while it is set and the message
    // still shows, no second box is made. Once the message goes, the box is freed and the address
    // returns to 0, so that the next showing makes a new one.
    m_.clear();
    chart();
    EXPECT_TRUE(calls_named("box").empty());
    write_u8(rdram(), game::g_adjust_info_shown.address, 0);
    chart();
    EXPECT_EQ(calls_named("free"),
              (std::vector<std::string>{"free(" + std::to_string(static_cast<std::int32_t>(kBox)) + ")"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_adjust_info_box.address), 0u);

    // The question: one line more for the choices (height 30); the second choice pulses while
    // the choice byte is 0. Quarter of 160 = 40; choices at y = 30 - 10 + 55.
    for (std::uint8_t choice : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(choice));
        m_.clear();
        write_u8(rdram(), game::g_adjust_question_shown.address, 1);
        write_u8(rdram(), game::g_adjust_choice.address, choice);
        chart();
        EXPECT_EQ(runtime::mem_s16(rdram(), game::g_adjust_question_height.address), 30);
        const auto& drawn = m_.text().drawn();
        ASSERT_EQ(drawn.size(), 4u);  // the drum's title, the question and its two choices
        EXPECT_EQ(drawn[1].text, "SURE?");
        EXPECT_EQ(drawn[2], (DrawnText{10, choice ? 22 : 1, 1, 3, -1.0f, -1.0f, 120, 75, "YES"}));
        EXPECT_EQ(drawn[3], (DrawnText{10, choice ? 1 : 22, 1, 3, -1.0f, -1.0f, 200, 75, "NO"}));
    }
}

}  // namespace
}  // namespace main_loop_test::screen_adjust_drawing_cases
