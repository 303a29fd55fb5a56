// The update walk's stage and the player's steps in its windows.
#include "tests/tools/agent/update_walk_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "platform/process_list.h"
#include "tests/port/updates/release_list_writer.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/programs/backstop_wait.h"
#include "tools/shared/desktop_shortcut.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/release_source.h"
#include "tools/shared/rollback_record.h"
#include "tools/shared/whole_files.h"

namespace update_walk {

// Goes by program name alone, so an agent from any home on the machine counts. When the process
// list cannot be read, an empty list takes its place and the answer is false.
bool agent_running() {
    for (const platform::RunningProcess& process :
         platform::running_processes().value_or(std::vector<platform::RunningProcess>())) {
        if (process.program_name == "Tidewick") return true;
    }
    return false;
}

void wait_for_agent_to_end() {
    // 600 pauses of 50 ms make the 30 seconds; the loop ends early once no agent is found.
    for (int attempt = 0; attempt < 600 && agent_running(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Asks afresh after the loop. A fatal failure leaves only this function: the caller runs on
    // with the failure recorded.
    ASSERT_FALSE(agent_running());
}

void UpdateWalkTest::SetUp() {
    // The programs run with the home's environment alone; this names them the server's port.
    home_.set(test_support::kReleaseServerPortVariable, std::to_string(test_support::ReleaseServer::port()));
    const std::filesystem::path setup = test_support::SmallProgramsHome::setup_program("0.3.4");
    // Read whole (the cap is 1 GiB) because the release list states the digest and size of these
    // bytes. The download route below serves the same file, so what is announced and what is
    // fetched agree.
    const std::vector<std::uint8_t> bytes = velkor::tools::read_file_capped(setup, 1u << 30);
    const std::string edition = "remastered";
    nlohmann::json list = nlohmann::json::array(
        {test_release::pre_release("v0.3.4", edition, velkor::tools::hex_digest(bytes, "SHA256"), bytes.size())});
    server_.route("/repos/velkor-tests/releases/releases?per_page=100", test_support::answering(200, list.dump()));
    test_support::ReleaseRoute download;
    download.body_file = setup;
    server_.route(setup_download_path(), download);
}

void UpdateWalkTest::TearDown() {
    if (HasFailure()) {
        std::cerr << "Output of the last program started:\n"
                  << test_support::file_text(home_.home() / "last-run-output.txt") << "\n";
    }
}

std::string UpdateWalkTest::setup_download_path() {
    const std::string url = test_release::asset_url("v0.3.4", "remastered");
    return url.substr(url.find('/', 8));
}

std::filesystem::path UpdateWalkTest::install_first() {
    test_support::ProgramRun install = home_.install("0.3.3");
    EXPECT_EQ(install.exit_code, 0) << install.error;
    return home_.application_folder("0.3.3");
}

std::filesystem::path UpdateWalkTest::shortcut_program() const {
    return velkor::tools::desktop_entry_program(home_.shortcut()).value_or("");
}

std::map<std::string, std::string> UpdateWalkTest::player_files() const {
    // The same four names are read on each call, so two maps taken at different times differ only
    // where a file's content does.
    std::map<std::string, std::string> files;
    for (const char* name : {"controller.mpk", "input.cfg", "options.json", "profile/save.bin"}) {
        files[name] = test_support::file_text(home_.player_data() / name);
    }
    return files;
}

nlohmann::json UpdateWalkTest::record() const {
    // The record is read in the test's own process, not in a program started by the home, so the
    // home's variables have to be set here too. They must stay set until the read has returned.
    test_support::ScopedEnvironment user;
    user.set("HOME", home_.home().string()).set("XDG_DATA_HOME", home_.data_home().string());
    return velkor::tools::read_rollback_record(home_.player_data());
}

void UpdateWalkTest::launch_asking_for(const std::filesystem::path& folder, const std::string& request,
                                       const std::string& confirmation) {
    // Stays set in the home for later starts until the next call replaces it.
    home_.set("RELEASE_TEST_GAME_REQUEST", request);
    test_support::ProgramRun launcher = home_.run(folder / "VelkorZenvarOriginal", {});
    ASSERT_EQ(launcher.exit_code, 0) << launcher.error;
    press_keys_in(window_named(confirmation), "Return");
}

int UpdateWalkTest::start_agent(const std::filesystem::path& folder, const std::string& request,
                                const std::string& version) {
    const std::filesystem::path request_file = home_.player_data() / "update-request-1-2.json";
    // The unnamed stream is closed at the end of this statement, so the request is written out
    // before the agent starts.
    std::ofstream(request_file) << request;
    return home_.start(folder / "Tidewick", {folder.string(), home_.player_data().string(), version, "remastered",
                                             request_file.string(), "2147483632"});
}

void UpdateWalkTest::install_in_setup_window() {
    start_install_in_setup_window();
    // The anchors matter: without the closing one, the pattern would also match titles such as
    // "Velkor Zenvar complete".
    press_keys_in(window_named("^Velkor Zenvar$"), "Return");
}

void UpdateWalkTest::start_install_in_setup_window() {
    const std::string setup_window = window_named("^Velkor Zenvar Remastered Native$");
    ASSERT_FALSE(setup_window.empty()) << test_support::file_text(home_.home() / "last-run-output.txt");
    // The window takes clicks once its event loop runs, which it says when it gets the keyboard;
    // on a loaded machine that can be long after the window shows.
    test_support::focus_window(setup_window);
    EXPECT_TRUE(test_support::wait_until(
        [&] {
            return test_support::file_text(home_.home() / "last-run-output.txt").find("SETUP_WINDOW_FOCUSED: ") !=
                   std::string::npos;
        },
        std::chrono::seconds(120)))
        << "the setup window did not say it has the keyboard";
    // A click before the window's first frame is lost: Browse is clicked again until the dialog
    // shows, each time waiting longer for a dialog that is slow to come. A dialog on a loaded
    // machine may also close on a path it took only in part: the window says what it was given,
    // and the ROM is chosen again until it says the ROM is verified.
    const auto chosen = [&] {
        // Read anew on each call, since the setup program keeps adding to this output while the
        // test waits.
        const std::string output = test_support::file_text(home_.home() / "last-run-output.txt");
        std::vector<std::string> answers;
        const std::string record = "SETUP_ROM_CHOSEN: ";
        for (std::size_t at = output.find(record); at != std::string::npos; at = output.find(record, at + 1)) {
            // The answer is the rest of the line after the record. For "SETUP_ROM_CHOSEN:
            // verified" at offset 0, the newline is at 26 and the record is 18 long, which leaves
            // 8 characters, "verified".
            answers.push_back(output.substr(at + record.size(), output.find('\n', at) - at - record.size()));
        }
        return answers;
    };
    // Answers already in the output are counted first, so that the check after the loop passes
    // only on an answer given during this call.
    const std::size_t earlier = chosen().size();
    for (int choice = 0; choice < 3; ++choice) {
        const std::size_t before = chosen().size();
        std::string dialog;
        for (int attempt = 0; attempt < 3 && dialog.empty(); ++attempt) {
            click_in(setup_window, 540, 121);
            // The waits are 10, 20 and 40 seconds, and a dialog that appears ends the attempts.
            dialog =
                window_appearing("^Select your original US Velkor Zenvar ROM$", std::chrono::seconds(10 << attempt));
        }
        type_path_in(dialog.empty() ? window_named("^Select your original US Velkor Zenvar ROM$") : dialog, home_.rom(),
                     [&] { return chosen().size() > before; });
        EXPECT_TRUE(test_support::wait_until([&] { return chosen().size() > before; }, std::chrono::seconds(120)))
            << "the setup window did not say what its dialog gave";
        // Only a new answer may end the loop. The count is compared first, which also keeps back()
        // from being called on an empty list.
        if (chosen().size() > before && chosen().back() == "verified") break;
    }
    ASSERT_GT(chosen().size(), earlier);
    ASSERT_EQ(chosen().back(), "verified") << "the setup window did not take the ROM";
    click_in(setup_window, 428, 323);
}

std::filesystem::path UpdateWalkTest::install_and_expect_switch_from(const std::filesystem::path& first) {
    install_in_setup_window();
    confirm_success();
    // The shortcut and the record are read only after the agent has ended, so that it cannot
    // change them between the checks below.
    wait_for_agent_to_end();
    const std::filesystem::path second = second_folder();
    // Without a new folder there is nothing to compare; callers assert that the returned path is
    // not empty.
    if (second.empty()) return second;
    EXPECT_NE(test_support::file_text(second / "release.json").find("\"version\":\"0.3.4\""), std::string::npos);
    EXPECT_EQ(shortcut_program(), second / "VelkorZenvarOriginal");
    const nlohmann::json recorded = record();
    EXPECT_EQ(recorded["current"]["path"], second.string());
    EXPECT_EQ(recorded["previous"]["path"], first.string());
    return second;
}

std::filesystem::path UpdateWalkTest::second_folder() const {
    for (const auto& entry : std::filesystem::directory_iterator(home_.product_folder())) {
        // The hyphen after the version ends it: a folder of v0.3.40 does not match.
        if (entry.path().filename().string().starts_with("VelkorZenvar-remastered-Native-v0.3.4-")) return entry.path();
    }
    return {};
}

}  // namespace update_walk
