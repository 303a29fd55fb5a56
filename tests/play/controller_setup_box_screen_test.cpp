// The game program without the options overlay, driven at its window: no menu bar is drawn, and
// F8 runs the controller set-up, which with no controller attached says so in a real SDL
// message box over the game. A player closes the box with Return and the game goes on.
#include <gtest/gtest.h>

#include "tests/play/game_program_fixture.h"
#include "tests/support/programs/screen_driver.h"

namespace test_support {
namespace {

using ControllerSetupBox = GameProgramTest;

TEST_F(ControllerSetupBox, F8WithoutAControllerShowsARealBoxThatReturnCloses) {
    std::unique_ptr<RunningProgram> game = start({synthetic_rom().string(), profile(), "play"});
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->wait_for("RUNTIME_RENDERER_READY")) << game->output();
    const std::string window = window_of_process(game->id(), std::chrono::seconds(30));
    ASSERT_FALSE(window.empty()) << game->output();

    press_keys(window, "F8");
    const std::string box = window_named("^Controller setup$");
    ASSERT_FALSE(box.empty()) << game->output();
    // The box is drawn with the X server's core fonts: a box that could not be shown would
    // have returned at once.
    EXPECT_FALSE(window_gone(box, std::chrono::seconds(1)));
    press_keys_in(box, "Return");

    // The host loop runs again: the quit the session asks for is taken and the run ends well.
    EXPECT_EQ(game->end(), 0) << game->output();
    const std::string output = game->output();
    EXPECT_TRUE(records_in_order(
        output, {"RUNTIME_RENDERER_READY", "NATIVE_QUIT_REQUESTED", "NATIVE_RUNTIME_RETURNED: shutdown completed"}))
        << output;
    EXPECT_EQ(output.find("PORT_IMGUI_READY"), std::string::npos) << output;
    EXPECT_EQ(output.find("Controller mapping dialog:"), std::string::npos) << output;
}

}  // namespace
}  // namespace test_support
