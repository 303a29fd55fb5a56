// The back end's objects over a real Direct3D 12 device: the system's own on Windows, wine's
// (over the software Vulkan driver) where the Windows build's tests run. The device is handed
// in directly through its base interface, as wine offers no newer one; without any Direct3D 12
// device the cases are skipped and say why.

#include "render-interface/d3d12/d3d12_command_list.h"
#include "render-interface/d3d12/d3d12_command_queue.h"
#include "render-interface/d3d12/d3d12_device.h"
#include "render-interface/d3d12/d3d12_pipelines.h"
#include "render-interface/d3d12/d3d12_raytracing.h"
#include "render-interface/d3d12/d3d12_system_entries.h"
#include "tests/render-interface/d3d12/scripted_dxgi.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rhi {
namespace {

// A row of 64 RGBA8 pixels is 256 bytes, exactly the row alignment Direct3D 12 demands for copies
// into a buffer. Rows therefore sit back to back, and the image takes 64 * 64 * 4 = 16384 bytes. A
// size such as 60 would need padding after each row, which the read-back buffers and the pixel
// indexing below have no room for.
constexpr uint32_t kSize = 64;

// d3d12.dll and a device on its default adapter, or why there is none.
struct SystemDevice {
    // Each failing step writes its reason to why and leaves device null, so a system without
    // Direct3D 12 ends in a skipped test and not in a failed one.
    SystemDevice() {
        library = LoadLibraryW(L"d3d12.dll");
        if (library == nullptr) {
            why = "d3d12.dll could not be loaded";
            return;
        }
        // The detour through void* keeps compilers from warning about a direct cast between
        // unrelated function pointer types.
        createDevice = reinterpret_cast<PFN_D3D12_CREATE_DEVICE>(
            reinterpret_cast<void*>(GetProcAddress(library, "D3D12CreateDevice")));
        serializeRootSignature = reinterpret_cast<PFN_D3D12_SERIALIZE_ROOT_SIGNATURE>(
            reinterpret_cast<void*>(GetProcAddress(library, "D3D12SerializeRootSignature")));
        if (createDevice == nullptr) {
            why = "d3d12.dll has no D3D12CreateDevice";
            return;
        }
        // A null adapter means the default one, and 11_0 is the lowest feature level at which
        // Direct3D 12 makes a graphics device, so the tests run on as many systems as possible.
        const HRESULT result = createDevice(nullptr, D3D_FEATURE_LEVEL_11_0, __uuidof(ID3D12Device), device.putVoid());
        // A success code without a device counts as a failure too; the text then ends in 0x0.
        if (FAILED(result) || !device) {
            char text[96];
            // HRESULT is signed, so it goes through uint32_t first to print as eight digits:
            // E_NOINTERFACE, which is -2147467262, comes out as 0x80004002. The outer cast matches
            // the l in the format.
            std::snprintf(text, sizeof(text), "D3D12CreateDevice failed with error code 0x%lX",
                          static_cast<unsigned long>(static_cast<uint32_t>(result)));
            why = text;
            device.reset();
        }
    }

    HMODULE library = nullptr;
    PFN_D3D12_CREATE_DEVICE createDevice = nullptr;
    PFN_D3D12_SERIALIZE_ROOT_SIGNATURE serializeRootSignature = nullptr;
    ComReference<ID3D12Device> device;
    // Empty exactly when device is set; the skip message prints it.
    std::string why;
};

// The back end's device over the system's, with the system's fence events. With systemFactory,
// the interface has the system's DXGI factory too (for swap chains); otherwise a scripted one.
struct RealDeviceFixture {
    explicit RealDeviceFixture(bool systemFactory = false) {
        // Leaves renderInterface and device null as well, which is what SKIP_WITHOUT_DEVICE tests
        // for. Using the fixture before that check would dereference null.
        if (!system.device) {
            return;
        }
        D3D12Entries entries;
        if (systemFactory) {
            entries = systemD3D12Entries();
        } else {
            // The factory is scripted with no adapters at all: nothing is enumerated through it,
            // because the device is handed in below.
            entries.createFactory = [](std::unique_ptr<DxgiFactory>& factory) {
                factory =
                    std::make_unique<dxgi_script::ScriptedDxgiFactory>(std::vector<dxgi_script::ScriptedAdapter>{});
                return S_OK;
            };
        }
        // Set for both kinds of factory, so the interface works with the same library functions
        // that made the device.
        entries.createDevice = system.createDevice;
        entries.serializeRootSignature = system.serializeRootSignature;
        renderInterface = std::make_unique<D3D12Interface>(std::move(entries));
        // Filled in by hand in place of the adapter search, so the feature checks made there do
        // not turn away a device that offers just the base interface.
        ChosenAdapter chosen;
        // The ComReference built on the next line takes over a reference without adding one.
        // Without this call the device would be released twice, once by system and once by the
        // D3D12Device.
        system.device->AddRef();
        chosen.features.device = ComReference<ID3D12Device>(system.device.get());
        chosen.features.deviceResult = S_OK;
        chosen.name = "System device";
        device = std::make_unique<D3D12Device>(*renderInterface, std::move(chosen));
    }

    // Makes a render target with the size and format that readback() and recordReadback() assume;
    // all three have to change together.
    std::unique_ptr<RenderTexture> target() {
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = kSize;
        desc.height = kSize;
        desc.format = RenderFormat::R8G8B8A8_UNORM;
        desc.flags = RenderTextureFlag::RENDER_TARGET;
        return device->createTexture(desc);
    }
    std::unique_ptr<RenderBuffer> readback() {
        // Holds one tightly packed image of kSize by kSize pixels at 4 bytes each, in memory the
        // CPU can read.
        return device->createBuffer({kSize * kSize * 4, RenderHeapType::READBACK, RenderBufferFlag::NONE, false});
    }
    // Every pixel of the read-back image, as R, G, B, A bytes.
    static std::vector<uint8_t> pixels(RenderBuffer& buffer) {
        // Call this only after the fence of the copy has been waited for, or the bytes may be from
        // before it. A null mapping gives an empty vector, which is why callers assert the size
        // before they index.
        const auto* bytes = static_cast<const uint8_t*>(buffer.map(0, nullptr));
        std::vector<uint8_t> copied;
        if (bytes != nullptr) {
            copied.assign(bytes, bytes + kSize * kSize * 4);
            buffer.unmap(0, nullptr);
        }
        return copied;
    }

    // Members are destroyed in reverse order: the device first, then the interface it was built
    // on, and last the system device beneath both. Reordering these declarations would break that.
    SystemDevice system;
    std::unique_ptr<D3D12Interface> renderInterface;
    std::unique_ptr<D3D12Device> device;
};

// GTEST_SKIP returns from the function it stands in, so this is a macro and must be used directly
// in a test body; inside a helper it would leave just the helper and the test would run on.
#define SKIP_WITHOUT_DEVICE(fixture)                                                             \
    if (!(fixture).device) {                                                                     \
        GTEST_SKIP() << "No Direct3D 12 device on this system: " << (fixture).system.why << "."; \
    }

// Records into a list that has already begun. The barrier names only the layout to go to, so the
// texture may come from any earlier use, and it has to precede the clear, which Direct3D 12 allows
// only in the render target state. The texture stays in COLOR_WRITE and the framebuffer stays
// bound for drawing that follows.
void recordClear(RenderCommandList& list, RenderTexture& texture, RenderFramebuffer& framebuffer, RenderColor color) {
    const RenderTextureBarrier toTarget[] = {{&texture, RenderTextureLayout::COLOR_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toTarget, 1);
    list.setFramebuffer(&framebuffer);
    list.clearColor(0, color);
}

// Copies the texture's first subresource into the buffer and leaves the texture in COPY_SOURCE.
// The buffer side is described as a placed image whose rows are kSize texels long, 256 bytes,
// matching how pixels() reads it. Nothing is in the buffer until the list has been executed and
// its fence waited for.
void recordReadback(RenderCommandList& list, RenderTexture& texture, RenderBuffer& buffer) {
    const RenderTextureBarrier toSource[] = {{&texture, RenderTextureLayout::COPY_SOURCE}};
    list.barriers(RenderBarrierStage::COPY, nullptr, 0, toSource, 1);
    list.copyTextureRegion(
        RenderTextureCopyLocation::PlacedFootprint(&buffer, RenderFormat::R8G8B8A8_UNORM, kSize, kSize, 1, kSize),
        RenderTextureCopyLocation::Subresource(&texture));
}

TEST(D3D12SystemDevice, AClearIsReadBackExactlyAfterTheFenceIsWaitedFor) {
    RealDeviceFixture fixture;
    SKIP_WITHOUT_DEVICE(fixture);
    EXPECT_GT(fixture.device->timestampFrequency(), 1u) << "the direct queue's clock was read";
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto list = queue->createCommandList(RenderCommandListType::DIRECT);
    const auto fence = fixture.device->createCommandFence();
    const auto texture = fixture.target();
    const auto buffer = fixture.readback();
    // The interface types hide whether Direct3D 12 really made the object, so the casts look at
    // the underlying resource before anything is recorded with it.
    ASSERT_TRUE(static_cast<D3D12Texture&>(*texture).resource);
    ASSERT_TRUE(static_cast<D3D12Buffer&>(*buffer).resource);
    const RenderTexture* attachments[] = {texture.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    const auto framebuffer = fixture.device->createFramebuffer(framebufferDesc);

    // Twice, so that the fence and the list are each used again.
    const RenderColor colors[] = {{1.0f, 0.2f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.6f}};
    // The inputs are picked to land on whole bytes, 0.2 * 255 = 51 and 0.6 * 255 = 153, so
    // rounding differences between drivers cannot upset an exact comparison.
    const uint8_t expected[][4] = {{255, 51, 0, 255}, {0, 0, 255, 153}};
    // In the second round the texture starts in COPY_SOURCE, where the first readback left it, so
    // the barrier back to COLOR_WRITE is exercised as well.
    for (int round = 0; round < 2; round++) {
        list->begin();
        recordClear(*list, *texture, *framebuffer, colors[round]);
        recordReadback(*list, *texture, *buffer);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        // The two null and zero pairs are the semaphores to wait for and to signal, neither needed
        // on a single queue.
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        // Needed before the pixels are read, and also before the next begin(): Direct3D 12 forbids
        // resetting command memory that the GPU is still using.
        queue->waitForCommandFence(fence.get());
        const std::vector<uint8_t> pixels = RealDeviceFixture::pixels(*buffer);
        ASSERT_EQ(pixels.size(), kSize * kSize * 4u);
        // A step of 97 shares no factor with the row length of 64, so the 43 samples wander across
        // the columns: pixel 97 is row 1, column 33, and pixel 194 is row 3, column 2.
        for (uint32_t i = 0; i < kSize * kSize; i += 97) {
            ASSERT_EQ(std::memcmp(&pixels[i * 4], expected[round], 4), 0) << "round " << round << ", pixel " << i;
        }
    }
}

// Byte code compiled at run time by the system's HLSL compiler (shader model 5.0, which every
// Direct3D 12 device runs), or empty with why in failure.
using CompileFunction = HRESULT(WINAPI*)(const void* source, SIZE_T size, const char* name, const void* defines,
                                         void* include, const char* entry, const char* target, UINT flags,
                                         UINT effectFlags, ID3DBlob** code, ID3DBlob** errors);

// Returns the byte code for one entry point. Failure is written only when something goes wrong, so
// after several calls it holds the reason of the last one that failed, and an empty result is the
// sign to look at it.
std::string compileShader(const char* source, const char* entry, const char* target, std::string& failure) {
    // Loaded by name at run time, so a system without the compiler gives a reason to skip and the
    // rest of the tests are unaffected.
    HMODULE library = LoadLibraryW(L"d3dcompiler_47.dll");
    if (library == nullptr) {
        failure = "d3dcompiler_47.dll could not be loaded";
        return {};
    }
    const auto compile =
        reinterpret_cast<CompileFunction>(reinterpret_cast<void*>(GetProcAddress(library, "D3DCompile")));
    if (compile == nullptr) {
        failure = "d3dcompiler_47.dll has no D3DCompile";
        return {};
    }
    ComReference<ID3DBlob> code;
    ComReference<ID3DBlob> errors;
    const HRESULT result =
        compile(source, std::strlen(source), "test", nullptr, nullptr, entry, target, 0, 0, code.put(), errors.put());
    if (FAILED(result) || !code) {
        // The compiler's own messages are preferred; the error blob can be null when it fails
        // before producing any, and then a fixed text stands in.
        failure = errors ? std::string(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize())
                         : "D3DCompile failed";
        return {};
    }
    // The length is passed explicitly because byte code contains zero bytes, at which a string
    // built from the pointer alone would stop.
    return std::string(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
}

// A triangle from its vertex buffer, in the colour of its push constants.
constexpr const char* kTriangleShader = R"(
cbuffer Colour : register(b0) { float4 colour; };
float4 VSMain(float2 position : POSITION) : SV_Position { return float4(position, 0.0, 1.0); }
float4 PSMain() : SV_Target { return colour; }
)";

// Covers the whole drawing path: root signature, pipeline, vertex buffer, push constants, viewport
// and draw. The shaders are compiled first, since without them there is nothing to draw and the
// test skips.
TEST(D3D12SystemDevice, ATriangleFromAVertexBufferDrawnWithPushConstantsIsReadBackExactly) {
    RealDeviceFixture fixture;
    SKIP_WITHOUT_DEVICE(fixture);
    std::string failure;
    const std::string vertexCode = compileShader(kTriangleShader, "VSMain", "vs_5_0", failure);
    const std::string pixelCode = compileShader(kTriangleShader, "PSMain", "ps_5_0", failure);
    if (vertexCode.empty() || pixelCode.empty()) {
        GTEST_SKIP() << "No HLSL compiler for the test's shaders on this system: " << failure;
    }
    // Shader model 5.0 targets produce DXBC, although the format passed is DXIL; Direct3D 12
    // accepts either container as pipeline byte code.
    const auto vertexShader =
        fixture.device->createShader(vertexCode.data(), vertexCode.size(), "VSMain", RenderShaderFormat::DXIL);
    const auto pixelShader =
        fixture.device->createShader(pixelCode.data(), pixelCode.size(), "PSMain", RenderShaderFormat::DXIL);
    // 16 bytes cover the float4 in register b0, and the range is visible to the pixel stage alone
    // because only PSMain reads it.
    const RenderPushConstantRange colour{0, 0, 0, 16, RenderShaderStageFlag::PIXEL};
    RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.pushConstantRanges = &colour;
    layoutDesc.pushConstantRangesCount = 1;
    // Direct3D 12 refuses a pipeline with vertex input elements unless its root signature allows
    // an input layout.
    layoutDesc.allowInputLayout = true;
    const auto layout = fixture.device->createPipelineLayout(layoutDesc);
    ASSERT_TRUE(static_cast<D3D12PipelineLayout&>(*layout).rootSignature);
    RenderGraphicsPipelineDesc pipelineDesc;
    pipelineDesc.pipelineLayout = layout.get();
    pipelineDesc.vertexShader = vertexShader.get();
    pipelineDesc.pixelShader = pixelShader.get();
    pipelineDesc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    pipelineDesc.renderTargetCount = 1;
    pipelineDesc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    // Slot 0 advances 8 bytes per vertex, the size of the two floats the shader takes as its
    // position.
    const RenderInputSlot slot{0, 8, RenderInputSlotClassification::PER_VERTEX_DATA};
    RenderInputElement position;
    // The name has to match the POSITION semantic of VSMain, and the two-float format its float2.
    position.semanticName = "POSITION";
    position.format = RenderFormat::R32G32_FLOAT;
    pipelineDesc.inputSlots = &slot;
    pipelineDesc.inputSlotsCount = 1;
    pipelineDesc.inputElements = &position;
    pipelineDesc.inputElementsCount = 1;
    const auto pipeline = fixture.device->createGraphicsPipeline(pipelineDesc);
    ASSERT_TRUE(static_cast<D3D12GraphicsPipeline&>(*pipeline).pipelineState);

    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto list = queue->createCommandList(RenderCommandListType::DIRECT);
    const auto fence = fixture.device->createCommandFence();
    const auto texture = fixture.target();
    const auto buffer = fixture.readback();
    const RenderTexture* attachments[] = {texture.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    const auto framebuffer = fixture.device->createFramebuffer(framebufferDesc);
    // The upper-left half of the target: top left, top right, bottom left.
    const float corners[] = {-1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f};
    // Six floats make 24 bytes, in an upload heap so that the CPU can write them directly. The
    // corners run clockwise on screen, which Direct3D treats as front-facing by default, so
    // back-face culling would not drop the triangle.
    const auto vertices =
        fixture.device->createBuffer({sizeof(corners), RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX, false});
    void* mapped = vertices->map(0, nullptr);
    ASSERT_NE(mapped, nullptr);
    std::memcpy(mapped, corners, sizeof(corners));
    vertices->unmap(0, nullptr);

    list->begin();
    recordClear(*list, *texture, *framebuffer, {0.0f, 0.0f, 0.0f, 1.0f});
    // Both are needed before the draw: Direct3D 12 always applies the scissor test, and a
    // rectangle that was never set is empty and would cut away every pixel.
    const RenderViewport viewport{0.0f, 0.0f, float(kSize), float(kSize), 0.0f, 1.0f};
    const RenderRect scissor{0, 0, int32_t(kSize), int32_t(kSize)};
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    // The layout goes first because the push constants are written into parameters of its root
    // signature, and setting another root signature afterwards would discard them.
    list->setGraphicsPipelineLayout(layout.get());
    list->setPipeline(pipeline.get());
    const float red[] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Index 0 is the only range of the layout, and the four floats fill its 16 bytes.
    list->setGraphicsPushConstants(0, red);
    // The view spans 24 bytes, which at the slot's 8 bytes per vertex gives the three vertices
    // drawn below. The slot is passed along because the stride is part of a Direct3D 12 vertex
    // buffer view.
    const RenderVertexBufferView view{vertices->at(0), sizeof(corners)};
    list->setVertexBuffers(0, &view, 1, &slot);
    list->drawInstanced(3, 1, 0, 0);
    recordReadback(*list, *texture, *buffer);
    list->end();
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());

    const std::vector<uint8_t> pixels = RealDeviceFixture::pixels(*buffer);
    ASSERT_EQ(pixels.size(), kSize * kSize * 4u);
    const uint8_t redPixel[] = {255, 0, 0, 255};
    const uint8_t blackPixel[] = {0, 0, 0, 255};
    // Inside the triangle (above the diagonal) red, below it the clear colour.
    for (uint32_t y = 0; y < kSize; y += 7) {
        for (uint32_t x = 0; x < kSize; x += 5) {
            // The slanted edge runs where x + y = 64 in pixel units, and a pixel is sampled at its
            // centre, so its sum is x + y + 1. Pixels with x + y of 61 or less must be red and
            // those of 65 or more black; 62, 63 and 64 lie on or beside the edge and are left out,
            // so the result does not hang on the fill rule.
            if (x + y + 2 < kSize) {
                ASSERT_EQ(std::memcmp(&pixels[(y * kSize + x) * 4], redPixel, 4), 0) << x << "," << y;
            } else if (x + y > kSize) {
                ASSERT_EQ(std::memcmp(&pixels[(y * kSize + x) * 4], blackPixel, 4), 0) << x << "," << y;
            }
        }
    }
}

// Guards the mapping from mip and layer to subresource, in the views that are cleared as well as
// in the copies. With two mips, mip 1 of layer 0 is subresource 1 and mip 1 of layer 1 is
// subresource 1 + 1 * 2 = 3.
TEST(D3D12SystemDevice, EachMipOfEachLayerIsClearedAndReadBackOnItsOwn) {
    RealDeviceFixture fixture;
    SKIP_WITHOUT_DEVICE(fixture);
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    // Twice kSize, so that mip 1 halves to 64 by 64 and fits the read-back helpers without
    // padding.
    desc.width = kSize * 2;
    desc.height = kSize * 2;
    desc.mipLevels = 2;
    desc.arraySize = 2;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    desc.flags = RenderTextureFlag::RENDER_TARGET;
    const auto texture = fixture.device->createTexture(desc);
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto list = queue->createCommandList(RenderCommandListType::DIRECT);
    const auto fence = fixture.device->createCommandFence();
    // Mip 1 of each layer is kSize square, as the read-back buffer is.
    const RenderColor colors[] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    const uint8_t expected[][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    // The loops only record, and the GPU works after both have ended, so these vectors keep the
    // views, framebuffers and buffers alive until the fence has been waited for.
    std::vector<std::unique_ptr<RenderTextureView>> views;
    std::vector<std::unique_ptr<RenderFramebuffer>> framebuffers;
    std::vector<std::unique_ptr<RenderBuffer>> buffers;
    list->begin();
    const RenderTextureBarrier toTarget[] = {{texture.get(), RenderTextureLayout::COLOR_WRITE}};
    // One barrier for the whole texture is enough, so the loop below records no further ones; the
    // clears touch different subresources.
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toTarget, 1);
    for (uint32_t layer = 0; layer < 2; layer++) {
        RenderTextureViewDesc viewDesc;
        viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
        viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
        viewDesc.mipSlice = 1;
        viewDesc.arrayIndex = layer;
        viewDesc.arraySize = 1;
        views.push_back(texture->createTextureView(viewDesc));
        const RenderTexture* attachments[] = {texture.get()};
        // The view narrows the attachment to one mip of one layer; the texture alone would not say
        // which subresource to clear.
        const RenderTextureView* attachmentViews[] = {views.back().get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentViews = attachmentViews;
        framebufferDesc.colorAttachmentsCount = 1;
        framebuffers.push_back(fixture.device->createFramebuffer(framebufferDesc));
        list->setFramebuffer(framebuffers.back().get());
        // Red for layer 0 and blue for layer 1: if both clears hit the same layer, or the copies
        // were swapped, the colours below would not match.
        list->clearColor(0, colors[layer]);
    }
    const RenderTextureBarrier toSource[] = {{texture.get(), RenderTextureLayout::COPY_SOURCE}};
    list->barriers(RenderBarrierStage::COPY, nullptr, 0, toSource, 1);
    for (uint32_t layer = 0; layer < 2; layer++) {
        // Each layer gets a buffer of its own, so the second copy cannot overwrite the first
        // before it is read.
        buffers.push_back(fixture.readback());
        list->copyTextureRegion(RenderTextureCopyLocation::PlacedFootprint(
                                    buffers.back().get(), RenderFormat::R8G8B8A8_UNORM, kSize, kSize, 1, kSize),
                                RenderTextureCopyLocation::Subresource(texture.get(), 1, layer));
    }
    list->end();
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
    for (uint32_t layer = 0; layer < 2; layer++) {
        const std::vector<uint8_t> pixels = RealDeviceFixture::pixels(*buffers[layer]);
        ASSERT_EQ(pixels.size(), kSize * kSize * 4u);
        // The first and last pixels stand for the whole image: byte 0 here and byte 4095 * 4 =
        // 16380 below, which a clear or copy of too small an area would miss.
        EXPECT_EQ(std::memcmp(&pixels[0], expected[layer], 4), 0) << "layer " << layer;
        EXPECT_EQ(std::memcmp(&pixels[(kSize * kSize - 1) * 4], expected[layer], 4), 0) << "layer " << layer;
    }
}

// A plain window of the given client size, destroyed with the object.
struct TestWindow {
    // Leaves handle null when the window cannot be created, so tests assert it first. Creating and
    // destroying must happen on the same thread, as Windows lets only the creating thread destroy
    // a window.
    TestWindow(int width, int height) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"D3D12SwapChainTest";
        // The result is not looked at: for a second window the class already exists and
        // registering it again fails, but CreateWindowExW finds it by name all the same.
        RegisterClassW(&windowClass);
        RECT rect{0, 0, width, height};
        // Grows the rectangle by the borders and title bar, so the client area and not the whole
        // window gets the asked size. Left and top turn negative, hence the differences used as
        // width and height.
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
        handle = CreateWindowExW(0, L"D3D12SwapChainTest", L"Swap chain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    }
    ~TestWindow() {
        if (handle != nullptr) {
            DestroyWindow(handle);
        }
    }
    void resize(int width, int height) {
        RECT rect{0, 0, width, height};
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
        // The flags make Windows ignore the zero position and the null window, so just the size
        // changes. The call takes effect before it returns, so the new client size can be read at
        // once, without a message loop.
        SetWindowPos(handle, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
    }

    HWND handle = nullptr;
};

// Clears the back buffer it is handed and presents it, waiting for the clear.
// Two buffers in the presentation format on the native window `handle` (null: none), one frame
// ahead at most.
RenderSwapChainDesc twoBufferSwapChain(HWND handle) {
    RenderSwapChainDesc desc;
    desc.window.handle = handle;
    desc.format = RenderFormat::B8G8R8A8_UNORM;
    // Two is the smallest count that DXGI's flip presentation accepts.
    desc.textureCount = 2;
    desc.maxFrameLatency = 1;
    return desc;
}

// Draws one frame from acquire to present and returns whether the present succeeded. The list must
// not be recording, and both it and the fence are free again on return, so the same ones serve for
// frame after frame.
bool drawFrame(RealDeviceFixture& fixture, RenderCommandQueue& queue, RenderCommandList& list,
               RenderCommandFence& fence, RenderSwapChain& swapChain) {
    uint32_t index = 0;
    swapChain.acquireTexture(nullptr, &index);
    RenderTexture* texture = swapChain.getTexture(index);
    const RenderTexture* attachments[] = {texture};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    // Made anew for each frame, because the acquired index, and with it the texture, changes from
    // one frame to the next.
    const auto framebuffer = fixture.device->createFramebuffer(framebufferDesc);
    list.begin();
    recordClear(list, *texture, *framebuffer, {0.0f, 0.5f, 1.0f, 1.0f});
    // DXGI expects a back buffer in the present state when it is presented, so the last barrier of
    // the list takes it out of COLOR_WRITE.
    const RenderTextureBarrier toPresent[] = {{texture, RenderTextureLayout::PRESENT}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toPresent, 1);
    list.end();
    const RenderCommandList* lists[] = {&list};
    queue.executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, &fence);
    // The present may come before the fence wait, since it is queued behind the clear on the same
    // queue. The result is kept and returned later, so the waits below run even when presenting
    // fails.
    const bool presented = swapChain.present(index, nullptr, 0);
    // Has to come before returning: the framebuffer is destroyed there, the next call records into
    // the same list, and a resize needs the GPU to be done with the buffers.
    queue.waitForCommandFence(&fence);
    swapChain.waitForPresent(0);
    return presented;
}

TEST(D3D12SystemDevice, ASwapChainPresentsResizesAndKeepsItsBuffersWhileTheWindowHasNoArea) {
    // Declared before the fixture so that it is destroyed after the swap chain, which must not
    // outlive its window.
    TestWindow window(320, 240);
    ASSERT_NE(window.handle, nullptr);
    // The scripted factory cannot present to a real window, so this test asks for the system's
    // DXGI.
    RealDeviceFixture fixture(true);
    SKIP_WITHOUT_DEVICE(fixture);
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto list = queue->createCommandList(RenderCommandListType::DIRECT);
    const auto fence = fixture.device->createCommandFence();
    const auto swapChain = queue->createSwapChain(twoBufferSwapChain(window.handle));
    ASSERT_FALSE(swapChain->isEmpty());
    EXPECT_EQ(swapChain->getWidth(), 320u);
    EXPECT_EQ(swapChain->getHeight(), 240u);
    EXPECT_FALSE(swapChain->needsResize());
    ASSERT_EQ(swapChain->getTextureCount(), 2u);
    EXPECT_TRUE(drawFrame(fixture, *queue, *list, *fence, *swapChain));
    // A second frame, so that the other of the two buffers gets its turn too.
    EXPECT_TRUE(drawFrame(fixture, *queue, *list, *fence, *swapChain));

    window.resize(200, 100);
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_EQ(swapChain->getWidth(), 200u);
    EXPECT_EQ(swapChain->getHeight(), 100u);
    for (uint32_t i = 0; i < 2; i++) {
        // The textures are fetched again by index after the resize and must hold new resources,
        // already in the present layout for the next drawFrame().
        const auto& texture = static_cast<D3D12Texture&>(*swapChain->getTexture(i));
        EXPECT_TRUE(texture.resource);
        EXPECT_EQ(texture.layout, RenderTextureLayout::PRESENT);
        EXPECT_EQ(texture.desc.width, 200u);
    }
    // Presenting once more shows that the swap chain still works with its new buffers, beyond
    // reporting the right size.
    EXPECT_TRUE(drawFrame(fixture, *queue, *list, *fence, *swapChain));

    window.resize(0, 0);
    RECT client = {};
    GetClientRect(window.handle, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height. One of them
    // at zero is enough for the checks below, and the test stops only when both are left.
    if (client.right != 0 && client.bottom != 0) {
        GTEST_SKIP() << "This system keeps a client area for a window sized to nothing.";
    }
    EXPECT_TRUE(swapChain->needsResize());
    EXPECT_FALSE(swapChain->resize()) << "no area: the buffers stay";
    EXPECT_TRUE(swapChain->isEmpty()) << "nothing to draw into until the window has an area again";
    // Being empty here means there is no area to draw into; the old buffers are still held, so the
    // next resize has something to start from.
    EXPECT_TRUE(static_cast<D3D12Texture&>(*swapChain->getTexture(0)).resource);
    EXPECT_TRUE(static_cast<D3D12Texture&>(*swapChain->getTexture(1)).resource);
}

TEST(D3D12SystemDevice, EachSwapChainPresentsToTheNativeWindowItsRenderWindowCarries) {
    // The sizes differ on purpose: a swap chain made for the wrong window would report the other
    // one's width and height.
    TestWindow wide(320, 240);
    TestWindow small(160, 120);
    ASSERT_NE(wide.handle, nullptr);
    ASSERT_NE(small.handle, nullptr);
    RealDeviceFixture fixture(true);
    SKIP_WITHOUT_DEVICE(fixture);
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto list = queue->createCommandList(RenderCommandListType::DIRECT);
    const auto fence = fixture.device->createCommandFence();
    const struct {
        HWND handle;
        uint32_t width, height;
    } windows[] = {{wide.handle, 320, 240}, {small.handle, 160, 120}};
    for (const auto& window : windows) {
        // Lives for one pass of the loop; drawFrame() has waited for its work by then, so it can
        // be destroyed before the next one is made.
        const auto swapChain = queue->createSwapChain(twoBufferSwapChain(window.handle));
        ASSERT_FALSE(swapChain->isEmpty());
        EXPECT_EQ(swapChain->getWindow().handle, window.handle);
        EXPECT_EQ(swapChain->getWidth(), window.width);
        EXPECT_EQ(swapChain->getHeight(), window.height);
        EXPECT_TRUE(drawFrame(fixture, *queue, *list, *fence, *swapChain));
    }

    // A render window whose window system gave no native handle: no swap chain, said once.
    ::testing::internal::CaptureStderr();
    const auto none = queue->createSwapChain(twoBufferSwapChain(nullptr));
    // 0x80070057 is E_INVALIDARG. Comparing the whole captured text also proves that nothing else
    // was printed.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateSwapChainForHwnd failed with error code 0x80070057.\n");
    EXPECT_TRUE(none->isEmpty());
    EXPECT_FALSE(none->present(0, nullptr, 0));
    EXPECT_FALSE(none->resize());
}

// The clear runs on the direct queue and the copy on another, so nothing but the semaphore orders
// the two. Each queue has a list of its own type, as Direct3D 12 rejects a list submitted to a
// queue of a different type.
TEST(D3D12SystemDevice, ACopyQueueWaitsOnTheSemaphoreTheDirectQueueSignals) {
    RealDeviceFixture fixture;
    SKIP_WITHOUT_DEVICE(fixture);
    const auto direct = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto copy = fixture.device->createCommandQueue(RenderCommandListType::COPY);
    const auto drawing = direct->createCommandList(RenderCommandListType::DIRECT);
    const auto copying = copy->createCommandList(RenderCommandListType::COPY);
    const auto semaphore = fixture.device->createCommandSemaphore();
    const auto fence = fixture.device->createCommandFence();
    const auto texture = fixture.target();
    const auto buffer = fixture.readback();
    const RenderTexture* attachments[] = {texture.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    const auto framebuffer = fixture.device->createFramebuffer(framebufferDesc);

    drawing->begin();
    recordClear(*drawing, *texture, *framebuffer, {0.0f, 1.0f, 0.0f, 1.0f});
    // Copy queues take resources in the common state.
    const RenderTextureBarrier toCommon[] = {{texture.get(), RenderTextureLayout::GENERAL}};
    // The direct list has to do this: a copy list cannot leave the render target state, because
    // that state is unknown to copy queues. The barrier to COPY_SOURCE inside recordReadback() is
    // one that a copy list may record.
    drawing->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toCommon, 1);
    drawing->end();
    copying->begin();
    recordReadback(*copying, *texture, *buffer);
    copying->end();

    RenderCommandSemaphore* semaphores[] = {semaphore.get()};
    const RenderCommandList* copies[] = {copying.get()};
    const RenderCommandList* draws[] = {drawing.get()};
    // The copy waits for the value the clear's submission signals, whenever the clear ends.
    direct->executeCommandLists(draws, 1, nullptr, 0, semaphores, 1, nullptr);
    // Here the semaphore stands in the wait position, where the direct submission has it in the
    // signal position. One fence is enough for both: the copy cannot finish before the clear it
    // waits for.
    copy->executeCommandLists(copies, 1, semaphores, 1, nullptr, 0, fence.get());
    copy->waitForCommandFence(fence.get());
    const std::vector<uint8_t> pixels = RealDeviceFixture::pixels(*buffer);
    ASSERT_EQ(pixels.size(), kSize * kSize * 4u);
    const uint8_t green[] = {0, 255, 0, 255};
    EXPECT_EQ(std::memcmp(&pixels[0], green, 4), 0);
    EXPECT_EQ(std::memcmp(&pixels[(kSize * kSize - 1) * 4], green, 4), 0);
}

TEST(D3D12SystemDevice, TimestampsAroundWorkReadBackInOrder) {
    RealDeviceFixture fixture;
    SKIP_WITHOUT_DEVICE(fixture);
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto list = queue->createCommandList(RenderCommandListType::DIRECT);
    const auto fence = fixture.device->createCommandFence();
    // Two queries, index 0 for the time before the clear and index 1 for the time after it.
    const auto pool = fixture.device->createQueryPool(2);
    const auto texture = fixture.target();
    const RenderTexture* attachments[] = {texture.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    const auto framebuffer = fixture.device->createFramebuffer(framebufferDesc);
    list->begin();
    list->writeTimestamp(pool.get(), 0);
    recordClear(*list, *texture, *framebuffer, {1.0f, 1.0f, 1.0f, 1.0f});
    list->writeTimestamp(pool.get(), 1);
    list->end();
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
    // Fetches the values that getResults() then exposes, so it has to follow the fence wait;
    // before that the GPU may not have written them.
    pool->queryResults();
    EXPECT_GT(pool->getResults()[0], 0u);
    // Equal values are allowed, since a short clear may begin and end within one tick of the
    // clock.
    EXPECT_GE(pool->getResults()[1], pool->getResults()[0]);
}

// Without ray tracing, calls that need it must refuse politely: objects come back empty, and
// recording with them must not spoil the list for other work.
TEST(D3D12SystemDevice, RaytracingOnADeviceWithoutItRefusesWithOneLineAndListsStillExecute) {
    RealDeviceFixture fixture;
    SKIP_WITHOUT_DEVICE(fixture);
    ComReference<ID3D12Device5> device5;
    // ID3D12Device5 is the first device interface with ray tracing, so a device that has it cannot
    // show the refusal and the test skips.
    if (SUCCEEDED(fixture.system.device->QueryInterface(__uuidof(ID3D12Device5), device5.putVoid()))) {
        GTEST_SKIP() << "This device has the ray-tracing interfaces.";
    }
    RenderBottomLevelASMesh mesh;
    RenderBottomLevelASBuildInfo info;
    ::testing::internal::CaptureStderr();
    fixture.device->setBottomLevelASBuildInfo(info, &mesh, 1, false, true);
    RenderRaytracingPipelineDesc pipelineDesc;
    const auto pipeline = fixture.device->createRaytracingPipeline(pipelineDesc, nullptr);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // One line from the build info call and one from the pipeline call, both with E_NOINTERFACE,
    // the answer to asking for an interface the device does not have.
    EXPECT_EQ(printed,
              "QueryInterface failed with error code 0x80004002.\nQueryInterface failed with error code 0x80004002.\n");
    // A size of zero tells the caller that there is nothing to allocate or build.
    EXPECT_EQ(info.accelerationStructureSize, 0u);
    // The pipeline is still an object and not null, so it can be passed to setPipeline() below; it
    // just has no state object inside.
    EXPECT_FALSE(static_cast<const D3D12RaytracingPipeline&>(*pipeline).stateObject);

    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto list = queue->createCommandList(RenderCommandListType::DIRECT);
    const auto fence = fixture.device->createCommandFence();
    // Real storage is supplied for the structure and the scratch space, so that what the build
    // call meets is the lack of ray tracing and not a null buffer.
    const auto storage =
        fixture.device->createBuffer({4096, RenderHeapType::DEFAULT, RenderBufferFlag::UNORDERED_ACCESS, false});
    const auto structure = fixture.device->createAccelerationStructure(
        {RenderAccelerationStructureType::BOTTOM_LEVEL, {storage.get(), 0}, 4096});
    // All three ray-tracing calls are recorded with the empty objects. The list must still close
    // and execute, and the fence must be reached, or the wait at the end would not return.
    list->begin();
    list->setPipeline(pipeline.get());
    list->buildBottomLevelAS(structure.get(), {storage.get(), 0}, info);
    list->traceRays(1, 1, 1, {}, {});
    list->end();
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
}

// Unlike the fixture, this goes through the ordinary entry point, with the system's adapters
// listed and checked for features, so getting no device is a legitimate outcome here.
TEST(D3D12SystemEntries, TheSystemsAdaptersAreListedAndADeviceIsMadeOnlyWithTheRequiredFeatures) {
    const auto renderInterface = CreateD3D12Interface(systemD3D12Entries());
    ASSERT_NE(renderInterface, nullptr) << "every Windows has a DXGI factory";
    // A reference into the interface, which therefore has to live until the search through the
    // names below.
    const std::vector<std::string>& names = renderInterface->getDeviceNames();
    if (names.empty()) {
        GTEST_SKIP() << "This system has no hardware adapter.";
    }
    ::testing::internal::CaptureStderr();
    // Captured because the two outcomes are told apart by the pointer, and the refusal must also
    // explain itself in exactly one line.
    const auto device = renderInterface->createDevice("");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    if (device == nullptr) {
        // Wine's Direct3D 12 offers no ID3D12Device8.
        EXPECT_EQ(printed, "Unable to create a D3D12 device with the required features.\n");
    } else {
        // The device must describe itself by one of the listed names, so a name shown to a user
        // can be matched with the device that was made.
        EXPECT_NE(std::find(names.begin(), names.end(), device->getDescription().name), names.end());
        EXPECT_GT(device->getDescription().driverVersion, 0u);
    }
}

}  // namespace
}  // namespace rhi
