// The setup program's installations that do not finish: a payload with a changed byte is
// refused before anything is made, and a run killed while it copies leaves the installed
// version working and no new application folder, only its staging folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <set>

#include "platform/child_process.h"
#include "tests/support/creation_watch.h"
#include "tests/support/folder_names.h"
#include "tests/support/small_programs_home.h"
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
    EXPECT_EQ(run.error, "Installer files are damaged. Download the installer again.");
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

}  // namespace
