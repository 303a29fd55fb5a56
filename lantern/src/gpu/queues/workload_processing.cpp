// One rendered frame of a workload on the "Lantern Workload" thread. The workload says what the
// game drew into which guest images; before drawing, each image's render target must hold what
// guest memory holds (the game may have written it with the CPU, or drawn it as the other kind of
// image), and after drawing, the framebuffer records must say that the GPU now has the newest
// copy, so that the present thread and later frames take the target rather than guest memory.
// The render-target lock covers the frame from its first look at the targets to its submission;
// the wait for the GPU runs without it, since the present thread needs it to show what is
// already drawn (the targets the GPU still draws stay out of other threads' GPU work meanwhile).

#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/framebuffers/framebuffer_renderer.h"
#include "lantern/src/gpu/framebuffers/vertex_passes.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/gpu/shaders/shader_cache.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/texture/texture_cache.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

namespace {

constexpr uint8_t DepthFormat = 5;

// What preparing one framebuffer pair decided.
struct PreparedPair {
    bool drawn = false;
    Framebuffer* color = nullptr;
    Framebuffer* depth = nullptr;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    bool ownDepth = false;
    float scale[2] = {1.0f, 1.0f};
    uint32_t drawnHeight = 0;
    uint32_t scaledWidth = 0;
    uint32_t scaledHeight = 0;
    int32_t misalignment = 0;
    uint32_t rendererIndex = 0;
};

bool pairUsesDepth(const FramebufferPair& pair) { return pair.depthRead != 0 || pair.depthWrite != 0; }
bool depthIsColor(const FramebufferPair& pair) { return (pair.depthClearFlags & 1) != 0; }

QuarterRect quarterRectOf(const SubpixelRect& rect) {
    if (rect.isNull()) return {};
    return {rect.ulx, rect.uly, rect.lrx, rect.lry};
}

// Decides whether pair v is drawn and gets its framebuffers, targets and sizes.
PreparedPair preparePair(const FramebufferPair& pair, const ScreenParameters& screen, uint32_t viOutputHeight,
                         FramebufferManager& framebuffers, RenderTargetManager& targets) {
    PreparedPair prepared;
    prepared.scale[0] = screen.resolutionScale[0];
    prepared.scale[1] = screen.resolutionScale[1];
    uint32_t downsample = screen.downsampleMultiplier;
    if (pair.drawColorArea.isEmpty()) return prepared;
    prepared.drawnHeight = uint32_t(std::max(0, pair.drawColorArea.bottom(true)));
    const uint32_t tallLimit = viOutputHeight != 0 ? (3 * viOutputHeight) / 2 : 360;
    if (prepared.drawnHeight >= tallLimit && prepared.scale[1] >= 2.0f) {
        prepared.scale[0] = std::max(1.0f, prepared.scale[0] / 2.0f);
        prepared.scale[1] = std::max(1.0f, prepared.scale[1] / 2.0f);
        downsample = downsample < 2 ? 1 : downsample / 2;
    }
    const uint32_t width = pair.colorImageWidth;
    if (pairUsesDepth(pair) || depthIsColor(pair)) {
        const uint32_t address = depthIsColor(pair) ? pair.colorImageAddress : pair.depthImageAddress;
        prepared.depth = framebuffers.get(address, 2, width, prepared.drawnHeight);
        prepared.depth->usedAsDepth = true;
    }
    if (!depthIsColor(pair)) {
        prepared.color =
            framebuffers.get(pair.colorImageAddress, pair.colorImagePixelSize, width, prepared.drawnHeight);
        prepared.colorTarget =
            targets.get({pair.colorImageAddress, width, pair.colorImagePixelSize, TargetUsage::Color});
    }
    adjustResolutionScale(width, prepared.scale);
    computeScaledSize(width, prepared.drawnHeight, prepared.scale, prepared.scaledWidth, prepared.scaledHeight,
                      prepared.misalignment);
    if (prepared.depth != nullptr) {
        prepared.depthTarget = targets.get({prepared.depth->addressStart, width, 2, TargetUsage::Depth});
        prepared.depthTarget->resolutionScale[0] = prepared.scale[0];
        prepared.depthTarget->resolutionScale[1] = prepared.scale[1];
    }
    RenderTarget* main = prepared.colorTarget != nullptr ? prepared.colorTarget : prepared.depthTarget;
    if (main != nullptr) {
        main->resolutionScale[0] = prepared.scale[0];
        main->resolutionScale[1] = prepared.scale[1];
        main->downsampleMultiplier = downsample;
        main->misalignmentX = prepared.misalignment;
        main->filterMisalignment =
            prepared.misalignment > 0 ? uint32_t(lroundf(prepared.scale[1]) - prepared.misalignment) : 0;
    }
    prepared.drawn = main != nullptr;
    return prepared;
}

// One rendering of a workload, step by step: the steps that size, bring up to date and record
// the targets run under the render-target lock, which renderFrame holds from lending the target
// to the submission.
class FrameRecorder {
public:
    FrameRecorder(WorkloadQueue& queue, const WorkloadFrame& frame)
        : queue_(queue),
          frame_(frame),
          workload_(*queue.workloads[frame.workloadIndex]),
          worker_(queue.setupRecord.worker),
          library_(queue.setupRecord.shaderLibrary),
          textureCache_(queue.setupRecord.textureCache),
          framebuffers_(queue.setupRecord.frameSharedState->framebufferManager),
          targets_(queue.setupRecord.frameSharedState->renderTargetManager),
          screen_(frame.screen != nullptr ? *frame.screen : ScreenParameters{}),
          pendingKey_{frame.pendingFramebuffer.address, frame.pendingFramebuffer.width, frame.pendingFramebuffer.siz,
                      TargetUsage::Color} {}

    // The transfer queues the recording copies from; the interpolation steps add theirs first.
    std::vector<BufferTransferQueue*> queues;

    // The frame starts counting framebuffer use afresh; an in-between frame's own target stands
    // in for the displayed framebuffer's while the frame is recorded.
    void lendTarget() {
        framebuffers_.resetFrameUsage();
        lent_ = frame_.target != nullptr && targets_.multisampling.sampleCount <= 1;
        if (lent_) targets_.assign(pendingKey_, frame_.target);
    }
    void returnTarget() {
        if (lent_) targets_.removeKey(pendingKey_);
    }

    // The screen transform of every vertex of the frame (set up once the transforms are sent); the
    // world-space pass only serves interpolation, which runs it once the previous matcher matched.
    void setupVertexPasses() {
        for (uint32_t output : {OutputBuffer::screenPos, OutputBuffer::screenTc, OutputBuffer::screenCol}) {
            workload_.outputBuffers[output].written = 0;
        }
        worldFlag_ = frame_.previousMatcher != nullptr && frame_.previousMatcher->matched != 0;
        if (worldFlag_) {
            for (uint32_t output : {OutputBuffer::worldPos, OutputBuffer::worldNorm, OutputBuffer::worldVel}) {
                workload_.outputBuffers[output].written = 0;
            }
            worldPass_.setup(*queue_.rendererSetHolder, workload_, frame_.currentWeight, frame_.previousWeight);
        }
    }

    // Decides which pairs are drawn and sizes their targets; false when the frame neither draws
    // nor runs a framebuffer operation.
    bool preparePairs() {
        pairCount_ = workload_.framebufferPairCount;
        if (frame_.selection.lastPairIndex >= 0) {
            pairCount_ = std::min(pairCount_, uint32_t(frame_.selection.lastPairIndex) + 1);
        }
        prepared_.assign(pairCount_, PreparedPair{});
        bool anyWork = false;
        for (uint32_t v = 0; v < pairCount_; v++) {
            const FramebufferPair& pair = workload_.framebufferPairs[v];
            PreparedPair& p = prepared_[v];
            p = preparePair(pair, screen_, workload_.viOutputSize[1], framebuffers_, targets_);
            anyWork = anyWork || p.drawn || !pair.startOperations.empty() || !pair.endOperations.empty();
            if (p.drawn) sizeTargets(p);
        }
        return anyWork;
    }

    // Nothing to draw: the batches read the interpolated lists, which the next frame rewrites.
    void dropFrame() {
        for (BufferTransferQueue* queue : queues) queue->waitForIdle();
        returnTarget();
    }

    // Every pair's start and end operations (tile copies and reinterpretations get their
    // textures and the targets they copy from their size; nothing is recorded yet, so nothing
    // is submitted or waited for here), then each depth target takes its colour target's size.
    void runFramebufferOperations() {
        for (uint32_t v = 0; v < pairCount_; v++) {
            const FramebufferPair& pair = workload_.framebufferPairs[v];
            framebuffers_.performOperations(worker_, pair.startOperations, prepared_[v].scale, targets_, resized_);
            framebuffers_.performOperations(worker_, pair.endOperations, prepared_[v].scale, targets_, resized_);
        }
        for (auto& [color, depth] : depthFollowsColor_) {
            if (depth->resize(worker_, color->width, color->height)) resized_.push_back(depth);
        }
    }

    // The frame's view of the caches: framebuffers of resized targets dropped, the texture table
    // copied (and held until the GPU is done), discarded images forgotten, the renderer reset.
    // A pair prepared above may draw into an image a pair discards (the game rewrote a quarter of
    // it, then drew into it again): the manager forgets the image, and the frame keeps it until
    // its pairs are recorded.
    void startRendererFrame() {
        for (RenderTarget* target : resized_) queue_.framebufferStorage->removeTarget(target);
        if (textureCache_ != nullptr) textureCache_->incrementLock();
        queue_.framebufferRenderer->updateTextureCache(textureCache_);
        for (uint32_t v = 0; v < pairCount_; v++) {
            framebuffers_.discardFramebuffers(workload_.framebufferPairs[v].discardAddresses, discarded_);
        }
        queue_.texturePool.reset();
        framebuffers_.clearSynchronizationCount();
        queue_.framebufferRenderer->resetFramebuffers(worker_, queue_.ubershadersVisible.load() != 0,
                                                      workload_.scaleFactor, targets_.multisampling);
    }

    // Each drawn pair's draw calls, up to the inspector's draw limit, which counts the draw calls
    // of all pairs in use, drawn or not.
    void addPairsToRenderer() {
        const int64_t limit = frame_.selection.lastDrawCallIndex >= 0 ? int64_t(frame_.selection.lastDrawCallIndex) + 1
                                                                      : int64_t(workload_.drawCallCount);
        int64_t earlierDrawCalls = 0;
        uint32_t added = 0;
        for (uint32_t v = 0; v < pairCount_; v++) {
            const FramebufferPair& pair = workload_.framebufferPairs[v];
            const int64_t left = std::max<int64_t>(0, limit - earlierDrawCalls);
            earlierDrawCalls += pair.drawCallCount;
            if (!prepared_[v].drawn) continue;
            queue_.framebufferRenderer->addFramebufferPair(
                pairSetup(v, uint32_t(std::min<int64_t>(pair.drawCallCount, left))));
            prepared_[v].rendererIndex = added++;
        }
    }

    // GPU tiles, and the transforms the vertex pass reads when no interpolation step sent its own.
    void sendTilesAndTransforms(bool viewProjectionsSent, bool worldTransformsSent) {
        DrawData& data = workload_.drawData;
        BufferTransferQueue* tileQueue = queue_.setupRecord.transferQueues[2];
        if (tileQueue != nullptr) {
            std::vector<UploadRecord> uploads;
            if (!data.callTiles.empty()) {
                data.gpuTiles.resize(data.callTiles.size(), GPUTile{});
                queue_.framebufferRenderer->setupTextureTiles(data.callTiles.data(), uint32_t(data.callTiles.size()),
                                                              data.gpuTiles.data(), framebuffers_, textureCache_,
                                                              workload_.frameNumber);
                uploads.push_back(wholeStorageUpload(data.gpuTiles, workload_.drawBuffers[DrawBuffer::gpuTiles]));
            }
            if (!worldTransformsSent) {
                uploads.push_back(
                    wholeStorageUpload(data.worldTransforms, workload_.drawBuffers[DrawBuffer::worldTransforms]));
            }
            if (!viewProjectionsSent) {
                uploads.push_back(
                    wholeStorageUpload(data.viewProjTransforms, workload_.drawBuffers[DrawBuffer::viewProjTransforms]));
            }
            if (!uploads.empty()) {
                tileQueue->submit(worker_, uploads);
                queues.push_back(tileQueue);
            }
        }
        // After the submission, which has made room for the transforms the pass binds.
        vertexPass_.setup(*queue_.rendererDescriptors, workload_, frame_.previousWeight, frame_.currentWeight);
        if (frame_.matchUploads && queue_.setupRecord.transferQueues[1] != nullptr) {
            queues.push_back(queue_.setupRecord.transferQueues[1]);
        }
    }

    // The frame's command list, under the submission lock: the uploads and vertex passes, then
    // every pair in order, and its submission once the transfers it copies from are done.
    void recordAndSubmit() {
        rhi::RenderCommandList* list = worker_->commandList.get();
        list->begin();
        list->resetQueryPool(queue_.queryPool.get(), 0, 2);
        list->writeTimestamp(queue_.queryPool.get(), 0);
        queue_.framebufferRenderer->upload(worker_, workload_);
        queue_.framebufferRenderer->recordSetup(worker_, queues, &vertexPass_, worldFlag_ ? &worldPass_ : nullptr,
                                                workload_);
        for (uint32_t v = 0; v < pairCount_; v++) recordPair(v);
        list->writeTimestamp(queue_.queryPool.get(), 1);
        list->end();
        queue_.framebufferRenderer->waitForUploads();
        worker_->execute();
    }

    // Once the GPU is done: the texture table may change again.
    void releaseTextureCache() {
        if (textureCache_ != nullptr) textureCache_->decrementLock();
    }

private:
    // A drawn pair's targets at the size it needs; without a depth image of its own the queue's
    // depth target stands in.
    void sizeTargets(PreparedPair& p) {
        if (p.color != nullptr) p.color->uploader.resetUsage();
        if (p.depth != nullptr) p.depth->uploader.resetUsage();
        uint32_t neededWidth = p.scaledWidth;
        uint32_t neededHeight = p.scaledHeight;
        if (p.colorTarget != nullptr) {
            neededWidth = std::max(neededWidth, p.colorTarget->width);
            neededHeight = std::max(neededHeight, p.colorTarget->height);
            if (p.colorTarget->resize(worker_, neededWidth, neededHeight)) {
                resized_.push_back(p.colorTarget);
                p.color->rowsUploaded = 0;
            }
        }
        if (p.depth == nullptr) {
            std::unique_ptr<RenderTarget>& own = queue_.depthTarget;
            if (own == nullptr) {
                own = std::make_unique<RenderTarget>(0, TargetUsage::Depth, targets_.multisampling, targets_.usesHDR);
                own->setupDepth(worker_, neededWidth, neededHeight);
                resized_.push_back(own.get());
            } else if (own->resize(worker_, neededWidth, neededHeight)) {
                resized_.push_back(own.get());
            }
            p.depthTarget = own.get();
            p.ownDepth = true;
        } else if (p.depthTarget->resize(worker_, neededWidth, neededHeight)) {
            resized_.push_back(p.depthTarget);
            p.depth->rowsUploaded = 0;
        }
        if (p.colorTarget != nullptr) depthFollowsColor_.emplace_back(p.colorTarget, p.depthTarget);
    }

    FramebufferPairSetup pairSetup(uint32_t v, uint32_t maxDrawCalls) {
        const FramebufferPair& pair = workload_.framebufferPairs[v];
        const PreparedPair& p = prepared_[v];
        const RenderTargetKey colorKey = p.colorTarget != nullptr
                                             ? RenderTargetKey{pair.colorImageAddress, pair.colorImageWidth,
                                                               pair.colorImagePixelSize, TargetUsage::Color}
                                             : RenderTargetKey{};
        const RenderTargetKey depthKey =
            p.ownDepth ? RenderTargetKey{0, 0, 0, TargetUsage::Depth}
                       : RenderTargetKey{p.depth->addressStart, pair.colorImageWidth, 2, TargetUsage::Depth};
        FramebufferPairSetup setup;
        setup.worker = worker_;
        setup.storageEntry = &queue_.framebufferStorage->get({colorKey, depthKey, 0}, p.colorTarget, p.depthTarget);
        setup.workload = &workload_;
        setup.pairIndex = v;
        setup.nativeWidth = pair.colorImageWidth;
        setup.drawnHeight = p.drawnHeight;
        setup.scaledWidth = p.scaledWidth;
        setup.scaledHeight = p.scaledHeight;
        setup.shaderCache = queue_.setupRecord.shaderCache;
        setup.resolutionScale[0] = p.scale[0];
        setup.resolutionScale[1] = p.scale[1];
        setup.nativeAspect = screen_.nativeAspect;
        setup.targetAspect = screen_.targetAspect;
        setup.extendedFraction = screen_.extendedAspectBlend;
        setup.misalignmentX = float(p.misalignment);
        setup.ubershadersOnly = queue_.ubershadersOnly.load() != 0;
        setup.noiseExtraPasses = screen_.postBlendNoise != 0;
        setup.noiseSinglePass = screen_.postBlendNoiseNegative != 0;
        setup.maxDrawCalls = maxDrawCalls;
        return setup;
    }

    // One pair: RDRAM changes its start operations bring in, its targets brought up to date, its
    // draws, its targets made readable (and resolved into an in-between frame's own target), the
    // framebuffer records told of the write, then its end operations.
    void recordPair(uint32_t v) {
        const FramebufferPair& pair = workload_.framebufferPairs[v];
        const PreparedPair& p = prepared_[v];
        framebuffers_.uploadRAMToTargets(worker_, queue_.texturePool, workload_.ramChangeList, library_, nullptr,
                                         pair.startOperations, targets_, v);
        if (p.drawn) {
            bool depthWasColor = false;
            bool depthUploaded = false;
            if (p.color != nullptr) {
                bringUpToDate(p.color, p.colorTarget, TargetUsage::Color, pair.colorImageFormat, pair.colorChanged != 0,
                              v);
            }
            if (p.depth != nullptr) {
                depthWasColor = p.depth->lastWriteKind == TargetUsage::Color;
                depthUploaded = bringUpToDate(p.depth, p.depthTarget, TargetUsage::Depth, DepthFormat,
                                              p.color != nullptr ? pair.depthChanged != 0 : pair.colorChanged != 0, v);
            }
            queue_.framebufferRenderer->recordFramebuffer(worker_, p.rendererIndex);
            makeReadable(p);
            if (targets_.multisampling.sampleCount > 1 && frame_.target != nullptr &&
                int32_t(v) == frame_.pendingPairIndex && p.colorTarget != nullptr) {
                frame_.target->resize(worker_, p.colorTarget->width, p.colorTarget->height);
                frame_.target->resolveFromTarget(worker_, p.colorTarget, library_);
            }
            noteWrites(pair, p, p.color == nullptr || depthUploaded || depthWasColor || pair.depthWrite != 0);
        }
        framebuffers_.uploadRAMToTargets(worker_, queue_.texturePool, workload_.ramChangeList, library_, nullptr,
                                         pair.endOperations, targets_, v);
    }

    // A target before its pair draws: cleared when the game changed its image, else given what the
    // image's other kind of target holds when that was written last, then the rows RDRAM changed.
    // True when rows were uploaded.
    bool bringUpToDate(Framebuffer* fb, RenderTarget* target, uint32_t kind, uint8_t format, bool changed,
                       uint32_t pairIndex) {
        if (changed) {
            fb->clearModifiedRegion();
            if (kind == TargetUsage::Color) {
                target->clearColorTarget(worker_);
            } else {
                target->clearDepthTarget(worker_);
            }
            fb->rowsUploaded = 0;
        } else if (fb->isLastWriteDifferent(kind)) {
            RenderTarget* other = targets_.get({fb->addressStart, fb->width, fb->siz, fb->lastWriteKind});
            if (!other->isEmpty() && !fb->modifiedRect.isEmpty()) {
                const QuarterRect& r = fb->modifiedRect;
                target->copyFromTarget(worker_, other, r.leftPixel(), r.topPixel(),
                                       uint32_t(r.rightPixel() - r.leftPixel()),
                                       uint32_t(r.bottomPixel() - r.topPixel()), library_);
            }
            fb->clearModifiedRegion();
        }
        bool uploaded = false;
        if (fb->rowsUploaded < fb->height) {
            TexturePoolEntry* rows =
                fb->uploadRAMChanges(worker_, workload_.ramChangeList, queue_.texturePool, kind, format, pairIndex,
                                     fb->rowsUploaded, fb->height - fb->rowsUploaded, library_);
            if (rows != nullptr) {
                target->copyFromTexture(worker_, rows, fb->width, fb->height, fb->rowsUploaded, library_);
                uploaded = true;
            }
            fb->rowsUploaded = fb->height;
        }
        return uploaded;
    }

    void makeReadable(const PreparedPair& p) {
        rhi::RenderTextureBarrier toRead[2];
        uint32_t barrierCount = 0;
        if (p.colorTarget != nullptr) {
            toRead[barrierCount++] = {p.colorTarget->texture.get(), rhi::RenderTextureLayout::SHADER_READ};
        }
        toRead[barrierCount++] = {p.depthTarget->texture.get(), rhi::RenderTextureLayout::SHADER_READ};
        worker_->commandList->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, toRead, barrierCount);
    }

    // The framebuffer records now say the GPU holds the newest picture of the areas drawn.
    void noteWrites(const FramebufferPair& pair, const PreparedPair& p, bool depthWritten) {
        const uint64_t timestamp = framebuffers_.nextWriteTimestamp();
        if (p.color != nullptr) {
            p.color->modifiedRect.merge(quarterRectOf(pair.drawColorArea.scaled(p.scale[0], p.scale[1])));
            p.color->lastWriteKind = TargetUsage::Color;
            p.color->fmt = pair.colorImageFormat;
            p.color->modifiedTimestamp = timestamp;
        }
        if (p.depth != nullptr && depthWritten) {
            const SubpixelRect& area = p.color != nullptr ? pair.drawDepthArea : pair.drawColorArea;
            if (!area.isNull()) p.depth->modifiedRect.merge(quarterRectOf(area.scaled(p.scale[0], p.scale[1])));
            p.depth->lastWriteKind = TargetUsage::Depth;
            p.depth->fmt = DepthFormat;
            p.depth->modifiedTimestamp = timestamp;
        }
    }

    WorkloadQueue& queue_;
    const WorkloadFrame& frame_;
    Workload& workload_;
    CommandWorker* worker_;
    const ShaderLibrary* library_;
    TextureCache* textureCache_;
    FramebufferManager& framebuffers_;
    RenderTargetManager& targets_;
    const ScreenParameters screen_;
    const RenderTargetKey pendingKey_;
    bool lent_ = false;
    bool worldFlag_ = false;
    VertexTransformPass vertexPass_;
    WorldTransformPass worldPass_;
    uint32_t pairCount_ = 0;
    std::vector<PreparedPair> prepared_;
    // The images the pairs discarded, alive until the frame ends (see startRendererFrame).
    std::vector<std::unique_ptr<Framebuffer>> discarded_;
    std::vector<RenderTarget*> resized_;
    std::vector<std::pair<RenderTarget*, RenderTarget*>> depthFollowsColor_;
};

}  // namespace

std::vector<BufferTransferQueue*> WorkloadQueue::interpolateFrame(const WorkloadFrame& frame, bool& viewProjectionsSent,
                                                                  bool& worldTransformsSent) {
    std::vector<BufferTransferQueue*> queues;
    viewProjectionsSent = worldTransformsSent = false;
    if (frame.currentMatcher == nullptr || frame.previousMatcher == nullptr) return queues;
    CommandWorker* worker = setupRecord.worker;
    const float aspectScale = frame.screen != nullptr ? frame.screen->aspectScale : 1.0f;
    const InterpolationPassParameters parameters = {&workloads,          frame.currentMatcher, frame.previousMatcher,
                                                    frame.currentWeight, frame.previousWeight, aspectScale};
    const bool previousMatched = frame.previousMatcher->matched != 0;
    // Each pass that sent something this frame hands its queue to the recording, which copies
    // from it; a queue that sent nothing still holds an earlier frame's batch and must stay out.
    auto sent = [&](FrameInterpolator& interpolator) {
        if (interpolator.pendingUploads.empty() || interpolator.queue == nullptr) return false;
        queues.push_back(interpolator.queue.get());
        return true;
    };
    if (std::fabs(aspectScale - 1.0f) > 0.000001f || previousMatched ||
        frame.currentMatcher->anyWorkloadFlagged(workloads)) {
        FrameInterpolator& interpolator = interpolators[ProjectionInterpolator];
        interpolator.processViewProjectionTransforms(parameters);
        interpolator.uploadViewProjectionTransforms(worker, parameters);
        viewProjectionsSent = sent(interpolator);
    }
    if (previousMatched) {
        FrameInterpolator& interpolator = interpolators[WorldInterpolator];
        interpolator.processWorldTransforms(parameters);
        interpolator.uploadWorldTransforms(worker, parameters);
        worldTransformsSent = sent(interpolator);
    }
    if (frame.matchTiles) {
        FrameInterpolator& interpolator = interpolators[TileInterpolator];
        interpolator.processTiles(parameters);
        interpolator.uploadTiles(worker, parameters);
        sent(interpolator);
    }
    if (frame.matchVectorPairs) {
        FrameInterpolator& interpolator = interpolators[VectorPairInterpolator];
        interpolator.processVectorPairs(parameters);
        interpolator.uploadVectorPairs(worker, parameters);
        sent(interpolator);
    }
    return queues;
}

void WorkloadQueue::renderFrame(const WorkloadFrame& frame) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    std::lock_guard workloadLock(shared.workloadMutex);
    FrameRecorder recorder(*this, frame);
    std::unique_lock targetLock(shared.renderTargetMutex);
    recorder.lendTarget();
    bool viewProjectionsSent = false;
    bool worldTransformsSent = false;
    recorder.queues = interpolateFrame(frame, viewProjectionsSent, worldTransformsSent);
    recorder.setupVertexPasses();
    if (!recorder.preparePairs()) {
        recorder.dropFrame();
        return;
    }
    recorder.runFramebufferOperations();
    recorder.startRendererFrame();
    recorder.addPairsToRenderer();
    recorder.sendTilesAndTransforms(viewProjectionsSent, worldTransformsSent);

    std::unique_lock submission(submissionMutex);
    recorder.recordAndSubmit();
    recorder.returnTarget();
    // The present thread may choose and show pictures while the GPU draws this frame; threads
    // that would record work on the targets wait for it to end.
    shared.markTargetsOnGpu();
    targetLock.unlock();
    setupRecord.worker->wait();
    submission.unlock();
    recorder.releaseTextureCache();

    targetLock.lock();
    shared.releaseTargetsFromGpu(targetLock);
    framebufferRenderer->advanceFrame();
}

}  // namespace Lantern
