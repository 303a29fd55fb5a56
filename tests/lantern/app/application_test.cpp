// The application set up for real on the software GPU under the virtual display: what set-up
// builds and prints, the debugging keys, the window's event filter, graphics tasks and one
// real frame of the "Game editor". Every test ends with `end` and fails on any validation
// message.

#include "lantern/src/app/application.h"
#include "lantern/src/app/game_editor.h"
#include "lantern/src/app/imgui_layer.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/gpu/shaders/shader_cache.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/inspector/inspector.h"
#include "lantern/src/texture/texture_cache.h"
#include "render-interface/vulkan/vulkan_debug_hook.h"
#include "runtime/base/guest_memory.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/renderer/application_test_access.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/synthetic_game/gbi_writer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <fstream>

namespace Lantern {
namespace {

// Tests fill in core and, where needed, gameWindow before calling setUp, because the application
// is constructed from core there. What a test leaves behind is taken down by TearDown.
class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The hook goes in before any device exists, so messages raised during set-up are
        // collected too.
        rhi::setVulkanDebugMessageHook(rhi::test::collectMessage);
    }

    // The order matters. The application goes first, so validation messages from its shutdown are
    // still counted; the game's window follows, since the application may be drawing to it; SDL
    // goes last. GoogleTest also runs this after a failed ASSERT in the test body. The null check
    // covers tests that ended the application themselves.
    void TearDown() override {
        if (application != nullptr) {
            application->end();
            application.reset();
        }
        rhi::test::failOnValidationMessages();
        if (gameWindow != nullptr) SDL_DestroyWindow(gameWindow);
        SDL_Quit();
    }

    // Not to be confused with SetUp, which GoogleTest calls. The configure callback runs between
    // construction and setup, so its settings are in place when set-up reads them. The result is
    // returned and not asserted here, because an ASSERT in a helper would not stop the calling
    // test.
    uint32_t setUp(const std::function<void(Application&)>& configure = {}, const ApplicationOptions& options = {}) {
        application = std::make_unique<Application>(core, options);
        if (configure) configure(*application);
        // Capture has to start before setup, which prints the device details, and end before the
        // test opens a capture of its own, as GoogleTest allows one per stream at a time.
        testing::internal::CaptureStdout();
        const uint32_t result = application->setup(0);
        printed = testing::internal::GetCapturedStdout();
        return result;
    }

    // Everything but the type and the scancode is zero, so the filters under test have to
    // recognise a key by its scancode.
    static SDL_Event keyDown(SDL_Scancode scancode) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = scancode;
        return event;
    }

    // Needs a live application, as it dereferences the pointer. The members refer to the
    // application's own fields: GraphicsTasks assigns a new interpreter through them and the
    // application then runs with it.
    ApplicationInternals inside() { return internals(*application); }

    CoreInterface core;
    SDL_Window* gameWindow = nullptr;
    std::unique_ptr<Application> application;
    std::string printed;
};

TEST_F(ApplicationTest, SetupOnAnSdlWindow) {
    // Each pass is a complete run, from construction to end, with SDL restarted in between.
    for (uint32_t buffering : {0u, 1u}) {
        SCOPED_TRACE(buffering);
        ASSERT_EQ(setUp([&](Application& a) { a.userConfiguration().displayBuffering = buffering; }),
                  SetupResult::Success);
        EXPECT_NE(printed.find("Device Name: "), std::string::npos) << printed;
        EXPECT_NE(printed.find("Device Vendor: 0x"), std::string::npos);
        EXPECT_NE(printed.find("Driver Version: 0x"), std::string::npos);
        EXPECT_EQ(inside().graphicsAPI, GraphicsAPI::Vulkan);
        ASSERT_NE(inside().appWindow->sdlWindow, nullptr);
        ASSERT_NE(inside().swapChain, nullptr);
        // Asked for 2 or 3 images; the surface may insist on more.
        const uint32_t requested = buffering == 1 ? 3u : 2u;
        EXPECT_EQ(swapChainDescFor(nullptr, application->userConfiguration(), inside().device->getCapabilities(),
                                   inside().graphicsAPI)
                      .textureCount,
                  requested);
        EXPECT_GE(inside().swapChain->getTextureCount(), requested);

        const std::pair<CommandWorker*, const char*> workers[] = {
            {inside().framebufferGraphicsWorker.get(), "Framebuffer Graphics"},
            {inside().textureDirectWorker.get(), "Texture Direct"},
            {inside().textureCopyWorker.get(), "Texture Copy"},
            {inside().workloadGraphicsWorker.get(), "Workload Graphics"},
            {inside().presentGraphicsWorker.get(), "Present Graphics"},
        };
        for (const auto& [worker, name] : workers) {
            // A fatal check, because the lines after it dereference the worker.
            ASSERT_NE(worker, nullptr) << name;
            EXPECT_EQ(worker->name, name);
            EXPECT_NE(worker->commandList, nullptr);
        }
        for (const auto& queue : inside().bufferQueues) EXPECT_NE(queue, nullptr);
        EXPECT_TRUE(inside().workloadQueue->isRunning());
        // The expected counts come from the thread count that set-up itself saw, so the test holds
        // on machines of any size.
        const RendererThreadCounts threads = rendererThreadCountsFor(inside().threadsAvailable);
        EXPECT_EQ(inside().shaderCache->compileThreadCount, threads.shaderCompile);
        EXPECT_EQ(inside().textureCache->streamThreadCount(), threads.textureStreams);
        std::uint64_t used = 0, cached = 0, limit = 0;
        inside().textureCache->getPoolStats(used, cached, limit);
        // The limit depends on the memory of the device, so just the 512 MiB floor of the pool
        // rule can be relied on.
        EXPECT_GE(limit, 512ull * 1024 * 1024);
        EXPECT_EQ(inside().frameSharedState->swapChainWidth, inside().swapChain->getWidth());
        // Identity is compared, not content: the render state must work on the very objects the
        // application owns, or lists would be interpreted into one set while the queues and caches
        // used another.
        const RenderStateSetup& services = inside().renderState->services();
        EXPECT_EQ(services.interpreter, inside().interpreter.get());
        // Both sides are references, so their addresses are compared to show that they name the
        // same workload slot.
        EXPECT_EQ(&services.workloads->current(), &inside().workloadQueue->workloadUnderWriteCursor());
        EXPECT_EQ(services.textureCache, inside().textureCache.get());
        EXPECT_EQ(services.shaderCache, inside().shaderCache.get());
        EXPECT_EQ(services.inspector, inside().inspector.get());
        EXPECT_EQ(inside().renderState->rdp->commandTable(), inside().interpreter->registry().rdpOnlyGBI());
        // Ending inside the loop lets the second pass begin afresh and leaves application null for
        // TearDown. SDL is started again even after the last pass, so that TearDown finds it
        // running.
        application->end();
        application.reset();
        SDL_Quit();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    }
}

TEST_F(ApplicationTest, GraphicsTasks) {
    // The vector starts out as zeros, so addresses the test never writes, such as the list at
    // 0x300000, read as zero.
    std::vector<uint8_t> rdram(runtime::kGuestRamSize);
    uint32_t interrupts = 0;
    // The guest pointers must be set before setUp, which hands core to the new application.
    core.rdram = rdram.data();
    core.miInterrupt = &interrupts;
    ASSERT_EQ(setUp(), SetupResult::Success);
    RenderState& state = *inside().renderState;

    // The port loads each task's microcode before it hands the task over; one the built-in
    // rows do not know is made known to a fresh interpreter, wired in as set-up wires its own.
    const test_support::FabricatedMicrocode microcode = test_support::fabricateMicrocode(
        rdram.data(), 0x100000, 0x102000, test_support::descriptorNamed("F3DEX2.fifo 2.08"));
    // This destroys the interpreter that set-up made while the state still holds its address. The
    // new one therefore needs its state pointer, and the state its changed services, before any
    // list runs.
    inside().interpreter = std::make_unique<Interpreter>(microcode.textRows, microcode.dataRows);
    inside().interpreter->setStatePointer(&state);
    RenderStateSetup services = state.services();
    services.interpreter = inside().interpreter.get();
    state.setup(services);
    // The addresses must match those given to fabricateMicrocode, where the recognisable text and
    // data were put.
    inside().interpreter->loadUCode(0x100000, 0x102000, true);
    ASSERT_NE(inside().interpreter->currentGBI, nullptr);

    // An HLE task with one fill rectangle: interpreted into the workload under the queue's write
    // cursor, its draw data uploaded, published to the "Lantern Workload" thread at the full
    // sync (DP interrupt), then the SP interrupt.
    std::vector<uint32_t> processed;
    std::mutex processedMutex;
    // The processor runs on the workload thread while the test reads the same vector, hence the
    // mutex on both sides.
    inside().workloadQueue->setProcessor([&](WorkloadQueue& queue, const WorkloadFrame& frame) {
        std::lock_guard lock(processedMutex);
        processed.push_back(queue.workloads[frame.workloadIndex]->framebufferPairs[0].drawCallCount);
    });
    test_support::GbiWriter list(rdram.data(), 0x200000);
    list.colorImage(0, 2, 320, 0x400000).scissor(0, 0, 0, 1280, 960).fillRect(0, 0, 40, 40).fullSync().end();
    // The end address is 0, so the list finishes at its own end command. The last argument marks
    // it as an HLE task.
    application->processDisplayLists(rdram.data(), 0x200000, 0, true);
    EXPECT_EQ(state.displayListAddress, 0x200000u);
    // Both interrupt bits are set in the one word: 0x20 for DP and 0x01 for SP.
    EXPECT_EQ(interrupts, 0x21u);
    // Publishing moved the cursor on from slot 0, so the next list is written to another workload.
    EXPECT_EQ(inside().workloadQueue->writeCursor, 1u);
    // Without this wait the vector could still be empty when it is compared, as processing happens
    // on another thread.
    inside().workloadQueue->waitForWorkloadId(state.workloadCounter);
    {
        std::lock_guard lock(processedMutex);
        EXPECT_EQ(processed, std::vector<uint32_t>{1u});
    }

    // A raw RDP list runs without raising an interrupt of its own, with or without an end.
    interrupts = 0;
    // The counter has already moved for the first task, so later checks are made relative to this
    // value.
    const uint64_t lists = state.displayListCounter;
    application->processDisplayLists(rdram.data(), 0x300000, 0, false);
    application->processDisplayLists(rdram.data(), 0x300000, 0x300040, false);
    EXPECT_EQ(state.displayListCounter, lists + 2);
    EXPECT_EQ(state.displayListAddress, 0x300000u);
    EXPECT_EQ(interrupts, 0u);

    // Paused: the lists are not read; the game still gets its interrupts.
    inside().inspector->debugger.paused = true;
    // The same HLE list as before, so 0x21 below can be compared with the first run, while the
    // counter stays at its value after the two raw lists.
    application->processDisplayLists(rdram.data(), 0x200000, 0, true);
    EXPECT_EQ(state.displayListCounter, lists + 2);
    EXPECT_EQ(interrupts, 0x21u);
    inside().inspector->debugger.paused = false;
}

TEST_F(ApplicationTest, AnAppliedChangeTheFileDidNotTakeStaysMarkedAndIsReportedOnce) {
    std::vector<uint8_t> rdram(runtime::kGuestRamSize);
    core.rdram = rdram.data();
    test_support::ScratchFolder scratch;
    // A folder below the scratch folder, so the test can delete it and put a file in its place.
    const std::filesystem::path folder = scratch / "data";
    ApplicationOptions options;
    options.dataFolder = folder;
    options.configurationFileEnabled = true;
    ASSERT_EQ(setUp({}, options), SetupResult::Success);
    // The data folder went away during the run and a file took its place.
    std::filesystem::remove_all(folder);
    // The temporary stream is closed at the end of this statement, so the file is on disk before a
    // list runs. A file at this path makes creating the folder fail.
    std::ofstream(folder) << "not a folder";

    // The "Game editor" changed a setting and the workload thread applied it.
    inside().renderState->configurationChanged = true;
    {
        // The workload thread shares this state, so the applied mark is set under its mutex.
        std::lock_guard lock(inside().frameSharedState->configurationMutex);
        inside().frameSharedState->userConfigurationApplied = 1;
    }
    testing::internal::CaptureStderr();
    // Two lists in one capture: the first attempt to save fails and is reported, the second must
    // fail silently. Raw lists are enough to trigger the save, and core has no interrupt word
    // here.
    application->processDisplayLists(rdram.data(), 0x300000, 0, false);
    application->processDisplayLists(rdram.data(), 0x300000, 0, false);
    const std::string errors = testing::internal::GetCapturedStderr();
    // The mark has to survive the failure, because it is what makes a later list try again.
    EXPECT_TRUE(inside().renderState->configurationChanged);
    const size_t report = errors.find("Failed to create the data folder");
    EXPECT_NE(report, std::string::npos) << errors;
    // The search resumes one character after the first match, so a second report would be found.
    // If there was no first match, npos + 1 wraps to 0 and the search covers the whole text, but
    // the check above has then failed already.
    EXPECT_EQ(errors.find("Failed to create the data folder", report + 1), std::string::npos) << errors;

    // Once the folder can be made again, the next list saves the change.
    std::filesystem::remove(folder);
    application->processDisplayLists(rdram.data(), 0x300000, 0, false);
    EXPECT_FALSE(inside().renderState->configurationChanged);
    EXPECT_TRUE(std::filesystem::exists(folder / "lantern.json"));
}

TEST_F(ApplicationTest, DebuggingKeys) {
    ASSERT_EQ(setUp([](Application& a) { a.userConfiguration().developerMode = true; }), SetupResult::Success);
    SDL_Event f2 = keyDown(SDL_SCANCODE_F2), f3 = keyDown(SDL_SCANCODE_F3), f4 = keyDown(SDL_SCANCODE_F4);
    SDL_Event f1 = keyDown(SDL_SCANCODE_F1), other = keyDown(SDL_SCANCODE_A);
    // True means the renderer took the key. F3 and F4 are toggles: bypass goes from 0 to 1 and
    // back, and F4 switches texture replacements off, which the window message further down relies
    // on.
    EXPECT_TRUE(application->sdlEventFilter(&f2));
    EXPECT_TRUE(application->sdlEventFilter(&f3));
    EXPECT_EQ(inside().presentQueue->bypass.load(), 1);
    EXPECT_TRUE(application->sdlEventFilter(&f3));
    EXPECT_EQ(inside().presentQueue->bypass.load(), 0);
    EXPECT_TRUE(application->sdlEventFilter(&f4));
    EXPECT_FALSE(inside().textureCache->replacementsEnabled());
    EXPECT_FALSE(application->sdlEventFilter(&other));

    // The first F1 creates the inspector layer and raises inspectorOpened; the second removes the
    // layer.
    EXPECT_TRUE(application->sdlEventFilter(&f1));
    EXPECT_NE(inside().presentQueue->inspectorLayer, nullptr);
    EXPECT_TRUE(inside().inspectorOpened);
    EXPECT_TRUE(application->sdlEventFilter(&f1));
    EXPECT_EQ(inside().presentQueue->inspectorLayer, nullptr);

    // The Win32 route to the same keys: 0x100 is WM_KEYDOWN and 0x73 is VK_F4, which turns the
    // replacements switched off above on again. 0x41 is the A key and is left to the game.
    EXPECT_TRUE(application->windowMessageFilter(0x100, 0x73, 0));
    EXPECT_TRUE(inside().textureCache->replacementsEnabled());
    EXPECT_FALSE(application->windowMessageFilter(0x100, 0x41, 0));

    // Developer mode is looked at on each toggle, so clearing it after set-up is enough to refuse
    // the inspector.
    application->userConfiguration().developerMode = false;
    testing::internal::CaptureStdout();
    application->toggleInspector(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Inspector is not available: developer mode is not enabled in the configuration.\n");
    EXPECT_EQ(inside().presentQueue->inspectorLayer, nullptr);
}

// The game's own filter, installed before the renderer's.
int gameFilterCalls = 0;
// SDL takes a plain function pointer, so the count lives outside the fixture and a test must zero
// it first. Returning 1 keeps the event in the queue.
int gameFilter(void*, SDL_Event*) {
    gameFilterCalls++;
    return 1;
}

TEST_F(ApplicationTest, EventFilterChainsToTheGameAndIsRemovedWithTheWindow) {
    // The Vulkan flag is needed because the renderer makes its surface on this window.
    gameWindow = SDL_CreateWindow("game", 0, 0, 320, 240, SDL_WINDOW_VULKAN);
    ASSERT_NE(gameWindow, nullptr) << SDL_GetError();
    // SetUp started SDL afresh, so the first window created gets id 1.
    ASSERT_EQ(SDL_GetWindowID(gameWindow), 1u);
    // The game's filter has to be in place before the renderer installs its own, which saves the
    // earlier one to pass events on and to restore it at the end.
    SDL_SetEventFilter(gameFilter, nullptr);
    core.window = gameWindow;
    ASSERT_EQ(setUp([](Application& a) { a.userConfiguration().developerMode = true; }), SetupResult::Success);
    EXPECT_EQ(inside().appWindow->sdlWindow, gameWindow);

    SDL_EventFilter filter = nullptr;
    void* userData = nullptr;
    SDL_GetEventFilter(&filter, &userData);
    EXPECT_EQ(filter, &gameFilter);  // installed at the first screen update, not before
    application->updateScreen();
    SDL_GetEventFilter(&filter, &userData);
    EXPECT_EQ(filter, &ApplicationWindow::sdlEventFilter);

    // The game's filter has been active since before set-up, so events from that time may already
    // have been counted.
    gameFilterCalls = 0;
    SDL_Event f3 = keyDown(SDL_SCANCODE_F3);
    SDL_Event other = keyDown(SDL_SCANCODE_A);
    // SDL_PushEvent runs the filter during the call, so the results can be checked at once without
    // pumping events.
    SDL_PushEvent(&f3);
    SDL_PushEvent(&other);
    EXPECT_EQ(inside().presentQueue->bypass.load(), 1);
    EXPECT_EQ(gameFilterCalls, 1);  // only the key the renderer did not take
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Ended here and not in TearDown, so the test can see that the game's filter is back.
    application->end();
    application.reset();
    SDL_GetEventFilter(&filter, &userData);
    EXPECT_EQ(filter, &gameFilter);
    SDL_SetEventFilter(nullptr, nullptr);
}

TEST_F(ApplicationTest, WithoutDeveloperModeNoFilterIsInstalled) {
    gameWindow = SDL_CreateWindow("game", 0, 0, 320, 240, SDL_WINDOW_VULKAN);
    ASSERT_NE(gameWindow, nullptr);
    core.window = gameWindow;
    ASSERT_EQ(setUp(), SetupResult::Success);
    // The same kind of window in core is recorded when developer mode is on, as the test above
    // shows; without it, set-up leaves this null.
    EXPECT_EQ(inside().appWindow->sdlWindow, nullptr);
    application->userConfiguration().developerMode = true;  // wanting input later does not install one
    application->updateScreen();
    EXPECT_FALSE(inside().appWindow->eventFilterInstalled);
}

TEST_F(ApplicationTest, OneRealEditorFrame) {
    ASSERT_EQ(setUp([](Application& a) { a.userConfiguration().developerMode = true; }), SetupResult::Success);
    inside().inspector->drawGameEditor();  // inspector closed: nothing
    // No ImGui context exists until the inspector is opened, so the draw call above must return
    // without touching ImGui.
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);

    application->toggleInspector(0);
    ASSERT_NE(inside().presentQueue->inspectorLayer, nullptr);
    // Switched on by hand so that the drawing after opening can be seen to switch it off.
    inside().inspector->debugger.freeCamera.enabled = true;
    inside().inspector->drawGameEditor();  // as the render state calls it while developer mode is on
    inside().inspector->drawGameEditor();  // a new window is measured on its first frame
    // Opening raised this flag, as DebuggingKeys shows, and drawing must clear it.
    EXPECT_FALSE(inside().inspectorOpened);
    EXPECT_FALSE(inside().inspector->debugger.freeCamera.enabled);
    ImGuiWindow* editor = ImGui::FindWindowByName("Game editor");
    ASSERT_NE(editor, nullptr);
    // ImGui returns draw data once a frame has been rendered, so a non-null pointer shows that the
    // editor's frame was completed. The vertex count then shows that it had real content.
    const ImDrawData* drawData = ImGui::GetDrawData();
    ASSERT_NE(drawData, nullptr);
    EXPECT_GT(drawData->TotalVtxCount, 100);
    // Nothing was edited: nothing published.
    EXPECT_FALSE(inside().renderState->configurationChanged);
    // Closing comes last, because the editor window and draw data checked above belong to the
    // ImGui context that came with the inspector.
    application->toggleInspector(0);
}

}  // namespace
}  // namespace Lantern
