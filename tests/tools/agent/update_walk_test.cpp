// The whole walk a player makes, with the real programs of two test releases in a home of
// their own: the 0.3.3 setup program installs in batch mode, the launcher starts the game (a
// small program in its place that asks for the 0.3.4 update), the update agent is confirmed,
// fetches 0.3.4's setup program from the loopback release service and runs it, its window is
// driven through Browse and Install, and the switch is recorded; then a rollback and a switch
// forward again. The player's own files stay byte for byte what they were throughout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/process_list.h"
#include "tests/port/updates/release_list_writer.h"
#include "tests/support/release_server.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/small_programs_home.h"
#include "tools/shared/desktop_shortcut.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/release_source.h"
#include "tools/shared/rollback_record.h"
#include "tools/shared/whole_files.h"

namespace {

using test_support::file_text;
using test_support::SmallProgramsHome;

// Runs a shell command line; its exit status.
int shell(const std::string& command) { return std::system(command.c_str()); }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The id of the window whose name matches `pattern` (xdotool's regular expression), waiting at
// most 30 seconds for it to appear.
std::string window_named(const std::string& pattern) {
    const std::string output = ::testing::TempDir() + "/velkor-window-id";
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (shell(std::string(VELKOR_XDOTOOL) + " search --onlyvisible --name " + quoted(pattern) + " > " + output +
                  " 2>/dev/null") == 0) {
            std::string id = file_text(output);
            return id.substr(0, id.find('\n'));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // What is on the screen instead, for the failure's report.
    shell(std::string(VELKOR_XDOTOOL) + " search --name . getwindowname %@ >&2");
    return "";
}

// Focuses the window and sends it keys.
void press_keys_in(const std::string& window, const std::string& keys) {
    ASSERT_FALSE(window.empty());
    shell(std::string(VELKOR_XDOTOOL) + " windowfocus --sync " + window + " sleep 0.2 key --clearmodifiers " + keys);
}

// Types `path` into the open-file dialog's location field and confirms it. Each step is a
// command of its own: xdotool's "type" takes every word after it as text to type.
void type_path_in(const std::string& dialog, const std::filesystem::path& path) {
    ASSERT_FALSE(dialog.empty());
    const std::string xdotool = VELKOR_XDOTOOL;
    shell(xdotool + " windowfocus --sync " + dialog + " sleep 0.3 key --clearmodifiers ctrl+l");
    shell(xdotool + " sleep 0.3 type --delay 20 " + quoted(path.string()));
    shell(xdotool + " sleep 0.3 key Return");
}

void click_in(const std::string& window, int x, int y) {
    ASSERT_FALSE(window.empty());
    shell(std::string(VELKOR_XDOTOOL) + " mousemove --sync --window " + window + " " + std::to_string(x) + " " +
          std::to_string(y) + " sleep 0.2 click 1");
}

bool agent_running() {
    for (const platform::RunningProcess& process :
         platform::running_processes().value_or(std::vector<platform::RunningProcess>())) {
        if (process.program_name == "Tidewick") return true;
    }
    return false;
}

void wait_for_agent_to_end() {
    for (int attempt = 0; attempt < 600 && agent_running(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(agent_running());
}

std::filesystem::path shortcut_program(const SmallProgramsHome& home) {
    return velkor::tools::desktop_entry_program(home.shortcut()).value_or("");
}

class UpdateWalk : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path setup = SmallProgramsHome::setup_program("0.3.4");
        const std::vector<std::uint8_t> bytes = velkor::tools::read_file_capped(setup, 1u << 30);
        const std::string edition = "remastered";
        nlohmann::json list = nlohmann::json::array(
            {test_release::pre_release("v0.3.4", edition, velkor::tools::hex_digest(bytes, "SHA256"), bytes.size())});
        server_.route("/repos/velkor-tests/releases/releases?per_page=100", test_support::answering(200, list.dump()));
        test_support::ReleaseRoute download;
        download.body_file = setup;
        const std::string url = test_release::asset_url("v0.3.4", edition);
        server_.route(url.substr(url.find('/', 8)), download);
    }

    // The player's own files with their content.
    std::map<std::string, std::string> player_files() const {
        std::map<std::string, std::string> files;
        for (const char* name : {"controller.mpk", "input.cfg", "options.json", "profile/save.bin"}) {
            files[name] = file_text(home_.player_data() / name);
        }
        return files;
    }

    // Runs the launcher of `folder` with the game asking for `request`; the agent it starts
    // asks for a confirmation, which is given.
    void launch_asking_for(const std::filesystem::path& folder, const std::string& request,
                           const std::string& confirmation) {
        home_.set("RELEASE_TEST_GAME_REQUEST", request);
        test_support::ProgramRun launcher = home_.run(folder / "VelkorZenvarOriginal", {});
        ASSERT_EQ(launcher.exit_code, 0) << launcher.error;
        press_keys_in(window_named(confirmation), "Return");
    }

    // The rollback record, read as the home's user (its protection key is in that user's data
    // folder).
    nlohmann::json record() const {
        test_support::ScopedEnvironment user;
        user.set("HOME", home_.home().string()).set("XDG_DATA_HOME", home_.data_home().string());
        return velkor::tools::read_rollback_record(home_.player_data());
    }

    void confirm_success() { press_keys_in(window_named("^Velkor Zenvar complete$"), "Return"); }

    SmallProgramsHome home_;
    test_support::ReleaseServer server_;
};

TEST_F(UpdateWalk, InstallsUpdatesRollsBackAndForwardWithThePlayersFilesUntouched) {
    test_support::ProgramRun install =
        home_.run(SmallProgramsHome::setup_program("0.3.3"), {"--install", "--rom", home_.rom().string()});
    ASSERT_EQ(install.exit_code, 0) << install.error;
    const std::filesystem::path first = home_.product_folder() / "App-Remastered-Native-v0.3.3";
    ASSERT_TRUE(std::filesystem::exists(first / "VelkorZenvarOriginal"));
    EXPECT_EQ(shell(std::string(VELKOR_DESKTOP_FILE_VALIDATE) + " " + quoted(home_.shortcut().string())), 0);
    EXPECT_EQ(shortcut_program(home_), first / "VelkorZenvarOriginal");

    std::ofstream(home_.player_data() / "options.json") << R"({"volume":7})";
    std::ofstream(home_.player_data() / "profile/save.bin") << "lap records";
    const std::map<std::string, std::string> before = player_files();

    // The game starts with a cleaned environment, the null device as input and its log.
    home_.set("VELKOR_REMASTER_CIRCUIT_GLOW", "0");
    home_.set("VK_ICD_FILENAMES", "/elsewhere.json");
    home_.set("velkor_lower_case", "kept");
    launch_asking_for(first, R"({"action":"install","tag":"v0.3.4"})", "^Velkor Zenvar update$");
    const nlohmann::json game = nlohmann::json::parse(file_text(home_.player_data() / "last-session.log"));
    EXPECT_EQ(game["arguments"], nlohmann::json::array({(first / "VelkorWindowsLantern").string(), home_.rom().string(),
                                                        (home_.player_data() / "profile").string(), "play"}));
    EXPECT_EQ(game["environment"]["VELKOR_REMASTER_CIRCUIT_GLOW"], "1");
    EXPECT_EQ(game["environment"]["VELKOR_RELEASE_VERSION"], "0.3.3");
    EXPECT_EQ(game["environment"]["VELKOR_INPUT_CONFIG"], (home_.player_data() / "input.cfg").string());
    EXPECT_FALSE(game["environment"].contains("VK_ICD_FILENAMES"));
    EXPECT_EQ(game["environment"]["velkor_lower_case"], "kept");
    EXPECT_EQ(game["input"], "");

    // The agent has fetched 0.3.4's setup program and runs it; the player picks the ROM again.
    const std::string setup_window = window_named("^Velkor Zenvar Remastered Native$");
    ASSERT_FALSE(setup_window.empty()) << file_text(home_.home() / "last-run-output.txt");
    click_in(setup_window, 540, 121);
    type_path_in(window_named("^Select your original US Velkor Zenvar ROM$"), home_.rom());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click_in(setup_window, 428, 323);
    press_keys_in(window_named("^Velkor Zenvar$"), "Return");
    confirm_success();
    wait_for_agent_to_end();

    std::filesystem::path second;
    for (const auto& entry : std::filesystem::directory_iterator(home_.product_folder())) {
        if (entry.path().filename().string().starts_with("VelkorZenvar-remastered-Native-v0.3.4-"))
            second = entry.path();
    }
    ASSERT_FALSE(second.empty());
    EXPECT_NE(file_text(second / "release.json").find("\"version\":\"0.3.4\""), std::string::npos);
    EXPECT_EQ(shortcut_program(home_), second / "VelkorZenvarOriginal");
    const nlohmann::json recorded = record();
    EXPECT_EQ(recorded["current"]["path"], second.string());
    EXPECT_EQ(recorded["previous"]["path"], first.string());
    EXPECT_TRUE(std::filesystem::is_directory(first));
    EXPECT_TRUE(std::filesystem::exists(home_.player_data() / "update-cache"));
    EXPECT_EQ(player_files(), before);

    launch_asking_for(second, R"({"action":"rollback"})", "^Velkor Zenvar rollback$");
    confirm_success();
    wait_for_agent_to_end();
    EXPECT_EQ(shortcut_program(home_), first / "VelkorZenvarOriginal");
    EXPECT_EQ(record()["current"]["path"], first.string());

    launch_asking_for(first, R"({"action":"rollback"})", "^Velkor Zenvar rollback$");
    confirm_success();
    wait_for_agent_to_end();
    EXPECT_EQ(shortcut_program(home_), second / "VelkorZenvarOriginal");
    EXPECT_EQ(player_files(), before);
}

}  // namespace
