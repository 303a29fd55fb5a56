// The render state reaches the workload queue only through its ring interface, so that the
// interpreter can be run and tested without a device; here that interface is the real queue.
#include "lantern/src/gpu/queues/workload_queue_ring.h"

#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/queues/workload_queue.h"

namespace Lantern {

uint32_t WorkloadQueueRing::writeCursor() const { return queue_.writeCursor; }

Workload& WorkloadQueueRing::workload(uint32_t index) {
    return *queue_.workloads[index % WorkloadQueue::WorkloadCount];
}

void WorkloadQueueRing::advanceWriteCursor() { queue_.advanceWriteCursor(); }

void WorkloadQueueRing::uploadDrawData(Workload& workload) {
    workload.createDrawBuffers(worker_);
    workload.uploadDrawData(worker_, transferQueue_);
}

void WorkloadQueueRing::executeUploads() {
    transferQueue_->waitForIdle();
    CommandWorkerScope scope(worker_);
    recordStagedCopies();
}

void WorkloadQueueRing::recordUploads() {
    transferQueue_->waitForIdle();
    recordStagedCopies();
}

void WorkloadQueueRing::recordStagedCopies() {
    transferQueue_->recordBarriersBeforeCopy(worker_);
    transferQueue_->recordCopies(worker_);
    transferQueue_->recordBarriersAfterCopy(worker_);
}

void WorkloadQueueRing::waitForWorkloadId(uint64_t workloadId) { queue_.waitForWorkloadId(workloadId); }

void WorkloadQueueRing::waitForProcessingStep() { queue_.waitForProcessingStep(); }

uint32_t WorkloadQueueRing::previousWorkloadIndex() const { return queue_.previousWorkloadIndex(); }

void WorkloadQueueRing::repeatLastWorkload() { queue_.repeatLastWorkload(); }

}  // namespace Lantern
