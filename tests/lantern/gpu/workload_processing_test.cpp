// A workload frame and the present thread at the same time, on the software GPU under a virtual
// display with the validation layer on. The workload thread's command queue is wrapped so that a
// test can hold a frame inside its wait for the GPU, as a slow GPU would: whatever the present
// thread needs meanwhile must not be held by that frame.
#include "lantern/src/app/application.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/hle/render_state.h"
#include "tests/support/renderer/moving_square_scene.h"
#include "tests/support/renderer/windowed_application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Lantern {
namespace {

using namespace test_support::moving_square;

// Long enough for the software GPU on a loaded machine; reached only when a thread is stuck.
constexpr auto Patience = std::chrono::seconds(60);

// A command queue that forwards everything to the queue it wraps, except that once the workload
// `heldWorkload` has been published, a wait for a fence stays inside until it is let go.
class HeldFenceQueue final : public rhi::RenderCommandQueue {
public:
    HeldFenceQueue(std::unique_ptr<rhi::RenderCommandQueue> inner, WorkloadQueue& workloads)
        : inner_(std::move(inner)), workloads_(workloads) {}

    std::unique_ptr<rhi::RenderCommandList> createCommandList(rhi::RenderCommandListType type) override {
        return inner_->createCommandList(type);
    }
    std::unique_ptr<rhi::RenderSwapChain> createSwapChain(const rhi::RenderSwapChainDesc& desc) override {
        return inner_->createSwapChain(desc);
    }
    void executeCommandLists(const rhi::RenderCommandList** lists, uint32_t listCount,
                             rhi::RenderCommandSemaphore** waits, uint32_t waitCount,
                             rhi::RenderCommandSemaphore** signals, uint32_t signalCount,
                             rhi::RenderCommandFence* fence) override {
        inner_->executeCommandLists(lists, listCount, waits, waitCount, signals, signalCount, fence);
    }
    void waitForCommandFence(rhi::RenderCommandFence* fence) override {
        {
            std::unique_lock lock(mutex_);
            if (heldWorkload_ != 0 && workloads_.waitForWorkloadIdFor(heldWorkload_, std::chrono::milliseconds(0))) {
                holding_ = true;
                condition_.notify_all();
                condition_.wait(lock, [&] { return heldWorkload_ == 0; });
                holding_ = false;
            }
        }
        inner_->waitForCommandFence(fence);
    }

    void holdAfterWorkload(uint64_t id) {
        std::lock_guard lock(mutex_);
        heldWorkload_ = id;
    }
    bool waitUntilHolding() {
        std::unique_lock lock(mutex_);
        return condition_.wait_for(lock, Patience, [&] { return holding_; });
    }
    void letGo() {
        {
            std::lock_guard lock(mutex_);
            heldWorkload_ = 0;
        }
        condition_.notify_all();
    }

private:
    std::unique_ptr<rhi::RenderCommandQueue> inner_;
    WorkloadQueue& workloads_;
    std::mutex mutex_;
    std::condition_variable condition_;
    uint64_t heldWorkload_ = 0;
    bool holding_ = false;
};

class WorkloadProcessingTest : public test_support::WindowedApplicationFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWindowForApplication("workload processing", kWidth, kHeight));
        showImage(kColorImage, 2);
    }

    void TearDown() override {
        if (gate != nullptr) gate->letGo();
        WindowedApplicationFixture::TearDown();
    }

    // An application showing the scene at `targetRate`, its workload queue's fence waits held
    // by `gate`.
    void start(uint32_t targetRate) {
        ASSERT_NO_FATAL_FAILURE(startAtRate(targetRate));
        install(*application, rdram.data());
        // The workload thread is between workloads: its worker can change hands.
        CommandWorker& worker = *inside().workloadGraphicsWorker;
        auto held = std::make_unique<HeldFenceQueue>(std::move(worker.commandQueue), *inside().workloadQueue);
        gate = held.get();
        worker.commandQueue = std::move(held);
        inside().presentQueue->setFrameObserver([this](const PresentedFrame& frame) {
            {
                std::lock_guard lock(mutex);
                presented.emplace_back(frame.presentId, frame.frameIndex);
            }
            condition.notify_all();
        });
    }

    bool waitForPresented(uint64_t presentId, uint32_t frameIndex) {
        std::unique_lock lock(mutex);
        return condition.wait_for(lock, Patience, [&] {
            for (const auto& frame : presented) {
                if (frame == std::make_pair(presentId, frameIndex)) return true;
            }
            return false;
        });
    }

    HeldFenceQueue* gate = nullptr;
    std::mutex mutex;
    std::condition_variable condition;
    std::vector<std::pair<uint64_t, uint32_t>> presented;
};

TEST_F(WorkloadProcessingTest, APresentRequestIsShownWhileAnInBetweenFrameWaitsForTheGpu) {
    // At twice the game's rate each game frame after the first yields its own picture and one
    // in-between frame. The present request for a game frame arrives while that in-between
    // frame is waiting for the GPU: the present thread shows the game frame's own picture
    // meanwhile, and the in-between frame once the GPU is done with it.
    start(60);
    moveSquare(rdram.data(), -1);
    application->processDisplayLists(rdram.data(), kList, 0, true);
    application->updateScreen();
    ASSERT_TRUE(waitForPresented(inside().renderState->presentCounter, 0));

    moveSquare(rdram.data(), 0);
    gate->holdAfterWorkload(inside().renderState->workloadCounter + 1);
    application->processDisplayLists(rdram.data(), kList, 0, true);
    ASSERT_TRUE(gate->waitUntilHolding());
    application->updateScreen();
    const uint64_t request = inside().renderState->presentCounter;
    EXPECT_TRUE(waitForPresented(request, 0)) << "the present thread waited for the in-between frame's GPU work";

    gate->letGo();
    EXPECT_TRUE(waitForPresented(request, 1));
}

}  // namespace
}  // namespace Lantern
