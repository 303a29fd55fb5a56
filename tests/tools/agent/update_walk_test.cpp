// The whole walk a player makes, with the real programs of two test releases in a home of
// their own: the 0.3.3 setup program installs in batch mode, the launcher starts the game (a
// small program in its place that asks for the 0.3.4 update), the update agent is confirmed,
// fetches 0.3.4's setup program from the loopback release service and runs it, its window is
// driven through Browse and Install, and the switch is recorded; then a rollback and a switch
// forward again. The player's own files stay byte for byte what they were throughout.
#include <fstream>

#include "tests/support/formats/standard_digest.h"
#include "tests/support/programs/folder_names.h"
#include "tests/tools/agent/update_walk_fixture.h"

namespace update_walk {
namespace {

using UpdateWalk = UpdateWalkTest;

TEST_F(UpdateWalk, InstallsUpdatesRollsBackAndForwardWithThePlayersFilesUntouched) {
    const std::filesystem::path first = install_first();
    ASSERT_TRUE(std::filesystem::exists(first / "VelkorZenvarOriginal"));
    EXPECT_EQ(shell(std::string(VELKOR_DESKTOP_FILE_VALIDATE) + " '" + home_.shortcut().string() + "'"), 0);
    EXPECT_EQ(shortcut_program(), first / "VelkorZenvarOriginal");

    std::ofstream(home_.player_data() / "options.json") << R"({"volume":7})";
    std::ofstream(home_.player_data() / "profile/save.bin") << "lap records";
    const std::map<std::string, std::string> before = player_files();

    // The game starts with a cleaned environment, the null device as input and its log.
    home_.set("VELKOR_REMASTER_CIRCUIT_GLOW", "0");
    home_.set("VK_ICD_FILENAMES", "/elsewhere.json");
    home_.set("velkor_lower_case", "kept");
    launch_asking_for(first, R"({"action":"install","tag":"v0.3.4"})", "^Velkor Zenvar update$");
    const nlohmann::json game =
        nlohmann::json::parse(test_support::file_text(home_.player_data() / "last-session.log"));
    EXPECT_EQ(game["arguments"], nlohmann::json::array({(first / "VelkorWindowsLantern").string(), home_.rom().string(),
                                                        (home_.player_data() / "profile").string(), "play"}));
    EXPECT_EQ(game["environment"]["VELKOR_REMASTER_CIRCUIT_GLOW"], "1");
    EXPECT_EQ(game["environment"]["VELKOR_RELEASE_VERSION"], "0.3.3");
    EXPECT_EQ(game["environment"]["VELKOR_INPUT_CONFIG"], (home_.player_data() / "input.cfg").string());
    EXPECT_FALSE(game["environment"].contains("VK_ICD_FILENAMES"));
    EXPECT_EQ(game["environment"]["velkor_lower_case"], "kept");
    EXPECT_EQ(game["input"], "");

    // The agent has fetched 0.3.4's setup program and runs it; the player picks the ROM again.
    const std::filesystem::path second = install_and_expect_switch_from(first);
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(std::filesystem::is_directory(first));
    // The fetched setup program stays cached under its digest alone.
    EXPECT_EQ(test_support::names_in(home_.player_data() / "update-cache"),
              std::set<std::string>{
                  test_support::standard_digest("sha256sum", test_support::SmallProgramsHome::setup_program("0.3.4"))});
    EXPECT_EQ(player_files(), before);

    launch_asking_for(second, R"({"action":"rollback"})", "^Velkor Zenvar rollback$");
    confirm_success();
    wait_for_agent_to_end();
    EXPECT_EQ(shortcut_program(), first / "VelkorZenvarOriginal");
    EXPECT_EQ(record()["current"]["path"], first.string());

    launch_asking_for(first, R"({"action":"rollback"})", "^Velkor Zenvar rollback$");
    confirm_success();
    wait_for_agent_to_end();
    EXPECT_EQ(shortcut_program(), second / "VelkorZenvarOriginal");
    EXPECT_EQ(player_files(), before);
}

}  // namespace
}  // namespace update_walk
