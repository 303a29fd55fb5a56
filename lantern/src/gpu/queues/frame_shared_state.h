#pragma once
// What the render state, the workload thread and the present thread share: the configurations
// as last published, the swap chain's size, the rates, the render targets and framebuffers, and
// the present progress, each part under its own mutex.
#include "lantern/src/common/user_configuration.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "lantern/src/gpu/framebuffers/render_target.h"
#include "lantern/src/hle/renderer_configurations.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace Lantern {

// How far the present thread got with the frames of one workload.
struct PresentProgress {
    uint32_t presented = 0;
    uint32_t rendered = 0;
    uint32_t frameCount = 0;
    uint8_t finished = 0;
};

struct FrameSharedState {
    // Copies the configuration under the configuration mutex and marks it changed.
    void setUserConfiguration(const UserConfiguration& configuration, bool outputSizeChanged);
    void setEmulatorConfiguration(const EmulatorConfiguration& configuration);
    void setEnhancementConfiguration(const EnhancementConfiguration& configuration);

    std::mutex configurationMutex;
    UserConfiguration userConfiguration;
    uint8_t userConfigurationChanged = 0;
    uint8_t outputSizeChanged = 0;
    uint8_t outputSizeChangedNext = 0;
    uint8_t userConfigurationApplied = 0;
    EmulatorConfiguration emulatorConfiguration;
    EnhancementConfiguration enhancementConfiguration;
    uint32_t swapChainWidth = 0;
    uint32_t swapChainHeight = 0;
    uint8_t swapChainSizeChanged = 0;
    uint32_t displayRefreshRate = 0;
    float resolutionScale[2] = {1.0f, 1.0f};
    uint32_t targetRate = 0;
    uint32_t sourceRate = 0;
    uint8_t renderTargetReset = 0;
    uint8_t renderTargetRebuild = 0;

    std::mutex workloadMutex;

    std::mutex renderTargetMutex;
    RenderTargetManager renderTargetManager;
    FramebufferManager framebufferManager;
    std::vector<uint32_t> displayedCandidates;
    std::unordered_set<uint32_t> displayedCandidateSet;
    std::vector<std::unique_ptr<RenderTarget>> interpolationTargets;
    // Set by the present thread, under the render-target lock, while it draws the in-between
    // frames of a workload from its own copy of the pointers above; cleared under the present
    // mutex with the present condition raised. The targets are dropped only while it is clear.
    std::atomic<bool> presentHoldsInterpolationTargets{false};

    // The workload thread lets go of the render-target lock while the GPU draws its frame, so that
    // the present thread can choose and show pictures meanwhile; the targets and framebuffer
    // records that frame uses are the GPU's until it has finished. A thread that is about to
    // record GPU work on shared targets under the lock waits for that first, and the workload
    // thread changes nothing under the lock before every such thread has had its turn. All three
    // take the lock held; waiting releases it.
    void waitForTargetsOnGpu(std::unique_lock<std::mutex>& targetLock);
    void markTargetsOnGpu() { targetsOnGpu = true; }
    void releaseTargetsFromGpu(std::unique_lock<std::mutex>& targetLock);
    bool targetsOnGpu = false;
    uint32_t threadsWaitingForTargets = 0;
    std::condition_variable targetsCondition;

    std::mutex presentMutex;
    std::condition_variable presentCondition;
    PresentProgress presentProgress[2];
    uint32_t presentProgressIndex = 0;
};

}  // namespace Lantern
