// The controller setup dialog over scripted message boxes and SDL virtual joysticks: the boxes
// it shows and their texts, captures from presses made after the prompt closed, and the saved
// configuration file read back with the real parser.
#include "port/input/setup_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <thread>

#include "port/input/input_config_file.h"
#include "port/input/input_config_parser.h"
#include "tests/port/input/sdl_test_support.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using namespace velkor::input;

struct Shown {
    std::string kind;  // "information", "error", "choice"
    std::string title;
    std::string text;
};

// Answers the choices from a script; records every box.
class ScriptedBoxes final : public MessageBoxes {
public:
    // Taken from the front, one for each choice box; information and error boxes use none up.
    std::deque<int> answers;
    std::vector<Shown> shown;
    // Run when an "Assign control" prompt is closed (the player acts after OK).
    std::function<void()> after_prompt;

    void information(SDL_Window*, const std::string& title, const std::string& text) override {
        shown.push_back({"information", title, text});
        // The hook runs inside this call, so the dialog has not yet got control back from the
        // prompt. A press made directly in the hook would come before the capture, which is why
        // the tests make theirs from a thread.
        if (title == "Assign control" && after_prompt) after_prompt();
    }
    void error(SDL_Window*, const std::string& title, const std::string& text) override {
        shown.push_back({"error", title, text});
    }
    int choice(SDL_Window*, const std::string& title, const std::string& text,
               const std::vector<std::string>&) override {
        shown.push_back({"choice", title, text});
        // A script that has run out answers as if the player had closed the box, so front() is
        // never called on an empty queue.
        if (answers.empty()) return kClosed;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string failure() const override { return "no display"; }
};

// Serves both as the answer that picks A on the first page and as A's index in a profile's
// bindings. The two agree because A is the first control of the first page.
constexpr int kTargetA = 0;
// Answers 0 to 3 pick one of the page's four controls, so the three commands follow from 4. The
// tests use the same numbers on the last page.
constexpr int kNextPageButton = 4;
constexpr int kSaveButton = 5;
constexpr int kCancelButton = 6;
constexpr SetupDialogTimings kQuickTimings{600, 20, 600};

// Runs the real dialog on the test's thread, with its boxes answered from the script and its file
// kept in a scratch folder. Because run() blocks until the dialog ends, anything the player does
// in the meantime has to come from player_.
class SetupDialog : public testing::Test {
protected:
    SetupDialogResult run(const InputConfiguration& configuration = {}) {
        return run_setup_dialog(configuration, nullptr, boxes_, scratch_ / "input.cfg", kQuickTimings);
    }
    // A press made by the player a moment after the prompt closed, then let go.
    void press_after_prompt(std::function<void()> press, std::function<void()> release) {
        // The first 100 ms let the prompt return before the press, and the second hold the control
        // down long enough to be noticed. This hook serves one prompt per test: a second would
        // assign to player_ while it is still joinable, which ends the process.
        boxes_.after_prompt = [this, press, release] {
            player_ = std::thread([press, release] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                press();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                release();
            });
        };
    }
    void TearDown() override {
        // Destroying a thread that is still joinable ends the process, so it is joined here even
        // when an assertion has left the test early.
        if (player_.joinable()) player_.join();
    }

    test_support::SdlSession sdl_;
    test_support::ScratchFolder scratch_;
    ScriptedBoxes boxes_;
    std::thread player_;
};

// Being no game controller, this pad is mapped by raw numbers, which is why the tests expect texts
// such as "button 7" and "axis 2".
test_support::VirtualPadShape raw_pad() {
    test_support::VirtualPadShape shape;
    shape.gamecontroller = false;
    shape.buttons = 10;
    shape.axes = 4;
    shape.hats = 1;
    shape.name = "Arcade Stick";
    return shape;
}

TEST_F(SetupDialog, WithoutAJoystickItOnlyAsksToConnectOne) {
    EXPECT_FALSE(run().success);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "Connect a controller, then press F8 again.");
}

TEST_F(SetupDialog, NextPageFourTimesComesBackToTheFirstPage) {
    test_support::VirtualPad pad(raw_pad());
    // The leading 0 picks the pad in the first box. The boxes are then the pad choice at 0, the
    // four pages at 1 to 4, and the first page again at 5, where the last answer cancels.
    boxes_.answers = {0, kNextPageButton, kNextPageButton, kNextPageButton, kNextPageButton, kCancelButton};
    EXPECT_FALSE(run().success);
    ASSERT_EQ(boxes_.shown.size(), 6u);
    EXPECT_EQ(boxes_.shown[0].text, "Choose the physical controller to remap.");
    const std::string intro =
        "Select an N64 control, then press its physical button.\nStick X: move RIGHT. Stick Y: move UP.\n";
    EXPECT_EQ(boxes_.shown[1].text, intro + "A: unassigned\nB: unassigned\nStart: unassigned\nZ: unassigned\n");
    EXPECT_NE(boxes_.shown[4].text.find("Stick X: unassigned\nStick Y: unassigned\n"), std::string::npos);
    EXPECT_EQ(boxes_.shown[5].text, boxes_.shown[1].text);
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "input.cfg"));
}

TEST_F(SetupDialog, ACaptureReplacesEveryBindingOfTheControlAndSaveWritesTheFile) {
    test_support::VirtualPad pad(raw_pad());
    InputConfiguration configuration;
    InputProfile existing;
    // The profile carries the pad's own GUID, so the dialog has to edit it; a result with two
    // profiles would mean it had added another.
    existing.id = "pad-" + pad.guid();
    existing.guid = pad.guid();
    existing.stick_x = {true, 0, false};
    existing.stick_y = {true, 1, true};
    // Two old bindings show the difference between replacing and adding: afterwards only button 7
    // may be left.
    existing.bindings[kTargetA] = {{BindingKind::button, 1, 0, 1, 0.5f}, {BindingKind::button, 2, 0, 1, 0.5f}};
    configuration.profiles = {existing};
    press_after_prompt([&] { pad.set_button(7, true); }, [&] { pad.set_button(7, false); });
    boxes_.answers = {0, kTargetA, kSaveButton};
    const SetupDialogResult result = run(configuration);
    ASSERT_TRUE(result.success);
    // Boxes 0 to 2 are the pad choice, the first page and the prompt, so box 3 is the page shown
    // again after the capture.
    EXPECT_NE(boxes_.shown[3].text.find("A: button 7\n"), std::string::npos) << boxes_.shown[3].text;
    EXPECT_EQ(boxes_.shown.back().title, "Mapping saved");
    ASSERT_EQ(result.configuration.profiles.size(), 1u);
    EXPECT_EQ(result.configuration.profiles[0].bindings[kTargetA],
              (std::vector<InputBinding>{{BindingKind::button, 7, 0, 1, 0.5f}}));
    const std::string text = scratch_.read("input.cfg");
    const InputParseResult parsed = parse_input_config(text);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.configuration, result.configuration);
}

TEST_F(SetupDialog, AButtonDoesNotMapTheStick) {
    test_support::VirtualPad pad(raw_pad());
    press_after_prompt([&] { pad.set_button(3, true); }, [&] { pad.set_button(3, false); });
    // Three page turns lead to the fourth page, where 2 is Stick X. That makes the prompt box 5
    // and its outcome box 6.
    boxes_.answers = {0, kNextPageButton, kNextPageButton, kNextPageButton, 2 /* Stick X */, kCancelButton};
    EXPECT_FALSE(run().success);
    EXPECT_EQ(boxes_.shown[5].text, "Move the stick fully RIGHT.\nAfter OK you have 10 seconds. Escape cancels.");
    EXPECT_EQ(boxes_.shown[6].title, "No assignment");
    EXPECT_EQ(boxes_.shown[6].text, "No control captured. Previous assignment retained.");
}

TEST_F(SetupDialog, AStickHeldBeforeThePromptClosedDoesNotCountOnlyAFurtherMoveDoes) {
    test_support::VirtualPad pad(raw_pad());
    pad.set_axis(2, 30000);
    // Pumps the 30000 into SDL's state and throws away the event it raised, so the axis is already
    // off centre, with no motion left in the queue, when the dialog starts.
    sdl_.drain([](const SDL_Event&) {});
    // From 30000 to 32767 is not a move; from 30000 to -20000 is, and it is negative.
    boxes_.answers = {0, kNextPageButton, kNextPageButton, kNextPageButton, 2, 2, kCancelButton};
    // The counter lives in the lambda, which therefore has to be mutable. The first prompt moves
    // the axis by only 2767, to 32767, and leaves it there; the second swings it to -20000.
    boxes_.after_prompt = [this, &pad, calls = 0]() mutable {
        const Sint16 value = calls++ == 0 ? 32767 : -20000;
        // The first prompt's thread has to be joined before another is assigned over it.
        if (player_.joinable()) player_.join();
        player_ = std::thread([&pad, value] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pad.set_axis(2, value);
        });
    };
    EXPECT_FALSE(run().success);
    EXPECT_EQ(boxes_.shown[6].title, "No assignment");
    // Boxes 5 and 6 are the first prompt and its failure, 7 the page, 8 the second prompt and 9
    // the page with the result. The prompt asks for RIGHT, so a negative move is stored as
    // inverted.
    EXPECT_NE(boxes_.shown[9].text.find("Stick X: axis 2 inverted\n"), std::string::npos) << boxes_.shown[9].text;
}

}  // namespace
