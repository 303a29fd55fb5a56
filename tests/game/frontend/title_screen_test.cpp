// The title page frame by frame: the resume guard that passes a pending resume mode on to the
// main menu, the page made on its first frame, a start press (from the first frame on) leading
// to the main menu with player 1 on the first port, and the time-out after 5 seconds of the
// game's frame clock.
#include "game/frontend/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/flow/game_mode.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/frontend/screen_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

// The template address goes through a signed cast because the call log prints its arguments as
// signed words, so an address from 0x80000000 up appears there as a negative number.
const std::string kCreate = "create(0,0," + std::to_string(static_cast<std::int32_t>(game::kTitleTemplates)) + ",3)";
const std::string kMainMenu = logged_call("request", game::mode_bit::kMainMenu);

// The page keeps its state in guest memory, so calling frame() again carries on with the page the
// previous call left. A test that needs another first frame within its body has to call reset().
class TitleScreen : public ScreenTest {
protected:
    TitleScreen() : ScreenTest(game::title_screen_rows()) {
        calls_.add("clear input", game::routine::players_clear_input);
        calls_.add("sound", game::routine::sound_play, 4);
        write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kTitleScreen);
        // The value 1 stands for no pending resume mode. The page writes the same 1 back after it
        // has used up its own mode, and with it the guard lets the frame run.
        write_u32(rdram(), game::g_game_mode_return.address, 1);
        // Each player starts on the port of the same number, so both a moved player (port 5) and
        // one left alone (player 2 on port 2) can be told from the record.
        for (std::uint32_t p = 0; p < 4; ++p) write_u8(rdram(), game::player_record(p) + game::player_field::kPort, p);
    }
    void frame() { ScreenTest::frame(game::routine::fe_screen_bit_4); }
    // The page never shown, no resume mode, no buttons.
    void reset() {
        // The fill uses each global's own width, since bytes and words are mixed in this list. A
        // fixed width would leave part of a word standing or run over a neighbouring byte.
        for (const game::GuestGlobal& global :
             {game::g_title_active, game::g_title_group, game::g_title_selection, game::g_title_entries,
              game::g_main_menu_reached, game::g_screen_abort, game::g_menu_buttons_pressed}) {
            runtime::fill_guest(rdram(), global.address, 0, global.width);
        }
        write_u32(rdram(), game::g_game_mode_return.address, 1);
        for (std::uint32_t p = 0; p < 4; ++p) write_u8(rdram(), game::player_record(p) + game::player_field::kPort, p);
        calls_.clear();
    }
    std::uint8_t port_of(std::uint32_t player) {
        return mem_u8(rdram(), game::player_record(player) + game::player_field::kPort);
    }
};

TEST_F(TitleScreen, APendingResumeModeOtherThanTheTitleIsPassedOnEveryFrame) {
    write_u32(rdram(), game::g_game_mode_return.address, game::mode_bit::kFrontEnd40);
    // Three frames show that passing the mode on does not use it up: the request comes again each
    // time and the resume word still holds the mode afterwards.
    for (int n = 0; n < 3; ++n) frame();
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{kMainMenu, kMainMenu, kMainMenu}));
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), game::mode_bit::kFrontEnd40);
    EXPECT_EQ(mem_u32(rdram(), game::g_title_active.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_title_entries.address), 0) << "the frame ends at the guard";
}

TEST_F(TitleScreen, TheTitlesOwnResumeModeIsUsedUpAndThePageShown) {
    write_u32(rdram(), game::g_game_mode_return.address, game::mode_bit::kTitleScreen);
    frame();
    // The mode is replaced by 1 and the same frame goes on to make the page, so no frame is lost
    // between the guard and the page.
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), 1u);
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{kCreate, "clear input"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_title_group.address), kGroup);
    EXPECT_EQ(mem_u32(rdram(), game::g_title_active.address), 1u);
}

TEST_F(TitleScreen, AStartPressInTheFirstFrameLeavesForTheMainMenuWithPlayerOneOnTheFirstPort) {
    // A selection of 7 beforehand makes the final 0xFFFFFFFF visible as a write of this frame.
    write_u32(rdram(), game::g_title_selection.address, 7);
    // Bit 0x1 is enough to start, as the later-press test shows; 0x8 is simply down at the same
    // time here.
    press(0x1 | 0x8);
    frame();
    // Even when the press is already there, the page is made first and then taken down. The group
    // is freed before the sound and the request, and its number is zeroed.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{kCreate, "clear input", logged_call("free", kGroup),
                                                      "sound(79,0,1,0)", kMainMenu}));
    EXPECT_EQ(port_of(0), 0);
    for (std::uint32_t p = 1; p < 4; ++p) EXPECT_EQ(port_of(p), 5) << p;
    EXPECT_EQ(mem_u32(rdram(), game::g_title_group.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_title_active.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_title_selection.address), 0xFFFFFFFFu);
}

TEST_F(TitleScreen, WithoutStartThePageTimesOutAfterFiveSecondsIntoModeEight) {
    // None of these three bits counts as a start, so the time-out alone ends the page.
    press(0x2 | 0x4 | 0x400);
    int frames = 0;
    // The bound of 600 ends the loop if no request ever comes, so a missing time-out fails the
    // count below instead of hanging the run.
    while (logged("request").empty() && frames < 600) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 301) << "300 retraces at 60 a second after the first frame";
    EXPECT_EQ(logged("request"), (std::vector<std::string>{logged_call("request", game::mode_bit::kDemoRace)}));
    EXPECT_EQ(logged("create").size(), 1u);
    EXPECT_EQ(logged("free"), (std::vector<std::string>{logged_call("free", kGroup)}));
    EXPECT_TRUE(logged("sound").empty());
    EXPECT_EQ(port_of(2), 2) << "the players stay where they were";
    EXPECT_EQ(mem_u32(rdram(), game::g_title_active.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_title_entries.address), 2) << "counted up to 2 and held there";
}

TEST_F(TitleScreen, AStartPressLaterLeavesInThatFrame) {
    // 120 frames are two seconds of the 60 a second clock, well before the time-out in frame 301.
    for (int n = 0; n < 120; ++n) frame();
    EXPECT_TRUE(logged("request").empty());
    press(0x1);
    frame();
    EXPECT_EQ(logged("request"), (std::vector<std::string>{kMainMenu}));
    EXPECT_EQ(logged("create").size(), 1u);
    EXPECT_EQ(logged("clear input").size(), 1u) << "only the first frame clears the input";
}

TEST_F(TitleScreen, TheAbortFlagIsClearedOnlyOnAFirstFrameThatFindsTheMainMenuReached) {
    struct Row {
        std::uint8_t reached, abort, reached_after, abort_after;
    };
    // The columns are reached and abort before the frame, then the same two after it. Just the row
    // with both set changes, and it loses both flags; either flag alone survives.
    const Row rows[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.reached) + "," + std::to_string(row.abort));
        // The previous row leaves the page shown, and the clearing belongs to a first frame, so
        // without this reset the last row would keep its flags.
        reset();
        write_u8(rdram(), game::g_main_menu_reached.address, row.reached);
        write_u8(rdram(), game::g_screen_abort.address, row.abort);
        frame();
        EXPECT_EQ(mem_u8(rdram(), game::g_main_menu_reached.address), row.reached_after);
        EXPECT_EQ(mem_u8(rdram(), game::g_screen_abort.address), row.abort_after);
    }
    // No reset comes before this part, so the page made for the last row is still up and both
    // flags are set while it is showing.
    write_u8(rdram(), game::g_main_menu_reached.address, 0);
    frame();
    write_u8(rdram(), game::g_main_menu_reached.address, 1);
    write_u8(rdram(), game::g_screen_abort.address, 1);
    frame();
    EXPECT_EQ(mem_u8(rdram(), game::g_screen_abort.address), 1) << "a later frame leaves both";
}

}  // namespace
}  // namespace frontend_test
