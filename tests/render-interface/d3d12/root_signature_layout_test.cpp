/*
 * Checks how buildRootSignatureLayout turns a pipeline layout description into D3D12 root
 * parameters, static samplers and the root indices used to bind them. The descriptions are plain
 * pointers and counts over local arrays, which must stay alive until the build has run. Order is
 * the main rule: push constants, then per set a view table and a sampler table where needed, then
 * root descriptors. The range test also compares the table offsets with DescriptorSetSlots,
 * because both must place a descriptor at the same slot.
 */
#include "render-interface/d3d12/root_signature_layout.h"

#include "render-interface/d3d12/d3d12_sampler.h"
#include "render-interface/d3d12/descriptor_set_slots.h"

#include <gtest/gtest.h>

#include <vector>

namespace rhi {
namespace {

using T = RenderDescriptorRangeType;

// The result points into the vector and does not copy it, so callers pass a named vector that
// outlives the description, not a temporary. A boundless set leaves the size of its last range
// open.
RenderDescriptorSetDesc setOf(const std::vector<RenderDescriptorRange>& ranges, bool boundless = false,
                              uint32_t boundlessSize = 0) {
    return {ranges.data(), static_cast<uint32_t>(ranges.size()), boundless, boundlessSize};
}

TEST(RootSignatureLayout, PushConstantsComeFirstThenEachSetsTablesThenRootDescriptors) {
    const RenderPushConstantRange pushConstants[] = {{0, 0, 0, 16}, {1, 0, 16, 6}};
    const std::vector<RenderDescriptorRange> first = {{T::CONSTANT_BUFFER, 1, 0}, {T::SAMPLER, 2, 0}};
    const std::vector<RenderDescriptorRange> second = {{T::TEXTURE, 4, 0}};
    const RenderDescriptorSetDesc sets[] = {setOf(first), setOf(second)};
    const RenderRootDescriptorDesc roots[] = {{3, 1, RenderRootDescriptorType::SHADER_RESOURCE}};
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = pushConstants;
    desc.pushConstantRangesCount = 2;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;
    desc.rootDescriptorDescs = roots;
    desc.rootDescriptorDescsCount = 1;
    RootSignatureLayout layout;
    buildRootSignatureLayout(desc, layout);

    // Push constants take root indices 0 and 1. The first set has a constant buffer and samplers,
    // so its tables take 2 and 3; the second has a texture alone and takes 4. Its sampler entry
    // still gets a number, 5, the next free index. That index then belongs to the root descriptor,
    // so an entry here does not prove that a sampler table exists.
    EXPECT_EQ(layout.setViewRootIndices, (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(layout.setSamplerRootIndices, (std::vector<uint32_t>{3, 5}));  // the second set has no sampler table
    // Counts push constants and tables but not root descriptors: 2 + 3 = 5, while the parameter
    // list holds 6. It therefore equals the index of the first root descriptor.
    EXPECT_EQ(layout.rootCount, 5u);
    ASSERT_EQ(layout.parameters.size(), 6u);
    ASSERT_EQ(layout.rootDescriptors.size(), 1u);
    EXPECT_EQ(layout.rootDescriptors[0].rootIndex, 5u);
    EXPECT_EQ(layout.parameters[5].ParameterType, D3D12_ROOT_PARAMETER_TYPE_SRV);
    EXPECT_EQ(layout.parameters[5].Descriptor.ShaderRegister, 3u);
    EXPECT_EQ(layout.parameters[5].Descriptor.RegisterSpace, 1u);

    EXPECT_EQ(layout.parameters[1].ParameterType, D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS);
    EXPECT_EQ(layout.parameters[1].Constants.ShaderRegister, 1u);
    EXPECT_EQ(layout.parameters[1].Constants.Num32BitValues, 2u);  // 6 bytes raised to whole values
    for (const D3D12_ROOT_PARAMETER& parameter : layout.parameters) {
        EXPECT_EQ(parameter.ShaderVisibility, D3D12_SHADER_VISIBILITY_ALL);
    }
    const D3D12_ROOT_PARAMETER& samplers = layout.parameters[3];
    ASSERT_EQ(samplers.ParameterType, D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE);
    ASSERT_EQ(samplers.DescriptorTable.NumDescriptorRanges, 1u);
    EXPECT_EQ(samplers.DescriptorTable.pDescriptorRanges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER);
    EXPECT_EQ(samplers.DescriptorTable.pDescriptorRanges[0].NumDescriptors, 2u);
    // The register space is the set's position in the description, so the second set lands in
    // space 1.
    EXPECT_EQ(layout.parameters[4].DescriptorTable.pDescriptorRanges[0].RegisterSpace, 1u);
    const D3D12_ROOT_SIGNATURE_DESC description = layout.description();
    EXPECT_EQ(description.NumParameters, 6u);
    EXPECT_EQ(description.NumStaticSamplers, 0u);
}

TEST(RootSignatureLayout, TwoPushConstantRangesAndOneSetGiveTheViewTableRootIndexTwo) {
    const RenderPushConstantRange pushConstants[] = {{0, 0, 0, 4}, {1, 0, 4, 4}};
    const std::vector<RenderDescriptorRange> ranges = {{T::TEXTURE, 1, 0}};
    const RenderDescriptorSetDesc set = setOf(ranges);
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = pushConstants;
    desc.pushConstantRangesCount = 2;
    // A single set passes as an array of one. With root indices 0 and 1 taken by the push
    // constants, its view table gets 2.
    desc.descriptorSetDescs = &set;
    desc.descriptorSetDescsCount = 1;
    RootSignatureLayout layout;
    buildRootSignatureLayout(desc, layout);
    EXPECT_EQ(layout.setViewRootIndices, (std::vector<uint32_t>{2}));
}

TEST(RootSignatureLayout, TableRangesTakeTheirTypeRegisterAndOffsetInStepWithTheSetsSlots) {
    const D3D12Sampler sampler{RenderSamplerDesc{}};
    const RenderSampler* immutable[] = {&sampler};
    // The immutable sampler sits between view ranges, so it shows what it does not use up. It
    // takes descriptor number 1 but no place in the view table. The view offsets are running sums
    // of the counts without it: 0, then 0 + 1 = 1, 1 + 2 = 3, 3 + 3 = 6 and 6 + 1 = 7.
    const std::vector<RenderDescriptorRange> ranges = {
        {T::CONSTANT_BUFFER, 1, 0},
        {T::SAMPLER, 1, 4, immutable},
        {T::READ_WRITE_TEXTURE, 2, 1},
        {T::STRUCTURED_BUFFER, 3, 2},
        {T::READ_WRITE_BYTE_ADDRESS_BUFFER, 1, 3},
        {T::TEXTURE, 1, 5},
    };
    // The boundless size of 100 does not reach the root signature: the last range is declared with
    // UINT32_MAX descriptors, D3D12's mark for an unbounded range. An unbounded range has to come
    // last, since no offset could follow it.
    const RenderDescriptorSetDesc set = setOf(ranges, true, 100);
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = &set;
    desc.descriptorSetDescsCount = 1;
    RootSignatureLayout layout;
    buildRootSignatureLayout(desc, layout);

    // One parameter means the view table alone; a set whose samplers are immutable gets no sampler
    // table.
    ASSERT_EQ(layout.parameters.size(), 1u);
    const D3D12_ROOT_DESCRIPTOR_TABLE& table = layout.parameters[0].DescriptorTable;
    ASSERT_EQ(table.NumDescriptorRanges, 5u);
    const struct {
        D3D12_DESCRIPTOR_RANGE_TYPE type;
        uint32_t count, binding, offset;
    } expected[] = {
        {D3D12_DESCRIPTOR_RANGE_TYPE_CBV, 1, 0, 0},          {D3D12_DESCRIPTOR_RANGE_TYPE_UAV, 2, 1, 1},
        {D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 3, 2, 3},          {D3D12_DESCRIPTOR_RANGE_TYPE_UAV, 1, 3, 6},
        {D3D12_DESCRIPTOR_RANGE_TYPE_SRV, UINT32_MAX, 5, 7},  // boundless
    };
    // Built from the same set description as the layout. Descriptors are written by slot and read
    // by the shader through the table offset, so a mismatch would make shaders read the wrong
    // descriptor. For example, descriptor number 4 starts the structured buffers and must give
    // slot 3, the third range's offset.
    const DescriptorSetSlots slots(set);
    uint32_t number = 0;
    for (uint32_t i = 0; i < 5; i++) {
        const D3D12_DESCRIPTOR_RANGE& range = table.pDescriptorRanges[i];
        EXPECT_EQ(range.RangeType, expected[i].type) << i;
        EXPECT_EQ(range.NumDescriptors, expected[i].count) << i;
        EXPECT_EQ(range.BaseShaderRegister, expected[i].binding) << i;
        EXPECT_EQ(range.RegisterSpace, 0u) << i;
        EXPECT_EQ(range.OffsetInDescriptorsFromTableStart, expected[i].offset) << i;
    }
    // Descriptor numbers 0, 2, 4, 7, 8 start the view ranges; their slots are the table offsets.
    for (const uint32_t start : {0u, 2u, 4u, 7u, 8u}) {
        EXPECT_EQ(slots.locate(start)->index, table.pDescriptorRanges[number++].OffsetInDescriptorsFromTableStart);
    }
    ASSERT_EQ(layout.staticSamplers.size(), 1u);
    EXPECT_EQ(layout.staticSamplers[0].ShaderRegister, 4u);
}

TEST(RootSignatureLayout, ImmutableSamplersBecomeStaticSamplersOnConsecutiveRegisters) {
    // Filter, border colour and visibility are set away from the default sampler's, so a swap of
    // the two static samplers would show.
    RenderSamplerDesc pointDesc;
    pointDesc.minFilter = RenderFilter::NEAREST;
    pointDesc.magFilter = RenderFilter::NEAREST;
    pointDesc.mipmapMode = RenderMipmapMode::NEAREST;
    pointDesc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    pointDesc.shaderVisibility = RenderShaderVisibility::PIXEL;
    const D3D12Sampler point(pointDesc);
    const D3D12Sampler linear{RenderSamplerDesc{}};
    const RenderSampler* immutable[] = {&point, &linear};
    const std::vector<RenderDescriptorRange> first = {{T::TEXTURE, 1, 0}};
    // The range starts at binding 3 and holds two samplers, which become registers 3 + 0 and 3 +
    // 1. Their space is 1, the set's position, even though this set adds no root parameter.
    const std::vector<RenderDescriptorRange> second = {{T::SAMPLER, 2, 3, immutable}};
    const RenderDescriptorSetDesc sets[] = {setOf(first), setOf(second)};
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;
    desc.allowInputLayout = true;
    RootSignatureLayout layout;
    buildRootSignatureLayout(desc, layout);

    EXPECT_EQ(layout.parameters.size(), 1u);  // the second set has neither table
    ASSERT_EQ(layout.staticSamplers.size(), 2u);
    EXPECT_EQ(layout.staticSamplers[0].Filter, D3D12_FILTER_MIN_MAG_MIP_POINT);
    EXPECT_EQ(layout.staticSamplers[0].BorderColor, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE);
    EXPECT_EQ(layout.staticSamplers[0].ShaderVisibility, D3D12_SHADER_VISIBILITY_PIXEL);
    EXPECT_EQ(layout.staticSamplers[0].ShaderRegister, 3u);
    EXPECT_EQ(layout.staticSamplers[1].ShaderRegister, 4u);
    EXPECT_EQ(layout.staticSamplers[1].RegisterSpace, 1u);
    EXPECT_EQ(layout.staticSamplers[1].Filter, D3D12_FILTER_MIN_MAG_MIP_LINEAR);
    EXPECT_EQ(layout.description().Flags, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
}

TEST(RootSignatureLayout, LocalLayoutsAreFlaggedAndEmptyLayoutsHaveNoParameters) {
    RenderPipelineLayoutDesc desc;
    desc.isLocal = true;
    RootSignatureLayout layout;
    buildRootSignatureLayout(desc, layout);
    EXPECT_TRUE(layout.parameters.empty());
    // With no parameters the pointer itself must be null, not just the count zero.
    EXPECT_EQ(layout.description().pParameters, nullptr);
    EXPECT_EQ(layout.description().Flags, D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE);
}

}  // namespace
}  // namespace rhi
