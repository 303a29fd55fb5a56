#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>

namespace rhi {

// The present records of the Vulkan swap chains, shared by all of them: "NATIVE_PHASE"
// lines for the first two presents, a "NATIVE_VK_PRESENT" line every 60th present, after a
// gap over 80 ms or on a result other than success, and one CSV line per present in the
// file named by VELKOR_NATIVE_PRESENT_TRACE.
class PresentDiagnostics {
public:
    // tracePath: read on the first present; empty or unopenable means no trace.
    PresentDiagnostics(std::FILE* output, const char* (*tracePath)());
    ~PresentDiagnostics();
    PresentDiagnostics(const PresentDiagnostics&) = delete;
    PresentDiagnostics& operator=(const PresentDiagnostics&) = delete;

    // start and end in steady-clock nanoseconds around the present call; result the VkResult.
    void record(int64_t startNs, int64_t endNs, int32_t result);

    uint64_t presentCounter() const;

    // The diagnostics every swap chain of the process writes to.
    static PresentDiagnostics& process();

private:
    mutable std::mutex mutex_;
    std::FILE* output_;
    const char* (*tracePath_)();
    bool started_ = false;
    uint64_t presentCounter_ = 0;
    int64_t lastPresentStart_ = 0;
    std::FILE* traceFile_ = nullptr;
};

}  // namespace rhi
