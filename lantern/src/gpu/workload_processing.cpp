// One rendered frame of a workload on the "Lantern Workload" thread. The workload says what the
// game drew into which guest images; before drawing, each image's render target must hold what
// guest memory holds (the game may have written it with the CPU, or drawn it as the other kind of
// image), and after drawing, the framebuffer records must say that the GPU now has the newest
// copy, so that the present thread and later frames take the target rather than guest memory.

#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/frame_shared_state.h"
#include "lantern/src/gpu/framebuffer_renderer.h"
#include "lantern/src/gpu/shader_cache.h"
#include "lantern/src/gpu/shader_library.h"
#include "lantern/src/gpu/vertex_passes.h"
#include "lantern/src/gpu/workload_queue.h"
#include "lantern/src/texture/texture_cache.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

namespace {

// Renders one workload frame on the GPU and waits for it to finish. Every framebuffer pair is
// prepared first, so that targets get their final sizes, stale storage is dropped and the renderer
// knows its draws before recording begins. The prepared results are kept by pair index and read
// again by the later loops. Interpolated transforms and tiles travel through transfer queues,
// which are collected in one list and handed to the recording. During recording the framebuffer
// records change pair by pair, so each pair sees what earlier pairs of the same frame left behind.
constexpr uint8_t DepthFormat = 5;

// What preparing one framebuffer pair decided.
struct PreparedPair {
    // While this is false the pointers, sizes and rendererIndex below keep their defaults; only
    // scale is usable.
    bool drawn = false;
    // Null when the color image is drawn as depth. The depth framebuffer is null when the pair
    // neither reads nor writes depth.
    Framebuffer* color = nullptr;
    Framebuffer* depth = nullptr;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    // Set when depthTarget is the queue's own scratch target, which has no framebuffer record and
    // so takes no guest memory upload.
    bool ownDepth = false;
    // Starts as the screen's scale, and may then be halved for tall images and adjusted for the
    // image width.
    float scale[2] = {1.0f, 1.0f};
    uint32_t drawnHeight = 0;
    uint32_t scaledWidth = 0;
    uint32_t scaledHeight = 0;
    int32_t misalignment = 0;
    // Position among the pairs handed to the renderer, not among the workload's pairs: if only
    // pairs 0 and 2 are drawn, they get 0 and 1.
    uint32_t rendererIndex = 0;
};

bool pairUsesDepth(const FramebufferPair& pair) { return pair.depthRead != 0 || pair.depthWrite != 0; }
// Bit 0 of depthClearFlags decides this, not a comparison of addresses. Such a pair gets only a
// depth framebuffer, taken at the color image's address, and its color area and colorChanged flag
// then speak for that depth image.
bool depthIsColor(const FramebufferPair& pair) { return (pair.depthClearFlags & 1) != 0; }

// Carries the coordinates over unconverted; a null rectangle becomes a default QuarterRect instead
// of passing on its coordinates.
QuarterRect quarterRectOf(const SubpixelRect& rect) {
    if (rect.isNull()) return {};
    return {rect.ulx, rect.uly, rect.lrx, rect.lry};
}

// Decides whether pair v is drawn and gets its framebuffers, targets and sizes.
PreparedPair preparePair(const FramebufferPair& pair, const ScreenParameters& screen, uint32_t viOutputHeight,
                         FramebufferManager& framebuffers, RenderTargetManager& targets) {
    PreparedPair prepared;
    // Filled in before the early return because the framebuffer operations of an undrawn pair
    // still use its scale.
    prepared.scale[0] = screen.resolutionScale[0];
    prepared.scale[1] = screen.resolutionScale[1];
    uint32_t downsample = screen.downsampleMultiplier;
    if (pair.drawColorArea.isEmpty()) return prepared;
    // The height comes from the bottom of the drawn area, not from a declared image height; a
    // negative bottom counts as 0.
    prepared.drawnHeight = uint32_t(std::max(0, pair.drawColorArea.bottom(true)));
    // One and a half times the output height: 240 lines give 360, which is also the fallback when
    // the output height is unknown.
    const uint32_t tallLimit = viOutputHeight != 0 ? (3 * viOutputHeight) / 2 : 360;
    if (prepared.drawnHeight >= tallLimit && prepared.scale[1] >= 2.0f) {
        // Tall images get half the scale. With a limit of 360, a height of 480 at scale 4 and
        // downsample 4 continues at scale 2 and downsample 2. Neither scale drops below 1, and the
        // downsample multiplier, halved as an integer, does not drop below 1 either.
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
    // Must follow the halving and precede the size computation and the copies into the targets, so
    // that all of them work from the same scale.
    adjustResolutionScale(width, prepared.scale);
    computeScaledSize(width, prepared.drawnHeight, prepared.scale, prepared.scaledWidth, prepared.scaledHeight,
                      prepared.misalignment);
    if (prepared.depth != nullptr) {
        prepared.depthTarget = targets.get({prepared.depth->addressStart, width, 2, TargetUsage::Depth});
        prepared.depthTarget->resolutionScale[0] = prepared.scale[0];
        prepared.depthTarget->resolutionScale[1] = prepared.scale[1];
    }
    // The target that stands for the color image: the depth target if the image is drawn as depth.
    // Only this one receives the downsample and misalignment values; a depth target beside a color
    // target receives just the scale.
    RenderTarget* main = prepared.colorTarget != nullptr ? prepared.colorTarget : prepared.depthTarget;
    if (main != nullptr) {
        main->resolutionScale[0] = prepared.scale[0];
        main->resolutionScale[1] = prepared.scale[1];
        main->downsampleMultiplier = downsample;
        main->misalignmentX = prepared.misalignment;
        // The rest of one scaled pixel: a misalignment of 1 at a vertical scale of 4 gives 3,
        // while no misalignment gives 0.
        main->filterMisalignment =
            prepared.misalignment > 0 ? uint32_t(lroundf(prepared.scale[1]) - prepared.misalignment) : 0;
    }
    prepared.drawn = main != nullptr;
    return prepared;
}

}  // namespace

// Runs the interpolators this frame needs and returns the queues that sent data. The two flags
// tell renderFrame which transforms have already been sent; for a flag left false it uploads the
// workload's own transforms instead.
std::vector<BufferTransferQueue*> WorkloadQueue::interpolateFrame(const WorkloadFrame& frame, bool& viewProjectionsSent,
                                                                  bool& worldTransformsSent) {
    std::vector<BufferTransferQueue*> queues;
    viewProjectionsSent = worldTransformsSent = false;
    // Interpolation needs both matchers. Without them the list is empty and both flags are false,
    // so renderFrame falls back to the workload's own transforms.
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
    // View and projection transforms are also processed without a match when the aspect scale
    // differs from 1 or a workload is flagged. World transforms below need the match.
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
        // The result is ignored because renderFrame has no substitute upload that depends on it;
        // the call matters for adding the queue to the list.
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

// Sizes all targets, registers all draws, then records and submits a single command list. The
// order is strict: a resize after framebufferStorage->get would leave an entry built on the
// earlier texture.
void WorkloadQueue::renderFrame(const WorkloadFrame& frame) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    CommandWorker* worker = setupRecord.worker;
    const ShaderLibrary* library = setupRecord.shaderLibrary;
    TextureCache* textureCache = setupRecord.textureCache;
    Workload& workload = *workloads[frame.workloadIndex];
    // Both locks are held until return, which includes the wait for the GPU. Code that takes both
    // must take them in this order, or the two threads can deadlock.
    std::lock_guard workloadLock(shared.workloadMutex);
    std::lock_guard targetLock(shared.renderTargetMutex);
    FramebufferManager& framebuffers = shared.framebufferManager;
    RenderTargetManager& targets = shared.renderTargetManager;

    framebuffers.resetFrameUsage();
    const RenderTargetKey pendingKey = {frame.pendingFramebuffer.address, frame.pendingFramebuffer.width,
                                        frame.pendingFramebuffer.siz, TargetUsage::Color};
    // Without multisampling, frame.target is registered under the pending framebuffer's key, so
    // drawing to that image lands in it directly. With multisampling it is filled by a resolve
    // during recording instead. Each return path has to remove the key again.
    const bool lent = frame.target != nullptr && targets.multisampling.sampleCount <= 1;
    if (lent) targets.assign(pendingKey, frame.target);

    bool viewProjectionsSent = false;
    bool worldTransformsSent = false;
    std::vector<BufferTransferQueue*> queues = interpolateFrame(frame, viewProjectionsSent, worldTransformsSent);

    // The screen transform of every vertex of the frame (set up once the transforms are sent); the
    // world-space pass only serves interpolation, which runs it once the previous matcher matched.
    for (uint32_t output : {OutputBuffer::screenPos, OutputBuffer::screenTc, OutputBuffer::screenCol}) {
        workload.outputBuffers[output].written = 0;
    }
    VertexTransformPass vertexPass;
    WorldTransformPass worldPass;
    // Decides both whether the world pass is set up and whether it is passed to recordSetup; the
    // two must agree, since a pass without setup has nothing bound.
    const bool worldFlag = frame.previousMatcher != nullptr && frame.previousMatcher->matched != 0;
    if (worldFlag) {
        for (uint32_t output : {OutputBuffer::worldPos, OutputBuffer::worldNorm, OutputBuffer::worldVel}) {
            workload.outputBuffers[output].written = 0;
        }
        worldPass.setup(*rendererSetHolder, workload, frame.currentWeight, frame.previousWeight);
    }

    uint32_t pairsToRender = workload.framebufferPairCount;
    if (frame.selection.lastPairIndex >= 0) {
        // The index is inclusive: 2 renders at most three pairs. A negative index sets no limit,
        // and one past the end is cut to the pair count.
        pairsToRender = std::min(pairsToRender, uint32_t(frame.selection.lastPairIndex) + 1);
    }
    const ScreenParameters screen = frame.screen != nullptr ? *frame.screen : ScreenParameters{};
    std::vector<PreparedPair> prepared(pairsToRender);
    std::vector<RenderTarget*> resized;
    std::vector<std::pair<RenderTarget*, RenderTarget*>> depthFollowsColor;
    bool anyWork = false;
    for (uint32_t v = 0; v < pairsToRender; v++) {
        const FramebufferPair& pair = workload.framebufferPairs[v];
        PreparedPair& p = prepared[v];
        p = preparePair(pair, screen, workload.viOutputSize[1], framebuffers, targets);
        // A pair that is not drawn still counts as work if it has operations before or after it.
        anyWork = anyWork || p.drawn || !pair.startOperations.empty() || !pair.endOperations.empty();
        if (!p.drawn) continue;
        if (p.color != nullptr) p.color->uploader.resetUsage();
        if (p.depth != nullptr) p.depth->uploader.resetUsage();
        uint32_t neededWidth = p.scaledWidth;
        uint32_t neededHeight = p.scaledHeight;
        if (p.colorTarget != nullptr) {
            // Never asks for less than the target already has, so pairs of different sizes can
            // share it. A target 1280 wide stays so for a pair that needs 640, and the depth
            // target is asked for the same 1280.
            neededWidth = std::max(neededWidth, p.colorTarget->width);
            neededHeight = std::max(neededHeight, p.colorTarget->height);
            if (p.colorTarget->resize(worker, neededWidth, neededHeight)) {
                resized.push_back(p.colorTarget);
                // Makes bringUpToDate upload the whole framebuffer from guest memory again rather
                // than only the rows past the last upload.
                p.color->rowsUploaded = 0;
            }
        }
        if (p.depth == nullptr) {
            // Pairs without a depth image share one scratch depth target, which is created on
            // first need and kept across frames.
            if (depthTarget == nullptr) {
                depthTarget =
                    std::make_unique<RenderTarget>(0, TargetUsage::Depth, targets.multisampling, targets.usesHDR);
                depthTarget->setupDepth(worker, neededWidth, neededHeight);
                resized.push_back(depthTarget.get());
            } else if (depthTarget->resize(worker, neededWidth, neededHeight)) {
                resized.push_back(depthTarget.get());
            }
            p.depthTarget = depthTarget.get();
            p.ownDepth = true;
        } else if (p.depthTarget->resize(worker, neededWidth, neededHeight)) {
            resized.push_back(p.depthTarget);
            p.depth->rowsUploaded = 0;
        }
        if (p.colorTarget != nullptr) depthFollowsColor.emplace_back(p.colorTarget, p.depthTarget);
    }
    // Leaves before the texture cache is locked or a command list is begun, so only the queues and
    // the lent key need cleaning up. No target was resized either, because that takes a drawn
    // pair.
    if (!anyWork) {
        // The batches read the interpolated lists, which the next frame rewrites.
        for (BufferTransferQueue* queue : queues) queue->waitForIdle();
        if (lent) targets.removeKey(pendingKey);
        return;
    }
    bool operationsPending = false;
    for (uint32_t v = 0; v < pairsToRender; v++) {
        const FramebufferPair& pair = workload.framebufferPairs[v];
        operationsPending = operationsPending || !pair.startOperations.empty() || !pair.endOperations.empty();
    }
    // A worker scope is opened only if there is an operation to perform; drawn pairs alone do not
    // need one here.
    if (operationsPending) {
        CommandWorkerScope scope(worker);
        for (uint32_t v = 0; v < pairsToRender; v++) {
            const FramebufferPair& pair = workload.framebufferPairs[v];
            framebuffers.performOperations(worker, pair.startOperations, prepared[v].scale, targets, resized);
            framebuffers.performOperations(worker, pair.endOperations, prepared[v].scale, targets, resized);
        }
    }
    // A color target may have grown after its depth target was sized. If pair 0 draws to a target
    // at 640 and pair 1 enlarges the same target to 1280 with another depth image, pair 0's depth
    // target is brought to 1280 here.
    for (auto& [color, depth] : depthFollowsColor) {
        if (depth->resize(worker, color->width, color->height)) resized.push_back(depth);
    }

    // Must come after the last resize and before any framebufferStorage->get below. A target
    // resized for several pairs is listed more than once, so removeTarget has to accept repeats.
    for (RenderTarget* target : resized) framebufferStorage->removeTarget(target);
    // Held until the GPU has finished, and matched by decrementLock near the end. A return added
    // in between would leave the cache locked.
    if (textureCache != nullptr) textureCache->incrementLock();
    framebufferRenderer->updateTextureCache(textureCache);
    for (uint32_t v = 0; v < pairsToRender; v++) {
        framebuffers.discardFramebuffers(workload.framebufferPairs[v].discardAddresses);
    }
    // The pool can start over because the previous call waited for its GPU work before returning.
    texturePool.reset();
    framebuffers.clearSynchronizationCount();
    framebufferRenderer->resetFramebuffers(worker, ubershadersVisible.load() != 0, workload.scaleFactor,
                                           targets.multisampling);

    // The draw limit counts draw calls over all pairs in use, drawn or not.
    const int64_t limit = frame.selection.lastDrawCallIndex >= 0 ? int64_t(frame.selection.lastDrawCallIndex) + 1
                                                                 : int64_t(workload.drawCallCount);
    int64_t earlierDrawCalls = 0;
    uint32_t added = 0;
    for (uint32_t v = 0; v < pairsToRender; v++) {
        const FramebufferPair& pair = workload.framebufferPairs[v];
        PreparedPair& p = prepared[v];
        // With lastDrawCallIndex 9 the limit is 10: a first pair of 6 calls keeps all 6, a second
        // of 8 keeps 4, and later pairs keep 0. The clamp matters because the difference turns
        // negative once the limit is passed.
        const int64_t left = std::max<int64_t>(0, limit - earlierDrawCalls);
        earlierDrawCalls += pair.drawCallCount;
        if (!p.drawn) continue;
        const RenderTargetKey colorKey = p.colorTarget != nullptr
                                             ? RenderTargetKey{pair.colorImageAddress, pair.colorImageWidth,
                                                               pair.colorImagePixelSize, TargetUsage::Color}
                                             : RenderTargetKey{};
        // For a depth image this must be the key with which preparePair fetched the target. The
        // scratch target is not in the target manager and has a key of its own.
        const RenderTargetKey depthKey =
            p.ownDepth ? RenderTargetKey{0, 0, 0, TargetUsage::Depth}
                       : RenderTargetKey{p.depth->addressStart, pair.colorImageWidth, 2, TargetUsage::Depth};
        const RenderFramebufferStorage::Entry& entry =
            framebufferStorage->get({colorKey, depthKey, 0}, p.colorTarget, p.depthTarget);
        FramebufferPairSetup setup;
        setup.worker = worker;
        // The setup carries a pointer, not a copy, so the entry has to stay in place while later
        // pairs add theirs.
        setup.storageEntry = &entry;
        setup.workload = &workload;
        setup.pairIndex = v;
        setup.nativeWidth = pair.colorImageWidth;
        setup.drawnHeight = p.drawnHeight;
        setup.scaledWidth = p.scaledWidth;
        setup.scaledHeight = p.scaledHeight;
        setup.shaderCache = setupRecord.shaderCache;
        setup.resolutionScale[0] = p.scale[0];
        setup.resolutionScale[1] = p.scale[1];
        setup.nativeAspect = screen.nativeAspect;
        setup.targetAspect = screen.targetAspect;
        setup.extendedFraction = screen.extendedAspectBlend;
        setup.misalignmentX = float(p.misalignment);
        setup.ubershadersOnly = ubershadersOnly.load() != 0;
        setup.noiseExtraPasses = screen.postBlendNoise != 0;
        setup.noiseSinglePass = screen.postBlendNoiseNegative != 0;
        setup.maxDrawCalls = uint32_t(std::min<int64_t>(pair.drawCallCount, left));
        framebufferRenderer->addFramebufferPair(setup);
        // Counts only the pairs added, in step with the addFramebufferPair calls;
        // recordFramebuffer is later given this index.
        p.rendererIndex = added++;
    }

    // GPU tiles, and the transforms the vertex pass reads when no interpolation step sent its own.
    DrawData& data = workload.drawData;
    BufferTransferQueue* tileQueue = setupRecord.transferQueues[2];
    if (tileQueue != nullptr) {
        std::vector<UploadRecord> uploads;
        if (!data.callTiles.empty()) {
            // The tiles run parallel to callTiles. The resize has to come before data() is taken,
            // as it may move the storage.
            data.gpuTiles.resize(data.callTiles.size(), GPUTile{});
            framebufferRenderer->setupTextureTiles(data.callTiles.data(), uint32_t(data.callTiles.size()),
                                                   data.gpuTiles.data(), framebuffers, textureCache,
                                                   workload.frameNumber);
            uploads.push_back(wholeStorageUpload(data.gpuTiles, workload.drawBuffers[DrawBuffer::gpuTiles]));
        }
        // Uploading these after an interpolator has sent its own would provide a second set for
        // the same frame.
        if (!worldTransformsSent) {
            uploads.push_back(
                wholeStorageUpload(data.worldTransforms, workload.drawBuffers[DrawBuffer::worldTransforms]));
        }
        if (!viewProjectionsSent) {
            uploads.push_back(
                wholeStorageUpload(data.viewProjTransforms, workload.drawBuffers[DrawBuffer::viewProjTransforms]));
        }
        if (!uploads.empty()) {
            tileQueue->submit(worker, uploads);
            queues.push_back(tileQueue);
        }
    }
    // After the submission, which has made room for the transforms the pass binds.
    vertexPass.setup(*rendererDescriptors, workload, frame.previousWeight, frame.currentWeight);
    // Nothing is submitted to this queue here; it only joins the list so that the recording takes
    // its batch into account.
    if (frame.matchUploads && setupRecord.transferQueues[1] != nullptr) queues.push_back(setupRecord.transferQueues[1]);

    {
        // Covers everything from begin to the end of the wait, so another holder of this mutex
        // cannot use the worker's list in between.
        std::lock_guard submission(submissionMutex);
        rhi::RenderCommandList* list = worker->commandList.get();
        list->begin();
        // Both queries are reset in the same list before they are written; the two timestamps
        // enclose the frame's whole GPU work.
        list->resetQueryPool(queryPool.get(), 0, 2);
        list->writeTimestamp(queryPool.get(), 0);
        framebufferRenderer->upload(worker, workload);
        // Recorded ahead of all pairs, because their draws read the vertices these passes produce.
        framebufferRenderer->recordSetup(worker, queues, &vertexPass, worldFlag ? &worldPass : nullptr, workload);
        // Pairs are recorded in workload order. Uploads for start operations come before a pair's
        // draws and those for end operations after them, also when the pair itself is not drawn.
        for (uint32_t v = 0; v < pairsToRender; v++) {
            const FramebufferPair& pair = workload.framebufferPairs[v];
            PreparedPair& p = prepared[v];
            framebuffers.uploadRAMToTargets(worker, texturePool, workload.ramChangeList, library, nullptr,
                                            pair.startOperations, targets, v);
            if (!p.drawn) {
                framebuffers.uploadRAMToTargets(worker, texturePool, workload.ramChangeList, library, nullptr,
                                                pair.endOperations, targets, v);
                continue;
            }
            bool depthWasColor = false;
            bool depthUploaded = false;
            // Makes a target current before drawing, in a fixed order: clear it or copy from the
            // other kind of target, then put rows from guest memory on top. Reversing the two
            // steps would let the older GPU copy cover newer CPU writes.
            auto bringUpToDate = [&](Framebuffer* fb, RenderTarget* target, uint32_t kind, uint8_t format,
                                     bool changed) {
                // A changed image keeps nothing: its region is forgotten, the copy from the other
                // kind is skipped, and every row is uploaded again.
                if (changed) {
                    fb->clearModifiedRegion();
                    if (kind == TargetUsage::Color) {
                        target->clearColorTarget(worker);
                    } else {
                        target->clearDepthTarget(worker);
                    }
                    fb->rowsUploaded = 0;
                } else if (fb->isLastWriteDifferent(kind)) {
                    // Looks up the target that was written last, through lastWriteKind, so this
                    // must run before the record is updated after the draw.
                    RenderTarget* other = targets.get({fb->addressStart, fb->width, fb->siz, fb->lastWriteKind});
                    if (!other->isEmpty() && !fb->modifiedRect.isEmpty()) {
                        const QuarterRect& r = fb->modifiedRect;
                        target->copyFromTarget(worker, other, r.leftPixel(), r.topPixel(),
                                               uint32_t(r.rightPixel() - r.leftPixel()),
                                               uint32_t(r.bottomPixel() - r.topPixel()), library);
                    }
                    // The region described the other target. It starts empty again, and the merge
                    // after the draw adds what this target receives.
                    fb->clearModifiedRegion();
                }
                // Only the missing rows are uploaded: with 200 of 240 done, the 40 rows from row
                // 200 on.
                if (fb->rowsUploaded < fb->height) {
                    TexturePoolEntry* uploaded =
                        fb->uploadRAMChanges(worker, workload.ramChangeList, texturePool, kind, format, v,
                                             fb->rowsUploaded, fb->height - fb->rowsUploaded, library);
                    if (uploaded != nullptr) {
                        target->copyFromTexture(worker, uploaded, fb->width, fb->height, fb->rowsUploaded, library);
                        if (kind == TargetUsage::Depth) depthUploaded = true;
                    }
                    // Advances even if no texture came back, so the same rows are not asked for
                    // again by a later pair.
                    fb->rowsUploaded = fb->height;
                }
            };
            if (p.color != nullptr) {
                bringUpToDate(p.color, p.colorTarget, TargetUsage::Color, pair.colorImageFormat,
                              pair.colorChanged != 0);
            }
            if (p.depth != nullptr) {
                // Taken before the record changes. Content carried over from a color target makes
                // the depth target the newest copy, even if the draws write no depth.
                depthWasColor = p.depth->lastWriteKind == TargetUsage::Color;
                // When the color image is drawn as depth, its change is reported by colorChanged.
                bringUpToDate(p.depth, p.depthTarget, TargetUsage::Depth, DepthFormat,
                              p.color != nullptr ? pair.depthChanged != 0 : pair.colorChanged != 0);
            }
            framebufferRenderer->recordFramebuffer(worker, p.rendererIndex);
            rhi::RenderTextureBarrier toRead[2];
            uint32_t barrierCount = 0;
            if (p.colorTarget != nullptr)
                toRead[barrierCount++] = {p.colorTarget->texture.get(), rhi::RenderTextureLayout::SHADER_READ};
            // A drawn pair has a depth target in every case, its own or the scratch one, so only
            // the color barrier is conditional.
            toRead[barrierCount++] = {p.depthTarget->texture.get(), rhi::RenderTextureLayout::SHADER_READ};
            list->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, toRead, barrierCount);
            // The multisampled counterpart of lending: the pending pair's color target is resolved
            // into frame.target, after the barrier has made it readable.
            if (targets.multisampling.sampleCount > 1 && frame.target != nullptr &&
                int32_t(v) == frame.pendingPairIndex && p.colorTarget != nullptr) {
                frame.target->resize(worker, p.colorTarget->width, p.colorTarget->height);
                frame.target->resolveFromTarget(worker, p.colorTarget, library);
            }

            // Color and depth of one pair share a timestamp, so neither counts as newer than the
            // other.
            const uint64_t timestamp = framebuffers.nextWriteTimestamp();
            if (p.color != nullptr) {
                // The region is kept in scaled target pixels, which copyFromTarget uses directly:
                // a native width of 320 at scale 2 is recorded as 640.
                p.color->modifiedRect.merge(quarterRectOf(pair.drawColorArea.scaled(p.scale[0], p.scale[1])));
                p.color->lastWriteKind = TargetUsage::Color;
                p.color->fmt = pair.colorImageFormat;
                p.color->modifiedTimestamp = timestamp;
            }
            // Depth that was merely read leaves the record untouched. It counts as written if it
            // stood in for the color image, received guest memory rows, was last held as color, or
            // the pair writes depth.
            const bool depthWritten = p.color == nullptr || depthUploaded || depthWasColor || pair.depthWrite != 0;
            if (p.depth != nullptr && depthWritten) {
                const SubpixelRect& area = p.color != nullptr ? pair.drawDepthArea : pair.drawColorArea;
                // The area can be null when depth became current through an upload or copy alone;
                // kind and timestamp must still be updated then.
                if (!area.isNull()) p.depth->modifiedRect.merge(quarterRectOf(area.scaled(p.scale[0], p.scale[1])));
                p.depth->lastWriteKind = TargetUsage::Depth;
                p.depth->fmt = DepthFormat;
                p.depth->modifiedTimestamp = timestamp;
            }
            framebuffers.uploadRAMToTargets(worker, texturePool, workload.ramChangeList, library, nullptr,
                                            pair.endOperations, targets, v);
        }
        list->writeTimestamp(queryPool.get(), 1);
        list->end();
        // Comes before execute, so that the GPU does not start on data that is still being
        // uploaded.
        framebufferRenderer->waitForUploads();
        worker->execute();
        // The vertex and world passes are locals whose addresses went into the recording, so the
        // function must not return before the GPU is done.
        worker->wait();
    }
    if (textureCache != nullptr) textureCache->decrementLock();
    // Ends the loan, so that a later lookup of this key does not find the caller's target.
    if (lent) targets.removeKey(pendingKey);
    framebufferRenderer->advanceFrame();
}

}  // namespace Lantern
