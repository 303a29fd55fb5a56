#pragma once
// The update walk's stage: a test home, the loopback release service offering v0.3.4 of the
// test releases, and the steps a player takes on the screen (confirming boxes, the setup
// window's Browse and Install, the open-file dialog), driven with xdotool under the virtual
// display.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/programs/release_server.h"
#include "tests/support/programs/screen_driver.h"
#include "tests/support/programs/small_programs_home.h"

namespace update_walk {

using test_support::click_in;
using test_support::press_keys_in;
using test_support::shell;
using test_support::type_path_in;
using test_support::window_appearing;
using test_support::window_gone;
using test_support::window_named;

// Whether an update agent runs, and waiting (at most 30 seconds) for none to run.
bool agent_running();
void wait_for_agent_to_end();

class UpdateWalkTest : public ::testing::Test {
protected:
    void SetUp() override;
    // A failed case shows what the last program the test started wrote.
    void TearDown() override;

    // The asset path the release service serves v0.3.4's setup program at.
    static std::string setup_download_path();

    // Installs 0.3.3 in batch mode; its application folder.
    std::filesystem::path install_first();

    // The program the shortcut starts ("" when there is none or it cannot be read).
    std::filesystem::path shortcut_program() const;

    // The player's own files with their content.
    std::map<std::string, std::string> player_files() const;

    // The rollback record, read as the home's user (its protection key is in that user's data
    // folder).
    nlohmann::json record() const;

    // Runs the launcher of `folder` with the game asking for `request`; the agent it starts
    // asks for a confirmation, which is given.
    void launch_asking_for(const std::filesystem::path& folder, const std::string& request,
                           const std::string& confirmation);

    // Starts the agent of `folder` (of release `version`) directly, as its launcher would after
    // a game that left `request`, with a launcher that has already ended; its process id. Its
    // output goes to the home's last-run-output.txt.
    int start_agent(const std::filesystem::path& folder, const std::string& request,
                    const std::string& version = "0.3.3");

    // In the setup program's window that the agent started: Browse, the ROM typed into the
    // dialog, Install, and the completion box.
    void install_in_setup_window();
    // The same up to the completion box, which is left open.
    void start_install_in_setup_window();

    // The setup program's window driven through Browse and Install, the completion confirmed,
    // the agent ended; then v0.3.4's new folder verified as current in the shortcut and the
    // record, with `first` as the previous one. The new folder (empty when there is none).
    std::filesystem::path install_and_expect_switch_from(const std::filesystem::path& first);

    void confirm_success() { press_keys_in(window_named("^Velkor Zenvar complete$"), "Return"); }

    // The one application folder of v0.3.4 the agent made; empty when there is none.
    std::filesystem::path second_folder() const;

    test_support::SmallProgramsHome home_;
    test_support::ReleaseServer server_;
};

}  // namespace update_walk
