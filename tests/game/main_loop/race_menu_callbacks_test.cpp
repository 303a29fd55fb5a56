// The paused race's callbacks over scripted race states: which descriptor shows in which state
// and is republished once when that changes, the title in its forms (and the bounded buffer a
// long player's name is cut to), the pulsing menu item and quit choice, and the rumble page
// with a player who has no controller.
#include "game/main_loop/race_menu_callbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/ui/save_entry_records.h"
#include "tests/game/main_loop/race_display_machine.h"

namespace main_loop_test::race_menu_callback_cases {
namespace {

using runtime::write_u32;
using runtime::write_u8;

// Base of the made-up save contexts, one block of 0x100 bytes per player, which name() fills in.
constexpr std::uint32_t kProfiles = 0x80260000u;
// Guest address of the rumble page's layout entries. The last but one test fills them at a stride
// of 24 bytes, with x in the first word and y in the second.
constexpr std::uint32_t kRumblePageLayout = 0x80117110u;

// Each test makes one descriptor for the routine it checks, writes the globals that routine reads,
// calls it by its guest address, and compares the texts drawn and the descriptors published.
class RaceMenu : public ::testing::Test {
protected:
    RaceMenu() {
        test_support::GuestMachine::register_rows(game::race_menu_callback_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        TestTextBank bank(rdram());
        bank.message(233, "PLAYER");
        bank.message(216, "QUIT?");
        bank.message(226, "NO RUMBLE");
        bank.message(170, "NONE");
        bank.message(171, "RUMBLE");
        bank.group(24, 0);
        // The second number matches a place in the choices list below: 0 is YES, 2 is PAUSED, and
        // 11 is one past the last of the eleven entries. Adding or moving a choice means changing
        // these numbers too.
        bank.group(25, 2);
        bank.group(56, 2);
        bank.group(57, 11);
        bank.choices({"YES", "NO", "PAUSED", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8"});
        // The two patterns behind the title's long forms: the first gives "3 PLAYER" with message
        // 233, the second "P2: PAUSED".
        place_string(rdram(), game::kRaceMenuNumberedFormat, "%d %s");
        place_string(rdram(), game::kRaceMenuNameFormat, "%s: %s");
        // The title stands at (160, 50). The expected places of the pause items and the quit
        // question are worked out from this point as well, so moving it shifts the numbers in
        // three tests.
        runtime::write_u16(rdram(), game::g_race_title_pos.address, 160);
        runtime::write_u16(rdram(), game::g_race_title_pos.address + 2, 50);
        for (std::uint32_t p = 0; p < 4; ++p) {
            name(p, "P" + std::to_string(p));
            // A different colour for each player, 30 to 33, so a text drawn in 32 can be told to
            // be player 2's.
            write_u32(rdram(), game::g_player_colour_index.address + 4 * p, 30 + p);
        }
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // The name is reached through two pointers: the player's record holds the address of the link,
    // the link's first word holds the address eight bytes further on, and the name lies at kName
    // from there.
    void name(std::uint32_t player, const std::string& text) {
        const std::uint32_t link = kProfiles + 0x100 * player;
        write_u32(rdram(), game::player_record(player) + game::player_field::kSaveContext, link);
        write_u32(rdram(), link, link + 8);
        place_string(rdram(), link + 8 + game::save_entry::kName, text);
    }
    // Signed, so that a test can also set the state to -1.
    void state(std::int32_t s) { write_u32(rdram(), game::g_race_state.address, static_cast<std::uint32_t>(s)); }
    std::uint32_t run(std::uint32_t routine) { return m_.machine().call().u32(kDescriptor).call(routine); }
    std::uint8_t hidden() { return runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden); }

    RaceDisplayMachine m_;
};

TEST_F(RaceMenu, TheTitleNamesThePlayerOrTheStateAndShowsInEveryState) {
    write_u32(rdram(), game::g_race_control_player.address, 2);
    struct Row {
        std::int32_t state;
        std::uint8_t numbered;
        DrawnText title;
    };
    // Centred on 160 at 50; 8 pixels a character.
    const std::vector<Row> rows = {
        {1, 0, {13, 32, 0, 0, 0.0f, -1.0f, 160 - 40, 50, "P2: PAUSED"}},
        {7, 0, {13, 1, 0, 0, 0.0f, -1.0f, 160 - 8, 50, "I7"}},
        {3, 1, {13, 1, 0, 0, 0.0f, -1.0f, 160 - 32, 50, "3 PLAYER"}},
        {6, 0, {13, 1, 0, 0, 0.0f, -1.0f, 160, 50, ""}},  // the colour in force stays
    };
    m_.descriptor(game::routine::race_menu_title_draw, 0);
    // Starting hidden makes the first row prove that the routine itself brings the descriptor back
    // into view.
    write_u8(rdram(), kDescriptor + game::sprite_desc::kHidden, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title.text);
        // Drops the previous row's text, so that the comparison below sees exactly one drawn
        // title.
        m_.clear();
        state(row.state);
        write_u8(rdram(), game::g_race_title_numbered.address, row.numbered);
        EXPECT_EQ(run(game::routine::race_menu_title_draw), 1u);
        EXPECT_EQ(m_.text().drawn(), std::vector<DrawnText>{row.title});
        EXPECT_EQ(hidden(), 0);
        EXPECT_EQ(m_.text().depth(), -1.0f);
    }
}

TEST_F(RaceMenu, MendALongPlayerNameIsCutToTheTitleBufferAndTheStackAboveIsUntouched) {
    // With ": PAUSED" after it the whole title would take 68 characters. The 39 expected below,
    // with the terminating zero, fill 40 bytes, so the cut falls inside the name and nothing of
    // the state's text is left.
    name(0, std::string(60, 'N'));
    write_u32(rdram(), game::g_race_control_player.address, 0);
    state(1);
    m_.descriptor(game::routine::race_menu_title_draw, 0);
    // The caller's stack just above the routine's frame.
    const std::uint32_t sp = static_cast<std::uint32_t>(m_.machine().ctx().r[runtime::kSp]);
    // A known pattern over 256 bytes from the stack pointer upward. The routine's own frame lies
    // below that address, so a title written past the end of its buffer would run up into these
    // words.
    for (std::uint32_t k = 0; k < 256; k += 4) write_u32(rdram(), sp + k, 0xC3C3C3C3u);
    run(game::routine::race_menu_title_draw);
    // An assertion rather than an expectation, because the next line indexes the first text.
    ASSERT_EQ(m_.text().drawn().size(), 1u);
    EXPECT_EQ(m_.text().drawn()[0].text, std::string(39, 'N'));
    for (std::uint32_t k = 0; k < 256; k += 4) ASSERT_EQ(runtime::mem_u32(rdram(), sp + k), 0xC3C3C3C3u) << k;
}

TEST_F(RaceMenu, TheCursorsItemPulsesTwoTitleLinesBelowTheCentreLine) {
    m_.descriptor(game::routine::pause_menu_items_draw, 0);
    // The cursor counts from 0, so 3 picks the fourth item, "I4", at y 70 + 30 = 100. It alone is
    // expected in colour 22, the others in 1.
    write_u32(rdram(), game::g_race_menu_cursor.address, 3);
    run(game::routine::pause_menu_items_draw);
    ASSERT_EQ(m_.text().drawn().size(), 8u);
    for (std::int32_t i = 0; i < 8; ++i) {
        const DrawnText& d = m_.text().drawn()[static_cast<std::size_t>(i)];
        EXPECT_EQ(d,
                  (DrawnText{10, i == 3 ? 22 : 1, 0, 0, 0.0f, -1.0f, 152, 70 + 10 * i, "I" + std::to_string(i + 1)}));
    }
    // A hidden descriptor draws nothing and is left as it is.
    m_.clear();
    // Unlike the title's routine, this one takes the hidden flag as given and does not clear it.
    write_u8(rdram(), kDescriptor + game::sprite_desc::kHidden, 1);
    run(game::routine::pause_menu_items_draw);
    EXPECT_TRUE(m_.text().drawn().empty());
    EXPECT_TRUE(m_.published().empty());
}

TEST_F(RaceMenu, TheQuitQuestionShowsInStatesSevenAndEightAndTheChoiceSwapsColours) {
    m_.descriptor(game::routine::quit_confirm_draw, 0);
    state(7);
    for (std::uint8_t yes : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(yes));
        m_.clear();
        // 1 stands for YES and 0 for NO; the chosen word is drawn in 22 and the other in 1.
        write_u8(rdram(), game::g_race_confirm_choice.address, yes);
        run(game::routine::quit_confirm_draw);
        // "QUIT?" is 40 wide: a quarter of 10 either side of 160; rows at 50 + 20 and + 10.
        const std::vector<DrawnText> expected = {
            {10, 1, 0, 0, 0.0f, -1.0f, 140, 70, "QUIT?"},
            {10, yes ? 22 : 1, 0, 0, 0.0f, -1.0f, 150 - 12, 80, "YES"},
            {10, yes ? 1 : 22, 0, 0, 0.0f, -1.0f, 170 - 8, 80, "NO"},
        };
        EXPECT_EQ(m_.text().drawn(), expected);
    }
    // Leaving the state publishes the descriptor hidden once and then draws nothing.
    m_.clear();
    // Both calls run in state 0. The second finds the descriptor already hidden and must not
    // publish it again, hence one publication for the two.
    state(0);
    run(game::routine::quit_confirm_draw);
    run(game::routine::quit_confirm_draw);
    EXPECT_EQ(m_.published().size(), 1u);
    EXPECT_EQ(hidden(), 1);
    EXPECT_TRUE(m_.text().drawn().empty());
    state(-1);
    run(game::routine::quit_confirm_draw);
    EXPECT_TRUE(m_.text().drawn().empty());
}

TEST_F(RaceMenu, TheRumblePageWarnsWhenAPlayerHasNoRumblePakAndAPlayerWithoutControllerHasNone) {
    m_.descriptor(game::routine::rumble_status_page_draw, 0);
    state(6);
    runtime::write_u16(rdram(), game::g_player_count.address, 2);
    write_u8(rdram(), game::player_record(0) + game::player_field::kPort, 0);
    // Player 0 sits at port 0, whose record gets a rumble pak below; port 5 is what makes player
    // 1's status read "NONE".
    write_u8(rdram(), game::player_record(1) + game::player_field::kPort, 5);  // no controller
    write_u8(rdram(), game::port_record(0) + game::port_field::kRumblePak, 1);
    // Entries of two players: (100, 60) and (220, 60); the warning line's entry: x 160, y 120.
    for (std::uint32_t i = 0; i < 2; ++i) {
        // The entries for two players start at the fifth, 4 x 24 = 96 bytes in; the warning's is
        // the second, at 24.
        write_u32(rdram(), kRumblePageLayout + 96 + 24 * i, 100 + 120 * i);
        write_u32(rdram(), kRumblePageLayout + 96 + 24 * i + 4, 60);
    }
    write_u32(rdram(), kRumblePageLayout + 24, 160);
    write_u32(rdram(), kRumblePageLayout + 28, 120);
    run(game::routine::rumble_status_page_draw);
    // The order counts: the warning first, then each player's name and status. Texts are centred
    // at 8 pixels a character, so "RUMBLE" (48 wide) starts at 100 - 24. A name stands 10 above
    // its entry's y, in the player's own colour, and the warning 5 above its entry's.
    const std::vector<DrawnText> expected = {
        {10, 22, 0, 0, 0.0f, -1.0f, 160 - 36, 115, "NO RUMBLE"}, {11, 30, 0, 0, 0.0f, -1.0f, 92, 50, "P0"},
        {11, 1, 0, 0, 0.0f, -1.0f, 100 - 24, 60, "RUMBLE"},      {11, 31, 0, 0, 0.0f, -1.0f, 212, 50, "P1"},
        {11, 1, 0, 0, 0.0f, -1.0f, 220 - 16, 60, "NONE"},
    };
    EXPECT_EQ(m_.text().drawn(), expected);
    // Every player with a rumble pak: no warning line.
    m_.clear();
    // Player 1 now shares port 0 with player 0, so the one pak record serves both. Four texts
    // remain, a name and a status for each.
    write_u8(rdram(), game::player_record(1) + game::player_field::kPort, 0);
    run(game::routine::rumble_status_page_draw);
    EXPECT_EQ(m_.text().drawn().size(), 4u);
    EXPECT_EQ(m_.text().drawn()[0].text, "P0");
}

TEST_F(RaceMenu, TheColourRoutinesWorkOnceAndAreNotCalledAgain) {
    m_.descriptor(game::routine::desc_colour_set_once, 0);
    run(game::routine::desc_colour_set_once);
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kWord04), game::kRaceMenuPanelColour);
    // A zero update word is how a descriptor's calls end; the colour has been set and there is
    // nothing left to do.
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
    EXPECT_EQ(m_.published().size(), 1u);

    m_.clear();
    m_.descriptor(game::routine::pause_menu_colour_set_once, 0);
    // With the cursor on 2 the routine hides the descriptor but keeps its update word, so it goes
    // on being called. The two calls publish only once, since the second changes nothing.
    write_u32(rdram(), game::g_race_menu_cursor.address, 2);
    run(game::routine::pause_menu_colour_set_once);
    run(game::routine::pause_menu_colour_set_once);
    EXPECT_EQ(hidden(), 1);
    EXPECT_EQ(m_.published().size(), 1u);
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate),
              game::routine::pause_menu_colour_set_once);
    // Back on 0 the descriptor shows again and takes its colour, and only then does the routine
    // end its calls.
    write_u32(rdram(), game::g_race_menu_cursor.address, 0);
    run(game::routine::pause_menu_colour_set_once);
    EXPECT_EQ(hidden(), 0);
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kWord04), game::kPauseMenuColour);
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
}

}  // namespace
}  // namespace main_loop_test::race_menu_callback_cases
