// Standard error held back and given back, observed from outside: on Linux each case runs in a
// forked child whose real standard error the test reads; on Windows, which cannot fork, the
// test points the process's standard error at a file of its own around each case.
#include "platform/standard_error_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstring>
#include <functional>

#include "tests/support/guest_harness/scratch_folder.h"
#else
#include <unistd.h>

#include "platform/forked_call.h"
#endif

namespace {

#ifdef _WIN32
void standard_error_handle_follows_descriptor_2() {
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(2)));
}

// What reaches the real standard error (descriptor and handle) while `body` runs.
std::string real_standard_error_during(const std::function<void()>& body) {
    test_support::ScratchFolder folder;
    std::fflush(stderr);
    const int outer =
        _wopen((folder / "error").c_str(), _O_CREAT | _O_TRUNC | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
    EXPECT_GE(outer, 0);
    const int saved = _dup(2);
    _dup2(outer, 2);
    _close(outer);
    standard_error_handle_follows_descriptor_2();
    body();
    std::fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
    standard_error_handle_follows_descriptor_2();
    return folder.read("error");
}

void write_to_the_handle(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// The C library buffers its standard error when it is a file; it is flushed before each write
// that bypasses it, so that the order of the text is the order of the writes.
TEST(StandardErrorCapture, WritesOfEveryKindAreHeldBackAndGivenToTheCaller) {
    std::string held;
    const std::string real = real_standard_error_during([&] {
        std::fputs("before\n", stderr);
        platform::StandardErrorCapture capture;
        std::fputs("through stdio\n", stderr);
        std::fflush(stderr);
        (void)_write(2, "through the descriptor\n", 23);
        write_to_the_handle("through the handle\n");
        std::thread([] { std::fputs("from another thread\n", stderr); }).join();
        held = capture.finish();
        std::fputs("after\n", stderr);
        std::fflush(stderr);
        write_to_the_handle("after, through the handle\n");
    });
    EXPECT_EQ(real, "before\nafter\nafter, through the handle\n");
    EXPECT_EQ(held, "through stdio\nthrough the descriptor\nthrough the handle\nfrom another thread\n");
}

// Far more than a pipe holds: a writer is never blocked waiting for the reader.
TEST(StandardErrorCapture, MuchTextDoesNotBlockTheWriter) {
    std::size_t held = 0;
    const std::string real = real_standard_error_during([&] {
        platform::StandardErrorCapture capture;
        const std::string line(999, 'x');
        for (int i = 0; i < 1000; ++i) std::fprintf(stderr, "%s\n", line.c_str());
        held = capture.finish().size();
    });
    EXPECT_EQ(held, 1000000u);
    EXPECT_EQ(real, "");
}

TEST(StandardErrorCapture, ACaptureLeftWithoutFinishingDropsItsTextAndRestoresTheStream) {
    std::string held;
    std::string again;
    const std::string real = real_standard_error_during([&] {
        {
            platform::StandardErrorCapture capture;
            std::fputs("dropped\n", stderr);
        }
        std::fputs("restored\n", stderr);
        platform::StandardErrorCapture second;
        std::fputs("held again\n", stderr);
        held = second.finish();
        again = second.finish();
    });
    EXPECT_EQ(real, "restored\n");
    EXPECT_EQ(held, "held again\n");
    EXPECT_EQ(again, "") << "a second finish has nothing more";
}
#else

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
#endif

}  // namespace
