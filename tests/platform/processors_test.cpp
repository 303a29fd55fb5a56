// The processor count and list follow the calling thread's affinity mask, and pinning
// narrows it to one processor.
#include "platform/processors.h"

#include <gtest/gtest.h>

#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include "tests/support/guest_harness/fresh_thread.h"

namespace {

using test_support::on_fresh_thread;

#ifdef _WIN32
// The numbers Windows gives one processor group.
constexpr int kProcessorNumbers = 64;

std::vector<int> processors_in(DWORD_PTR mask) {
    std::vector<int> processors;
    for (int processor = 0; processor < kProcessorNumbers; ++processor) {
        if ((mask >> processor) & 1u) processors.push_back(processor);
    }
    return processors;
}

// The mask read straight from the operating system: the oracle for what platform reports.
// Windows reads a thread's mask only by replacing it, so it is put back at once.
std::vector<int> affinity_from_the_system() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    EXPECT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    const DWORD_PTR thread = SetThreadAffinityMask(GetCurrentThread(), process);
    SetThreadAffinityMask(GetCurrentThread(), thread);
    return processors_in(thread);
}

void keep_on(int processor) { ASSERT_NE(SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << processor), 0u); }
int current_processor() { return static_cast<int>(GetCurrentProcessorNumber()); }
#else
constexpr int kProcessorNumbers = CPU_SETSIZE;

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

void keep_on(int processor) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
}
int current_processor() { return sched_getcpu(); }
#endif

TEST(UsableProcessors, FollowTheAffinityMask) {
    on_fresh_thread([] {
        std::vector<int> all = affinity_from_the_system();
        EXPECT_EQ(platform::usable_processor_count(), static_cast<int>(all.size()));
        EXPECT_EQ(platform::usable_processors(), all);

        keep_on(all.back());
        EXPECT_EQ(platform::usable_processor_count(), 1);
        EXPECT_EQ(platform::usable_processors(), std::vector<int>{all.back()});
    });
}

TEST(UsableProcessors, PinningKeepsTheThreadOnTheOneProcessorNamed) {
    on_fresh_thread([] {
        std::vector<int> all = affinity_from_the_system();
        ASSERT_TRUE(platform::pin_current_thread_to_processor(all.back()));
        EXPECT_EQ(affinity_from_the_system(), std::vector<int>{all.back()});
        EXPECT_EQ(current_processor(), all.back()) << "the thread moved to the processor it was pinned to";
    });
}

TEST(UsableProcessors, PinningToAProcessorOutOfRangeIsRefusedAndChangesNothing) {
    on_fresh_thread([] {
        std::vector<int> all = affinity_from_the_system();
        EXPECT_FALSE(platform::pin_current_thread_to_processor(-1));
        EXPECT_FALSE(platform::pin_current_thread_to_processor(kProcessorNumbers));
        EXPECT_EQ(affinity_from_the_system(), all);
    });
}

}  // namespace
