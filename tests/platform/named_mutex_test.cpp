#include "platform/named_mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"
#ifndef _WIN32
#include <unistd.h>

#include "platform/forked_call.h"
#endif

namespace {

// A runtime folder of the test's own, so no real session's mutexes are met.
class NamedMutexTest : public ::testing::Test {
protected:
    NamedMutexTest() { environment_.set("XDG_RUNTIME_DIR", runtime_.path().string()); }
    test_support::ScratchFolder runtime_;
    test_support::ScopedEnvironment environment_;
};

TEST_F(NamedMutexTest, OneHolderAtATimeAndFreeOnceGiven) {
    std::optional<platform::NamedMutex> first = platform::NamedMutex::try_acquire("Velkor-Test_1");
    ASSERT_TRUE(first);
    EXPECT_FALSE(platform::NamedMutex::try_acquire("Velkor-Test_1"));
    EXPECT_TRUE(platform::NamedMutex::try_acquire("Velkor-Test_2"));
    first.reset();
    EXPECT_TRUE(platform::NamedMutex::try_acquire("Velkor-Test_1"));
}

#ifndef _WIN32
TEST_F(NamedMutexTest, AKilledHoldersMutexIsFree) {
    // The holder keeps trying for a while: the test's own probes below take the mutex for a
    // moment each, and one of them may land just as the holder first tries.
    platform::ForkedChild holder([] {
        static std::optional<platform::NamedMutex> held;
        for (int attempt = 0; attempt < 2000 && !held; ++attempt) {
            held = platform::NamedMutex::try_acquire("Velkor-Test");
            if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!held) std::_Exit(3);
        for (;;) ::pause();
    });
    bool seen_held = false;
    for (int attempt = 0; attempt < 500 && !seen_held; ++attempt) {
        seen_held = !platform::NamedMutex::try_acquire("Velkor-Test");
        if (!seen_held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(seen_held);
    holder.kill_now();
    holder.wait();
    EXPECT_TRUE(platform::NamedMutex::try_acquire("Velkor-Test"));
}
#endif

TEST_F(NamedMutexTest, OnlyPlainNamesAreTaken) {
    for (const char* name : {"", "a/b", "../escape", "with space", "dot.name"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::NamedMutex::try_acquire(name));
    }
    EXPECT_TRUE(std::filesystem::is_empty(runtime_.path()));
}

}  // namespace
