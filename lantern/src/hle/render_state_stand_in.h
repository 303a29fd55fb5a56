// Stand-in for the display-list interpreter, the render state and the frame-shared state: only what the application, its workload queue and the game editor call; no display list is interpreted.
#pragma once

#include "lantern/src/app/user_configuration.h"
#include "lantern/src/gpu/gpu_stand_in.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace Lantern {

class Application;
class ApplicationWindow;
class BufferTransferQueue;
class CommandWorker;
class RenderState;
class ShaderCache;
class ShaderLibrary;
class TextureCache;
class WorkloadQueue;

// Not persistent; defaults in field order.
struct EmulatorConfiguration {
    uint8_t postBlendNoise = 1;
    uint8_t postBlendNoiseNegative = 0;
    uint8_t renderToRAM = 1;
    uint8_t copyWithGPU = 1;
    bool operator==(const EmulatorConfiguration&) const = default;
};

namespace PresentationMode {
enum : uint32_t { Console = 0, SkipBuffering = 1, PresentEarly = 2 };
}

struct EnhancementConfiguration {
    uint8_t reinterpretationFixULS = 1;
    uint32_t presentationMode = PresentationMode::SkipBuffering;
    uint8_t removeBlackBorders = 1;
    uint8_t fixRectLR = 1;
    uint8_t forceBranch = 0;
    uint8_t fixBilerpMismatch = 1;
    uint8_t framebufferFastPath = 1;
    uint8_t scaleLOD = 0;
    bool operator==(const EnhancementConfiguration&) const = default;
};

// How far the present thread got with the frames of one workload.
struct PresentProgress {
    uint32_t presented = 0;
    uint32_t rendered = 0;
    uint32_t frameCount = 0;
    uint8_t finished = 0;
};

// What the workload and present threads share, each part under its own mutex.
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

    std::mutex presentMutex;
    std::condition_variable presentCondition;
    PresentProgress presentProgress[2];
    uint32_t presentProgressIndex = 0;
};

// The inspector's debugger as the application and the workload see it.
struct DebuggerState {
    uint8_t paused = 0;
    uint8_t freeCameraEnabled = 0;
};

// The 21 objects the render state works with, in order.
struct RenderStateSetup {
    Application* application = nullptr;
    ApplicationWindow* window = nullptr;
    void* interpreter = nullptr;
    rhi::RenderDevice* device = nullptr;
    rhi::RenderSwapChain* swapChain = nullptr;
    CommandWorker* framebufferWorker = nullptr;
    ShaderLibrary* shaderLibrary = nullptr;
    BufferTransferQueue* transferQueues[3] = {};
    WorkloadQueue* workloadQueue = nullptr;
    PresentQueue* presentQueue = nullptr;
    FrameSharedState* frameSharedState = nullptr;
    ShaderCache* shaderCache = nullptr;
    TextureCache* textureCache = nullptr;
    EmulatorConfiguration* emulatorConfiguration = nullptr;
    EnhancementConfiguration* enhancementConfiguration = nullptr;
    UserConfiguration* userConfiguration = nullptr;
    ProfilingTimer* displayListTimer = nullptr;
    ProfilingTimer* screenUpdateTimer = nullptr;
    uint32_t graphicsAPI = 0;
};

class RenderState {
public:
    RenderState(uint8_t* rdram, uint32_t* miInterrupt, void (*checkInterrupts)());
    void setup(const RenderStateSetup& record) { setupRecord = record; }
    void updateScreen(const VIRegisters& registers, bool replay);
    void raiseDPInterrupt();
    void raiseSPInterrupt();
    void updateMultisampling() { multisamplingUpdates++; }
    // One frame of the "Game editor" window while developer mode is on.
    void drawGameEditor();
    void bindRDPCommandTable(const void* table) { rdpCommandTable = table; }

    uint8_t* rdram;
    uint32_t* miInterrupt;
    void (*checkInterrupts)();
    RenderStateSetup setupRecord;
    DebuggerState debugger;
    uint8_t configurationChanged = 0;
    uint64_t lastWorkloadId = 0;
    uint64_t lastPresentId = 0;
    std::string textureDumpPath;
    VIRegisters lastScreen;
    uint32_t screenUpdates = 0;
    uint32_t multisamplingUpdates = 0;
    const void* rdpCommandTable = nullptr;
};

// Records the tasks it is given; the interpreter proper runs them.
class Interpreter {
public:
    struct Task {
        uint32_t start = 0;
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        bool hle = false;
    };

    void setStatePointer(RenderState* state) { this->state = state; }
    void processDisplayList(uint32_t start, const uint8_t* begin) { tasks.push_back({start, begin, nullptr, true}); }
    void processRDPList(uint32_t start, const uint8_t* begin, const uint8_t* end) {
        tasks.push_back({start, begin, end, false});
    }
    const void* rdpCommandTable() const { return this; }

    RenderState* state = nullptr;
    std::vector<Task> tasks;
};

}  // namespace Lantern
