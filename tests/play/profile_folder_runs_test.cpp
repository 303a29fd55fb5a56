// The game program's profile folder in whole runs: a folder that cannot be made ends the run with
// one sentence that says which folder, why and what to do (never the file-system library's own
// text), and a run that ends for want of a sound device leaves no folder of its making behind.
// A read-only file system is a read-only memory file system mounted for the run alone, in a
// mount namespace of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/play/game_program_fixture.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;

std::string sentence_for(const std::filesystem::path& folder, const char* reason) {
    return "Boot check failed: the folder " + folder.string() + " cannot be made: " + reason +
           ". Choose a profile folder the game can write to.\n";
}

// The `unshare` program on the search path; empty when there is none.
std::string unshare_program() {
    const char* search = std::getenv("PATH");
    std::string path = search != nullptr ? search : "";
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::filesystem::path candidate = std::filesystem::path(path.substr(start, end - start)) / "unshare";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// What runs a program with `folder` as a read-only memory file system that only it sees: a mount
// namespace of its own (with a user namespace where the test is not privileged).
std::vector<std::string> read_only_mount_prefix(const std::filesystem::path& folder) {
    std::vector<std::string> prefix = {unshare_program(), "--mount"};
    if (::geteuid() != 0) prefix.push_back("--map-root-user");
    prefix.insert(prefix.end(), {"sh", "-c", "mount -t tmpfs -o ro tmpfs \"$0\" && exec \"$@\"", folder.string()});
    return prefix;
}

// Whether this machine lets a test mount there.
bool mounts_allowed(const std::filesystem::path& folder) {
    if (unshare_program().empty()) return false;
    std::string command;
    for (const std::string& part : read_only_mount_prefix(folder)) command += "'" + part + "' ";
    return std::system((command + "true").c_str()) == 0;
}

TEST_F(GameProgramTest, AProfileFolderThatCannotBeMadeEndsTheRunWithOneSentence) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const std::filesystem::path rom = synthetic_rom();
    const std::filesystem::path mount = scratch_ / "read-only";
    std::filesystem::create_directories(mount);
    scratch_.write("player", "a file where a folder was meant to go");
    struct Case {
        const char* name;
        std::filesystem::path profile;
        std::filesystem::path failing;
        const char* reason;
        bool on_the_read_only_mount;
    };
    const Case cases[] = {
        {"a profile below a file", scratch_ / "player" / "profile", scratch_ / "player" / "profile",
         "a file is in the way", false},
        {"a new profile on a read-only file system", mount / "profile", mount / "profile",
         "the file system is read-only", true},
        // The profile folder is there; the runtime's mod folders, made at its start, are not.
        {"the profile is a read-only file system", mount, mount / "mods", "the file system is read-only", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> prefix;
        if (c.on_the_read_only_mount) {
            if (!mounts_allowed(mount)) GTEST_SKIP() << "no mount namespace for a read-only file system here";
            prefix = read_only_mount_prefix(mount);
        }
        const std::vector<std::string> display = display_wrapper();
        prefix.insert(prefix.end(), display.begin(), display.end());
        ProgramRun result = run({rom.string(), c.profile.string(), "play"}, prefix, {}, 120);
        EXPECT_EQ(result.exit_status, 1) << result.standard_error;
        EXPECT_EQ(result.standard_error, sentence_for(c.failing, c.reason));
        EXPECT_EQ(scratch_.read("player"), "a file where a folder was meant to go");
    }
}

// A playing run asks for its sound device once the runtime has made its folders in the profile;
// an ALSA device of a name no machine has stands for the missing device, and the run ends with 52.
TEST_F(GameProgramTest, AnEndForWantOfASoundDeviceLeavesNoProfileFolderOfTheRunsMaking) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const std::filesystem::path profile = scratch_ / "new" / "profile";
    ProgramRun result = run({synthetic_rom().string(), profile.string(), "play"}, display_wrapper(),
                            {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "velkor-test-no-such-device"}}, 120);
    EXPECT_EQ(result.exit_status, 52) << result.standard_error;
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "new")) << "a folder of the run's making is left behind";
}

}  // namespace
