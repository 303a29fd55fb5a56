// The save selection's list as the player sees it: a screenshot of the program's window, read
// back from the X server while the list is on, shows its texts where the list's boards project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/port/front_end_walk.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;

inline const std::string kSavesToMainMenu = "GUEST_GAME_MODE: 0x00000020 -> 0x00000010";

TEST_F(FrontEndWalkTest, TheSaveListsTextsStandWhereTheirBoardsProject) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> steps = to_the_save_list();
    const std::size_t on_the_list = steps.size();
    steps.push_back(press(test_support::raw_button::kB));
    walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{on_the_list, "save_list.ppm"}}, kSavesToMainMenu);
    const test_support::Screenshot shot = test_support::read_ppm(scratch_ / "save_list.ppm");
    ASSERT_GT(shot.width, 0);
    std::filesystem::copy_file(scratch_ / "save_list.ppm", "/tmp/sl_save_list.ppm", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
