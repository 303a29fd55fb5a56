// The frame-shared state's publishing: each configuration is copied whole under the
// configuration mutex, so the workload thread never sees half of a change.
#include "lantern/src/gpu/frame_shared_state.h"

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

}  // namespace Lantern
