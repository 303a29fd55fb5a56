// Frames presented per second of one display list drawn end to end by the renderer (interpreted,
// recorded into a workload, drawn by the workload thread with its specialized pipelines, read back
// into guest memory at its full sync, and shown through the present thread's output pass) against
// loops on the bare render interface. The goal is held against the loop that does the same passes
// in the three rounds the renderer's threads take, each waited for (clear and the same two
// triangles into a target of the same size, read back into a host buffer; drawn again; a
// full-screen pass that samples the image into the swap chain, then a present). Two more bare
// loops are kept for comparison, without a goal: the same passes in one round, and one that only
// copies the drawn image into the swap chain. All of them run on the software GPU under a virtual
// display, each on its own window; every figure is wall-clock time per presented frame. Apart
// from that, the processor time the renderer's own threads spend on one game-like frame (a few
// thousand commands: textured and shaded triangles, texture loads, rectangles), the device's
// threads and the idle dispatches' thread left out, against a 60 Hz frame.

#include "bench-shaders/OutputPassPixelShader.h"
#include "bench-shaders/OutputPassVertexShader.h"
#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "lantern/src/app/application.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/gpu/shaders/shader_cache.h"
#include "lantern/src/hle/gbi.h"
#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_interface.h"
#include "runtime/base/guest_memory.h"
#include "tests/render-interface/vulkan/triangle_pipeline.h"
#include "tests/support/renderer/application_test_access.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/renderer/vi_image_registers.h"
#include "tests/support/synthetic_game/gbi_writer.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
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
// The game-like frame: its lists, the vertices of its objects, their matrices and textures.
constexpr uint32_t kGameLists[2] = {0x210000, 0x250000};
constexpr uint32_t kGameVertices = 0x330000;
constexpr uint32_t kGameMatrices = 0x340000;
constexpr uint32_t kGameTextures = 0x360000;
constexpr uint32_t kGameObjects = 240;
constexpr uint32_t kGameRectangles = 48;
constexpr uint32_t kGameTextureCount = 8;
constexpr uint32_t kTextureBytes = 32 * 32 * 2;
constexpr uint32_t kDecal0 = 0xFFFFFF, kDecal1 = 0xFFFCF279;  // texel colour and alpha
constexpr uint32_t kShade0 = 0xFFFFFF, kShade1 = 0xFFFE793C;  // shade colour

// The start of both frames: the colour image, a clear to `fill`, and the viewport and projection.
test_support::GbiWriter& beginFrame(test_support::GbiWriter& list, uint32_t image, uint32_t fill) {
    using namespace test_support;
    return list.colorImage(0, 2, kWidth, image)
        .otherModeH(20, 2, 3 << 20)
        .fillColor(fill)
        .scissor(0, 0, 0, kWidth << 2, kHeight << 2)
        .fillRect(0, 0, (kWidth - 1) << 2, (kHeight - 1) << 2)
        .pipeSync()
        .otherModeH(20, 2, 0)
        .otherModeL(0, 32, 0)
        .viewport(kViewport)
        .matrix(kProjection, kMtxProjection | kMtxLoad | kMtxNoPush);
}

// A game-like frame: a clear, then objects of eight vertices and six triangles under their own
// matrices, two of three textured with one of a few 32 x 32 textures loaded before each, then
// textured rectangles over them, as a heads-up display draws. Returns the commands written.
uint32_t writeGameLikeList(uint8_t* memory, uint32_t address, uint32_t image) {
    using namespace test_support;
    GbiWriter list(memory, address);
    beginFrame(list, image, 0x00010001);
    for (uint32_t object = 0; object < kGameObjects; object++) {
        list.matrix(kGameMatrices + object * 64, kMtxModelView | kMtxLoad | kMtxNoPush)
            .geometryMode(kGCullBoth | kGZBuffer, kGShade | kGShadingSmooth);
        if (object % 3 != 0) {
            list.combine(kDecal0, kDecal1)
                .textureImage(0, 2, 32, kGameTextures + (object % kGameTextureCount) * kTextureBytes)
                .setTile(0, 2, 0, 0, 7)
                .loadBlock(7, 0, 0, 32 * 32 - 1, 256)
                .pipeSync()
                .setTile(0, 2, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0)
                .tileSize(0, 0, 0, 31 << 2, 31 << 2)
                .texture(0x8000, 0x8000, 0, 0, true);
        } else {
            list.combine(kShade0, kShade1).texture(0x8000, 0x8000, 0, 0, false);
        }
        list.vertex(kGameVertices + (object % 16) * 8 * 16, 8, 0)
            .triangles({0, 1, 2}, {0, 2, 3})
            .triangles({4, 5, 6}, {4, 6, 7})
            .triangles({0, 1, 5}, {0, 5, 4});
    }
    list.pipeSync().otherModeH(20, 2, 2 << 20).combine(kDecal0, kDecal1);
    for (uint32_t rectangle = 0; rectangle < kGameRectangles; rectangle++) {
        const uint32_t x = (rectangle % 12) * 26 + 4, y = (rectangle / 12) * 20 + 150;
        list.textureImage(0, 2, 32, kGameTextures + (rectangle % kGameTextureCount) * kTextureBytes)
            .setTile(0, 2, 8, 0, 7)
            .loadTile(7, 0, 0, 31 << 2, 15 << 2)
            .pipeSync()
            .setTile(0, 2, 8, 0, 0, 0, 0, 4, 0, 0, 5, 0)
            .tileSize(0, 0, 0, 31 << 2, 15 << 2)
            .texRect(x << 2, y << 2, (x + 24) << 2, (y + 16) << 2, 0, 0, 0, 4096, 1024);
    }
    list.fullSync().end();
    return (list.cursor() - address) / 8;
}

// The game-like frame's vertices, matrices and textures.
void writeGameLikeData(uint8_t* memory) {
    using namespace test_support;
    for (uint32_t set = 0; set < 16; set++) {
        const int16_t size = int16_t(8 + set);
        std::vector<GuestVertex> vertices;
        for (uint32_t v = 0; v < 8; v++) {
            const int16_t x = int16_t((v & 1) ? size : -size), y = int16_t((v & 2) ? size : -size);
            const int16_t z = int16_t((v & 4) ? 4 : -4);
            vertices.push_back({x, y, z, int16_t((v & 1) << 10), int16_t((v & 2) << 9), uint8_t(40 * v), 200,
                                uint8_t(255 - 16 * set), 255});
        }
        writeVertices(memory, kGameVertices + set * 8 * 16, vertices);
    }
    for (uint32_t object = 0; object < kGameObjects; object++) {
        const double x = -110.0 + 14.0 * (object % 16), y = -80.0 + 11.0 * double(object / 16);
        const double turn = 0.1 * object, c = std::cos(turn), s = std::sin(turn);
        writeFixedMatrix(memory, kGameMatrices + object * 64,
                         {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {x, y, 0, 1}}});
    }
    for (uint32_t i = 0; i < kGameTextureCount * kTextureBytes; i++) {
        memory[kGameTextures + (i ^ 3)] = uint8_t(i * 7 + i / 64);
    }
}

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
    uint32_t gameLikeCommands = 0;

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
            beginFrame(list, kImages[i], 0x003F003F)
                .matrix(kModel, kMtxModelView | kMtxLoad | kMtxNoPush)
                .geometryMode(kGCullBoth | kGZBuffer, kGShade | kGShadingSmooth)
                .combine(0xFFFFFF, 0xFFFE793C)
                .vertex(kVertices, 4, 0)
                .triangles({0, 1, 2}, {0, 2, 3})
                .fullSync()
                .end();
        }
        writeGameLikeData(memory);
        for (uint32_t i = 0; i < 2; i++) gameLikeCommands = writeGameLikeList(memory, kGameLists[i], kImages[i]);
        core.window = window;
        core.rdram = memory;
        core.miInterrupt = &interrupts;
        for (uint32_t i = 0; i < 14; i++) core.viRegisters[i] = &vi[i];
        application = std::make_unique<Lantern::Application>(core, Lantern::ApplicationOptions{});
        return application->setup(0) == 0;
    }

    // One frame: the list for the next image (the two triangles, or the game-like frame), then
    // the screen update that shows it; returns once the present thread has put it on the window.
    bool drawAndPresent(bool gameLike = false) {
        const uint32_t image = frame++ & 1;
        const uint64_t presented = internals(*application).presentQueue->presentedFrames();
        application->loadMicrocode(kText, kData);
        application->processDisplayLists(rdram.data(), gameLike ? kGameLists[image] : kLists[image], 0, true);
        vi = test_support::viRegisterWords(test_support::viShowingImage(kImages[image], 2, kWidth));
        application->updateScreen();
        // Blocks rather than spins, as the bare loop's waits do: a spinning thread would take a
        // processor from the renderer's threads.
        return internals(*application).presentQueue->waitForPresentedFrames(presented, std::chrono::seconds(10));
    }

    // Frames until the square's and the game-like frame's specialized pipelines are built, so
    // that the timing sees them.
    bool warmUp() {
        for (bool gameLike : {false, true}) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            size_t built = 0;
            do {
                built = internals(*application).shaderCache->specializedShaderCount();
                for (int i = 0; i < 10; i++) {
                    if (std::chrono::steady_clock::now() > deadline || !drawAndPresent(gameLike)) return false;
                }
            } while (built == 0 || internals(*application).shaderCache->specializedShaderCount() != built);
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

// A loop on the bare render interface, on its own device and window.
struct BareSide {
    enum class Loop {
        least,      // draw, copy the image into the swap chain
        equalWork,  // the passes the renderer must do: draw, read the image back into a host
                    // buffer, sample it into the swap chain
        rounds,     // the same passes in the renderer's three rounds, each waited for: draw and
                    // read back (the full sync's), draw (the workload's), sample (the output's)
    };
    Loop loop = Loop::least;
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
    // The equal-work loop's read-back and output pass.
    std::unique_ptr<rhi::RenderBuffer> readback;
    std::vector<uint8_t> hostImage;
    std::unique_ptr<rhi::RenderSampler> sampler;
    std::unique_ptr<rhi::RenderDescriptorSet> outputSet;
    std::unique_ptr<rhi::RenderPipelineLayout> outputLayout;
    std::unique_ptr<rhi::RenderShader> outputVertexShader;
    std::unique_ptr<rhi::RenderShader> outputPixelShader;
    std::unique_ptr<rhi::RenderPipeline> outputPipeline;
    std::vector<std::unique_ptr<rhi::RenderFramebuffer>> swapFramebuffers;

    bool create() {
        using namespace rhi;
        window = SDL_CreateWindow(loop == Loop::least       ? "bare"
                                  : loop == Loop::equalWork ? "equal work"
                                                            : "rounds",
                                  0, 0, kWidth, kHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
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
        return loop == Loop::least || createOutputPass();
    }

    bool createOutputPass() {
        using namespace rhi;
        RenderBufferDesc readbackDesc;
        readbackDesc.size = kWidth * kHeight * 4;
        readbackDesc.heapType = RenderHeapType::READBACK;
        readback = device->createBuffer(readbackDesc);
        hostImage.resize(kWidth * kHeight * 4);
        RenderSamplerDesc samplerDesc;
        samplerDesc.minFilter = samplerDesc.magFilter = RenderFilter::NEAREST;
        samplerDesc.mipmapMode = RenderMipmapMode::NEAREST;
        samplerDesc.addressU = samplerDesc.addressV = samplerDesc.addressW = RenderTextureAddressMode::CLAMP;
        sampler = device->createSampler(samplerDesc);
        const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 1, 0, nullptr},
                                                {RenderDescriptorRangeType::SAMPLER, 1, 1, nullptr}};
        RenderDescriptorSetDesc setDesc;
        setDesc.descriptorRanges = ranges;
        setDesc.descriptorRangesCount = 2;
        outputSet = device->createDescriptorSet(setDesc);
        outputSet->setTexture(0, target.get(), RenderTextureLayout::SHADER_READ);
        outputSet->setSampler(1, sampler.get());
        RenderPipelineLayoutDesc layoutDesc;
        layoutDesc.descriptorSetDescs = &setDesc;
        layoutDesc.descriptorSetDescsCount = 1;
        outputLayout = device->createPipelineLayout(layoutDesc);
        outputVertexShader = device->createShader(OutputPassVertexShader, sizeof(OutputPassVertexShader), "VSMain",
                                                  RenderShaderFormat::SPIRV);
        outputPixelShader = device->createShader(OutputPassPixelShader, sizeof(OutputPassPixelShader), "PSMain",
                                                 RenderShaderFormat::SPIRV);
        RenderGraphicsPipelineDesc pipelineDesc;
        pipelineDesc.pipelineLayout = outputLayout.get();
        pipelineDesc.vertexShader = outputVertexShader.get();
        pipelineDesc.pixelShader = outputPixelShader.get();
        pipelineDesc.renderTargetFormat[0] = RenderFormat::B8G8R8A8_UNORM;
        pipelineDesc.renderTargetCount = 1;
        outputPipeline = device->createGraphicsPipeline(pipelineDesc);
        for (uint32_t i = 0; i < swapChain->getTextureCount(); i++) {
            const RenderTexture* attachments[] = {swapChain->getTexture(i)};
            RenderFramebufferDesc framebufferDesc;
            framebufferDesc.colorAttachments = attachments;
            framebufferDesc.colorAttachmentsCount = 1;
            swapFramebuffers.push_back(device->createFramebuffer(framebufferDesc));
        }
        return readback != nullptr && outputPipeline != nullptr;
    }

    bool drawAndPresent() {
        using namespace rhi;
        if (loop == Loop::rounds) {
            // The full sync's round: the frame drawn and read back into host memory.
            list->begin();
            recordDraw();
            recordReadback();
            list->end();
            execute(nullptr, nullptr);
            copyToHost();
            // The workload's round: the frame drawn again.
            list->begin();
            recordDraw();
            list->end();
            execute(nullptr, nullptr);
        }
        uint32_t index = 0;
        if (!swapChain->acquireTexture(acquired.get(), &index)) return false;
        RenderTexture* swapTexture = swapChain->getTexture(index);
        list->begin();
        if (loop != Loop::rounds) recordDraw();
        if (loop == Loop::least) {
            const RenderTextureBarrier toCopy[2] = {{target.get(), RenderTextureLayout::COPY_SOURCE},
                                                    {swapTexture, RenderTextureLayout::COPY_DEST}};
            list->barriers(RenderBarrierStage::COPY, nullptr, 0, toCopy, 2);
            list->copyTexture(swapTexture, target.get());
        } else {
            if (loop == Loop::equalWork) recordReadback();
            recordOutput(swapTexture, index);
        }
        const RenderTextureBarrier toPresent = {swapTexture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
        list->end();
        RenderCommandSemaphore* signal = released[index].get();
        execute(acquired.get(), signal);
        if (loop == Loop::equalWork) copyToHost();
        return swapChain->present(index, &signal, 1);
    }

    // Clears the target and draws the two triangles into it.
    void recordDraw() {
        using namespace rhi;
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
    }

    // Executes the list, then waits for it; a wait and a signal for the swap chain's image.
    void execute(rhi::RenderCommandSemaphore* wait, rhi::RenderCommandSemaphore* signal) {
        const rhi::RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, wait != nullptr ? &wait : nullptr, wait != nullptr ? 1 : 0,
                                   signal != nullptr ? &signal : nullptr, signal != nullptr ? 1 : 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }

    // The drawn image into host memory, as the renderer writes it into guest memory.
    void copyToHost() {
        std::memcpy(hostImage.data(), readback->map(), hostImage.size());
        readback->unmap();
    }

    // The image copied into the read-back buffer.
    void recordReadback() {
        using namespace rhi;
        const RenderTextureBarrier toSource = {target.get(), RenderTextureLayout::COPY_SOURCE};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, &toSource, 1);
        list->copyTextureRegion(RenderTextureCopyLocation::PlacedFootprint(readback.get(), RenderFormat::R8G8B8A8_UNORM,
                                                                           kWidth, kHeight, 1, kWidth),
                                RenderTextureCopyLocation::Subresource(target.get()));
    }

    // The image sampled over the whole swap chain image.
    void recordOutput(rhi::RenderTexture* swapTexture, uint32_t index) {
        using namespace rhi;
        const RenderTextureBarrier toOutput[2] = {{target.get(), RenderTextureLayout::SHADER_READ},
                                                  {swapTexture, RenderTextureLayout::COLOR_WRITE}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toOutput, 2);
        list->setFramebuffer(swapFramebuffers[index].get());
        const RenderViewport viewport = {0.0f, 0.0f, float(kWidth), float(kHeight), 0.0f, 1.0f};
        const RenderRect scissor = {0, 0, int32_t(kWidth), int32_t(kHeight)};
        list->setViewports(&viewport, 1);
        list->setScissors(&scissor, 1);
        list->setPipeline(outputPipeline.get());
        list->setGraphicsPipelineLayout(outputLayout.get());
        list->setGraphicsDescriptorSet(outputSet.get(), 0);
        list->drawInstanced(3, 1, 0, 0);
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
        swapFramebuffers.clear();
        outputPipeline.reset();
        outputPixelShader.reset();
        outputVertexShader.reset();
        outputLayout.reset();
        outputSet.reset();
        sampler.reset();
        readback.reset();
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

// Processor time of the renderer's own threads: the one that interprets display lists (the
// benchmark's) and every thread the renderer names "Lantern ..." (recording, uploads, the output
// pass); the software device's threads are left out. The "Lantern Idle" thread is counted apart:
// its dispatches keep a GPU out of its low-power state, so it runs by the wall clock (one every
// millisecond while no workload is recorded) rather than by the frame's content, and on the
// software device, whose frames take long, it would stand for a fifth of the renderer's time.
class RendererThreads {
public:
    // Looks the threads up; called once the renderer has started them all.
    void find() {
        tasks_.clear();
        idle_.clear();
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            if (name == "Lantern Idle") {
                idle_.push_back(task.path().string());
            } else if (name.rfind("Lantern", 0) == 0) {
                tasks_.push_back(task.path().string());
            }
        }
    }
    size_t count() const { return tasks_.size() + 1; }

    // Seconds spent running by the renderer's other threads, the idle thread left out.
    double otherSeconds() const { return runSeconds(tasks_); }
    // Seconds spent running by the idle thread.
    double idleSeconds() const { return runSeconds(idle_); }
    // Seconds spent running by the calling thread.
    static double callingSeconds() {
        timespec time = {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) + double(time.tv_nsec) * 1.0e-9;
    }

private:
    static double runSeconds(const std::vector<std::string>& tasks) {
        double total = 0.0;
        for (const std::string& task : tasks) {
            std::ifstream schedstat(task + "/schedstat");
            double runNanoseconds = 0.0;
            schedstat >> runNanoseconds;
            total += runNanoseconds * 1.0e-9;
        }
        return total;
    }

    std::vector<std::string> tasks_;
    std::vector<std::string> idle_;
};

// Processor time per frame of every thread of the process, by thread name, over `frames` frames
// drawn by `draw`, printed with the wall-clock time per frame: where a frame's time goes.
template <typename Draw>
void printProcessorTimeByThread(const char* what, uint32_t frames, Draw&& draw) {
    auto snapshot = [] {
        std::map<std::string, double> byTask;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm"), schedstat(task.path() / "schedstat");
            std::string name;
            std::getline(comm, name);
            if (task.path().filename() == std::to_string(gettid())) name = "(the interpreting thread)";
            double runNanoseconds = 0.0;
            schedstat >> runNanoseconds;
            byTask[name + "\n" + task.path().filename().string()] = runNanoseconds;
        }
        return byTask;
    };
    const auto before = snapshot();
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < frames; i++) {
        if (!draw()) return;
    }
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::map<std::string, double> byName;
    double total = 0.0;
    for (const auto& [task, nanoseconds] : snapshot()) {
        const auto earlier = before.find(task);
        const double spent = (nanoseconds - (earlier != before.end() ? earlier->second : 0.0)) * 1.0e-6 / frames;
        byName[task.substr(0, task.find('\n'))] += spent;
        total += spent;
    }
    std::printf("%s: %.3f ms a frame, %.3f ms of processor time:", what, wall / frames, total);
    for (const auto& [name, milliseconds] : byName) {
        if (milliseconds >= 0.005) std::printf(" %s %.3f;", name.c_str(), milliseconds);
    }
    std::printf("\n");
}

RendererSide* renderer = nullptr;
BareSide* bare = nullptr;
BareSide* equalWork = nullptr;
BareSide* threeRounds = nullptr;
RendererThreads rendererThreads;

// Frames drawn and presented by `draw`, counted per second.
template <typename Draw>
void presentFrames(benchmark::State& state, Draw&& draw) {
    for (auto _ : state) {
        if (!draw()) {
            state.SkipWithError("a frame was not presented");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RendererFrame(benchmark::State& state) {
    presentFrames(state, [] { return renderer->drawAndPresent(); });
}

void BM_EqualWorkFrame(benchmark::State& state) {
    presentFrames(state, [] { return equalWork->drawAndPresent(); });
}

void BM_ThreeRoundsFrame(benchmark::State& state) {
    presentFrames(state, [] { return threeRounds->drawAndPresent(); });
}

void BM_BareInterfaceFrame(benchmark::State& state) {
    presentFrames(state, [] { return bare->drawAndPresent(); });
}

// The renderer threads' processor time per game-like frame, as the iteration's time; the idle
// thread's, as a counter.
void BM_RendererGameFrameProcessorTime(benchmark::State& state) {
    double idle = 0.0;
    for (auto _ : state) {
        // The calling thread's clock is read inside the other threads' readings, so that their
        // reading is not counted as its work.
        const double idleBefore = rendererThreads.idleSeconds();
        const double othersBefore = rendererThreads.otherSeconds();
        const double callingBefore = RendererThreads::callingSeconds();
        const bool presented = renderer->drawAndPresent(true);
        const double calling = RendererThreads::callingSeconds() - callingBefore;
        const double others = rendererThreads.otherSeconds() - othersBefore;
        idle += rendererThreads.idleSeconds() - idleBefore;
        if (!presented) {
            state.SkipWithError("a frame was not presented");
            break;
        }
        state.SetIterationTime(calling + others);
    }
    state.counters["commands"] = renderer->gameLikeCommands;
    state.counters["threads"] = double(rendererThreads.count());
    state.counters["idle_us"] = state.iterations() != 0 ? idle * 1.0e6 / double(state.iterations()) : 0.0;
}

BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_EqualWorkFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ThreeRoundsFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_BareInterfaceFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_RendererGameFrameProcessorTime)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseManualTime();

std::vector<bench_support::RatioReport> reports() {
    bench_support::RatioReport frames;
    frames.label = "renderer / bare loop doing the same passes (draw, read-back, output pass), frames per second";
    frames.ours = "BM_RendererFrame";
    frames.reference = "BM_EqualWorkFrame";
    frames.figure = bench_support::Figure::counter;
    frames.counter = "fps";
    frames.higher_is_better = true;
    bench_support::RatioReport least = frames;
    least.label = "renderer / bare loop that only draws and copies into the swap chain, frames per second";
    least.reference = "BM_BareInterfaceFrame";
    // The renderer's frame takes three waited-for rounds on the device (the full sync's read-back,
    // the workload's draw, the output pass) and draws with its raster shader per pixel: on a
    // software device a loop doing the passes in one round stays out of its reach. Held instead
    // to the loop doing the same passes in the same three rounds over the same pixels, with the
    // renderer's specialized pipelines built (the warm-up waits for them): what is left is the
    // renderer's own.
    bench_support::RatioReport rounds = least;
    rounds.label = "renderer / bare loop doing the same passes in the renderer's three rounds, frames per second";
    rounds.reference = "BM_ThreeRoundsFrame";
    rounds.goal = 0.5;
    bench_support::RatioReport processor;
    processor.label = "renderer processor time per game-like frame (" + std::to_string(renderer->gameLikeCommands) +
                      " commands, the idle thread apart: its counter idle_us) / 60 Hz frame";
    processor.ours = "BM_RendererGameFrameProcessorTime";
    processor.reference = bench_support::kFrameBudget60Hz;
    processor.figure = bench_support::Figure::real_time;
    processor.goal = 0.10;
    return {frames, least, rounds, processor};
}

}  // namespace

int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMillisecond);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "No display for the benchmark: %s\n", SDL_GetError());
        return 1;
    }
    RendererSide rendererSide;
    BareSide bareSide, equalWorkSide, roundsSide;
    equalWorkSide.loop = BareSide::Loop::equalWork;
    roundsSide.loop = BareSide::Loop::rounds;
    if (!rendererSide.create() || !rendererSide.warmUp() || !bareSide.create() || !equalWorkSide.create() ||
        !roundsSide.create()) {
        std::fprintf(stderr, "The benchmark's renderer or device could not be set up.\n");
        rendererSide.destroy();
        bareSide.destroy();
        equalWorkSide.destroy();
        roundsSide.destroy();
        SDL_Quit();
        return 1;
    }
    renderer = &rendererSide;
    bare = &bareSide;
    equalWork = &equalWorkSide;
    threeRounds = &roundsSide;
    rendererThreads.find();
    const int status = bench_support::run_with_ratios(argc, argv, reports());
    // Where the frames' time goes, thread by thread (the software device's threads are named
    // "llvmpipe-N", or after the thread that started them: the benchmark's name).
    printProcessorTimeByThread("renderer, two triangles", 300, [&] { return rendererSide.drawAndPresent(); });
    printProcessorTimeByThread("renderer, game-like frame", 300, [&] { return rendererSide.drawAndPresent(true); });
    printProcessorTimeByThread("bare loop doing the same passes", 300, [&] { return equalWorkSide.drawAndPresent(); });
    printProcessorTimeByThread("bare loop doing them in three rounds", 300,
                               [&] { return roundsSide.drawAndPresent(); });
    rendererSide.destroy();
    bareSide.destroy();
    equalWorkSide.destroy();
    roundsSide.destroy();
    SDL_Quit();
    return status;
}
