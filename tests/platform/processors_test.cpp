// The processor count and list follow the calling thread's affinity mask, and pinning
// narrows it to one processor.
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "tests/support/fresh_thread.h"

namespace {

using test_support::on_fresh_thread;

// The mask read straight from the operating system: the oracle for what platform reports.
std::vector<int> affinity_from_the_system() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    std::vector<int> processors;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
        if (CPU_ISSET(processor, &set)) processors.push_back(processor);
    }
    return processors;
}

TEST(UsableProcessors, FollowTheAffinityMask) {
    on_fresh_thread([] {
        std::vector<int> all = affinity_from_the_system();
        EXPECT_EQ(platform::usable_processor_count(), static_cast<int>(all.size()));
        EXPECT_EQ(platform::usable_processors(), all);

        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(all.back(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        EXPECT_EQ(platform::usable_processor_count(), 1);
        EXPECT_EQ(platform::usable_processors(), std::vector<int>{all.back()});
    });
}

TEST(UsableProcessors, PinningKeepsTheThreadOnTheOneProcessorNamed) {
    on_fresh_thread([] {
        std::vector<int> all = affinity_from_the_system();
        ASSERT_TRUE(platform::pin_current_thread_to_processor(all.back()));
        EXPECT_EQ(affinity_from_the_system(), std::vector<int>{all.back()});
        EXPECT_EQ(sched_getcpu(), all.back()) << "the thread moved to the processor it was pinned to";
    });
}

TEST(UsableProcessors, PinningToAProcessorOutOfRangeIsRefusedAndChangesNothing) {
    on_fresh_thread([] {
        std::vector<int> all = affinity_from_the_system();
        EXPECT_FALSE(platform::pin_current_thread_to_processor(-1));
        EXPECT_FALSE(platform::pin_current_thread_to_processor(CPU_SETSIZE));
        EXPECT_EQ(affinity_from_the_system(), all);
    });
}

}  // namespace
