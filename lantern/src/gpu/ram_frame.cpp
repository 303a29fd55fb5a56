// Render to RAM: some games read back what they drew (a picture drawn and then used as a
// texture, a screen captured for a pause menu) with the CPU or as a plain texture load. For them
// the full sync renders the frame's framebuffer pairs at once, at the console's resolution, on
// the "Framebuffer Graphics" worker, and converts the results back into guest memory before the
// game goes on. A pair that reads an image an earlier pair of the frame drew is rendered only
// after those pairs are written back, so every pair sees guest memory as the console would.
#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/framebuffers/framebuffer_renderer.h"
#include "lantern/src/gpu/framebuffers/vertex_passes.h"
#include "lantern/src/gpu/gpu_half.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/hle/renderer_configurations.h"
#include "lantern/src/hle/workload.h"
#include "lantern/src/hle/workload_ring.h"
#include "lantern/src/texture/texture_cache.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace Lantern {

namespace {

// Given as the format wherever a depth image is loaded from or copied back to guest memory, where
// a colour image uses the format its pair carries.
constexpr uint8_t DepthFormat = 5;
constexpr double ReportedWaitMilliseconds = 20.0;

// Runs the wait on the calling thread and prints a line only when it took more than 20 ms, so
// ordinary frames stay silent. The steady clock keeps a change of the system time out of the
// measurement.
template <typename Wait>
void timedWait(const char* what, Wait wait) {
    const auto start = std::chrono::steady_clock::now();
    wait();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > ReportedWaitMilliseconds) std::printf("NATIVE_RENDER_WAIT: %s ms=%.3f\n", what, ms);
}

QuarterRect quarterRectOf(const SubpixelRect& rect) {
    if (rect.isNull()) return {};
    return {rect.ulx, rect.uly, rect.lrx, rect.lry};
}

// A pair that only tests depth still needs the depth image loaded, so reading counts as use just
// as writing does.
bool pairUsesDepth(const FramebufferPair& pair) { return pair.depthRead != 0 || pair.depthWrite != 0; }

// The pixels of a row a pair wrote: the whole row, or up to the area's right edge for a pair
// that wrote at most one row.
uint32_t usedWidthOf(const SubpixelRect& area, uint32_t width, uint32_t height) {
    // An empty area gives zero, which later means that there is nothing to read back.
    if (area.isEmpty()) return 0;
    if (height > 1) return width;
    // Area edges are in quarter pixels, so adding 3 before the shift rounds a partly covered pixel
    // up: a right edge of 41 (10.25 pixels) gives 44 >> 2 = 11 pixels. A negative edge counts as
    // 0, and the result never exceeds the image width.
    return std::min<uint32_t>(width, uint32_t(std::max(0, (area.lrx + 3) >> 2)));
}

}  // namespace

GpuHalf::GpuHalf() = default;

GpuHalf::GpuHalf(const GpuHalfSetup& setup) : setup_(setup) {
    // Without a device only the setup is kept; the methods that record or submit check hasDevice()
    // first and do nothing.
    if (!hasDevice()) return;
    rhi::RenderDevice* device = setup_.worker->device;
    descriptors_ = std::make_unique<FramebufferRendererDescriptors>(device);
    renderer_ = std::make_unique<FramebufferRenderer>(setup_.worker, false, setup_.graphicsAPI, setup_.shaderLibrary);
    storage_ = std::make_unique<RenderFramebufferStorage>(device);
    // The shared target manager belongs to the state other threads use, so its settings are copied
    // under its mutex. Multisampling is copied again at the start of each frame, while HDR use is
    // taken over only here.
    if (setup_.frameSharedState != nullptr) {
        std::lock_guard lock(setup_.frameSharedState->renderTargetMutex);
        targets.setMultisampling(setup_.frameSharedState->renderTargetManager.multisampling);
        targets.setUsesHDR(setup_.frameSharedState->renderTargetManager.usesHDR);
    } else if (setup_.shaderLibrary != nullptr) {
        targets.setUsesHDR(setup_.shaderLibrary->usesHDR != 0);
    }
}

GpuHalf::~GpuHalf() {
    // The GPU may still read what a frame recorded; nothing goes before it has finished.
    if (hasDevice()) closeOpenList();
    // The stored framebuffers refer to the textures of the dummy depth target and of the target
    // pool, so they go before either of them.
    storage_.reset();
    dummyDepth_.reset();
    framebuffers.clearTileCopies();
    targets.clear();
    renderer_.reset();
    descriptors_.reset();
}

void GpuHalf::setupVertexTransform(Workload&) {
    // The vertex pass of a render-to-RAM frame is set up with the first submission, once the
    // transforms it binds have been sent.
}

// Looks up the images and targets a pair draws to and works out which rows and columns go back to
// guest memory; it records no GPU work. A pair with an empty colour area comes back with `drawn`
// false and null pointers, so callers must test that flag before they touch anything else in it.
GpuHalf::RAMPair GpuHalf::preparePair(const Workload& workload, uint32_t pairIndex) {
    const FramebufferPair& pair = workload.framebufferPairs[pairIndex];
    RAMPair prepared;
    if (pair.drawColorArea.isEmpty()) return prepared;
    prepared.height = uint32_t(std::max(0, pair.drawColorArea.bottom(true)));
    const uint32_t width = pair.colorImageWidth;
    prepared.colorWidth = usedWidthOf(pair.drawColorArea, width, prepared.height);
    // The top edge rounds down to the row it lies in: a value of 41 (10.25 rows) starts at row 10.
    prepared.firstRow = uint32_t(std::max(0, pair.drawColorArea.uly >> 2));
    prepared.color = framebuffers.get(pair.colorImageAddress, pair.colorImagePixelSize, width, prepared.height);
    prepared.colorTarget = targets.get({pair.colorImageAddress, width, pair.colorImagePixelSize, TargetUsage::Color});
    if (pairUsesDepth(pair)) {
        // A depth width of zero is the mark for "no depth readback" that renderPair and
        // submitPairs both test. A pair can use depth and still have no depth area.
        prepared.depthWidth = pair.drawDepthArea.isNull() ? 0 : usedWidthOf(pair.drawDepthArea, width, prepared.height);
        prepared.firstDepthRow = pair.drawDepthArea.isNull() ? 0 : uint32_t(std::max(0, pair.drawDepthArea.uly >> 2));
        // The depth image has no width or pixel size of its own here: it takes the width of the
        // colour image and size 2.
        prepared.depth = framebuffers.get(pair.depthImageAddress, 2, width, prepared.height);
        prepared.depth->usedAsDepth = true;
        prepared.depthTarget = targets.get({pair.depthImageAddress, width, 2, TargetUsage::Depth});
    }
    prepared.drawn = true;
    return prepared;
}

// Makes the pair's targets large enough and gives both the same requested size. Sizes are the
// maximum of old and new, so a 320x240 target asked for 320x100 stays 320x240 and keeps its
// contents.
void GpuHalf::growTargets(RAMPair& pair) {
    CommandWorker* worker = setup_.worker;
    const uint32_t width = std::max(pair.colorTarget->width, pair.color->width);
    const uint32_t height = std::max(pair.colorTarget->height, pair.height);
    if (pair.colorTarget->resize(worker, width, height)) {
        resized_.push_back(pair.colorTarget);
        // A resized target no longer counts as holding the image. Zero uploaded rows makes
        // renderPair clear it and load the rows from guest memory again.
        pair.color->rowsUploaded = 0;
    }
    if (pair.depth != nullptr) {
        if (pair.depthTarget->resize(worker, width, height)) {
            resized_.push_back(pair.depthTarget);
            pair.depth->rowsUploaded = 0;
        }
        return;
    }
    // A pair without a depth image still needs a depth attachment. One dummy target serves all
    // such pairs and grows to the largest size asked of it; it is never loaded from guest memory
    // or copied back.
    if (dummyDepth_ == nullptr) {
        dummyDepth_ = std::make_unique<RenderTarget>(0, TargetUsage::Depth, targets.multisampling, targets.usesHDR);
        dummyDepth_->setupDepth(worker, width, height);
        resized_.push_back(dummyDepth_.get());
    } else if (dummyDepth_->resize(worker, width, height)) {
        resized_.push_back(dummyDepth_.get());
    }
    pair.depthTarget = dummyDepth_.get();
}

// Framebuffers in the storage were built on the old textures of these targets, so they must be
// dropped before storage_->get is asked for them again. Several pairs may have grown the same
// target; sorting and removing duplicates handles each target once.
void GpuHalf::dropResizedFramebuffers() {
    std::sort(resized_.begin(), resized_.end());
    resized_.erase(std::unique(resized_.begin(), resized_.end()), resized_.end());
    for (RenderTarget* target : resized_) storage_->removeTarget(target);
    resized_.clear();
}

void GpuHalf::prepareRAMTargets(Workload& workload) {
    if (!hasDevice()) return;
    // Targets are about to be resized, so work already recorded against them has to finish first.
    closeOpenList();
    // The frame's draw data must be on the GPU before any pair draws: its copies open the first
    // submission, whose fence covers them, rather than taking a submission and a wait of their own.
    drawDataPending_ = setup_.workloads != nullptr;
    if (setup_.frameSharedState != nullptr) {
        std::lock_guard lock(setup_.frameSharedState->renderTargetMutex);
        targets.setMultisampling(setup_.frameSharedState->renderTargetManager.multisampling);
    }
    pairs_.assign(workload.framebufferPairCount, RAMPair{});
    resized_.clear();
    // All pairs of the frame get their targets before the first one draws, so a target shared by
    // several pairs reaches the largest size they need before any of them is recorded.
    for (uint32_t p = 0; p < workload.framebufferPairCount; p++) {
        RAMPair& pair = pairs_[p];
        pair = preparePair(workload, p);
        if (!pair.drawn) continue;
        pair.color->uploader.resetUsage();
        if (pair.depth != nullptr) pair.depth->uploader.resetUsage();
        growTargets(pair);
    }
    dropResizedFramebuffers();
    for (uint32_t output : {OutputBuffer::screenPos, OutputBuffer::screenTc, OutputBuffer::screenCol}) {
        workload.outputBuffers[output].written = 0;
    }
    submittedTiles_ = 0;
    firstSubmission_ = true;
}

// Opens the command list for the next group of pairs and must run before submitPairs, which does
// nothing without an open list. A list that is still open is continued, not begun again.
void GpuHalf::startRAMCommands(Workload& workload) {
    if (!hasDevice()) return;
    if (!listOpen_) {
        setup_.worker->commandList->begin();
        listOpen_ = true;
    }
    // The draw data is copied once per frame, ahead of everything else in the first list; later
    // submissions of the frame reuse it.
    if (drawDataPending_) {
        setup_.workloads->recordUploads();
        drawDataPending_ = false;
    }
    // This pool holds the rows renderPair uploaded for the previous submission. submitPairs has
    // waited for that submission, so the GPU no longer reads them.
    texturePool_.reset();
    framebuffers.clearSynchronizationCount();
    renderer_->resetFramebuffers(setup_.worker, false, workload.scaleFactor, targets.multisampling);
}

// Sends the tiles known so far and, on the frame's first submission, the transforms and the vertex
// pass. `tileCursor` is a count from the start of the frame, not an index into this group of
// pairs.
void GpuHalf::submitTilesAndSetup(Workload& workload, uint32_t tileCursor) {
    CommandWorker* worker = setup_.worker;
    DrawData& data = workload.drawData;
    std::vector<BufferTransferQueue*>& queues = setupQueues_;
    queues.clear();
    BufferTransferQueue* tileQueue = setup_.tileQueue;
    const uint32_t tiles = std::min<uint32_t>(tileCursor, uint32_t(data.callTiles.size()));
    // Tiles are sent again only when there are more of them, and then from the first one on: with
    // cursors 12, 30 and 30, the submissions send 12 tiles, 30 tiles and none. The first
    // submission passes even with no tiles, because the transforms must go.
    if (tileQueue != nullptr && (firstSubmission_ || tiles > submittedTiles_)) {
        std::vector<UploadRecord>& uploads = tileUploads_;
        uploads.clear();
        if (tiles > 0) {
            data.gpuTiles.resize(data.callTiles.size(), GPUTile{});
            renderer_->setupTextureTiles(data.callTiles.data(), tiles, data.gpuTiles.data(), framebuffers,
                                         setup_.textureCache, workload.frameNumber);
            uploads.push_back(wholeStorageUpload(data.gpuTiles, workload.drawBuffers[DrawBuffer::gpuTiles]));
        }
        if (firstSubmission_) {
            uploads.push_back(
                wholeStorageUpload(data.worldTransforms, workload.drawBuffers[DrawBuffer::worldTransforms]));
            uploads.push_back(
                wholeStorageUpload(data.viewProjTransforms, workload.drawBuffers[DrawBuffer::viewProjTransforms]));
        }
        if (!uploads.empty()) {
            tileQueue->submit(worker, uploads);
            queues.push_back(tileQueue);
        }
        submittedTiles_ = tiles;
    }
    VertexTransformPass vertexPass;
    // The vertex pass runs once for the whole frame; the && keeps its setup from being called on
    // later submissions, whose pairs use the vertices already transformed.
    const bool transform = firstSubmission_ && vertexPass.setup(*descriptors_, workload, 0.0f, 1.0f);
    renderer_->upload(worker, workload);
    renderer_->recordSetup(worker, queues, transform ? &vertexPass : nullptr, nullptr, workload);
    firstSubmission_ = false;
}

void GpuHalf::renderPair(Workload& workload, uint32_t pairIndex, RAMPair& p) {
    CommandWorker* worker = setup_.worker;
    const ShaderLibrary* library = setup_.shaderLibrary;
    const FramebufferPair& pair = workload.framebufferPairs[pairIndex];
    // The guest-memory changes found before the display lists were converted into the
    // workload's pool; the rows uploaded here go to the frame's own pool.
    framebuffers.uploadRAMToTargets(worker, workload.texturePool, workload.ramChangeList, library, nullptr,
                                    pair.startOperations, targets, pairIndex);
    // A pair that drew nothing still carries operations and guest-memory changes, and later pairs
    // may depend on them.
    if (!p.drawn) {
        framebuffers.uploadRAMToTargets(worker, workload.texturePool, workload.ramChangeList, library, nullptr,
                                        pair.endOperations, targets, pairIndex);
        return;
    }
    bool depthTouched = false;
    // Before the pair draws, its targets hold what guest memory holds: the other kind's target
    // where the GPU last drew the image as the other kind, then guest rows not uploaded yet.
    auto bringUpToDate = [&](Framebuffer* fb, RenderTarget* target, uint32_t kind, uint8_t format, bool changed) {
        bool copied = false;
        // When the pair is marked as changed, guest memory wins: the record of what the GPU drew
        // is dropped, the target is cleared below and every row is loaded again, without a copy
        // from the other kind's target.
        if (changed) {
            fb->clearModifiedRegion();
        } else if (fb->isLastWriteDifferent(kind)) {
            RenderTarget* other = targets.get({fb->addressStart, fb->width, fb->siz, fb->lastWriteKind});
            const QuarterRect& r = fb->modifiedRect;
            if (!other->isEmpty() && !r.isEmpty()) {
                target->copyFromTarget(worker, other, r.leftPixel(), r.topPixel(),
                                       uint32_t(r.rightPixel() - r.leftPixel()),
                                       uint32_t(r.bottomPixel() - r.topPixel()), library);
                copied = true;
            }
            fb->clearModifiedRegion();
        }
        if ((!copied && fb->rowsUploaded == 0) || changed) {
            if (kind == TargetUsage::Color) {
                target->clearColorTarget(worker);
            } else {
                target->clearDepthTarget(worker);
            }
            fb->rowsUploaded = 0;
        }
        // Only the missing rows are loaded. With 200 of 240 rows present and 640 bytes per row,
        // this takes 40 rows, 25600 bytes, starting 128000 bytes into the image.
        if (fb->rowsUploaded < fb->height) {
            const uint32_t rowBytes = fb->imageRowBytes(fb->width);
            const uint32_t first = fb->rowsUploaded;
            const uint32_t rows = fb->height - first;
            const uint32_t address = fb->addressStart + first * rowBytes;
            // The size is computed in 64 bits so that it cannot wrap before the range check. An
            // image reaching outside guest memory is not read, yet its rows count as uploaded
            // below, so the load is not tried again for each pair.
            if (inRAM(address, uint64_t(rows) * rowBytes)) {
                workload.ramChangeList.add(pairIndex, address, setup_.rdram + address, rows * rowBytes);
                TexturePoolEntry* uploaded = fb->uploadRAMChanges(worker, workload.ramChangeList, texturePool_, kind,
                                                                  format, pairIndex, first, rows, library);
                if (uploaded != nullptr) {
                    target->copyFromTexture(worker, uploaded, fb->width, rows, first, library);
                    if (kind == TargetUsage::Depth) depthTouched = true;
                }
            }
            fb->rowsUploaded = fb->height;
        }
        return copied;
    };
    bringUpToDate(p.color, p.colorTarget, TargetUsage::Color, pair.colorImageFormat, pair.colorChanged != 0);
    // Taken before the bookkeeping below sets lastWriteKind to Depth, which would hide that the
    // image last held colour.
    const bool depthWasColor = p.depth != nullptr && p.depth->lastWriteKind == TargetUsage::Color;
    if (p.depth != nullptr &&
        bringUpToDate(p.depth, p.depthTarget, TargetUsage::Depth, DepthFormat, pair.depthChanged != 0)) {
        depthTouched = true;
    }

    renderer_->recordFramebuffer(worker, p.rendererIndex);
    // copyToRAM reads both targets after the draw, so they change to a readable layout first.
    // depthTarget is valid for a pair without depth too, as it then points to the dummy.
    rhi::RenderTextureBarrier toRead[2] = {{p.colorTarget->texture.get(), rhi::RenderTextureLayout::SHADER_READ},
                                           {p.depthTarget->texture.get(), rhi::RenderTextureLayout::SHADER_READ}};
    worker->commandList->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, toRead, 2);

    // Colour and depth of one pair share a timestamp, since they were written by the same draw.
    const uint64_t timestamp = framebuffers.nextWriteTimestamp();
    p.color->modifiedRect.merge(quarterRectOf(pair.drawColorArea));
    p.color->lastWriteKind = TargetUsage::Color;
    p.color->modifiedTimestamp = timestamp;
    // Depth goes back not only when the pair wrote it, but also when its target was filled from
    // colour or from guest memory just before. A pair that merely tests depth already in place
    // causes no readback.
    const bool depthWritten =
        p.depth != nullptr && p.depthWidth != 0 && (pair.depthWrite != 0 || depthWasColor || depthTouched);
    if (depthWritten) {
        if (!pair.drawDepthArea.isNull()) p.depth->modifiedRect.merge(quarterRectOf(pair.drawDepthArea));
        p.depth->lastWriteKind = TargetUsage::Depth;
        p.depth->modifiedTimestamp = timestamp;
    }
    // Every copy to guest memory gets a sequence number of its own, so that the dither noise of
    // two readbacks differs.
    p.color->copyToRAM(worker, p.colorTarget, p.colorWidth, p.firstRow, p.height, pair.colorImageFormat,
                       readbackSequence_++, library);
    if (depthWritten) {
        p.depth->copyToRAM(worker, p.depthTarget, p.depthWidth, p.firstDepthRow, p.height, DepthFormat,
                           readbackSequence_++, library);
    } else {
        // Tells submitPairs that no depth copy was recorded, so it must not read one back.
        p.depthWidth = 0;
    }
    framebuffers.uploadRAMToTargets(worker, workload.texturePool, workload.ramChangeList, library, nullptr,
                                    pair.endOperations, targets, pairIndex);
}

// Renders the pairs from `first` up to but not including `end`, then blocks until their results
// are in guest memory. It needs prepareRAMTargets and startRAMCommands before it. An empty range
// returns with the list still open, to be continued or closed by finishRAMFrame.
void GpuHalf::submitPairs(Workload& workload, uint32_t first, uint32_t end, uint32_t tileCursor) {
    if (!hasDevice() || !listOpen_) return;
    end = std::min<uint32_t>(end, uint32_t(pairs_.size()));
    if (first >= end) return;
    CommandWorker* worker = setup_.worker;
    const float nativeScale[2] = {1.0f, 1.0f};
    for (uint32_t p = first; p < end; p++) {
        const FramebufferPair& pair = workload.framebufferPairs[p];
        framebuffers.performOperations(worker, pair.startOperations, nativeScale, targets, resized_);
        framebuffers.performOperations(worker, pair.endOperations, nativeScale, targets, resized_);
    }
    // These operations can resize targets as well, so stale framebuffers are dropped before the
    // loop below looks any up.
    dropResizedFramebuffers();

    uint32_t added = 0;
    for (uint32_t p = first; p < end; p++) {
        RAMPair& prepared = pairs_[p];
        if (!prepared.drawn) continue;
        const FramebufferPair& pair = workload.framebufferPairs[p];
        const RenderTargetKey colorKey = {pair.colorImageAddress, pair.colorImageWidth, pair.colorImagePixelSize,
                                          TargetUsage::Color};
        const RenderTargetKey depthKey =
            prepared.depth != nullptr
                ? RenderTargetKey{pair.depthImageAddress, pair.colorImageWidth, 2, TargetUsage::Depth}
                : RenderTargetKey{0, 0, 0, TargetUsage::Depth};
        const RenderFramebufferStorage::Entry& entry =
            storage_->get({colorKey, depthKey, 0}, prepared.colorTarget, prepared.depthTarget);
        FramebufferPairSetup pairSetup;
        pairSetup.worker = worker;
        pairSetup.storageEntry = &entry;
        pairSetup.workload = &workload;
        pairSetup.pairIndex = p;
        pairSetup.nativeWidth = pair.colorImageWidth;
        pairSetup.drawnHeight = prepared.height;
        pairSetup.scaledWidth = pair.colorImageWidth;
        pairSetup.scaledHeight = prepared.height;
        pairSetup.shaderCache = setup_.shaderCache;
        if (setup_.emulatorConfig != nullptr) {
            pairSetup.noiseExtraPasses = setup_.emulatorConfig->postBlendNoise != 0;
            pairSetup.noiseSinglePass = setup_.emulatorConfig->postBlendNoiseNegative != 0;
        }
        renderer_->addFramebufferPair(pairSetup);
        // The renderer counts only pairs that draw: if pairs 4, 5 and 6 are submitted and 5 is
        // empty, 4 gets index 0 and 6 gets index 1.
        prepared.rendererIndex = added++;
    }
    // Pending texture uploads finish before the renderer takes over the cache's state. What is
    // drawn here goes straight into guest memory, so a texture that arrived later would be too
    // late for it.
    if (setup_.textureCache != nullptr) {
        timedWait("texture_upload", [&] { setup_.textureCache->waitForUploads(); });
    }
    renderer_->updateTextureCache(setup_.textureCache);
    submitTilesAndSetup(workload, tileCursor);
    for (uint32_t p = first; p < end; p++) renderPair(workload, p, pairs_[p]);

    worker->commandList->end();
    listOpen_ = false;
    // The uploads this list depends on must be complete before the list is executed.
    renderer_->waitForUploads();
    timedWait("ram_gpu_fence", [&] {
        worker->execute();
        worker->wait();
    });

    // The readbacks come back in the order they were recorded.
    for (uint32_t p = first; p < end; p++) {
        RAMPair& prepared = pairs_[p];
        if (!prepared.drawn) continue;
        const uint32_t rowBytes = prepared.color->imageRowBytes(prepared.colorWidth);
        // An image that would run past the end of guest memory is left out entirely, not cut
        // short.
        if (inRAM(prepared.color->addressStart, uint64_t(prepared.height) * rowBytes)) {
            prepared.color->readRAMWords(setup_.rdram, prepared.colorWidth, prepared.firstRow, prepared.height);
        }
        if (prepared.depth != nullptr && prepared.depthWidth != 0 &&
            inRAM(prepared.depth->addressStart,
                  uint64_t(prepared.height) * prepared.depth->imageRowBytes(prepared.depthWidth))) {
            prepared.depth->readRAMWords(setup_.rdram, prepared.depthWidth, prepared.firstDepthRow, prepared.height);
        }
    }
}

// Submits what is recorded and waits for the GPU; does nothing when no list is open. It reads
// nothing back, so pairs that must reach guest memory have to go through submitPairs.
void GpuHalf::closeOpenList() {
    if (!listOpen_) return;
    setup_.worker->commandList->end();
    setup_.worker->execute();
    setup_.worker->wait();
    listOpen_ = false;
}

// Call this after the frame's last submitPairs and before the CPU writes again: the hashes must
// cover the readbacks, or the GPU's own results would later look like CPU changes.
void GpuHalf::finishRAMFrame(const uint8_t* rdram) {
    // A frame whose last submission had no pair left its list begun.
    if (hasDevice()) closeOpenList();
    // What the GPU wrote back is now the reference against which CPU writes are found.
    framebuffers.hashFramebuffers(rdram);
    if (hasDevice()) renderer_->advanceFrame();
}

}  // namespace Lantern
