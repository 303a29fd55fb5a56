// Stand-in for the workload queue: four workloads under a write cursor that publishing moves on; nothing renders them.
#pragma once
#include <memory>

#include "lantern/src/app/workload.h"
#include "lantern/src/hle/workload_ring.h"

namespace Lantern {

class LeastWorkloadRing final : public WorkloadRing {
public:
    LeastWorkloadRing() {
        for (auto& entry : workloads_) {
            entry = std::make_unique<Workload>();
            entry->reset();
        }
    }
    std::uint32_t writeCursor() const override { return cursor_; }
    Workload& workload(std::uint32_t index) override { return *workloads_[index % 4]; }
    void advanceWriteCursor() override { cursor_ = (cursor_ + 1) % 4; }
    void uploadDrawData(Workload&) override {}
    void executeUploads() override {}
    void waitForWorkloadId(std::uint64_t) override {}
    void waitForProcessingStep() override {}
    std::uint32_t previousWorkloadIndex() const override { return (cursor_ + 3) % 4; }
    void repeatLastWorkload() override {}

private:
    std::unique_ptr<Workload> workloads_[4];
    std::uint32_t cursor_ = 0;
};

}  // namespace Lantern
