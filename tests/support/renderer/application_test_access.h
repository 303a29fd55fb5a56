#pragma once
// The renderer's tests look inside an application through this one accessor, which the
// application names as a friend: the objects it owns and the state it keeps, by the names it
// keeps them under, so that a test can check what set-up built or swap in an interpreter of its
// own.
#include "lantern/src/app/application.h"
#include "lantern/src/inspector/inspector.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace Lantern {

struct ApplicationInternals {
    std::unique_ptr<Interpreter>& interpreter;
    std::unique_ptr<RenderState>& renderState;
    std::unique_ptr<ApplicationWindow>& appWindow;
    std::unique_ptr<rhi::RenderDevice>& device;
    std::unique_ptr<rhi::RenderSwapChain>& swapChain;
    std::unique_ptr<CommandWorker>& framebufferGraphicsWorker;
    std::array<std::unique_ptr<BufferTransferQueue>, 6>& bufferQueues;
    std::unique_ptr<CommandWorker>& textureDirectWorker;
    std::unique_ptr<CommandWorker>& textureCopyWorker;
    std::unique_ptr<CommandWorker>& workloadGraphicsWorker;
    std::unique_ptr<CommandWorker>& presentGraphicsWorker;
    std::unique_ptr<ShaderCache>& shaderCache;
    std::unique_ptr<TextureCache>& textureCache;
    std::unique_ptr<WorkloadQueue>& workloadQueue;
    std::unique_ptr<PresentQueue>& presentQueue;
    std::unique_ptr<FrameSharedState>& frameSharedState;
    std::unique_ptr<Inspector>& inspector;
    uint32_t& graphicsAPI;
    bool& inspectorOpened;
    uint32_t& threadsAvailable;
    bool& damagedConfigurationKept;
    std::filesystem::path& dataFolder;
};

struct ApplicationTestAccess {
    static ApplicationInternals internals(Application& a) {
        return {a.interpreter,
                a.renderState,
                a.appWindow,
                a.device,
                a.swapChain,
                a.framebufferGraphicsWorker,
                a.bufferQueues,
                a.textureDirectWorker,
                a.textureCopyWorker,
                a.workloadGraphicsWorker,
                a.presentGraphicsWorker,
                a.shaderCache,
                a.textureCache,
                a.workloadQueue,
                a.presentQueue,
                a.frameSharedState,
                a.inspector,
                a.graphicsAPI,
                a.inspectorOpened,
                a.threadsAvailable,
                a.damagedConfigurationKept,
                a.dataFolder};
    }
};

inline ApplicationInternals internals(Application& application) {
    return ApplicationTestAccess::internals(application);
}

}  // namespace Lantern
