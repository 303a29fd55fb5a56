// Walks through the settings pages the way a player does, each run the game program with a time
// limit and a scripted player that presses once each screen is on: the screen position page
// opened from the main menu shows its test chart, shifts the picture and the next note keeps the
// shift, and a pak that becomes unusable while the game runs brings up a message page that a press
// answers, after which the game goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/port/front_end_walk.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;

// The settings that keep the picture's shifts: the page's first row steps setting 20, its second
// row setting 19, each from -32 to 32. A new profile has both at 0.
constexpr unsigned kFirstShift = 20;
constexpr unsigned kSecondShift = 19;

// The modes of a walk from the start-up through the main menu's entry `mode` and back, then on
// through the save selection to the game type screen.
std::vector<std::string> modes_through(const std::string& mode) {
    return {"0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x40000000",
            "0x40000000 -> 0x00000004", "0x00000004 -> 0x00000010", "0x00000010 -> " + mode,
            mode + " -> 0x00000010",    "0x00000010 -> 0x00000020", "0x00000020 -> 0x00000040"};
}

// The screen position page's test chart as the player sees it: its fill rectangles stand where
// the page puts them on the 320-wide screen, under the translucent frame box from (20, 136) to
// (300, 204), which dims them alike. Looked at in the middle of each rectangle (the box's fill
// dims but keeps their order): a white one from (24, 160) to (56, 180) above a black one to
// (56, 200), a red one from (56, 160) to (104, 200) (the white one's right edge its left one), a
// green one from (136, 160) to (184, 200) and a blue one from (216, 160) to (264, 200), a white
// one right of it; on the row above, the grey ramp from (32, 140) in 32 steps 8 wide, 8 levels
// apart, so step 29 is well lighter than step 2.
void expect_the_test_chart(const test_support::Screenshot& shot) {
    ASSERT_GT(shot.width, 0) << "no screenshot";
    const test_support::PictureMapping mapping(shot);
    const auto pixel = [&](int x, int y) { return shot.at(mapping.window_x(x + 0.5), mapping.window_y(y + 0.5)); };
    const auto sum = [](const std::uint8_t* p) { return int(p[0]) + p[1] + p[2]; };
    const auto dominant = [](const std::uint8_t* p, int channel) {
        return p[channel] >= 0x40 && p[channel] > p[(channel + 1) % 3] + 0x30 &&
               p[channel] > p[(channel + 2) % 3] + 0x30;
    };
    EXPECT_TRUE(dominant(pixel(80, 180), 0)) << "red rectangle";
    EXPECT_TRUE(dominant(pixel(160, 180), 1)) << "green rectangle";
    EXPECT_TRUE(dominant(pixel(240, 180), 2)) << "blue rectangle";
    EXPECT_GT(sum(pixel(40, 170)), sum(pixel(40, 190)) + 3 * 0x40) << "white above black";
    // The edges, three pixels either side: white to red at x 56, blue to white at x 264.
    EXPECT_TRUE(dominant(pixel(59, 165), 0) && !dominant(pixel(53, 165), 0)) << "the red rectangle's left edge";
    EXPECT_GT(sum(pixel(53, 165)), sum(pixel(59, 165))) << "white left of the red rectangle";
    EXPECT_TRUE(dominant(pixel(261, 165), 2) && !dominant(pixel(267, 165), 2)) << "the blue rectangle's right edge";
    EXPECT_GT(sum(pixel(267, 165)), sum(pixel(261, 165))) << "white right of the blue rectangle";
    EXPECT_GT(sum(pixel(32 + 8 * 29 + 4, 150)), sum(pixel(32 + 8 * 2 + 4, 150)) + 3 * 0x40) << "grey ramp";
}

// Main-menu entry 4 (down four times from entry 0, then A) opens the screen position page. Its
// cursor starts on the first row; right shifts the picture one step that way, down moves to the
// second row and left shifts the picture one step the other way; B goes back to the main menu.
// The page's set-up marks the live settings as the ones to keep, so the note named next is given
// them instead of a new profile's: the pak's note holds the first shift at 1 and the second at -1.
// A row mixed up with the other, a step in the wrong direction or a page that never left would
// each show here. Once the page is on, the window shows its test chart where the page draws it.
TEST_F(FrontEndWalkTest, TheScreenPositionPageShiftsThePictureAndTheNextNoteKeepsTheShift) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                     press_once_on(kToMainMenu, raw::kDown)};
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
    // The page builds its objects on its first frame (which clears the input): the first press
    // waits twice as long as after other screens.
    steps.push_back({kToScreenPosition, raw::kRight, kHoldMs, 2 * kScreenSettleMs, {}});
    for (unsigned buttons : {raw::kDown, raw::kLeft, raw::kB}) steps.push_back(press(buttons));
    steps.push_back(press_once_on(kScreenPositionToMainMenu, raw::kStart));
    const std::vector<test_support::ScriptedStep> naming = naming_the_note(pak());
    constexpr std::size_t kTitleAndMainMenu = 2;  // naming the note starts with these two presses
    steps.insert(steps.end(), naming.begin() + kTitleAndMainMenu, naming.end());
    const auto shifted = [](const pak_format::Bytes& pak) {
        return saved_setting(pak, kFirstShift) == 1 && saved_setting(pak, kSecondShift) == -1;
    };
    // The window is looked at once the page is on, before the first press moves the picture.
    constexpr std::size_t kFirstOnThePage = 6;
    const bool look = !std::string(VELKOR_IMPORT).empty();
    std::map<std::size_t, std::string> screenshots;
    if (look) screenshots[kFirstOnThePage] = "screen_position.ppm";
    const test_support::ProgramRun run = walk(steps, shifted, screenshots);
    if (look) expect_the_test_chart(test_support::read_ppm(scratch_ / "screen_position.ppm"));
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes_through("0x00001000")) << run.standard_output;
    EXPECT_EQ(saved_setting(read_pak(), kFirstShift), std::optional<int>(1));
    EXPECT_EQ(saved_setting(read_pak(), kSecondShift), std::optional<int>(-1));
}

// Inside a race the pause menu's entry 4 opens the screen position page too. Run 1 names a note.
// Run 2 chooses it and races; start pauses. Down four times and A open the page on its first row;
// right shifts the picture one step; B goes back to the pause menu. Up four times and A resume the
// race, which writes the settings into the loaded note; start pauses again (which writes the notes
// to the pak), up goes round to quit and A quits through the results. The pak's note then holds
// the first shift at 1, the second still at 0.
TEST_F(FrontEndWalkTest, TheRacesScreenPositionPageShiftsThePictureAndTheNoteKeepsTheShift) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> naming = naming_the_note(pak());
    walk(naming, [](const pak_format::Bytes& pak) { return saved_setting(pak, kFirstShift) == 0; });

    std::vector<test_support::ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
    steps.push_back(press_once_on(kToGameType, raw::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    constexpr unsigned kBeforeThePauseMs = 1000;  // the race has started: the walk needs no more of it
    steps.push_back({kToRacing, raw::kStart, kRaceHoldMs, kBeforeThePauseMs, {}});
    const std::pair<std::string, unsigned> in_the_race[] = {
        {"pause menu, entry 0", raw::kDown},
        {"pause menu, entry 1", raw::kDown},
        {"pause menu, entry 2", raw::kDown},
        {"pause menu, entry 3", raw::kDown},
        {"pause menu, entry 4", raw::kA},
        {"screen position page", raw::kRight},
        {"", raw::kB},
        {"pause menu, entry 4", raw::kUp},
        {"pause menu, entry 3", raw::kUp},
        {"pause menu, entry 2", raw::kUp},
        {"pause menu, entry 1", raw::kUp},
        {"pause menu, entry 0", raw::kA},
        {"racing", raw::kStart},
        {"pause menu, entry 0", raw::kUp},
        {"pause menu, entry 7", raw::kA},
    };
    for (const auto& [page, buttons] : in_the_race) {
        if (page.empty()) {
            steps.push_back({"", buttons, kRaceHoldMs, 2 * kGapMs, {}});
        } else if (page.ends_with("page")) {
            steps.push_back(press_once_on(race_page_on(page), buttons));  // a page builds itself first
        } else {
            steps.push_back(press_on_race_page(page, buttons));
        }
    }
    steps.push_back({kToResults, raw::kA, kRaceHoldMs, 2 * kScreenSettleMs, {}});
    const auto shifted = [](const pak_format::Bytes& pak) {
        return saved_setting(pak, kFirstShift) == 1 && saved_setting(pak, kSecondShift) == 0;
    };
    walk(steps, shifted, {}, kToAfterResults);
    EXPECT_EQ(saved_setting(read_pak(), kFirstShift), std::optional<int>(1));
    EXPECT_EQ(saved_setting(read_pak(), kSecondShift), std::optional<int>(0));
}

// What the program prints while a controller's message page shows ("controller 0 kind 5") and
// once none shows.
const std::string kMessagePage = "GUEST_MESSAGE_PAGE: ";
const std::string kMessagePageOn = kMessagePage + "controller 0 kind ";
const std::string kNoMessagePage = kMessagePage + "none";

// The message page records of a run's output, each without its tag.
std::vector<std::string> message_pages(const std::string& output) {
    std::vector<std::string> pages;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(kMessagePage, 0) == 0) pages.push_back(line.substr(kMessagePage.size()));
    return pages;
}

// A pak whose writes stop going through while the game runs: the pak file is replaced whole on
// every write, through a new file beside it; with a folder standing in that file's place every
// write fails, as on a pak with a bad contact, until the folder goes.
class UnusablePak {
public:
    explicit UnusablePak(std::filesystem::path pak) : blocker_(pak += ".native-test.tmp") {}
    ~UnusablePak() { usable(); }
    UnusablePak(const UnusablePak&) = delete;
    UnusablePak& operator=(const UnusablePak&) = delete;
    void unusable() const { std::filesystem::create_directory(blocker_); }
    void usable() const {
        std::error_code ignored;
        std::filesystem::remove(blocker_, ignored);
    }

private:
    std::filesystem::path blocker_;
};

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The player names a new note, and the pak stops taking writes just before the keyboard's finish:
// the note cannot be written, and the game asks on a message page whether to try again (kind 5,
// a question: the pak may be damaged). The page waits for the player: it has not closed by itself
// when the press comes. The pak works again (its folder gone) and A answers the page with its
// first choice, trying again: the page closes, the note is written whole, and the game goes on:
// A chooses the new note and the game type screen follows, as after any naming.
TEST_F(FrontEndWalkTest, APakThatStopsTakingWritesBringsUpAMessagePageThatAPressAnswers) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    const UnusablePak pak_state(pak());
    std::vector<test_support::ScriptedStep> steps = naming_the_note(pak());
    const std::size_t finish = steps.size() - kKeyboardStepFromTheEnd;
    steps.at(finish).action = [&pak_state] { pak_state.unusable(); };
    const test_support::ScriptedStep choose = steps.back();  // A on the new note
    steps.pop_back();
    bool waited = false;
    steps.push_back({kMessagePageOn, raw::kA, kHoldMs, kScreenSettleMs, [&] {
                         const std::string output = read_text(scratch_ / "stdout.txt");
                         const std::size_t shown = output.rfind(kMessagePageOn);
                         waited = shown != std::string::npos && !has(output.substr(shown), kNoMessagePage);
                         pak_state.usable();
                     }});
    steps.push_back({kNoMessagePage, choose.buttons, kHoldMs, kScreenSettleMs, [this] { wait_for_the_note(pak()); }});
    const auto written = [](const pak_format::Bytes& pak) { return saved_setting(pak, 0).has_value(); };
    const test_support::ProgramRun run = walk(steps, written);
    EXPECT_TRUE(waited) << "the message page closed before the press\n" << run.standard_output;
    EXPECT_EQ(message_pages(run.standard_output), (std::vector<std::string>{"controller 0 kind 5", "none"}))
        << run.standard_output;
    EXPECT_EQ(test_support::mode_changes(run.standard_output), kWalkModes) << run.standard_output;
    EXPECT_TRUE(written(read_pak())) << "the note was not written once the pak took writes again";
}

}  // namespace
