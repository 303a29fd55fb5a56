// Update agent runs that do not finish or are refused: killed while the setup program runs,
// while the record is written, after the setup program installed (the next update then removes
// the folder it left), or while the setup program downloads (and at the moment its verified bytes are saved), and rollbacks
// refused for a changed retained application, another user's record and an unrelated shortcut
// of the same name. Whatever happens, the record and the shortcut stay as they were and the
// player's files are untouched.
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/backstop_wait.h"
#include "tests/support/programs/creation_watch.h"
#include "tests/support/programs/folder_names.h"
#include "tests/tools/agent/update_walk_fixture.h"
#include "tools/shared/rollback_record.h"

namespace update_walk {
namespace {

using AgentInterruptions = UpdateWalkTest;

constexpr const char* kInstallRequest = R"({"action":"install","tag":"v0.3.4"})";
constexpr const char* kRollbackRequest = R"({"action":"rollback"})";

// Ends whatever is left of the setup program (its process is not the test's child): the program
// and its child processes, since SDL shows a message box from a process of its own, which stays
// on the screen when only the program is killed. The program goes first, so that it cannot take
// the end of its box for an answer.
void close_setup_window() {
    const std::string window = window_named("^Velkor Zenvar Remastered Native$");
    if (window.empty()) return;
    shell("program=$(" + std::string(VELKOR_XDOTOOL) + " getwindowpid " + window +
          ") && kill -9 $program $(cat /proc/$program/task/*/children)");
    // The window system takes the window down only once it sees the program's connection close,
    // which a busy machine may leave for seconds: until then, a search for the next setup
    // program's window finds this one, and the clicks meant for the next go nowhere.
    EXPECT_TRUE(window_gone(window, std::chrono::seconds(120))) << "the killed setup program's window stayed";
}

TEST_F(AgentInterruptions, KilledWhileTheSetupProgramRunsLeavesNoRecordAndTheShortcut) {
    const std::filesystem::path first = install_first();
    const std::map<std::string, std::string> before = player_files();
    const int agent = start_agent(first, kInstallRequest);
    press_keys_in(window_named("^Velkor Zenvar update$"), "Return");
    ASSERT_FALSE(window_named("^Velkor Zenvar Remastered Native$").empty());
    ::kill(agent, SIGKILL);
    EXPECT_EQ(test_support::wait_for_child(agent, 30), 128 + SIGKILL);
    close_setup_window();

    EXPECT_FALSE(std::filesystem::exists(home_.player_data() / velkor::tools::kRollbackRecordName));
    EXPECT_EQ(shortcut_program(), first / "VelkorZenvarOriginal");
    EXPECT_TRUE(second_folder().empty());
    EXPECT_EQ(player_files(), before);
}

TEST_F(AgentInterruptions, KilledWhileTheRecordIsWrittenLeavesNoRecordAndTheShortcut) {
    const std::filesystem::path first = install_first();
    // The agent stops itself with the record written but not yet in place, and is killed there.
    home_.preload(VELKOR_STOP_BEFORE_RECORD_RENAME);
    const int agent = start_agent(first, kInstallRequest);
    home_.preload("");
    press_keys_in(window_named("^Velkor Zenvar update$"), "Return");
    install_in_setup_window();
    ASSERT_TRUE(test_support::wait_until(
        [&] {
            int status = 0;
            return ::waitpid(agent, &status, WUNTRACED | WNOHANG) == agent && WIFSTOPPED(status);
        },
        std::chrono::seconds(120)))
        << "the agent did not come to put its record in place";
    ::kill(agent, SIGKILL);
    EXPECT_EQ(test_support::wait_for_child(agent, 30), 128 + SIGKILL);

    EXPECT_FALSE(std::filesystem::exists(home_.player_data() / velkor::tools::kRollbackRecordName));
    EXPECT_EQ(shortcut_program(), first / "VelkorZenvarOriginal");
    // The new folder is complete, only not in use.
    EXPECT_FALSE(second_folder().empty());
}

// Killed once the setup program has installed (its completion box is up), the agent leaves a
// whole new application folder that no record names; the next update removes it before it
// installs again, and switches as usual.
TEST_F(AgentInterruptions, AFolderLeftByAKilledUpdateIsRemovedByTheNextOne) {
    const std::filesystem::path first = install_first();
    const int agent = start_agent(first, kInstallRequest);
    press_keys_in(window_named("^Velkor Zenvar update$"), "Return");
    start_install_in_setup_window();
    const std::string completion_box = window_named("^Velkor Zenvar$");
    ASSERT_FALSE(completion_box.empty());
    ::kill(agent, SIGKILL);
    EXPECT_EQ(test_support::wait_for_child(agent, 30), 128 + SIGKILL);
    close_setup_window();
    ASSERT_TRUE(window_gone(completion_box, std::chrono::seconds(10))) << "the completion box outlived its program";
    const std::filesystem::path orphan = second_folder();
    ASSERT_FALSE(orphan.empty());
    EXPECT_FALSE(std::filesystem::exists(home_.player_data() / velkor::tools::kRollbackRecordName));
    EXPECT_EQ(shortcut_program(), first / "VelkorZenvarOriginal");

    const int next = start_agent(first, kInstallRequest);
    press_keys_in(window_named("^Velkor Zenvar update$"), "Return");
    const std::filesystem::path second = install_and_expect_switch_from(first);
    EXPECT_EQ(test_support::wait_for_child(next, 60), 0);
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_NE(second, orphan);
}

// The cached setup program appears only once its verified bytes are wholly on the disk: a run
// killed while it downloads, or while it writes them, leaves no file under the cache name, and
// the next run fetches it again.
TEST_F(AgentInterruptions, KilledWhileDownloadingOrSavingLeavesNothingCachedAndTheNextRunFetchesAgain) {
    const std::filesystem::path first = install_first();
    test_support::ReleaseRoute stalled;
    stalled.body_file = test_support::SmallProgramsHome::setup_program("0.3.4");
    stalled.behaviour = "stall-body";
    server_.route(setup_download_path(), stalled);
    int agent = start_agent(first, kInstallRequest);
    press_keys_in(window_named("^Velkor Zenvar update$"), "Return");
    for (int attempt = 0; attempt < 300 && server_.requests().size() < 2; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(server_.requests().size(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(agent, SIGKILL);
    EXPECT_EQ(test_support::wait_for_child(agent, 30), 128 + SIGKILL);
    EXPECT_EQ(test_support::names_in(home_.player_data() / "update-cache"), std::set<std::string>());

    SetUp();  // the download answered in full again
    std::filesystem::create_directories(home_.player_data() / "update-cache");
    test_support::CreationWatch watch;
    ASSERT_TRUE(watch.watch(home_.player_data() / "update-cache"));
    agent = start_agent(first, kInstallRequest);
    press_keys_in(window_named("^Velkor Zenvar update$"), "Return");
    ASSERT_TRUE(watch.next([](const std::string& name) { return name.ends_with(".new"); }, std::chrono::seconds(60)));
    ::kill(agent, SIGKILL);
    EXPECT_EQ(test_support::wait_for_child(agent, 30), 128 + SIGKILL);
    for (const std::string& name : test_support::names_in(home_.player_data() / "update-cache"))
        EXPECT_TRUE(name.ends_with(".new")) << name;

    agent = start_agent(first, kInstallRequest);
    press_keys_in(window_named("^Velkor Zenvar update$"), "Return");
    install_in_setup_window();
    confirm_success();
    EXPECT_EQ(test_support::wait_for_child(agent, 60), 0);
    std::size_t downloads = 0;
    for (const auto& request : server_.requests()) downloads += request.path == setup_download_path() ? 1 : 0;
    EXPECT_EQ(downloads, 3u);
    EXPECT_EQ(shortcut_program(), second_folder() / "VelkorZenvarOriginal");
}

// A refused rollback switches nothing: the shortcut keeps its bytes and the record its content
// (a record written back is sealed anew, so only one the agent cannot read keeps its bytes).
TEST_F(AgentInterruptions, RefusedRollbacksSwitchNothing) {
    const std::filesystem::path first = install_first();
    launch_asking_for(first, kInstallRequest, "^Velkor Zenvar update$");
    install_in_setup_window();
    confirm_success();
    wait_for_agent_to_end();
    const std::filesystem::path second = second_folder();
    ASSERT_FALSE(second.empty());
    const std::filesystem::path record_file = home_.player_data() / velkor::tools::kRollbackRecordName;
    auto record_state = [&]() -> std::string {
        try {
            return record().dump();
        } catch (const std::exception&) {
            return test_support::file_text(record_file);
        }
    };

    struct Case {
        const char* what;
        std::filesystem::path damaged;  // the file changed for the case, put back after it
        std::function<void()> damage;
        const char* sentence;
    } cases[] = {
        {"a changed retained application", first / "release.json",
         [&] { std::ofstream(first / "release.json", std::ios::app) << ' '; },
         "The retained application has changed; rollback refused"},
        {"another user's record", record_file,
         [&] {
             const nlohmann::json record = this->record();
             test_support::ScratchFolder other_user;
             test_support::ScopedEnvironment environment;
             environment.set("HOME", other_user.path().string()).set("XDG_DATA_HOME", other_user.path().string());
             velkor::tools::write_rollback_record(home_.player_data(), record);
         },
         "Rollback information is damaged or belongs to another Windows user"},
        {"an unrelated shortcut of the same name", home_.shortcut(),
         [&] {
             std::ofstream(home_.shortcut()) << "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other\n";
         },
         "An unrelated shortcut already uses the Velkor shortcut name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string kept = test_support::file_text(c.damaged);
        c.damage();
        const std::string record_before = record_state();
        const std::string shortcut_bytes = test_support::file_text(home_.shortcut());

        const int agent = start_agent(second, kRollbackRequest, "0.3.4");
        press_keys_in(window_named("^Velkor Zenvar rollback$"), "Return");
        press_keys_in(window_named("^Velkor Zenvar update .* action required$"), "Return");
        EXPECT_EQ(test_support::wait_for_child(agent, 60), 1);
        EXPECT_NE(test_support::file_text(home_.home() / "last-run-output.txt").find(c.sentence), std::string::npos)
            << test_support::file_text(home_.home() / "last-run-output.txt");
        EXPECT_EQ(record_state(), record_before);
        EXPECT_EQ(test_support::file_text(home_.shortcut()), shortcut_bytes);

        std::ofstream(c.damaged, std::ios::binary | std::ios::trunc) << kept;
    }
    // Put back as it was, the installation rolls back.
    const int agent = start_agent(second, kRollbackRequest, "0.3.4");
    press_keys_in(window_named("^Velkor Zenvar rollback$"), "Return");
    confirm_success();
    EXPECT_EQ(test_support::wait_for_child(agent, 60), 0);
    EXPECT_EQ(shortcut_program(), first / "VelkorZenvarOriginal");
}

}  // namespace
}  // namespace update_walk
