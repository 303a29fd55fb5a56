// The present thread's side of frame interpolation, on the software GPU under a virtual display
// with the validation layer on. A red square moves 40 pixels per game frame at 30 Hz; each game
// frame goes through the application's interpreter, the "Lantern Workload" thread and the
// screen update to the present thread, and every frame put on the screen is read back from the
// X server while the present thread waits: with a display rate above the game's, the frames in
// between two game frames show the square part of the way, in order; without one, each game
// frame shows once. Shutting down with in-between frames or a request's workload pending leaves
// no thread waiting.
#include "lantern/src/app/application.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/hle/render_state.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/moving_square_scene.h"
#include "tests/support/renderer/windowed_application.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>

namespace Lantern {
namespace {

using namespace test_support::moving_square;

constexpr auto Patience = std::chrono::seconds(60);

// Where one frame on the screen showed the square: the columns of its first and last red pixel
// on the middle row, -1 when none.
struct Shown {
    uint64_t presentId = 0;
    uint32_t frameIndex = 0;
    int32_t first = -1;
    int32_t last = -1;
};

class PresentInterpolationTest : public test_support::WindowedApplicationFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWindowForApplication("present interpolation", kWidth, kHeight));
        // The VI shows the scene's 16-bit image.
        showImage(kColorImage, 2);
    }

    void TearDown() override {
        releaseHeldThreads();
        WindowedApplicationFixture::TearDown();
    }

    // An application showing the scene; `targetRate` 0 leaves the output at the game's rate.
    void start(uint32_t targetRate) {
        ASSERT_NO_FATAL_FAILURE(startAtRate(targetRate));
        install(*application, rdram.data());
        inside().presentQueue->setFrameObserver([this](const PresentedFrame& frame) { framePresented(frame); });
    }

    // One game frame with the square `steps` steps from its start, drawn and handed to the screen.
    void drawGameFrame(int32_t steps) {
        moveSquare(rdram.data(), steps);
        application->processDisplayLists(rdram.data(), kList, 0, true);
        application->updateScreen();
    }

    // Draws a game frame and returns once the present thread has shown every frame it yields.
    void showGameFrame(int32_t steps) {
        drawGameFrame(steps);
        ASSERT_TRUE(inside().presentQueue->waitForPresentId(inside().renderState->presentCounter));
        inside().presentQueue->syncWithPresentThread();
    }

    // On the present thread, with the frame on the screen and the next one not drawn yet.
    void framePresented(const PresentedFrame& frame) {
        Shown shown{frame.presentId, frame.frameIndex};
        std::unique_lock lock(mutex);
        const auto expected = expectedLeft.find({frame.presentId, frame.frameIndex});
        if (expected != expectedLeft.end()) {
            lock.unlock();
            // The swap chain may hand the image to the X server a little after the present: read
            // until the window shows it, or give up and report what it shows.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            do {
                windowRedSpan(shown);
            } while (std::abs(shown.first - expected->second) > 1 && std::chrono::steady_clock::now() < deadline);
            lock.lock();
        }
        frames.push_back(shown);
        condition.notify_all();
        condition.wait(lock, [&] { return !holdPresent || frame.presentId != heldPresentId; });
    }

    // The red span of the window's middle row as the X server holds it.
    void windowRedSpan(Shown& shown) {
        const std::vector<uint8_t> pixels = windowPixels();
        shown.first = shown.last = -1;
        if (pixels.size() != size_t(kWidth) * kHeight * 3) return;
        const uint8_t* row = &pixels[size_t(kHeight / 2) * kWidth * 3];
        for (int32_t x = 0; x < int32_t(kWidth); x++) {
            const uint8_t* p = row + x * 3;
            if (p[0] > 200 && p[2] < 50) {
                if (shown.first < 0) shown.first = x;
                shown.last = x;
            }
        }
    }

    void expectFrame(uint64_t presentId, uint32_t frameIndex, int32_t left) {
        std::lock_guard lock(mutex);
        expectedLeft[{presentId, frameIndex}] = left;
    }

    // Hands every workload frame to a stand-in renderer that draws nothing but leaves the
    // framebuffer record a drawing would, and holds the in-between frames while `holdRendering`.
    void renderNothing() {
        inside().workloadQueue->setProcessor([this](WorkloadQueue&, const WorkloadFrame& frame) {
            FrameSharedState& shared = *inside().frameSharedState;
            {
                std::lock_guard lock(shared.renderTargetMutex);
                shared.framebufferManager.get(kColorImage, 2, kWidth, kHeight)->lastWriteKind = TargetUsage::Color;
            }
            std::unique_lock lock(mutex);
            if (frame.target != nullptr) {
                heldInBetweenFrames++;
                condition.notify_all();
                condition.wait(lock, [&] { return !holdRendering; });
            }
        });
    }

    void releaseHeldThreads() {
        {
            std::lock_guard lock(mutex);
            holdRendering = false;
            holdPresent = false;
        }
        condition.notify_all();
    }

    std::vector<Shown> shownFrames() {
        std::lock_guard lock(mutex);
        return frames;
    }

    std::mutex mutex;
    std::condition_variable condition;
    std::map<std::pair<uint64_t, uint32_t>, int32_t> expectedLeft;
    std::vector<Shown> frames;
    bool holdRendering = false;
    uint32_t heldInBetweenFrames = 0;
    uint32_t heldGameFrames = 0;
    bool holdPresent = false;
    uint64_t heldPresentId = 0;
};

void PrintTo(const Shown& shown, std::ostream* os) {
    *os << "request " << shown.presentId << " frame " << shown.frameIndex << ": red " << shown.first << ".."
        << shown.last;
}

struct RateCase {
    const char* name;
    uint32_t targetRate;
    // The square's left edge in each frame shown for the game frames at steps -1, 0 and 1.
    std::vector<std::vector<int32_t>> lefts;
};

TEST_F(PresentInterpolationTest, EachGameFrameIsShownWithTheFramesBetweenItAndTheLastOne) {
    // The first game frame has no drawn picture on the screen before it, and the square's first
    // move out of standing still is not blended: both show where the game put the square. After
    // that, frame k of n shows it k/n of the way from the last game frame's position.
    const RateCase cases[] = {
        {"at the game's rate", 0, {{80}, {120}, {160}}},
        {"at twice the game's rate", 60, {{80}, {120, 120}, {140, 160}}},
        {"at three times the game's rate", 90, {{80}, {120, 120, 120}, {133, 147, 160}}},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.targetRate);
        for (uint32_t request = 0; request < c.lefts.size(); request++) {
            for (uint32_t i = 0; i < c.lefts[request].size(); i++) expectFrame(request + 1, i, c.lefts[request][i]);
        }
        for (const int32_t steps : {-1, 0, 1}) showGameFrame(steps);

        const std::vector<Shown> shown = shownFrames();
        std::vector<Shown> expected;
        for (uint32_t request = 0; request < c.lefts.size(); request++) {
            for (uint32_t i = 0; i < c.lefts[request].size(); i++) {
                expected.push_back({request + 1, i, c.lefts[request][i], c.lefts[request][i] + kSquareWidth - 1});
            }
        }
        ASSERT_EQ(shown.size(), expected.size()) << testing::PrintToString(shown);
        for (size_t i = 0; i < shown.size(); i++) {
            SCOPED_TRACE(testing::PrintToString(expected[i]));
            EXPECT_EQ(shown[i].presentId, expected[i].presentId);
            EXPECT_EQ(shown[i].frameIndex, expected[i].frameIndex);
            // The rasterizer's rounding may move an edge by a pixel.
            EXPECT_NEAR(shown[i].first, expected[i].first, 1);
            EXPECT_NEAR(shown[i].last, expected[i].last, 1);
        }

        releaseHeldThreads();
        endApplication();
        frames.clear();
        expectedLeft.clear();
    }
}

TEST_F(PresentInterpolationTest, StoppingThePresentThreadWhileItWaitsForAnInBetweenFrame) {
    start(90);
    renderNothing();
    showGameFrame(-1);
    {
        std::lock_guard lock(mutex);
        holdRendering = true;
    }
    // The workload thread holds its first in-between frame; the present thread shows the game
    // frame and then waits for it.
    drawGameFrame(0);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(condition.wait_for(lock, Patience, [&] { return heldInBetweenFrames == 1; }));
    }
    ASSERT_TRUE(inside().presentQueue->waitForPresentId(inside().renderState->presentCounter));
    inside().presentQueue->stop();

    // The workload thread, let go, finishes the game frame without a present thread.
    releaseHeldThreads();
    inside().workloadQueue->waitForProcessingStep();
    EXPECT_EQ(heldInBetweenFrames, 2u);
}

TEST_F(PresentInterpolationTest, StoppingThePresentThreadWhileItWaitsForTheWorkloadOfARequest) {
    start(0);
    // While `holdRendering`, the workload thread holds every game frame before drawing it.
    inside().workloadQueue->setProcessor([this](WorkloadQueue&, const WorkloadFrame&) {
        std::unique_lock lock(mutex);
        if (!holdRendering) return;
        heldGameFrames++;
        condition.notify_all();
        condition.wait(lock, [&] { return !holdRendering; });
    });
    showGameFrame(-1);
    const size_t shownBefore = shownFrames().size();
    {
        std::lock_guard lock(mutex);
        holdRendering = true;
    }
    drawGameFrame(0);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(condition.wait_for(lock, Patience, [&] { return heldGameFrames == 1; }));
    }
    // The present thread holds its present mutex while it handles the request: it has taken it
    // and waits for the held workload.
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (inside().presentQueue->presentMutex.try_lock()) {
        inside().presentQueue->presentMutex.unlock();
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Stopping ends that wait with the workload still held, and the request is not shown.
    std::future<void> stopping = std::async(std::launch::async, [&] { inside().presentQueue->stop(); });
    const bool stopped = stopping.wait_for(Patience) == std::future_status::ready;
    releaseHeldThreads();
    stopping.wait();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(shownFrames().size(), shownBefore);
}

TEST_F(PresentInterpolationTest, AWorkloadWaitingForTheScreenGoesOnOnceThePresentThreadStops) {
    start(90);
    renderNothing();
    showGameFrame(-1);
    {
        std::lock_guard lock(mutex);
        holdPresent = true;
        heldPresentId = inside().renderState->presentCounter + 1;
    }
    // The present thread stays on the first frame of the second game frame, so the third game
    // frame's workload waits before it reuses the render target of that frame's first in-between
    // frame. The request counts as handled before its first frame goes to the screen, so the
    // frame observer, not the presented id, tells when the present thread is held.
    drawGameFrame(0);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(condition.wait_for(lock, Patience,
                                       [&] { return !frames.empty() && frames.back().presentId == heldPresentId; }));
    }
    moveSquare(rdram.data(), 1);
    application->processDisplayLists(rdram.data(), kList, 0, true);
    inside().workloadQueue->waitForWorkloadId(inside().renderState->workloadCounter);

    std::thread stopper([&] { inside().presentQueue->stop(); });
    inside().workloadQueue->waitForProcessingStep();
    const std::vector<Shown> shown = shownFrames();
    releaseHeldThreads();
    stopper.join();
    ASSERT_EQ(shown.size(), 2u) << testing::PrintToString(shown);
    EXPECT_EQ(shown.back().presentId, heldPresentId);
    EXPECT_EQ(shown.back().frameIndex, 0u);
}

}  // namespace
}  // namespace Lantern
