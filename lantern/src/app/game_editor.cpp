// Everything the editor shows is read fresh each frame and every edit goes straight into the
// object it belongs to; what other threads need is published after the window is built, once
// per frame, under the frame-shared state's mutex.

#include "lantern/src/app/game_editor.h"

#include "lantern/src/app/application.h"
#include "lantern/src/app/imgui_layer.h"
#include "lantern/src/common/utf8_conversion.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/gpu/shaders/shader_cache.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/inspector/debugger_widgets.h"
#include "lantern/src/inspector/file_dialog.h"
#include "lantern/src/inspector/inspection_adapters.h"
#include "lantern/src/inspector/inspector.h"
#include "lantern/src/texture/texture_cache.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace Lantern {

namespace {

// The colour format seen when the window was first drawn; 3 stands for none seen yet.
uint32_t firstColorFormat = 3;

// Shown beside a setting whose chosen value differs from the one the running application started
// with.
const char* const RestartLine = "You must restart the application for this change to be applied.";

// Stores the index of the chosen name, so the order of the names has to match the numeric values
// of the setting: in the Filtering list, picking the second name stores 1. The value is written
// only when the user picks something, and the return value tells the caller to flag the change.
bool combo(const char* label, uint32_t& value, std::initializer_list<const char*> names) {
    const std::vector<const char*> items(names);
    int current = int(value);
    if (ImGui::Combo(label, &current, items.data(), int(items.size()))) {
        value = uint32_t(current);
        return true;
    }
    return false;
}

// Bridges the byte-sized flags of the configurations to ImGui, which wants a bool. Any nonzero
// byte shows as ticked, and the byte is rewritten as exactly 0 or 1 only on a click, so drawing
// alone leaves the stored value untouched.
bool checkbox(const char* label, uint8_t& value) {
    bool on = value != 0;
    if (ImGui::Checkbox(label, &on)) {
        value = on ? 1 : 0;
        return true;
    }
    return false;
}

void heading(const char* text) {
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::Text("%s", text);
}

// Edits the antialiasing setting directly and sets no change flag. The change is noticed later,
// when publishGameEditorChanges compares the sample count with the one drawGameEditor recorded
// before any widget ran.
void antialiasingCombo(const GameEditorContext& context) {
    static const char* const Names[] = {"None", "MSAA 2X", "MSAA 4X", "MSAA 8X"};
    UserConfiguration& configuration = *context.userConfig;
    rhi::RenderDevice* device = context.device;
    // The colour format depends on whether the shader library uses HDR, and so may the sample
    // counts it supports. With no library the standard format is assumed.
    const bool hdr = context.shaderLibrary != nullptr && context.shaderLibrary->usesHDR != 0;
    // Colour and depth are rendered together, so a sample count is offered only if both formats
    // support it. If colour allowed 2, 4 and 8 but depth only 2 and 4, MSAA 8X would be left out
    // of the list.
    const rhi::RenderSampleCounts supported = device->getSampleCountsSupported(RenderTarget::colorBufferFormat(hdr)) &
                                              device->getSampleCountsSupported(RenderTarget::depthBufferFormat());
    ImGui::BeginDisabled(!device->getCapabilities().sampleLocations);
    // A stored value of 4 or more would read past the four names, so the preview falls back to
    // "None". The stored value itself is not corrected here.
    if (ImGui::BeginCombo("Antialiasing", Names[configuration.antialiasing < 4 ? configuration.antialiasing : 0])) {
        for (uint32_t i = 0; i < 4; i++) {
            if ((supported & antialiasingSampleCount(i)) == 0) continue;
            if (ImGui::Selectable(Names[i], configuration.antialiasing == i)) configuration.antialiasing = i;
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
}

// Draws the persistent settings and sorts their edits into two flags: outputSize for the
// resolution and aspect ratio settings, userConfiguration for the others. Either one publishes the
// whole configuration; outputSize is also passed along to the shared state. Values typed here may
// be out of range until publishGameEditorChanges clamps them.
void drawUserConfiguration(const GameEditorContext& context, GameEditorChanges& changes) {
    UserConfiguration& c = *context.userConfig;
    heading("User Configuration (persistent)");
    // The |= form matters throughout these functions: it always evaluates its right side, so the
    // widget is drawn even when the flag is already set. A short-circuiting || would make later
    // widgets vanish in the frame of a change.
    changes.userConfiguration |= combo("Graphics API", c.graphicsAPI, {"D3D12", "Vulkan", "Metal", "Automatic"});
    // Availability is tested first, so an API this platform lacks gets that message and not the
    // restart line. The choice is then resolved before it is compared with the running API, so
    // "Automatic" asks for a restart only if it leads to a different one.
    if (!UserConfiguration::isGraphicsAPIAvailable(c.graphicsAPI)) {
        ImGui::Text("This API is not available on this platform!");
    } else if (UserConfiguration::resolveGraphicsAPI(c.graphicsAPI) != context.graphicsAPI) {
        ImGui::Text("%s", RestartLine);
    }
    changes.outputSize |= combo("Resolution Mode", c.resolution, {"Original", "Window Integer Scale", "Manual"});
    // The multiplier is drawn only in manual mode, but its value stays in the configuration while
    // hidden and is there again when the mode returns to "Manual". The aspect ratio and refresh
    // rate fields below work the same way.
    if (c.resolution == Resolution::Manual) {
        changes.outputSize |= ImGui::InputDouble("Resolution Multiplier", &c.resolutionMultiplier, 0.0, 0.0, "%.6f");
    }
    changes.userConfiguration |= ImGui::InputInt("Downsample Multiplier", &c.downsampleMultiplier, 1, 100);
    antialiasingCombo(context);
    changes.userConfiguration |= combo("Filtering", c.filtering, {"Nearest", "Linear", "Pixel Scaling"});
    changes.outputSize |= combo("Aspect Ratio Mode", c.aspectRatio, {"Original", "Expand", "Manual"});
    if (c.aspectRatio == AspectRatio::Manual) {
        changes.outputSize |= ImGui::InputDouble("Aspect Ratio", &c.aspectTarget, 0.0, 0.0, "%.6f");
    }
    changes.userConfiguration |=
        combo("Extended GBI Aspect Ratio Mode", c.extAspectRatio, {"Original", "Expand", "Manual"});
    if (c.extAspectRatio == AspectRatio::Manual) {
        changes.userConfiguration |=
            ImGui::InputDouble("Extended GBI Aspect Ratio", &c.extAspectTarget, 0.0, 0.0, "%.6f");
    }
    changes.userConfiguration |= combo("Upscale 2D Mode", c.upscale2D, {"Original", "Scaled Only", "All"});
    changes.userConfiguration |= combo("Refresh Rate Mode", c.refreshRate, {"Original", "Display", "Manual"});
    if (c.refreshRate == RefreshRate::Manual) {
        changes.userConfiguration |= ImGui::InputInt("Refresh Rate Target", &c.refreshRateTarget, 1, 100);
    }
    changes.userConfiguration |= combo("Color Format", c.internalColorFormat, {"Standard", "High", "Automatic"});
    // Compared with the format recorded when the editor was first drawn, not with the previous
    // frame, so the line stays up until the user goes back to the first choice or restarts.
    if (c.internalColorFormat != firstColorFormat) {
        ImGui::Text("%s", RestartLine);
    }
    if (combo("Hardware Resolve", c.hardwareResolve, {"Disabled", "Enabled", "Automatic"})) {
        changes.userConfiguration = true;
        // The shader library gets its copy at once, outside the publishing step. It is a plain on
        // or off: "Enabled" and "Automatic" both store 1, and only "Disabled" stores 0.
        context.shaderLibrary->hardwareResolve = c.hardwareResolve != HardwareResolve::Disabled ? 1 : 0;
    }
    changes.userConfiguration |= ImGui::Checkbox("Three-Point Filtering", &c.threePointFiltering);
    changes.userConfiguration |= ImGui::Checkbox("High Performance State", &c.idleWorkActive);
}

void drawEmulatorConfiguration(const GameEditorContext& context, GameEditorChanges& changes) {
    EmulatorConfiguration& e = *context.emulatorConfig;
    heading("Emulator Configuration (not persistent)");
    ImGui::Text("Dither");
    ImGui::Indent();
    changes.emulatorConfiguration |= checkbox("Post Blend Noise", e.postBlendNoise);
    changes.emulatorConfiguration |= checkbox("Post Blend Noise Negative", e.postBlendNoiseNegative);
    ImGui::Unindent();
    ImGui::Text("Framebuffer");
    ImGui::Indent();
    changes.emulatorConfiguration |= checkbox("Render to RAM", e.renderToRAM);
    changes.emulatorConfiguration |= checkbox("Copy with GPU", e.copyWithGPU);
    ImGui::Unindent();
}

// Some of these checkboxes set the change flag and others only write the field. A field without
// the flag does not by itself cause the enhancement configuration to be published; it goes along
// when a flagged one changes.
void drawEnhancementConfiguration(const GameEditorContext& context, GameEditorChanges& changes) {
    EnhancementConfiguration& e = *context.enhancementConfig;
    heading("Enhancement Configuration (not persistent)");
    ImGui::Text("Framebuffer");
    checkbox("Reinterpretation Fix ULS", e.reinterpretationFixULS);
    ImGui::Text("Presentation");
    changes.enhancementConfiguration |=
        combo("Mode##Presentation", e.presentationMode, {"Console", "Skip Buffering", "Present Early"});
    changes.enhancementConfiguration |= checkbox("Remove Black Borders", e.removeBlackBorders);
    ImGui::Text("Rect");
    changes.enhancementConfiguration |= checkbox("Fix LR with Scissor", e.fixRectLR);
    ImGui::Text("F3DEX");
    checkbox("Force Branch", e.forceBranch);
    ImGui::Text("S2DEX");
    checkbox("Fix Bilerp Mismatch", e.fixBilerpMismatch);
    checkbox("Framebuffer Fast Path", e.framebufferFastPath);
    ImGui::Text("Textures");
    changes.enhancementConfiguration |= checkbox("Scale LOD", e.scaleLOD);
}

// Opens one dialog after another and collects a path from each until one returns an empty path,
// which ends the selection. The paths keep the order in which they were picked, and picking the
// same one twice lists it twice. An empty result means nothing was chosen, so callers test for it
// before loading.
std::vector<ReplacementDirectory> chooseSeveral(bool folders) {
    std::vector<ReplacementDirectory> chosen;
    for (;;) {
        const std::string path =
            folders ? FileDialog::getFolderPath() : FileDialog::getOpenFilename({{"LTZ Files", "ltz"}});
        if (path.empty()) break;
        chosen.push_back({std::filesystem::u8path(path), {}});
    }
    return chosen;
}

// Works on copies of the cache's directory list and database configuration taken at the start of
// the frame. What a button or combo changes in the cache therefore shows in those parts of the tab
// on the next frame.
void drawTexturesTab(const GameEditorContext& context, RenderState& renderState) {
    TextureCache& cache = *context.textureCache;
    const std::vector<ReplacementDirectory> directories = cache.replacementDirectories();
    for (const ReplacementDirectory& directory : directories) {
        const std::string path = directory.path.string();
        win32::convertUtf8ToUtf16(path);
        ImGui::Text("Texture replacement path: %s", path.c_str());
    }
    const bool loaded = !directories.empty();
    if (loaded) {
        const bool editable = cache.databaseEditable();
        const TextureDatabase::Configuration configuration = cache.databaseConfiguration();
        // The combos stay visible but inert when the database cannot be edited, so the current
        // defaults can still be read; the text further down explains why.
        ImGui::BeginDisabled(!editable);
        uint32_t shift = uint32_t(configuration.defaultShift);
        // The combo works on a local copy, and the cache is told only when the user picks an
        // entry. Calling the setter every frame would turn plain drawing into an edit.
        if (combo("Default Shift", shift, {"None", "Half"})) cache.setDefaultShift(shift);
        uint32_t operation = uint32_t(configuration.defaultOperation);
        if (combo("Default Operation", operation, {"Preload", "Stream", "Stall"})) cache.setDefaultOperation(operation);
        ImGui::EndDisabled();
        if (configuration.defaultOperation != ReplacementOperation::Stream) {
            ImGui::Text("Operation modes other than 'Stream' are not good for performance.");
            ImGui::Text("Only set this if you know what you're doing!");
        }
        if (!editable) {
            ImGui::Text("Properties can only be edited when loading a texture pack as a single directory.");
        }
    }
    ImGui::BeginChild("##textureReplacements", ImVec2(0, -64));
    ImGui::EndChild();
    if (ImGui::Button("Load pack")) {
        const std::string path = FileDialog::getOpenFilename({{"LTZ Files", "ltz"}});
        if (!path.empty()) cache.loadReplacementDirectory({std::filesystem::u8path(path), {}});
    }
    ImGui::SameLine();
    if (ImGui::Button("Load directory")) {
        const std::string path = FileDialog::getFolderPath();
        if (!path.empty()) cache.loadReplacementDirectory({std::filesystem::u8path(path), {}});
    }
    ImGui::SameLine();
    if (ImGui::Button("Save directory")) cache.saveReplacementDatabase();
    ImGui::SameLine();
    // An empty dump path doubles as the "not dumping" state, so one string decides which of the
    // two buttons is drawn. If the folder dialog returns an empty path, the state does not change
    // and the start button remains.
    if (renderState.textureDumpPath.empty()) {
        if (ImGui::Button("Start dumping textures")) {
            renderState.textureDumpPath = FileDialog::getFolderPath();
        }
    } else if (ImGui::Button("Stop dumping textures")) {
        renderState.textureDumpPath.clear();
    }
    // The test sits left of && so that the button is not even drawn when it is false; swapping the
    // operands would show the button regardless. The unload button on the next line relies on the
    // same order.
    if (cache.databaseEditable() && ImGui::Button("Remove unused entries")) cache.removeUnusedEntries();
    if (loaded && ImGui::Button("Unload textures")) cache.unloadReplacementTextures();
    // The first pass draws "Load packs" and the second "Load directories". The chosen paths go to
    // the cache in a single call, and an empty selection makes no call, so cancelling the first
    // dialog leaves the loaded replacements as they are.
    for (bool folders : {false, true}) {
        if (ImGui::Button(folders ? "Load directories" : "Load packs")) {
            const std::vector<ReplacementDirectory> chosen = chooseSeveral(folders);
            if (!chosen.empty()) cache.loadReplacementDirectories(chosen);
        }
    }
}

// Draws every graph first and then every average, both from one table, so a new timer needs only a
// new row. The timers are borrowed pointers used during this call only.
void plotTimers(const GameEditorContext& context) {
    struct Line {
        const char* name;
        const char* average;
        const ProfilingTimer* timer;
    };
    WorkloadQueue& queue = *context.workloadQueue;
    // The second string of each row is passed to ImGui::Text as its format, so it must take
    // exactly two floating-point arguments, milliseconds and then frames per second. A row with
    // other placeholders would read its arguments wrongly.
    const Line lines[] = {
        {"Present", "Average Present (OS): %fms (%.1f FPS)\n", &context.presentQueue->presentTimer},
        {"Renderer (CPU)", "Average Renderer (CPU): %fms (%.1f FPS)\n", &queue.renderTimer},
        {"Renderer (GPU)", "Average Renderer (GPU): %fms (%.1f FPS)\n", &queue.gpuTimer},
        {"Matching", "Average Matching (CPU): %fms (%.1f FPS)\n", &queue.matchingTimer},
        {"Workload", "Average Workload: %fms (%.1f FPS)\n", &queue.workloadTimer},
        {"Display List (API)", "Average Display List (API): %fms (%.1f FPS)\n", context.displayListTimer},
        {"Display List (CPU)", "Average Display List (CPU): %fms (%.1f FPS)\n", context.displayListTimer},
        {"Update Screen (API)", "Average Update Screen (API): %fms (%.1f FPS)\n", context.screenUpdateTimer},
        {"Update Screen (VI Changed)", "Average Update Screen (VI Changed): %fms (%.1f FPS)\n",
         context.screenUpdateTimer},
        {"Update Screen (CPU)", "Average Update Screen (CPU): %fms (%.1f FPS)\n", context.screenUpdateTimer},
    };
    ImGui::Text("Frametimes");
    std::vector<float> values;
    for (const Line& line : lines) {
        values.assign(line.timer->history(), line.timer->history() + line.timer->getHistorySize());
        // The history index is given to ImGui as the offset of the first value, so the history is
        // drawn as a ring that starts at that index and wraps around. The scale is fixed at 0 to
        // 20, which keeps the graphs comparable: a value of 10 sits at half height in each.
        ImGui::PlotLines(line.name, values.data(), int(values.size()), int(line.timer->getHistoryIndex()), nullptr,
                         0.0f, 20.0f, ImVec2(-1, 0));
    }
    for (const Line& line : lines) {
        const double milliseconds = line.timer->getAverage();
        // An average of 16 ms shows as 62.5 FPS. A timer whose average is zero shows 0 FPS and
        // avoids the division by zero.
        ImGui::Text(line.average, milliseconds, milliseconds > 0.0 ? 1000.0 / milliseconds : 0.0);
    }
}

void drawRenderTab(const GameEditorContext& context) {
    plotTimers(context);
    ImGui::Separator();
    uint64_t used = 0, cached = 0, limit = 0;
    context.textureCache->getPoolStats(used, cached, limit);
    // Dividing by 1048576 turns bytes into binary megabytes: 268435456 bytes show as 256.0 MB.
    ImGui::Text("Texture Pool Used: %.1f MB\n", double(used) / 1048576.0);
    ImGui::Text("Texture Pool Cached: %.1f MB\n", double(cached) / 1048576.0);
    ImGui::Text("Texture Pool Limit: %1.f MB\n", double(limit) / 1048576.0);
    ImGui::Text("Average Texture Stream: %fms\n", context.textureCache->averageStreamTime() / 1000.0);
    ImGui::Text("Specialized Shaders: %u", context.shaderCache->specializedShaderCount());
    WorkloadQueue& queue = *context.workloadQueue;
    for (auto [label, flag] : {std::pair{"Ubershaders Only", &queue.ubershadersOnly},
                               std::pair{"Ubershaders Visible", &queue.ubershadersVisible}}) {
        bool on = flag->load() != 0;
        // The flags belong to the workload queue and are written only on a click, so drawing the
        // tab never overwrites a value set elsewhere. They skip the change flags and take effect
        // without publishGameEditorChanges.
        if (ImGui::Checkbox(label, &on)) flag->exchange(on ? 1 : 0);
    }
    static const char* const ApiNames[] = {"Graphics API: D3D12", "Graphics API: Vulkan", "Graphics API: Metal"};
    // The bound matches the three names above; a value of 3 or more shows "Unknown" and does not
    // index past the array.
    ImGui::Text("%s", context.graphicsAPI < 3 ? ApiNames[context.graphicsAPI] : "Graphics API: Unknown");
    ImGui::Text("Display Refresh Rate (OS): %d\n", context.window->getRefreshRate());
    const rhi::RenderDeviceCapabilities& caps = context.device->getCapabilities();
    // The swap chain is asked for its rate only when the device reports display timing; the line
    // is otherwise left out. The rate above comes from the window and is shown in either case.
    if (caps.displayTiming) {
        ImGui::Text("Display Refresh Rate (RHI): %d\n", int(context.swapChain->getRefreshRate()));
    }
    const rhi::RenderDeviceDescription& description = context.device->getDescription();
    ImGui::Text("Vendor ID: 0x%08x", description.vendor);
    ImGui::Text("Driver Version: 0x%016llx", static_cast<unsigned long long>(description.driverVersion));
    ImGui::Text("Raytracing: %d", caps.raytracing);
    ImGui::Text("Raytracing State Update: %d", caps.raytracingStateUpdate);
    ImGui::Text("Sample Locations: %d", caps.sampleLocations);
    ImGui::Text("Descriptor Indexing: %d", caps.descriptorIndexing);
    ImGui::Text("Scalar Block Layout: %d", caps.scalarBlockLayout);
    ImGui::Text("Sampler Mirror Clamp To Edge: %d", caps.mirrorClampToEdge);
    ImGui::Text("Present Wait: %d", caps.presentWait);
    ImGui::Text("Display Timing: %d", caps.displayTiming);
    ImGui::Text("Prefer HDR: %d", caps.preferHDR);
}

// While the free camera is on, every frame feeds it the mouse: a middle-button drag over the
// game image (not over a window of the editor) moves it. Without a mouse over the window the
// position is -FLT_MAX, which no integer holds: such a frame feeds nothing.
void steerFreeCamera(Inspector& inspector) {
    const ImGuiIO& io = ImGui::GetIO();
    if (!ImGui::IsMousePosValid(&io.MousePos)) return;
    FreeCameraInput input;
    input.uiWantsMouse = io.WantCaptureMouse;
    input.middleButtonDown = io.MouseDown[ImGuiMouseButton_Middle];
    input.leftCtrlDown = io.KeysDown[SDL_SCANCODE_LCTRL];
    input.leftAltDown = io.KeysDown[SDL_SCANCODE_LALT];
    const CursorPosition cursor{int32_t(io.MousePos.x), int32_t(io.MousePos.y)};
    const CursorPosition size{int32_t(io.DisplaySize.x), int32_t(io.DisplaySize.y)};
    if (inspector.debugger.freeCamera.enabled) {
        FreeCamera::update(inspector.previousCursor, inspector.debugger.freeCamera, cursor, size, input);
    } else {
        // While the camera is off the last cursor still follows the mouse, so switching it on
        // starts from the current position. Without this the first update would see a jump from
        // wherever the mouse was when the camera was last on.
        inspector.previousCursor = cursor;
    }
}

// A right click on the game image (one the editor's windows do not take) lists the draws under
// it, the mouse taken into the shown image's pixels.
void pickUnderRightClick(const GameEditorContext& context, DebuggerWidgets& widgets, Inspector& inspector,
                         const Workload& shown) {
    const ImGuiIO& io = ImGui::GetIO();
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Right) || io.WantCaptureMouse) return;
    // The draws are picked in pixels of the shown workload's output. If either dimension is zero,
    // both are replaced by the swap chain's size, so width and height never come from different
    // sources.
    uint32_t width = shown.viOutputSize[0];
    uint32_t height = shown.viOutputSize[1];
    if (width == 0 || height == 0) {
        width = context.swapChain->getWidth();
        height = context.swapChain->getHeight();
    }
    const ImagePoint point =
        windowToImage(io.MousePos.x, io.MousePos.y, io.DisplaySize.x, io.DisplaySize.y, width, height);
    inspector.debugger.pickDrawCalls(widgets, shown, point.x, point.y);
}

// Builds the adapters the debugger draws through. They are locals, and the services structure
// lives only as long as this call, so the debugger must not keep references to them between
// frames.
void drawDebuggerTab(const GameEditorContext& context, DebuggerWidgets& widgets, Inspector& inspector,
                     Workload& shown) {
    TextureCacheInspection textures(*context.textureCache);
    SharedTileCopies tileCopies(*context.frameSharedState);
    NativeFileDialogs dialogs;
    DebuggerServices services{widgets, textures, tileCopies, dialogs};
    DrawCallKey key;
    bool createPreset = false;
    inspector.debugger.draw(services, context.application->viSnapshot(), shown, key, createPreset);
    // The key is used only when the debugger asked for a preset during this frame; otherwise it is
    // dropped.
    if (createPreset) inspector.drawCallLibraryInspector.beginNewPreset(key);
}

}  // namespace

// Undoes the scaling that fits an image into the window with its proportions kept and the spare
// space split evenly. An empty image or window would lead to a division by zero, so the point is
// then returned unchanged.
ImagePoint windowToImage(float x, float y, float windowWidth, float windowHeight, uint32_t imageWidth,
                         uint32_t imageHeight) {
    if (imageWidth == 0 || imageHeight == 0 || windowWidth <= 0.0f || windowHeight <= 0.0f) return {x, y};
    // A 640 x 480 image in a 1920 x 1080 window has scale min(3, 2.25) = 2.25, left 240 and top 0.
    // The window point 960, 540 becomes 320, 240, while x = 0 becomes about -106.7: points on the
    // bars fall outside the image and are not clamped.
    const float scale = std::min(windowWidth / float(imageWidth), windowHeight / float(imageHeight));
    const float left = (windowWidth - scale * float(imageWidth)) / 2.0f;
    const float top = (windowHeight - scale * float(imageHeight)) / 2.0f;
    return {(x - left) / scale, (y - top) / scale};
}

// Collects pointers borrowed from the application and owns none of them. They stay valid only
// while the application keeps the same objects, so a context must not outlive a replaced swap
// chain or queue. The configurations are pointed to and not copied, which is how edits reach the
// application; graphicsAPI is a copy of the value at this moment.
GameEditorContext gameEditorContextFor(Application& application) {
    GameEditorContext context;
    context.application = &application;
    context.renderState = application.renderState.get();
    context.userConfig = &application.userConfig;
    context.emulatorConfig = &application.emulatorConfig;
    context.enhancementConfig = &application.enhancementConfig;
    context.frameSharedState = application.frameSharedState.get();
    context.presentQueue = application.presentQueue.get();
    context.workloadQueue = application.workloadQueue.get();
    context.textureCache = application.textureCache.get();
    context.shaderCache = application.shaderCache.get();
    context.shaderLibrary = application.shaderLibrary.get();
    context.device = application.device.get();
    context.swapChain = application.swapChain.get();
    context.window = application.appWindow.get();
    context.inspector = application.inspector.get();
    context.inspectorOpened = &application.inspectorOpened;
    context.graphicsAPI = application.graphicsAPI;
    context.displayListTimer = &application.displayListTimer;
    context.screenUpdateTimer = &application.screenUpdateTimer;
    return context;
}

// Builds one frame of the editor while holding the present mutex, then publishes the collected
// changes. The inner block ends the lock before publishing, so the shared state's setters and the
// application's updates run without the present mutex held. With no inspector layer nothing is
// drawn or published.
void drawGameEditor(const GameEditorContext& context) {
    RenderState& renderState = *context.renderState;
    PresentQueue& presentQueue = *context.presentQueue;
    GameEditorChanges changes;
    {
        std::lock_guard lock(presentQueue.presentMutex);
        ImGuiLayer* layer = context.application->inspectorLayer();
        if (layer == nullptr) {
            return;
        }
        // Has to be read before any widget runs: antialiasingCombo writes straight into the
        // configuration, and a later reading would already contain the edit and hide it.
        changes.sampleCountBefore = context.userConfig->msaaSampleCount();
        layer->beginFrame();
        // Recorded once, on the first frame drawn, and kept from then on as the reference for the
        // restart line.
        if (firstColorFormat == 3) {
            firstColorFormat = context.userConfig->internalColorFormat;
        }
        Inspector& inspector = *context.inspector;
        // The opened flag is consumed here: the free camera is switched off once per opening, and
        // can then be switched on again without the next frame undoing it.
        if (*context.inspectorOpened) {
            inspector.debugger.freeCamera.enabled = false;
            *context.inspectorOpened = false;
        }
        // The workloads form a ring, so the index is wrapped to a slot. The reference is used for
        // the rest of the frame by picking, the framebuffer list and the debugger tab alike, so
        // they all describe the same workload.
        Workload& shown =
            *context.workloadQueue->workloads[renderState.lastWorkloadIndex % WorkloadQueue::WorkloadCount];
        ImGuiDebuggerWidgets widgets;
        steerFreeCamera(inspector);
        pickUnderRightClick(context, widgets, inspector, shown);
        const bool showDebugger = inspector.debugger.drawFramebufferList(widgets, shown);
        // ImGui wants End after every Begin, whatever Begin returned, whereas EndTabBar and
        // EndTabItem may be called only when their Begin returned true. That is why End stands
        // outside the conditions.
        ImGui::Begin("Game editor");
        if (ImGui::BeginTabBar("##tabs")) {
            if (ImGui::BeginTabItem("Configuration")) {
                drawUserConfiguration(context, changes);
                drawEmulatorConfiguration(context, changes);
                drawEnhancementConfiguration(context, changes);
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Textures")) {
                drawTexturesTab(context, renderState);
                ImGui::EndTabItem();
            }
            // When the framebuffer list asks for the debugger, the tab is selected by force for
            // this frame only; passing the flag constantly would keep the user from leaving it.
            if (ImGui::BeginTabItem("Debugger", nullptr, showDebugger ? ImGuiTabItemFlags_SetSelected : 0)) {
                drawDebuggerTab(context, widgets, inspector, shown);
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Render")) {
                drawRenderTab(context);
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        ImGui::End();
        layer->endFrame();
    }
    publishGameEditorChanges(context, changes);
}

// Hands the frame's edits to the rest of the renderer, each configuration only if its flag is set.
// It relies on sampleCountBefore having been filled in before the widgets ran.
void publishGameEditorChanges(const GameEditorContext& context, const GameEditorChanges& changes) {
    RenderState& renderState = *context.renderState;
    FrameSharedState& shared = *context.frameSharedState;
    if (context.userConfig->msaaSampleCount() != changes.sampleCountBefore) {
        context.application->updateMultisampling();
    }
    if (changes.userConfiguration || changes.outputSize) {
        renderState.configurationChanged = true;
        // Clamping must come before the two calls below, or the render settings and the shared
        // copy would be made from raw input, such as a multiplier still being typed.
        context.userConfig->clampValues();
        context.application->refreshRenderSettings();
        shared.setUserConfiguration(*context.userConfig, changes.outputSize);
    }
    if (changes.enhancementConfiguration) {
        shared.setEnhancementConfiguration(*context.enhancementConfig);
    }
    if (changes.emulatorConfiguration) {
        shared.setEmulatorConfiguration(*context.emulatorConfig);
    }
}

}  // namespace Lantern
