// The back end's objects over a real Direct3D 12 device: the system's own on Windows, wine's
// (over the software Vulkan driver) where the Windows build's tests run. The device is handed
// in directly through its base interface, as wine offers no newer one; without any Direct3D 12
// device the cases are skipped and say why.

#include "render-interface/d3d12/d3d12_command_list.h"
#include "render-interface/d3d12/d3d12_command_queue.h"
#include "render-interface/d3d12/d3d12_device.h"
#include "render-interface/d3d12/d3d12_system_entries.h"
#include "tests/render-interface/d3d12/scripted_dxgi.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rhi {
namespace {

constexpr uint32_t kSize = 64;

// d3d12.dll and a device on its default adapter, or why there is none.
struct SystemDevice {
    SystemDevice() {
        library = LoadLibraryW(L"d3d12.dll");
        if (library == nullptr) {
            why = "d3d12.dll could not be loaded";
            return;
        }
        createDevice = reinterpret_cast<PFN_D3D12_CREATE_DEVICE>(
            reinterpret_cast<void*>(GetProcAddress(library, "D3D12CreateDevice")));
        serializeRootSignature = reinterpret_cast<PFN_D3D12_SERIALIZE_ROOT_SIGNATURE>(
            reinterpret_cast<void*>(GetProcAddress(library, "D3D12SerializeRootSignature")));
        if (createDevice == nullptr) {
            why = "d3d12.dll has no D3D12CreateDevice";
            return;
        }
        const HRESULT result = createDevice(nullptr, D3D_FEATURE_LEVEL_11_0, __uuidof(ID3D12Device), device.putVoid());
        if (FAILED(result) || !device) {
            char text[96];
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
    std::string why;
};

// The back end's device over the system's, with the system's fence events.
struct RealDeviceFixture {
    RealDeviceFixture() {
        if (!system.device) {
            return;
        }
        D3D12Entries entries;
        entries.createFactory = [](std::unique_ptr<DxgiFactory>& factory) {
            factory = std::make_unique<dxgi_script::ScriptedDxgiFactory>(std::vector<dxgi_script::ScriptedAdapter>{});
            return S_OK;
        };
        entries.createDevice = system.createDevice;
        entries.serializeRootSignature = system.serializeRootSignature;
        renderInterface = std::make_unique<D3D12Interface>(std::move(entries));
        ChosenAdapter chosen;
        system.device->AddRef();
        chosen.features.device = ComReference<ID3D12Device>(system.device.get());
        chosen.features.deviceResult = S_OK;
        chosen.name = "System device";
        device = std::make_unique<D3D12Device>(*renderInterface, std::move(chosen));
    }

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
        return device->createBuffer({kSize * kSize * 4, RenderHeapType::READBACK, RenderBufferFlag::NONE, false});
    }
    // Every pixel of the read-back image, as R, G, B, A bytes.
    static std::vector<uint8_t> pixels(RenderBuffer& buffer) {
        const auto* bytes = static_cast<const uint8_t*>(buffer.map(0, nullptr));
        std::vector<uint8_t> copied;
        if (bytes != nullptr) {
            copied.assign(bytes, bytes + kSize * kSize * 4);
            buffer.unmap(0, nullptr);
        }
        return copied;
    }

    SystemDevice system;
    std::unique_ptr<D3D12Interface> renderInterface;
    std::unique_ptr<D3D12Device> device;
};

#define SKIP_WITHOUT_DEVICE(fixture)                                                             \
    if (!(fixture).device) {                                                                     \
        GTEST_SKIP() << "No Direct3D 12 device on this system: " << (fixture).system.why << "."; \
    }

void recordClear(RenderCommandList& list, RenderTexture& texture, RenderFramebuffer& framebuffer, RenderColor color) {
    const RenderTextureBarrier toTarget[] = {{&texture, RenderTextureLayout::COLOR_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toTarget, 1);
    list.setFramebuffer(&framebuffer);
    list.clearColor(0, color);
}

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
    ASSERT_TRUE(static_cast<D3D12Texture&>(*texture).resource);
    ASSERT_TRUE(static_cast<D3D12Buffer&>(*buffer).resource);
    const RenderTexture* attachments[] = {texture.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    const auto framebuffer = fixture.device->createFramebuffer(framebufferDesc);

    // Twice, so that the fence and the list are each used again.
    const RenderColor colors[] = {{1.0f, 0.2f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.6f}};
    const uint8_t expected[][4] = {{255, 51, 0, 255}, {0, 0, 255, 153}};
    for (int round = 0; round < 2; round++) {
        list->begin();
        recordClear(*list, *texture, *framebuffer, colors[round]);
        recordReadback(*list, *texture, *buffer);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
        const std::vector<uint8_t> pixels = RealDeviceFixture::pixels(*buffer);
        ASSERT_EQ(pixels.size(), kSize * kSize * 4u);
        for (uint32_t i = 0; i < kSize * kSize; i += 97) {
            ASSERT_EQ(std::memcmp(&pixels[i * 4], expected[round], 4), 0) << "round " << round << ", pixel " << i;
        }
    }
}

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
    pool->queryResults();
    EXPECT_GT(pool->getResults()[0], 0u);
    EXPECT_GE(pool->getResults()[1], pool->getResults()[0]);
}

TEST(D3D12SystemEntries, TheSystemsAdaptersAreListedAndADeviceIsMadeOnlyWithTheRequiredFeatures) {
    const auto renderInterface = CreateD3D12Interface(systemD3D12Entries());
    ASSERT_NE(renderInterface, nullptr) << "every Windows has a DXGI factory";
    const std::vector<std::string>& names = renderInterface->getDeviceNames();
    if (names.empty()) {
        GTEST_SKIP() << "This system has no hardware adapter.";
    }
    ::testing::internal::CaptureStderr();
    const auto device = renderInterface->createDevice("");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    if (device == nullptr) {
        // Wine's Direct3D 12 offers no ID3D12Device8.
        EXPECT_EQ(printed, "Unable to create a D3D12 device with the required features.\n");
    } else {
        EXPECT_NE(std::find(names.begin(), names.end(), device->getDescription().name), names.end());
        EXPECT_GT(device->getDescription().driverVersion, 0u);
    }
}

}  // namespace
}  // namespace rhi
