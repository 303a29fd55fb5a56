// The workload ring lets the interpreting thread run ahead of the GPU by up to two frames
// while the workload thread renders, and frame interpolation lets the output run at the
// display's rate rather than the game's. Interpolated frames are only rendered while they
// fit in the source frame's time; a newer workload waiting stops generation at once, and
// falling behind the present thread drops one interpolated frame from the next workload.

#include "lantern/src/gpu/queues/workload_queue.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/thread_utilities.h"
#include "lantern/src/common/timing.h"
#include "lantern/src/gpu/framebuffers/framebuffer_renderer.h"
#include "lantern/src/gpu/framebuffers/vertex_passes.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/shaders/shader_library.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace Lantern {

namespace {

// Cursors wrap by masking, which only works while WorkloadCount is a power of two: with 4 slots
// the mask is 3, and (3 + 1) & 3 brings the cursor back to 0.
constexpr uint32_t RingMask = WorkloadQueue::WorkloadCount - 1;

}  // namespace

WorkloadQueue::WorkloadQueue() {
    // The frame budget in renderFrames and outOfTime is worked out in this clock's unit, so a
    // replacement has to count microseconds as well.
    microsecondClock = [] { return Timer::current() / 1000; };
    for (auto& workload : workloads) {
        workload = std::make_unique<Workload>();
        workload->reset();
    }
}

// The flag drops first, then each mutex is taken and let go before its notification. A waiter that
// tested its condition just before the flag changed is asleep by the time the mutex is free, so
// the wake-up can't slip past it. Both threads are joined before the resets, since they use the
// objects being reset.
WorkloadQueue::~WorkloadQueue() {
    running.exchange(false);
    { std::lock_guard lock(ringMutex); }
    ringCondition.notify_all();
    { std::lock_guard lock(idleMutex); }
    idleCondition.notify_all();
    // The shared state is null when start was never called. The workload thread can be waiting on
    // this condition in several steps, and those waits end through presentWaitEnds.
    if (setupRecord.frameSharedState != nullptr) {
        std::lock_guard lock(setupRecord.frameSharedState->presentMutex);
        setupRecord.frameSharedState->presentCondition.notify_all();
    }
    if (workloadThread != nullptr) workloadThread->join();
    if (idleThread != nullptr) idleThread->join();
    { std::lock_guard lock(idMutex); }
    idCondition.notify_all();
    idleWorker.reset();
    depthTarget.reset();
    queryPool.reset();
    rendererSetHolder.reset();
    rendererDescriptors.reset();
    for (FrameInterpolator& interpolator : interpolators) interpolator.reset();
    framebufferStorage.reset();
    framebufferRenderer.reset();
}

// The threads come last because their loops use what is created above. The running flag must be
// set before they are launched, or a loop could read false on its first test and exit at once.
void WorkloadQueue::start(const WorkloadQueueSetup& setup) {
    setupRecord = setup;
    rhi::RenderDevice* device = setup.device;
    rendererDescriptors = std::make_unique<FramebufferRendererDescriptors>(device);
    rendererSetHolder = std::make_unique<FramebufferRendererSetHolder>(device);
    framebufferRenderer =
        std::make_unique<FramebufferRenderer>(setup.worker, true, setup.graphicsAPI, setup.shaderLibrary);
    framebufferStorage = std::make_unique<RenderFramebufferStorage>(device);
    queryPool = device->createQueryPool(2);
    for (uint32_t slot : {WorldInterpolator, ProjectionInterpolator, TileInterpolator, VectorPairInterpolator}) {
        interpolators[slot].create(device);
    }
    // The idle dispatch records on a list of its own, never on the rendering worker's: the
    // submission lock only covers a frame's recording and submission, and a list begun again
    // while the driver still runs it is freed under the driver.
    if (device != nullptr) {
        idleWorker = std::make_unique<CommandWorker>(device, "Workload Idle", rhi::RenderCommandListType::DIRECT);
    }
    running.exchange(true);
    workloadThread = std::make_unique<std::thread>(&WorkloadQueue::workloadThreadLoop, this);
    idleThread = std::make_unique<std::thread>(&WorkloadQueue::idleThreadLoop, this);
}

// Blocks the writer while the ring is full. With 4 slots, releaseCursor 1 and writeCursor 0, the
// next slot would be 1, so the call sleeps until releaseWorkload moves the release cursor to 2.
// During shutdown the wait ends and the cursor moves regardless.
void WorkloadQueue::advanceWriteCursor() {
    {
        std::unique_lock lock(ringMutex);
        const uint32_t next = (writeCursor + 1) & RingMask;
        // The writer never reaches the release cursor: that slot may still be rendered.
        ringCondition.wait(lock, [&] { return next != releaseCursor || !running.load(); });
        writeCursor = next;
    }
    ringCondition.notify_all();
}

uint32_t WorkloadQueue::previousWorkloadIndex() const { return writeCursor == 0 ? RingMask : writeCursor - 1; }

// Stepping processCursor to one behind writeCursor makes the two differ again, so takeNextWorkload
// hands out the newest finished slot once more. The slot should be marked isReplay: finishWorkload
// then leaves releaseCursor alone, where a second release would push it one slot too far.
void WorkloadQueue::repeatLastWorkload() {
    {
        std::lock_guard lock(ringMutex);
        processCursor = previousWorkloadIndex();
    }
    ringCondition.notify_all();
}

// The test is "at least", so ids have to grow from workload to workload. An id is published after
// the workload's first frame, so returning doesn't mean its interpolated frames are done. Shutdown
// also ends the wait.
void WorkloadQueue::waitForWorkloadId(uint64_t id) {
    std::unique_lock lock(idMutex);
    idCondition.wait(lock, [&] { return lastProcessedWorkloadId >= id || !running.load(); });
}

// False means the timeout passed with the id still unprocessed; shutdown reports true, just as
// reaching the id does.
bool WorkloadQueue::waitForWorkloadIdFor(uint64_t id, std::chrono::milliseconds timeout) {
    std::unique_lock lock(idMutex);
    return idCondition.wait_for(lock, timeout, [&] { return lastProcessedWorkloadId >= id || !running.load(); });
}

// Adds a caller-owned flag as a third way out. Clearing the flag wakes nobody by itself, so the
// caller follows it with wakeIdWaiters. The result is false only when the flag alone ended the
// wait.
bool WorkloadQueue::waitForWorkloadIdWhile(uint64_t id, const std::atomic<bool>& waiting) {
    std::unique_lock lock(idMutex);
    idCondition.wait(lock, [&] { return lastProcessedWorkloadId >= id || !running.load() || !waiting.load(); });
    return lastProcessedWorkloadId >= id || !running.load();
}

// The empty lock makes sure a waiter is either asleep or yet to test its condition, so a flag
// cleared before this call can't go unnoticed.
void WorkloadQueue::wakeIdWaiters() {
    { std::lock_guard lock(idMutex); }
    idCondition.notify_all();
}

// handleWorkload holds this mutex for a workload's whole handling, so taking it once waits out the
// workload in progress. It is let go again before returning, so nothing keeps the next workload
// from starting.
void WorkloadQueue::waitForProcessingStep() { std::lock_guard lock(processingMutex); }

// Takes no lock of its own, so the caller has to keep the workload thread from rendering while the
// targets go. The null checks allow a call before start.
void WorkloadQueue::updateMultisampling() {
    if (framebufferStorage != nullptr) framebufferStorage->clear();
    depthTarget.reset();
    if (framebufferRenderer != nullptr) framebufferRenderer->destroyDummyTargets();
}

// An installed processor replaces the built-in rendering entirely. With neither a processor nor
// the full setup nothing is drawn, yet ids, present slots and timing still advance in the callers.
void WorkloadQueue::processWorkload(const WorkloadFrame& frame) {
    if (processor_) {
        processor_(*this, frame);
    } else if (setupRecord.frameSharedState != nullptr && setupRecord.shaderCache != nullptr &&
               framebufferRenderer != nullptr) {
        renderFrame(frame);
    }
}

// Runs at the head of each workload and holds the configuration lock throughout, so all of its
// frames share one set of values. The present and render-target locks are taken inside it; code
// that nests these locks must keep that order.
void WorkloadQueue::updateScreenParameters(const uint32_t viOutputSize[2], ScreenParameters& screen) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    std::lock_guard configurationLock(shared.configurationMutex);
    const UserConfiguration& configuration = shared.userConfiguration;
    // Reading the flag also clears it, so one resize causes one reset of the targets below.
    const bool swapChainSizeChanged = std::exchange(shared.swapChainSizeChanged, 0) != 0;
    const uint32_t width = viOutputSize[0];
    const uint32_t height = viOutputSize[1];
    // A zero height would divide by zero, so the aspect falls back to 4:3 and the height used for
    // scaling to 240. Other heights count as at least 60, which bounds the integer scale.
    const float nativeAspect = height != 0 ? float(width) / float(height) : 4.0f / 3.0f;
    const uint32_t viHeight = height != 0 ? std::max<uint32_t>(height, 60) : 240;
    const uint32_t swapWidth = shared.swapChainWidth;
    const uint32_t swapHeight = shared.swapChainHeight;
    const bool swapKnown = swapWidth != 0 && swapHeight != 0;

    float targetAspect = nativeAspect;
    if (configuration.aspectRatio == AspectRatio::Expand) {
        // Expanding never narrows the picture: a 4:3 game in a 16:9 window gets 1.78, while in a
        // square window it keeps 1.33.
        targetAspect = swapKnown ? std::max(nativeAspect, float(swapWidth) / float(swapHeight)) : nativeAspect;
    } else if (configuration.aspectRatio == AspectRatio::Manual) {
        targetAspect = float(configuration.aspectTarget);
    }

    float extendedBlend = 0.0f;
    if (configuration.extAspectRatio == AspectRatio::Expand) {
        extendedBlend = 1.0f;
    } else if (configuration.extAspectRatio == AspectRatio::Manual && swapKnown) {
        // The blend is how far the extended target lies between the native and the target aspect.
        // With native 1.333, target 1.778 and extended 1.556 it is 0.222 / 0.444, about 0.5. A
        // target no wider than native gives 0, which also avoids dividing by zero.
        const float d = float(configuration.extAspectTarget) - nativeAspect;
        const float e = targetAspect - nativeAspect;
        extendedBlend = (d > 0.0f && e > 0.0f) ? std::clamp(d / e, 0.0f, 1.0f) : 0.0f;
    }

    float resolutionScale = 1.0f;
    if (configuration.resolution == Resolution::WindowIntegerScale) {
        // Rounds up so that the rendering is never smaller than the window: 1080 lines over a
        // height of 240 is 4.5, which becomes 5. An unknown window height leaves the scale at 1.
        resolutionScale = swapHeight != 0 ? std::max(1.0f, std::ceil(float(swapHeight) / float(viHeight))) : 1.0f;
    } else if (configuration.resolution == Resolution::Manual) {
        resolutionScale = float(configuration.resolutionMultiplier);
    }

    screen.nativeAspect = nativeAspect;
    screen.targetAspect = targetAspect;
    screen.aspectScale = targetAspect / nativeAspect;
    screen.extendedAspectBlend = extendedBlend;
    // Only the horizontal scale carries the aspect change. Going from 4:3 to 16:9 at scale 5 gives
    // about 6.67 across and 5 down.
    screen.resolutionScale[0] = screen.aspectScale * resolutionScale;
    screen.resolutionScale[1] = resolutionScale;
    shared.resolutionScale[0] = screen.resolutionScale[0];
    shared.resolutionScale[1] = screen.resolutionScale[1];
    screen.downsampleMultiplier = uint32_t(configuration.downsampleMultiplier);

    // Zero stands for no target rate: matchWorkload then skips matching and countFrames leaves
    // interpolation off.
    uint32_t targetRate = 0;
    if (configuration.refreshRate == RefreshRate::Display) {
        targetRate = shared.displayRefreshRate;
    } else if (configuration.refreshRate == RefreshRate::Manual) {
        targetRate = uint32_t(configuration.refreshRateTarget);
        // A manual rate is capped at the display's when that is known, so 144 on a 60 Hz display
        // becomes 60.
        if (shared.displayRefreshRate != 0) targetRate = std::min(targetRate, shared.displayRefreshRate);
    }
    screen.targetRate = targetRate;
    shared.targetRate = targetRate;
    screen.postBlendNoise = shared.emulatorConfiguration.postBlendNoise;
    screen.postBlendNoiseNegative = shared.emulatorConfiguration.postBlendNoiseNegative;

    if (shared.renderTargetReset != 0 || swapChainSizeChanged) {
        // The targets go once every frame drawn has been shown and the present thread holds no
        // in-between target it chose before: it may still be drawing the last workload's frames
        // from them (that workload is done, so it gets to the end without this thread). It is
        // asked again under the render-target lock, where it takes them.
        for (;;) {
            {
                std::unique_lock presentLock(shared.presentMutex);
                const PresentProgress& progress = shared.presentProgress[shared.presentProgressIndex];
                shared.presentCondition.wait(presentLock, [&] {
                    return (progress.presented >= progress.rendered &&
                            !shared.presentHoldsInterpolationTargets.load()) ||
                           presentWaitEnds();
                });
            }
            std::lock_guard targetLock(shared.renderTargetMutex);
            // The present thread may have picked a target between the wait above and this lock.
            // Continuing drops the lock before waiting again, so the present thread can get on.
            // The second test keeps the loop from spinning once that thread has stopped.
            if (shared.presentHoldsInterpolationTargets.load() && !presentWaitEnds()) continue;
            if (framebufferStorage != nullptr) framebufferStorage->clear();
            shared.renderTargetManager.clear();
            shared.framebufferManager.clearTileCopies();
            shared.renderTargetReset = 0;
            shared.interpolationTargets.clear();
            break;
        }
    }

    // The change flag is only read here; finishWorkload clears it at the end of the workload.
    if (shared.userConfigurationChanged != 0) {
        {
            std::lock_guard idleLock(idleMutex);
            idleWork = configuration.idleWorkActive ? 1 : 0;
        }
        idleCondition.notify_all();
    }
}

// Belongs in each condition that waits for the present thread, because a stopped present thread
// makes no more progress and the wait would never end. Without a present queue only shutdown
// counts.
bool WorkloadQueue::presentWaitEnds() const {
    return !running.load() || (setupRecord.presentQueue != nullptr && setupRecord.presentQueue->hasStopped());
}

// The process cursor moves when a workload is taken, not when it is done, so while one is being
// handled a difference from writeCursor means a newer one is waiting. The slot stays protected by
// releaseCursor. Shutdown wins over queued workloads and leaves the index unset.
bool WorkloadQueue::takeNextWorkload(uint32_t& index) {
    std::unique_lock lock(ringMutex);
    ringCondition.wait(lock, [&] { return processCursor != writeCursor || !running.load(); });
    if (!running.load()) {
        return false;
    }
    index = processCursor;
    processCursor = (index + 1) & RingMask;
    return true;
}

void WorkloadQueue::workloadThreadLoop() {
    nameCurrentThread("Lantern Workload");
    while (running.load()) {
        uint32_t index = 0;
        if (takeNextWorkload(index)) {
            handleWorkload(index);
        }
    }
}

// Two matchers take turns, so the last workload's matcher is still there to match against.
// Replaying the slot the current matcher already holds sets it up again in place; switching there
// would make the workload its own predecessor.
void WorkloadQueue::chooseMatchers(uint32_t index, const Workload& workload) {
    const InterpolationMatcher& current = matchers[currentMatcher];
    const bool switchMatchers =
        workload.isReplay == 0 || (!current.workloadIndices.empty() && current.workloadIndices.front() != index);
    if (switchMatchers) {
        previousMatcher = currentMatcher;
        currentMatcher = 1 - currentMatcher;
    }
    matchers[currentMatcher].setup(workloads, &index, 1);
}

// Looks for the displayed framebuffer this workload drew to, newest pair first, and lists the
// candidate addresses in that order. An unset result turns interpolation off in countFrames.
void WorkloadQueue::findPendingFramebuffer(const Workload& workload, PendingFramebuffer& pending, int32_t& pairIndex) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    std::lock_guard lock(shared.renderTargetMutex);
    shared.displayedCandidates.clear();
    shared.displayedCandidateSet.clear();
    pending = {};
    pairIndex = -1;
    // The decrement in the test lets an unsigned index run from count - 1 down to 0, and a count
    // of 0 skips the loop.
    for (uint32_t i = workload.framebufferPairCount; i-- > 0;) {
        const FramebufferPair& pair = workload.framebufferPairs[i];
        const uint32_t address = pair.colorImageAddress;
        if (pair.drawColorArea.isEmpty() || shared.displayedCandidateSet.count(address) != 0) {
            continue;
        }
        // Recorded before the next test, so the latest non-empty pair decides for its address. If
        // that one is rejected, earlier pairs drawn to the same address are passed over too.
        shared.displayedCandidateSet.insert(address);
        if (!pair.isNotSingleMemoryRect()) {
            continue;
        }
        shared.displayedCandidates.push_back(address);
        if (pending.isUnset()) {
            const Framebuffer* framebuffer = shared.framebufferManager.find(address);
            if (framebuffer != nullptr && framebuffer->displayed) {
                pending = {address, pair.colorImageWidth, pair.colorImagePixelSize, 1};
                pairIndex = int32_t(i);
            }
        }
    }
}

void WorkloadQueue::publishProcessedId(uint64_t id) {
    {
        std::lock_guard lock(idMutex);
        lastProcessedWorkloadId = id;
    }
    idCondition.notify_all();
}

// Once the cursor has moved, the writer may fill the slot again, so the workload must not be read
// after this call.
void WorkloadQueue::releaseWorkload() {
    {
        std::lock_guard lock(ringMutex);
        releaseCursor = (releaseCursor + 1) & RingMask;
    }
    ringCondition.notify_all();
}

// One workload's handling, carried from step to step.
struct WorkloadQueue::WorkloadRun {
    WorkloadRun(uint32_t index, Workload& workload) : index(index), workload(workload) {}

    uint32_t index;
    Workload& workload;
    bool replay = false;
    int64_t startTime = 0;
    ScreenParameters screen;
    PendingFramebuffer pending;
    int32_t pendingPairIndex = -1;
    bool matchUploads = false;
    bool matchTiles = false;
    bool matchVectorPairs = false;
    // How many frames the workload yields, and what each is given.
    bool interpolationOn = false;
    // renderFrames divides the time budget by this, so it must not be zero.
    uint32_t frames = 1;
    float weightStep = 0.0f;
    uint32_t sampleCount = 1;
    // The present slot of the workload.
    bool slotFlipped = false;
    uint32_t slot = 0;
    // The frames' time budget and how they kept to it.
    int64_t frameTime = 0;
    // Time spent before the first frame, what that leaves of frameTime, and the share of each
    // frame. The last two go negative when the preparation alone overran.
    int64_t elapsed = 0;
    int64_t remaining = 0;
    int64_t budget = 0;
    uint64_t renderTotal = 0;
    uint32_t framesRendered = 0;
    // The next interpolation target to fill; it trails the frame number by one when the first
    // frame isn't drawn into such a target.
    uint32_t targetIndex = 0;
    // The first flag means time ran out, the second that a newer workload was waiting;
    // endPresentSlot treats them differently.
    bool cutShort = false;
    bool stopped = false;
};

// The order of the steps matters: matching needs the chosen matchers, the frame count needs the
// target rate and the pending framebuffer, and both the present slot and the interpolation targets
// need the frame count.
void WorkloadQueue::handleWorkload(uint32_t index) {
    std::lock_guard processingLock(processingMutex);
    WorkloadRun run(index, *workloads[index]);
    run.replay = run.workload.isReplay != 0;
    if (!setupRecord.presentQueue->waitForPresentId(run.workload.presentId) || !running.load()) {
        return;
    }
    // Read after the wait for the present id, so that waiting isn't charged to the frame budget.
    run.startTime = microsecondClock();
    workloadTimer.start();
    updateScreenParameters(run.workload.viOutputSize, run.screen);
    chooseMatchers(index, run.workload);
    findPendingFramebuffer(run.workload, run.pending, run.pendingPairIndex);
    matchWorkload(run);
    countFrames(run);
    claimPresentSlot(run);
    growInterpolationTargets(run);
    renderFrames(run);
    endPresentSlot(run);
    finishWorkload(run);
}

void WorkloadQueue::matchWorkload(WorkloadRun& run) {
    if (run.screen.targetRate == 0) return;
    matchingTimer.clear();
    matchingTimer.start();
    matchers[currentMatcher].match(setupRecord.worker, workloads, &matchers[previousMatcher],
                                   setupRecord.transferQueues[1], run.matchUploads, run.matchTiles,
                                   run.matchVectorPairs);
    matchingTimer.end();
    matchingTimer.log();
}

// Interpolation needs a fresh workload, a known source rate below the target rate, and a displayed
// framebuffer to replace. The weight step is the time one frame covers in seconds: 20 to 60 gives
// 1/60 with interpolation and 1/20 without, and an unknown source rate counts as 30.
void WorkloadQueue::countFrames(WorkloadRun& run) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    const uint32_t targetRate = run.screen.targetRate;
    const uint32_t sourceRate = run.workload.sourceRate;
    const bool interpolate = sourceRate != 0 && targetRate > sourceRate;
    run.interpolationOn = !run.replay && interpolate && !run.pending.isUnset();
    run.frames = schedule_.begin(targetRate, sourceRate, run.interpolationOn);
    run.weightStep = sourceRate != 0 ? 1.0f / float(sourceRate) : 1.0f / 30.0f;
    if (run.interpolationOn) run.weightStep = 1.0f / float(targetRate);
    std::lock_guard lock(shared.configurationMutex);
    shared.sourceRate = sourceRate;
}

void WorkloadQueue::claimPresentSlot(WorkloadRun& run) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    std::unique_lock lock(shared.presentMutex);
    // A new present id gets the other slot, leaving the previous workload's counts for the present
    // thread to finish. The same id reuses its slot, so an interpolated workload first waits until
    // frames already being shown are all out, as the counts are overwritten below.
    if (run.workload.presentId != lastPresentId) {
        shared.presentProgressIndex ^= 1;
        lastPresentId = run.workload.presentId;
        run.slotFlipped = true;
    } else if (run.interpolationOn) {
        const PresentProgress& progress = shared.presentProgress[shared.presentProgressIndex];
        shared.presentCondition.wait(lock, [&] {
            return progress.presented == 0 || progress.presented >= progress.rendered || presentWaitEnds();
        });
    }
    shared.presentProgress[shared.presentProgressIndex] = {0, 0, run.frames, 0};
    run.slot = shared.presentProgressIndex;
}

// With multisampling every interpolated frame needs its own target, otherwise the first is drawn
// without one: 3 frames take 3 targets or 2. This count must agree with intoOwnTarget in
// renderFrames, or takeInterpolationTarget would index past the end. The list only grows here;
// updateScreenParameters empties it.
void WorkloadQueue::growInterpolationTargets(WorkloadRun& run) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    std::lock_guard lock(shared.renderTargetMutex);
    run.sampleCount = shared.renderTargetManager.multisampling.sampleCount;
    const bool ownTargets = run.interpolationOn && run.sampleCount > 1;
    const uint32_t needed = ownTargets ? run.frames : run.frames - 1;
    rhi::RenderMultisampling single;
    while (run.interpolationOn && shared.interpolationTargets.size() < needed) {
        shared.interpolationTargets.push_back(
            std::make_unique<RenderTarget>(run.pending.address, 1, single, shared.renderTargetManager.usesHDR));
    }
}

// Splits what is left of the source frame's time evenly. At rate 20 a frame lasts 50000
// microseconds; with 5000 spent on preparation, 45000 remain, which is 15000 for each of 3 frames.
void WorkloadQueue::renderFrames(WorkloadRun& run) {
    const uint32_t sourceRate = run.workload.sourceRate;
    run.frameTime = sourceRate != 0 ? 1000000 / sourceRate : 0;
    run.elapsed = microsecondClock() - run.startTime;
    run.remaining = run.frameTime - run.elapsed;
    run.budget = run.remaining / int64_t(run.frames);
    for (uint32_t i = 0; i < run.frames && running.load(); i++) {
        if (outOfTime(run, i)) {
            // Every frame given up still moves the game clock on, or the next workload would
            // start with frames behind the display's clock.
            for (uint32_t skipped = i; skipped < run.frames; skipped++) schedule_.skipFrame();
            run.cutShort = true;
            break;
        }
        WorkloadFrame frame = frameOfWorkload(run);
        const bool intoOwnTarget = run.interpolationOn && (run.sampleCount > 1 || i > 0);
        if (intoOwnTarget) takeInterpolationTarget(run, frame);
        const int64_t frameStart = microsecondClock();
        renderTimer.start();
        processWorkload(frame);
        renderTimer.end();
        // Published right after the first frame, so threads waiting on the id aren't held up by
        // the interpolated ones.
        if (i == 0) publishProcessedId(run.workload.workloadId);
        if (intoOwnTarget) handInterpolatedFrame(run, i);
        run.renderTotal += uint64_t(microsecondClock() - frameStart);
        run.framesRendered++;
        if (run.stopped) break;
    }
}

// The first frame is always rendered, and an unknown source rate sets no limit. With a budget of
// 15000, frame 1 is given up if more than 15000 microseconds have passed since the loop began,
// frame 2 after 30000. It is also given up when an average frame would no longer fit in the
// remaining time.
bool WorkloadQueue::outOfTime(const WorkloadRun& run, uint32_t i) const {
    if (i == 0 || run.frameTime == 0) return false;
    const int64_t sinceLoop = microsecondClock() - run.startTime - run.elapsed;
    const int64_t average = run.framesRendered != 0 ? int64_t(run.renderTotal / run.framesRendered) : 0;
    return sinceLoop > int64_t(i) * run.budget || average + sinceLoop > run.remaining;
}

// With interpolation on, each call takes one step of the schedule, so it must run exactly once per
// rendered frame; frames not rendered are accounted for with skipFrame. A replay uses the
// debugger's weight instead: 0.25 gives 0.25 current and 0.75 previous. The screen pointer refers
// into the run and lasts only as long as it does.
WorkloadFrame WorkloadQueue::frameOfWorkload(const WorkloadRun& run) {
    WorkloadFrame frame;
    frame.workloadIndex = run.index;
    if (run.interpolationOn) {
        const FrameWeights weights = schedule_.nextFrame();
        frame.previousWeight = weights.previousWeight;
        frame.currentWeight = weights.weight;
    } else if (run.replay) {
        frame.currentWeight = run.workload.debuggerWeight;
        frame.previousWeight = 1.0f - run.workload.debuggerWeight;
    }
    frame.currentMatcher = &matchers[currentMatcher];
    frame.previousMatcher = &matchers[previousMatcher];
    frame.screen = &run.screen;
    frame.selection = run.workload.debuggerSelection;
    frame.weightStep = run.weightStep;
    frame.pendingFramebuffer = run.pending;
    frame.pendingPairIndex = run.pendingPairIndex;
    frame.matchUploads = run.matchUploads;
    frame.matchTiles = run.matchTiles;
    frame.matchVectorPairs = run.matchVectorPairs;
    return frame;
}

void WorkloadQueue::takeInterpolationTarget(WorkloadRun& run, WorkloadFrame& frame) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    {
        // The previous workload's frames in this target must have been shown.
        std::unique_lock lock(shared.presentMutex);
        // Both slots draw from the same list of targets. If the other slot has rendered 2 frames
        // and shown 1, target 0 is free but target 1 must wait until 2 are shown. Without a flip,
        // claimPresentSlot has already dealt with the earlier frames.
        const PresentProgress& other = shared.presentProgress[run.slot ^ 1];
        if (run.slotFlipped && other.rendered > run.targetIndex && other.presented <= run.targetIndex) {
            schedule_.markBehind();
            shared.presentCondition.wait(lock, [&] { return other.presented > run.targetIndex || presentWaitEnds(); });
        }
    }
    {
        std::lock_guard targetLock(shared.renderTargetMutex);
        frame.target = shared.interpolationTargets[run.targetIndex].get();
    }
    frame.targetIndex = run.targetIndex++;
}

void WorkloadQueue::handInterpolatedFrame(WorkloadRun& run, uint32_t i) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    {
        std::lock_guard ringLock(ringMutex);
        // The last frame never counts as stopped, since nothing is left to give up.
        run.stopped = i + 1 < run.frames && processCursor != writeCursor;
    }
    {
        std::lock_guard lock(shared.presentMutex);
        // Both fields change under one lock, so the present thread can't see the last frame
        // counted without also seeing that no more will follow.
        shared.presentProgress[run.slot].finished = run.stopped ? 1 : 0;
        shared.presentProgress[run.slot].rendered += 1;
    }
    if (run.stopped) {
        for (uint32_t skipped = i + 1; skipped < run.frames; skipped++) schedule_.skipFrame();
    }
    shared.presentCondition.notify_all();
}

// The slot was announced with the full frame count, so a workload that ran out of time has to say
// that no more frames are coming. A stopped one already did so in handInterpolatedFrame.
void WorkloadQueue::endPresentSlot(const WorkloadRun& run) {
    if (!run.cutShort || run.stopped) return;
    FrameSharedState& shared = *setupRecord.frameSharedState;
    {
        std::lock_guard lock(shared.presentMutex);
        shared.presentProgress[run.slot].finished = 1;
    }
    shared.presentCondition.notify_all();
}

void WorkloadQueue::finishWorkload(const WorkloadRun& run) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    {
        std::lock_guard lock(shared.configurationMutex);
        if (shared.userConfigurationChanged != 0) {
            shared.userConfigurationApplied = 1;
            shared.userConfigurationChanged = 0;
        }
    }
    // A replayed slot was released the first time it was handled. The flag comes from the run, not
    // the workload, so nothing reads the slot once it is released.
    if (!run.replay) {
        releaseWorkload();
    }
    workloadTimer.end();
    workloadTimer.log();
    workloadTimer.clear();
}

void WorkloadQueue::submitIdleDispatch() {
    CommandWorker* worker = idleWorker.get();
    ShaderLibrary* library = setupRecord.shaderLibrary;
    if (worker == nullptr || library == nullptr || library->idle.pipeline == nullptr) {
        return;
    }
    rhi::RenderCommandList* list = worker->commandList.get();
    list->begin();
    list->setPipeline(library->idle.pipeline.get());
    list->setComputePipelineLayout(library->idle.layout.get());
    list->dispatch(1, 1, 1);
    list->end();
    worker->execute();
    // Waiting here ensures the list has finished running before the next call begins it again.
    worker->wait();
    idleDispatches_.fetch_add(1);
}

void WorkloadQueue::idleThreadLoop() {
    nameCurrentThread("Lantern Idle");
    while (running.load()) {
        {
            std::unique_lock lock(idleMutex);
            idleCondition.wait(lock, [&] { return idleWork != 0 || !running.load(); });
        }
        if (!running.load()) {
            break;
        }
        // Only tries the lock: when a frame is being recorded or submitted, this turn is skipped
        // instead of delaying the frame.
        if (submissionMutex.try_lock()) {
            submitIdleDispatch();
            submissionMutex.unlock();
        }
        // Sleeps with no lock held, and keeps the loop from spinning while idle work is on.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace Lantern
