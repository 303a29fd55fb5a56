#include "platform/small_file.h"

#include <gtest/gtest.h>

#include "tests/support/guest_harness/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#else
#include "tests/support/guest_harness/blocking_fifo.h"
#endif

namespace {

using platform::SmallFileStatus;
using test_support::ScratchFolder;

TEST(SmallFile, ARegularFileIsReadUpToTheLimit) {
    ScratchFolder folder;
    folder.write("input.txt", "1 16 0.5 -0.25 100");
    platform::SmallFileRead whole = platform::read_small_file(folder / "input.txt", 4096);
    EXPECT_EQ(whole.status, SmallFileStatus::Read);
    EXPECT_EQ(whole.content, "1 16 0.5 -0.25 100");
    platform::SmallFileRead start = platform::read_small_file(folder / "input.txt", 4);
    EXPECT_EQ(start.status, SmallFileStatus::Read);
    EXPECT_EQ(start.content, "1 16");
    folder.write("empty.txt", "");
    EXPECT_EQ(platform::read_small_file(folder / "empty.txt", 4096).status, SmallFileStatus::Read);
}

TEST(SmallFile, WhatIsNotARegularFileIsRefusedUnread) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "folder");
    EXPECT_EQ(platform::read_small_file(folder / "absent.txt", 4096).status, SmallFileStatus::Missing);
    EXPECT_EQ(platform::read_small_file(folder / "absent" / "input.txt", 4096).status, SmallFileStatus::Missing);
    EXPECT_EQ(platform::read_small_file(folder / "folder", 4096).status, SmallFileStatus::NotRegularFile);
#ifdef _WIN32
    EXPECT_EQ(platform::read_small_file("NUL", 4096).status, SmallFileStatus::NotRegularFile);
#else
    EXPECT_EQ(platform::read_small_file("/dev/null", 4096).status, SmallFileStatus::NotRegularFile);
#endif
}

#ifdef _WIN32
// A pipe whose server never writes would hold a read for ever; it is refused once opened.
TEST(SmallFile, APipeIsRefusedWithoutReadingIt) {
    const std::wstring name = L"\\\\.\\pipe\\velkor-small-file-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const platform::SmallFileRead result = platform::read_small_file(name, 4096);
    CloseHandle(server);
    EXPECT_EQ(result.status, SmallFileStatus::NotRegularFile);
    EXPECT_TRUE(result.content.empty());
}
#else

// The process's own memory file is a regular file whose first bytes (an unmapped page) cannot
// be read: a read failure is told apart from a file that could not be opened.
TEST(SmallFile, AReadThatFailsAfterTheOpenIsReportedAsSuch) {
    platform::SmallFileRead result = platform::read_small_file("/proc/self/mem", 16);
    EXPECT_EQ(result.status, SmallFileStatus::ReadFailed);
    EXPECT_TRUE(result.content.empty());
}

// A FIFO without a writer would hold a blocking open for ever.
TEST(SmallFile, AFifoIsRefusedWithoutWaitingForAWriter) {
    ScratchFolder folder;
    test_support::BlockingFifo fifo(folder / "input.fifo");
    platform::SmallFileRead result;
    ASSERT_TRUE(
        fifo.returns_within(std::chrono::seconds(10), [&] { result = platform::read_small_file(fifo.path(), 4096); }));
    EXPECT_EQ(result.status, SmallFileStatus::NotRegularFile);
    EXPECT_TRUE(result.content.empty());
}
#endif

}  // namespace
