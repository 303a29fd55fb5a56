/*
 * Looks up processes by id in the list from platform::running_processes and compares the reported
 * name with the program file. The child tests copy a program under a long name into a scratch
 * folder, start it, check its name while it runs, then kill it, wait for it and check that its id
 * is gone.
 */
#include "platform/process_list.h"

#include <gtest/gtest.h>

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/child_process.h"
#include "platform/running_program.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

// Takes a new list on each call. An empty result means the list was read and lacks the id; a list
// that could not be had gives "(no list)" instead, so that failure cannot pass for an ended
// process.
std::optional<std::string> name_of(std::uint32_t id) {
    const std::optional<std::vector<platform::RunningProcess>> processes = platform::running_processes();
    if (!processes) return "(no list)";
    for (const platform::RunningProcess& process : *processes) {
        if (process.id == id) return process.program_name;
    }
    return std::nullopt;
}

TEST(ProcessList, ThisProcessIsListedByItsProgramFile) {
    EXPECT_EQ(name_of(platform::current_process_id()), platform::executable_path().filename().string());
}

#ifdef _WIN32
// A process is named after its whole program file name, and leaves the list when it ends.
TEST(ProcessList, LongNamesAndEndedProcesses) {
    test_support::ScratchFolder folder;
    const std::filesystem::path program = folder / "VelkorProcessListLongName.exe";
    std::filesystem::copy_file(std::filesystem::absolute(VELKOR_CHILD_PROCESS_FIXTURE), program);
    platform::ChildStart start;
    start.program = program;
    start.arguments = {"sleep", "30000"};
    std::optional<platform::ChildProcess> child = platform::start_child(start, nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(name_of(child->id()), "VelkorProcessListLongName.exe");
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, child->id());
    ASSERT_NE(process, nullptr);
    TerminateProcess(process, 9);
    CloseHandle(process);
    // The wait returns the exit code handed to TerminateProcess, and it comes before the lookup
    // because termination may still be under way when that call returns.
    EXPECT_EQ(child->wait(), 9);
    EXPECT_EQ(name_of(child->id()), std::nullopt);
}
#else
// A process is named after its whole program file name, not its short thread name, and keeps
// it when the file goes away while it runs.
TEST(ProcessList, LongNamesAndRemovedProgramFiles) {
    test_support::ScratchFolder folder;
    // The name has 25 characters, more than the 15 Linux keeps for a thread name, so a name taken
    // from there would come back cut.
    const std::filesystem::path program = folder / "VelkorProcessListLongName";
    std::filesystem::copy_file("/bin/sleep", program);
    platform::ChildStart start;
    start.program = program;
    start.arguments = {"30"};
    std::optional<platform::ChildProcess> child = platform::start_child(start, nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(name_of(child->id()), "VelkorProcessListLongName");
    // Linux lets the file of a running program be removed; the process goes on, but its link in
    // /proc then reads with " (deleted)" at the end, which must not show up in the name.
    std::filesystem::remove(program);
    EXPECT_EQ(name_of(child->id()), "VelkorProcessListLongName");
    ::kill(static_cast<pid_t>(child->id()), SIGKILL);
    // A killed child stays in the process table as a zombie until its parent waits for it, so this
    // must come before the last lookup.
    child->wait();
    EXPECT_EQ(name_of(child->id()), std::nullopt);
}
#endif

}  // namespace
