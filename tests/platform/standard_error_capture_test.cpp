// Standard error held back and given back, observed from outside: each case runs in a forked
// child whose real standard error the test reads.
#include "platform/standard_error_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "platform/forked_call.h"

namespace {

TEST(StandardErrorCapture, WritesOfEveryKindAreHeldBackAndGivenToTheCaller) {
    platform::ForkedCallResult result = platform::run_forked([] {
        std::fputs("before\n", stderr);
        platform::StandardErrorCapture capture;
        std::fputs("through stdio\n", stderr);
        (void)::write(STDERR_FILENO, "through the descriptor\n", 23);
        std::thread([] { std::fputs("from another thread\n", stderr); }).join();
        std::string held = capture.finish();
        std::fputs("after\n", stderr);
        std::fputs(held.c_str(), stdout);
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.standard_error, "before\nafter\n");
    EXPECT_EQ(result.standard_output, "through stdio\nthrough the descriptor\nfrom another thread\n");
}

// Far more than a pipe holds: a writer is never blocked waiting for the reader.
TEST(StandardErrorCapture, MuchTextDoesNotBlockTheWriter) {
    platform::ForkedCallResult result = platform::run_forked([] {
        platform::StandardErrorCapture capture;
        const std::string line(999, 'x');
        for (int i = 0; i < 1000; ++i) std::fprintf(stderr, "%s\n", line.c_str());
        std::printf("%zu\n", capture.finish().size());
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.standard_output, "1000000\n");
    EXPECT_EQ(result.standard_error, "");
}

TEST(StandardErrorCapture, ACaptureLeftWithoutFinishingDropsItsTextAndRestoresTheStream) {
    platform::ForkedCallResult result = platform::run_forked([] {
        {
            platform::StandardErrorCapture capture;
            std::fputs("dropped\n", stderr);
        }
        std::fputs("restored\n", stderr);
        platform::StandardErrorCapture second;
        std::fputs("held again\n", stderr);
        const std::string held = second.finish();
        std::printf("%s|%s", held.c_str(), second.finish().c_str());
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.standard_error, "restored\n");
    EXPECT_EQ(result.standard_output, "held again\n|") << "a second finish has nothing more";
}

}  // namespace
