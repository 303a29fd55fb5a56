#pragma once

// The renderer's top object and the only door through which the port enters it. The port
// creates one on its graphics thread, writes the settings it wants, calls `setup` once (and
// `warmUp`), then hands it every graphics task, every video-interface update and every settings
// change, and at exit calls `end` and deletes it. The application owns every long-lived renderer
// object, behind the operations below, and is the window's listener, through which the
// debugging keys and the inspector's input arrive.

#include "lantern/src/app/application_window.h"
#include "lantern/src/app/game_editor.h"
#include "lantern/src/common/profiling_timer.h"
#include "lantern/src/common/user_configuration.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/renderer_configurations.h"
#include "render-interface/render_interface.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Lantern {

class BufferTransferQueue;
class CommandWorker;
class Interpreter;
class GpuHalf;
class ImGuiLayer;
class Inspector;
class ShaderCache;
class ShaderLibrary;
class TextureCache;
class WorkloadQueue;
class WorkloadQueueRing;

// What the port fills for the renderer; the application copies it whole.
struct CoreInterface {
    SDL_Window* window = nullptr;  // the game's window, or none to make the renderer create its own
    uint8_t* romHeader = nullptr;
    uint8_t* rdram = nullptr;
    uint8_t* dmem = nullptr;
    uint8_t* imem = nullptr;
    uint32_t* miInterrupt = nullptr;
    uint32_t* dpcRegisters[8] = {};
    uint32_t* viRegisters[14] = {};
    void (*checkInterrupts)() = nullptr;
};

struct ApplicationOptions {
    std::filesystem::path applicationId = "lantern";
    std::filesystem::path dataFolder;
    bool dataFolderInLocalAppData = false;
    bool configurationFileEnabled = false;
};

struct UserPaths {
    std::filesystem::path dataPath;
    std::filesystem::path gamesPath;
    std::filesystem::path configurationPath;
    std::filesystem::path imguiIniPath;
    std::filesystem::path logPath;

    void setup(const std::filesystem::path& dataFolder);
    bool isEmpty() const { return dataPath.empty(); }
};

// Set-up results.
namespace SetupResult {
enum : uint32_t { Success = 0, CompilerLibraries = 1, GraphicsAPI = 2, NoInterface = 3, NoDevice = 4 };
}

// Presentation hooks: the port draws its overlay into the presented image through them.
using PresentationInitHook = void (*)(rhi::RenderInterface*, rhi::RenderDevice*);
using PresentationDrawHook = void (*)(rhi::RenderCommandList*, const rhi::RenderFramebuffer*);
using PresentationShutdownHook = void (*)();
void setPresentationHooks(PresentationInitHook init, PresentationDrawHook draw, PresentationShutdownHook shutdown);
PresentationInitHook getPresentationHookInit();
PresentationDrawHook getPresentationHookDraw();
PresentationShutdownHook getPresentationHookShutdown();

// What the device workarounds decide for a device.
struct DeviceWorkarounds {
    bool hardwareResolve = true;
    bool fallBackToVulkan = false;
};
uint64_t packDriverVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
DeviceWorkarounds deviceWorkaroundsFor(const rhi::RenderDeviceDescription& description,
                                       const rhi::RenderDeviceCapabilities& capabilities, uint32_t resolvedAPI,
                                       const UserConfiguration& configuration);

// Threads of the shader cache and texture cache for a hardware thread count.
struct RendererThreadCounts {
    uint32_t shaderCompile;
    uint32_t ubershaderPipelines;
    uint32_t textureStreams;
};
RendererThreadCounts rendererThreadCountsFor(uint32_t hardwareThreads);
// The swap chain the application asks for: two images, three with `displayBuffering` 1, and
// present waits when the device has them.
rhi::RenderSwapChainDesc swapChainDescFor(SDL_Window* window, const UserConfiguration& configuration,
                                          const rhi::RenderDeviceCapabilities& capabilities, uint32_t graphicsAPI);
// The most memory the texture pool may keep: two thirds of the device's own, at least 512 MiB.
uint64_t texturePoolLimitFor(uint64_t dedicatedVideoMemory);

class Application : public ApplicationWindow::Listener {
public:
    Application(const CoreInterface& core, const ApplicationOptions& options);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    uint32_t setup(uint32_t threadId);
    // Makes the first texture decode and the ubershader pipelines, so that the first frames do
    // not stall on them; after a successful set-up.
    void warmUp();
    // End of the run: everything released in shutdown order, the port's presentation shutdown
    // hook called once nothing presents any more.
    void end();

    // Graphics tasks and the screen.
    // Makes a microcode the built-in tables do not list known to the interpreter.
    void acceptMicrocode(const GBIDatabaseEntry& textRow, const GBIDatabaseEntry& dataRow);
    // Detects the microcode of a task about to be run; false when it is not recognised, and the
    // task must then not be handed over.
    bool loadMicrocode(uint32_t textAddress, uint32_t dataAddress);
    void processDisplayLists(uint8_t* rdram, uint32_t startAddress, uint32_t endAddress, bool hle);
    void updateScreen();
    // Waits until everything handed over so far has been drawn and presented: a frame of a run
    // that must show the same picture on any machine is whole only then.
    void waitForPresented();
    // Publishes a workload without draws whose one framebuffer pair is the image at `origin`, in
    // the VI's pixel size and width: what is shown before the game hands over a graphics task.
    void submitPlaceholderFrame(uint32_t origin);

    // Textures.
    // Loads a replacement pack (a folder or an archive); false when it could not be loaded.
    bool loadPack(const std::filesystem::path& path);
    // The folder every new TMEM texture is dumped into; empty turns dumping off.
    void setTextureDumpFolder(const std::filesystem::path& folder);

    // Settings. The records may be written before `setup`; later changes take effect through
    // `applyUserConfiguration` or `updateUserConfig`.
    UserConfiguration& userConfiguration() { return userConfig; }
    const UserConfiguration& userConfiguration() const { return userConfig; }
    EmulatorConfiguration& emulatorConfiguration() { return emulatorConfig; }
    EnhancementConfiguration& enhancementConfiguration() { return enhancementConfig; }
    // Takes a changed configuration: the multisampling pipelines are rebuilt when the
    // antialiasing changed, then the settings are published to the renderer's threads.
    void applyUserConfiguration(const UserConfiguration& configuration);
    void updateUserConfig(bool flag);
    void updateMultisampling();
    // Presents a frame's image as soon as its full sync has drawn it, when the VI recently showed
    // that image, instead of waiting for the next screen update.
    void setPresentEarly();
    void setFullScreen(bool on);
    // Writes the user configuration to the data folder's file; false when it was not written (no
    // file is kept, or the folder or file could not be written, which is reported once until a
    // save succeeds again).
    bool saveConfiguration();
    // Copies what the render state reads of the user configuration into `renderSettings`.
    void refreshRenderSettings();
    // The display's refresh rate in Hz; 0 before set-up or when the display does not report one.
    int32_t refreshRate() const;
    // The user configuration's resolution multiplier.
    double resolutionScale() const { return userConfig.resolutionMultiplier; }

    // The fourteen VI registers as the core record points at them (0 where it has none).
    VIRegisters viSnapshot() const;

    // What the port's overlay draws with, after a successful set-up.
    rhi::RenderDevice* renderDevice() const { return device.get(); }
    rhi::RenderSwapChain* renderSwapChain() const { return swapChain.get(); }
    ApplicationWindow* applicationWindow() const { return appWindow.get(); }
    uint32_t resolvedGraphicsAPI() const { return graphicsAPI; }
    // Hands the presentation draw hook set since set-up to the present thread.
    void refreshPresentationHooks();

    void toggleInspector(uint32_t action);
    // The inspector's user interface while it is open, else null; read under the present queue's
    // mutex.
    ImGuiLayer* inspectorLayer() const;
    bool usesWindowMessageFilter() override;
    bool sdlEventFilter(SDL_Event* event) override;
    bool windowMessageFilter(uint32_t message, uint64_t wParam, int64_t lParam) override;

    static std::filesystem::path findLocalAppDataPath(const std::filesystem::path& applicationId);
    // Creates the data folder with its parents; throws the filesystem error on failure.
    void createDataFolder();

    // Makes the render interfaces; tests give factories that fail.
    std::function<std::unique_ptr<rhi::RenderInterface>()> vulkanInterfaceFactory;
    std::function<std::unique_ptr<rhi::RenderInterface>()> d3d12InterfaceFactory;
    // Loads the shader compiler libraries, first thing in set-up whatever graphics API follows;
    // empty in a build that has none to load (one without Direct3D 12). Tests give loaders that
    // fail.
    std::function<bool()> compilerLibraryLoader;

private:
    // The "Game editor" edits the settings and shows the objects' statistics; the renderer's
    // tests look inside through one accessor of their own.
    friend GameEditorContext gameEditorContextFor(Application& application);
    friend struct ApplicationTestAccess;

    uint32_t createInterfaceAndDevice();
    uint32_t applyDeviceWorkarounds(bool& hardwareResolve);
    void loadConfigurationFile();
    bool moveDamagedConfigurationAside(std::string& failure);
    // Whether the settings are kept in a file at all.
    bool configurationFileKept() const { return configurationFileEnabled && !userPaths.isEmpty(); }
    // The file written through a sibling that replaces it; `failure` says why it was not.
    bool writeConfigurationFile(std::string& failure);
    void createRendererObjects(bool hdr, bool hardwareResolve);
    // The one teardown list: every renderer object released in shutdown order. `shutdown` (the
    // port's hook, at the end of the run) is called once nothing presents any more, while the
    // device still exists.
    void releaseRendererObjects(PresentationShutdownHook shutdown = nullptr);
    bool handleDebugKey(uint32_t action);

    CoreInterface core;
    UserConfiguration userConfig;
    EmulatorConfiguration emulatorConfig;
    EnhancementConfiguration enhancementConfig;
    RenderSettings renderSettings;
    std::filesystem::path applicationId = "lantern";
    std::filesystem::path dataFolder;
    bool dataFolderInLocalAppData = true;
    bool configurationFileEnabled = true;
    uint32_t graphicsAPI = GraphicsAPI::Vulkan;
    bool inspectorOpened = false;
    UserPaths userPaths;

    std::unique_ptr<Interpreter> interpreter;
    std::unique_ptr<RenderState> renderState;
    std::unique_ptr<ApplicationWindow> appWindow;
    std::unique_ptr<rhi::RenderDevice> device;
    std::unique_ptr<rhi::RenderSwapChain> swapChain;
    std::unique_ptr<CommandWorker> framebufferGraphicsWorker;
    std::array<std::unique_ptr<BufferTransferQueue>, 6> bufferQueues;
    std::unique_ptr<CommandWorker> textureDirectWorker;
    std::unique_ptr<CommandWorker> textureCopyWorker;
    std::unique_ptr<CommandWorker> workloadGraphicsWorker;
    std::unique_ptr<CommandWorker> presentGraphicsWorker;
    std::unique_ptr<ShaderCache> shaderCache;
    std::unique_ptr<TextureCache> textureCache;
    std::unique_ptr<ShaderLibrary> shaderLibrary;
    std::unique_ptr<WorkloadQueue> workloadQueue;
    std::unique_ptr<PresentQueue> presentQueue;
    std::unique_ptr<FrameSharedState> frameSharedState;
    std::unique_ptr<rhi::RenderInterface> renderInterface;
    // The render state's neighbours: the workload queue as its ring, the GPU half and the
    // inspector (which lives as long as the application, so that its debugger state does).
    std::unique_ptr<WorkloadQueueRing> workloadRing;
    std::unique_ptr<GpuHalf> gpuHalf;
    std::unique_ptr<Inspector> inspector;

    uint32_t threadsAvailable = 1;
    ProfilingTimer displayListTimer{120};
    ProfilingTimer screenUpdateTimer{120};

    // Set when the configuration file could not be read: it is kept as it is, and the first
    // later save moves it aside before writing.
    bool damagedConfigurationKept = false;
    // Set once a failed save was reported: the caller keeps trying at every applied change, and
    // the player hears of the failure once, not at every frame.
    bool saveFailureReported = false;
};

}  // namespace Lantern
