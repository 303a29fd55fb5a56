#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/guest_harness/scratch_folder.h"
#ifndef _WIN32
#include "platform/forked_call.h"
#include "tests/support/formats/small_file_system.h"
#endif

namespace {

using test_support::ScratchFolder;

TEST(FileLock, CreatesTheLockFileAndRefusesASecondHolder) {
    ScratchFolder folder;
    std::string error;
    std::optional<platform::FileLock> first = platform::FileLock::acquire(folder / "pak.lock", &error);
    ASSERT_TRUE(first.has_value()) << error;
    EXPECT_TRUE(std::filesystem::exists(folder / "pak.lock"));

    // A second open of the same file is a second holder, even in this process.
    EXPECT_FALSE(platform::FileLock::acquire(folder / "pak.lock", &error).has_value());
    EXPECT_NE(error.find("pak.lock"), std::string::npos);

    first.reset();
    EXPECT_TRUE(platform::FileLock::acquire(folder / "pak.lock", nullptr).has_value());
    EXPECT_TRUE(std::filesystem::exists(folder / "pak.lock"));
}

TEST(FileLock, AMovedLockStaysHeldUntilItsLastOwnerGoes) {
    ScratchFolder folder;
    std::optional<platform::FileLock> lock = platform::FileLock::acquire(folder / "a.lock", nullptr);
    ASSERT_TRUE(lock.has_value());
    platform::FileLock moved = std::move(*lock);
    lock.reset();
    EXPECT_FALSE(platform::FileLock::acquire(folder / "a.lock", nullptr).has_value());
}

TEST(FileLock, ALockInAMissingFolderFailsWithAReason) {
    ScratchFolder folder;
    std::string error;
    EXPECT_FALSE(platform::FileLock::acquire(folder / "missing" / "a.lock", &error).has_value());
    EXPECT_FALSE(error.empty());
}

#ifndef _WIN32
// A lock file on a mount that cannot be written still locks: the first holder gets it, a second
// is refused, and nothing on the mount changes.
TEST(FileLock, ALockFileOnAReadOnlyMountStillLocks) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "disk");
    test_support::SmallFileSystem disk(folder / "disk", 65536);
    if (!disk.available()) GTEST_SKIP() << "no file system of the test's own can be mounted here";
    folder.write("disk/pak.lock", "");
    ASSERT_TRUE(disk.make_read_only());

    std::string error;
    std::optional<platform::FileLock> first = platform::FileLock::acquire(folder / "disk" / "pak.lock", &error);
    ASSERT_TRUE(first.has_value()) << error;
    EXPECT_FALSE(platform::FileLock::acquire(folder / "disk" / "pak.lock", &error).has_value());
    EXPECT_NE(error.find("Another program holds the lock file"), std::string::npos) << error;
    // Where no lock file is, none can be made.
    EXPECT_FALSE(platform::FileLock::acquire(folder / "disk" / "other.lock", nullptr).has_value());
    EXPECT_FALSE(std::filesystem::exists(folder / "disk" / "other.lock"));
}

// Another process holds the lock while it lives; once it is killed the lock is free again.
TEST(FileLock, AnotherProcessHoldsTheLockUntilItDies) {
    ScratchFolder folder;
    std::filesystem::path ready = folder / "ready";
    platform::ForkedChild holder([&] {
        std::optional<platform::FileLock> lock = platform::FileLock::acquire(folder / "a.lock", nullptr);
        if (!lock) return;
        folder.write("ready", "");
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(std::filesystem::exists(ready));
    EXPECT_FALSE(platform::FileLock::acquire(folder / "a.lock", nullptr).has_value());

    holder.kill_now();
    EXPECT_EQ(holder.wait().signal, 9);
    EXPECT_TRUE(platform::FileLock::acquire(folder / "a.lock", nullptr).has_value());
}
#endif

}  // namespace
