// A player's walk into a race of game type 6, the type played with items and hit points, whose
// set-up, frames and HUD are the second code overlay's. The game loads that overlay over the front
// end's on the way into every race; in this type the race set-up then builds the overlay's pools
// and looks up its models and images by name, resets each vehicle's overlay fields and attaches the
// item display to it, and the race HUD is the overlay's descriptor group (the hit-point bars, the
// scores, the items' uses) in place of the standard one; every race frame runs the overlay's item
// and marker routines. The race is left through the pause menu and the results, back to the front
// end, whose start loads the first overlay over the second again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/port/front_end_walk.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"
#include "tests/support/synthetic_type_six.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;

// The mode changes from the start-up to the game type screen, then race settings, vehicle set-up,
// the race's loading, count-down and racing, the results after the quit, and back to the front
// end's start and main menu.
std::vector<std::string> modes_through_a_race_and_back() {
    std::vector<std::string> modes = kWalkModes;
    for (const char* change : {"0x00000040 -> 0x00000080", "0x00000080 -> 0x00000100", "0x00000100 -> 0x00040000",
                               "0x00040000 -> 0x00080000", "0x00080000 -> 0x00200000", "0x00200000 -> 0x00100000",
                               "0x00100000 -> 0x00400000", "0x00400000 -> 0x01000000", "0x01000000 -> 0x02000000",
                               "0x02000000 -> 0x00800000", "0x00800000 -> 0x00000004", "0x00000004 -> 0x00000010"}) {
        modes.push_back(change);
    }
    return modes;
}

// The score of the only player as the second overlay's HUD draws it while racing: the score's
// callback, one of the HUD group's descriptors, writes the player's score, 0, centred on the
// player's score place of one view (the synthetic data puts it 48 to the right of the player's
// hit-point bar), in the synthetic font (the glyph "0" is 3 + 48 % 5 = 6 pixels wide and eight
// rows high, from five rows above the place), white on the black of a track without a world.
test_support::TextLine player_one_score() {
    const test_support::TypeSixBarPlace bar = test_support::type_six_bar_place(1, 0);
    const int x = bar.x + 48;
    const int y = bar.y;
    test_support::TextLine line;
    line.glyphs.push_back({'0', x - 3, x + 2});
    line.top = y - 5;
    line.bottom = y + 2;
    line.band = 2;
    line.text = [](const std::uint8_t* p) { return p[0] >= 0x30; };
    line.background = [](const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10 && p[2] < 0x10; };
    return line;
}

// One player names a note and starts with it. On the game type screen, whose cursor starts on
// type 0, up goes round to the last type, 6, and A chooses it. The race settings of this type start
// on track 6; right steps to track 7, one of the tracks that make no view objects (the synthetic
// game has no definition of that object, and a node made of a missing definition would look free
// in the scene table while still linked), and A goes on; A takes the vehicle as it is. The race
// loads (the second overlay with it), counts down and runs for three seconds, when the window is
// read: the HUD the overlay set up shows the player's score. Start pauses, up goes round to the
// pause menu's last entry (quit) and A quits; the results of this type go by without a press, and
// on the menu after them up goes round to its last entry and A leaves for the front end, whose
// start loads the first overlay over the second and whose main menu comes. No routine the run
// reaches lacks a body, so every entry of the second overlay the race called (its set-up, its
// frame routines, the HUD's callbacks) was resident when it was called.
TEST_F(FrontEndWalkTest, ARaceOfGameTypeSixRunsOnTheSecondOverlayAndIsQuitBackToTheFrontEnd) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> steps = naming_the_note(pak());
    steps.push_back(press_once_on(kToGameType, raw::kUp));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw::kRight));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    const std::size_t pause = steps.size();
    quit_the_race(steps);
    // The results go by without a press in this type, and the menu after them sets itself up
    // (loading its resources) before it takes input: the first press there waits twice as long.
    steps.push_back({kToAfterResults, raw::kUp, kHoldMs, 2 * kScreenSettleMs, {}});
    steps.push_back(press(raw::kA));
    const test_support::ProgramRun run = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{pause, "racing.ppm"}}, kToMainMenu);
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes_through_a_race_and_back()) << run.standard_output;
    const test_support::TextLine score = player_one_score();
    const test_support::TextLineCheck check =
        test_support::check_text_line(test_support::read_ppm(scratch_ / "racing.ppm"), score);
    EXPECT_TRUE(check.shows(score)) << "the score of player 1 in the race's HUD: " << check.describe();
}

}  // namespace
