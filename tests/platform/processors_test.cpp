// The processor count follows the calling thread's affinity mask.
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace {

TEST(UsableProcessors, FollowTheAffinityMask) {
    // A thread of its own, so that narrowing its mask leaves the test runner's alone.
    std::thread([] {
        cpu_set_t all;
        CPU_ZERO(&all);
        ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
        EXPECT_EQ(platform::usable_processor_count(), CPU_COUNT(&all));

        int first = 0;
        while (!CPU_ISSET(first, &all)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        EXPECT_EQ(platform::usable_processor_count(), 1);
    }).join();
}

}  // namespace
