/*
 * Checks the text that present diagnostics write: selected presents go to a log stream, and each
 * present goes to a CSV trace when a path is given. The fixture supplies a temporary stream and a
 * trace path per test. Tests feed made-up start and end times in nanoseconds, let the recorder go
 * out of scope, and then compare the complete output.
 */
#include "render-interface/vulkan/present_diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rhi {
namespace {

constexpr int64_t Ms = 1000000;
// Non-zero but positive, so the log condition has to be "not 0" rather than "negative".
constexpr int32_t Suboptimal = 1000001003;

std::string readAll(std::FILE* file) {
    // C requires a flush or a reposition between writing to a stream and reading from it.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, read);
    }
    return text;
}

std::string tracePath;
// The pointer refers to tracePath's own buffer, so it holds only until that string changes. Null
// stands for no trace.
const char* currentTracePath() { return tracePath.empty() ? nullptr : tracePath.c_str(); }

class PresentDiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        output = std::tmpfile();
        ASSERT_NE(output, nullptr);
        tracePath =
            (std::filesystem::temp_directory_path() /
             ("present_trace_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".csv"))
                .string();
        // A file left by an interrupted run would otherwise upset the checks on the trace's
        // content or absence.
        std::filesystem::remove(tracePath);
    }
    void TearDown() override {
        // Closing a stream from tmpfile also deletes its file.
        std::fclose(output);
        std::filesystem::remove(tracePath);
    }

    std::FILE* output = nullptr;
};

TEST_F(PresentDiagnosticsTest, RecordsStartUpPeriodicSlowAndFailedPresents) {
    std::string expected;
    {
        PresentDiagnostics diagnostics(output, currentTracePath);
        int64_t start = 5 * Ms;
        for (int i = 1; i <= 120; i++) {
            diagnostics.record(start, start + Ms / 2, 0);
            start += 16 * Ms;
        }
        // After the loop start lies 16 ms past present 120, so adding 84 ms makes the gap 100 ms.
        // Present 122 follows 16 ms after that and is logged for its result alone.
        diagnostics.record(start + 84 * Ms, start + 85 * Ms, 0);             // 121: gap of 100 ms
        diagnostics.record(start + 100 * Ms, start + 101 * Ms, Suboptimal);  // 122: not success
        EXPECT_EQ(diagnostics.presentCounter(), 122u);
    }
    const std::string text = readAll(output);
    EXPECT_EQ(text,
              "NATIVE_PHASE: present_1 ns=5000000\n"
              "NATIVE_PHASE: present_2 ns=21000000\n"
              "NATIVE_VK_PRESENT: count=60 gap_ms=16.000 call_ms=0.500 result=0\n"
              "NATIVE_VK_PRESENT: count=120 gap_ms=16.000 call_ms=0.500 result=0\n"
              "NATIVE_VK_PRESENT: count=121 gap_ms=100.000 call_ms=1.000 result=0\n"
              "NATIVE_VK_PRESENT: count=122 gap_ms=16.000 call_ms=1.000 result=1000001003\n");
}

TEST_F(PresentDiagnosticsTest, TraceHoldsOneLinePerPresentStartingWithNoGap) {
    {
        PresentDiagnostics diagnostics(output, currentTracePath);
        diagnostics.record(10 * Ms, 11 * Ms, 0);
        // Starts 20 ms after the first present and lasts 250000 ns, which is 0.25 ms. The columns
        // are number, gap, call time and result.
        diagnostics.record(30 * Ms, 30 * Ms + 250000, -4);
    }
    std::ifstream trace(tracePath);
    std::stringstream lines;
    lines << trace.rdbuf();
    EXPECT_EQ(lines.str(), "1,0.000000,1.000000,0\n2,20.000000,0.250000,-4\n");
}

TEST_F(PresentDiagnosticsTest, NoTraceFileWithoutAPath) {
    // Kept because clearing tracePath below loses the name to look for.
    const std::string unusedPath = tracePath;
    tracePath.clear();
    {
        PresentDiagnostics diagnostics(output, currentTracePath);
        diagnostics.record(Ms, 2 * Ms, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(unusedPath));
}

}  // namespace
}  // namespace rhi
