/*
 * Creates the back end's device on a recording Direct3D 12 device and checks what it reports,
 * which heaps and resources it requests and how it behaves when a request is refused. The fixture
 * hands in a chosen adapter directly, and a callback can script failures before the device is
 * constructed, which matters because construction already makes descriptor heaps and reads the
 * timestamp frequency. Calls then go through the device's create methods, and the tests read the
 * recorded descriptions in fixture.d3d. The last test leaves the fixture aside and lets the
 * interface choose between scripted adapters.
 */
#include "render-interface/d3d12/d3d12_device.h"

#include "render-interface/d3d12/d3d12_command_list.h"
#include "render-interface/d3d12/d3d12_command_queue.h"
#include "tests/render-interface/d3d12/d3d12_device_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rhi {
namespace {

using recording::DeviceFixture;
using recording::RecordingDevice;

// The 64-bit type keeps products such as 2048 * kMiB from overflowing.
constexpr uint64_t kMiB = 1024 * 1024;

TEST(D3D12Device, ReportsTheAdapterAndTheCapabilitiesFixedOnThisBackEnd) {
    // The values fill name, memory, uma, raytracing, sampleLocations and shaderModel by position,
    // so reordering the fields of FakeAdapter would silently change these tests. The serialiser is
    // left out and stays null.
    DeviceFixture fixture({"Card", 600 * kMiB, false, true, true, 0x65});
    const RenderDeviceDescription& description = fixture.device->getDescription();
    EXPECT_EQ(description.name, "Card");
    EXPECT_EQ(description.vendor, 0x10DEu);
    EXPECT_EQ(description.dedicatedVideoMemory, 600 * kMiB);
    EXPECT_EQ(description.driverVersion, 0x0001000200030004ull);
    const RenderDeviceCapabilities& capabilities = fixture.device->getCapabilities();
    EXPECT_TRUE(capabilities.raytracing);
    EXPECT_FALSE(capabilities.raytracingStateUpdate);
    EXPECT_TRUE(capabilities.sampleLocations);
    // The fixture sets none of these on the adapter, so they are fixed by the back end.
    EXPECT_TRUE(capabilities.geometryShader && capabilities.descriptorIndexing && capabilities.scalarBlockLayout &&
                capabilities.bufferDeviceAddress && capabilities.mirrorClampToEdge && capabilities.presentWait);
    EXPECT_FALSE(capabilities.displayTiming);
    EXPECT_EQ(capabilities.maxTextureSize, 16384u);
    EXPECT_TRUE(capabilities.preferHDR) << "more than 512 MiB of its own memory";
    EXPECT_FALSE(capabilities.uma);
    // Major and minor version sit in one hex digit each: 0x65 is shader model 6.5.
    EXPECT_EQ(fixture.device->shaderModel(), 0x65u);
    EXPECT_FALSE(fixture.device->reservedQueryA());
    EXPECT_FALSE(fixture.device->reservedQueryB());
    // Ray tracing brings the two empty layouts its pipelines share (made without a serialiser
    // here, so they have no root signature).
    EXPECT_NE(fixture.device->rtDummyGlobalPipelineLayout(), nullptr);
    EXPECT_NE(fixture.device->rtDummyLocalPipelineLayout(), nullptr);
}

TEST(D3D12Device, ExactlyHalfAGibibyteIsNotEnoughForHdrAndNoRayTracingMeansNoEmptyLayouts) {
    // The HDR limit is strict: 600 MiB passes in the test above, exactly 512 MiB does not.
    DeviceFixture fixture({"Card", 512 * kMiB, false, false, false, 0x60});
    EXPECT_FALSE(fixture.device->getCapabilities().preferHDR);
    EXPECT_FALSE(fixture.device->getCapabilities().raytracing);
    EXPECT_EQ(fixture.device->rtDummyGlobalPipelineLayout(), nullptr);
    EXPECT_EQ(fixture.device->rtDummyLocalPipelineLayout(), nullptr);
}

TEST(D3D12Device, MakesItsFourDescriptorHeapsWithTheirSizesAndVisibility) {
    DeviceFixture fixture;
    const auto& heaps = fixture.d3d.heaps;
    ASSERT_EQ(heaps.size(), 4u);
    struct Expected {
        D3D12_DESCRIPTOR_HEAP_TYPE type;
        UINT count;
        D3D12_DESCRIPTOR_HEAP_FLAGS flags;
    };
    // Listed in order of creation, because the loop matches heaps by index. Views, samplers,
    // colour targets and depth targets come in that order.
    const Expected expected[] = {
        {D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 65536, D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE},
        {D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 1024, D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE},
        {D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 16384, D3D12_DESCRIPTOR_HEAP_FLAG_NONE},
        {D3D12_DESCRIPTOR_HEAP_TYPE_DSV, 16384, D3D12_DESCRIPTOR_HEAP_FLAG_NONE},
    };
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(heaps[i].desc.Type, expected[i].type) << i;
        EXPECT_EQ(heaps[i].desc.NumDescriptors, expected[i].count) << i;
        EXPECT_EQ(heaps[i].desc.Flags, expected[i].flags) << i;
    }
    // Compares addresses to show that the accessors return the allocators of the first and the
    // last heap, not merely ones of a similar size.
    EXPECT_EQ(fixture.device->viewHeapAllocator()->heap(), &heaps[0]);
    EXPECT_EQ(fixture.device->depthTargetHeapAllocator()->heap(), &heaps[3]);
}

TEST(D3D12Device, ReadsTheTimestampFrequencyFromAQueueItMakesAndLetsGo) {
    DeviceFixture fixture;
    // The recording device answers 10 MHz, or 100 ns per tick, which the query pool test below
    // builds on.
    EXPECT_EQ(fixture.device->timestampFrequency(), 10000000u);
    ASSERT_EQ(fixture.d3d.queues.size(), 1u);
    EXPECT_EQ(fixture.d3d.queues[0].desc.Type, D3D12_COMMAND_LIST_TYPE_DIRECT);
    // The recording device keeps the queue object after its last release, so the count can still
    // be read.
    EXPECT_EQ(fixture.d3d.queues[0].references, 0u) << "the queue was released";
}

TEST(D3D12Device, AFailedTimestampFrequencyKeepsOneAndSaysTimestampsWillBeInaccurate) {
    ::testing::internal::CaptureStderr();
    // The capture starts before the fixture because the message is printed while the device is
    // constructed. The callback has to set the failure that early too.
    DeviceFixture fixture({}, [](RecordingDevice& d3d) { d3d.timestampResult = static_cast<HRESULT>(0x887A0005); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "GetTimestampFrequency failed with error code 0x887A0005. Timestamps will be inaccurate.\n");
    // The fallback is one rather than zero, so it can still serve as a divisor when ticks are
    // converted.
    EXPECT_EQ(fixture.device->timestampFrequency(), 1u);
}

TEST(D3D12Device, BuffersGetResourcesOnTheirHeapInTheirFirstState) {
    DeviceFixture fixture;
    struct Case {
        RenderHeapType heap;
        RenderBufferFlags flags;
        uint64_t size;
        D3D12_HEAP_TYPE expectedHeap;
        uint64_t expectedWidth;
        D3D12_RESOURCE_STATES expectedState;
    };
    // A constant buffer of 100 bytes is widened to 256, while a vertex buffer keeps its 100. The
    // first states follow Direct3D 12 rules: upload heaps demand GENERIC_READ, readback heaps
    // COPY_DEST, and acceleration structures must be created in their own state and stay in it.
    const Case cases[] = {
        {RenderHeapType::DEFAULT, RenderBufferFlag::CONSTANT, 100, D3D12_HEAP_TYPE_DEFAULT, 256,
         D3D12_RESOURCE_STATE_COMMON},
        {RenderHeapType::DEFAULT, RenderBufferFlag::VERTEX, 100, D3D12_HEAP_TYPE_DEFAULT, 100,
         D3D12_RESOURCE_STATE_COMMON},
        {RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX, 64, D3D12_HEAP_TYPE_UPLOAD, 64,
         D3D12_RESOURCE_STATE_GENERIC_READ},
        {RenderHeapType::READBACK, RenderBufferFlag::NONE, 64, D3D12_HEAP_TYPE_READBACK, 64,
         D3D12_RESOURCE_STATE_COPY_DEST},
        {RenderHeapType::DEFAULT, RenderBufferFlag::ACCELERATION_STRUCTURE, 64, D3D12_HEAP_TYPE_DEFAULT, 64,
         D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE},
        {RenderHeapType::GPU_UPLOAD, RenderBufferFlag::NONE, 64, kHeapTypeGpuUpload, 64, D3D12_RESOURCE_STATE_COMMON},
    };
    for (const Case& c : cases) {
        // Forgets the previous case's resource, so that made[0] is the one from this case.
        fixture.d3d.made.clear();
        const auto buffer = fixture.device->createBuffer({c.size, c.heap, c.flags, false});
        ASSERT_EQ(fixture.d3d.made.size(), 1u);
        const auto& made = fixture.d3d.made[0];
        EXPECT_EQ(made.heap.Type, c.expectedHeap) << c.size << " " << static_cast<int>(c.heap);
        EXPECT_EQ(made.desc.Width, c.expectedWidth);
        EXPECT_EQ(made.state, c.expectedState);
        // The tracked state must match the state of creation, since later barriers name it as the
        // state before the transition.
        EXPECT_EQ(static_cast<D3D12Buffer&>(*buffer).states.state(), c.expectedState);
        EXPECT_NE(buffer->getDeviceAddress(), 0u);
    }
}

TEST(D3D12Device, OnUnifiedMemoryGpuUploadBuffersComeFromTheCustomUploadPool) {
    DeviceFixture fixture({"Integrated", 128 * kMiB, true, false, false, 0x65});
    // The pool exists because the adapter reports unified memory, the third value above. In the
    // buffer test before this one, on an adapter without it, the same heap type gave
    // kHeapTypeGpuUpload.
    ASSERT_NE(fixture.device->customUploadPool(), nullptr);
    EXPECT_TRUE(fixture.device->getCapabilities().uma);
    const auto buffer = fixture.device->createBuffer({64, RenderHeapType::GPU_UPLOAD, RenderBufferFlag::NONE, false});
    ASSERT_EQ(fixture.d3d.made.size(), 1u);
    EXPECT_EQ(fixture.d3d.made[0].heap.Type, D3D12_HEAP_TYPE_CUSTOM);
    // A custom heap spells out what the standard types imply. Write-combined pages suit CPU writes
    // but are slow to read, and L0 is the pool that exists on unified memory.
    EXPECT_EQ(fixture.d3d.made[0].heap.CPUPageProperty, D3D12_CPU_PAGE_PROPERTY_WRITE_COMBINE);
    EXPECT_EQ(fixture.d3d.made[0].heap.MemoryPoolPreference, D3D12_MEMORY_POOL_L0);
    // Other heaps are untouched by the pool.
    const auto upload = fixture.device->createBuffer({64, RenderHeapType::UPLOAD, RenderBufferFlag::NONE, false});
    EXPECT_EQ(fixture.d3d.made[1].heap.Type, D3D12_HEAP_TYPE_UPLOAD);
}

TEST(D3D12Device, ARefusedResourceSaysSoAndLeavesTheObjectWithoutOne) {
    // The result stays set, so the buffer and the texture below are both refused and the same line
    // appears twice.
    DeviceFixture fixture({}, [](RecordingDevice& d3d) { d3d.resourceResult = E_OUTOFMEMORY; });
    ::testing::internal::CaptureStderr();
    const auto buffer = fixture.device->createBuffer({64, RenderHeapType::DEFAULT, RenderBufferFlag::NONE, false});
    RenderTextureDesc textureDesc;
    textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    const auto texture = fixture.device->createTexture(textureDesc);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "CreateResource failed with error code 0x8007000E.\nCreateResource failed with error code 0x8007000E.\n");
    // The create calls still return objects, so callers cannot detect the failure by a null
    // pointer. It shows in the empty resource, the zero address and the null mapping instead.
    EXPECT_FALSE(static_cast<D3D12Buffer&>(*buffer).resource);
    EXPECT_EQ(buffer->getDeviceAddress(), 0u);
    EXPECT_EQ(buffer->map(0, nullptr), nullptr);
    EXPECT_FALSE(static_cast<D3D12Texture&>(*texture).resource);
}

TEST(D3D12Device, TexturesStartCommonWithTheirClearValueInAFormatTheResourceAccepts) {
    DeviceFixture fixture;
    RenderClearValue depthClear;
    depthClear.format = RenderFormat::D32_FLOAT_S8_UINT;
    depthClear.depthStencil.depth = 1.0f;
    depthClear.depthStencil.stencil = 7;
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 320;
    desc.height = 240;
    desc.format = RenderFormat::D32_FLOAT_S8_UINT;
    desc.flags = RenderTextureFlag::DEPTH_TARGET;
    // The description holds a pointer to a local value, which must live until createTexture has
    // returned.
    desc.optimizedClearValue = &depthClear;
    const auto depth = fixture.device->createTexture(desc);

    RenderClearValue colorClear;
    colorClear.format = RenderFormat::R8G8B8A8_UNORM;
    colorClear.color[0] = 0.25f;
    colorClear.color[3] = 1.0f;
    // The description is reused with its size; format, flags and clear value are replaced together
    // because they have to agree with each other.
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    desc.flags = RenderTextureFlag::RENDER_TARGET;
    desc.optimizedClearValue = &colorClear;
    const auto color = fixture.device->createTexture(desc);

    ASSERT_EQ(fixture.d3d.made.size(), 2u);
    const auto& depthMade = fixture.d3d.made[0];
    EXPECT_EQ(depthMade.heap.Type, D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(depthMade.state, D3D12_RESOURCE_STATE_COMMON);
    // The typeless format lets one resource be viewed both as a depth target and as a shader
    // input.
    EXPECT_EQ(depthMade.desc.Format, DXGI_FORMAT_R32G8X24_TYPELESS) << "typeless, so that shaders can read it";
    ASSERT_TRUE(depthMade.clear);
    // A typeless resource only takes a clear value of a typed format it can be viewed as.
    EXPECT_EQ(depthMade.clear->Format, DXGI_FORMAT_D32_FLOAT_S8X24_UINT);
    EXPECT_EQ(depthMade.clear->DepthStencil.Depth, 1.0f);
    EXPECT_EQ(depthMade.clear->DepthStencil.Stencil, 7);
    const auto& colorMade = fixture.d3d.made[1];
    ASSERT_TRUE(colorMade.clear);
    // A colour format needs no such split, so resource format and clear format stay as requested.
    EXPECT_EQ(colorMade.clear->Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(colorMade.clear->Color[0], 0.25f);
    EXPECT_EQ(colorMade.clear->Color[3], 1.0f);
    // The wrapper starts without a known layout, although the resource was created in the COMMON
    // state.
    EXPECT_EQ(static_cast<D3D12Texture&>(*color).layout, RenderTextureLayout::UNKNOWN);
    EXPECT_EQ(static_cast<D3D12Texture&>(*color).desc.optimizedClearValue, nullptr) << "the caller's value is not kept";
}

TEST(D3D12Device, SampleCountsAreTheCountsWithAQualityLevel) {
    // A bit's value is the sample count itself, so this mask supports 1, 4 and 64 samples, and the
    // device must return the same mask.
    DeviceFixture fixture({}, [](RecordingDevice& d3d) { d3d.supportedSampleCounts = 0x1 | 0x4 | 0x40; });
    EXPECT_EQ(fixture.device->getSampleCountsSupported(RenderFormat::R8G8B8A8_UNORM), 0x1u | 0x4u | 0x40u);
    // The seven powers of two from 1 to 64 are asked once each, in rising order. The list is
    // compared before the next call, which queries the device again.
    EXPECT_EQ(fixture.d3d.sampleCountQueries, (std::vector<UINT>{1, 2, 4, 8, 16, 32, 64}));
    EXPECT_EQ(fixture.device->getSampleCountsSupported(static_cast<RenderFormat>(200)), 0u)
        << "a format outside the table is asked as an invalid format";
}

TEST(D3D12Device, PoolsPlaceOnTheirHeapAndABuffersOnlyPoolRefusesTextures) {
    DeviceFixture fixture;
    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::UPLOAD;
    poolDesc.allowOnlyBuffers = true;
    const auto pool = fixture.device->createPool(poolDesc);
    // The buffer asks for the default heap although the pool was made for uploads, to show which
    // of the two wins.
    const auto buffer = pool->createBuffer({64, RenderHeapType::DEFAULT, RenderBufferFlag::NONE, false});
    ASSERT_EQ(fixture.d3d.made.size(), 1u);
    EXPECT_EQ(fixture.d3d.made[0].heap.Type, D3D12_HEAP_TYPE_UPLOAD) << "the pool decides the heap";
    RenderTextureDesc textureDesc;
    textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    ::testing::internal::CaptureStderr();
    const auto texture = pool->createTexture(textureDesc);
    // 0x80070057 is E_INVALIDARG. The texture object still comes back, without a resource, just as
    // when the device itself refuses.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateResource failed with error code 0x80070057.\n");
    EXPECT_FALSE(static_cast<D3D12Texture&>(*texture).resource);
    EXPECT_EQ(fixture.d3d.made.size(), 1u);
}

TEST(D3D12Device, QueryPoolsReadTimestampsBackInNanoseconds) {
    DeviceFixture fixture;
    const auto pool = fixture.device->createQueryPool(2);
    ASSERT_EQ(fixture.d3d.queryHeapDescs.size(), 1u);
    EXPECT_EQ(fixture.d3d.queryHeapDescs[0].Type, D3D12_QUERY_HEAP_TYPE_TIMESTAMP);
    EXPECT_EQ(fixture.d3d.queryHeapDescs[0].Count, 2u);
    ASSERT_EQ(fixture.d3d.made.size(), 1u);
    EXPECT_EQ(fixture.d3d.made[0].heap.Type, D3D12_HEAP_TYPE_READBACK);
    // Two timestamps of 8 bytes each need a readback buffer of 16 bytes.
    EXPECT_EQ(fixture.d3d.made[0].desc.Width, 16u);
    EXPECT_EQ(pool->getCount(), 2u);
    const uint64_t ticks[] = {10000000, 5};  // at 10 MHz: one second, half a microsecond
    // Puts tick values straight into the fake buffer's memory, standing in for the GPU writing
    // resolved queries there.
    std::memcpy(fixture.d3d.resources[0].bytes.data(), ticks, sizeof(ticks));
    // Results are converted here and read from the pool afterwards. At 100 ns per tick, 10000000
    // ticks become 1000000000 ns and 5 ticks become 500 ns.
    pool->queryResults();
    EXPECT_EQ(pool->getResults()[0], 1000000000u);
    EXPECT_EQ(pool->getResults()[1], 500u);
    // One Map and one Unmap: the buffer is mapped just for the read and not left mapped.
    EXPECT_EQ(fixture.d3d.resources[0].calls, (std::vector<std::string>{"Map", "Unmap"}));
}

TEST(D3D12Device, ARefusedQueryHeapSaysSoAndReadsBackZeros) {
    DeviceFixture fixture({}, [](RecordingDevice& d3d) { d3d.queryHeapResult = E_OUTOFMEMORY; });
    ::testing::internal::CaptureStderr();
    const auto pool = fixture.device->createQueryPool(4);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateQueryHeap failed with error code 0x8007000E.\n");
    EXPECT_TRUE(fixture.d3d.made.empty()) << "no readback buffer without a heap";
    // Has to cope with the missing readback buffer. The count stays 4 and the results can be
    // indexed, so a caller needs no special case for the failure.
    pool->queryResults();
    ASSERT_EQ(pool->getCount(), 4u);
    EXPECT_EQ(pool->getResults()[3], 0u);
}

TEST(D3D12Device, MakesTheBackEndsObjectsOnItsHeaps) {
    DeviceFixture fixture;
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 3, 0},
                                            {RenderDescriptorRangeType::SAMPLER, 1, 0}};
    const auto set = fixture.device->createDescriptorSet({ranges, 2});
    // The set takes three view slots and one sampler slot, so the free counts drop to 65533 and
    // 1023.
    EXPECT_EQ(fixture.device->viewHeapAllocator()->ranges().freeCount(), 65536u - 3);
    EXPECT_EQ(fixture.device->samplerHeapAllocator()->ranges().freeCount(), 1024u - 1);
    RenderTextureDesc textureDesc;
    textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    textureDesc.width = 8;
    textureDesc.height = 8;
    textureDesc.format = RenderFormat::R8G8B8A8_UNORM;
    const auto texture = fixture.device->createTexture(textureDesc);
    // The framebuffer description points to this array, so it must outlive the createFramebuffer
    // call.
    const RenderTexture* attachments[] = {texture.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    {
        // One colour attachment takes one slot in the colour target heap. The inner scope destroys
        // the framebuffer, and the check after it sees the slot returned.
        const auto framebuffer = fixture.device->createFramebuffer(framebufferDesc);
        EXPECT_EQ(framebuffer->getWidth(), 8u);
        EXPECT_EQ(fixture.device->colorTargetHeapAllocator()->ranges().freeCount(), 16384u - 1);
    }
    EXPECT_EQ(fixture.device->colorTargetHeapAllocator()->ranges().freeCount(), 16384u);
    // Arbitrary bytes will do, as the recording device compiles nothing. The test follows just
    // their length, 3, from the shader into the pipeline description.
    const uint8_t code[] = {1, 2, 3};
    const auto shader = fixture.device->createShader(code, 3, "CSMain", RenderShaderFormat::DXIL);
    RenderComputePipelineDesc computeDesc;
    computeDesc.computeShader = shader.get();
    const auto pipeline = fixture.device->createComputePipeline(computeDesc);
    ASSERT_EQ(fixture.d3d.computeStates.size(), 1u);
    EXPECT_EQ(fixture.d3d.computeStates[0].CS.BytecodeLength, 3u);
}

TEST(D3D12Interface, CreateDeviceOnAQualifyingAdapterGivesTheDevice) {
    // Declared before the interface, whose probe captures it by reference, so it outlives that
    // callback.
    RecordingDevice d3d;
    D3D12Entries entries;
    entries.createFactory = [](std::unique_ptr<DxgiFactory>& factory) {
        factory = std::make_unique<dxgi_script::ScriptedDxgiFactory>(
            std::vector<dxgi_script::ScriptedAdapter>{{u"Small", 256 * kMiB}, {u"Large", 2048 * kMiB}});
        return S_OK;
    };
    // The second argument replaces the feature probe. It returns identical features whatever
    // adapter it is given, so the choice of "Large" cannot rest on them.
    D3D12Interface renderInterface(std::move(entries), [&d3d](IUnknown*) {
        AdapterFeatures features;
        features.deviceResult = S_OK;
        // Adds the reference that the ComReference on the next line takes over and later releases.
        d3d.AddRef();
        features.device = ComReference<ID3D12Device>(&d3d);
        features.shaderModelResult = S_OK;
        features.shaderModel = 0x62;
        return features;
    });
    {
        const auto device = renderInterface.createDevice("");
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getDescription().name, "Large");
        EXPECT_TRUE(device->getCapabilities().preferHDR);
        // The shader model found by the probe must travel with the chosen adapter into the device.
        EXPECT_EQ(static_cast<D3D12Device&>(*device).shaderModel(), 0x62u);
    }
    // The device went away with the scope, but the interface is still alive. A count of 1
    // therefore also shows that the interface holds no reference left over from probing the
    // adapters.
    EXPECT_EQ(d3d.references, 1u) << "every device reference taken was given back";
}

}  // namespace
}  // namespace rhi
