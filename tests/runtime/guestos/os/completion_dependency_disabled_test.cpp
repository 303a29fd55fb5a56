// With VELKOR_COMPLETION_DEPENDENCY_YIELD set to anything but "1" the hook never hands over,
// even at the known site. ctest runs this program with the variable set to "0".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/forked_call.h"
#include "runtime/os/completion_dependency.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace {

using namespace guestos;

constexpr std::uint32_t kCompletionDependencySite = 0x80096130u;

TEST(CompletionDependencyDisabled, TheKnownSiteOnlyWaitsAndReschedules) {
    const char* setting = std::getenv("VELKOR_COMPLETION_DEPENDENCY_YIELD");
    // The setting comes from the environment the program is started with, so a run without "0" is
    // skipped rather than failed.
    if (setting == nullptr || std::strcmp(setting, "0") != 0) GTEST_SKIP() << "run with the variable set to 0";
    register_completion_dependency_globals({0x8002ECF8u, 0x8002EB70u, {kCompletionDependencySite}});
    test_support::GuestThreadRunner runner;
    std::uint32_t lower = runner.spawn(2, 3, [&](std::uint8_t* r) {
        runner.record("lower runs");
        runner.finish_and_park(r);
    });
    std::uint32_t a = runner.spawn(1, 5, [&](std::uint8_t* r) {
        // Makes the priority 3 thread runnable, but this thread has priority 5 and keeps the
        // processor, so the hook is called with a lower thread waiting to run.
        start_guest_thread(r, lower);
        runtime::GuestCpuContext ctx{};
        completion_dependency_yield(r, &ctx, kCompletionDependencySite);
        runner.record("after hook");
        runner.park(r);
    });
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runner.run({a}));
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("COMPLETION_DEPENDENCY"), std::string::npos);
    // The hook's reschedule picks the higher priority again, so "after hook" comes first; the
    // lower thread runs only once this one parks. A hand-over would turn the order round.
    EXPECT_EQ(runner.trace(), (std::vector<std::string>{"after hook", "lower runs"}));
}

}  // namespace
