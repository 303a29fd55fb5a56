// The application owns the renderer's objects, builds them in a fixed order at set-up and
// takes them down in one fixed order (releaseRendererObjects) at a second set-up, at the end and
// on destruction: every GPU object before its device, the device before its interface, and each
// thread stopped before what it uses goes away.

#include "lantern/src/app/application.h"

#include "lantern/src/app/game_editor.h"
#include "lantern/src/app/imgui_layer.h"
#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/heap_retention.h"
#include "lantern/src/gpu/gpu_half.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/gpu/queues/workload_queue_ring.h"
#include "lantern/src/gpu/shaders/raster_shader.h"
#include "lantern/src/gpu/shaders/shader_cache.h"
#include "lantern/src/gpu/shaders/shader_compiler.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/hle/display_list.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/tmem_hash.h"
#include "lantern/src/inspector/file_dialog.h"
#include "lantern/src/inspector/inspector.h"
#include "lantern/src/texture/texture_cache.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "render-interface/vulkan/vulkan_interface.h"

#ifdef _WIN32
#include "render-interface/d3d12/d3d12_interface.h"
#include "render-interface/d3d12/d3d12_system_entries.h"
#endif

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace Lantern {

namespace {

// Chooses a graphics API and device, builds the renderer around them and passes the core's display
// lists and video registers to it. `setup` loads the settings, opens the window, creates the
// device, applies driver workarounds and then calls `createRendererObjects`; the frame methods
// need that to have succeeded. `userConfig` is the master copy of the settings, and
// `renderSettings` and `frameSharedState` hold copies that must be refreshed after a change. The
// hooks below are shared by the whole process and are read at set-up, on refresh and at the end.
PresentationInitHook presentationInitHook = nullptr;
PresentationDrawHook presentationDrawHook = nullptr;
PresentationShutdownHook presentationShutdownHook = nullptr;

const std::filesystem::path GamesFolderName = "games";
const std::filesystem::path ConfigurationFileName = "lantern.json";
const std::filesystem::path ImGuiIniFileName = "lantern-imgui.ini";
const std::filesystem::path LogFileName = "lantern.log";

// 512 MiB, the floor that `texturePoolLimitFor` applies.
constexpr uint64_t MinimumTexturePool = 512ull * 1024 * 1024;

// Debugging keys by SDL scancode and by the system's virtual key, with the action each takes.
struct DebugKey {
    uint32_t scancode;
    uint32_t virtualKey;
    uint32_t action;
};
// Scancodes 58 to 61 and virtual keys 0x70 to 0x73 are both F1 to F4. `sdlEventFilter` looks a key
// up by the first column and `windowMessageFilter` by the second, so one row serves both routes.
constexpr DebugKey DebugKeys[] = {{58, 0x70, 0}, {59, 0x71, 1}, {60, 0x72, 2}, {61, 0x73, 3}};
constexpr uint32_t WindowKeyDown = 0x100;

bool nameContains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

}  // namespace

// Storing a hook does not reach a renderer that is already running. The init hook is read in
// `setup`, the shutdown hook in `end`, and a new draw hook needs `refreshPresentationHooks` if the
// present queue already exists.
void setPresentationHooks(PresentationInitHook init, PresentationDrawHook draw, PresentationShutdownHook shutdown) {
    presentationInitHook = init;
    presentationDrawHook = draw;
    presentationShutdownHook = shutdown;
}

PresentationInitHook getPresentationHookInit() { return presentationInitHook; }
PresentationDrawHook getPresentationHookDraw() { return presentationDrawHook; }
PresentationShutdownHook getPresentationHookShutdown() { return presentationShutdownHook; }

// Without a present queue there is nothing to refresh: `createRendererObjects` reads the draw hook
// itself when it sets the queue up.
void Application::refreshPresentationHooks() {
    if (presentQueue != nullptr) presentQueue->setDrawHook(getPresentationHookDraw());
}

// An empty folder means running without files. The derived paths are then left unset instead of
// becoming relative names such as `lantern.json` in the working directory.
void UserPaths::setup(const std::filesystem::path& folder) {
    dataPath = folder;
    if (dataPath.empty()) {
        return;
    }
    gamesPath = dataPath / GamesFolderName;
    configurationPath = dataPath / ConfigurationFileName;
    imguiIniPath = dataPath / ImGuiIniFileName;
    logPath = dataPath / LogFileName;
}

// Puts the first part in the highest bits, so that comparing two packed values as integers orders
// the versions part by part. 30.0.14.7514 becomes 0x001E0000000E1D5A. The widening casts come
// before the shifts because a 16-bit value promotes only to `int`, too narrow for a shift by 48.
uint64_t packDriverVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return (uint64_t(a) << 48) | (uint64_t(b) << 32) | (uint64_t(c) << 16) | uint64_t(d);
}

// Takes the API really in use, not the configured one, because Automatic has been resolved by now.
// The configuration is still needed to tell a user's explicit choice from an automatic one.
DeviceWorkarounds deviceWorkaroundsFor(const rhi::RenderDeviceDescription& description,
                                       const rhi::RenderDeviceCapabilities& capabilities, uint32_t resolvedAPI,
                                       const UserConfiguration& configuration) {
    DeviceWorkarounds result;
    result.hardwareResolve = configuration.hardwareResolve != HardwareResolve::Disabled;
    // The driver rules below concern Direct3D 12, so on another API the configured resolve setting
    // stands and no fallback is requested.
    if (resolvedAPI != GraphicsAPI::D3D12) {
        return result;
    }
    const uint64_t driver = description.driverVersion;
    const uint32_t vendor = description.vendor;
    const std::string& name = description.name;
    const bool automaticAPI = configuration.graphicsAPI == GraphicsAPI::Automatic;
    // Only the Automatic setting is overridden here; an explicit choice is kept. A version of all
    // ones is excluded because it would compare as newer than any limit.
    if (vendor == 0x10DE && configuration.hardwareResolve == HardwareResolve::Automatic &&
        driver >= packDriverVersion(32, 0, 15, 6590) && driver != ~0ull) {
        result.hardwareResolve = false;
    }
    // The series is recognised by a part of the device name, so whatever follows the matched
    // digits does not matter.
    const bool rx90 = nameContains(name, "AMD Radeon RX 90");
    const bool rx7 = nameContains(name, "AMD Radeon RX 7") || nameContains(name, "AMD Radeon(TM) RX 7");
    // One true row is enough for the fallback. Rows that test `automaticAPI` give way to a user
    // who asked for Direct3D 12, while the others apply even then. The version limits are
    // inclusive: in the first row 30.0.14.7514 falls back and 30.0.14.7515 does not.
    const bool vulkanRows[] = {
        vendor == 0x10DE && automaticAPI && driver <= packDriverVersion(30, 0, 14, 7514),
        vendor == 0x1002 && driver <= packDriverVersion(24, 20, 11016, 4),
        vendor == 0x1002 && rx90 && driver <= packDriverVersion(32, 0, 31041, 1004),
        vendor == 0x1002 && automaticAPI && rx90,
        vendor == 0x1002 && automaticAPI && rx7 &&
            configuration.internalColorFormat == InternalColorFormat::Automatic && capabilities.preferHDR,
        vendor == 0x8086 && driver <= packDriverVersion(31, 0, 101, 2115),
    };
    result.fallBackToVulkan = std::any_of(std::begin(vulkanRows), std::end(vulkanRows), [](bool row) { return row; });
    return result;
}

// Each share is at least one thread. Eight threads give 4, 6 and 2; one thread gives 1, 1 and 1.
// The `threads > 2` test keeps the unsigned subtraction from wrapping: 1 - 2 would ask for over
// four billion threads.
RendererThreadCounts rendererThreadCountsFor(uint32_t threads) {
    return {std::max(1u, threads / 2), std::max(1u, threads > 2 ? threads - 2 : 0u), std::max(1u, threads / 4)};
}

// The window must exist already, since the description carries its handle. A `displayBuffering` of
// 1 gives three textures and any other value two. The frame latency is set only where the device
// supports present wait; otherwise the description keeps its defaults.
rhi::RenderSwapChainDesc swapChainDescFor(SDL_Window* window, const UserConfiguration& configuration,
                                          const rhi::RenderDeviceCapabilities& capabilities, uint32_t api) {
    rhi::RenderSwapChainDesc desc;
    desc.window = renderWindowFor(window);
    desc.format = rhi::RenderFormat::B8G8R8A8_UNORM;
    desc.textureCount = configuration.displayBuffering == 1 ? 3 : 2;
    if (capabilities.presentWait) {
        desc.usePresentWait = 1;
        desc.maxFrameLatency = api == GraphicsAPI::Vulkan ? 2 : 1;
    }
    return desc;
}

// Two thirds of the video memory, but not below the floor. 8 GiB gives 5726623061 bytes, while 512
// MiB would give about 341 MiB and is raised to 512. A device that reports no dedicated memory
// also gets the floor.
uint64_t texturePoolLimitFor(uint64_t dedicatedVideoMemory) {
    return std::max(MinimumTexturePool, dedicatedVideoMemory * 2 / 3);
}

// Only records the options and prepares the factories; the window, the interface and the device
// are made in `setup`.
Application::Application(const CoreInterface& coreRecord, const ApplicationOptions& options) {
    FileDialog::initialize();
    core = coreRecord;
    applicationId = options.applicationId;
    dataFolder = options.dataFolder;
    dataFolderInLocalAppData = options.dataFolderInLocalAppData;
    configurationFileEnabled = options.configurationFileEnabled;
    // The standard library may report 0 when the count is unknown, which is taken as one thread.
    const uint32_t reported = std::thread::hardware_concurrency();
    threadsAvailable = reported == 0 ? 1 : reported;
    // This replaces a folder given in the options, and needs `applicationId` to be set first.
    if (dataFolderInLocalAppData) {
        dataFolder = findLocalAppDataPath(applicationId);
    }
    userPaths.setup(dataFolder);
    if (!userPaths.isEmpty()) {
        createDataFolder();
    }
    // The factories are only stored here. `createInterfaceAndDevice` calls them, and
    // `applyDeviceWorkarounds` calls the Vulkan one again when it replaces the device.
    vulkanInterfaceFactory = [] { return rhi::CreateVulkanInterface(); };
#ifdef _WIN32
    // The system's DXGI and Direct3D 12; swap chains present to the native window each swap
    // chain's render window carries.
    d3d12InterfaceFactory = [] { return rhi::CreateD3D12Interface(rhi::systemD3D12Entries()); };
#else
    // Direct3D 12 exists only in the Windows build.
    d3d12InterfaceFactory = [] { return std::unique_ptr<rhi::RenderInterface>(); };
#endif
    // Where Direct3D 12 is unavailable the loader stays empty, and `setup` skips the library
    // check.
    if (UserConfiguration::isGraphicsAPIAvailable(GraphicsAPI::D3D12)) {
        compilerLibraryLoader = [] { return loadCompilerLibraries(); };
    }
    // Made here and not in `setup`, so the inspector survives `releaseRendererObjects` and a
    // second set-up. Its callback captures `this`, so the application must stay at one address.
    inspector = std::make_unique<Inspector>();
    // The render state draws the "Game editor" while developer mode is on.
    inspector->gameEditor = [this] { drawGameEditor(gameEditorContextFor(*this)); };
}

// The window goes after the renderer because the swap chain presents to it. The shutdown hook is
// not passed here; `end` does that. After `end` the release finds empty pointers and does nothing
// more.
Application::~Application() {
    releaseRendererObjects();
    appWindow.reset();
    interpreter.reset();
}

// An empty base folder must stay empty: joining it with `id` would give a relative path, and the
// data would land in the working directory.
std::filesystem::path Application::findLocalAppDataPath(const std::filesystem::path& id) {
    const std::filesystem::path folder = platform::user_data_folder();
    return folder.empty() ? std::filesystem::path() : folder / id;
}

// Creation throws when the folder cannot be made. `writeConfigurationFile` catches that and turns
// it into a failure message.
void Application::createDataFolder() {
    if (!std::filesystem::is_directory(userPaths.dataPath)) {
        std::filesystem::create_directories(userPaths.dataPath);
    }
}

void Application::loadConfigurationFile() {
    std::ifstream file(userPaths.configurationPath, std::ios::binary);
    // With no file to open, the current settings are written out as a first one.
    if (!file.is_open()) {
        saveConfiguration();
        return;
    }
    const bool loaded = userConfig.load(file);
    // Clamping also runs after a failed load, so that values read before the failure do not go on
    // unchecked.
    userConfig.clampValues();
    if (!loaded) {
        // The player's file is kept as it is: the defaults are used for this run, and the
        // file is moved aside (not overwritten) when the settings are next saved.
        damagedConfigurationKept = true;
        std::fprintf(stderr, "The configuration file %s could not be read; it is kept unchanged.\n",
                     userPaths.configurationPath.string().c_str());
    }
}

// Looks for a free name so that an earlier damaged file is not overwritten: first `.damaged`, then
// `.damaged-1`, `.damaged-2` and so on.
bool Application::moveDamagedConfigurationAside(std::string& failure) {
    std::filesystem::path aside = userPaths.configurationPath;
    aside += ".damaged";
    for (int attempt = 1; std::filesystem::exists(aside); attempt++) {
        aside = userPaths.configurationPath;
        aside += ".damaged-" + std::to_string(attempt);
    }
    std::string error;
    if (!platform::replace_file_durably(userPaths.configurationPath, aside, &error)) {
        failure = "Failed to move the damaged configuration file aside: " + error;
        return false;
    }
    // Cleared only after the move has succeeded. After a failed move the next save tries again and
    // does not write over the player's file.
    damagedConfigurationKept = false;
    return true;
}

// False can mean that no file is kept or that the write failed; a caller that must tell them apart
// asks `configurationFileKept` first, as `processDisplayLists` does.
bool Application::saveConfiguration() {
    if (!configurationFileKept()) {
        return false;
    }
    std::string failure;
    const bool saved = writeConfigurationFile(failure);
    // A run of failures prints one message, and a success rearms it. `processDisplayLists` retries
    // with each list, which would otherwise repeat the message many times a second.
    if (!saved && !saveFailureReported) {
        std::fprintf(stderr, "%s\n", failure.c_str());
    }
    saveFailureReported = !saved;
    return saved;
}

// Builds the text in memory, writes it to a neighbouring file and then puts that in place of the
// real one, so a failure midway leaves the previous configuration readable.
bool Application::writeConfigurationFile(std::string& failure) {
    try {
        createDataFolder();
    } catch (const std::filesystem::filesystem_error& error) {
        failure = "Failed to create the data folder " + userPaths.dataPath.string() +
                  " for the configuration file: " + error.code().message();
        return false;
    }
    // The damaged file must be out of the way before the replacement below, which would destroy
    // it. If it cannot be moved, the save is given up.
    if (damagedConfigurationKept && std::filesystem::exists(userPaths.configurationPath) &&
        !moveDamagedConfigurationAside(failure)) {
        return false;
    }
    // A failure while producing the text is found before anything is written to disk.
    std::ostringstream text;
    if (!userConfig.save(text)) {
        failure = "Failed to write out the configuration for " + userPaths.configurationPath.string() + ".";
        return false;
    }
    const std::string bytes = text.str();
    // The new file is in the same folder as its target, so the replacement stays within one file
    // system.
    std::filesystem::path sibling = userPaths.configurationPath;
    sibling += ".new";
    std::string error;
    // The replacement is not attempted after a failed write, so `error` describes the step that
    // failed.
    const bool saved =
        platform::write_file_durably(sibling, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &error) &&
        platform::replace_file_durably(sibling, userPaths.configurationPath, &error);
    if (!saved) {
        failure = "Failed to save the configuration file " + userPaths.configurationPath.string() + ": " + error;
        // The error code overload keeps a failed clean-up from throwing and leaves the real
        // failure's message intact.
        std::error_code ignored;
        std::filesystem::remove(sibling, ignored);
    }
    return saved;
}

// Expects `device` to be empty, as `releaseRendererObjects` leaves it; with a device present the
// loop would not run. `graphicsAPI` ends up naming the API last tried.
uint32_t Application::createInterfaceAndDevice() {
    const uint32_t configured = userConfig.graphicsAPI;
    graphicsAPI = UserConfiguration::resolveGraphicsAPI(configured);
    // An automatic choice gets a second attempt on the other API. An explicit choice gets one, so
    // the user sees it fail and is not moved elsewhere unasked.
    const int attempts = configured == GraphicsAPI::Automatic ? 2 : 1;
    for (int attempt = 0; attempt < attempts && device == nullptr; attempt++) {
        if (attempt == 1) {
            if (graphicsAPI == GraphicsAPI::D3D12) {
                std::fprintf(stderr, "Unable to initialize a D3D12 device. Falling back to Vulkan.\n");
                graphicsAPI = GraphicsAPI::Vulkan;
            } else if (graphicsAPI == GraphicsAPI::Vulkan) {
                std::fprintf(stderr, "Unable to initialize a Vulkan device. Falling back to D3D12.\n");
                graphicsAPI = GraphicsAPI::D3D12;
            }
            // No device came from this interface, so nothing depends on it any more when it is
            // dropped.
            renderInterface.reset();
        }
        if (graphicsAPI == GraphicsAPI::D3D12) {
            renderInterface = d3d12InterfaceFactory();
        } else if (graphicsAPI == GraphicsAPI::Vulkan) {
            renderInterface = vulkanInterfaceFactory();
        } else {
            std::fprintf(stderr, graphicsAPI == GraphicsAPI::Metal
                                     ? "Metal is not supported on this platform. Please select a different Graphics "
                                       "API.\n"
                                     : "Unknown Graphics API specified in configuration.\n");
            return SetupResult::GraphicsAPI;
        }
        // A factory may return nothing, as the Direct3D 12 one does outside Windows. The device
        // then stays empty and the loop goes on to its next attempt, if there is one.
        if (renderInterface != nullptr) {
            device = renderInterface->createDevice("");
        }
    }
    // The interface is tested before the device because a missing interface also means a missing
    // device, and the result should name the earlier cause.
    if (renderInterface == nullptr) {
        std::fprintf(stderr, "Unable to initialize graphics API.\n");
        return SetupResult::NoInterface;
    }
    if (device == nullptr) {
        std::fprintf(stderr, "Unable to find compatible graphics device.\n");
        return SetupResult::NoDevice;
    }
    return SetupResult::Success;
}

// Runs after a device exists because the rules need its vendor, name and driver version. On
// success the device may be a different one from before the call.
uint32_t Application::applyDeviceWorkarounds(bool& hardwareResolve) {
    const DeviceWorkarounds workarounds =
        deviceWorkaroundsFor(device->getDescription(), device->getCapabilities(), graphicsAPI, userConfig);
    // Decided from the first device; the value stays the same if the device is replaced below.
    hardwareResolve = workarounds.hardwareResolve;
    if (!workarounds.fallBackToVulkan) {
        return SetupResult::Success;
    }
    std::printf("Falling back to Vulkan due to device workaround.\n");
    // The device goes first because the assignment on the next line destroys the interface it came
    // from.
    device.reset();
    renderInterface = vulkanInterfaceFactory();
    if (renderInterface == nullptr) {
        std::fprintf(stderr, "Unable to initialize graphics API.\n");
        return SetupResult::NoInterface;
    }
    // Must follow the switch: the swap chain's latency, both queues and the GPU half are set up
    // from this value.
    graphicsAPI = GraphicsAPI::Vulkan;
    device = renderInterface->createDevice("");
    if (device == nullptr) {
        std::fprintf(stderr, "Unable to find compatible graphics device.\n");
        return SetupResult::NoDevice;
    }
    return SetupResult::Success;
}

// Stops at the first failure and returns its code. Whatever was built by then stays until the next
// release, so methods that use the queues or caches must not be called after a failure.
uint32_t Application::setup(uint32_t threadId) {
    // A second set-up rebuilds everything; the old objects go first, in shutdown order.
    releaseRendererObjects();
    // A build that ships the compiler libraries needs them whichever API it starts on: a
    // Vulkan start may fall back to Direct3D 12, and a missing library is then told at once.
    if (compilerLibraryLoader && !compilerLibraryLoader()) {
        std::fprintf(stderr,
                     "Failed to load dynamic libraries. Make sure the dependencies are next to the Plugin's DLL.\n");
        return SetupResult::CompilerLibraries;
    }
    // The device's per-frame memory is reused rather than faulted in afresh each frame.
    keepFreedHeapMemory();
    // Loaded before the window and the device, because the configured graphics API decides which
    // device is created.
    if (configurationFileEnabled && !userPaths.isEmpty()) {
        loadConfigurationFile();
    }

    // A new interpreter replaces the old one after the old render state has gone, and the two are
    // linked before any list can arrive. Microcode rows registered with the earlier interpreter do
    // not carry over.
    interpreter = std::make_unique<Interpreter>();
    renderState = std::make_unique<RenderState>(core.rdram, core.miInterrupt, core.checkInterrupts);
    interpreter->setStatePointer(renderState.get());
    appWindow = std::make_unique<ApplicationWindow>();
    if (core.window != nullptr) {
        appWindow->setupWithWindow(core.window, this, threadId);
    } else {
        appWindow->setupNewWindow("Lantern", this);
    }
    // `createRendererObjects` copies this rate into the shared state, so it is measured first.
    appWindow->detectRefreshRate();

    const uint32_t interfaceResult = createInterfaceAndDevice();
    if (interfaceResult != SetupResult::Success) {
        return interfaceResult;
    }
    // This reference belongs to the current device and must not be used after
    // `applyDeviceWorkarounds`, which may destroy that device. The capabilities are fetched anew
    // below for the same reason.
    const rhi::RenderDeviceDescription& description = device->getDescription();
    std::printf("Device Name: %s\n", description.name.c_str());
    std::printf("Device Vendor: 0x%X\n", description.vendor);
    std::printf("Driver Version: 0x%llx\n", static_cast<unsigned long long>(description.driverVersion));

    bool hardwareResolve = true;
    const uint32_t workaroundResult = applyDeviceWorkarounds(hardwareResolve);
    if (workaroundResult != SetupResult::Success) {
        return workaroundResult;
    }
    const rhi::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    // The device's preference is the starting point, and an explicit High or Standard setting
    // overrides it either way.
    bool hdr = capabilities.preferHDR;
    if (userConfig.internalColorFormat == InternalColorFormat::High) hdr = true;
    if (userConfig.internalColorFormat == InternalColorFormat::Standard) hdr = false;

    // The hook runs once the device is final, so the pointers it receives stay valid until the
    // renderer is released.
    if (PresentationInitHook init = getPresentationHookInit()) {
        init(renderInterface.get(), device.get());
    }
    createRendererObjects(hdr, hardwareResolve);
    return SetupResult::Success;
}

// Each object receives raw pointers to ones made before it, so the order here is a dependency
// order. Moving a step up can hand out a null pointer.
void Application::createRendererObjects(bool hdr, bool hardwareResolve) {
    rhi::RenderDevice* renderDevice = device.get();
    // In the code below, queue 0 serves the workload ring, 2 the tile uploads of the GPU half, and
    // 3 to 5 the workload queue.
    for (auto& queue : bufferQueues) {
        queue = std::make_unique<BufferTransferQueue>(renderDevice);
    }
    using ListType = rhi::RenderCommandListType;
    framebufferGraphicsWorker = std::make_unique<CommandWorker>(renderDevice, "Framebuffer Graphics", ListType::DIRECT);
    textureDirectWorker = std::make_unique<CommandWorker>(renderDevice, "Texture Direct", ListType::DIRECT);
    textureCopyWorker = std::make_unique<CommandWorker>(renderDevice, "Texture Copy", ListType::COPY);
    workloadGraphicsWorker = std::make_unique<CommandWorker>(renderDevice, "Workload Graphics", ListType::DIRECT);
    presentGraphicsWorker = std::make_unique<CommandWorker>(renderDevice, "Present Graphics", ListType::DIRECT);

    const rhi::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    // Created on the present worker's command queue, so it has to be released before that worker.
    swapChain = presentGraphicsWorker->commandQueue->createSwapChain(
        swapChainDescFor(appWindow->windowHandle, userConfig, capabilities, graphicsAPI));

    const rhi::RenderSampleCounts colorCounts = device->getSampleCountsSupported(RenderTarget::colorBufferFormat(hdr));
    const rhi::RenderSampleCounts depthCounts = device->getSampleCountsSupported(RenderTarget::depthBufferFormat());
    // Sample counts are single bits, so the AND asks whether colour and depth both support the
    // chosen one. With colour 1, 2, 4, 8 (15) and depth 1, 2, 4 (7), a request for 8 gives 15 & 7
    // & 8 = 0.
    if ((colorCounts & depthCounts & userConfig.msaaSampleCount()) == 0) {
        // The setting itself is changed, so the later `msaaSampleCount()` calls and the shared
        // copy agree with what the device can do.
        userConfig.antialiasing = Antialiasing::None;
    }
    const rhi::RenderMultisampling multisampling =
        buildMultisampling(userConfig.msaaSampleCount(), capabilities.sampleLocations);

    // Both caches and both queues are given this library, so its pipelines are created before
    // them.
    shaderLibrary = std::make_unique<ShaderLibrary>(hdr, hardwareResolve);
    shaderLibrary->createPipelines(renderInterface.get(), renderDevice);
    shaderLibrary->createMultisamplingPipelines(renderInterface.get(), renderDevice, multisampling);

    const RendererThreadCounts threads = rendererThreadCountsFor(threadsAvailable);
    shaderCache = std::make_unique<ShaderCache>(threads.shaderCompile, threads.ubershaderPipelines);
    shaderCache->setup(renderDevice, renderInterface->getCapabilities().shaderFormat, shaderLibrary.get(),
                       multisampling);
    textureCache = std::make_unique<TextureCache>(textureDirectWorker.get(), textureCopyWorker.get(),
                                                  threads.textureStreams, shaderLibrary.get());
    textureCache->setPoolLimit(texturePoolLimitFor(device->getDescription().dedicatedVideoMemory));

    workloadQueue = std::make_unique<WorkloadQueue>();
    presentQueue = std::make_unique<PresentQueue>();
    frameSharedState = std::make_unique<FrameSharedState>();
    // The shared state gets its copies after the antialiasing setting has been corrected above.
    frameSharedState->setUserConfiguration(userConfig, false);
    frameSharedState->setEmulatorConfiguration(emulatorConfig);
    frameSharedState->setEnhancementConfiguration(enhancementConfig);
    {
        std::lock_guard lock(frameSharedState->configurationMutex);
        const uint32_t width = swapChain->getWidth();
        const uint32_t height = swapChain->getHeight();
        // The change flag is raised only for a size that differs from the stored one.
        if (width != frameSharedState->swapChainWidth || height != frameSharedState->swapChainHeight) {
            frameSharedState->swapChainWidth = width;
            frameSharedState->swapChainHeight = height;
            frameSharedState->swapChainSizeChanged = 1;
        }
    }
    {
        std::lock_guard lock(frameSharedState->configurationMutex);
        frameSharedState->displayRefreshRate = uint32_t(appWindow->getRefreshRate());
    }
    // Set before the queues start. Once they are running, `updateMultisampling` takes
    // `renderTargetMutex` for the same change.
    frameSharedState->renderTargetManager.setMultisampling(multisampling);
    frameSharedState->renderTargetManager.setUsesHDR(hdr);

    WorkloadQueueSetup queueSetup;
    queueSetup.device = renderDevice;
    queueSetup.worker = workloadGraphicsWorker.get();
    queueSetup.transferQueues[0] = bufferQueues[3].get();
    queueSetup.transferQueues[1] = bufferQueues[4].get();
    queueSetup.transferQueues[2] = bufferQueues[5].get();
    queueSetup.presentQueue = presentQueue.get();
    queueSetup.frameSharedState = frameSharedState.get();
    queueSetup.shaderCache = shaderCache.get();
    queueSetup.textureCache = textureCache.get();
    queueSetup.shaderLibrary = shaderLibrary.get();
    queueSetup.graphicsAPI = graphicsAPI;
    // The two queues point at each other, so both objects were made above before either is
    // started. The present queue is still without its set-up here and gets it next.
    workloadQueue->start(queueSetup);

    presentQueue->setup({appWindow.get(), renderDevice, swapChain.get(), presentGraphicsWorker.get(),
                         workloadQueue.get(), frameSharedState.get(), shaderLibrary.get(), graphicsAPI,
                         getPresentationHookDraw()});

    // The ring keeps working on the workload queue passed by reference, so it must be released
    // before that queue.
    workloadRing =
        std::make_unique<WorkloadQueueRing>(*workloadQueue, framebufferGraphicsWorker.get(), bufferQueues[0].get());
    GpuHalfSetup halfSetup;
    halfSetup.worker = framebufferGraphicsWorker.get();
    halfSetup.shaderLibrary = shaderLibrary.get();
    halfSetup.shaderCache = shaderCache.get();
    halfSetup.textureCache = textureCache.get();
    halfSetup.workloads = workloadRing.get();
    halfSetup.tileQueue = bufferQueues[2].get();
    halfSetup.presentQueue = presentQueue.get();
    halfSetup.frameSharedState = frameSharedState.get();
    halfSetup.emulatorConfig = &emulatorConfig;
    halfSetup.rdram = core.rdram;
    halfSetup.graphicsAPI = graphicsAPI;
    gpuHalf = std::make_unique<GpuHalf>(halfSetup);
    // Comes after the shader library exists, since `usesHDR` is read from it, and before the
    // render state receives the address of `renderSettings`.
    refreshRenderSettings();
    RenderStateSetup stateSetup;
    stateSetup.interpreter = interpreter.get();
    stateSetup.workloads = workloadRing.get();
    stateSetup.textureCache = textureCache.get();
    stateSetup.gpu = gpuHalf.get();
    stateSetup.shaderCache = shaderCache.get();
    stateSetup.inspector = inspector.get();
    stateSetup.emulatorConfig = &emulatorConfig;
    stateSetup.enhancementConfig = &enhancementConfig;
    stateSetup.settings = &renderSettings;
    // Binds the interpreter's RDP-only microcode to the render state's RDP as well.
    renderState->setup(stateSetup);
}

// Has to run after each change to `userConfig`, because the render state is given these copies and
// not the configuration itself. Without a shader library HDR counts as off.
void Application::refreshRenderSettings() {
    renderSettings.developerMode = userConfig.developerMode;
    renderSettings.threePointFiltering = userConfig.threePointFiltering;
    renderSettings.upscale2D = userConfig.upscale2D;
    renderSettings.msaaSampleCount = userConfig.msaaSampleCount();
    renderSettings.usesHDR = shaderLibrary != nullptr && shaderLibrary->usesHDR != 0;
}

// Sends one small texture through the upload path and waits for it and for the ubershader's
// pipelines, so this work is done before the first real frame. It needs a successful set-up.
void Application::warmUp() {
    const std::array<uint8_t, 4096> tmem{};
    LoadTile tile;
    tile.fmt = 0;
    tile.siz = 2;
    // Eight texels of 16 bits take 16 bytes a row, which is two 64-bit words of TMEM.
    tile.line = 2;
    const uint64_t hash = computeTMEMHash(tmem.data(), tile, 8, 8, 0, 5);
    textureCache->queueTMEMUpload(hash, 0, tmem.data(), int32_t(tmem.size()), 8, 8, 0, tile, true);
    textureCache->waitForUploads();
    shaderCache->ubershader->waitForPipelines();
}

// The pack goes into the current texture cache. A later set-up builds a new cache, so the pack
// must then be loaded again.
bool Application::loadPack(const std::filesystem::path& path) {
    return textureCache->loadReplacementDirectory(ReplacementDirectory{path, std::string()});
}

// The folder is kept by the render state, which `setup` replaces, so it has to be set after each
// set-up.
void Application::setTextureDumpFolder(const std::filesystem::path& folder) { renderState->textureDumpPath = folder; }

// Call after `setup`, which makes the interpreter whose registry takes these rows.
void Application::acceptMicrocode(const GBIDatabaseEntry& textRow, const GBIDatabaseEntry& dataRow) {
    interpreter->registry().addDatabaseRows(textRow, dataRow);
}

// Success is judged by whether the interpreter has a current GBI after the load.
bool Application::loadMicrocode(uint32_t textAddress, uint32_t dataAddress) {
    interpreter->loadUCode(textAddress, dataAddress, true);
    return interpreter->currentGBI != nullptr;
}

// Addresses are offsets into `rdram` and are added to it as they stand, so the caller must have
// removed any segment or virtual address bits.
void Application::processDisplayLists(uint8_t* rdram, uint32_t startAddress, uint32_t endAddress, bool hle) {
    // The list is skipped, but its interrupts are still raised, since a game waiting for them
    // would otherwise hang. The SP interrupt is raised for `hle` lists alone, as in the branches
    // below.
    if (inspector->paused()) {
        // The picture stands still while the game keeps running.
        renderState->raiseDPInterrupt();
        if (hle) renderState->raiseSPInterrupt();
    } else if (hle) {
        displayListTimer.logAndRestart();
        interpreter->processDisplayList(startAddress, reinterpret_cast<DisplayList*>(rdram + startAddress));
        // Raised after the whole list has been interpreted, because the game may reuse the list's
        // memory once it sees the interrupt.
        renderState->raiseSPInterrupt();
    } else {
        // An end address of 0 is passed as a null pointer and not as the start of `rdram`.
        interpreter->processRDPList(startAddress, reinterpret_cast<DisplayList*>(rdram + startAddress),
                                    endAddress != 0 ? reinterpret_cast<DisplayList*>(rdram + endAddress) : nullptr);
    }

    // A change is saved only after the shared state reports it as applied. Until then the mark
    // stays and is looked at again with the next list.
    if (renderState->configurationChanged) {
        bool applied = false;
        {
            // The lock covers just the read of the flag, so the file is not written while other
            // threads wait for the configuration.
            std::lock_guard lock(frameSharedState->configurationMutex);
            applied = frameSharedState->userConfigurationApplied != 0;
        }
        // A change the file did not take stays marked: the save is tried again with the next list.
        if (applied && (!configurationFileKept() || saveConfiguration())) {
            renderState->configurationChanged = false;
        }
    }
}

// Copies the registers into plain values, so that the renderer works on one reading while the core
// goes on changing them.
VIRegisters Application::viSnapshot() const {
    uint32_t* const* vi = core.viRegisters;
    // A register the core does not supply reads as 0. The mask keeps the bits in use: an origin of
    // 0x80123456 becomes 0x123456.
    auto read = [&](int index, uint32_t mask) { return vi[index] != nullptr ? *vi[index] & mask : 0u; };
    VIRegisters snapshot;
    snapshot.status = read(0, ~0u);
    snapshot.origin = read(1, 0xFFFFFF);
    snapshot.width = read(2, 0xFFF);
    snapshot.intr = read(3, 0x3FF);
    snapshot.currentLine = read(4, 0x3FF);
    snapshot.burst = read(5, ~0u);
    snapshot.vSync = read(6, 0x3FF);
    snapshot.hSync = read(7, ~0u);
    snapshot.leap = read(8, ~0u);
    snapshot.hStart = read(9, ~0u);
    snapshot.vStart = read(10, ~0u);
    snapshot.vBurst = read(11, ~0u);
    snapshot.xScale = read(12, ~0u);
    snapshot.yScale = read(13, ~0u);
    return snapshot;
}

void Application::updateScreen() {
    appWindow->ensureEventFilter();
    screenUpdateTimer.logAndRestart();
    renderState->updateScreen(viSnapshot(), false);
}

// Workloads are awaited before presents, since a present can depend on a workload that is still
// being processed. Before set-up there is nothing to wait for.
void Application::waitForPresented() {
    if (workloadQueue == nullptr || presentQueue == nullptr) return;
    workloadQueue->waitForWorkloadId(renderState->workloadCounter);
    presentQueue->waitForPresentId(renderState->presentCounter);
}

// Queues a workload that holds just one framebuffer pair for the given origin, with no display
// list behind it.
void Application::submitPlaceholderFrame(uint32_t origin) {
    const VIRegisters vi = viSnapshot();
    // The low two bits of the status register give the pixel type. A status of 0x3203 has 3 there,
    // meaning 32-bit pixels and size 3; other types are treated as 16-bit, size 2.
    const uint8_t pixelSize = (vi.status & 3) == 3 ? 3 : 2;
    // Slots are reused, so the reset clears what an earlier frame left in this one.
    Workload& workload = workloadQueue->workloadUnderWriteCursor();
    workload.reset();
    workload.addFramebufferPair(origin, 0, pixelSize, uint16_t(vi.width), 0);
    renderState->fillWorkloadFrameInfo(workload, 0);
    // Advancing hands the slot to the workload queue, so it must come after the last write to the
    // workload.
    workloadQueue->advanceWriteCursor();
}

// The comparison needs the old settings and `updateMultisampling` the new ones, which fixes the
// order of these lines. The last call publishes the settings even if multisampling could not be
// rebuilt.
void Application::applyUserConfiguration(const UserConfiguration& configuration) {
    const bool antialiasingChanged = configuration.antialiasing != userConfig.antialiasing;
    userConfig = configuration;
    if (antialiasingChanged) updateMultisampling();
    updateUserConfig(false);
}

// Changing the member is not enough: the queues read the shared copy, so it is published at once.
void Application::setPresentEarly() {
    enhancementConfig.presentationMode = PresentationMode::PresentEarly;
    frameSharedState->setEnhancementConfiguration(enhancementConfig);
}

int32_t Application::refreshRate() const { return appWindow != nullptr ? appWindow->getRefreshRate() : 0; }

void Application::updateUserConfig(bool flag) {
    refreshRenderSettings();
    frameSharedState->setUserConfiguration(userConfig, flag);
}

// Replaces the pipelines and render targets built for the old sample count while the renderer
// stays alive. It blocks until the threads are idle, so it must not be called from one of them.
void Application::updateMultisampling() {
    // Without a device there is nothing to rebuild yet; set-up will use the new setting.
    if (device == nullptr || !device->getCapabilities().sampleLocations) {
        return;
    }
    // Submitted work is finished first, then both threads are brought to a standstill. The steps
    // below destroy pipelines and targets that a frame in flight would still be using.
    workloadQueue->waitForWorkloadId(renderState->workloadCounter);
    presentQueue->waitForPresentId(renderState->presentCounter);
    workloadQueue->waitForProcessingStep();
    presentQueue->syncWithPresentThread();
    // Compile jobs must have stopped before the reset, or one could store a shader for the old
    // sample count in the emptied cache.
    shaderCache->cancelPendingAndWait();
    shaderCache->reset();
    const rhi::RenderMultisampling multisampling =
        buildMultisampling(userConfig.msaaSampleCount(), device->getCapabilities().sampleLocations);
    // The library comes before the cache, whose set-up is given the library and the same
    // multisampling.
    shaderLibrary->createMultisamplingPipelines(renderInterface.get(), device.get(), multisampling);
    shaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, shaderLibrary.get(),
                       multisampling);
    {
        // A target's sample count is fixed when it is created, so existing targets are dropped and
        // not converted. The flags are set under the same lock, so a reader sees them together
        // with the cleared manager.
        std::lock_guard lock(frameSharedState->renderTargetMutex);
        frameSharedState->renderTargetReset = 1;
        frameSharedState->renderTargetRebuild = 1;
        frameSharedState->renderTargetManager.clear();
        frameSharedState->renderTargetManager.setMultisampling(multisampling);
    }
    workloadQueue->updateMultisampling();
    refreshRenderSettings();
    renderState->updateMultisampling();
    // Waits so that the next frame finds the ubershader ready for the new sample count.
    shaderCache->ubershader->waitForPipelines();
}

void Application::setFullScreen(bool on) { appWindow->setFullScreen(on); }

// Returns true for each key in the table, even one whose action does nothing, so the event goes no
// further.
bool Application::handleDebugKey(uint32_t action) {
    toggleInspector(action);
    return true;
}

// Action 0 leaves the switch and opens or closes the inspector below. Actions 2 and 3 are finished
// inside it and work without developer mode.
void Application::toggleInspector(uint32_t action) {
    switch (action) {
        case 0:
            break;
        case 2:
            // The XOR flips the flag between 0 and 1 in one operation.
            if (presentQueue != nullptr) presentQueue->bypass.fetch_xor(1);
            return;
        case 3:
            if (textureCache != nullptr) textureCache->toggleReplacementsEnabled();
            return;
        default:
            return;
    }
    if (!userConfig.developerMode) {
        std::printf("Inspector is not available: developer mode is not enabled in the configuration.\n");
        return;
    }
    // Before set-up, after a failed one and after `end` there is nothing to show an inspector on.
    if (presentQueue == nullptr) {
        return;
    }
    // `sdlEventFilter` takes the same lock before using the layer, so the layer cannot be
    // destroyed while it handles an event.
    std::lock_guard lock(presentQueue->presentMutex);
    if (presentQueue->inspectorLayer != nullptr) {
        presentQueue->inspectorLayer.reset();
        return;
    }
    // The layer gets its settings path before it is handed to the present queue, so it is complete
    // when first drawn.
    auto layer = std::make_unique<ImGuiLayer>(device.get(), swapChain.get(), graphicsAPI, appWindow->sdlWindow);
    if (!userPaths.isEmpty()) {
        layer->setIniPath(userPaths.imguiIniPath);
    }
    presentQueue->inspectorLayer = std::move(layer);
    inspectorOpened = true;
}

bool Application::usesWindowMessageFilter() { return userConfig.developerMode; }

// Returns true when the event was consumed. An open inspector is asked first, so a key it uses
// does not also trigger a debugging action. While a file dialog is open the inspector receives no
// events.
bool Application::sdlEventFilter(SDL_Event* event) {
    if (userConfig.developerMode && presentQueue != nullptr && renderState != nullptr && !FileDialog::isOpen.load()) {
        // The lock ends with this block, before the key table is searched. `toggleInspector` locks
        // the same mutex, and holding it here would lock it twice on one thread.
        std::lock_guard lock(presentQueue->presentMutex);
        if (ImGuiLayer* layer = inspectorLayer(); layer != nullptr && layer->processSDLEvent(event)) {
            return true;
        }
    }
    if (event->type == SDL_KEYDOWN) {
        for (const DebugKey& key : DebugKeys) {
            if (uint32_t(event->key.keysym.scancode) == key.scancode) {
                return handleDebugKey(key.action);
            }
        }
    }
    return false;
}

// The counterpart of `sdlEventFilter` for native window messages, where `wParam` of a key-down
// message holds the virtual key.
bool Application::windowMessageFilter(uint32_t message, uint64_t wParam, int64_t) {
    if (message == WindowKeyDown) {
        for (const DebugKey& key : DebugKeys) {
            if (wParam == key.virtualKey) {
                return handleDebugKey(key.action);
            }
        }
    }
    return false;
}

// Hold `presentMutex` while calling this and using the result, since `toggleInspector` may destroy
// the layer at other times.
ImGuiLayer* Application::inspectorLayer() const {
    // The application is the only one to put an overlay on the present queue: its ImGui layer.
    return presentQueue != nullptr ? static_cast<ImGuiLayer*>(presentQueue->inspectorLayer.get()) : nullptr;
}

// Works on a partly built or already released renderer, because resetting an empty pointer does
// nothing. The window, the interpreter and the inspector are kept.
void Application::releaseRendererObjects(PresentationShutdownHook shutdown) {
    // The present thread and the workload thread wait for each other; the present thread stops
    // first, which releases a workload thread waiting for a present.
    if (presentQueue != nullptr) presentQueue->stop();
    // The render state goes first: it holds pointers to the ring, the GPU half and the caches
    // released after it.
    renderState.reset();
    workloadRing.reset();
    gpuHalf.reset();
    workloadQueue.reset();
    presentQueue.reset();
    // Called when the queues are gone, so the draw hook can no longer run, but while the device
    // still exists for the hook to free its own objects.
    if (shutdown != nullptr) shutdown();
    for (auto& queue : bufferQueues) queue.reset();
    frameSharedState.reset();
    // The caches go before the texture workers and the shader library, to which they hold
    // pointers.
    shaderCache.reset();
    textureCache.reset();
    framebufferGraphicsWorker.reset();
    textureDirectWorker.reset();
    textureCopyWorker.reset();
    // Released before the present worker, on whose command queue it was created.
    swapChain.reset();
    workloadGraphicsWorker.reset();
    presentGraphicsWorker.reset();
    shaderLibrary.reset();
    device.reset();
    renderInterface.reset();
}

// Unlike the destructor, this passes the shutdown hook. `finish` pairs with the `initialize` in
// the constructor.
void Application::end() {
    releaseRendererObjects(getPresentationHookShutdown());
    FileDialog::finish();
}

}  // namespace Lantern
