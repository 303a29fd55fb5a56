// The render state keeps interpreting display lists while the bytes of the frame's lists
// travel: growing a destination is cheap and happens on the submitting thread, the byte
// copies into staging memory happen on the queue's own thread, and the owner of a command
// list records the staging-to-GPU copies once the queue is idle. Only the pending tail of
// each list moves, unless its buffer had to grow.

#include "lantern/src/common/buffer_transfer_queue.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/thread_utilities.h"
#include "platform/thread_owned.h"

#include <cstring>

namespace Lantern {

namespace {

// Both the smallest buffer size and the rounding step, in bytes.
constexpr uint64_t CapacityGranule = 256;

// Reused from call to call so recording does not allocate once the lists have grown.
thread_local platform::ThreadOwned<std::vector<rhi::RenderBufferBarrier>> barrierScratch;

// A destination without a buffer grows even when nothing is pending, so after preparation each one
// has a buffer to bind. Otherwise the comparison is in bytes: 100 elements of 16 bytes need 1600,
// which a capacity of 1536 does not hold.
bool needsGrowth(const UploadRecord& upload) {
    const UploadDestination& destination = *upload.destination;
    if (destination.gpuBuffer == nullptr) {
        return true;
    }
    if (!upload.isPending()) {
        return false;
    }
    return destination.capacity < upload.end * upload.elementSize;
}

// Replaces both buffers without carrying the old contents over. The old views go first because
// they refer to the buffer being released, which the GPU must no longer be using.
void growDestination(rhi::RenderDevice* device, UploadRecord& upload) {
    UploadDestination& destination = *upload.destination;
    destination.views.clear();
    destination.capacity = transferCapacityFor(upload.end * upload.elementSize);

    rhi::RenderBufferDesc stagingDesc;
    stagingDesc.size = destination.capacity;
    stagingDesc.heapType = rhi::RenderHeapType::UPLOAD;
    destination.stagingBuffer = device->createBuffer(stagingDesc);

    rhi::RenderBufferDesc gpuDesc;
    gpuDesc.size = destination.capacity;
    gpuDesc.heapType = rhi::RenderHeapType::DEFAULT;
    gpuDesc.flags = upload.flags;
    destination.gpuBuffer = device->createBuffer(gpuDesc);

    for (rhi::RenderFormat format : upload.formats) {
        destination.views.push_back(destination.gpuBuffer->createBufferFormattedView(format));
    }
    // The new buffers are empty, so the whole list has to travel: a pending range of 80 to 100
    // becomes 0 to 100. This changes the queue's copy of the record, not the submitter's.
    upload.start = 0;
}

}  // namespace

// Asks for half as much again as needed, so a slowly growing list does not reallocate each time,
// then rounds up to the granule. 100 bytes give 256; 1000 give 1500, rounded to 1536.
uint64_t transferCapacityFor(uint64_t needed) {
    uint64_t capacity = (3 * needed < 2 * CapacityGranule) ? CapacityGranule : 3 * needed / 2;
    return (capacity + CapacityGranule - 1) / CapacityGranule * CapacityGranule;
}

BufferTransferQueue::BufferTransferQueue(rhi::RenderDevice* device) : device_(device) {
    // Set before the thread starts, or its loop could see false and end at once.
    running_.exchange(true);
    thread_ = std::make_unique<std::thread>(&BufferTransferQueue::threadLoop, this);
}

BufferTransferQueue::~BufferTransferQueue() {
    {
        // Under the lock, so the thread cannot miss the wake-up between its test and its wait.
        std::lock_guard lock(queueMutex_);
        running_.exchange(false);
    }
    workCondition_.notify_all();
    // The thread reads batch_, so it must have ended before the records are cleared. A batch still
    // waiting when running_ drops is not copied.
    thread_->join();
    batch_.clear();
}

// The queue holds one batch, and a new one replaces it, so waitForIdle belongs between two
// submits. The records are copied but their data pointers are not followed here: the source bytes
// must stay valid and unchanged until the queue is idle. Taking queueMutex_ also waits out a copy
// in progress.
void BufferTransferQueue::submit(CommandWorker* worker, const std::vector<UploadRecord>& uploads) {
    {
        std::lock_guard lock(queueMutex_);
        if (&uploads != &batch_) {
            batch_ = uploads;
        }
        // Growth happens before pending_ is set, so the thread finds staging buffers large enough
        // for each range.
        prepareUploads(worker);
        // pending_ is written with both mutexes held, so the thread may test it under queueMutex_
        // and waitForIdle under idleMutex_. Both places lock queueMutex_ first; the opposite order
        // could deadlock.
        std::lock_guard idleLock(idleMutex_);
        pending_ = true;
    }
    workCondition_.notify_all();
}

void BufferTransferQueue::prepareUploads(CommandWorker* worker) {
    for (UploadRecord& upload : batch_) {
        if (needsGrowth(upload)) {
            growDestination(worker->device, upload);
        }
    }
}

// The recording methods read batch_ without a lock, so call this after submit and before them.
void BufferTransferQueue::waitForIdle() {
    std::unique_lock lock(idleMutex_);
    idleCondition_.wait(lock, [this] { return !pending_; });
}

// Covers the same pending records as recordCopies, so unchanged buffers get no barrier, and a
// batch with nothing pending records nothing.
void BufferTransferQueue::recordBarriers(CommandWorker* worker, rhi::RenderBufferAccessBits access,
                                         rhi::RenderBarrierStages stages) {
    barrierScratch->clear();
    for (const UploadRecord& upload : batch_) {
        if (upload.isPending()) {
            barrierScratch->push_back({upload.destination->gpuBuffer.get(), access});
        }
    }
    if (!barrierScratch->empty()) {
        worker->commandList->barriers(stages, barrierScratch->data(), static_cast<uint32_t>(barrierScratch->size()),
                                      nullptr, 0);
    }
}

void BufferTransferQueue::recordBarriersBeforeCopy(CommandWorker* worker) {
    recordBarriers(worker, rhi::RenderBufferAccess::WRITE, rhi::RenderBarrierStage::COPY);
}

void BufferTransferQueue::recordCopies(CommandWorker* worker) {
    for (const UploadRecord& upload : batch_) {
        if (!upload.isPending()) {
            continue;
        }
        // Both buffers share one layout, so one offset serves source and destination. Elements 80
        // to 100 of 16 bytes copy 320 bytes at offset 1280.
        const uint64_t offset = upload.start * upload.elementSize;
        const uint64_t size = (upload.end - upload.start) * upload.elementSize;
        worker->commandList->copyBufferRegion(upload.destination->gpuBuffer->at(offset),
                                              upload.destination->stagingBuffer->at(offset), size);
    }
}

// Must follow recordCopies in the same list, so that shaders and later copies reading the buffers
// see the new bytes.
void BufferTransferQueue::recordBarriersAfterCopy(CommandWorker* worker) {
    recordBarriers(
        worker, rhi::RenderBufferAccess::READ,
        rhi::RenderBarrierStage::GRAPHICS | rhi::RenderBarrierStage::COMPUTE | rhi::RenderBarrierStage::COPY);
}

void BufferTransferQueue::copyBatchToStaging() {
    for (const UploadRecord& upload : batch_) {
        if (!upload.isPending()) {
            continue;
        }
        const uint64_t begin = upload.start * upload.elementSize;
        const uint64_t end = upload.end * upload.elementSize;
        rhi::RenderBuffer* staging = upload.destination->stagingBuffer.get();
        auto* mapped = static_cast<uint8_t*>(staging->map());
        if (mapped == nullptr) {
            continue;
        }
        // data points to the start of the whole list, not to its pending tail, so the same byte
        // offset applies on both sides.
        std::memcpy(mapped + begin, static_cast<const uint8_t*>(upload.data) + begin, end - begin);
        // Tells unmap which bytes were written; the rest of the staging buffer is untouched.
        const rhi::RenderRange written = {begin, end};
        staging->unmap(0, &written);
    }
}

void BufferTransferQueue::threadLoop() {
    nameCurrentThread("Lantern Buffer");
    while (running_.load()) {
        std::unique_lock queueLock(queueMutex_);
        // The test runs before sleeping and after each wake-up, so a batch submitted before the
        // thread got here is not missed and a spurious wake-up does no harm.
        workCondition_.wait(queueLock, [this] { return !running_.load() || pending_; });
        if (!running_.load()) {
            break;
        }
        // queueMutex_ stays held throughout the copy, which keeps submit from replacing the
        // records or buffers in use.
        copyBatchToStaging();
        {
            // Cleared under the mutex waitForIdle tests with, so a waiter cannot miss the
            // notification between its test and its sleep.
            std::lock_guard idleLock(idleMutex_);
            pending_ = false;
        }
        idleCondition_.notify_all();
    }
}

}  // namespace Lantern
