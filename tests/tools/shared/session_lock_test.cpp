#include "tools/shared/session_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/file_lock.h"
#include "platform/forked_call.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/failure_text.h"

namespace velkor::tools {
namespace {

constexpr const char* kSessionRunning = "Another Velkor session is running. Close it first.";
constexpr const char* kFolderInUse = "Your save folder is in use. Close the other session first.";

// A user session of its own: the session-wide mutex lives in this runtime folder, so the test
// neither meets nor disturbs a real session on the machine.
class SessionLockTest : public ::testing::Test {
protected:
    SessionLockTest() {
        std::filesystem::create_directories(runtime_ / "runtime");
        environment_.set("XDG_RUNTIME_DIR", (runtime_ / "runtime").string());
        std::filesystem::create_directories(data_ / "data");
    }

    std::filesystem::path data() const { return data_ / "data"; }

    // A second process that holds what `hold` takes until it is killed; returns once it holds.
    std::unique_ptr<platform::ForkedChild> holder(const std::function<void()>& hold) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        auto child = std::make_unique<platform::ForkedChild>([&] {
            hold();
            char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (;;) ::pause();
        });
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        return child;
    }

    test_support::ScratchFolder runtime_;
    test_support::ScratchFolder data_;
    test_support::ScopedEnvironment environment_;
};

TEST_F(SessionLockTest, ASecondProcessIsRefusedUntilTheHolderIsKilled) {
    std::unique_ptr<platform::ForkedChild> first = holder([&] {
        static SessionLock held = acquire_session_lock(data());
        (void)held;
    });
    EXPECT_EQ(test_support::failure_text([&] { acquire_session_lock(data()); }), kSessionRunning);

    // A holder that dies without releasing leaves nothing held, at once.
    first->kill_now();
    first->wait();
    SessionLock lock;
    EXPECT_EQ(test_support::failure_text([&] { lock = acquire_session_lock(data()); }), "");
    EXPECT_TRUE(lock.mutex && lock.lock_file);
    EXPECT_TRUE(std::filesystem::exists(data() / "session.lock"));
}

TEST_F(SessionLockTest, TheLockFileKeepsOutAProcessThatHasNoMutex) {
    // Another session (another runtime folder, so another mutex) on the same save folder.
    std::unique_ptr<platform::ForkedChild> other = holder([&] {
        static std::optional<platform::FileLock> held = platform::FileLock::acquire(data() / "session.lock", nullptr);
        if (!held) std::_Exit(3);
    });
    EXPECT_EQ(test_support::failure_text([&] { acquire_session_lock(data()); }), kFolderInUse);
    // The failure gave the mutex back: once the folder is free the lock is taken.
    other->kill_now();
    other->wait();
    EXPECT_EQ(test_support::failure_text([&] { acquire_session_lock(data()); }), "");
}

TEST_F(SessionLockTest, ReleaseGivesBothPartsBackAndTheLockFileStays) {
    SessionLock lock = acquire_session_lock(data());
    EXPECT_EQ(test_support::failure_text([&] { acquire_session_lock(data()); }), kSessionRunning);
    release_session_lock(lock);
    EXPECT_FALSE(lock.mutex || lock.lock_file);
    EXPECT_TRUE(std::filesystem::exists(data() / "session.lock"));
    EXPECT_EQ(test_support::failure_text([&] { acquire_session_lock(data()); }), "");
}

TEST_F(SessionLockTest, AProgramsOwnSentencesAreUsed) {
    const SessionLockSentences own{"mutex busy", "folder busy"};
    SessionLock lock = acquire_session_lock(data());
    EXPECT_EQ(test_support::failure_text([&] { acquire_session_lock(data(), own); }), "mutex busy");
}

}  // namespace
}  // namespace velkor::tools
