// Command lists of the Direct3D 12 back end: the render interface's recording calls translated
// onto ID3D12GraphicsCommandList, with resource states tracked behind barriers and redundant
// state changes filtered out of the per-draw path. Scratch arrays are per thread, so lists on
// different threads record in parallel without allocating.

#include "render-interface/d3d12/d3d12_command_list.h"

#include "platform/thread_owned.h"
#include "render-interface/block_suballocator.h"
#include "render-interface/d3d12/d3d12_command_queue.h"
#include "render-interface/d3d12/d3d12_descriptor_set.h"
#include "render-interface/d3d12/d3d12_device.h"
#include "render-interface/d3d12/d3d12_failure.h"
#include "render-interface/d3d12/d3d12_formats.h"
#include "render-interface/d3d12/d3d12_memory.h"
#include "render-interface/d3d12/d3d12_raytracing.h"
#include "render-interface/d3d12/push_constant_words.h"
#include "render-interface/d3d12/resource_states.h"

#include <vector>

namespace rhi {

namespace {

// The casts in both overloads are unchecked, so the object must come from this back end. The
// pointer is borrowed: no reference is added, and the buffer or texture must outlive the GPU work
// that uses it.
ID3D12Resource* resourceOf(const RenderBuffer* buffer) {
    return buffer != nullptr ? static_cast<const D3D12Buffer*>(buffer)->resource.get() : nullptr;
}

ID3D12Resource* resourceOf(const RenderTexture* texture) {
    return texture != nullptr ? static_cast<const D3D12Texture*>(texture)->resource.get() : nullptr;
}

// A null reference gives address 0 and its offset is ignored, so an absent buffer never turns into
// a small non-zero address.
uint64_t addressOf(RenderBufferReference reference) {
    return reference.ref != nullptr ? reference.ref->getDeviceAddress() + reference.offset : 0;
}

// The rectangles of a clear or scissor call as Direct3D 12 takes them.
const D3D12_RECT* toRects(const RenderRect* rects, uint32_t count) {
    // The vector keeps its capacity between calls, so a thread allocates only when a call needs
    // more rectangles than any before it. The returned pointer is good until the next toRects call
    // on the same thread.
    thread_local platform::ThreadOwned<std::vector<D3D12_RECT>> convertedOfThread;
    std::vector<D3D12_RECT>& converted = *convertedOfThread;
    converted.clear();
    for (uint32_t i = 0; i < count; i++) {
        converted.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    }
    // A null pointer with a count of 0 is how Direct3D 12 is told to clear the whole view.
    return count > 0 ? converted.data() : nullptr;
}

// Locates one group of shader records in the binding table. startIndex moves the start but leaves
// the size alone, so size counts from the first record used. With the table at 0x10000, offset
// 256, startIndex 2 and stride 64, the range starts at 0x10000 + 256 + 128 = 0x10180.
D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE tableRange(uint64_t tableAddress,
                                                      const RenderShaderBindingGroupInfo& group) {
    // An all-zero range tells DispatchRays that the table is absent, whatever offset the group
    // carries.
    if (group.size == 0) {
        return {0, 0, 0};
    }
    return {tableAddress + group.offset + static_cast<uint64_t>(group.startIndex) * group.stride, group.size,
            group.stride};
}

}  // namespace

// Describes one side of a copy, either as texels laid out in a buffer or as a subresource of a
// texture. The resource pointer is borrowed, so the result is meant for immediate use in a copy
// call.
D3D12_TEXTURE_COPY_LOCATION textureCopyLocation(const RenderTextureCopyLocation& location) {
    D3D12_TEXTURE_COPY_LOCATION copy = {};
    if (location.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        const auto& placed = location.placedFootprint;
        // Block-compressed formats store 4 by 4 texel blocks, and a footprint must cover whole
        // blocks: a 5 by 3 mip becomes 8 by 4. For other formats the block is 1 and the sizes pass
        // unchanged.
        const uint32_t block = formatIsBlockCompressed(placed.format) ? 4 : 1;
        copy.pResource = resourceOf(location.buffer);
        copy.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        copy.PlacedFootprint.Offset = placed.offset;
        copy.PlacedFootprint.Footprint.Format = toDXGI(placed.format);
        copy.PlacedFootprint.Footprint.Width = static_cast<UINT>(alignUp(placed.width, block));
        copy.PlacedFootprint.Footprint.Height = static_cast<UINT>(alignUp(placed.height, block));
        copy.PlacedFootprint.Footprint.Depth = placed.depth;
        // The pitch is the number of blocks in a row times the bytes of one element. A rowWidth of
        // 126 in a compressed format with 8-byte blocks gives 128 / 4 * 8 = 256. Direct3D 12 wants
        // this pitch to be a multiple of 256, and no rounding to that happens here, so rowWidth
        // has to be chosen to meet it.
        copy.PlacedFootprint.Footprint.RowPitch =
            static_cast<UINT>(alignUp(placed.rowWidth, block) / block * formatElementSize(placed.format));
        return copy;
    }
    const auto* texture = static_cast<const D3D12Texture*>(location.texture);
    copy.pResource = resourceOf(location.texture);
    copy.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    const uint32_t mipLevels = texture != nullptr ? texture->desc.mipLevels : 1;
    // Subresources are numbered mip by mip within each array slice: mip 2 of slice 3 in a texture
    // with 5 mips is 2 + 3 * 5 = 17. This addresses the first plane only.
    copy.SubresourceIndex = location.subresource.mipLevel + location.subresource.arrayIndex * mipLevels;
    return copy;
}

// Builds the allocator and the list recorded into it. On failure it returns with commandList null,
// which begin and end check for, so a list that could not be created ignores both.
D3D12CommandList::D3D12CommandList(D3D12CommandQueue* queue) : queue(queue) {
    D3D12_COMMAND_LIST_TYPE listType;
    if (!queue->queue || !toD3D12ListType(queue->type, listType)) {
        return;
    }
    ID3D12Device* device = queue->device->d3d();
    HRESULT result =
        device->CreateCommandAllocator(listType, __uuidof(ID3D12CommandAllocator), commandAllocator.putVoid());
    if (FAILED(result)) {
        reportD3D12Failure("CreateCommandAllocator", result);
        commandAllocator.reset();
        return;
    }
    result = device->CreateCommandList(0, listType, commandAllocator.get(), nullptr,
                                       __uuidof(ID3D12GraphicsCommandList), commandList.putVoid());
    if (FAILED(result)) {
        reportD3D12Failure("CreateCommandList", result);
        commandList.reset();
        return;
    }
    // The newer interfaces are optional. commandList1 carries sample positions and region
    // resolves, commandList4 carries ray tracing, and the methods that need one test it before
    // use.
    if (FAILED(commandList->QueryInterface(__uuidof(ID3D12GraphicsCommandList1), commandList1.putVoid()))) {
        commandList1.reset();
    }
    if (FAILED(commandList->QueryInterface(__uuidof(ID3D12GraphicsCommandList4), commandList4.putVoid()))) {
        commandList4.reset();
    }
    // Direct3D 12 creates a list open for recording, while begin resets it, which requires a
    // closed one.
    commandList->Close();
}

// Starts a new recording over the same memory. The GPU must have finished the list's previous
// recording by now, because resetting the allocator reclaims the memory its commands live in.
void D3D12CommandList::begin() {
    if (!commandList) {
        return;
    }
    // The allocator goes first: it cannot be reset while a list is recording into it, and the
    // list's own Reset opens it again.
    commandAllocator->Reset();
    commandList->Reset(commandAllocator.get(), nullptr);
    open = true;
}

// Closes the recording and returns the cached state to what a freshly reset list holds. Without
// that, the next recording would compare against values from this one and skip state calls it
// needs.
void D3D12CommandList::end() {
    if (!commandList) {
        return;
    }
    // Has to come before Close, since it records a command.
    if (samplePositions.active() && commandList1) {
        samplePositions.clear(commandList1.get());
    }
    commandList->Close();
    open = false;
    targetFramebuffer = nullptr;
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeGraphicsPipeline = nullptr;
    // 0 is the undefined topology and, on the next line, the default stencil reference, which are
    // what Reset leaves on the list. The first draw with a pipeline therefore sets its topology,
    // and sets the stencil reference only if it is not 0.
    activeTopology = 0;
    activeStencilRef = 0;
    descriptorHeapsSet = false;
    samplePositions.reset();
}

// Turns the requested accesses and layouts into Direct3D 12 states and records only the barriers
// that each resource's state tracker asks for. Null resources are skipped. Most barriers are
// gathered into one call; transitions of depth targets with their own sample positions are
// recorded on the spot and so come ahead of the batch.
void D3D12CommandList::barriers(RenderBarrierStages stages, const RenderBufferBarrier* bufferBarriers,
                                uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                uint32_t textureBarriersCount) {
    thread_local platform::ThreadOwned<std::vector<D3D12_RESOURCE_BARRIER>> batchOfThread;
    std::vector<D3D12_RESOURCE_BARRIER>& batch = *batchOfThread;
    // The thread's vector still holds the barriers of the previous call.
    batch.clear();
    const RenderCommandListType queueType = queue->type;
    for (uint32_t i = 0; i < bufferBarriersCount; i++) {
        auto* buffer = static_cast<D3D12Buffer*>(bufferBarriers[i].buffer);
        if (buffer == nullptr) {
            continue;
        }
        const D3D12_RESOURCE_STATES wanted = bufferStateFor(buffer->desc.flags, bufferBarriers[i].access, stages);
        // An empty answer means that no barrier is needed. The queue type goes along because
        // compute and copy queues accept fewer states than direct ones.
        const auto barrier = buffer->states.request(buffer->resource.get(), wanted,
                                                    bufferIsShaderWritable(buffer->desc.flags), queueType);
        if (barrier) {
            batch.push_back(*barrier);
        }
    }
    for (uint32_t i = 0; i < textureBarriersCount; i++) {
        auto* texture = static_cast<D3D12Texture*>(textureBarriers[i].texture);
        if (texture == nullptr) {
            continue;
        }
        const D3D12_RESOURCE_STATES wanted = textureStateFor(textureBarriers[i].layout, texture->desc.flags, stages);
        const auto barrier = texture->states.request(texture->resource.get(), wanted,
                                                     textureIsShaderWritable(texture->desc.flags), queueType);
        // Written even when no barrier results, since two layouts can map to the same state. It
        // changes at recording time, not when the GPU gets there, so lists that use the same
        // texture should be submitted in the order they were recorded.
        texture->layout = textureBarriers[i].layout;
        if (!barrier) {
            continue;
        }
        // A depth target with sample locations of its own must change state with them set.
        const bool withPositions = barrier->Type == D3D12_RESOURCE_BARRIER_TYPE_TRANSITION &&
                                   (texture->desc.flags & RenderTextureFlag::DEPTH_TARGET) &&
                                   hasOwnSamplePositions(texture) && commandList1;
        // Sample positions are list state rather than part of a barrier, so such a transition
        // cannot wait in the batch: positions applied for a later texture would replace its own.
        if (withPositions) {
            samplePositions.apply(commandList1.get(), texture);
            commandList->ResourceBarrier(1, &*barrier);
        } else {
            batch.push_back(*barrier);
        }
    }
    // ResourceBarrier is not called with an empty batch, so a call in which nothing changes state
    // costs no command.
    if (!batch.empty()) {
        commandList->ResourceBarrier(static_cast<UINT>(batch.size()), batch.data());
    }
    // Positions set for a transition do not stay behind for later commands. prepareDraw and the
    // clears apply the framebuffer's positions again when they are needed.
    if (samplePositions.active() && commandList1) {
        samplePositions.clear(commandList1.get());
    }
}

// Records straight away, without a counterpart to prepareDraw: topology, stencil reference and
// framebuffer sample positions do not affect compute work. The pipeline, layout and descriptor
// sets must already be set.
void D3D12CommandList::dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) {
    commandList->Dispatch(threadGroupCountX, threadGroupCountY, threadGroupCountZ);
}

// Reads all four shader groups from one binding table buffer, each at its own offset. On a list
// without ID3D12GraphicsCommandList4 nothing is recorded.
void D3D12CommandList::traceRays(uint32_t width, uint32_t height, uint32_t depth,
                                 RenderBufferReference shaderBindingTable,
                                 const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) {
    if (!commandList4) {
        return;
    }
    const uint64_t table = addressOf(shaderBindingTable);
    D3D12_DISPATCH_RAYS_DESC desc = {};
    const auto rayGen = tableRange(table, shaderBindingGroupsInfo.rayGen);
    // The ray generation entry is a single record, so its range has no stride; the other three
    // tables are indexed and keep theirs.
    desc.RayGenerationShaderRecord = {rayGen.StartAddress, rayGen.SizeInBytes};
    desc.MissShaderTable = tableRange(table, shaderBindingGroupsInfo.miss);
    desc.HitGroupTable = tableRange(table, shaderBindingGroupsInfo.hitGroup);
    desc.CallableShaderTable = tableRange(table, shaderBindingGroupsInfo.callable);
    desc.Width = width;
    desc.Height = height;
    desc.Depth = depth;
    commandList4->DispatchRays(&desc);
}

// Brings the list's sample positions in line with the current depth target, or with none when no
// framebuffer or no depth target is set. It runs before each draw and clear, not just in
// setFramebuffer, because barriers and copies in between can change the positions.
void D3D12CommandList::applyFramebufferSamplePositions() {
    if (commandList1) {
        samplePositions.applyForFramebuffer(commandList1.get(),
                                            targetFramebuffer != nullptr ? targetFramebuffer->depthTarget : nullptr);
    }
}

// Sets the state that comes with the graphics pipeline but that Direct3D 12 keeps on the list.
// Leaving it until the draw means that switching pipelines several times between draws costs at
// most one call for each value.
void D3D12CommandList::prepareDraw() {
    if (activeGraphicsPipeline != nullptr) {
        // The cache holds what the list was last given, so two pipelines sharing a topology cause
        // one call, not two.
        if (static_cast<uint32_t>(activeGraphicsPipeline->topology) != activeTopology) {
            commandList->IASetPrimitiveTopology(activeGraphicsPipeline->topology);
            activeTopology = static_cast<uint32_t>(activeGraphicsPipeline->topology);
        }
        if (activeGraphicsPipeline->stencilReference != activeStencilRef) {
            commandList->OMSetStencilRef(activeGraphicsPipeline->stencilReference);
            activeStencilRef = activeGraphicsPipeline->stencilReference;
        }
    }
    applyFramebufferSamplePositions();
}

// Both draw calls go through prepareDraw first; a new kind of draw must do the same, or it runs
// with the topology and stencil reference of an earlier pipeline.
void D3D12CommandList::drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount,
                                     uint32_t startVertexLocation, uint32_t startInstanceLocation) {
    prepareDraw();
    commandList->DrawInstanced(vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

void D3D12CommandList::drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                            uint32_t startIndexLocation, int32_t baseVertexLocation,
                                            uint32_t startInstanceLocation) {
    prepareDraw();
    commandList->DrawIndexedInstanced(indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                                      startInstanceLocation);
}

// Finds the pipeline's kind by its dynamic type; a null pipeline matches none and changes nothing.
// For graphics the pointer is kept until end or the next graphics pipeline, so the object must
// stay alive while draws are recorded.
void D3D12CommandList::setPipeline(const RenderPipeline* pipeline) {
    if (const auto* graphics = dynamic_cast<const D3D12GraphicsPipeline*>(pipeline)) {
        commandList->SetPipelineState(graphics->pipelineState.get());
        activeGraphicsPipeline = graphics;
    } else if (const auto* compute = dynamic_cast<const D3D12ComputePipeline*>(pipeline)) {
        // activeGraphicsPipeline stays as it was, but Direct3D 12 has one pipeline slot for
        // compute and graphics. A draw after this needs its graphics pipeline set again.
        commandList->SetPipelineState(compute->pipelineState.get());
    } else if (const auto* raytracing = dynamic_cast<const D3D12RaytracingPipeline*>(pipeline)) {
        // Ray-tracing pipelines are state objects, which are bound through SetPipelineState1 and
        // not SetPipelineState.
        if (commandList4) {
            commandList4->SetPipelineState1(raytracing->stateObject.get());
        }
    }
}

// The layout is remembered because push constants and descriptor sets find their root indices in
// it, so it must be set before them. Changing the root signature also invalidates the arguments
// bound under the old one, which then have to be set again.
void D3D12CommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeComputePipelineLayout = static_cast<const D3D12PipelineLayout*>(pipelineLayout);
    commandList->SetComputeRootSignature(
        activeComputePipelineLayout != nullptr ? activeComputePipelineLayout->rootSignature.get() : nullptr);
}

// Graphics and compute keep separate root signatures, so setting this one leaves the compute
// layout and its arguments untouched.
void D3D12CommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeGraphicsPipelineLayout = static_cast<const D3D12PipelineLayout*>(pipelineLayout);
    commandList->SetGraphicsRootSignature(
        activeGraphicsPipelineLayout != nullptr ? activeGraphicsPipelineLayout->rootSignature.get() : nullptr);
}

// Shared by the compute and graphics calls. A missing layout or an unknown range is ignored.
// rangeIndex doubles as the root parameter index, so a layout must place its push constant ranges
// first in the root signature, in the same order.
void D3D12CommandList::setPushConstants(const D3D12PipelineLayout* layout, bool graphics, uint32_t rangeIndex,
                                        const void* data, uint32_t offset, uint32_t size) {
    if (layout == nullptr || rangeIndex >= layout->pushConstantRanges.size()) {
        return;
    }
    // Root constants are counted in 32-bit words, so the byte offset and size are converted.
    // words.first is the position within the range; data is read from its own start and must not
    // be advanced by offset.
    const PushConstantWords words = pushConstantWords(layout->pushConstantRanges[rangeIndex].size, offset, size);
    if (graphics) {
        commandList->SetGraphicsRoot32BitConstants(rangeIndex, words.count, data, words.first);
    } else {
        commandList->SetComputeRoot32BitConstants(rangeIndex, words.count, data, words.first);
    }
}

void D3D12CommandList::setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) {
    setPushConstants(activeComputePipelineLayout, false, rangeIndex, data, offset, size);
}

void D3D12CommandList::setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) {
    setPushConstants(activeGraphicsPipelineLayout, true, rangeIndex, data, offset, size);
}

// Binds the device's view and sampler heaps once per recording. Every descriptor set lives in
// these two, so switching sets never means switching heaps; end clears the flag because a reset
// list has none bound.
void D3D12CommandList::setDescriptorHeaps() {
    if (descriptorHeapsSet) {
        return;
    }
    D3D12Device* device = queue->device;
    ID3D12DescriptorHeap* heaps[] = {device->viewHeapAllocator()->heap(), device->samplerHeapAllocator()->heap()};
    commandList->SetDescriptorHeaps(2, heaps);
    descriptorHeapsSet = true;
}

// Points the root tables of one set at its descriptors. Only the table start is recorded, not the
// descriptors themselves.
void D3D12CommandList::setDescriptorSet(const D3D12PipelineLayout* layout, bool graphics,
                                        RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    // The heaps come first because a table handle is only valid for a heap that is bound at that
    // moment.
    setDescriptorHeaps();
    // The one bounds check stands for both root index arrays, so the layout must keep them equally
    // long.
    if (layout == nullptr || descriptorSet == nullptr || setIndex >= layout->setViewRootIndices.size()) {
        return;
    }
    const auto* set = static_cast<const D3D12DescriptorSet*>(descriptorSet);
    const auto bind = [&](uint32_t rootIndex, D3D12_GPU_DESCRIPTOR_HANDLE table) {
        if (graphics) {
            commandList->SetGraphicsRootDescriptorTable(rootIndex, table);
        } else {
            commandList->SetComputeRootDescriptorTable(rootIndex, table);
        }
    };
    // Views and samplers sit in different heaps and need a table each. A set without one of them
    // has no table start, and that root index is left alone.
    if (const auto views = set->viewTableStart()) {
        bind(layout->setViewRootIndices[setIndex], *views);
    }
    if (const auto samplers = set->samplerTableStart()) {
        bind(layout->setSamplerRootIndices[setIndex], *samplers);
    }
}

void D3D12CommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    setDescriptorSet(activeComputePipelineLayout, false, descriptorSet, setIndex);
}

void D3D12CommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    setDescriptorSet(activeGraphicsPipelineLayout, true, descriptorSet, setIndex);
}

// Binds a buffer by its address, without a descriptor. rootDescriptorIndex counts the layout's
// root descriptors, and root.rootIndex is the matching parameter in the root signature. An index
// out of range or an unset layout is ignored.
void D3D12CommandList::setGraphicsRootDescriptor(RenderBufferReference bufferReference, uint32_t rootDescriptorIndex) {
    if (activeGraphicsPipelineLayout == nullptr ||
        rootDescriptorIndex >= activeGraphicsPipelineLayout->rootDescriptors.size()) {
        return;
    }
    const auto& root = activeGraphicsPipelineLayout->rootDescriptors[rootDescriptorIndex];
    const uint64_t address = addressOf(bufferReference);
    // The call has to match the type declared in the root signature, so the choice follows the
    // layout and not the buffer.
    switch (root.type) {
        case RenderRootDescriptorType::CONSTANT_BUFFER:
            commandList->SetGraphicsRootConstantBufferView(root.rootIndex, address);
            break;
        case RenderRootDescriptorType::SHADER_RESOURCE:
            commandList->SetGraphicsRootShaderResourceView(root.rootIndex, address);
            break;
        case RenderRootDescriptorType::UNORDERED_ACCESS:
            commandList->SetGraphicsRootUnorderedAccessView(root.rootIndex, address);
            break;
        default:
            break;
    }
}

// Ray tracing has no bind point of its own in Direct3D 12: DispatchRays reads the compute root
// signature and its arguments. The three ray-tracing setters therefore share state with compute,
// and setting either replaces the other.
void D3D12CommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    setComputePipelineLayout(pipelineLayout);
}

void D3D12CommandList::setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                  uint32_t size) {
    setComputePushConstants(rangeIndex, data, offset, size);
}

void D3D12CommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    setComputeDescriptorSet(descriptorSet, setIndex);
}

// A null view unbinds the index buffer. Otherwise the view is described by address, so the
// buffer's offset is already part of BufferLocation and the size counts from there.
void D3D12CommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    if (view == nullptr) {
        commandList->IASetIndexBuffer(nullptr);
        return;
    }
    D3D12_INDEX_BUFFER_VIEW indexView = {};
    indexView.BufferLocation = addressOf(view->buffer);
    indexView.SizeInBytes = view->size;
    indexView.Format = toDXGI(view->format);
    commandList->IASetIndexBuffer(&indexView);
}

// Binds viewCount consecutive slots from startSlot; null views unbind those slots. The stride is
// not part of a view here, so it comes from inputSlots.
void D3D12CommandList::setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                        const RenderInputSlot* inputSlots) {
    if (views == nullptr) {
        commandList->IASetVertexBuffers(startSlot, viewCount, nullptr);
        return;
    }
    thread_local platform::ThreadOwned<std::vector<D3D12_VERTEX_BUFFER_VIEW>> convertedOfThread;
    std::vector<D3D12_VERTEX_BUFFER_VIEW>& converted = *convertedOfThread;
    converted.clear();
    for (uint32_t i = 0; i < viewCount; i++) {
        D3D12_VERTEX_BUFFER_VIEW view = {};
        view.BufferLocation = addressOf(views[i].buffer);
        view.SizeInBytes = views[i].size;
        // Slots are matched by number, not by position: with startSlot 2, view 1 looks for index
        // 3. The search reads up to viewCount entries, so inputSlots needs at least that many when
        // given. Without a match the stride stays 0.
        for (uint32_t j = 0; inputSlots != nullptr && j < viewCount; j++) {
            if (inputSlots[j].index == startSlot + i) {
                view.StrideInBytes = inputSlots[j].stride;
                break;
            }
        }
        converted.push_back(view);
    }
    commandList->IASetVertexBuffers(startSlot, viewCount, converted.data());
}

// Replaces all viewports at once, as Direct3D 12 does: those beyond count are no longer set.
void D3D12CommandList::setViewports(const RenderViewport* viewports, uint32_t count) {
    thread_local platform::ThreadOwned<std::vector<D3D12_VIEWPORT>> convertedOfThread;
    std::vector<D3D12_VIEWPORT>& converted = *convertedOfThread;
    converted.clear();
    for (uint32_t i = 0; i < count; i++) {
        const RenderViewport& v = viewports[i];
        converted.push_back({v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth});
    }
    commandList->RSSetViewports(count, converted.data());
}

void D3D12CommandList::setScissors(const RenderRect* scissorRects, uint32_t count) {
    commandList->RSSetScissorRects(count, toRects(scissorRects, count));
}

// Makes the framebuffer the target of later draws and clears. The pointer is kept until end or the
// next call, so the framebuffer must live that long. Its sample positions are not recorded yet;
// the next draw or clear does that.
void D3D12CommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    targetFramebuffer = static_cast<const D3D12Framebuffer*>(framebuffer);
    samplePositions.framebufferChanged();
    if (targetFramebuffer == nullptr) {
        commandList->OMSetRenderTargets(0, nullptr, FALSE, nullptr);
        return;
    }
    const auto& colors = targetFramebuffer->colorHandles;
    // FALSE says that the color handles are listed one by one and are not the start of a
    // contiguous range.
    commandList->OMSetRenderTargets(
        static_cast<UINT>(colors.size()), colors.empty() ? nullptr : colors.data(), FALSE,
        targetFramebuffer->depthTarget != nullptr ? &targetFramebuffer->depthHandle : nullptr);
}

// Clears one attachment of the current framebuffer and is ignored when there is no such
// attachment. Without rectangles the whole attachment is cleared.
void D3D12CommandList::clearColor(uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                                  uint32_t clearRectsCount) {
    if (targetFramebuffer == nullptr || attachmentIndex >= targetFramebuffer->colorHandles.size()) {
        return;
    }
    applyFramebufferSamplePositions();
    const FLOAT color[4] = {colorValue.r, colorValue.g, colorValue.b, colorValue.a};
    commandList->ClearRenderTargetView(targetFramebuffer->colorHandles[attachmentIndex], color, clearRectsCount,
                                       toRects(clearRects, clearRectsCount));
}

void D3D12CommandList::clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                                  const RenderRect* clearRects, uint32_t clearRectsCount) {
    if (targetFramebuffer == nullptr || targetFramebuffer->depthTarget == nullptr) {
        return;
    }
    // The depth target is cleared under the same sample positions as the draws that follow.
    applyFramebufferSamplePositions();
    uint32_t flags = 0;
    if (clearDepth) {
        flags |= D3D12_CLEAR_FLAG_DEPTH;
    }
    if (clearStencil) {
        flags |= D3D12_CLEAR_FLAG_STENCIL;
    }
    // The stencil buffer has 8 bits, so only the low byte of stencilValue counts: 0x1FF clears to
    // 0xFF.
    commandList->ClearDepthStencilView(targetFramebuffer->depthHandle, static_cast<D3D12_CLEAR_FLAGS>(flags),
                                       depthValue, static_cast<UINT8>(stencilValue), clearRectsCount,
                                       toRects(clearRects, clearRectsCount));
}

void D3D12CommandList::copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                                        uint64_t size) {
    commandList->CopyBufferRegion(resourceOf(dstBuffer.ref), dstBuffer.offset, resourceOf(srcBuffer.ref),
                                  srcBuffer.offset, size);
}

template <typename Operation>
void D3D12CommandList::withDestinationPositions(const RenderTexture* destination, Operation operation) {
    if (!commandList1) {
        operation();
        return;
    }
    samplePositions.around(commandList1.get(), static_cast<const D3D12Texture*>(destination), operation);
}

void D3D12CommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                         const RenderTextureCopyLocation& srcLocation, uint32_t dstX, uint32_t dstY,
                                         uint32_t dstZ, const RenderBox* srcBox) {
    const D3D12_TEXTURE_COPY_LOCATION dst = textureCopyLocation(dstLocation);
    const D3D12_TEXTURE_COPY_LOCATION src = textureCopyLocation(srcLocation);
    D3D12_BOX box = {};
    if (srcBox != nullptr) {
        box = {static_cast<UINT>(srcBox->left),  static_cast<UINT>(srcBox->top),    static_cast<UINT>(srcBox->front),
               static_cast<UINT>(srcBox->right), static_cast<UINT>(srcBox->bottom), static_cast<UINT>(srcBox->back)};
    }
    // A missing box is passed as null to copy the whole source; the zeroed box would be empty and
    // copy nothing.
    withDestinationPositions(dstLocation.texture, [&] {
        commandList->CopyTextureRegion(&dst, dstX, dstY, dstZ, &src, srcBox != nullptr ? &box : nullptr);
    });
}

// Copies the whole resource, so both buffers must have the same size; copyBufferRegion serves the
// other cases.
void D3D12CommandList::copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) {
    commandList->CopyResource(resourceOf(dstBuffer), resourceOf(srcBuffer));
}

// Copies every mip and slice, which requires two textures of matching dimensions and compatible
// formats.
void D3D12CommandList::copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    withDestinationPositions(dstTexture,
                             [&] { commandList->CopyResource(resourceOf(dstTexture), resourceOf(srcTexture)); });
}

// Resolves subresource 0 only, the first mip of the first slice, in the destination's format.
// dstTexture must not be null, since its format is read before anything is recorded.
void D3D12CommandList::resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    const DXGI_FORMAT format = toDXGI(static_cast<const D3D12Texture*>(dstTexture)->desc.format);
    withDestinationPositions(dstTexture, [&] {
        commandList->ResolveSubresource(resourceOf(dstTexture), 0, resourceOf(srcTexture), 0, format);
    });
}

// Resolves a rectangle of subresource 0 to a chosen position, with a choice of filter. It depends
// on ID3D12GraphicsCommandList1; on a list without it nothing is recorded and the destination
// keeps its contents.
void D3D12CommandList::resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                                            const RenderTexture* srcTexture, const RenderRect* srcRect,
                                            RenderResolveMode resolveMode) {
    if (!commandList1) {
        return;
    }
    // Every mode other than MIN and MAX resolves by averaging.
    D3D12_RESOLVE_MODE mode = D3D12_RESOLVE_MODE_AVERAGE;
    if (resolveMode == RenderResolveMode::MIN) {
        mode = D3D12_RESOLVE_MODE_MIN;
    } else if (resolveMode == RenderResolveMode::MAX) {
        mode = D3D12_RESOLVE_MODE_MAX;
    }
    const DXGI_FORMAT format = toDXGI(static_cast<const D3D12Texture*>(dstTexture)->desc.format);
    D3D12_RECT rect = {};
    if (srcRect != nullptr) {
        rect = {srcRect->left, srcRect->top, srcRect->right, srcRect->bottom};
    }
    // As with copies, a missing rectangle goes through as null and means the whole source.
    withDestinationPositions(dstTexture, [&] {
        commandList1->ResolveSubresourceRegion(resourceOf(dstTexture), 0, dstX, dstY, resourceOf(srcTexture), 0,
                                               srcRect != nullptr ? &rect : nullptr, format, mode);
    });
}

// The null region covers all subresources. Their contents are undefined afterwards, so the texture
// must be cleared or fully written before it is read.
void D3D12CommandList::discardTexture(const RenderTexture* texture) {
    commandList->DiscardResource(resourceOf(texture), nullptr);
}

// Records the timestamp and its copy to the readback buffer together, so no separate resolve step
// is needed. The value can be read only after the GPU has executed the list. A missing pool or
// heap, or an index past the pool's count, is ignored.
void D3D12CommandList::writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) {
    const auto* pool = static_cast<const D3D12QueryPool*>(queryPool);
    if (pool == nullptr || pool->queryHeap() == nullptr || queryIndex >= pool->getCount()) {
        return;
    }
    // A timestamp is a single moment, so Direct3D 12 takes it with EndQuery alone and no
    // BeginQuery.
    commandList->EndQuery(pool->queryHeap(), D3D12_QUERY_TYPE_TIMESTAMP, queryIndex);
    // Each result is 8 bytes and lands at its own index: query 5 is written at byte 40.
    commandList->ResolveQueryData(pool->queryHeap(), D3D12_QUERY_TYPE_TIMESTAMP, queryIndex, 1,
                                  pool->readbackBuffer()->resource.get(),
                                  static_cast<uint64_t>(queryIndex) * sizeof(uint64_t));
}

}  // namespace rhi
