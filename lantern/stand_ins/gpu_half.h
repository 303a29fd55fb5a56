// Stand-in for the GPU half's framebuffers and render-to-RAM submission as the render state sees them: no framebuffer is known and nothing is rendered into guest memory (a render-to-RAM frame only has its draw data copied to the GPU, for the workload thread to draw); the present side (requests, waits, replays and the bypass switch) goes to the real present queue when there is one, and is dropped without.
#pragma once
#include "lantern/src/hle/gpu_half_service.h"
#include "lantern/src/hle/workload_ring.h"

namespace Lantern {

class LeastGpuHalf final : public GpuHalfService {
public:
    LeastGpuHalf() = default;
    explicit LeastGpuHalf(PresentQueue* presentQueue, WorkloadRing* workloads = nullptr)
        : presentQueue_(presentQueue), workloads_(workloads) {}

    void checkFramebuffersInRAM(Workload&, std::uint32_t, const std::uint8_t*, std::vector<FramebufferOperation>&,
                                std::vector<std::uint32_t>&) override {}
    bool takeFramebufferChanges(std::uint32_t, std::uint8_t, std::uint16_t, std::uint32_t, const std::uint32_t*,
                                bool) override {
        return false;
    }
    void recordFramebufferWrite(std::uint32_t, std::uint8_t, std::uint16_t, std::uint32_t, std::uint32_t,
                                std::uint8_t) override {}
    void clearTMEMRangeFlags() override {}
    void invalidateTMEMRange(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void recordFramebufferLoad(const FramebufferLoad&, std::vector<FramebufferOperation>&) override {}
    bool framebufferHoldsRange(std::uint32_t, std::uint32_t) override { return false; }
    TileCopyLookup findTileCopyForRange(std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t, std::uint8_t,
                                        std::uint16_t, bool, std::uint8_t) override {
        return {};
    }
    std::uint64_t reinterpretTileCopy(const ReinterpretRequest&, std::vector<FramebufferOperation>&) override {
        return 0;
    }
    void setupVertexTransform(Workload&) override {}
    void prepareRAMTargets(Workload&) override {
        if (workloads_ != nullptr) workloads_->executeUploads();
    }
    void startRAMCommands(Workload&) override {}
    void submitPairs(Workload&, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void finishRAMFrame(const std::uint8_t*) override {}
    void resetOperations() override {}
    void resetFrameUsage() override {}
    bool presentBypass() const override { return presentQueue_ != nullptr && presentQueue_->bypass.load() != 0; }
    bool reuploadFramebuffer(const VIRegisters&, const std::uint8_t*, PresentRequest&) override { return false; }
    PresentRequest& presentEntry() override {
        return presentQueue_ != nullptr ? presentQueue_->entryUnderWriteCursor() : entry_;
    }
    void advancePresentCursor() override {
        if (presentQueue_ != nullptr) presentQueue_->advanceWriteCursor();
    }
    void waitForPresentId(std::uint64_t presentId) override {
        if (presentQueue_ != nullptr) presentQueue_->waitForPresentId(presentId);
    }
    void syncWithPresentThread() override {
        if (presentQueue_ != nullptr) presentQueue_->syncWithPresentThread();
    }
    PresentRequest& lastWrittenEntry() override {
        return presentQueue_ != nullptr ? presentQueue_->lastWrittenEntry() : entry_;
    }
    void replayLastEntry() override {
        if (presentQueue_ != nullptr) presentQueue_->replayLastEntry();
    }

private:
    PresentQueue* presentQueue_ = nullptr;
    WorkloadRing* workloads_ = nullptr;
    PresentRequest entry_;
};

}  // namespace Lantern
