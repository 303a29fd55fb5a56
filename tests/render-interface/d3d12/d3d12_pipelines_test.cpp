#include "render-interface/d3d12/d3d12_pipelines.h"

#include "tests/render-interface/d3d12/recording_device.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

using recording::FakeBlob;
using recording::RecordingDevice;

// What the serialiser entry was handed and answers, for the plain function pointers below.
struct SerializerScript {
    // The version starts at 1.1, so a later reading of 1.0 can only come from a call that asked
    // for it.
    UINT parameterCount = 0;
    D3D_ROOT_SIGNATURE_VERSION version = D3D_ROOT_SIGNATURE_VERSION_1_1;
    // Both blobs belong to this script and are handed out by address. Their count rests at 1, and
    // a reading of 1 after use shows that the receiver released its reference.
    FakeBlob blob{"serialised"};
    FakeBlob message{"Shader register space out of range."};
};
SerializerScript gSerializer;

HRESULT WINAPI serializeFine(const D3D12_ROOT_SIGNATURE_DESC* desc, D3D_ROOT_SIGNATURE_VERSION version, ID3DBlob** blob,
                             ID3DBlob** errors) {
    gSerializer.parameterCount = desc->NumParameters;
    gSerializer.version = version;
    // The receiver gets a reference of its own, as with a real serialiser, and has to release it.
    gSerializer.blob.AddRef();
    *blob = &gSerializer.blob;
    *errors = nullptr;
    return S_OK;
}

HRESULT WINAPI serializeRefused(const D3D12_ROOT_SIGNATURE_DESC*, D3D_ROOT_SIGNATURE_VERSION, ID3DBlob** blob,
                                ID3DBlob** errors) {
    *blob = nullptr;
    // On refusal the message blob carries the receiver's reference instead, and no serialised blob
    // is given.
    gSerializer.message.AddRef();
    *errors = &gSerializer.message;
    return E_INVALIDARG;
}

TEST(D3D12PipelineLayout, SerialisesVersionOneAndKeepsTheRootIndicesCommandListsBindAt) {
    RecordingDevice device;
    // Root parameters are numbered in a fixed order: the two push constant ranges take 0 and 1,
    // the set's view table takes 2 and the root descriptor takes 3, four in all.
    const RenderPushConstantRange pushConstants[] = {{0, 0, 0, 8}, {1, 0, 8, 8}};
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 1, 0}};
    const RenderDescriptorSetDesc set{ranges, 1};
    const RenderRootDescriptorDesc root{0, 1, RenderRootDescriptorType::CONSTANT_BUFFER};
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = pushConstants;
    desc.pushConstantRangesCount = 2;
    desc.descriptorSetDescs = &set;
    desc.descriptorSetDescsCount = 1;
    desc.rootDescriptorDescs = &root;
    desc.rootDescriptorDescsCount = 1;
    gSerializer = {};
    {
        const D3D12PipelineLayout layout(&device, serializeFine, desc);
        EXPECT_EQ(gSerializer.version, D3D_ROOT_SIGNATURE_VERSION_1);
        EXPECT_EQ(gSerializer.parameterCount, 4u);
        ASSERT_EQ(device.rootSignatureBlobs.size(), 1u);
        EXPECT_EQ(device.rootSignatureBlobs[0], "serialised");
        EXPECT_TRUE(layout.rootSignature);
        EXPECT_EQ(layout.setViewRootIndices, (std::vector<uint32_t>{2}));
        // Counts the constants and tables, 2 + 1, and so stops where the root descriptor begins.
        EXPECT_EQ(layout.rootCount, 3u);
        ASSERT_EQ(layout.rootDescriptors.size(), 1u);
        EXPECT_EQ(layout.rootDescriptors[0].rootIndex, 3u);
        EXPECT_EQ(layout.pushConstantRanges.size(), 2u);
    }
    EXPECT_EQ(gSerializer.blob.references, 1u) << "the serialised blob is released";
    EXPECT_EQ(device.rootSignatures[0].references, 0u) << "the root signature is released with its layout";
}

TEST(D3D12PipelineLayout, FailuresPrintTheSerialisersMessageOrTheRefusal) {
    RecordingDevice device;
    gSerializer = {};
    ::testing::internal::CaptureStderr();
    const D3D12PipelineLayout refused(&device, serializeRefused, RenderPipelineLayoutDesc{});
    // When the serialiser supplies a message, that text is printed, with a line break added, in
    // place of an error code.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Shader register space out of range.\n");
    EXPECT_FALSE(refused.rootSignature);
    // The device must not be asked for a root signature when there is nothing serialised to give
    // it.
    EXPECT_TRUE(device.rootSignatureBlobs.empty());
    EXPECT_EQ(gSerializer.message.references, 1u);

    // Now serialising works and the device itself refuses, which is reported by call name and
    // code.
    device.rootSignatureResult = E_INVALIDARG;
    ::testing::internal::CaptureStderr();
    const D3D12PipelineLayout rejected(&device, serializeFine, RenderPipelineLayoutDesc{});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateRootSignature failed with error code 0x80070057.\n");
    EXPECT_FALSE(rejected.rootSignature);
}

TEST(D3D12Pipelines, GraphicsPipelinesKeepWhatDrawsApplyAndRefuseABadCullMode) {
    RecordingDevice device;
    gSerializer = {};
    const D3D12PipelineLayout layout(&device, serializeFine, RenderPipelineLayoutDesc{});
    const RenderInputSlot slot{0, 16, RenderInputSlotClassification::PER_VERTEX_DATA};
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = &layout;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_STRIP;
    desc.stencilReference = 7;
    desc.inputSlots = &slot;
    desc.inputSlotsCount = 1;
    const D3D12GraphicsPipeline pipeline(&device, desc);
    ASSERT_EQ(device.graphicsStates.size(), 1u);
    // The pipeline state must use the layout's own root signature object, which is why the layout
    // is built first.
    EXPECT_EQ(device.graphicsStates[0].pRootSignature, layout.rootSignature.get());
    EXPECT_TRUE(pipeline.pipelineState);
    // Topology, stencil reference and slot strides are kept on the pipeline because a command list
    // has to set them separately at draw time.
    EXPECT_EQ(pipeline.topology, D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_EQ(pipeline.stencilReference, 7u);
    ASSERT_EQ(pipeline.inputSlots.size(), 1u);
    EXPECT_EQ(pipeline.inputSlots[0].stride, 16u);
    // A graphics pipeline does not look names up; an arbitrary one gives index 0.
    EXPECT_EQ(pipeline.getProgram("anything").index, 0u);

    // Everything else in the description stays as it was for the accepted pipeline, so the refusal
    // can only be due to this value, which is cast from outside the enum.
    desc.cullMode = static_cast<RenderCullMode>(9);
    const D3D12GraphicsPipeline refused(&device, desc);
    EXPECT_EQ(device.graphicsStates.size(), 1u) << "no pipeline state is asked for";
    EXPECT_FALSE(refused.pipelineState);

    const D3D12ComputePipeline compute(&device, RenderComputePipelineDesc{&layout});
    ASSERT_EQ(device.computeStates.size(), 1u);
    EXPECT_EQ(device.computeStates[0].pRootSignature, layout.rootSignature.get());
}

}  // namespace
}  // namespace rhi
