#pragma once

// The workload queue as the render state uses it (its workload ring): the render state fills
// the workload under the queue's write cursor, uploads its draw data at the full sync and
// publishes it to the "Lantern Workload" thread. The draw data goes to the GPU through the
// application's "Framebuffer Graphics" worker and its first buffer transfer queue.

#include "lantern/src/hle/workload_ring.h"

#include <cstdint>

namespace Lantern {

class BufferTransferQueue;
class CommandWorker;
class WorkloadQueue;

class WorkloadQueueRing final : public WorkloadRing {
public:
    WorkloadQueueRing(WorkloadQueue& queue, CommandWorker* worker, BufferTransferQueue* transferQueue)
        : queue_(queue), worker_(worker), transferQueue_(transferQueue) {}

    uint32_t writeCursor() const override;
    Workload& workload(uint32_t index) override;
    void advanceWriteCursor() override;
    // Grows the workload's output buffers and hands its pending draw-data ranges to the transfer
    // queue, which copies them to staging memory on its own thread.
    void uploadDrawData(Workload& workload) override;
    // Waits for the staging copies, then records and runs the GPU copies on the worker.
    void executeUploads() override;
    void recordUploads() override;
    void waitForWorkloadId(uint64_t workloadId) override;
    void waitForProcessingStep() override;
    uint32_t previousWorkloadIndex() const override;
    void repeatLastWorkload() override;

private:
    // The transfer queue's barriers and copies, on the worker's open list.
    void recordStagedCopies();

    WorkloadQueue& queue_;
    CommandWorker* worker_;
    BufferTransferQueue* transferQueue_;
};

}  // namespace Lantern
