#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/scratch_folder.h"

namespace {

using test_support::ScratchFolder;

int run(platform::ChildStart start) {
    std::optional<platform::ChildProcess> child = platform::start_child(start, nullptr);
    return child ? child->wait() : -1;
}

TEST(ChildProcess, TheChildGetsExactlyItsEnvironmentFolderAndStreams) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "work");
    platform::ChildStart start;
    start.program = "/bin/sh";
    start.arguments = {"-c", "pwd; env | sort; echo \"[$1]\"; cat; echo to-error >&2", "sh", "an argument with spaces"};
    start.working_folder = folder / "work";
    start.environment = {"ONLY=this", "EMPTY=", "PATH=/usr/bin:/bin"};
    start.output = folder / "log";
    start.input_from_null = true;
    EXPECT_EQ(run(start), 0);
    EXPECT_EQ(folder.read("log"), (folder / "work").string() + "\nEMPTY=\nONLY=this\nPATH=/usr/bin:/bin\nPWD=" +
                                      (folder / "work").string() + "\n[an argument with spaces]\nto-error\n");
}

TEST(ChildProcess, TheLogIsReplacedEachTime) {
    ScratchFolder folder;
    folder.write("log", "an earlier session's long text");
    platform::ChildStart start;
    start.program = "/bin/sh";
    start.arguments = {"-c", "echo new"};
    start.output = folder / "log";
    EXPECT_EQ(run(start), 0);
    EXPECT_EQ(folder.read("log"), "new\n");
}

TEST(ChildProcess, ExitCodesAndSignals) {
    struct Case {
        const char* script;
        int code;
    } cases[] = {{"exit 0", 0}, {"exit 7", 7}, {"exit 255", 255}, {"kill -9 $$", 128 + 9}, {"kill -15 $$", 128 + 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        platform::ChildStart start;
        start.program = "/bin/sh";
        start.arguments = {"-c", c.script};
        EXPECT_EQ(run(start), c.code);
    }
}

TEST(ChildProcess, EachFailingStepIsNamed) {
    ScratchFolder folder;
    struct Case {
        const char* what;
        std::filesystem::path program;
        std::filesystem::path output;
        std::filesystem::path working_folder;
        platform::ChildStartFailure failure;
    } cases[] = {
        {"missing program", folder / "absent", {}, {}, platform::ChildStartFailure::start},
        {"program not runnable", folder.write("text", "not a program"), {}, {}, platform::ChildStartFailure::start},
        {"log in a missing folder", "/bin/true", folder / "absent/log", {}, platform::ChildStartFailure::output},
        {"missing working folder", "/bin/true", {}, folder / "absent", platform::ChildStartFailure::start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ChildStart start;
        start.program = c.program;
        if (!c.output.empty()) start.output = c.output;
        start.working_folder = c.working_folder;
        platform::ChildStartFailure failure = platform::ChildStartFailure::none;
        EXPECT_FALSE(platform::start_child(start, &failure));
        EXPECT_EQ(failure, c.failure);
    }
}

// What runs is the file that was opened, whatever its name points at by the time it starts.
TEST(ChildProcess, AnOpenedProgramRunsAsItWasRead) {
    ScratchFolder folder;
    std::filesystem::copy_file("/bin/true", folder / "program");
    std::optional<platform::OpenedProgram> opened = platform::OpenedProgram::open(folder / "program");
    ASSERT_TRUE(opened);
    const std::optional<std::vector<std::uint8_t>> bytes = opened->read_whole(1u << 30);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), std::filesystem::file_size("/bin/true"));
    EXPECT_FALSE(opened->read_whole(bytes->size() - 1));

    std::filesystem::rename(folder / "program", folder / "moved");
    folder.write("program", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(folder / "program", std::filesystem::perms::owner_all);
    platform::ChildStart start;
    start.program = folder / "program";
    start.opened = &*opened;
    EXPECT_EQ(run(start), 0);
    start.opened = nullptr;
    EXPECT_EQ(run(start), 3);
}

TEST(ChildProcess, ADownloadedProgramIsMadeRunnableThroughItsDescriptor) {
    ScratchFolder folder;
    std::filesystem::copy_file("/bin/true", folder / "program");
    std::filesystem::permissions(folder / "program",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::optional<platform::OpenedProgram> opened = platform::OpenedProgram::open(folder / "program");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->allow_running());
    struct stat status {};
    ASSERT_EQ(::stat((folder / "program").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    platform::ChildStart start;
    start.program = folder / "program";
    start.opened = &*opened;
    EXPECT_EQ(run(start), 0);
}

TEST(ChildProcess, OnlyRegularFilesOpenAsPrograms) {
    ScratchFolder folder;
    EXPECT_FALSE(platform::OpenedProgram::open(folder.path()));
    EXPECT_FALSE(platform::OpenedProgram::open(folder / "absent"));
    EXPECT_FALSE(platform::OpenedProgram::open("/dev/null"));
}

TEST(ChildProcess, WaitingForTheEndOfAnotherProcess) {
    platform::ChildStart start;
    start.program = "/bin/sleep";
    start.arguments = {"0.5"};
    std::optional<platform::ChildProcess> child = platform::start_child(start, nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(platform::wait_for_process_end(child->id(), std::chrono::milliseconds(20)),
              platform::ProcessEndWait::timed_out);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::wait_for_process_end(child->id(), std::chrono::seconds(30)), platform::ProcessEndWait::ended);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_EQ(child->wait(), 0);
    // Past the largest process id the system hands out.
    EXPECT_EQ(platform::wait_for_process_end(0x7FFFFFF0u, std::chrono::milliseconds(20)),
              platform::ProcessEndWait::not_found);
}

TEST(ChildProcess, TheCurrentEnvironmentIsListedInOrder) {
    const std::vector<std::string> entries = platform::current_environment();
    ASSERT_FALSE(entries.empty());
    for (std::size_t i = 0; environ[i] != nullptr; ++i) EXPECT_EQ(entries.at(i), environ[i]);
}

}  // namespace
