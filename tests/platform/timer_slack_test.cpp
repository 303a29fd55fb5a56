// Timer slack is per thread: what a thread asks for is what it reads back, the least request
// is 1 ns (0 would mean "the default" to the host), and threads it starts inherit it.
#include "platform/timer_slack.h"

#include <gtest/gtest.h>

#include "tests/support/guest_harness/fresh_thread.h"

namespace {

using test_support::on_fresh_thread;

TEST(TimerSlack, ARequestIsWhatTheThreadReadsBack) {
    struct Case {
        std::uint64_t asked;
        std::uint64_t read;
    };
    const Case cases[] = {{1, 1}, {2000, 2000}, {0, 1}};
    for (const Case& c : cases) {
        on_fresh_thread([c] {
            ASSERT_TRUE(platform::set_current_thread_timer_slack(c.asked));
            EXPECT_EQ(platform::current_thread_timer_slack(), c.read) << "asked for " << c.asked;
        });
    }
}

TEST(TimerSlack, OnlyTheCallingThreadAndTheThreadsItStartsLaterAreChanged) {
    std::uint64_t before = platform::current_thread_timer_slack();
    ASSERT_NE(before, 7u);
    on_fresh_thread([] {
        ASSERT_TRUE(platform::set_current_thread_timer_slack(7));
        on_fresh_thread([] { EXPECT_EQ(platform::current_thread_timer_slack(), 7u); });
    });
    EXPECT_EQ(platform::current_thread_timer_slack(), before);
}

}  // namespace
