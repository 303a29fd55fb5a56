// The setup program's installations that do not finish: a payload with a changed byte is
// refused before anything is made, a run killed while it copies leaves the installed version
// working and no new application folder, only its staging folder, and a first installation
// killed after any one of its steps on the disk leaves what the next run completes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/child_process.h"
#include "tests/support/programs/creation_watch.h"
#include "tests/support/programs/folder_names.h"
#include "tests/support/programs/small_programs_home.h"
#include "tests/tools/setup/file_step_tracer.h"
#include "tools/shared/desktop_shortcut.h"
#include "tools/shared/payload_archive.h"

namespace {

using test_support::names_in;
using test_support::SmallProgramsHome;

TEST(InterruptedInstall, AFlippedPayloadByteIsRefusedAndNothingIsMade) {
    SmallProgramsHome home;
    home.drop("DISPLAY");
    const std::filesystem::path setup = home.home() / "VelkorZenvarOriginalInstaller";
    std::filesystem::copy_file(SmallProgramsHome::setup_program("0.3.4"), setup);
    {
        std::fstream file(setup, std::ios::in | std::ios::out | std::ios::binary);
        std::optional<std::vector<velkor::tools::PayloadEntry>> index =
            velkor::tools::read_payload_index(file, std::filesystem::file_size(setup));
        ASSERT_TRUE(index && !index->empty());
        const velkor::tools::PayloadEntry& last = index->back();
        file.clear();
        file.seekg(static_cast<std::streamoff>(last.offset + last.size / 2));
        const char byte = static_cast<char>(file.get() ^ 0x01);
        file.seekp(static_cast<std::streamoff>(last.offset + last.size / 2));
        file.put(byte);
    }
    std::filesystem::permissions(setup, std::filesystem::perms::owner_all);

    test_support::ProgramRun run = home.run(setup, {"--install", "--rom", home.rom().string()});
    EXPECT_EQ(run.exit_code, 65);
    EXPECT_EQ(run.error, "Installer files are damaged. Download the installer again.\n");
    // At most the (empty) folder that would have held the installation.
    EXPECT_EQ(names_in(home.product_folder()), std::set<std::string>());
    EXPECT_FALSE(std::filesystem::exists(home.shortcut()));
}

TEST(InterruptedInstall, KilledWhileCopyingLeavesTheOldVersionWorkingAndOnlyTheStagingFolder) {
    SmallProgramsHome home;
    home.drop("DISPLAY");
    ASSERT_EQ(home.install("0.3.3").exit_code, 0);
    const std::set<std::string> before = names_in(home.product_folder());
    const std::string player_files = test_support::file_text(home.player_data() / "controller.mpk") +
                                     test_support::file_text(home.player_data() / "rom-location.txt");

    const std::filesystem::path second = home.product_folder() / "second";
    test_support::CreationWatch watch;
    ASSERT_TRUE(watch.watch(home.product_folder()));
    const int setup = home.start(SmallProgramsHome::setup_program("0.3.4"),
                                 {"--install", "--rom", home.rom().string(), "--directory", second.string()});
    ASSERT_GT(setup, 0);
    std::optional<std::string> staging = watch.next(
        [](const std::string& name) { return name.starts_with(".velkor-install-"); }, std::chrono::seconds(30));
    ASSERT_TRUE(staging);
    // Killed once the first files are in the staging folder.
    test_support::CreationWatch inside;
    ASSERT_TRUE(inside.watch(home.product_folder() / *staging));
    if (names_in(home.product_folder() / *staging).size() < 2) {
        inside.next([&](const std::string&) { return names_in(home.product_folder() / *staging).size() >= 2; },
                    std::chrono::seconds(10));
    }
    ::kill(setup, SIGKILL);
    ASSERT_EQ(test_support::wait_for_child(setup, 30), 128 + SIGKILL);

    std::set<std::string> expected = before;
    expected.insert(*staging);
    ASSERT_EQ(names_in(home.product_folder()), expected) << "the run finished before it was killed";
    EXPECT_FALSE(names_in(home.product_folder() / *staging).empty());
    EXPECT_EQ(test_support::file_text(home.player_data() / "controller.mpk") +
                  test_support::file_text(home.player_data() / "rom-location.txt"),
              player_files);

    const std::filesystem::path launcher = home.application_folder("0.3.3") / "VelkorZenvarOriginal";
    EXPECT_EQ(home.run(launcher, {"--verify-application"}).exit_code, 0);
    test_support::ProgramRun launch = home.run(launcher, {});
    EXPECT_EQ(launch.exit_code, 0) << launch.error;
    EXPECT_NE(test_support::file_text(home.player_data() / "last-session.log").find("\"play\""), std::string::npos);
}

// What a whole first installation leaves, checked from outside: the launcher's own start-up
// checks pass, the shortcut starts that launcher, the blank pak and the default controller
// settings are whole, and nothing else is left, no staging folder or partial file among it.
void expect_complete_first_install(const SmallProgramsHome& home) {
    const std::filesystem::path folder = home.application_folder("0.3.4");
    const test_support::ProgramRun preflight = home.run(folder / "VelkorZenvarOriginal", {"--preflight"});
    EXPECT_EQ(preflight.exit_code, 0) << preflight.error;
    EXPECT_EQ(velkor::tools::desktop_entry_program(home.shortcut()), folder / "VelkorZenvarOriginal");
    EXPECT_EQ(std::filesystem::file_size(home.player_data() / "controller.mpk"), 32768u);
    EXPECT_EQ(test_support::file_text(home.player_data() / "input.cfg"),
              test_support::file_text(SmallProgramsHome::release_folder("0.3.4") / "defaults/input.cfg"));
    EXPECT_EQ(names_in(home.product_folder()), (std::set<std::string>{"App-Remastered-Native-v0.3.4", "PlayerData"}));
    EXPECT_EQ(names_in(home.player_data()),
              (std::set<std::string>{"controller.mpk", "input.cfg", "profile", "rom-location.txt"}));
    EXPECT_EQ(names_in(home.desktop()), std::set<std::string>{home.shortcut().filename().string()});
}

// The home's environment for a traced program: the leak checker of the sanitizer build refuses
// to run under a tracer, so it is left out there.
std::vector<std::string> traced_environment(const SmallProgramsHome& home) {
    std::vector<std::string> environment = home.environment();
    const auto options = std::find_if(environment.begin(), environment.end(),
                                      [](const std::string& entry) { return entry.starts_with("ASAN_OPTIONS="); });
    if (options == environment.end()) {
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    } else {
        *options += ":detect_leaks=0";
    }
    return environment;
}

test_support::TracedProgram first_install(const SmallProgramsHome& home) {
    return {SmallProgramsHome::setup_program("0.3.4"),
            {"--install", "--rom", home.rom().string()},
            traced_environment(home),
            home.home(),
            home.home() / "last-run-output.txt"};
}

// Killed right after each of its steps on the disk in turn (every file, folder and move of the
// payload, the player's files, the ROM location, the shortcut and the final move), a first
// installation leaves either a complete one or, when the application folder is not there yet,
// what the same command run again completes, leftovers of the killed run removed.
TEST(InterruptedInstall, AFirstInstallKilledAfterAnyFileStepIsCompletedByTheNextRun) {
    std::vector<std::string> steps;
    {
        SmallProgramsHome home;
        home.drop("DISPLAY");
        const test_support::TracedRun whole = test_support::run_traced(first_install(home));
        if (!whole.started) GTEST_SKIP() << "the setup program cannot be traced here";
        ASSERT_EQ(whole.exit_code, 0) << test_support::file_text(home.home() / "last-run-output.txt");
        expect_complete_first_install(home);
        steps = whole.steps;
    }
    ASSERT_GT(steps.size(), 10u);
    for (std::size_t step = 1; step <= steps.size(); ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step) + ": " + steps[step - 1]);
        SmallProgramsHome home;
        home.drop("DISPLAY");
        const test_support::TracedRun killed = test_support::run_traced(first_install(home), static_cast<int>(step));
        ASSERT_TRUE(killed.killed);
        ASSERT_EQ(killed.steps.size(), step);
        if (std::filesystem::exists(home.application_folder("0.3.4"))) {
            // The folder appears last, so it is already a whole installation.
            expect_complete_first_install(home);
            continue;
        }
        const test_support::ProgramRun next = home.install("0.3.4");
        ASSERT_EQ(next.exit_code, 0) << next.error;
        expect_complete_first_install(home);
        if (HasFailure()) break;
    }
}

}  // namespace
