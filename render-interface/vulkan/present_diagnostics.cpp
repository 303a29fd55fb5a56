// Pacing diagnostics of the Vulkan present: how long each present call took and how far
// apart presents start. A run's log shows the start-up presents and slow or failed ones;
// the optional CSV trace holds every present for offline analysis.

#include "render-interface/vulkan/present_diagnostics.h"

#include <cstdlib>

namespace rhi {

namespace {

constexpr uint64_t PeriodicRecordInterval = 60;
constexpr double SlowGapMs = 80.0;
constexpr int32_t Success = 0;

const char* tracePathFromEnvironment() { return std::getenv("VELKOR_NATIVE_PRESENT_TRACE"); }

}  // namespace

PresentDiagnostics::PresentDiagnostics(std::FILE* output, const char* (*tracePath)())
    : output_(output), tracePath_(tracePath) {}

PresentDiagnostics::~PresentDiagnostics() {
    if (traceFile_ != nullptr) {
        std::fclose(traceFile_);
    }
}

PresentDiagnostics& PresentDiagnostics::process() {
    // Never destroyed: the trace is flushed by the C runtime at exit, and presents may still
    // run on other threads while static objects are torn down.
    static auto* diagnostics = new PresentDiagnostics(stdout, tracePathFromEnvironment);
    return *diagnostics;
}

uint64_t PresentDiagnostics::presentCounter() const {
    std::lock_guard lock(mutex_);
    return presentCounter_;
}

void PresentDiagnostics::record(int64_t startNs, int64_t endNs, int32_t result) {
    std::lock_guard lock(mutex_);
    const bool first = !started_;
    if (first) {
        started_ = true;
        lastPresentStart_ = startNs;
    }
    const double gapMs = static_cast<double>(startNs - lastPresentStart_) / 1e6;
    const double callMs = static_cast<double>(endNs - startNs) / 1e6;
    lastPresentStart_ = startNs;
    presentCounter_++;

    if (presentCounter_ <= 2) {
        std::fprintf(output_, "NATIVE_PHASE: present_%llu ns=%lld\n", static_cast<unsigned long long>(presentCounter_),
                     static_cast<long long>(startNs));
        std::fflush(output_);
    }
    if (first) {
        const char* path = tracePath_ != nullptr ? tracePath_() : nullptr;
        if (path != nullptr && path[0] != '\0') {
            traceFile_ = std::fopen(path, "w");
        }
    }
    if (traceFile_ != nullptr) {
        std::fprintf(traceFile_, "%llu,%.6f,%.6f,%d\n", static_cast<unsigned long long>(presentCounter_), gapMs, callMs,
                     result);
    }
    if (presentCounter_ % PeriodicRecordInterval == 0 || gapMs > SlowGapMs || result != Success) {
        std::fprintf(output_, "NATIVE_VK_PRESENT: count=%llu gap_ms=%.3f call_ms=%.3f result=%d\n",
                     static_cast<unsigned long long>(presentCounter_), gapMs, callMs, result);
        std::fflush(output_);
    }
}

}  // namespace rhi
