// The options table through the recording text library: the flat table's scrolling and row
// limit with rows switched off, labels and values at the row's x, the pulsing row, the row
// routine's register interface, and the drum's depth band, alpha and highlight threshold.
#include "game/main_loop/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "tests/game/main_loop/race_display_machine.h"

namespace main_loop_test::option_table_cases {
namespace {

using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Draws the options page from guest globals into a text library that records each text with its
// style, position, depth and alpha. The defaults describe a full page of fourteen enabled rows;
// each test changes only what it is about.
class OptionTable : public ::testing::Test {
protected:
    OptionTable() {
        test_support::GuestMachine::register_rows(game::option_table_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        add_projection_fake(m_.calls());
        m_.calls().add("views reset", game::routine::views_reset_all);
        TestTextBank bank(rdram());
        bank.message(50, "OPTIONS");
        bank.message(233, "PLAYER");
        // Each label spells its own message number, so an expected text such as L18 shows which
        // message a row looked up.
        for (std::uint32_t m = 13; m <= 26; ++m) bank.message(m, "L" + std::to_string(m));
        bank.group(16, 0);
        bank.group(17, 3);
        bank.choices({"OFF", "ON", "AUTO"});
        // Entry 1 of the language names, matching the requested bank number 1 set just below.
        write_u32(rdram(), game::kLanguageNames + 4, bank.text("DEUTSCH"));
        runtime::write_u16(rdram(), game::g_text_bank_requested.address, 1);
        // Neighbouring settings get different values, so a row that reads the setting next to its
        // own shows another word: 0 is OFF, 1 is ON and 2 is AUTO.
        for (std::uint32_t s = 0; s < 19; ++s) write_u8(rdram(), game::g_settings.address + s, s % 3);
        write_u8(rdram(), game::g_settings.address + 10, 7);  // outside the group
        for (std::uint32_t row = 0; row < 14; ++row)
            write_u32(rdram(), game::g_options_page_enabled.address + 4 * row, 1);
        runtime::write_u16(rdram(), game::g_options_page_rows.address, 14);
        // The drum draws its texts with alignment 1, so a starting value of 3 lets its test see
        // that the old alignment is put back.
        write_u32(rdram(), game::g_text_align_v.address, 3);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    std::uint32_t draw() { return m_.machine().call().u32(0).call(game::routine::func_8010AEAC); }
    // Fills the fields of one 64-byte page object that the drum tests vary: its depth, its point
    // and its alpha byte.
    void drum_row(std::uint32_t row, float x, float y, float depth, std::uint8_t alpha) {
        const std::uint32_t at = game::g_options_page_objects.address + 64 * row;
        write_f32(rdram(), at + 0x08, depth);
        write_f32(rdram(), at + 0x30, x);
        write_f32(rdram(), at + 0x34, y);
        write_u8(rdram(), at + 0x3C, alpha);
    }

    RaceDisplayMachine m_;
};

// Row 4 is switched off and costs neither a line nor a place in the limit of five, so the page
// runs on to row 8 and the lines stay 10 apart, from 30 to 70.
TEST_F(OptionTable, TheFlatTableScrollsFromItsFirstRowAndSwitchedOffRowsTakeNoLine) {
    runtime::write_u16(rdram(), game::g_options_page_top.address, 3);
    runtime::write_u16(rdram(), game::g_options_page_rows.address, 5);
    // The cursor is a row number, not a line number: row 5 is the second line drawn, and its label
    // and value carry 22 in place of 1.
    runtime::write_u16(rdram(), game::g_options_page_cursor.address, 5);
    write_u32(rdram(), game::g_options_page_enabled.address + 4 * 4, 0);
    EXPECT_EQ(draw(), 1u);
    // Rows 3, 5, 6, 7, 8 from y = 30; labels at 55, values at 200. Row r's setting is r - 2.
    const std::vector<DrawnText> expected = {
        {13, 1, 0, 3, 0.0f, -1.0f, 132, 10, "OPTIONS"}, {11, 1, 0, 3, 0.0f, -1.0f, 55, 30, "L16"},
        {11, 1, 0, 3, 0.0f, -1.0f, 200, 30, "ON"},      {11, 22, 0, 3, 0.0f, -1.0f, 55, 40, "L18"},
        {11, 22, 0, 3, 0.0f, -1.0f, 200, 40, "OFF"},    {11, 1, 0, 3, 0.0f, -1.0f, 55, 50, "L19"},
        {11, 1, 0, 3, 0.0f, -1.0f, 200, 50, "ON"},      {11, 1, 0, 3, 0.0f, -1.0f, 55, 60, "L20"},
        {11, 1, 0, 3, 0.0f, -1.0f, 200, 60, "AUTO"},    {11, 1, 0, 3, 0.0f, -1.0f, 55, 70, "L21"},
        {11, 1, 0, 3, 0.0f, -1.0f, 200, 70, "OFF"},
    };
    EXPECT_EQ(m_.text().drawn(), expected);
    EXPECT_EQ(m_.text().depth(), -1.0f);
    EXPECT_TRUE(m_.text().lock_balanced());
}

// Row 1 still draws its label when its value is out of range. With no value text between them, L15
// follows L13 directly in the list.
TEST_F(OptionTable, TheFirstRowShowsTheLanguageAndAValueOutsideItsGroupShowsNothing) {
    draw();
    std::vector<std::string> texts;
    for (const DrawnText& d : m_.text().drawn()) texts.push_back(d.text);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[1], "L25");
    EXPECT_EQ(texts[2], "DEUTSCH");
    EXPECT_EQ(texts[3], "L13");  // row 1's value (setting 10 = 7) is left out
    EXPECT_EQ(texts[4], "L15");
}

TEST_F(OptionTable, TheRowRoutineTakesItsPlaceAndTextsFromSavedRegisters) {
    // The routine is given an address six bytes before the characters, so the text proper starts
    // at offset 6 of what it receives.
    const std::uint32_t label = place_string(rdram(), 0x80270000u, "LABEL") - 6;
    const std::uint32_t value = place_string(rdram(), 0x80270010u, "VALUE") - 6;
    auto& ctx = m_.machine().ctx();
    ctx.r[runtime::kS1] = 100;
    ctx.r[runtime::kS2] = 50;
    // Guest registers hold 32-bit addresses sign-extended, which matters here because these
    // addresses have their top bit set.
    ctx.r[runtime::kS3] = runtime::sign_extend(label);
    ctx.r[runtime::kS4] = runtime::sign_extend(value);
    m_.machine().call().u32(2).call(game::routine::option_row_draw);
    // From x = 100 the label goes 105 to the left and the value 40 to the right. The same gap of
    // 145 separates 55 from 200 in the flat table and 45 from 190 on the drum.
    EXPECT_EQ(m_.texts(), (std::vector<std::string>{"-5,50:LABEL/1", "140,50:VALUE/1"}));
}

TEST_F(OptionTable, DrumRowsHideInTheBandAndWithoutAlphaAndPulseFromTheThreshold) {
    write_u32(rdram(), game::g_options_page_3d.address, 1);
    write_f32(rdram(), game::kOptionDrumHiddenLower, -40.0f);
    write_f32(rdram(), game::kOptionDrumHiddenUpper, -20.0f);
    write_f32(rdram(), game::kOptionDrumHighlight, 5.0f);
    write_f32(rdram(), game::kOptionDrumTitleDepth, 7.0f);
    write_u32(rdram(), game::g_pulse_colors_default.address, 0x11223344u);
    // The title takes its height from object 31 and is drawn even though that object's alpha is 0.
    drum_row(31, 160, 15, 0, 0);  // the title's point
    // A depth of -100 lies outside the hidden band, so alpha 0 alone keeps these rows off the
    // page. The three calls below then replace rows 0 to 2.
    for (std::uint32_t row = 0; row < 14; ++row) drum_row(row, 100, 20 + 10 * row, -100.0f, 0);
    drum_row(0, 100, 20, 5.0f, 255);    // at the threshold: pulsing
    // Full alpha here means that only the depth can hide this row.
    drum_row(1, 100, 30, -30.0f, 255);  // in the band: left out
    drum_row(2, 100, 40, -20.0f, 64);   // on the band's limit: drawn at alpha 64
    EXPECT_EQ(draw(), 1u);
    const std::vector<DrawnText> expected = {
        {13, 1, 0, 1, 7.0f, -1.0f, 132, 15, "OPTIONS"},       {11, 22, 0, 1, 32384.0f, 255.0f, 45, 20, "L25"},
        {11, 22, 0, 1, 32384.0f, 255.0f, 190, 20, "DEUTSCH"}, {11, 1, 0, 1, 32384.0f, 64.0f, 45, 40, "L15"},
        {11, 1, 0, 1, 32384.0f, 64.0f, 190, 40, "OFF"},
    };
    EXPECT_EQ(m_.text().drawn(), expected);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_pulse_color_hi.address), 0x11223344u);
    // The drum sets alpha, depth and alignment for its rows, and all three must be back at their
    // resting values so that later texts are not affected.
    EXPECT_EQ(m_.text().alpha(), -1.0f);
    EXPECT_EQ(m_.text().depth(), -1.0f);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
    // The views are reset after everything else, once no row needs its point projected any more.
    EXPECT_EQ(m_.calls().log().back(), "views reset");
}

}  // namespace
}  // namespace main_loop_test::option_table_cases
