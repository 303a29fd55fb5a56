// Walks through the settings pages the way a player does, each run the game program with a time
// limit and a scripted player that presses once each screen is on: the screen position page
// opened from the main menu shifts the picture and the next note keeps the shift, and a pak that
// becomes unusable while the game runs brings up a message page that a press answers, after which
// the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/port/front_end_walk.h"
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

// Main-menu entry 4 (down four times from entry 0, then A) opens the screen position page. Its
// cursor starts on the first row; right shifts the picture one step that way, down moves to the
// second row and left shifts the picture one step the other way; B goes back to the main menu.
// The page's set-up marks the live settings as the ones to keep, so the note named next is given
// them instead of a new profile's: the pak's note holds the first shift at 1 and the second at -1.
// A row mixed up with the other, a step not clamped to the setting, or a page that never left
// would each show here.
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
    const std::vector<test_support::ScriptedStep> naming = naming_the_note();
    constexpr std::size_t kTitleAndMainMenu = 2;  // naming the note starts with these two presses
    steps.insert(steps.end(), naming.begin() + kTitleAndMainMenu, naming.end());
    const auto shifted = [](const pak_format::Bytes& pak) {
        return saved_setting(pak, kFirstShift) == 1 && saved_setting(pak, kSecondShift) == -1;
    };
    const test_support::ProgramRun run = walk(steps, shifted);
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes_through("0x00001000")) << run.standard_output;
    EXPECT_EQ(saved_setting(read_pak(), kFirstShift), std::optional<int>(1));
    EXPECT_EQ(saved_setting(read_pak(), kSecondShift), std::optional<int>(-1));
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
    std::vector<test_support::ScriptedStep> steps = naming_the_note();
    const std::size_t finish = steps.size() - kKeyboardStepFromTheEnd;
    steps.at(finish).action = [&pak_state] { pak_state.unusable(); };
    const test_support::ScriptedStep choose = steps.back();  // A on the new note
    steps.pop_back();
    bool waited = false;
    steps.push_back({kMessagePageOn, raw::kA, kHoldMs, kScreenSettleMs, [&] {
                         const std::string output = read_text(scratch_ / "stdout.txt");
                         waited = !has(output.substr(output.rfind(kMessagePageOn)), kNoMessagePage);
                         pak_state.usable();
                     }});
    steps.push_back({kNoMessagePage, choose.buttons, kHoldMs, kScreenSettleMs, {}});
    const auto written = [](const pak_format::Bytes& pak) { return saved_setting(pak, 0).has_value(); };
    const test_support::ProgramRun run = walk(steps, written);
    EXPECT_TRUE(waited) << "the message page closed before the press\n" << run.standard_output;
    EXPECT_EQ(message_pages(run.standard_output), (std::vector<std::string>{"controller 0 kind 5", "none"}))
        << run.standard_output;
    EXPECT_EQ(test_support::mode_changes(run.standard_output), kWalkModes) << run.standard_output;
    EXPECT_TRUE(written(read_pak())) << "the note was not written once the pak took writes again";
}

}  // namespace
