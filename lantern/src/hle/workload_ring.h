#pragma once
// The ring of workloads as the render state uses it: it fills the workload under the write
// cursor, uploads its draw data at the full sync and publishes it; while the inspector pauses
// the game the last workload is shown again.
#include <cstdint>

namespace Lantern {

struct Workload;

class WorkloadRing {
public:
    virtual ~WorkloadRing() = default;

    virtual std::uint32_t writeCursor() const = 0;
    virtual Workload& workload(std::uint32_t index) = 0;
    // Publishes the workload under the write cursor and moves the cursor on.
    virtual void advanceWriteCursor() = 0;

    // The GPU half of the draw-data upload: the pending ranges (already set) go to the first
    // buffer queue, the draw buffers are (re)created and the matrix lists go to the second queue.
    virtual void uploadDrawData(Workload& workload) = 0;
    // Records both queues' barriers and copies on the graphics worker, executes and waits.
    virtual void executeUploads() = 0;
    // Records the same barriers and copies on the graphics worker's list, which the caller has
    // begun and submits itself, so the copies run in that submission, ahead of its draws.
    virtual void recordUploads() = 0;

    // Paused inspector: wait for the last published workload, then show it again.
    virtual void waitForWorkloadId(std::uint64_t workloadId) = 0;
    virtual void waitForProcessingStep() = 0;
    virtual std::uint32_t previousWorkloadIndex() const = 0;
    virtual void repeatLastWorkload() = 0;

    Workload& current() { return workload(writeCursor()); }
};

}  // namespace Lantern
