// The setup program's window worked from the keyboard alone, as a dialog is: Tab and Shift+Tab
// walk the enabled controls in their order (Browse, the folder field, the shortcut box, Install,
// Cancel), Space presses the focused button, Enter presses the focused button or, from the
// folder field, Install. The box that tells of a finished installation belongs to the window.
// Keys go in through xdotool on the test's own virtual display.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/programs/screen_driver.h"
#include "tests/support/programs/small_programs_home.h"

// Last: the X headers define short names (None, Bool) as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using test_support::SmallProgramsHome;

class SetupWindowKeys : public ::testing::Test {
protected:
    void TearDown() override {
        if (setup_ > 0 && !ended_) {
            ::kill(setup_, SIGKILL);
            test_support::wait_for_child(setup_, 30);
        }
        if (HasFailure())
            std::fprintf(stderr, "%s\n", test_support::file_text(home_.home() / "last-run-output.txt").c_str());
    }

    // Starts the setup program's window for a new folder beside the default one; its window,
    // once it has the keyboard.
    std::string open_window(std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments = {"--directory", folder().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        setup_ = home_.start(SmallProgramsHome::setup_program("0.3.3"), arguments);
        EXPECT_GT(setup_, 0);
        const std::string window = test_support::window_of_process(setup_, std::chrono::seconds(30));
        if (!window.empty()) give_keyboard(window, 1);
        return window;
    }
    // Gives the window the keyboard and waits until the program says, for the `times`th time in
    // this run, that it has it: keys typed before would go to whatever had the keyboard.
    void give_keyboard(const std::string& window, int times) {
        test_support::focus_window(window);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (focus_records() < times && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_GE(focus_records(), times) << "the setup window did not say it has the keyboard";
    }
    int focus_records() const { return records("SETUP_WINDOW_FOCUSED: "); }
    // How many times the program has written a line starting with `record` in this run.
    int records(const std::string& record) const {
        const std::string output = test_support::file_text(home_.home() / "last-run-output.txt");
        int count = 0;
        for (std::size_t at = output.find(record); at != std::string::npos; at = output.find(record, at + 1)) ++count;
        return count;
    }
    // The setup program's exit code once it has ended (-1 when it is still running after 30 s).
    int exit_code() {
        const std::optional<int> code = test_support::wait_for_child(setup_, 30);
        ended_ = code.has_value();
        return code.value_or(-1);
    }
    std::filesystem::path folder() const { return home_.product_folder() / "Keyboard"; }

    SmallProgramsHome home_;
    int setup_ = -1;
    bool ended_ = false;
};

// The owner the window system records for a box (0 when it has none).
unsigned long owner_of(const std::string& box) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    Window owner = 0;
    if (XGetTransientForHint(display, std::stoul(box), &owner) == 0) owner = 0;
    XCloseDisplay(display);
    return owner;
}

// Each row walks the focus to Cancel by Tab or Shift+Tab (Install is disabled until a ROM is
// chosen, so the walk passes over it) and presses it: the window closes and nothing is installed.
// A row's keys are typed in one go, as a quick typist types them, so that several may reach the
// window between two of its frames (the folder field takes the keyboard a frame after the focus
// reaches it, when the focus may have gone on already).
TEST_F(SetupWindowKeys, TabWalksEveryEnabledControlInOrderAndTheFocusedButtonTakesTheKey) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* keys;
    };
    const Case cases[] = {
        {"Browse, folder, shortcut box, Cancel; Space", {}, "Tab Tab Tab Tab space"},
        {"without the shortcut box, which is disabled", {"--no-shortcut"}, "Tab Tab Tab space"},
        {"Shift+Tab goes to the last control first; Return", {}, "shift+Tab Return"},
        {"Shift+Tab walks back over Install to the box, Tab forward again", {}, "shift+Tab shift+Tab Tab space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string window = open_window(c.arguments);
        ASSERT_FALSE(window.empty());
        test_support::press_keys_in_focus(c.keys);
        EXPECT_TRUE(test_support::window_gone(window, std::chrono::seconds(30)));
        EXPECT_EQ(exit_code(), 0);
        EXPECT_FALSE(std::filesystem::exists(folder()));
        if (HasFailure()) return;
    }
}

// Browse from the keyboard, the ROM typed into the open-file dialog, then Enter in the folder
// field presses Install, the default button. The success box names the window as its owner, and
// Return closes it and the window.
TEST_F(SetupWindowKeys, EnterInTheFolderFieldInstallsAndTheSuccessBoxBelongsToTheWindow) {
    const std::string window = open_window();
    ASSERT_FALSE(window.empty());
    test_support::press_keys_in_focus("Tab Return");
    test_support::type_path_in(test_support::window_named("^Select your original US Velkor Zenvar ROM$"), home_.rom(),
                               [&] { return records("SETUP_ROM_CHOSEN: ") > 0; });
    // The dialog had the keyboard; the window takes it back.
    give_keyboard(window, 2);
    test_support::press_keys_in_focus("Tab Return");
    const std::string box = test_support::window_named("^Velkor Zenvar$");
    ASSERT_FALSE(box.empty()) << "no box after Install";
    EXPECT_EQ(owner_of(box), std::stoul(window));
    test_support::press_keys_in(box, "Return");
    EXPECT_TRUE(test_support::window_gone(window, std::chrono::seconds(30)));
    EXPECT_EQ(exit_code(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder() / "VelkorZenvarOriginal"));
}

}  // namespace
