#include "port/trace_gate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forked_call.h"

namespace velkor {
namespace {

// Which of the first `events` events a fresh gate lets through, as printed text, run in a child
// so that the verbose switch is read afresh from the environment given.
std::string opened_events(const char* verbose_value, int events) {
    platform::ForkedCallResult result = platform::run_forked([&] {
        if (verbose_value != nullptr) {
            ::setenv("VELKOR_VERBOSE_TRACE", verbose_value, 1);
        } else {
            ::unsetenv("VELKOR_VERBOSE_TRACE");
        }
        std::atomic<std::uint64_t> counter{0};
        int opened = 0;
        for (int event = 1; event <= events; ++event) {
            if (trace_gate(counter)) {
                std::printf("%d ", event);
                ++opened;
            }
        }
        std::printf("(%d)", opened);
    });
    EXPECT_TRUE(result.exited);
    return result.standard_output;
}

TEST(TraceGate, OpensForTheFirstTwoAndEvery600thEvent) {
    EXPECT_EQ(opened_events(nullptr, 2400), "1 2 600 1200 1800 2400 (6)");
}

TEST(TraceGate, VerboseTraceOpensForEveryEvent) {
    EXPECT_EQ(opened_events("1", 5), "1 2 3 4 5 (5)");
    EXPECT_EQ(opened_events("", 3), "1 2 3 (3)");  // set, even when empty
}

TEST(TraceGate, TheRuleAtItsBoundaries) {
    struct Case {
        std::uint64_t event;
        bool opens;
    } cases[] = {{1, true},   {2, true},    {3, false},    {599, false},
                 {600, true}, {601, false}, {1199, false}, {1200, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(trace_gate_opens(c.event, false), c.opens) << "event " << c.event;
        EXPECT_TRUE(trace_gate_opens(c.event, true)) << "event " << c.event;
    }
}

}  // namespace
}  // namespace velkor
