// The workload ring and its two threads, with a recording frame renderer in place of the
// GPU rendering work and the idle dispatch running on the software GPU.

#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Lantern {
namespace {

using namespace std::chrono_literals;

struct RecordedFrame {
    uint32_t workload;
    float previousWeight;
    float currentWeight;
    bool hasTarget;
    uint32_t targetIndex;
};

class WorkloadQueueTest : public rhi::test::VulkanTest {
protected:
    void SetUp() override {
        VulkanTest::SetUp();
        worker = std::make_unique<CommandWorker>(device.get(), "Workload Graphics", rhi::RenderCommandListType::DIRECT);
        library = std::make_unique<ShaderLibrary>(false, true);
        library->createPipelines(renderInterface.get(), device.get());
        shared.userConfiguration.idleWorkActive = false;
    }
    void TearDown() override {
        openGate();
        queue.reset();
        library.reset();
        worker.reset();
        VulkanTest::TearDown();
    }

    void startQueue() {
        queue = std::make_unique<WorkloadQueue>();
        // A stopped clock: frames are never cut for time, however loaded the machine is.
        queue->microsecondClock = [] { return int64_t(0); };
        queue->setProcessor([this](WorkloadQueue&, const WorkloadFrame& frame) {
            std::unique_lock lock(mutex);
            frames.push_back({frame.workloadIndex, frame.previousWeight, frame.currentWeight, frame.target != nullptr,
                              frame.targetIndex});
            changed.notify_all();
            changed.wait(lock, [this] { return gateOpen; });
        });
        WorkloadQueueSetup setup;
        setup.device = device.get();
        setup.worker = worker.get();
        setup.presentQueue = &present;
        setup.frameSharedState = &shared;
        setup.shaderLibrary = library.get();
        setup.graphicsAPI = 1;
        queue->start(setup);
    }

    // Fills the workload under the write cursor and publishes it.
    void publish(uint32_t sourceRate = 0, bool withPresentedFramebuffer = false) {
        Workload& workload = queue->workloadUnderWriteCursor();
        workload.begin(nextId);
        workload.workloadId = nextId++;
        workload.sourceRate = sourceRate;
        workload.viOutputSize[0] = 320;
        workload.viOutputSize[1] = 240;
        if (withPresentedFramebuffer) {
            workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
            workload.framebufferPairs[0].drawColorArea = {0, 0, 1280, 960};
            workload.framebufferPairs[0].drawCallCount = 1;
            std::lock_guard lock(shared.renderTargetMutex);
            shared.framebufferManager.get(0x100000, 2, 320, 240)->displayed = true;
        }
        queue->advanceWriteCursor();
    }

    std::vector<RecordedFrame> waitForFrames(size_t count) {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 20s, [&] { return frames.size() >= count; })) << frames.size();
        return frames;
    }

    void closeGate() {
        std::lock_guard lock(mutex);
        gateOpen = false;
    }
    void openGate() {
        {
            std::lock_guard lock(mutex);
            gateOpen = true;
        }
        changed.notify_all();
    }

    std::unique_ptr<CommandWorker> worker;
    std::unique_ptr<ShaderLibrary> library;
    FrameSharedState shared;
    PresentQueue present;
    std::unique_ptr<WorkloadQueue> queue;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<RecordedFrame> frames;
    bool gateOpen = true;
    uint64_t nextId = 1;
};

TEST_F(WorkloadQueueTest, TheWriterStopsAtTheReleaseCursor) {
    startQueue();
    closeGate();
    publish();
    publish();
    waitForFrames(1);  // workload 0 is being rendered and holds its slot
    std::atomic<bool> published{false};
    std::thread writer([&] {
        publish();
        published = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(published.load());
    {
        std::lock_guard lock(queue->ringMutex);
        EXPECT_EQ(queue->writeCursor, 2u);
        EXPECT_EQ(queue->releaseCursor, 3u);
    }
    openGate();
    writer.join();
    EXPECT_TRUE(published.load());
    waitForFrames(3);
    queue->waitForWorkloadId(3);
    std::lock_guard lock(queue->ringMutex);
    EXPECT_EQ(queue->writeCursor, 3u);
}

TEST_F(WorkloadQueueTest, WithoutATargetRateEachWorkloadRendersOnce) {
    startQueue();
    publish(30, true);
    publish(30, true);
    const std::vector<RecordedFrame> recorded = waitForFrames(2);
    queue->waitForWorkloadId(2);
    ASSERT_EQ(recorded.size(), 2u);
    for (uint32_t i = 0; i < 2; i++) {
        EXPECT_EQ(recorded[i].workload, i);
        EXPECT_EQ(recorded[i].previousWeight, 0.0f);
        EXPECT_EQ(recorded[i].currentWeight, 1.0f);
        EXPECT_FALSE(recorded[i].hasTarget);
    }
}

TEST_F(WorkloadQueueTest, ThirtyToSixtyRendersTwoInterpolatedFrames) {
    shared.userConfiguration.refreshRate = RefreshRate::Manual;
    shared.userConfiguration.refreshRateTarget = 60;
    startQueue();
    publish(30, true);
    publish(30, true);
    const std::vector<RecordedFrame> recorded = waitForFrames(4);
    ASSERT_EQ(recorded.size(), 4u);
    for (uint32_t workload = 0; workload < 2; workload++) {
        SCOPED_TRACE(workload);
        const RecordedFrame& first = recorded[2 * workload];
        const RecordedFrame& second = recorded[2 * workload + 1];
        EXPECT_EQ(first.workload, workload);
        EXPECT_FLOAT_EQ(first.previousWeight, 0.0f);
        EXPECT_FLOAT_EQ(first.currentWeight, 0.5f);
        EXPECT_FALSE(first.hasTarget);
        EXPECT_FLOAT_EQ(second.previousWeight, 0.5f);
        EXPECT_FLOAT_EQ(second.currentWeight, 1.0f);
        EXPECT_TRUE(second.hasTarget);
        EXPECT_EQ(second.targetIndex, 0u);
    }
    std::lock_guard lock(shared.renderTargetMutex);
    EXPECT_EQ(shared.interpolationTargets.size(), 1u);
    EXPECT_EQ(shared.displayedCandidates, std::vector<uint32_t>{0x100000});
}

TEST_F(WorkloadQueueTest, AFramePastItsBudgetIsNotRendered) {
    shared.userConfiguration.refreshRate = RefreshRate::Manual;
    shared.userConfiguration.refreshRateTarget = 60;
    startQueue();
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    queue->microsecondClock = [now] { return now->fetch_add(20000); };  // each look costs 20 ms
    publish(30, true);
    const std::vector<RecordedFrame> recorded = waitForFrames(1);
    queue->waitForWorkloadId(1);
    queue->waitForProcessingStep();
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_FLOAT_EQ(recorded[0].currentWeight, 0.5f);
    std::lock_guard lock(shared.presentMutex);
    EXPECT_EQ(shared.presentProgress[shared.presentProgressIndex].finished, 1);
    EXPECT_EQ(shared.presentProgress[shared.presentProgressIndex].frameCount, 2u);
}

TEST_F(WorkloadQueueTest, FramesGivenUpForTimeStillMoveTheGameClock) {
    // 30 Hz on 90 Hz: three frames per workload. The first workload runs out of time after its
    // first frame; the two frames it gave up must count, or the next workload would start with
    // an extra frame behind the display's clock (weights clamped to 0, the picture stepping back).
    shared.userConfiguration.refreshRate = RefreshRate::Manual;
    shared.userConfiguration.refreshRateTarget = 90;
    startQueue();
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    auto cost = std::make_shared<std::atomic<int64_t>>(20000);  // each look at the clock costs 20 ms
    queue->microsecondClock = [now, cost] { return now->fetch_add(cost->load()); };
    publish(30, true);
    queue->waitForWorkloadId(1);
    queue->waitForProcessingStep();
    cost->store(0);
    publish(30, true);
    const std::vector<RecordedFrame> recorded = waitForFrames(4);
    queue->waitForWorkloadId(2);
    queue->waitForProcessingStep();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FLOAT_EQ(recorded[0].currentWeight, 1.0f / 3.0f);
    const float expected[3][2] = {{0.0f, 1.0f / 3.0f}, {1.0f / 3.0f, 2.0f / 3.0f}, {2.0f / 3.0f, 1.0f}};
    for (uint32_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorded[1 + i].workload, 1u);
        EXPECT_FLOAT_EQ(recorded[1 + i].previousWeight, expected[i][0]);
        EXPECT_FLOAT_EQ(recorded[1 + i].currentWeight, expected[i][1]);
    }
}

// A render-target reset (a new resolution, a resized window) drops the in-between targets. The
// present thread may still be drawing the last workload's in-between frames from its own copy of
// their pointers; the reset waits until it has let go of them.
TEST_F(WorkloadQueueTest, ARenderTargetResetWaitsForThePresentThreadToLetGoOfTheInBetweenTargets) {
    shared.userConfiguration.refreshRate = RefreshRate::Manual;
    shared.userConfiguration.refreshRateTarget = 60;
    startQueue();
    publish(30, true);
    waitForFrames(2);
    queue->waitForWorkloadId(1);
    queue->waitForProcessingStep();
    const RenderTarget* held = nullptr;
    {
        // What the present thread does as it chooses the workload's image.
        std::lock_guard lock(shared.renderTargetMutex);
        ASSERT_EQ(shared.interpolationTargets.size(), 1u);
        held = shared.interpolationTargets[0].get();
        shared.presentHoldsInterpolationTargets.store(true);
    }
    {
        // Every frame drawn has been shown; the present thread is on its last one.
        std::lock_guard lock(shared.presentMutex);
        PresentProgress& progress = shared.presentProgress[shared.presentProgressIndex];
        progress.presented = progress.rendered;
    }
    {
        std::lock_guard lock(shared.configurationMutex);
        shared.renderTargetReset = 1;
    }
    publish(30, true);
    // However long it is given, the next workload renders nothing while the targets are held.
    std::this_thread::sleep_for(200ms);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(frames.size(), 2u);
    }
    {
        std::lock_guard lock(shared.renderTargetMutex);
        ASSERT_EQ(shared.interpolationTargets.size(), 1u);
        EXPECT_EQ(shared.interpolationTargets[0].get(), held);
    }
    {
        // What the present thread does once it has drawn them.
        std::lock_guard lock(shared.presentMutex);
        shared.presentHoldsInterpolationTargets.store(false);
    }
    shared.presentCondition.notify_all();
    const std::vector<RecordedFrame> recorded = waitForFrames(4);
    queue->waitForWorkloadId(2);
    queue->waitForProcessingStep();
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[2].workload, 1u);
    EXPECT_EQ(recorded[3].workload, 1u);
    std::lock_guard lock(shared.renderTargetMutex);
    EXPECT_EQ(shared.renderTargetReset, 0);
    EXPECT_EQ(shared.interpolationTargets.size(), 1u);
}

TEST_F(WorkloadQueueTest, AReplayRendersAgainWithoutRelease) {
    startQueue();
    publish();
    waitForFrames(1);
    queue->waitForWorkloadId(1);
    queue->waitForProcessingStep();
    {
        std::lock_guard lock(queue->ringMutex);
        EXPECT_EQ(queue->releaseCursor, 0u);
    }
    Workload& last = *queue->workloads[queue->previousWorkloadIndex()];
    last.isReplay = 1;
    last.debuggerWeight = 0.25f;
    queue->repeatLastWorkload();
    std::vector<RecordedFrame> recorded = waitForFrames(2);
    queue->waitForProcessingStep();
    EXPECT_EQ(recorded[1].workload, 0u);
    EXPECT_FLOAT_EQ(recorded[1].currentWeight, 0.25f);
    EXPECT_FLOAT_EQ(recorded[1].previousWeight, 0.75f);
    {
        std::lock_guard lock(queue->ringMutex);
        EXPECT_EQ(queue->releaseCursor, 0u);
    }

    publish();
    recorded = waitForFrames(3);
    queue->waitForWorkloadId(2);
    queue->waitForProcessingStep();
    EXPECT_EQ(recorded[2].workload, 1u);
    std::lock_guard lock(queue->ringMutex);
    EXPECT_EQ(queue->releaseCursor, 1u);
}

TEST_F(WorkloadQueueTest, TheIdleDispatchRunsOnTheDevice) {
    startQueue();
    UserConfiguration configuration;
    configuration.idleWorkActive = true;
    shared.setUserConfiguration(configuration, false);
    publish();  // the workload thread takes the changed configuration
    for (int i = 0; i < 10000 && queue->idleDispatchCount() < 3; i++) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_GE(queue->idleDispatchCount(), 3u);
    std::lock_guard lock(shared.configurationMutex);
    EXPECT_EQ(shared.userConfigurationApplied, 1);
    EXPECT_EQ(shared.userConfigurationChanged, 0);
}

// Rendering also records and runs work on its worker outside the frame's final submission (the
// framebuffer operations). Idle dispatches made meanwhile must not begin, submit or wait on that
// same list: a list begun again while the driver still runs it is freed under the driver.
TEST_F(WorkloadQueueTest, IdleDispatchesLeaveTheRenderingListAlone) {
    std::vector<uint8_t> source(256);
    for (size_t i = 0; i < source.size(); i++) source[i] = uint8_t(i * 7 + 3);
    auto upload = makeUploadBuffer(source.data(), source.size());
    auto readback = makeBuffer(source.size(), rhi::RenderHeapType::READBACK);
    UserConfiguration configuration;
    configuration.idleWorkActive = true;
    shared.setUserConfiguration(configuration, false);
    startQueue();
    std::atomic<bool> sawIdleDispatches{false};
    queue->setProcessor([&](WorkloadQueue& q, const WorkloadFrame&) {
        CommandWorker* rendering = q.setupRecord.worker;
        rendering->commandList->begin();
        const rhi::RenderBufferBarrier toCopy = {readback.get()};
        rendering->commandList->barriers(rhi::RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
        rendering->commandList->copyBufferRegion(readback->at(0), upload->at(0), source.size());
        // Idle dispatches run while this list is being recorded.
        const uint32_t before = q.idleDispatchCount();
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (q.idleDispatchCount() < before + 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        sawIdleDispatches = q.idleDispatchCount() >= before + 2;
        rendering->commandList->end();
        rendering->execute();
        rendering->wait();
        std::lock_guard lock(mutex);
        frames.push_back({0u, 0.0f, 1.0f, false, 0});
        changed.notify_all();
    });
    publish();
    waitForFrames(1);
    EXPECT_TRUE(sawIdleDispatches.load());
    EXPECT_EQ(readBack(readback.get(), source.size()), source);
}

TEST_F(WorkloadQueueTest, AnIdWaitEndsWithItsWorkloadOrWhenItsCallerStopsWaiting) {
    startQueue();
    std::atomic<bool> waiting{true};
    std::atomic<bool> ended{false};
    bool reached = true;
    std::thread waiter([&] {
        reached = queue->waitForWorkloadIdWhile(2, waiting);
        ended = true;
    });
    // Workload 1 is rendered; the waiter, waiting for workload 2, goes on waiting.
    publish();
    queue->waitForWorkloadId(1);
    queue->waitForProcessingStep();
    EXPECT_FALSE(ended.load());
    waiting = false;
    queue->wakeIdWaiters();
    waiter.join();
    EXPECT_FALSE(reached);

    // A waiter for a workload that comes is let go by its rendering, with its caller still waiting.
    waiting = true;
    std::thread second([&] { reached = queue->waitForWorkloadIdWhile(2, waiting); });
    publish();
    second.join();
    EXPECT_TRUE(reached);
    EXPECT_TRUE(waiting.load());
}

TEST_F(WorkloadQueueTest, StoppingJoinsBothThreadsWhileTheyWait) {
    UserConfiguration configuration;
    configuration.idleWorkActive = true;
    shared.setUserConfiguration(configuration, false);
    startQueue();
    publish();
    waitForFrames(1);
    EXPECT_TRUE(queue->isRunning());
    queue.reset();  // both threads blocked on their condition variables (or sleeping) must end
    SUCCEED();
}

}  // namespace
}  // namespace Lantern
