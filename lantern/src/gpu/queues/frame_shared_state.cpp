// The frame-shared state's publishing: each configuration is copied whole under the
// configuration mutex, so the workload thread never sees half of a change. And the hand-over of
// the render targets around a frame the GPU draws without the render-target lock held.
#include "lantern/src/gpu/queues/frame_shared_state.h"

namespace Lantern {

void FrameSharedState::setUserConfiguration(const UserConfiguration& configuration, bool outputSize) {
    std::lock_guard lock(configurationMutex);
    userConfiguration = configuration;
    userConfigurationChanged = 1;
    outputSizeChanged = outputSize ? 1 : 0;
    outputSizeChangedNext = 0;
}

void FrameSharedState::setEmulatorConfiguration(const EmulatorConfiguration& configuration) {
    std::lock_guard lock(configurationMutex);
    emulatorConfiguration = configuration;
}

void FrameSharedState::setEnhancementConfiguration(const EnhancementConfiguration& configuration) {
    std::lock_guard lock(configurationMutex);
    enhancementConfiguration = configuration;
}

void FrameSharedState::waitForTargetsOnGpu(std::unique_lock<std::mutex>& targetLock) {
    if (!targetsOnGpu) return;
    threadsWaitingForTargets++;
    targetsCondition.wait(targetLock, [&] { return !targetsOnGpu; });
    threadsWaitingForTargets--;
    targetsCondition.notify_all();
}

void FrameSharedState::releaseTargetsFromGpu(std::unique_lock<std::mutex>& targetLock) {
    targetsOnGpu = false;
    targetsCondition.notify_all();
    targetsCondition.wait(targetLock, [&] { return threadsWaitingForTargets == 0; });
}

}  // namespace Lantern
