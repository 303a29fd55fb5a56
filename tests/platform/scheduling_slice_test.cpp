// A short scheduling slice is asked for per thread and keeps the thread's priority. Hosts
// without per-thread slices may refuse; the request must then change nothing.
#include "platform/scheduling_slice.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/thread_priority.h"

#include "tests/support/guest_harness/fresh_thread.h"

namespace {

using test_support::on_fresh_thread;

TEST(SchedulingSlice, AnAppliedRequestIsTheShortestTheHostAllows) {
    on_fresh_thread([] {
        std::uint64_t before = platform::current_scheduling_slice();
        if (platform::request_short_scheduling_slice()) {
            // Linux clamps slices to 0.1-100 ms.
            EXPECT_EQ(platform::current_scheduling_slice(), 100000u);
        } else {
            EXPECT_EQ(platform::current_scheduling_slice(), before) << "a refused request changed the slice";
        }
    });
}

TEST(SchedulingSlice, TheRequestKeepsTheThreadsPriority) {
    on_fresh_thread([] {
        // A less urgent level is always granted, and differs from the default that a careless
        // request would put back.
        ASSERT_TRUE(platform::request_current_thread_priority(platform::ThreadPriority::Lowest));
        errno = 0;
        int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        ASSERT_EQ(errno, 0);
        platform::request_short_scheduling_slice();
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), nice);
        EXPECT_EQ(platform::current_thread_priority(), platform::ThreadPriority::Lowest);
    });
}

TEST(SchedulingSlice, ThreadsStartedLaterInheritIt) {
    on_fresh_thread([] {
        if (!platform::request_short_scheduling_slice()) GTEST_SKIP() << "the host has no per-thread slices";
        on_fresh_thread([] { EXPECT_EQ(platform::current_scheduling_slice(), 100000u); });
    });
}

}  // namespace
