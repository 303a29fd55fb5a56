// The workload ring lets the interpreting thread run ahead of the GPU by up to two frames
// while the workload thread renders, and frame interpolation lets the output run at the
// display's rate rather than the game's. Interpolated frames are only rendered while they
// fit in the source frame's time; a newer workload waiting stops generation at once, and
// falling behind the present thread drops one interpolated frame from the next workload.

#include "lantern/src/gpu/workload_queue.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/thread_utilities.h"
#include "lantern/src/common/timing.h"
#include "lantern/src/gpu/frame_shared_state.h"
#include "lantern/src/gpu/framebuffer_renderer.h"
#include "lantern/src/gpu/shader_library.h"
#include "lantern/src/gpu/vertex_passes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace Lantern {

namespace {

// Cursors wrap by masking, which works only while WorkloadCount is a power of two. With a count of
// 4, for instance, the mask is 3 and (3 + 1) & 3 returns to 0.
constexpr uint32_t RingMask = WorkloadQueue::WorkloadCount - 1;

}  // namespace

WorkloadQueue::WorkloadQueue() {
    // handleWorkload takes its budget times from this callable and compares them with 1000000 /
    // sourceRate, so any replacement must also count in microseconds.
    microsecondClock = [] { return Timer::current() / 1000; };
    for (auto& workload : workloads) {
        workload = std::make_unique<Workload>();
        workload->reset();
    }
}

WorkloadQueue::~WorkloadQueue() {
    // The flag drops before any mutex is touched. Taking and releasing each mutex afterwards means
    // a thread that has just tested its wait condition is really asleep by the time of the notify,
    // so it cannot miss the wake-up.
    running.exchange(false);
    { std::lock_guard lock(ringMutex); }
    ringCondition.notify_all();
    { std::lock_guard lock(idleMutex); }
    idleCondition.notify_all();
    // The workload thread may be waiting for the present thread rather than on the ring.
    // presentWaitEnds() reads the same flag, so this wakes it from there too.
    if (setupRecord.frameSharedState != nullptr) {
        std::lock_guard lock(setupRecord.frameSharedState->presentMutex);
        setupRecord.frameSharedState->presentCondition.notify_all();
    }
    // Both threads are joined before anything below is reset, because they render and dispatch
    // with those objects until their loops end.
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
    // The idle dispatch records on a list of its own: the rendering worker's list is also
    // recorded and submitted outside the submission lock (the framebuffer operations),
    // and a list begun again while the driver still runs it is freed under the driver.
    if (device != nullptr) {
        idleWorker = std::make_unique<CommandWorker>(device, "Workload Idle", rhi::RenderCommandListType::DIRECT);
    }
    // The flag is set and every resource is built before the threads start, since a loop that
    // finds it false ends at once.
    running.exchange(true);
    workloadThread = std::make_unique<std::thread>(&WorkloadQueue::workloadThreadLoop, this);
    idleThread = std::make_unique<std::thread>(&WorkloadQueue::idleThreadLoop, this);
}

// Hands the slot just written to the workload thread and moves to the next one. Because the cursor
// may not land on releaseCursor, one slot stays unused: in a ring of 4 with releaseCursor 0 and
// writeCursor 3, the next index is 0 and the writer waits. At shutdown the wait ends and the
// cursor moves regardless.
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

void WorkloadQueue::repeatLastWorkload() {
    {
        std::lock_guard lock(ringMutex);
        // Stepping back to the slot before writeCursor makes takeNextWorkload hand it out again:
        // with writeCursor at 2, slot 1 is processed once more. releaseCursor stays put, so the
        // repeated workload should carry isReplay, or handleWorkload would release a slot twice.
        processCursor = previousWorkloadIndex();
    }
    ringCondition.notify_all();
}

// Ids are compared with >=, so they have to rise from one workload to the next. The wait also ends
// at shutdown, so returning does not prove that the workload was rendered.
void WorkloadQueue::waitForWorkloadId(uint64_t id) {
    std::unique_lock lock(idMutex);
    idCondition.wait(lock, [&] { return lastProcessedWorkloadId >= id || !running.load(); });
}

bool WorkloadQueue::waitForWorkloadIdFor(uint64_t id, std::chrono::milliseconds timeout) {
    std::unique_lock lock(idMutex);
    // The result is false only on a timeout. It is true when the id was reached, but also when the
    // queue is shutting down.
    return idCondition.wait_for(lock, timeout, [&] { return lastProcessedWorkloadId >= id || !running.load(); });
}

// handleWorkload holds processingMutex for a whole workload, so acquiring it once waits out the
// one in progress. Nothing stops the next workload from starting as soon as this returns.
void WorkloadQueue::waitForProcessingStep() { std::lock_guard lock(processingMutex); }

void WorkloadQueue::updateMultisampling() {
    // The null checks allow a call before start() has built the storage and the renderer. No lock
    // is taken here.
    if (framebufferStorage != nullptr) framebufferStorage->clear();
    depthTarget.reset();
    if (framebufferRenderer != nullptr) framebufferRenderer->destroyDummyTargets();
}

void WorkloadQueue::processWorkload(const WorkloadFrame& frame) {
    // An installed processor replaces the built-in renderer completely. With neither available
    // nothing is drawn, yet handleWorkload still publishes the id and counts the frame.
    if (processor_) {
        processor_(*this, frame);
    } else if (setupRecord.frameSharedState != nullptr && setupRecord.shaderCache != nullptr &&
               framebufferRenderer != nullptr) {
        renderFrame(frame);
    }
}

// Turns the shared configuration into values that stay fixed for one workload. configurationMutex
// is held to the end, even through the wait for the present thread below, so that thread must be
// able to finish its frames without it.
void WorkloadQueue::updateScreenParameters(const uint32_t viOutputSize[2], ScreenParameters& screen) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    std::lock_guard configurationLock(shared.configurationMutex);
    const UserConfiguration& configuration = shared.userConfiguration;
    // Reading and clearing in one step means a size change triggers the target reset below once,
    // not for every later workload.
    const bool swapChainSizeChanged = std::exchange(shared.swapChainSizeChanged, 0) != 0;
    const uint32_t width = viOutputSize[0];
    const uint32_t height = viOutputSize[1];
    const float nativeAspect = height != 0 ? float(width) / float(height) : 4.0f / 3.0f;
    // A zero height falls back to 240 lines and very small heights count as 60, which keeps the
    // window scale below from dividing by zero or growing huge.
    const uint32_t viHeight = height != 0 ? std::max<uint32_t>(height, 60) : 240;
    const uint32_t swapWidth = shared.swapChainWidth;
    const uint32_t swapHeight = shared.swapChainHeight;
    const bool swapKnown = swapWidth != 0 && swapHeight != 0;

    float targetAspect = nativeAspect;
    if (configuration.aspectRatio == AspectRatio::Expand) {
        // Expanding never narrows the picture. A 320x240 output in a 1920x1080 window goes from
        // 1.333 to 1.778, while a window narrower than the native shape leaves 1.333.
        targetAspect = swapKnown ? std::max(nativeAspect, float(swapWidth) / float(swapHeight)) : nativeAspect;
    } else if (configuration.aspectRatio == AspectRatio::Manual) {
        targetAspect = float(configuration.aspectTarget);
    }

    float extendedBlend = 0.0f;
    if (configuration.extAspectRatio == AspectRatio::Expand) {
        extendedBlend = 1.0f;
    } else if (configuration.extAspectRatio == AspectRatio::Manual && swapKnown) {
        // The blend is how far the extended aspect lies between native and target. With native
        // 1.333, target 1.778 and an extended aspect of 1.556, d is 0.222, e is 0.444 and the
        // blend 0.5. Requiring e > 0 also avoids a division by zero when the target equals the
        // native aspect.
        const float d = float(configuration.extAspectTarget) - nativeAspect;
        const float e = targetAspect - nativeAspect;
        extendedBlend = (d > 0.0f && e > 0.0f) ? std::clamp(d / e, 0.0f, 1.0f) : 0.0f;
    }

    float resolutionScale = 1.0f;
    if (configuration.resolution == Resolution::WindowIntegerScale) {
        // Rounding up makes the rendered height at least the window's: 1080 over 240 is 4.5, which
        // becomes 5.
        resolutionScale = swapHeight != 0 ? std::max(1.0f, std::ceil(float(swapHeight) / float(viHeight))) : 1.0f;
    } else if (configuration.resolution == Resolution::Manual) {
        resolutionScale = float(configuration.resolutionMultiplier);
    }

    screen.nativeAspect = nativeAspect;
    screen.targetAspect = targetAspect;
    screen.aspectScale = targetAspect / nativeAspect;
    screen.extendedAspectBlend = extendedBlend;
    // Only the horizontal scale carries the aspect change. A 4:3 source shown at 16:9 with scale 5
    // gives about 6.67 by 5.
    screen.resolutionScale[0] = screen.aspectScale * resolutionScale;
    screen.resolutionScale[1] = resolutionScale;
    shared.resolutionScale[0] = screen.resolutionScale[0];
    shared.resolutionScale[1] = screen.resolutionScale[1];
    screen.downsampleMultiplier = uint32_t(configuration.downsampleMultiplier);

    // Zero means no interpolation, and handleWorkload then skips matching as well. A manual rate
    // is capped by the display, so 144 on a 60 Hz display becomes 60, but it stands as given when
    // the display rate is unknown.
    uint32_t targetRate = 0;
    if (configuration.refreshRate == RefreshRate::Display) {
        targetRate = shared.displayRefreshRate;
    } else if (configuration.refreshRate == RefreshRate::Manual) {
        targetRate = uint32_t(configuration.refreshRateTarget);
        if (shared.displayRefreshRate != 0) targetRate = std::min(targetRate, shared.displayRefreshRate);
    }
    screen.targetRate = targetRate;
    shared.targetRate = targetRate;
    screen.postBlendNoise = shared.emulatorConfiguration.postBlendNoise;
    screen.postBlendNoiseNegative = shared.emulatorConfiguration.postBlendNoiseNegative;

    if (shared.renderTargetReset != 0 || swapChainSizeChanged) {
        {
            // The present thread must have shown everything rendered so far before the targets are
            // destroyed. The progress index has not been flipped for this workload yet, so it
            // still names the latest slot in use. presentMutex is let go before renderTargetMutex
            // is taken.
            std::unique_lock presentLock(shared.presentMutex);
            const PresentProgress& progress = shared.presentProgress[shared.presentProgressIndex];
            shared.presentCondition.wait(presentLock,
                                         [&] { return progress.presented >= progress.rendered || presentWaitEnds(); });
        }
        std::lock_guard targetLock(shared.renderTargetMutex);
        if (framebufferStorage != nullptr) framebufferStorage->clear();
        shared.renderTargetManager.clear();
        shared.framebufferManager.clearTileCopies();
        shared.renderTargetReset = 0;
        shared.interpolationTargets.clear();
    }

    if (shared.userConfigurationChanged != 0) {
        {
            // idleWork is what the idle thread's wait tests, so it changes under idleMutex;
            // otherwise the notify could fall between that test and the sleep.
            std::lock_guard idleLock(idleMutex);
            idleWork = configuration.idleWorkActive ? 1 : 0;
        }
        idleCondition.notify_all();
    }
}

// Every wait on presentCondition here includes this test, so neither shutdown nor a stopped
// present queue can leave the workload thread hanging.
bool WorkloadQueue::presentWaitEnds() const {
    return !running.load() || (setupRecord.presentQueue != nullptr && setupRecord.presentQueue->hasStopped());
}

bool WorkloadQueue::takeNextWorkload(uint32_t& index) {
    std::unique_lock lock(ringMutex);
    ringCondition.wait(lock, [&] { return processCursor != writeCursor || !running.load(); });
    // Shutdown wins over pending work: workloads still in the ring are left unprocessed.
    if (!running.load()) {
        return false;
    }
    index = processCursor;
    // The cursor moves when a workload is taken, not when it is done. The slot stays protected by
    // releaseCursor, and processCursor != writeCursor comes to mean that a newer workload is
    // waiting, which handleWorkload uses to stop interpolating.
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

void WorkloadQueue::chooseMatchers(uint32_t index, const Workload& workload) {
    const InterpolationMatcher& current = matchers[currentMatcher];
    // The two matchers alternate so that the last workload's data remains available as the
    // previous side. Replaying the workload already held by the current matcher must not swap
    // them, or it would be matched against itself.
    const bool switchMatchers =
        workload.isReplay == 0 || (!current.workloadIndices.empty() && current.workloadIndices.front() != index);
    if (switchMatchers) {
        previousMatcher = currentMatcher;
        currentMatcher = 1 - currentMatcher;
    }
    matchers[currentMatcher].setup(workloads, &index, 1);
}

void WorkloadQueue::findPendingFramebuffer(const Workload& workload, PendingFramebuffer& pending, int32_t& pairIndex) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    std::lock_guard lock(shared.renderTargetMutex);
    shared.displayedCandidates.clear();
    shared.displayedCandidateSet.clear();
    pending = {};
    pairIndex = -1;
    // Going backwards lets the last pair drawn to an address decide for it. With pairs drawn to A,
    // B, A, the third and second are examined and the first is skipped. Testing before
    // decrementing keeps the unsigned index valid when there are no pairs.
    for (uint32_t i = workload.framebufferPairCount; i-- > 0;) {
        const FramebufferPair& pair = workload.framebufferPairs[i];
        const uint32_t address = pair.colorImageAddress;
        if (pair.drawColorArea.isEmpty() || shared.displayedCandidateSet.count(address) != 0) {
            continue;
        }
        // The address is recorded before the rectangle test, so one rejected there is not
        // reconsidered through an earlier pair.
        shared.displayedCandidateSet.insert(address);
        if (!pair.isNotSingleMemoryRect()) {
            continue;
        }
        shared.displayedCandidates.push_back(address);
        // Only the first displayed framebuffer found becomes the pending one, but the loop runs on
        // because displayedCandidates collects the remaining addresses. If none is found, pending
        // stays unset and interpolation is off for this workload.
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

void WorkloadQueue::releaseWorkload() {
    {
        std::lock_guard lock(ringMutex);
        // Freeing the slot is what lets a writer blocked in advanceWriteCursor go on. Slots are
        // released strictly in ring order.
        releaseCursor = (releaseCursor + 1) & RingMask;
    }
    ringCondition.notify_all();
}

// Runs one workload from start to end: settle the screen parameters, match against the previous
// workload, decide the number of frames, claim a present slot, then render while time allows.
// processingMutex covers all of it.
void WorkloadQueue::handleWorkload(uint32_t index) {
    std::lock_guard processingLock(processingMutex);
    Workload& workload = *workloads[index];
    FrameSharedState& shared = *setupRecord.frameSharedState;
    const bool replay = workload.isReplay != 0;
    if (!setupRecord.presentQueue->waitForPresentId(workload.presentId) || !running.load()) {
        return;
    }

    // The clock starts after the wait for the present id, so that wait costs no budget, whereas
    // the setup and matching below do.
    const int64_t startTime = microsecondClock();
    workloadTimer.start();
    ScreenParameters screen;
    updateScreenParameters(workload.viOutputSize, screen);
    chooseMatchers(index, workload);

    PendingFramebuffer pending;
    int32_t pendingPairIndex = -1;
    findPendingFramebuffer(workload, pending, pendingPairIndex);

    const uint32_t targetRate = screen.targetRate;
    bool matchUploads = false, matchTiles = false, matchVectorPairs = false;
    if (targetRate != 0) {
        matchingTimer.clear();
        matchingTimer.start();
        matchers[currentMatcher].match(setupRecord.worker, workloads, &matchers[previousMatcher],
                                       setupRecord.transferQueues[1], matchUploads, matchTiles, matchVectorPairs);
        matchingTimer.end();
        matchingTimer.log();
    }

    // How many frames this workload yields.
    const uint32_t sourceRate = workload.sourceRate;
    // A 30 Hz source on a 60 Hz target is interpolated; 60 on 60 is not, nor is a source of
    // unknown rate.
    const bool interpolate = sourceRate != 0 && targetRate > sourceRate;
    const bool interpolationOn = !replay && interpolate && !pending.isUnset();
    const uint32_t frames = schedule_.begin(targetRate, sourceRate, interpolationOn);
    float weightStep = sourceRate != 0 ? 1.0f / float(sourceRate) : 1.0f / 30.0f;
    if (interpolationOn) weightStep = 1.0f / float(targetRate);
    {
        std::lock_guard lock(shared.configurationMutex);
        shared.sourceRate = sourceRate;
    }

    // Present slot of this workload.
    bool slotFlipped = false;
    {
        std::unique_lock lock(shared.presentMutex);
        // Two progress slots alternate by present id, so the present thread can finish the former
        // workload's frames while this one fills the other slot. A repeated id reuses its slot,
        // and when interpolating it must wait until those frames are shown or none has been
        // started, because the counts are overwritten below.
        if (workload.presentId != lastPresentId) {
            shared.presentProgressIndex ^= 1;
            lastPresentId = workload.presentId;
            slotFlipped = true;
        } else if (interpolationOn) {
            const PresentProgress& progress = shared.presentProgress[shared.presentProgressIndex];
            shared.presentCondition.wait(lock, [&] {
                return progress.presented == 0 || progress.presented >= progress.rendered || presentWaitEnds();
            });
        }
        shared.presentProgress[shared.presentProgressIndex] = {0, 0, frames, 0};
    }

    const uint32_t sampleCount = shared.renderTargetManager.multisampling.sampleCount;
    const bool ownTargets = interpolationOn && sampleCount > 1;
    {
        std::lock_guard lock(shared.renderTargetMutex);
        // With multisampling every frame goes to an interpolation target; without it the first
        // frame does not need one. Three frames thus take 3 targets or 2. The list only grows here
        // and is emptied by a target reset.
        const uint32_t needed = ownTargets ? frames : frames - 1;
        rhi::RenderMultisampling single;
        while (interpolationOn && shared.interpolationTargets.size() < needed) {
            shared.interpolationTargets.push_back(
                std::make_unique<RenderTarget>(pending.address, 1, single, shared.renderTargetManager.usesHDR));
        }
    }

    // Frames.
    const int64_t frameTime = sourceRate != 0 ? 1000000 / sourceRate : 0;
    const int64_t elapsed = microsecondClock() - startTime;
    const int64_t remaining = frameTime - elapsed;
    // At a 30 Hz source frameTime is 33333. If setup took 3333, 30000 remain, and 4 frames get
    // 7500 each. The schedule must yield at least one frame, as this divides by it. A setup that
    // overran makes the budget negative, which drops all frames after the first.
    const int64_t budget = remaining / int64_t(frames);
    uint64_t renderTotal = 0;
    uint32_t framesRendered = 0;
    uint32_t targetIndex = 0;
    bool cutShort = false;
    bool stopped = false;
    const uint32_t slot = shared.presentProgressIndex;
    for (uint32_t i = 0; i < frames && running.load(); i++) {
        if (i > 0 && frameTime != 0) {
            const int64_t sinceLoop = microsecondClock() - startTime - elapsed;
            const int64_t average = framesRendered != 0 ? int64_t(renderTotal / framesRendered) : 0;
            // Stops when the frames so far ran over their share, or when one more of average
            // length would pass the end. With a budget of 7500, a first frame of 8000 already
            // gives up the other three. The first frame itself is not subject to this test.
            if (sinceLoop > int64_t(i) * budget || average + sinceLoop > remaining) {
                // Every frame given up still moves the game clock on, or the next workload
                // would start with frames behind the display's clock.
                for (uint32_t skipped = i; skipped < frames; skipped++) schedule_.skipFrame();
                cutShort = true;
                break;
            }
        }

        WorkloadFrame frame;
        frame.workloadIndex = index;
        if (interpolationOn) {
            const FrameWeights weights = schedule_.nextFrame();
            frame.previousWeight = weights.previousWeight;
            frame.currentWeight = weights.weight;
        } else if (replay) {
            frame.currentWeight = workload.debuggerWeight;
            frame.previousWeight = 1.0f - workload.debuggerWeight;
        }

        const bool intoOwnTarget = interpolationOn && (sampleCount > 1 || i > 0);
        if (intoOwnTarget) {
            std::unique_lock lock(shared.presentMutex);
            const PresentProgress& other = shared.presentProgress[slot ^ 1];
            // The other slot's frames use the same targets. If it rendered 2 and presented 1,
            // target 0 is free but target 1 is still to be shown, so writing it must wait until
            // presented reaches 2. Without a flip, the wait on the shared slot above has covered
            // this.
            if (slotFlipped && other.rendered > targetIndex && other.presented <= targetIndex) {
                schedule_.markBehind();
                shared.presentCondition.wait(lock, [&] { return other.presented > targetIndex || presentWaitEnds(); });
            }
            {
                // renderTargetMutex is taken inside presentMutex here, so code holding
                // renderTargetMutex must not go on to request presentMutex.
                std::lock_guard targetLock(shared.renderTargetMutex);
                frame.target = shared.interpolationTargets[targetIndex].get();
            }
            frame.targetIndex = targetIndex++;
        }

        frame.currentMatcher = &matchers[currentMatcher];
        frame.previousMatcher = &matchers[previousMatcher];
        // The parameters live on this stack frame, so a processor must not keep the pointer after
        // it returns.
        frame.screen = &screen;
        frame.selection = workload.debuggerSelection;
        frame.weightStep = weightStep;
        frame.pendingFramebuffer = pending;
        frame.pendingPairIndex = pendingPairIndex;
        frame.matchUploads = matchUploads;
        frame.matchTiles = matchTiles;
        frame.matchVectorPairs = matchVectorPairs;
        // Timing starts after any wait for the present thread, so the average reflects rendering
        // alone while sinceLoop still includes the wait.
        const int64_t frameStart = microsecondClock();
        renderTimer.start();
        processWorkload(frame);
        renderTimer.end();

        // The id is published after the first frame, letting waiting threads continue while
        // interpolated frames are still being made.
        if (i == 0) {
            publishProcessedId(workload.workloadId);
        }

        if (intoOwnTarget) {
            {
                std::lock_guard ringLock(ringMutex);
                stopped = i + 1 < frames && processCursor != writeCursor;
            }
            {
                std::lock_guard lock(shared.presentMutex);
                // finished and rendered change under one lock, so the present thread cannot see
                // the last frame without also learning that no more will follow.
                shared.presentProgress[slot].finished = stopped ? 1 : 0;
                shared.presentProgress[slot].rendered += 1;
            }
            if (stopped) {
                for (uint32_t skipped = i + 1; skipped < frames; skipped++) schedule_.skipFrame();
            }
            shared.presentCondition.notify_all();
        }
        renderTotal += uint64_t(microsecondClock() - frameStart);
        framesRendered++;
        if (stopped) break;
    }

    // A cut for time happens before a frame is rendered, so no progress update has announced the
    // early end. Without this the slot would still promise frames that never come.
    if (cutShort && !stopped) {
        {
            std::lock_guard lock(shared.presentMutex);
            shared.presentProgress[slot].finished = 1;
        }
        shared.presentCondition.notify_all();
    }

    {
        std::lock_guard lock(shared.configurationMutex);
        if (shared.userConfigurationChanged != 0) {
            shared.userConfigurationApplied = 1;
            shared.userConfigurationChanged = 0;
        }
    }
    // A replayed slot was released on its first pass; releasing again would let the writer into a
    // slot not yet processed.
    if (!replay) {
        releaseWorkload();
    }
    workloadTimer.end();
    workloadTimer.log();
    workloadTimer.clear();
}

// Submits a single compute group and waits for it, so the list is finished before the next call
// begins it again. The caller holds submissionMutex.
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
        // If another thread holds the submission lock, the dispatch is skipped rather than queued
        // behind it, and the loop tries again after the sleep.
        if (submissionMutex.try_lock()) {
            submitIdleDispatch();
            submissionMutex.unlock();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace Lantern
