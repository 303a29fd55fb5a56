// The screen update's side of the GPU half. Once the GPU drew the image the video interface
// shows, the present thread shows the GPU's copy; when the game's CPU then writes into that image
// (a fade, text drawn over the picture), the GPU's copy is stale. The screen update finds this by
// hashing the image's guest memory against the hash taken after the GPU's last write, and
// converts the changed pixels into the GPU's copy before the present thread reads it. Present
// requests themselves go to the present queue; without one they are kept here.
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/gpu_half.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/gpu/shaders/shader_library.h"

#include <xxhash.h>

namespace Lantern {

bool GpuHalf::reuploadFramebuffer(const VIRegisters& registers, const uint8_t* rdram, PresentRequest& request) {
    Framebuffer* fb = framebuffers.find(registers.framebufferAddress() & 0xFFFFFF);
    if (fb == nullptr) return false;
    // An image of another width or pixel size than the VI shows is not the shown image.
    if (fb->width != (registers.width & 0xFFF) || fb->siz != registers.framebufferSiz()) return false;
    if (!inRAM(fb->addressStart, fb->ramHashSize) ||
        !inRAM(fb->addressStart, uint64_t(fb->height) * fb->imageRowBytes(fb->width))) {
        return false;
    }
    // The screen update hands over the hash of the shown image's bytes; they are these bytes when
    // the image and the framebuffer cover the same range.
    const bool sameBytes = !request.ramCopy.empty() && request.ramCopyAddress == fb->addressStart &&
                           request.ramCopy.size() == fb->ramHashSize;
    const uint64_t hash = sameBytes ? request.ramCopyHash : XXH3_64bits(rdram + fb->addressStart, fb->ramHashSize);
    if (hash == fb->ramHash) return false;
    if (!hasDevice() || setup_.presentQueue == nullptr || setup_.frameSharedState == nullptr) return false;

    FrameSharedState& shared = *setup_.frameSharedState;
    CommandWorker* worker = setup_.worker;
    const float scale[2] = {1.0f, 1.0f};
    {
        // The present thread takes the two locks in this order too; it must not read the target
        // while the changes are drawn into it.
        std::lock_guard present(setup_.presentQueue->presentMutex);
        std::unique_lock targetsLock(shared.renderTargetMutex);
        shared.waitForTargetsOnGpu(targetsLock);
        CommandWorkerScope scope(worker);
        presentPool_.reset();
        scratchDiscards_.clear();
        framebuffers.uploadRAMList(worker, &fb, 1, presentPool_, rdram, false, request.operations, scratchDiscards_,
                                   setup_.shaderLibrary);
        framebuffers.performOperationsAndUpload(worker, presentPool_, setup_.shaderLibrary, nullptr, request.operations,
                                                shared.renderTargetManager, scale, fullSyncs);
    }
    if (!request.operations.empty() && request.operations.front().type == FramebufferOperation::WriteChanges) {
        fb->ramHash = hash;
        return true;
    }
    request.operations.clear();
    return false;
}

bool GpuHalf::presentBypass() const {
    return setup_.presentQueue != nullptr && setup_.presentQueue->bypass.load() != 0;
}

PresentRequest& GpuHalf::presentEntry() {
    return setup_.presentQueue != nullptr ? setup_.presentQueue->entryUnderWriteCursor() : entry_;
}

void GpuHalf::advancePresentCursor() {
    if (setup_.presentQueue != nullptr) setup_.presentQueue->advanceWriteCursor();
}

void GpuHalf::waitForPresentId(uint64_t presentId) {
    if (setup_.presentQueue != nullptr) setup_.presentQueue->waitForPresentId(presentId);
}

void GpuHalf::syncWithPresentThread() {
    if (setup_.presentQueue != nullptr) setup_.presentQueue->syncWithPresentThread();
}

PresentRequest& GpuHalf::lastWrittenEntry() {
    return setup_.presentQueue != nullptr ? setup_.presentQueue->lastWrittenEntry() : entry_;
}

void GpuHalf::replayLastEntry() {
    if (setup_.presentQueue != nullptr) setup_.presentQueue->replayLastEntry();
}

}  // namespace Lantern
