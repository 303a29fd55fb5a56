#pragma once

// Moves the new part of CPU-side lists into GPU buffers without stalling the thread that
// records them: `submit` grows the destination buffers at once, then the queue's own thread
// ("Lantern Buffer") copies the pending bytes into host-visible staging buffers. The owner
// of a command list later records the staging-to-GPU copies with the three record calls,
// after `waitForIdle`. The source lists must stay untouched from `submit` until
// `waitForIdle` returns: the batch holds raw pointers into them.

#include "render-interface/render_interface.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Lantern {

class CommandWorker;

// Where one list lives on the GPU: a staging buffer on the upload heap, the GPU-only buffer
// with its formatted views, and the capacity both were made with.
struct UploadDestination {
    std::unique_ptr<rhi::RenderBuffer> stagingBuffer;
    std::unique_ptr<rhi::RenderBuffer> gpuBuffer;
    std::vector<std::unique_ptr<rhi::RenderBufferFormattedView>> views;
    uint64_t capacity = 0;
};

// One list to upload: elements [start, end) of `data` are not yet on the GPU.
struct UploadRecord {
    const void* data = nullptr;
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t elementSize = 0;
    rhi::RenderBufferFlags flags = rhi::RenderBufferFlag::NONE;
    std::vector<rhi::RenderFormat> formats;
    UploadDestination* destination = nullptr;

    bool isPending() const { return data != nullptr && start < end; }
};

// The whole of `items` as a storage buffer without formatted views.
template <typename T>
UploadRecord wholeStorageUpload(const std::vector<T>& items, UploadDestination& destination) {
    return {items.data(), 0, items.size(), sizeof(T), rhi::RenderBufferFlag::STORAGE, {}, &destination};
}

// Buffer capacity for `needed` bytes: 50% headroom, at least 256 bytes, whole multiples of 256.
uint64_t transferCapacityFor(uint64_t needed);

class BufferTransferQueue {
public:
    explicit BufferTransferQueue(rhi::RenderDevice* device);
    ~BufferTransferQueue();
    BufferTransferQueue(const BufferTransferQueue&) = delete;
    BufferTransferQueue& operator=(const BufferTransferQueue&) = delete;

    // Takes a copy of the batch (unless it is the queue's own), grows the destinations on
    // the worker's device and wakes the thread. Returns at once.
    void submit(CommandWorker* worker, const std::vector<UploadRecord>& uploads);
    // Blocks until the last submitted batch is in the staging buffers.
    void waitForIdle();

    void recordBarriersBeforeCopy(CommandWorker* worker);
    void recordCopies(CommandWorker* worker);
    void recordBarriersAfterCopy(CommandWorker* worker);

    rhi::RenderDevice* device() const { return device_; }

private:
    void prepareUploads(CommandWorker* worker);
    void recordBarriers(CommandWorker* worker, rhi::RenderBufferAccessBits access, rhi::RenderBarrierStages stages);
    void threadLoop();
    void copyBatchToStaging();

    std::unique_ptr<std::thread> thread_;
    std::atomic<bool> running_{false};
    bool pending_ = false;
    std::mutex queueMutex_;
    std::mutex idleMutex_;
    std::condition_variable workCondition_;
    std::condition_variable idleCondition_;
    rhi::RenderDevice* device_ = nullptr;
    std::vector<UploadRecord> batch_;
};

}  // namespace Lantern
