/*
 * Drives D3D12CommandList on a recording device and compares the text of the D3D12 calls it makes,
 * in order. ListFixture builds the device, queue and list, opens the list and empties the call
 * log, so a test sees just the calls of its own steps. Textures and buffers carry their tracked
 * state from list to list, while the list itself remembers what is bound, such as layouts, heaps,
 * topology, stencil reference and sample positions. Many expectations therefore depend on the
 * order of earlier calls, and on begin clearing that memory.
 */
#include "render-interface/d3d12/d3d12_command_list.h"

#include "render-interface/d3d12/d3d12_command_queue.h"
#include "render-interface/d3d12/d3d12_descriptor_set.h"
#include "tests/render-interface/d3d12/d3d12_device_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace rhi {
namespace {

using recording::DeviceFixture;
using recording::FakeBlob;
using recording::FakeCommandList;
using recording::hex;
using recording::RecordingDevice;
using Calls = std::vector<std::string>;

FakeBlob gListLayoutBlob{"root signature"};

// Ignores the description and succeeds with the same blob each time, so a layout's content shows
// up in the tests only through the root indices and counts the list passes on.
HRESULT WINAPI serializeListLayout(const D3D12_ROOT_SIGNATURE_DESC*, D3D_ROOT_SIGNATURE_VERSION, ID3DBlob** blob,
                                   ID3DBlob** errors) {
    // The caller releases the blob it receives, as is usual for COM out parameters, so each call
    // adds the reference that will be given back. Without it the count of this static object would
    // drop with each layout.
    gListLayoutBlob.AddRef();
    *blob = &gListLayoutBlob;
    *errors = nullptr;
    return S_OK;
}

// A device, a queue of the given type and one list on it, already recording; its calls start
// after begin.
struct ListFixture {
    // newerInterfaces is applied in the callback that configures the recording device; with false
    // the list gets neither commandList1 nor commandList4.
    explicit ListFixture(RenderCommandListType type = RenderCommandListType::DIRECT, bool newerInterfaces = true)
        : devices({}, [newerInterfaces](RecordingDevice& d3d) { d3d.newerListInterfaces = newerInterfaces; }) {
        queue = devices.device->createCommandQueue(type);
        list = queue->createCommandList(type);
        list->begin();
        // The dropped entries are the Close of creation and the Reset of begin.
        calls().clear();
    }

    // Looks at the list created last on the device, so once a test makes another list this no
    // longer names the fixture's own.
    Calls& calls() { return devices.d3d.lists.back().calls; }
    D3D12CommandList& d3d12List() { return static_cast<D3D12CommandList&>(*list); }

    std::unique_ptr<D3D12Buffer> buffer(RenderBufferFlags flags, RenderHeapType heap = RenderHeapType::DEFAULT) {
        auto made = devices.device->createBuffer({256, heap, flags, false});
        // Ownership moves from the interface pointer to one of the concrete type, through which
        // tests reach the tracked state and the resource.
        return std::unique_ptr<D3D12Buffer>(static_cast<D3D12Buffer*>(made.release()));
    }
    std::unique_ptr<D3D12Texture> texture(RenderTextureFlags flags, uint32_t samples = 1, bool locations = false,
                                          uint32_t mipLevels = 1) {
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = 64;
        desc.height = 64;
        desc.mipLevels = mipLevels;
        desc.format =
            (flags & RenderTextureFlag::DEPTH_TARGET) ? RenderFormat::D32_FLOAT : RenderFormat::R8G8B8A8_UNORM;
        desc.flags = flags;
        desc.multisampling.sampleCount = samples;
        desc.multisampling.sampleLocationsEnabled = locations;
        auto made = devices.device->createTexture(desc);
        return std::unique_ptr<D3D12Texture>(static_cast<D3D12Texture*>(made.release()));
    }
    std::unique_ptr<RenderPipelineLayout> layout(const RenderPipelineLayoutDesc& desc) {
        // Built directly instead of through the device, so that serializeListLayout can be passed
        // in.
        return std::make_unique<D3D12PipelineLayout>(devices.device->d3d(), serializeListLayout, desc);
    }
    std::unique_ptr<RenderPipeline> pipeline(RenderPrimitiveTopology topology, uint32_t stencilReference) {
        RenderGraphicsPipelineDesc desc;
        desc.primitiveTopology = topology;
        desc.stencilReference = stencilReference;
        return devices.device->createGraphicsPipeline(desc);
    }

    // Declaration order matters: members are destroyed in reverse, so the list goes before its
    // queue, and both go before the device they were made from.
    DeviceFixture devices;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
};

std::string barrierText(D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after) {
    return hex(before) + ">" + hex(after);
}

// D3D12 hands out a new list in the recording state and allows Reset only on a closed one, so
// creation closes it at once and begin can then reset it. The allocator is reset once, by begin;
// end adds just the second Close.
TEST(D3D12CommandList, IsCreatedClosedAndAlternatesOpenAndClosed) {
    DeviceFixture fixture;
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::COPY);
    const auto list = queue->createCommandList(RenderCommandListType::COPY);
    ASSERT_EQ(fixture.d3d.lists.size(), 1u);
    EXPECT_EQ(fixture.d3d.lists[0].type, D3D12_COMMAND_LIST_TYPE_COPY);
    EXPECT_EQ(fixture.d3d.lists[0].calls, (Calls{"Close"}));
    auto& d3d12List = static_cast<D3D12CommandList&>(*list);
    EXPECT_FALSE(d3d12List.open);
    EXPECT_TRUE(d3d12List.commandList1 && d3d12List.commandList4);
    list->begin();
    EXPECT_TRUE(d3d12List.open);
    list->end();
    EXPECT_FALSE(d3d12List.open);
    EXPECT_EQ(fixture.d3d.lists[0].calls, (Calls{"Close", "Reset", "Close"}));
    EXPECT_EQ(fixture.d3d.allocators[0].calls, (Calls{"Reset"}));
}

// The first call moves three resources out of COMMON in a single ResourceBarrier. The second finds
// all three already in the wanted state: the vertex buffer and the render target add nothing,
// while the buffer in UNORDERED_ACCESS yields a UAV barrier, since writes made in one unchanged
// state still need ordering among themselves.
TEST(D3D12CommandList, BarriersGoOutInOneCallAndABarrierToTheSameStateOnlyOrdersShaderWrites) {
    ListFixture fixture;
    const auto vertices = fixture.buffer(RenderBufferFlag::VERTEX);
    const auto written = fixture.buffer(RenderBufferFlag::STORAGE | RenderBufferFlag::UNORDERED_ACCESS);
    const auto target = fixture.texture(RenderTextureFlag::RENDER_TARGET);
    const RenderBufferBarrier buffers[] = {{vertices.get(), RenderBufferAccess::READ},
                                           {written.get(), RenderBufferAccess::WRITE}};
    const RenderTextureBarrier textures[] = {{target.get(), RenderTextureLayout::COLOR_WRITE}};
    fixture.list->barriers(RenderBarrierStage::GRAPHICS, buffers, 2, textures, 1);
    fixture.list->barriers(RenderBarrierStage::GRAPHICS, buffers, 2, textures, 1);
    EXPECT_EQ(fixture.calls(),
              (Calls{"ResourceBarrier " +
                         barrierText(D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER) +
                         " " + barrierText(D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_UNORDERED_ACCESS) + " " +
                         barrierText(D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_RENDER_TARGET),
                     "ResourceBarrier UAV"}));
    EXPECT_EQ(target->layout, RenderTextureLayout::COLOR_WRITE);
}

// A list on a copy queue records no transition, yet the tracked state still moves to COPY_DEST.
// The next queue starts from that record: were it left at COMMON, the barrier on the direct list
// would name the wrong before state.
TEST(D3D12CommandList, ACopyQueueEmitsNoBarrierButTheNextQueueTransitionsFromItsState) {
    ListFixture copy(RenderCommandListType::COPY);
    const auto texture = copy.texture(RenderTextureFlag::NONE);
    const RenderTextureBarrier toCopy[] = {{texture.get(), RenderTextureLayout::COPY_DEST}};
    copy.list->barriers(RenderBarrierStage::COPY, nullptr, 0, toCopy, 1);
    EXPECT_TRUE(copy.calls().empty());
    EXPECT_EQ(texture->states.state(), D3D12_RESOURCE_STATE_COPY_DEST);

    // The same texture, now read on a direct list of the same device.
    const auto directQueue = copy.devices.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto direct = directQueue->createCommandList(RenderCommandListType::DIRECT);
    direct->begin();
    const RenderTextureBarrier toRead[] = {{texture.get(), RenderTextureLayout::SHADER_READ}};
    direct->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, toRead, 1);
    // With both GRAPHICS and COMPUTE in the stage mask, a shader read has to cover pixel and
    // non-pixel shaders, so the two state bits are combined. This list's log was not cleared,
    // hence the Close and Reset in front.
    const auto expectedAfter = static_cast<D3D12_RESOURCE_STATES>(D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE |
                                                                  D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    EXPECT_EQ(
        copy.devices.d3d.lists.back().calls,
        (Calls{"Close", "Reset", "ResourceBarrier " + barrierText(D3D12_RESOURCE_STATE_COPY_DEST, expectedAfter)}));
}

// The depth target leaves the batch: its positions are set, its transition goes out in a call of
// its own, and then the rest of the batch follows. The colour target also has locations enabled
// but stays in the batch, as it is no depth target. In the log, 4 1 means four samples for one
// pixel, and 0 0 restores the default positions.
TEST(D3D12CommandList, ADepthTargetWithItsOwnSampleLocationsChangesStateAtOnceWithThemSet) {
    ListFixture fixture;
    const auto located = fixture.texture(RenderTextureFlag::DEPTH_TARGET, 4, true);
    const auto plain = fixture.texture(RenderTextureFlag::RENDER_TARGET, 4, true);
    const RenderTextureBarrier textures[] = {{located.get(), RenderTextureLayout::DEPTH_WRITE},
                                             {plain.get(), RenderTextureLayout::COLOR_WRITE}};
    fixture.list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, textures, 2);
    EXPECT_EQ(fixture.calls(),
              (Calls{"SetSamplePositions 4 1",
                     "ResourceBarrier " + barrierText(D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_DEPTH_WRITE),
                     "ResourceBarrier " + barrierText(D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_RENDER_TARGET),
                     "SetSamplePositions 0 0"}));
    EXPECT_FALSE(fixture.d3d12List().samplePositions.active());
}

// Sample positions come from the framebuffer but are sent only when a draw needs them, after the
// pipeline state. The second draw changes nothing and adds just its own call. The strip pipeline's
// stencil reference 0 is not sent, being what a fresh list already has, while 7 is. Binding the
// same framebuffer again makes the positions due again, but not topology or stencil. Topology 5 is
// a strip, 4 a list.
TEST(D3D12CommandList, ConsecutiveDrawsSetTopologyStencilAndSamplePositionsOnlyWhenTheyChange) {
    ListFixture fixture;
    const auto strips = fixture.pipeline(RenderPrimitiveTopology::TRIANGLE_STRIP, 0);
    const auto lists = fixture.pipeline(RenderPrimitiveTopology::TRIANGLE_LIST, 7);
    const auto depth = fixture.texture(RenderTextureFlag::DEPTH_TARGET, 2, true);
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.depthAttachment = depth.get();
    const auto framebuffer = fixture.devices.device->createFramebuffer(framebufferDesc);
    fixture.list->setFramebuffer(framebuffer.get());
    fixture.list->setPipeline(strips.get());
    fixture.list->drawInstanced(3, 1, 0, 0);
    fixture.list->drawInstanced(4, 1, 0, 0);
    fixture.list->setPipeline(lists.get());
    fixture.list->drawInstanced(6, 2, 0, 0);
    fixture.list->setFramebuffer(framebuffer.get());
    fixture.list->drawIndexedInstanced(6, 2, 0, 0, 0);
    const std::string depthHandle = hex(static_cast<const D3D12Framebuffer&>(*framebuffer).depthHandle.ptr);
    EXPECT_EQ(fixture.calls(),
              (Calls{"OMSetRenderTargets 0 depth " + depthHandle, "SetPipelineState", "IASetPrimitiveTopology 5",
                     "SetSamplePositions 2 1", "DrawInstanced 3 1", "DrawInstanced 4 1", "SetPipelineState",
                     "IASetPrimitiveTopology 4", "OMSetStencilRef 7", "DrawInstanced 6 2",
                     "OMSetRenderTargets 0 depth " + depthHandle, "SetSamplePositions 2 1", "DrawIndexedInstanced"}));
}

// Before Close, end puts the default sample positions back, and begin forgets what was bound.
// Reset clears the D3D12 list's own state, so values remembered past it would make the second
// recording skip calls it needs.
TEST(D3D12CommandList, EndClearsActiveSamplePositionsAndTheNextRecordingStartsClean) {
    ListFixture fixture;
    const auto strips = fixture.pipeline(RenderPrimitiveTopology::TRIANGLE_STRIP, 3);
    const auto depth = fixture.texture(RenderTextureFlag::DEPTH_TARGET, 2, true);
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.depthAttachment = depth.get();
    const auto framebuffer = fixture.devices.device->createFramebuffer(framebufferDesc);
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 1, 0}};
    const auto set = fixture.devices.device->createDescriptorSet({ranges, 1});
    const RenderDescriptorSetDesc setDesc{ranges, 1};
    RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.descriptorSetDescs = &setDesc;
    layoutDesc.descriptorSetDescsCount = 1;
    const auto layout = fixture.layout(layoutDesc);
    // Touches framebuffer, pipeline, layout and descriptor heaps, so that a value left over from
    // the first recording would show as a missing call in the second.
    const auto record = [&] {
        fixture.list->setFramebuffer(framebuffer.get());
        fixture.list->setPipeline(strips.get());
        fixture.list->setGraphicsPipelineLayout(layout.get());
        fixture.list->setGraphicsDescriptorSet(set.get(), 0);
        fixture.list->drawInstanced(3, 1, 0, 0);
    };
    record();
    fixture.list->end();
    // A copy, because the log behind calls() is cleared before the second recording.
    const Calls first = fixture.calls();
    EXPECT_EQ(first.back(), "Close");
    EXPECT_EQ(first[first.size() - 2], "SetSamplePositions 0 0");
    fixture.list->begin();
    fixture.calls().clear();
    record();
    // The last two entries of first, the position reset and Close, come from end, which the second
    // recording has not reached.
    EXPECT_EQ(fixture.calls(), Calls(first.begin(), first.end() - 2)) << "topology, stencil, heaps and positions again";
}

// Offsets and sizes are given in bytes, rounded up to 32-bit values and cut at the end of the
// range. Offset 6 with size 6 becomes two values at 2; offset 8 with size 16 in the 12-byte range
// leaves one value at 2. With both left out the whole range is written, here three values at 0:
// the range's own offset of 16 does not count, as each range is a root parameter of its own.
TEST(D3D12CommandList, PushConstantsWriteWholeValuesOfTheirRootParameter) {
    ListFixture fixture;
    const RenderPushConstantRange ranges[] = {{0, 0, 0, 16, RenderShaderStageFlag::VERTEX},
                                              {1, 0, 16, 12, RenderShaderStageFlag::PIXEL}};
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = ranges;
    desc.pushConstantRangesCount = 2;
    const auto layout = fixture.layout(desc);
    const uint8_t data[16] = {};
    fixture.list->setGraphicsPipelineLayout(layout.get());
    fixture.list->setGraphicsPushConstants(0, data, 6, 6);
    fixture.list->setGraphicsPushConstants(1, data);
    fixture.list->setGraphicsPushConstants(1, data, 8, 16);
    fixture.list->setGraphicsPushConstants(2, data);
    // No compute layout is set yet, and the graphics one does not count for it, so this records
    // nothing.
    fixture.list->setComputePushConstants(0, data);
    fixture.list->setComputePipelineLayout(layout.get());
    // Ray tracing goes through the compute root signature; 5 bytes round up to two values.
    fixture.list->setRaytracingPushConstants(0, data, 0, 5);
    EXPECT_EQ(fixture.calls(), (Calls{"SetGraphicsRootSignature", "SetGraphicsRoot32BitConstants 0 2 2",
                                      "SetGraphicsRoot32BitConstants 1 3 0", "SetGraphicsRoot32BitConstants 1 1 2",
                                      "SetComputeRootSignature", "SetComputeRoot32BitConstants 0 2 0"}))
        << "a range past the layout's and a layout never set write nothing";
}

// Root parameters are numbered with push constants first, then the tables of each set. The push
// range takes 0, the first set takes 1 for its views and 2 for its sampler, as D3D12 keeps
// samplers in a heap of their own, and the second set takes 3. The heaps have to be set before
// tables that point into them; the compute binding reuses them without a second
// SetDescriptorHeaps.
TEST(D3D12CommandList, DescriptorSetsBindTheHeapsOnceThenTheirTablesAtTheLayoutsRootIndices) {
    ListFixture fixture;
    const RenderDescriptorRange first[] = {{RenderDescriptorRangeType::CONSTANT_BUFFER, 2, 0},
                                           {RenderDescriptorRangeType::SAMPLER, 1, 0}};
    const RenderDescriptorRange second[] = {{RenderDescriptorRangeType::TEXTURE, 1, 0}};
    const RenderDescriptorSetDesc sets[] = {{first, 2}, {second, 1}};
    const RenderPushConstantRange push[] = {{0, 0, 0, 4, RenderShaderStageFlag::VERTEX}};
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = push;
    desc.pushConstantRangesCount = 1;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;
    const auto layout = fixture.layout(desc);
    const auto firstSet = fixture.devices.device->createDescriptorSet(sets[0]);
    const auto secondSet = fixture.devices.device->createDescriptorSet(sets[1]);
    fixture.list->setGraphicsPipelineLayout(layout.get());
    fixture.list->setGraphicsDescriptorSet(firstSet.get(), 0);
    fixture.list->setGraphicsDescriptorSet(secondSet.get(), 1);
    fixture.list->setComputePipelineLayout(layout.get());
    fixture.list->setComputeDescriptorSet(secondSet.get(), 1);
    const auto& d3d = fixture.devices.d3d;
    const uint64_t views = d3d.heaps[0].gpuStart;
    const uint64_t samplers = d3d.heaps[1].gpuStart;
    // Distance between neighbouring descriptors. The first set holds two constant buffer views, so
    // the second set's texture starts at views + 2 * step.
    const uint64_t step = RecordingDevice::kIncrement;
    EXPECT_EQ(
        fixture.calls(),
        (Calls{"SetGraphicsRootSignature", "SetDescriptorHeaps 2", "SetGraphicsRootDescriptorTable 1 " + hex(views),
               "SetGraphicsRootDescriptorTable 2 " + hex(samplers),
               "SetGraphicsRootDescriptorTable 3 " + hex(views + 2 * step), "SetComputeRootSignature",
               "SetComputeRootDescriptorTable 3 " + hex(views + 2 * step)}));
    const auto& boundHeaps = d3d.lists.back().boundHeaps;
    ASSERT_EQ(boundHeaps.size(), 2u);
    EXPECT_EQ(boundHeaps[0], &d3d.heaps[0]);
    EXPECT_EQ(boundHeaps[1], &d3d.heaps[1]);
}

// Index 0 is bound at the buffer's address plus 0x40, through the constant buffer call that its
// type selects. Index 1 is past the layout's single root descriptor and records nothing.
TEST(D3D12CommandList, RootDescriptorsBindTheBufferAddressByTheirType) {
    ListFixture fixture;
    const RenderRootDescriptorDesc roots[] = {{0, 0, RenderRootDescriptorType::CONSTANT_BUFFER}};
    RenderPipelineLayoutDesc desc;
    desc.rootDescriptorDescs = roots;
    desc.rootDescriptorDescsCount = 1;
    const auto layout = fixture.layout(desc);
    const auto buffer = fixture.buffer(RenderBufferFlag::CONSTANT);
    fixture.list->setGraphicsPipelineLayout(layout.get());
    fixture.list->setGraphicsRootDescriptor(buffer->at(0x40), 0);
    fixture.list->setGraphicsRootDescriptor(buffer->at(0x40), 1);
    EXPECT_EQ(fixture.calls(), (Calls{"SetGraphicsRootSignature", "SetGraphicsRootConstantBufferView 0 " +
                                                                      hex(buffer->getDeviceAddress() + 0x40)}));
}

// Strides are looked up by slot number, not by position. Views start at slot 2, so the first view
// takes stride 12 from the second slot entry, and the next, at slot 3, takes 24. An entry reads
// address/size/stride; a null buffer gives address 0 but keeps its size and stride. A null view
// array unbinds the whole run of slots.
TEST(D3D12CommandList, VertexBuffersTakeTheStrideOfTheirInputSlotAndEmptyViewsUnbind) {
    ListFixture fixture;
    const auto buffer = fixture.buffer(RenderBufferFlag::VERTEX);
    const uint64_t address = buffer->getDeviceAddress();
    const RenderVertexBufferView views[] = {{buffer->at(16), 64}, {{nullptr, 0}, 32}};
    const RenderInputSlot slots[] = {{3, 24}, {2, 12}};
    fixture.list->setVertexBuffers(2, views, 2, slots);
    fixture.list->setVertexBuffers(0, nullptr, 2, nullptr);
    const RenderIndexBufferView index{buffer->at(8), 48, RenderFormat::R16_UINT};
    fixture.list->setIndexBuffer(&index);
    fixture.list->setIndexBuffer(nullptr);
    EXPECT_EQ(fixture.calls(),
              (Calls{"IASetVertexBuffers 2 2 " + hex(address + 16) + "/64/12 0x0/32/24", "IASetVertexBuffers 0 2 none",
                     "IASetIndexBuffer " + hex(address + 8) + "/48/" + std::to_string(DXGI_FORMAT_R16_UINT),
                     "IASetIndexBuffer none"}));
}

// The first clear after binding sends the depth target's sample positions, and the second finds
// them already set. In the depth calls, flag 1 is depth and 2 is stencil, followed by the depth
// value, the stencil value and the number of rectangles. Stencil 0x1FF arrives as 255, since D3D12
// takes eight bits.
TEST(D3D12CommandList, ClearsApplyTheFramebuffersPositionsAndNameTheirTargets) {
    ListFixture fixture;
    const auto color = fixture.texture(RenderTextureFlag::RENDER_TARGET);
    const auto depth = fixture.texture(RenderTextureFlag::DEPTH_TARGET, 2, true);
    const RenderTexture* colors[] = {color.get()};
    RenderFramebufferDesc desc;
    desc.colorAttachments = colors;
    desc.colorAttachmentsCount = 1;
    desc.depthAttachment = depth.get();
    const auto framebuffer = fixture.devices.device->createFramebuffer(desc);
    const auto& d3d12Framebuffer = static_cast<const D3D12Framebuffer&>(*framebuffer);
    fixture.list->clearDepth(true, true, 1.0f, 0, nullptr, 0);  // nothing bound yet: nothing to clear
    fixture.list->setFramebuffer(framebuffer.get());
    const RenderRect rect{0, 0, 8, 8};
    fixture.list->clearDepth(true, false, 1.0f, 3, &rect, 1);
    fixture.list->clearDepth(false, true, 0.0f, 0x1FF, nullptr, 0);
    fixture.list->clearColor(0, {0, 0, 0, 1});
    fixture.list->clearColor(1, {0, 0, 0, 1});  // no such attachment
    const std::string colorHandle = hex(d3d12Framebuffer.colorHandles[0].ptr);
    const std::string depthHandle = hex(d3d12Framebuffer.depthHandle.ptr);
    EXPECT_EQ(fixture.calls(),
              (Calls{"OMSetRenderTargets 1 " + colorHandle + " depth " + depthHandle, "SetSamplePositions 2 1",
                     "ClearDepthStencilView " + depthHandle + " 1 1.000000 3 1",
                     "ClearDepthStencilView " + depthHandle + " 2 0.000000 255 0", "ClearRenderTargetView"}));
}

// Subresources count the mips of one layer before the next layer: mip 2 of layer 3 with 5 mips is
// 2 + 3 * 5 = 17. A BC1 footprint is rounded up to whole blocks of 4 by 4 texels, so 5 by 6
// becomes 8 by 8. The row pitch comes from the row width of 9 texels, not from the width of 5.
TEST(D3D12CommandList, TextureCopiesNameSubresourcesMipsFirstAndFootprintsInWholeBlocks) {
    ListFixture fixture;
    const auto texture = fixture.texture(RenderTextureFlag::NONE, 1, false, 5);
    const auto buffer = fixture.buffer(RenderBufferFlag::NONE, RenderHeapType::UPLOAD);
    const auto source =
        RenderTextureCopyLocation::PlacedFootprint(buffer.get(), RenderFormat::BC1_UNORM, 5, 6, 1, 9, 512);
    fixture.list->copyTextureRegion(RenderTextureCopyLocation::Subresource(texture.get(), 2, 3), source, 4, 8, 0);
    ASSERT_EQ(fixture.devices.d3d.lists.back().copies.size(), 1u);
    const auto& copy = fixture.devices.d3d.lists.back().copies[0];
    EXPECT_EQ(copy.dst.Type, D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX);
    EXPECT_EQ(copy.dst.SubresourceIndex, 2u + 3u * 5u);
    EXPECT_EQ(copy.dst.pResource, texture->resource.get());
    EXPECT_EQ(copy.src.Type, D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT);
    EXPECT_EQ(copy.src.pResource, buffer->resource.get());
    EXPECT_EQ(copy.src.PlacedFootprint.Offset, 512u);
    EXPECT_EQ(copy.src.PlacedFootprint.Footprint.Format, DXGI_FORMAT_BC1_UNORM);
    EXPECT_EQ(copy.src.PlacedFootprint.Footprint.Width, 8u);
    EXPECT_EQ(copy.src.PlacedFootprint.Footprint.Height, 8u);
    EXPECT_EQ(copy.src.PlacedFootprint.Footprint.Depth, 1u);
    EXPECT_EQ(copy.src.PlacedFootprint.Footprint.RowPitch, 3u * 8u) << "nine texels are three blocks of 8 bytes";
    EXPECT_EQ(fixture.calls(), (Calls{"CopyTextureRegion 4,8,0"}));

    // An uncompressed format is not rounded: 5 by 6 stays as it is, and a row of 7 texels at 4
    // bytes gives 28.
    const D3D12_TEXTURE_COPY_LOCATION plain = textureCopyLocation(
        RenderTextureCopyLocation::PlacedFootprint(buffer.get(), RenderFormat::R16G16_FLOAT, 5, 6, 1, 7));
    EXPECT_EQ(plain.PlacedFootprint.Footprint.Width, 5u);
    EXPECT_EQ(plain.PlacedFootprint.Footprint.Height, 6u);
    EXPECT_EQ(plain.PlacedFootprint.Footprint.RowPitch, 28u);
}

// The destination decides. Copying or region-resolving into the located depth texture sets its
// positions, does the work and restores the default, so nothing carries over to later calls. The
// plain resolve goes into a texture without locations and sets none.
TEST(D3D12CommandList, CopiesAndResolvesIntoALocatedTextureSetItsPositionsAroundThemselves) {
    ListFixture fixture;
    const auto located = fixture.texture(RenderTextureFlag::DEPTH_TARGET, 4, true);
    const auto source = fixture.texture(RenderTextureFlag::DEPTH_TARGET, 4, false);
    const auto single = fixture.texture(RenderTextureFlag::RENDER_TARGET);
    fixture.list->copyTexture(located.get(), source.get());
    fixture.list->resolveTexture(single.get(), source.get());
    const RenderRect area{0, 0, 4, 4};
    fixture.list->resolveTextureRegion(located.get(), 1, 2, source.get(), &area, RenderResolveMode::MAX);
    EXPECT_EQ(fixture.calls(),
              (Calls{"SetSamplePositions 4 1", "CopyResource", "SetSamplePositions 0 0", "ResolveSubresource",
                     "SetSamplePositions 4 1", "ResolveSubresourceRegion", "SetSamplePositions 0 0"}));
}

// D3D12 writes a timestamp with EndQuery alone, without a BeginQuery. Each one is resolved
// straight away as a single query; a timestamp is 8 bytes, so slot 2 lands at byte 16.
TEST(D3D12CommandList, TimestampsAreWrittenAndResolvedIntoTheirSlotOfTheReadbackBuffer) {
    ListFixture fixture;
    const auto pool = fixture.devices.device->createQueryPool(4);
    fixture.list->writeTimestamp(pool.get(), 2);
    fixture.list->writeTimestamp(pool.get(), 4);  // past the pool: nothing
    // The pool was created last, so the newest resource is its readback buffer.
    const std::string readback = hex(fixture.devices.d3d.resources.back().address);
    EXPECT_EQ(fixture.calls(),
              (Calls{"EndQuery " + std::to_string(D3D12_QUERY_TYPE_TIMESTAMP) + " 2",
                     "ResolveQueryData " + std::to_string(D3D12_QUERY_TYPE_TIMESTAMP) + " 2 1 " + readback + " 16"}));
}

// Sample positions and region resolves need ID3D12GraphicsCommandList1, and ray dispatch needs
// ID3D12GraphicsCommandList4. With neither present those calls are left out, with nothing put in
// their place, while the barrier, the whole-texture copy and Close still go through.
TEST(D3D12CommandList, AnOlderDriversListSkipsSamplePositionsAndRegionResolves) {
    ListFixture fixture(RenderCommandListType::DIRECT, false);
    EXPECT_FALSE(fixture.d3d12List().commandList1);
    EXPECT_FALSE(fixture.d3d12List().commandList4);
    const auto depth = fixture.texture(RenderTextureFlag::DEPTH_TARGET, 2, true);
    const auto source = fixture.texture(RenderTextureFlag::DEPTH_TARGET, 2, false);
    const RenderTextureBarrier barrier[] = {{depth.get(), RenderTextureLayout::DEPTH_WRITE}};
    fixture.list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barrier, 1);
    fixture.list->copyTexture(depth.get(), source.get());
    fixture.list->resolveTextureRegion(depth.get(), 0, 0, source.get(), nullptr, RenderResolveMode::AVERAGE);
    fixture.list->traceRays(1, 1, 1, {}, {});
    fixture.list->end();
    EXPECT_EQ(fixture.calls(),
              (Calls{"ResourceBarrier " + barrierText(D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_DEPTH_WRITE),
                     "CopyResource", "Close"}));
}

// A table's address is the buffer address plus the group's offset plus its start index times the
// stride. For the miss group that is base + 64 + 1 * 64, with stride 64 and size 128 passed on
// unchanged.
TEST(D3D12CommandList, RaysAreDispatchedWithEachTableAtItsStartRecord) {
    ListFixture fixture;
    const auto table = fixture.buffer(RenderBufferFlag::SHADER_BINDING_TABLE);
    RenderShaderBindingGroupsInfo groups;
    groups.rayGen = {0, 64, 64, 0};
    groups.miss = {64, 64, 128, 1};
    // Keeps a copy of the description, as the caller's one need not outlive the call. The tables
    // in it are plain GPU addresses, so a member-wise copy is enough.
    struct DispatchList final : recording::RecordingID3D12GraphicsCommandList4 {
        void STDMETHODCALLTYPE DispatchRays(const D3D12_DISPATCH_RAYS_DESC* desc) override { dispatched = *desc; }
        D3D12_DISPATCH_RAYS_DESC dispatched = {};
    } rays;
    auto& list = fixture.d3d12List();
    // The list's smart pointer releases what it holds, so a reference is added for it first.
    rays.AddRef();
    list.commandList4 = ComReference<ID3D12GraphicsCommandList4>(&rays);
    list.traceRays(320, 240, 1, table->at(0x100), groups);
    const uint64_t base = table->getDeviceAddress() + 0x100;
    EXPECT_EQ(rays.dispatched.RayGenerationShaderRecord.StartAddress, base);
    EXPECT_EQ(rays.dispatched.RayGenerationShaderRecord.SizeInBytes, 64u);
    EXPECT_EQ(rays.dispatched.MissShaderTable.StartAddress, base + 64 + 64);
    EXPECT_EQ(rays.dispatched.MissShaderTable.SizeInBytes, 128u);
    EXPECT_EQ(rays.dispatched.MissShaderTable.StrideInBytes, 64u);
    EXPECT_EQ(rays.dispatched.HitGroupTable.StartAddress, 0u) << "a group without a table is zero";
    EXPECT_EQ(rays.dispatched.Width, 320u);
    // rays is declared after the fixture and is destroyed before it; without this the list would
    // later release an object that is gone.
    list.commandList4.reset();
}

}  // namespace
}  // namespace rhi
