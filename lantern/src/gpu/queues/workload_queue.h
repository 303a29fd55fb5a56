#pragma once

// Decouples display-list interpretation from GPU rendering. The render state records each
// frame into the workload under the write cursor and publishes it; the "Lantern Workload"
// thread takes published workloads in order and renders each one, possibly several times
// with different interpolation weights, and keeps the presentation parameters that follow
// the user configuration up to date. The "Lantern Idle" thread submits a tiny compute
// dispatch every millisecond while `idleWorkActive` is on and no workload is being recorded.

#include "lantern/src/common/profiling_timer.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "lantern/src/gpu/interpolation/frame_interpolator.h"
#include "lantern/src/gpu/interpolation/interpolation_matcher.h"
#include "lantern/src/gpu/interpolation/interpolation_schedule.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/hle/workload.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Lantern {

class BufferTransferQueue;
class CommandWorker;
class FramebufferRenderer;
class ShaderCache;
class ShaderLibrary;
class TextureCache;
struct FrameSharedState;
struct FramebufferRendererDescriptors;
struct FramebufferRendererSetHolder;

struct WorkloadQueueSetup {
    rhi::RenderDevice* device = nullptr;
    CommandWorker* worker = nullptr;
    BufferTransferQueue* transferQueues[3] = {};
    PresentQueue* presentQueue = nullptr;
    FrameSharedState* frameSharedState = nullptr;
    ShaderCache* shaderCache = nullptr;
    TextureCache* textureCache = nullptr;
    ShaderLibrary* shaderLibrary = nullptr;
    uint32_t graphicsAPI = 4;
};

// Presentation parameters of one workload, derived from the user configuration.
struct ScreenParameters {
    float resolutionScale[2] = {1.0f, 1.0f};
    float reserved[2] = {0.0f, 0.0f};
    uint32_t downsampleMultiplier = 1;
    float nativeAspect = 1.0f;
    float targetAspect = 1.0f;
    float aspectScale = 1.0f;
    float extendedAspectBlend = 1.0f;
    uint32_t targetRate = 0;  // Hz; 0 = no interpolation
    uint8_t postBlendNoise = 0;
    uint8_t postBlendNoiseNegative = 0;
};

// Everything one rendering of a workload is given.
struct WorkloadFrame {
    uint32_t workloadIndex = 0;
    InterpolationMatcher* currentMatcher = nullptr;
    InterpolationMatcher* previousMatcher = nullptr;
    const ScreenParameters* screen = nullptr;
    DebuggerSelection selection;
    float currentWeight = 1.0f;
    float previousWeight = 0.0f;
    float weightStep = 0.0f;
    PendingFramebuffer pendingFramebuffer;
    int32_t pendingPairIndex = -1;
    RenderTarget* target = nullptr;
    uint32_t targetIndex = 0;
    bool matchUploads = false;
    bool matchTiles = false;
    bool matchVectorPairs = false;
};

class WorkloadQueue {
public:
    static constexpr uint32_t WorkloadCount = 4;

    WorkloadQueue();
    ~WorkloadQueue();
    WorkloadQueue(const WorkloadQueue&) = delete;
    WorkloadQueue& operator=(const WorkloadQueue&) = delete;

    void start(const WorkloadQueueSetup& setup);
    // Publishes the workload under the write cursor; blocks while the ring is full.
    void advanceWriteCursor();
    uint32_t previousWorkloadIndex() const;
    void repeatLastWorkload();
    void waitForWorkloadId(uint64_t id);
    // The same, giving up after `timeout`; true when the workload was processed or the queue stopped.
    bool waitForWorkloadIdFor(uint64_t id, std::chrono::milliseconds timeout);
    // The same while `waiting` holds; whoever clears it calls `wakeIdWaiters` so that the wait
    // sees it. True when the workload was processed or the queue stopped.
    bool waitForWorkloadIdWhile(uint64_t id, const std::atomic<bool>& waiting);
    void wakeIdWaiters();
    void waitForProcessingStep();
    void updateMultisampling();
    void updateScreenParameters(const uint32_t viOutputSize[2], ScreenParameters& screen);
    // Renders one frame of a workload: vertex passes, framebuffer pairs, and their write bookkeeping.
    void processWorkload(const WorkloadFrame& frame);

    // Replaces the rendering of one frame (tests record what they are given).
    using Processor = std::function<void(WorkloadQueue& queue, const WorkloadFrame& frame)>;
    void setProcessor(Processor processor) { processor_ = std::move(processor); }

    // The clock the frame budgets are measured with, in microseconds; tests stop it.
    std::function<int64_t()> microsecondClock;

    Workload& workloadUnderWriteCursor() { return *workloads[writeCursor]; }
    uint32_t idleDispatchCount() const { return idleDispatches_.load(); }
    bool isRunning() const { return running.load(); }

    WorkloadQueueSetup setupRecord;
    std::array<std::unique_ptr<Workload>, WorkloadCount> workloads;
    uint32_t processCursor = 0;
    uint32_t writeCursor = 0;
    uint32_t releaseCursor = 3;
    std::mutex ringMutex;
    std::condition_variable ringCondition;
    uint64_t lastProcessedWorkloadId = 0;
    uint64_t lastPresentId = 0;
    std::mutex idMutex;
    std::condition_variable idCondition;
    std::unique_ptr<std::thread> workloadThread;
    std::unique_ptr<std::thread> idleThread;
    uint8_t idleWork = 0;
    std::mutex idleMutex;
    std::condition_variable idleCondition;
    std::mutex submissionMutex;
    std::mutex processingMutex;
    std::atomic<bool> running{false};
    std::atomic<uint8_t> ubershadersOnly{0};
    std::atomic<uint8_t> ubershadersVisible{0};
    std::unique_ptr<FramebufferRenderer> framebufferRenderer;
    std::unique_ptr<RenderFramebufferStorage> framebufferStorage;
    // One per interpolation pass, each with its own transfer queue.
    enum InterpolatorSlot : uint32_t {
        TileInterpolator = 0,
        VectorPairInterpolator,
        ProjectionInterpolator,
        WorldInterpolator
    };
    std::array<FrameInterpolator, 4> interpolators;
    std::unique_ptr<FramebufferRendererDescriptors> rendererDescriptors;
    std::unique_ptr<FramebufferRendererSetHolder> rendererSetHolder;
    std::unique_ptr<RenderTarget> depthTarget;
    std::unique_ptr<rhi::RenderQueryPool> queryPool;
    // The idle dispatch's own list and fence, never shared with the rendering worker.
    std::unique_ptr<CommandWorker> idleWorker;
    TexturePool texturePool;
    ProfilingTimer renderTimer{120};
    ProfilingTimer gpuTimer{120};
    ProfilingTimer matchingTimer{120};
    ProfilingTimer workloadTimer{120};
    std::array<InterpolationMatcher, 2> matchers;
    uint32_t previousMatcher = 1;
    uint32_t currentMatcher = 0;

private:
    void workloadThreadLoop();
    void idleThreadLoop();
    bool takeNextWorkload(uint32_t& index);
    // The queue or the present thread has stopped: waits for it to show frames end.
    bool presentWaitEnds() const;
    // One workload, in the order of its steps: its present, the screen parameters, the matchers
    // and the displayed framebuffer; matching, the number of frames and the present slot; the
    // interpolation targets, the frames themselves, then the slot and the workload closed.
    struct WorkloadRun;
    void handleWorkload(uint32_t index);
    void chooseMatchers(uint32_t index, const Workload& workload);
    void findPendingFramebuffer(const Workload& workload, PendingFramebuffer& pending, int32_t& pairIndex);
    void matchWorkload(WorkloadRun& run);
    void countFrames(WorkloadRun& run);
    void claimPresentSlot(WorkloadRun& run);
    void growInterpolationTargets(WorkloadRun& run);
    void renderFrames(WorkloadRun& run);
    // A frame after the first is given up once the workload's frames run past their time.
    bool outOfTime(const WorkloadRun& run, uint32_t frameIndex) const;
    WorkloadFrame frameOfWorkload(const WorkloadRun& run);
    // An in-between frame's own target, once the present thread has shown what it held; the
    // present and render-target locks are each taken alone.
    void takeInterpolationTarget(WorkloadRun& run, WorkloadFrame& frame);
    // Counts an in-between frame as rendered for the present thread; stops when a newer
    // workload waits.
    void handInterpolatedFrame(WorkloadRun& run, uint32_t frameIndex);
    void endPresentSlot(const WorkloadRun& run);
    void finishWorkload(const WorkloadRun& run);
    void publishProcessedId(uint64_t id);
    void releaseWorkload();
    void submitIdleDispatch();
    void renderFrame(const WorkloadFrame& frame);
    // Blends the frame's interpolated lists and sends them; returns the transfer queues that got uploads.
    std::vector<BufferTransferQueue*> interpolateFrame(const WorkloadFrame& frame, bool& viewProjectionsSent,
                                                       bool& worldTransformsSent);

    Processor processor_;
    InterpolationSchedule schedule_;
    std::atomic<uint32_t> idleDispatches_{0};
};

}  // namespace Lantern
