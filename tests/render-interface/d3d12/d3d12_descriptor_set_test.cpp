/*
 * Writes descriptors through sets that share one view heap and one sampler heap, then checks which
 * heap slot and which view description reached the recording device. A set numbers its descriptors
 * through its ranges in order, while views and samplers take their slots from separate heaps, so a
 * number has to be translated before it becomes a handle. The tests cover that translation, the
 * writes that must be dropped, a failed allocation, and the views derived from buffers and
 * textures. Expected handles are worked out from the heap start and the slot, independently of the
 * set's own code.
 */
#include "render-interface/d3d12/d3d12_descriptor_set.h"

#include "render-interface/d3d12/d3d12_resources.h"
#include "render-interface/d3d12/d3d12_sampler.h"
#include "tests/render-interface/d3d12/recording_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace rhi {
namespace {

using recording::RecordingDevice;
using T = RenderDescriptorRangeType;
// Both fake heaps use this one increment, so view and sampler handles can be computed with the
// same step.
constexpr SIZE_T kStep = RecordingDevice::kIncrement;

// Member order matters here. The device must exist before the allocators that take its address,
// and views before samplers makes heaps[0] the view heap and heaps[1] the sampler heap, which the
// handle helpers rely on. Sets are built from these allocators, so tests declare them after the
// fixture and they are destroyed first.
struct DescriptorSetFixture {
    explicit DescriptorSetFixture(uint32_t viewCount = 64, uint32_t samplerCount = 8)
        : views(&device, viewCount, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV),
          samplers(&device, samplerCount, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER) {}

    std::unique_ptr<D3D12DescriptorSet> makeSet(const std::vector<RenderDescriptorRange>& ranges,
                                                bool boundless = false, uint32_t boundlessSize = 0) {
        // The description points into ranges, which the tests pass as a temporary list, so that
        // pointer is good only until the call to makeSet has finished.
        const RenderDescriptorSetDesc desc{ranges.data(), static_cast<uint32_t>(ranges.size()), boundless,
                                           boundlessSize};
        return std::make_unique<D3D12DescriptorSet>(&device, views, samplers, desc);
    }
    // The slot counts from the start of the whole heap, not from the start of a set.
    SIZE_T viewHandle(uint32_t slot) const { return device.heaps[0].cpuStart + slot * kStep; }
    SIZE_T samplerHandle(uint32_t slot) const { return device.heaps[1].cpuStart + slot * kStep; }

    RecordingDevice device;
    D3D12DescriptorHeapAllocator views;
    D3D12DescriptorHeapAllocator samplers;
    D3D12Sampler sampler{RenderSamplerDesc{}};
};

TEST(D3D12DescriptorSet, EachNumberIsWrittenInItsOwnHeapAtTheSetsRun) {
    DescriptorSetFixture fixture;
    // Numbers 0 to 2 are the constant buffer and the two textures, in view slots 0 to 2; number 3
    // is the sampler, in sampler slot 0. The second set therefore starts at view slot 3 and
    // sampler slot 1.
    const auto first = fixture.makeSet({{T::CONSTANT_BUFFER, 1, 0}, {T::TEXTURE, 2, 1}, {T::SAMPLER, 1, 0}});
    const auto second = fixture.makeSet({{T::TEXTURE, 1, 0}, {T::SAMPLER, 1, 0}});
    // Writing to the later set first shows that a handle depends on the set's place in the heap
    // and not on the order of the writes.
    second->setSampler(1, &fixture.sampler);
    second->setTexture(0, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    first->setSampler(3, &fixture.sampler);
    first->setTexture(2, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    const auto& writes = fixture.device.writes;
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_STREQ(writes[0].kind, "Sampler");
    // Number 1 of the second set is its first sampler, so it lands at that set's sampler start,
    // slot 1, and not one further.
    EXPECT_EQ(writes[0].handle, fixture.samplerHandle(1));
    EXPECT_STREQ(writes[1].kind, "SRV");
    EXPECT_EQ(writes[1].handle, fixture.viewHandle(3));
    EXPECT_STREQ(writes[2].kind, "Sampler");
    EXPECT_EQ(writes[2].handle, fixture.samplerHandle(0));
    EXPECT_EQ(writes[3].handle, fixture.viewHandle(2));
    // An empty texture slot reads zeros through a null view.
    ASSERT_TRUE(writes[3].shaderView);
    EXPECT_EQ(writes[3].resource, nullptr);
    EXPECT_EQ(writes[3].shaderView->Format, DXGI_FORMAT_R32_FLOAT);
    EXPECT_EQ(writes[3].shaderView->ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    // The table start is a GPU handle, so it is compared with gpuStart, whereas the writes above
    // went through CPU handles.
    EXPECT_EQ(second->viewTableStart()->ptr, fixture.device.heaps[0].gpuStart + 3 * kStep);
    EXPECT_EQ(first->samplerTableStart()->ptr, fixture.device.heaps[1].gpuStart);
}

// A number past the set's slots (or past what its boundless range holds) used to land in the
// next set's descriptors.
TEST(D3D12DescriptorSet, DescriptorWritesPastTheSetsSlotsWriteNothingAndPrintOneLine) {
    DescriptorSetFixture fixture;
    // Four descriptors make 3 the last valid number, so the first case below, number 4, is one
    // past the end.
    const auto bounded = fixture.makeSet({{T::CONSTANT_BUFFER, 1, 0}, {T::TEXTURE, 2, 1}, {T::SAMPLER, 1, 0}});
    // Number 0 is the sampler and the boundless texture range starts at number 1 with 16 elements,
    // so 1 to 16 are valid. Its views follow the three of the bounded set and fill slots 3 to 18.
    const auto boundless = fixture.makeSet({{T::SAMPLER, 1, 0}, {T::TEXTURE, 1, 1}}, true, 16);
    // Keeps further slots of both heaps occupied while the cases run. It is not written to itself,
    // hence the cast to void at the end.
    const auto neighbour = fixture.makeSet({{T::TEXTURE, 4, 0}, {T::SAMPLER, 4, 0}});
    const struct {
        const char* name;
        std::function<void()> write;
        const char* line;
    } cases[] = {
        {"a sampler past the set", [&] { bounded->setSampler(4, &fixture.sampler); },
         "Descriptor 4 has no slot in its set; nothing was written.\n"},
        {"a texture far past the set",
         [&] { bounded->setTexture(1000, nullptr, RenderTextureLayout::SHADER_READ, nullptr); },
         "Descriptor 1000 has no slot in its set; nothing was written.\n"},
        {"past the boundless range's size",
         [&] { boundless->setTexture(1 + 16, nullptr, RenderTextureLayout::SHADER_READ, nullptr); },
         "Descriptor 17 has no slot in its set; nothing was written.\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        c.write();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.name;
        // The list of writes is shared by the cases and not cleared, so a stray write also fails
        // the cases after it.
        EXPECT_TRUE(fixture.device.writes.empty()) << c.name;
    }
    // Number 16 is element 15 of the range, one below the rejected 17, so the limit is tested from
    // both sides.
    boundless->setTexture(1 + 15, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    ASSERT_EQ(fixture.device.writes.size(), 1u);
    EXPECT_EQ(fixture.device.writes[0].handle, fixture.viewHandle(3 + 15)) << "the boundless range's last element";
    (void)neighbour;
}

TEST(D3D12DescriptorSet, AWriteOfAnotherKindThanTheRangesWritesNothingSilently) {
    DescriptorSetFixture fixture;
    const auto set = fixture.makeSet({{T::TEXTURE, 1, 0}, {T::SAMPLER, 1, 0}});
    ::testing::internal::CaptureStderr();
    // These numbers do have slots, so the message about a missing slot must not appear. Number 0
    // is a texture and number 1 a sampler, and the three calls each bring the wrong kind.
    set->setSampler(0, &fixture.sampler);
    set->setTexture(1, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    set->setBuffer(0, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fixture.device.writes.empty());
}

TEST(D3D12DescriptorSet, SetCreationAndDestructionWithAFailedAllocationKeepLaterSetsInsideTheHeap) {
    // The heaps are tiny, four views and two samplers, so that one set can exhaust them.
    DescriptorSetFixture fixture(4, 2);
    ::testing::internal::CaptureStderr();
    // Five views cannot fit into four slots, although the one sampler would. The constructor still
    // returns an object, and the checks below use it.
    auto tooLarge = fixture.makeSet({{T::TEXTURE, 5, 0}, {T::SAMPLER, 1, 0}});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Allocator was unable to find free space for the set.");
    ::testing::internal::CaptureStderr();
    tooLarge->setTexture(0, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the failure was reported once, at creation";
    EXPECT_TRUE(fixture.device.writes.empty());
    // An empty table start is how a caller can tell that the set has no views to bind.
    EXPECT_FALSE(tooLarge->viewTableStart());
    tooLarge.reset();
    // This set asks for all slots of both heaps. Its view table must start at slot 0 and its
    // number 3 must reach slot 3, which fails if destroying the failed set leaves view slots taken
    // or shifts the free range.
    const auto whole = fixture.makeSet({{T::TEXTURE, 4, 0}, {T::SAMPLER, 2, 0}});
    whole->setTexture(3, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    ASSERT_EQ(fixture.device.writes.size(), 1u);
    EXPECT_EQ(fixture.device.writes[0].handle, fixture.viewHandle(3));
    EXPECT_EQ(whole->viewTableStart()->ptr, fixture.device.heaps[0].gpuStart);
}

TEST(D3D12DescriptorSet, BufferViewsFollowTheRangeType) {
    DescriptorSetFixture fixture;
    // Numbers follow the order of the ranges, 0 to 3, even though three of them share binding 0.
    const auto set = fixture.makeSet({{T::CONSTANT_BUFFER, 1, 0},
                                      {T::STRUCTURED_BUFFER, 1, 0},
                                      {T::READ_WRITE_BYTE_ADDRESS_BUFFER, 1, 0},
                                      {T::FORMATTED_BUFFER, 1, 1}});
    recording::FakeResource resource(0x40000);
    // ComReference takes over a reference without adding one, so this call supplies the one it
    // will release. The resource itself lives on the stack.
    resource.AddRef();
    RenderBufferDesc desc;
    desc.size = 1000;
    const D3D12Buffer buffer(ComReference<ID3D12Resource>(&resource), desc);
    const RenderBufferStructuredView structured{12, 3};
    D3D12BufferFormattedView formatted(&buffer, RenderFormat::R16G16_FLOAT);
    // Default arguments come from the static type, so calling through the base class lets the
    // calls below leave out trailing parameters.
    RenderDescriptorSet& writer = *set;
    writer.setBuffer(0, &buffer, 100);
    writer.setBuffer(1, &buffer, 0, &structured);
    writer.setBuffer(2, &buffer);
    writer.setBuffer(3, &buffer, 0, nullptr, &formatted);
    const auto& writes = fixture.device.writes;
    ASSERT_EQ(writes.size(), 4u);
    ASSERT_TRUE(writes[0].constantView);
    EXPECT_EQ(writes[0].constantView->BufferLocation, 0x40000u);
    // Constant buffer views must be a multiple of 256 bytes in Direct3D 12, so the requested 100
    // is rounded up to 256.
    EXPECT_EQ(writes[0].constantView->SizeInBytes, 256u);
    ASSERT_TRUE(writes[1].shaderView);
    EXPECT_EQ(writes[1].shaderView->Buffer.FirstElement, 3u);
    EXPECT_EQ(writes[1].shaderView->Buffer.NumElements, 1000u / 12);
    EXPECT_EQ(writes[1].shaderView->Buffer.StructureByteStride, 12u);
    ASSERT_TRUE(writes[2].unorderedView);
    // Byte address buffers are raw views, which Direct3D 12 wants as 32-bit typeless words with
    // the raw flag. No size was given, so the full 1000 bytes count: 1000 / 4 = 250 words.
    EXPECT_EQ(writes[2].unorderedView->Format, DXGI_FORMAT_R32_TYPELESS);
    EXPECT_EQ(writes[2].unorderedView->Buffer.NumElements, 250u);
    EXPECT_EQ(writes[2].unorderedView->Buffer.Flags, D3D12_BUFFER_UAV_FLAG_RAW);
    ASSERT_TRUE(writes[3].shaderView);
    EXPECT_EQ(writes[3].shaderView->Format, DXGI_FORMAT_R16G16_FLOAT);
    // Size 0 also covers the whole buffer. R16G16_FLOAT takes 4 bytes per element, giving 250
    // again.
    EXPECT_EQ(writes[3].shaderView->Buffer.NumElements, 250u);
    EXPECT_EQ(writes[3].resource, &resource);
}

TEST(D3D12DescriptorSet, TextureViewsCoverWhatTheTextureHas) {
    DescriptorSetFixture fixture;
    const auto set = fixture.makeSet({{T::TEXTURE, 3, 0}});
    recording::FakeResource resource(0);
    resource.AddRef();
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.mipLevels = 5;
    desc.arraySize = 1;
    desc.format = RenderFormat::D32_FLOAT;
    D3D12Texture texture(ComReference<ID3D12Resource>(&resource), desc);
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::D32_FLOAT;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    viewDesc.mipSlice = 2;
    // Ten levels are more than exist. From level 2 of a texture with five levels, 5 - 2 = 3
    // remain, and the view must be cut to that.
    viewDesc.mipLevels = 10;
    const auto view = texture.createTextureView(viewDesc);
    set->setTexture(0, &texture, RenderTextureLayout::SHADER_READ, view.get());
    set->setTexture(1, &texture, RenderTextureLayout::SHADER_READ, nullptr);
    const auto& writes = fixture.device.writes;
    ASSERT_EQ(writes.size(), 2u);
    ASSERT_TRUE(writes[0].shaderView);
    // A shader resource view cannot use a depth format, so D32_FLOAT is read through the matching
    // colour format.
    EXPECT_EQ(writes[0].shaderView->Format, DXGI_FORMAT_R32_FLOAT);
    EXPECT_EQ(writes[0].shaderView->ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(writes[0].shaderView->Texture2D.MostDetailedMip, 2u);
    EXPECT_EQ(writes[0].shaderView->Texture2D.MipLevels, 3u);
    EXPECT_EQ(writes[1].resource, &resource);
    EXPECT_FALSE(writes[1].shaderView) << "no view: the resource's own";
}

TEST(D3D12DescriptorSet, AOneLayerViewPastTheFirstLayerIsAnArrayViewOfThatLayerRatherThanLayerZero) {
    DescriptorSetFixture fixture;
    // The same view is written once for reading and once for read-write access, because the two
    // descriptions are filled separately and both must carry the layer.
    const auto set = fixture.makeSet({{T::TEXTURE, 1, 0}, {T::READ_WRITE_TEXTURE, 1, 1}});
    recording::FakeResource resource(0);
    resource.AddRef();
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.arraySize = 4;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    D3D12Texture texture(ComReference<ID3D12Resource>(&resource), desc);
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    viewDesc.arrayIndex = 3;
    viewDesc.arraySize = 1;
    const auto view = texture.createTextureView(viewDesc);
    set->setTexture(0, &texture, RenderTextureLayout::SHADER_READ, view.get());
    set->setTexture(1, &texture, RenderTextureLayout::GENERAL, view.get());
    const auto& writes = fixture.device.writes;
    ASSERT_EQ(writes.size(), 2u);
    ASSERT_TRUE(writes[0].shaderView);
    // The plain 2D description has no field for a first slice and would show layer 0. The array
    // form with one slice can name layer 3, even though the view asks for TEXTURE_2D.
    EXPECT_EQ(writes[0].shaderView->ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(writes[0].shaderView->Texture2DArray.FirstArraySlice, 3u);
    EXPECT_EQ(writes[0].shaderView->Texture2DArray.ArraySize, 1u);
    ASSERT_TRUE(writes[1].unorderedView);
    EXPECT_EQ(writes[1].unorderedView->ViewDimension, D3D12_UAV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(writes[1].unorderedView->Texture2DArray.FirstArraySlice, 3u);
}

}  // namespace
}  // namespace rhi
