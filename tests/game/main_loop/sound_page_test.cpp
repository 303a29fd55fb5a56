// The sound settings page through the recording text library, with the game's own string and
// formatting routines: the flat list worked out by hand (title, labels ending at the column,
// values in capitals, the pulsing cursor row), the bank choices, the boxes of the race form,
// and the drum rows on and inside the limits of their depth bands.
#include "game/main_loop/sound_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_strings.h"
#include "tests/game/main_loop/text_library_fake.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::sound_page_cases {
namespace {

using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Draws the sound settings page into a recording text library and checks the text, position, font,
// colour and alpha of what appears. The fixture fills the text bank, format strings, settings and
// layout globals; a test then changes the cursor, bank choice, game mode or drum rows and calls
// the page's draw or box routine. Text goes to TextLibraryFake, while projection and box calls go
// to RecordedCalls, so the two logs are checked and cleared separately. The string and formatting
// routines are the game's own, so capitals and numbers in the results come from them.
class SoundPage : public ::testing::Test {
protected:
    SoundPage() : text_(machine_) {
        test_support::GuestMachine::register_rows(game::sound_page_rows());
        test_support::GuestMachine::register_rows(game::text_string_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        add_projection_fake(calls_);
        calls_.add("header box", game::routine::race_message_box_show);
        calls_.add("box", game::routine::ui_box_create, 8);
        TestTextBank bank(rdram());
        bank.message(34, "all banks");
        bank.message(52, "SOUND");
        bank.message(233, "PLAYER");
        // Group 16 starts at string 0, group 39 at 2, group 40 at 6.
        bank.group(16, 0);
        bank.group(39, 2);
        bank.group(40, 6);
        // With the group starts above, group 16 gives "none", group 39 the four row labels from
        // "MUSIC" to "OUTPUT", and group 40 "mono" and "stereo". Moving a string means changing
        // the group starts too.
        bank.choices({"none", "x", "MUSIC", "EFFECTS", "BANK", "OUTPUT", "mono", "stereo"});
        for (std::uint32_t b = 0; b < 12; ++b) {
            // The ending "z{" tests the edge of the change to capitals: z becomes Z, while {, the
            // next character code, must stay as it is.
            write_u32(rdram(), game::kSoundBankNames + 4 * b, bank.text("bank-" + std::to_string(b) + "z{"));
        }
        place_string(rdram(), game::kSoundLevelFormats, "%d");
        // The formats are 4 bytes apart, so "v%d" with its terminator fills its place exactly and
        // a longer format would run into the next one.
        place_string(rdram(), game::kSoundLevelFormats + 4, "v%d");
        place_string(rdram(), game::kSoundLevelFormats + 8, "d%d");
        place_string(rdram(), game::kSoundLevelFormats + 12, "e%d");
        place_string(rdram(), game::kSoundPageTitleFormat, "%d %s");
        // The bytes aren't in row order: +13 is the music level shown as 7 and +12 the effects
        // level shown as 10. The 1 at +15 picks the second string of group 40, "stereo".
        write_u8(rdram(), game::g_settings.address + 13, 7);
        write_u8(rdram(), game::g_settings.address + 12, 10);
        write_u8(rdram(), game::g_settings.address + 15, 1);
        // Labels end 5 pixels left of this column and values start 5 right of it, at 145 and 155.
        write_u32(rdram(), game::g_sound_page_column_x.address, 150);
        write_u32(rdram(), game::g_pulse_colors_default.address, 0x11223344u);
        write_u32(rdram(), game::g_pulse_colors_default.address + 4, 0x55667788u);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t draw() { return machine_.call().u32(0).call(game::routine::sound_page_draw); }
    void drum_row(std::uint32_t k, float x, float y, float depth) {
        // Drum rows are 64 bytes apart, with the depth at +0x08 and the position at +0x30 and
        // +0x34.
        const std::uint32_t row = game::g_sound_page_drum_rows.address + 64 * k;
        write_f32(rdram(), row + 0x08, depth);
        write_f32(rdram(), row + 0x30, x);
        write_f32(rdram(), row + 0x34, y);
    }

    // The machine must be declared before text_, because members are built in declaration order
    // and text_ is constructed from it.
    test_support::GuestMachine machine_;
    TextLibraryFake text_;
    test_support::RecordedCalls calls_;
};

TEST_F(SoundPage, TheFlatListEndsLabelsAtTheColumnAndShowsValuesInCapitals) {
    // Cursor 2 is the third row, BANK, so its label and value are expected in colour 22 and the
    // other texts in colour 1.
    write_u32(rdram(), game::g_sound_page_cursor.address, 2);
    write_u32(rdram(), game::g_sound_page_bank_choice.address, 3);
    EXPECT_EQ(draw(), 1u);
    // Title "SOUND" (5 characters, 40 pixels) centred on 160; rows from y = 2 x 10 + 10 = 30.
    const std::vector<DrawnText> expected = {
        {13, 1, 0, 0, 0.0f, -1.0f, 140, 10, "SOUND"},     {10, 1, 0, 0, 0.0f, -1.0f, 150 - 5 - 40, 30, "MUSIC"},
        {10, 1, 0, 0, 0.0f, -1.0f, 155, 30, "7"},         {10, 1, 0, 0, 0.0f, -1.0f, 150 - 5 - 56, 40, "EFFECTS"},
        {10, 1, 0, 0, 0.0f, -1.0f, 155, 40, "V10"},       {10, 22, 0, 0, 0.0f, -1.0f, 150 - 5 - 32, 50, "BANK"},
        {10, 22, 0, 0, 0.0f, -1.0f, 155, 50, "BANK-3Z{"}, {10, 1, 0, 0, 0.0f, -1.0f, 150 - 5 - 48, 60, "OUTPUT"},
        {10, 1, 0, 0, 0.0f, -1.0f, 155, 60, "STEREO"},
    };
    EXPECT_EQ(text_.drawn(), expected);
    // Drawing used depth 0, so -1 here shows that the page put the depth back when it finished.
    EXPECT_EQ(text_.depth(), -1.0f);
    EXPECT_EQ(text_.alpha(), -1.0f);
    EXPECT_TRUE(text_.lock_balanced());
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_pulse_color_hi.address), 0x11223344u);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_pulse_color_lo.address), 0x55667788u);
}

TEST_F(SoundPage, TheBankRowShowsAllBanksNoneOrTheBanksName) {
    struct Row {
        std::int32_t choice;
        std::string shown;
    };
    // Choices 0 to 11 name a bank, 12 means all banks and 13 none. The values on either side, 14
    // and -1, must give an empty text and not read outside the name table.
    for (const Row& row :
         {Row{12, "ALL BANKS"}, Row{13, "NONE"}, Row{0, "BANK-0Z{"}, Row{11, "BANK-11Z{"}, Row{14, ""}, Row{-1, ""}}) {
        SCOPED_TRACE(row.choice);
        text_.clear();
        write_u32(rdram(), game::g_sound_page_bank_choice.address, static_cast<std::uint32_t>(row.choice));
        draw();
        // An empty bank value is still drawn, so the count stays at the title plus four label and
        // value pairs. Index 6 is the value of the third pair.
        ASSERT_EQ(text_.drawn().size(), 9u);
        EXPECT_EQ(text_.drawn()[6].text, row.shown);
    }
}

TEST_F(SoundPage, InTheRaceTheTitleNamesTheControllingPlayerWhenAsked) {
    write_u32(rdram(), game::g_game_mode.address, 0x00400000u);
    // Players are numbered from 0 in memory and from 1 on screen, so 2 is shown as "3 PLAYER". Its
    // 8 characters take 64 pixels, which puts the centred title at 160 - 32 = 128.
    write_u32(rdram(), game::g_race_control_player.address, 2);
    write_u8(rdram(), game::g_sound_page_title_numbered.address, 1);
    draw();
    EXPECT_EQ(text_.drawn().front(), (DrawnText{13, 1, 0, 0, 0.0f, -1.0f, 160 - 32, 10, "3 PLAYER"}));
    // Outside the race modes the flag does not count.
    text_.clear();
    // The title flag is still 1 here, so it is the change of mode that brings back "SOUND".
    write_u32(rdram(), game::g_game_mode.address, 0x800u);
    draw();
    EXPECT_EQ(text_.drawn().front().text, "SOUND");
}

TEST_F(SoundPage, TheBoxesAreMadeOnceAndOnlyInTheRaceForm) {
    struct Row {
        const char* shows;
        std::uint32_t mode;
        std::uint8_t answers;
        std::vector<std::string> calls;
        std::uint8_t numbered;
    };
    const std::vector<Row> rows = {
        {"race form, controller answering", 0x00400000u, 1, {"header box", "box(12,26,228,134)"}, 0},
        {"race form, controller silent", 0x00400001u, 0, {"header box", "box(12,26,228,134)"}, 1},
        {"front-end form: no boxes", 0x00000800u, 0, {}, 9},
    };
    write_u32(rdram(), game::g_sound_page_list_rect.address, 20);
    write_u32(rdram(), game::g_sound_page_list_rect.address + 4, 200);
    write_u32(rdram(), game::g_sound_page_list_rect.address + 8, 100);
    // The controlling player is 1, so the controller state the page looks at is the one at +16,
    // written for each row below.
    write_u32(rdram(), game::g_race_control_player.address, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        calls_.clear();
        // The done byte has to be reset for each row, or the call would return without making
        // boxes.
        write_u8(rdram(), game::g_sound_page_boxes_done.address, 0);
        // The 9 is a marker: in the race form it becomes 0 when the controller answers and 1 when
        // it is silent, and in the front-end form it must survive.
        write_u8(rdram(), game::g_sound_page_title_numbered.address, 9);
        write_u32(rdram(), game::g_game_mode.address, row.mode);
        write_u8(rdram(), game::g_controller_states.address + 16, row.answers);
        EXPECT_EQ(machine_.call().u32(0).call(game::routine::sound_page_boxes_create), 1u);
        std::vector<std::string> logged = calls_.log();
        for (std::string& call : logged) {
            // The box call is cut before its fifth argument, so "box(12,26,228,134,176,0,0,0)" is
            // compared as "box(12,26,228,134)". The shortened text still starts with "box(", so
            // the next line closes the bracket.
            if (call.rfind("box(", 0) == 0) call = call.substr(0, call.find(",176"));
            if (call.rfind("box(", 0) == 0) call += ")";
        }
        EXPECT_EQ(logged, row.calls);
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_sound_page_title_numbered.address), row.numbered);
        // The done byte is set in the front-end form as well, where no box was made. The second
        // call below must then log nothing.
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_sound_page_boxes_done.address), 1);
        calls_.clear();
        machine_.call().u32(0).call(game::routine::sound_page_boxes_create);
        EXPECT_TRUE(calls_.log().empty());
    }
    // The box's alpha, style words and keep byte.
    calls_.clear();
    write_u8(rdram(), game::g_sound_page_boxes_done.address, 0);
    write_u32(rdram(), game::g_game_mode.address, 0x00400000u);
    machine_.call().u32(0).call(game::routine::sound_page_boxes_create);
    EXPECT_EQ(calls_.log().back(), "box(12,26,228,134,176,0,0,0)");
}

TEST_F(SoundPage, DrumRowsOnBandLimitsAreDrawnAndRowsInsideTheHiddenBandAreNot) {
    write_u32(rdram(), game::g_sound_page_drum_form.address, 1);
    // The bands meet at -20: depths between -50 and -20 are hidden, those between -20 and 0 are
    // faded, and a row at 10 is highlighted.
    write_f32(rdram(), game::kSoundDrumHiddenLower, -50.0f);
    write_f32(rdram(), game::kSoundDrumHiddenUpper, -20.0f);
    write_f32(rdram(), game::kSoundDrumFadeLower, -20.0f);
    write_f32(rdram(), game::kSoundDrumFadeUpper, 0.0f);
    write_f32(rdram(), game::kSoundDrumHighlight, 10.0f);
    write_u8(rdram(), game::g_sound_page_title_numbered.address, 1);
    // Row 11 places the title. Its x of 160 is the centre, so the 40-pixel "SOUND" starts at 140.
    drum_row(11, 160, 20, 0);
    // Rows: on the hidden band's lower limit, inside it, inside the faded band, in front.
    drum_row(0, 100, 40, -50.0f);
    drum_row(1, 100, 60, -30.0f);
    drum_row(2, 100, 80, -10.0f);
    drum_row(3, 100, 100, 10.0f);
    for (std::uint32_t k = 4; k < 8; ++k) drum_row(k, 200, 40 + 20 * (k - 4), 0);
    write_u32(rdram(), game::g_sound_page_bank_choice.address, 13);
    EXPECT_EQ(draw(), 1u);
    // MUSIC at -50 lies on the limit and is drawn normally; EFFECTS at -30 is missing together
    // with its value; BANK at -10 has alpha 128 on both texts; OUTPUT at 10 reaches the highlight
    // and takes colour 22.
    const std::vector<DrawnText> expected = {
        {13, 1, 0, 1, 0.0f, -1.0f, 140, 20, "SOUND"},    {11, 1, 0, 1, 0.0f, -1.0f, 45, 40, "MUSIC"},
        {11, 1, 0, 1, 0.0f, -1.0f, 165, 40, "D7"},       {11, 1, 0, 1, 0.0f, 128.0f, 45, 80, "BANK"},
        {11, 1, 0, 1, 0.0f, 128.0f, 165, 80, "NONE"},    {11, 22, 0, 1, 0.0f, -1.0f, 45, 100, "OUTPUT"},
        {11, 22, 0, 1, 0.0f, -1.0f, 165, 100, "STEREO"},
    };
    EXPECT_EQ(text_.drawn(), expected);
    // The texts were drawn with vertical alignment 1, but the page leaves 3 in the global when it
    // returns, while depth and alpha go back to -1.
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
    EXPECT_EQ(text_.depth(), -1.0f);
    EXPECT_EQ(text_.alpha(), -1.0f);
    for (const std::string& call : calls_.log()) EXPECT_EQ(call, "project(0,0,0)");
    EXPECT_TRUE(text_.lock_balanced());
}

}  // namespace
}  // namespace main_loop_test::sound_page_cases
