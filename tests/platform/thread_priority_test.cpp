/*
 * Requests priority levels for the current thread and compares the answer with the level read
 * back. The requests run inside on_fresh_thread, apart from the thread that runs the tests.
 */
#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include "tests/support/guest_harness/fresh_thread.h"

namespace {

using test_support::on_fresh_thread;

using platform::ThreadPriority;

TEST(ThreadPriority, ALessUrgentLevelIsAlwaysGranted) {
    for (ThreadPriority level : {ThreadPriority::BelowNormal, ThreadPriority::Lowest}) {
        on_fresh_thread([level] {
            EXPECT_TRUE(platform::request_current_thread_priority(level));
            EXPECT_EQ(platform::current_thread_priority(), level);
        });
    }
}

TEST(ThreadPriority, AMoreUrgentLevelIsAppliedOrRefusedWithoutHarm) {
    on_fresh_thread([] {
        bool applied = platform::request_current_thread_priority(ThreadPriority::Highest);
        // Whether a raise is granted depends on the host, so both answers pass, but the level must
        // agree with the answer: Highest if applied, Normal if refused.
        EXPECT_EQ(platform::current_thread_priority(), applied ? ThreadPriority::Highest : ThreadPriority::Normal);
    });
}

TEST(ThreadPriority, LevelsOutsideTheRangeAreRefused) {
    on_fresh_thread([] {
        EXPECT_FALSE(platform::request_current_thread_priority(static_cast<ThreadPriority>(7)));
        // The refused request must leave the starting level in place.
        EXPECT_EQ(platform::current_thread_priority(), ThreadPriority::Normal);
    });
}

}  // namespace
