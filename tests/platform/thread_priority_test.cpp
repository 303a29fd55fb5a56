#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::ThreadPriority;

// Each case runs on a fresh thread, so the test thread keeps its own priority.
template <typename Body>
void on_new_thread(Body body) {
    std::thread thread(body);
    thread.join();
}

TEST(ThreadPriority, ALessUrgentLevelIsAlwaysGranted) {
    for (ThreadPriority level : {ThreadPriority::BelowNormal, ThreadPriority::Lowest}) {
        on_new_thread([level] {
            EXPECT_TRUE(platform::request_current_thread_priority(level));
            EXPECT_EQ(platform::current_thread_priority(), level);
        });
    }
}

TEST(ThreadPriority, AMoreUrgentLevelIsAppliedOrRefusedWithoutHarm) {
    on_new_thread([] {
        bool applied = platform::request_current_thread_priority(ThreadPriority::Highest);
        EXPECT_EQ(platform::current_thread_priority(), applied ? ThreadPriority::Highest : ThreadPriority::Normal);
    });
}

TEST(ThreadPriority, LevelsOutsideTheRangeAreRefused) {
    on_new_thread([] {
        EXPECT_FALSE(platform::request_current_thread_priority(static_cast<ThreadPriority>(7)));
        EXPECT_EQ(platform::current_thread_priority(), ThreadPriority::Normal);
    });
}

}  // namespace
