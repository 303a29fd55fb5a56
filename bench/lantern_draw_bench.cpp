// Frames presented per second of one display list drawn end to end by the renderer (interpreted,
// recorded into a workload, drawn by the workload thread with its specialized pipelines, and
// shown through the present thread's output pass) against the render interface's bare loop doing
// the same visible work: clear, the same two triangles into a target of the same size, a copy
// into the swap chain and a present. Both run on the software GPU under a virtual display, each
// on its own window; every figure is wall-clock time per presented frame.

#include "bench/support/ratio_report.h"
#include "lantern/src/app/application.h"
#include "lantern/src/gpu/present_queue.h"
#include "lantern/src/gpu/shader_cache.h"
#include "lantern/src/hle/gbi.h"
#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_interface.h"
#include "runtime/base/guest_memory.h"
#include "tests/render-interface/vulkan/triangle_pipeline.h"
#include "tests/support/application_test_access.h"
#include "tests/support/gbi_writer.h"
#include "tests/support/lantern_fakes.h"
#include "tests/support/vi_image_registers.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr uint32_t kText = 0x100000;
constexpr uint32_t kData = 0x102000;
constexpr uint32_t kLists[2] = {0x200000, 0x201000};
constexpr uint32_t kImages[2] = {0x400000, 0x430000};
constexpr uint32_t kVertices = 0x300000;
constexpr uint32_t kModel = 0x310000;
constexpr uint32_t kProjection = 0x310040;
constexpr uint32_t kViewport = 0x320000;

// The renderer drawing the display list: images alternate, as a game's double buffering does, so
// that every screen update shows a new image.
struct RendererSide {
    SDL_Window* window = nullptr;
    std::vector<uint8_t> rdram = std::vector<uint8_t>(runtime::kGuestRamSize);
    std::array<uint32_t, 14> vi = {};
    uint32_t interrupts = 0;
    Lantern::CoreInterface core;
    std::unique_ptr<Lantern::Application> application;
    uint32_t frame = 0;

    bool create() {
        using namespace test_support;
        window = SDL_CreateWindow("renderer", 0, 0, kWidth, kHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
        if (window == nullptr) return false;
        uint8_t* memory = rdram.data();
        const FabricatedMicrocode microcode =
            fabricateMicrocode(memory, kText, kData, descriptorNamed("F3DEX2.fifo 2.08"));
        Lantern::registerAdditionalMicrocode(microcode.textRows, microcode.dataRows);
        writeFixedMatrix(memory, kModel, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
        writeFixedMatrix(memory, kProjection,
                         {{{1.0 / 128, 0, 0, 0}, {0, 1.0 / 128, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
        writeViewport(memory, kViewport, {640, 480, 511}, {640, 480, 511});
        writeVertices(memory, kVertices,
                      {{-64, -64, 0, 0, 0, 255, 0, 0, 255},
                       {64, -64, 0, 0, 0, 255, 0, 0, 255},
                       {64, 64, 0, 0, 0, 255, 0, 0, 255},
                       {-64, 64, 0, 0, 0, 255, 0, 0, 255}});
        for (uint32_t i = 0; i < 2; i++) {
            GbiWriter list(memory, kLists[i]);
            list.colorImage(0, 2, kWidth, kImages[i])
                .otherModeH(20, 2, 3 << 20)
                .fillColor(0x003F003F)
                .scissor(0, 0, 0, kWidth << 2, kHeight << 2)
                .fillRect(0, 0, (kWidth - 1) << 2, (kHeight - 1) << 2)
                .pipeSync()
                .otherModeH(20, 2, 0)
                .otherModeL(0, 32, 0)
                .viewport(kViewport)
                .matrix(kProjection, kMtxProjection | kMtxLoad | kMtxNoPush)
                .matrix(kModel, kMtxModelView | kMtxLoad | kMtxNoPush)
                .geometryMode(kGCullBoth | kGZBuffer, kGShade | kGShadingSmooth)
                .combine(0xFFFFFF, 0xFFFE793C)
                .vertex(kVertices, 4, 0)
                .triangles({0, 1, 2}, {0, 2, 3})
                .fullSync()
                .end();
        }
        core.window = window;
        core.rdram = memory;
        core.miInterrupt = &interrupts;
        for (uint32_t i = 0; i < 14; i++) core.viRegisters[i] = &vi[i];
        application = std::make_unique<Lantern::Application>(core, Lantern::ApplicationOptions{});
        return application->setup(0) == 0;
    }

    // One frame: the list for the next image, then the screen update that shows it; returns once
    // the present thread has put it on the window.
    bool drawAndPresent() {
        const uint32_t image = frame++ & 1;
        const uint64_t presented = internals(*application).presentQueue->presentedFrames();
        application->loadMicrocode(kText, kData);
        application->processDisplayLists(rdram.data(), kLists[image], 0, true);
        vi = test_support::viRegisterWords(test_support::viShowingImage(kImages[image], 2, kWidth));
        application->updateScreen();
        // Blocks rather than spins, as the bare loop's waits do: a spinning thread would take a
        // processor from the renderer's threads.
        return internals(*application).presentQueue->waitForPresentedFrames(presented, std::chrono::seconds(10));
    }

    // Frames until the square's specialized pipeline is built, so that the timing sees it.
    bool warmUp() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (internals(*application).shaderCache->specializedShaderCount() == 0) {
            if (std::chrono::steady_clock::now() > deadline || !drawAndPresent()) return false;
        }
        for (int i = 0; i < 10; i++) {
            if (!drawAndPresent()) return false;
        }
        return true;
    }

    void destroy() {
        if (application != nullptr) application->end();
        application.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        window = nullptr;
    }
};

// The render interface's bare loop on its own device and window.
struct BareSide {
    SDL_Window* window = nullptr;
    std::unique_ptr<rhi::RenderInterface> renderInterface;
    std::unique_ptr<rhi::RenderDevice> device;
    std::unique_ptr<rhi::RenderCommandQueue> queue;
    std::unique_ptr<rhi::RenderCommandList> list;
    std::unique_ptr<rhi::RenderCommandFence> fence;
    std::unique_ptr<rhi::RenderSwapChain> swapChain;
    std::unique_ptr<rhi::RenderCommandSemaphore> acquired;
    std::vector<std::unique_ptr<rhi::RenderCommandSemaphore>> released;
    std::unique_ptr<rhi::RenderTexture> target;
    std::unique_ptr<rhi::RenderFramebuffer> framebuffer;
    rhi::test::TrianglePipeline triangle;
    std::unique_ptr<rhi::RenderBuffer> vertices;

    bool create() {
        using namespace rhi;
        window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
        if (window == nullptr) return false;
        renderInterface = CreateVulkanInterface();
        if (renderInterface == nullptr) return false;
        device = renderInterface->createDevice("");
        if (device == nullptr) return false;
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList(RenderCommandListType::DIRECT);
        fence = device->createCommandFence();
        RenderSwapChainDesc desc;
        desc.window.window = window;
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        desc.maxFrameLatency = 1;
        swapChain = queue->createSwapChain(desc);
        if (swapChain == nullptr || !swapChain->resize()) return false;
        acquired = device->createCommandSemaphore();
        for (uint32_t i = 0; i < swapChain->getTextureCount(); i++)
            released.push_back(device->createCommandSemaphore());

        RenderTextureDesc targetDesc;
        targetDesc.dimension = RenderTextureDimension::TEXTURE_2D;
        targetDesc.width = kWidth;
        targetDesc.height = kHeight;
        targetDesc.depth = 1;
        targetDesc.mipLevels = 1;
        targetDesc.format = RenderFormat::R8G8B8A8_UNORM;
        targetDesc.flags = RenderTextureFlag::RENDER_TARGET;
        target = device->createTexture(targetDesc);
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        framebuffer = device->createFramebuffer(framebufferDesc);
        triangle.create(device.get());
        // The renderer's square: [80, 240) x [60, 180) of 320 x 240, as two triangles.
        const float x0 = -0.5f, x1 = 0.5f, y0 = -0.5f, y1 = 0.5f;
        const float data[] = {x0, y0, 1, 0, 0, 1, x1, y0, 1, 0, 0, 1, x1, y1, 1, 0, 0, 1,
                              x0, y0, 1, 0, 0, 1, x1, y1, 1, 0, 0, 1, x0, y1, 1, 0, 0, 1};
        RenderBufferDesc bufferDesc;
        bufferDesc.size = sizeof(data);
        bufferDesc.heapType = RenderHeapType::UPLOAD;
        bufferDesc.flags = RenderBufferFlag::VERTEX;
        vertices = device->createBuffer(bufferDesc);
        std::memcpy(vertices->map(), data, sizeof(data));
        vertices->unmap();
        return true;
    }

    bool drawAndPresent() {
        using namespace rhi;
        uint32_t index = 0;
        if (!swapChain->acquireTexture(acquired.get(), &index)) return false;
        RenderTexture* swapTexture = swapChain->getTexture(index);
        list->begin();
        RenderTextureBarrier toColor = {target.get(), RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, {0.0f, 0.0f, 1.0f, 1.0f});
        const RenderViewport viewport = {0.0f, 0.0f, float(kWidth), float(kHeight), 0.0f, 1.0f};
        const RenderRect scissor = {0, 0, int32_t(kWidth), int32_t(kHeight)};
        list->setViewports(&viewport, 1);
        list->setScissors(&scissor, 1);
        list->setPipeline(triangle.pipeline.get());
        list->setGraphicsPipelineLayout(triangle.layout.get());
        const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        list->setGraphicsPushConstants(0, tint, 0, sizeof(tint));
        const RenderInputSlot slot = {0, rhi::test::TriangleVertexStride,
                                      RenderInputSlotClassification::PER_VERTEX_DATA};
        const RenderVertexBufferView view = {{vertices.get(), 0}, uint32_t(6 * rhi::test::TriangleVertexStride)};
        list->setVertexBuffers(0, &view, 1, &slot);
        list->drawInstanced(6, 1, 0, 0);
        const RenderTextureBarrier toCopy[2] = {{target.get(), RenderTextureLayout::COPY_SOURCE},
                                                {swapTexture, RenderTextureLayout::COPY_DEST}};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, toCopy, 2);
        list->copyTexture(swapTexture, target.get());
        const RenderTextureBarrier toPresent = {swapTexture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {released[index].get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        queue->waitForCommandFence(fence.get());
        return swapChain->present(index, signals, 1);
    }

    void destroy() {
        if (queue != nullptr && swapChain != nullptr) {
            // Leaves no acquire pending before the semaphores and the swap chain go.
            uint32_t index = 0;
            if (swapChain->acquireTexture(acquired.get(), &index)) {
                list->begin();
                const rhi::RenderTextureBarrier toColor = {swapChain->getTexture(index),
                                                           rhi::RenderTextureLayout::COLOR_WRITE};
                list->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
                list->end();
                const rhi::RenderCommandList* lists[] = {list.get()};
                rhi::RenderCommandSemaphore* waits[] = {acquired.get()};
                queue->executeCommandLists(lists, 1, waits, 1, nullptr, 0, fence.get());
                queue->waitForCommandFence(fence.get());
            }
        }
        vertices.reset();
        triangle.reset();
        framebuffer.reset();
        target.reset();
        released.clear();
        acquired.reset();
        swapChain.reset();
        fence.reset();
        list.reset();
        queue.reset();
        device.reset();
        renderInterface.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        window = nullptr;
    }
};

RendererSide* renderer = nullptr;
BareSide* bare = nullptr;

void BM_RendererFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!renderer->drawAndPresent()) {
            state.SkipWithError("a frame was not presented");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BareInterfaceFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!bare->drawAndPresent()) {
            state.SkipWithError("a frame was not presented");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_BareInterfaceFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

std::vector<bench_support::RatioReport> reports() {
    bench_support::RatioReport frames;
    frames.label = "renderer / bare render interface, frames presented per second of one display list";
    frames.ours = "BM_RendererFrame";
    frames.reference = "BM_BareInterfaceFrame";
    frames.figure = bench_support::Figure::counter;
    frames.counter = "fps";
    frames.higher_is_better = true;
    frames.goal = 0.5;
    return {frames};
}

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "No display for the benchmark: %s\n", SDL_GetError());
        return 1;
    }
    RendererSide rendererSide;
    BareSide bareSide;
    if (!rendererSide.create() || !rendererSide.warmUp() || !bareSide.create()) {
        std::fprintf(stderr, "The benchmark's renderer or device could not be set up.\n");
        rendererSide.destroy();
        bareSide.destroy();
        SDL_Quit();
        return 1;
    }
    renderer = &rendererSide;
    bare = &bareSide;
    const int status = bench_support::run_with_ratios(argc, argv, reports());
    rendererSide.destroy();
    bareSide.destroy();
    SDL_Quit();
    return status;
}
