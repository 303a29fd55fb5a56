// Command lists: one primary command buffer each, from a pool of its own. Render passes
// begin lazily at the first draw or clear after a framebuffer is set and end at anything
// that cannot run inside one (barriers, copies, a new framebuffer, end). Barriers use the
// layout and stages each resource remembers, so a caller only names the new state.

#include "render-interface/vulkan/vulkan_command_list.h"

#include "platform/thread_owned.h"
#include "render-interface/vulkan/vulkan_buffer.h"
#include "render-interface/vulkan/vulkan_command_queue.h"
#include "render-interface/vulkan/vulkan_descriptor_set.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_framebuffer.h"
#include "render-interface/vulkan/vulkan_pipeline.h"
#include "render-interface/vulkan/vulkan_pipeline_layout.h"
#include "render-interface/vulkan/vulkan_query_pool.h"
#include "render-interface/vulkan/vulkan_texture.h"

#include <vector>

namespace rhi {

namespace {

// Working arrays for the Vulkan calls below, one set per thread, so lists recorded on different
// threads do not share them. Each user clears its array before filling it, and clear() keeps the
// vector's capacity for the next call. The contents matter only until the vkCmd call returns,
// because Vulkan reads its array arguments while recording.
thread_local platform::ThreadOwned<std::vector<VkBufferMemoryBarrier>> bufferBarrierScratch;
thread_local platform::ThreadOwned<std::vector<VkImageMemoryBarrier>> imageBarrierScratch;
thread_local platform::ThreadOwned<std::vector<VkClearRect>> clearRectScratch;
thread_local platform::ThreadOwned<std::vector<VkViewport>> viewportScratch;
thread_local platform::ThreadOwned<std::vector<VkRect2D>> scissorScratch;
thread_local platform::ThreadOwned<std::vector<VkBuffer>> vertexBufferScratch;
thread_local platform::ThreadOwned<std::vector<VkDeviceSize>> vertexOffsetScratch;
thread_local platform::ThreadOwned<std::vector<VkImageCopy>> imageCopyScratch;
thread_local platform::ThreadOwned<std::vector<VkImageResolve>> imageResolveScratch;

// pushConstants intersects these masks with the stage flags of the chosen range, so an update
// names only stages of the kind being set.
constexpr VkShaderStageFlags ComputeStages = VK_SHADER_STAGE_COMPUTE_BIT;
constexpr VkShaderStageFlags GraphicsStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT |
                                              VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT |
                                              VK_SHADER_STAGE_GEOMETRY_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
constexpr VkShaderStageFlags RaytracingStages = VK_SHADER_STAGE_RAYGEN_BIT_KHR | VK_SHADER_STAGE_ANY_HIT_BIT_KHR |
                                                VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR | VK_SHADER_STAGE_MISS_BIT_KHR |
                                                VK_SHADER_STAGE_INTERSECTION_BIT_KHR | VK_SHADER_STAGE_CALLABLE_BIT_KHR;

// Turns edges into an offset and a size: left 10 and right 110 give x 10 and width 100. Right and
// bottom must not be less than left and top, since a negative difference would wrap to a huge
// unsigned extent.
VkRect2D toVkRect(const RenderRect& rect) {
    return {{rect.left, rect.top},
            {static_cast<uint32_t>(rect.right - rect.left), static_cast<uint32_t>(rect.bottom - rect.top)}};
}

VkViewport toVkViewport(const RenderViewport& viewport) {
    return {viewport.x, viewport.y, viewport.width, viewport.height, viewport.minDepth, viewport.maxDepth};
}

const VulkanTexture* asVulkan(const RenderTexture* texture) { return static_cast<const VulkanTexture*>(texture); }
const VulkanBuffer* asVulkan(const RenderBuffer* buffer) { return static_cast<const VulkanBuffer*>(buffer); }

// Drops the reference's offset, so callers that need it must pass it to Vulkan themselves. An
// empty reference gives a null handle, which setVertexBuffers may replace.
VkBuffer bufferOf(const RenderBufferReference& reference) {
    return reference.ref != nullptr ? asVulkan(reference.ref)->vk : VK_NULL_HANDLE;
}

// This is the layout known while recording, not one read back from the GPU. It is right only if
// lists that touch the same texture are submitted in the order they were recorded.
VkImageLayout currentLayout(const VulkanTexture* texture) { return toVk(texture->textureLayout); }

// Whole-texture copies and resolves go level by level over the destination's chain: both
// images must exist and the chain must be one a texture can have.
bool copiesWholeMipChains(const VulkanTexture* dst, const VulkanTexture* src) {
    // The level limit also bounds the loops in the callers, which add one region per destination
    // level.
    return dst->vk != VK_NULL_HANDLE && src->vk != VK_NULL_HANDLE && dst->desc.mipLevels <= MaxMipLevels;
}

}  // namespace

// Builds the union of the Vulkan stages for every set bit, so GRAPHICS and COPY together give both
// groups. NONE gives 0, which is why barriers() adds a stage of its own to each side before
// calling Vulkan.
VkPipelineStageFlags barrierStagesToVk(RenderBarrierStages stages, bool geometryShader, bool raytracing) {
    VkPipelineStageFlags flags = 0;
    if (stages & RenderBarrierStage::GRAPHICS) {
        flags |= VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT | VK_PIPELINE_STAGE_VERTEX_INPUT_BIT |
                 VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                 VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                 VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        // Vulkan allows the geometry stage bit in a barrier only when the device feature is
        // enabled, so it has to depend on the capability.
        if (geometryShader) {
            flags |= VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT;
        }
    }
    if (stages & RenderBarrierStage::COMPUTE) {
        flags |= VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
        // Ray tracing has no barrier stage of its own here: its shaders and acceleration structure
        // builds are covered by COMPUTE when the capability is present.
        if (raytracing) {
            flags |=
                VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR | VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR;
        }
    }
    if (stages & RenderBarrierStage::COPY) {
        // The host stage goes with transfers so that a COPY state also covers CPU access to mapped
        // memory, such as filling an upload buffer or reading back a result.
        flags |= VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT;
    }
    return flags;
}

// Describes one mip level of one array layer against a range of a buffer, for copies in either
// direction. The image offset is the destination corner when uploading and the source corner when
// reading back; the footprint gives the extent in both cases.
VkBufferImageCopy footprintCopyRegion(const RenderTextureCopyLocation& footprint, VkImageAspectFlags aspect,
                                      uint32_t mipLevel, uint32_t arrayIndex, VkOffset3D imageOffset) {
    const auto& placed = footprint.placedFootprint;
    const uint32_t blockWidth = formatBlockWidth(placed.format);
    VkBufferImageCopy region = {};
    region.bufferOffset = placed.offset;
    // Vulkan counts row length and image height in texels, not bytes, and wants whole blocks for
    // compressed formats. With a block width of 4, a row width of 30 becomes 32. The height is
    // rounded by the block width too, which assumes square blocks. The extent below stays
    // unrounded.
    region.bufferRowLength = static_cast<uint32_t>(alignUp(placed.rowWidth, blockWidth));
    region.bufferImageHeight = static_cast<uint32_t>(alignUp(placed.height, blockWidth));
    region.imageSubresource = {aspect, mipLevel, arrayIndex, 1};
    region.imageOffset = imageOffset;
    region.imageExtent = {placed.width, placed.height, placed.depth};
    return region;
}

// A failed step is reported rather than thrown and leaves its handle null, which is what the
// destructor tests. If the pool cannot be made, no command buffer is requested.
VulkanCommandList::VulkanCommandList(VulkanCommandQueue* commandQueue) : commandQueue(commandQueue) {
    VkDevice device = commandQueue->device->vk;
    VkCommandPoolCreateInfo poolInfo =
        makeVkStruct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // Without this flag the single buffer could not be reset on its own, which begin() does before
    // each recording.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    // Command buffers may be submitted only to queues of the family their pool was made for, so
    // the list is tied to its queue's family.
    poolInfo.queueFamilyIndex = commandQueue->familyIndex;
    VkResult result = vkCreateCommandPool(device, &poolInfo, nullptr, &commandPool);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateCommandPool", result);
        commandPool = VK_NULL_HANDLE;
        return;
    }
    VkCommandBufferAllocateInfo allocateInfo =
        makeVkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocateInfo.commandPool = commandPool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    result = vkAllocateCommandBuffers(device, &allocateInfo, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkAllocateCommandBuffers", result);
        vk = VK_NULL_HANDLE;
    }
}

// The device is reached through the queue, so both must still exist here. The GPU must also have
// finished with the command buffer, as Vulkan forbids freeing one that is pending. The buffer goes
// before the pool because freeing it needs the pool handle.
VulkanCommandList::~VulkanCommandList() {
    VkDevice device = commandQueue->device->vk;
    if (vk != VK_NULL_HANDLE) {
        vkFreeCommandBuffers(device, commandPool, 1, &vk);
    }
    if (commandPool != VK_NULL_HANDLE) {
        vkDestroyCommandPool(device, commandPool, nullptr);
    }
}

// Starts a new recording and discards the previous one. The caller must wait until the last
// submission of this list has finished, since a pending command buffer may not be reset.
void VulkanCommandList::begin() {
    vkResetCommandBuffer(vk, 0);
    VkCommandBufferBeginInfo beginInfo =
        makeVkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    // Each recording may be submitted once; submitting the work again takes another begin(),
    // recording and end().
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    const VkResult result = vkBeginCommandBuffer(vk, &beginInfo);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkBeginCommandBuffer", result);
    }
}

void VulkanCommandList::end() {
    // A command buffer cannot be ended inside a render pass, so one left open by the last draw or
    // clear is closed first.
    endActiveRenderPass();
    const VkResult result = vkEndCommandBuffer(vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkEndCommandBuffer", result);
        return;
    }
    // Bindings do not carry over between recordings in Vulkan, and the remembered state follows
    // suit: after the next begin() the framebuffer and pipeline layouts must be set again before
    // they are used.
    targetFramebuffer = nullptr;
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeRaytracingPipelineLayout = nullptr;
}

// Called before each draw and clear. It does nothing while a pass is open, so ten draws in a row
// share one pass, and nothing when no framebuffer is set.
void VulkanCommandList::checkActiveRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE || targetFramebuffer == nullptr) {
        return;
    }
    VkRenderPassBeginInfo beginInfo = makeVkStruct<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
    beginInfo.renderPass = targetFramebuffer->renderPass;
    beginInfo.framebuffer = targetFramebuffer->vk;
    // The pass covers the whole framebuffer from its origin; scissors and clear rectangles narrow
    // the work later. No clear values are given here, as clears are recorded separately through
    // clearAttachment.
    beginInfo.renderArea = {{0, 0}, {targetFramebuffer->width, targetFramebuffer->height}};
    vkCmdBeginRenderPass(vk, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);
    // The stored handle doubles as the flag for an open pass, so it must be set and reset together
    // with the begin and end commands.
    activeRenderPass = targetFramebuffer->renderPass;
}

// Harmless to call when no pass is open. It leaves targetFramebuffer alone, so a draw, a barrier
// and another draw record two passes on the same framebuffer. The load operations of the render
// pass apply again at the second begin.
void VulkanCommandList::endActiveRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE) {
        vkCmdEndRenderPass(vk);
        activeRenderPass = VK_NULL_HANDLE;
    }
}

// Records a single pipeline barrier for all the given resources. The source side comes from the
// stages and layout each resource remembers, the destination side from the arguments. The new
// state is stored while recording, so the next call starts from it even though the GPU has run
// nothing yet.
void VulkanCommandList::barriers(RenderBarrierStages stages, const RenderBufferBarrier* bufferBarriers,
                                 uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                 uint32_t textureBarriersCount) {
    if (bufferBarriersCount == 0 && textureBarriersCount == 0) {
        return;
    }
    // Inside a render pass Vulkan accepts only barriers that match a self-dependency of the
    // subpass, so the pass has to be closed first.
    endActiveRenderPass();
    const RenderDeviceCapabilities& capabilities = commandQueue->device->capabilities;
    auto stagesOf = [&](RenderBarrierStages s) {
        return barrierStagesToVk(s, capabilities.geometryShader, capabilities.raytracing);
    };
    // The added stages keep both masks from being empty, which core Vulkan does not allow by
    // default. With stages NONE the destination is just the bottom of the pipe; when every
    // resource still remembers NONE, the source is just the top.
    const VkPipelineStageFlags dstStages = stagesOf(stages) | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
    VkPipelineStageFlags srcStages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;

    bufferBarrierScratch->clear();
    for (uint32_t i = 0; i < bufferBarriersCount; i++) {
        auto* buffer = static_cast<VulkanBuffer*>(bufferBarriers[i].buffer);
        VkBufferMemoryBarrier barrier = makeVkStruct<VkBufferMemoryBarrier>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER);
        // Only stages are remembered, not kinds of access, so both sides name all memory reads and
        // writes. This fits any earlier or later use at the price of a broader flush than a
        // precise mask would need.
        barrier.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        // Ignored family indices mean no ownership transfer between queue families takes place.
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.buffer = buffer->vk;
        barrier.offset = 0;
        barrier.size = buffer->desc.size;
        bufferBarrierScratch->push_back(barrier);
        // The old stages must be read before the next line replaces them, or the barrier would
        // wait on the new use instead of the previous one.
        srcStages |= stagesOf(buffer->barrierStages);
        buffer->barrierStages = stages;
    }
    imageBarrierScratch->clear();
    for (uint32_t i = 0; i < textureBarriersCount; i++) {
        auto* texture = static_cast<VulkanTexture*>(textureBarriers[i].texture);
        VkImageMemoryBarrier barrier = makeVkStruct<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
        barrier.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        // The old layout must match the one the image is really in, or be undefined, in which case
        // Vulkan may drop the contents. Code that changes the layout by other means therefore has
        // to update textureLayout as well.
        barrier.oldLayout = toVk(texture->textureLayout);
        barrier.newLayout = toVk(textureBarriers[i].layout);
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = texture->vk;
        // The barrier covers all mip levels and array layers, because a texture remembers one
        // layout for the whole image. Moving a single level would make that record wrong for the
        // others.
        barrier.subresourceRange = {texture->barrierAspect(), 0, texture->desc.mipLevels, 0, texture->desc.arraySize};
        imageBarrierScratch->push_back(barrier);
        srcStages |= stagesOf(texture->barrierStages);
        // Stored after the barrier has taken the old values. A texture should appear once per
        // call: a second entry would start from the layout just written here, although both
        // entries belong to the same command and have no order between them.
        texture->textureLayout = textureBarriers[i].layout;
        texture->barrierStages = stages;
    }
    // The stage masks are shared by all the barriers. If a buffer was last used by COPY and a
    // texture by COMPUTE, both wait for the transfer, host and compute stages.
    vkCmdPipelineBarrier(vk, srcStages, dstStages, 0, 0, nullptr, static_cast<uint32_t>(bufferBarrierScratch->size()),
                         bufferBarrierScratch->data(), static_cast<uint32_t>(imageBarrierScratch->size()),
                         imageBarrierScratch->data());
}

void VulkanCommandList::dispatch(uint32_t x, uint32_t y, uint32_t z) { vkCmdDispatch(vk, x, y, z); }

// Ray tracing is not enabled by this back end; there is nothing to trace.
void VulkanCommandList::traceRays(uint32_t, uint32_t, uint32_t, RenderBufferReference,
                                  const RenderShaderBindingGroupsInfo&) {}

void VulkanCommandList::drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount,
                                      uint32_t startVertexLocation, uint32_t startInstanceLocation) {
    // Opens the pass for the current framebuffer if this is the first draw since it was set or
    // since the last pass was closed.
    checkActiveRenderPass();
    vkCmdDraw(vk, vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

void VulkanCommandList::drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                             uint32_t startIndexLocation, int32_t baseVertexLocation,
                                             uint32_t startInstanceLocation) {
    checkActiveRenderPass();
    vkCmdDrawIndexed(vk, indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                     startInstanceLocation);
}

// Each bind point keeps its own pipeline, so binding a compute pipeline leaves the graphics one in
// place. The pipeline layout is not taken from the pipeline; it has to be set through the method
// of the same kind.
void VulkanCommandList::setPipeline(const RenderPipeline* pipeline) {
    const auto* vulkanPipeline = static_cast<const VulkanRenderPipeline*>(pipeline);
    switch (vulkanPipeline->type) {
        case VulkanPipeline::Type::Compute:
            vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_COMPUTE, vulkanPipeline->vk);
            break;
        case VulkanPipeline::Type::Graphics:
            vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_GRAPHICS, vulkanPipeline->vk);
            break;
        case VulkanPipeline::Type::Raytracing:
            // A null handle may not be bound, so a ray tracing pipeline without one is skipped.
            if (vulkanPipeline->vk != VK_NULL_HANDLE) {
                vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, vulkanPipeline->vk);
            }
            break;
        default:
            break;
    }
}

// Records no command. The layout is only remembered for later push constants and descriptor sets
// of the same kind, so it must be set before them and stay alive until they are recorded. The
// graphics and ray tracing versions work the same way.
void VulkanCommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeComputePipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeGraphicsPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeRaytracingPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

// Shared by the three public setters, which supply their own layout and stage mask. Vulkan copies
// the data into the command buffer during the call, so the caller may reuse its memory afterwards.
void VulkanCommandList::pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags kindStages,
                                      uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) {
    // Push constants go through the layout of their kind and one of its ranges.
    if (layout == nullptr || rangeIndex >= layout->pushConstantRanges.size()) {
        // No Vulkan call has failed at this point. The error code only fills the report, and the
        // update is dropped while recording goes on.
        reportVulkanFailure("vkCmdPushConstants", VK_ERROR_INITIALIZATION_FAILED);
        return;
    }
    const VkPushConstantRange& range = layout->pushConstantRanges[rangeIndex];
    // The offset counts from the start of the range: a range at 16 with offset 4 and size 8 writes
    // bytes 20 to 27. A size of 0 stands for the size of the range, so data must then hold that
    // many bytes.
    vkCmdPushConstants(vk, layout->vk, range.stageFlags & kindStages, range.offset + offset,
                       size != 0 ? size : range.size, data);
}

void VulkanCommandList::setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) {
    pushConstants(activeComputePipelineLayout, ComputeStages, rangeIndex, data, offset, size);
}

void VulkanCommandList::setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                 uint32_t size) {
    pushConstants(activeGraphicsPipelineLayout, GraphicsStages, rangeIndex, data, offset, size);
}

void VulkanCommandList::setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                   uint32_t size) {
    pushConstants(activeRaytracingPipelineLayout, RaytracingStages, rangeIndex, data, offset, size);
}

// Binds one set at the given index, without dynamic offsets. The layout used here must be
// compatible with that of the pipeline in use when the draw or dispatch comes, or the binding does
// not apply to it. A missing layout or set is reported and leaves the earlier binding in place.
void VulkanCommandList::bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                                          RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    if (layout == nullptr || descriptorSet == nullptr) {
        reportVulkanFailure("vkCmdBindDescriptorSets", VK_ERROR_INITIALIZATION_FAILED);
        return;
    }
    VkDescriptorSet set = static_cast<VulkanDescriptorSet*>(descriptorSet)->vk;
    vkCmdBindDescriptorSets(vk, bindPoint, layout->vk, setIndex, 1, &set, 0, nullptr);
}

void VulkanCommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_COMPUTE, activeComputePipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_GRAPHICS, activeGraphicsPipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, activeRaytracingPipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setGraphicsRootDescriptor(RenderBufferReference, uint32_t) {}

void VulkanCommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    // A null view records nothing, so an index buffer bound earlier stays bound.
    if (view == nullptr) {
        return;
    }
    vkCmdBindIndexBuffer(vk, bufferOf(view->buffer), view->buffer.offset, toVkIndexType(view->format));
}

// Binds consecutive slots from startSlot: start 2 with three views fills slots 2, 3 and 4. The
// input slot argument is unused, since vkCmdBindVertexBuffers takes no strides. Null or empty
// views leave the present bindings as they are.
void VulkanCommandList::setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                         const RenderInputSlot*) {
    if (views == nullptr || viewCount == 0) {
        return;
    }
    const VulkanDevice* device = commandQueue->device;
    vertexBufferScratch->clear();
    vertexOffsetScratch->clear();
    for (uint32_t i = 0; i < viewCount; i++) {
        VkBuffer buffer = bufferOf(views[i].buffer);
        VkDeviceSize offset = views[i].buffer.offset;
        // Vulkan accepts a null vertex buffer only with the null descriptor feature. Without it
        // the device's stand-by buffer fills the slot, and the offset returns to 0 because the
        // caller's value might lie past the end of that buffer.
        if (buffer == VK_NULL_HANDLE && !device->nullDescriptorSupported) {
            buffer = device->nullBuffer->vk;
            offset = 0;
        }
        vertexBufferScratch->push_back(buffer);
        vertexOffsetScratch->push_back(offset);
    }
    // Both arrays must hold viewCount entries in slot order, which is why empty slots are filled
    // above rather than skipped.
    vkCmdBindVertexBuffers(vk, startSlot, viewCount, vertexBufferScratch->data(), vertexOffsetScratch->data());
}

// A single viewport is passed from the stack and larger counts go through the scratch array. The
// count must be at least 1, as Vulkan does not take an empty list.
void VulkanCommandList::setViewports(const RenderViewport* viewports, uint32_t count) {
    if (count == 1) {
        const VkViewport viewport = toVkViewport(viewports[0]);
        vkCmdSetViewport(vk, 0, 1, &viewport);
        return;
    }
    viewportScratch->clear();
    for (uint32_t i = 0; i < count; i++) {
        viewportScratch->push_back(toVkViewport(viewports[i]));
    }
    vkCmdSetViewport(vk, 0, count, viewportScratch->data());
}

// Takes the same two routes as setViewports, with the same lower limit of one. Edges become offset
// and size through toVkRect.
void VulkanCommandList::setScissors(const RenderRect* scissorRects, uint32_t count) {
    if (count == 1) {
        const VkRect2D rect = toVkRect(scissorRects[0]);
        vkCmdSetScissor(vk, 0, 1, &rect);
        return;
    }
    scissorScratch->clear();
    for (uint32_t i = 0; i < count; i++) {
        scissorScratch->push_back(toVkRect(scissorRects[i]));
    }
    vkCmdSetScissor(vk, 0, count, scissorScratch->data());
}

// The open pass belongs to the old framebuffer and must end before the target changes. The new
// pass waits for a draw or clear, so barriers recorded in between do not split it. Passing null
// leaves no target.
void VulkanCommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    endActiveRenderPass();
    targetFramebuffer = static_cast<const VulkanFramebuffer*>(framebuffer);
}

void VulkanCommandList::setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) {
    vkCmdSetDepthBias(vk, depthBias, depthBiasClamp, slopeScaledDepthBias);
}

void VulkanCommandList::clearAttachment(const VkClearAttachment& attachment, const RenderRect* clearRects,
                                        uint32_t clearRectsCount) {
    // Clears run inside the render pass of the framebuffer set; without one there is nothing
    // to clear.
    if (targetFramebuffer == nullptr) {
        reportVulkanFailure("vkCmdClearAttachments", VK_ERROR_INITIALIZATION_FAILED);
        return;
    }
    // vkCmdClearAttachments is valid only inside a render pass, so a clear that comes first after
    // setFramebuffer opens the pass itself.
    checkActiveRenderPass();
    clearRectScratch->clear();
    for (uint32_t i = 0; i < clearRectsCount; i++) {
        // The trailing 0 and 1 select the first layer only. Rectangles must lie within the render
        // area, which is the full framebuffer.
        clearRectScratch->push_back({toVkRect(clearRects[i]), 0, 1});
    }
    // No rectangles means the whole framebuffer. The entry is needed because Vulkan requires at
    // least one rectangle.
    if (clearRectsCount == 0) {
        clearRectScratch->push_back({{{0, 0}, {targetFramebuffer->getWidth(), targetFramebuffer->getHeight()}}, 0, 1});
    }
    vkCmdClearAttachments(vk, 1, &attachment, static_cast<uint32_t>(clearRectScratch->size()),
                          clearRectScratch->data());
}

// The index counts the colour attachments of the subpass, not all attachments of the framebuffer,
// so a depth attachment does not shift it.
void VulkanCommandList::clearColor(uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                                   uint32_t clearRectsCount) {
    VkClearAttachment attachment = {};
    attachment.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    attachment.colorAttachment = attachmentIndex;
    // The braces fill the first member of the Vulkan union, the float one, so the four channels
    // are passed as floating point values.
    attachment.clearValue.color = {{colorValue.r, colorValue.g, colorValue.b, colorValue.a}};
    clearAttachment(attachment, clearRects, clearRectsCount);
}

void VulkanCommandList::clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                                   const RenderRect* clearRects, uint32_t clearRectsCount) {
    VkClearAttachment attachment = {};
    // Depth and stencil can be cleared separately or in one command, and the aspect left out keeps
    // its contents. At least one flag must be true, because Vulkan requires a non-empty aspect
    // mask.
    attachment.aspectMask =
        (clearDepth ? VK_IMAGE_ASPECT_DEPTH_BIT : 0) | (clearStencil ? VK_IMAGE_ASPECT_STENCIL_BIT : 0);
    attachment.clearValue.depthStencil = {depthValue, stencilValue};
    clearAttachment(attachment, clearRects, clearRectsCount);
}

void VulkanCommandList::copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                                         uint64_t size) {
    endActiveRenderPass();
    // The Vulkan structure lists the source offset first, while this method takes the destination
    // first. Swapping the two would still compile, as both are plain 64-bit numbers.
    const VkBufferCopy region = {srcBuffer.offset, dstBuffer.offset, size};
    vkCmdCopyBuffer(vk, bufferOf(srcBuffer), bufferOf(dstBuffer), 1, &region);
}

void VulkanCommandList::copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) {
    endActiveRenderPass();
    // The length is that of the destination, so the source must be at least as large: filling a
    // 256-byte buffer reads 256 bytes even from a 1024-byte source.
    const VkBufferCopy region = {0, 0, asVulkan(dstBuffer)->desc.size};
    vkCmdCopyBuffer(vk, asVulkan(srcBuffer)->vk, asVulkan(dstBuffer)->vk, 1, &region);
}

// The location types choose between upload, readback and image copy. No path changes a layout, so
// barriers must already have put each texture in one that permits the copy. An upload ignores
// srcBox, and a readback ignores dstX, dstY and dstZ because the footprint carries its own buffer
// offset.
void VulkanCommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                          const RenderTextureCopyLocation& srcLocation, uint32_t dstX, uint32_t dstY,
                                          uint32_t dstZ, const RenderBox* srcBox) {
    endActiveRenderPass();
    // These two cases need one footprint and one subresource. The path after them reads the
    // texture of both locations, so a pair of footprints must not be passed; buffer to buffer
    // copies go through copyBufferRegion.
    const bool bufferToTexture = dstLocation.type == RenderTextureCopyType::SUBRESOURCE &&
                                 srcLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT;
    const bool textureToBuffer = dstLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT &&
                                 srcLocation.type == RenderTextureCopyType::SUBRESOURCE;
    if (bufferToTexture) {
        const VulkanTexture* texture = asVulkan(dstLocation.texture);
        const VkBufferImageCopy region =
            footprintCopyRegion(srcLocation, texture->barrierAspect(), dstLocation.subresource.mipLevel,
                                dstLocation.subresource.arrayIndex, {int32_t(dstX), int32_t(dstY), int32_t(dstZ)});
        vkCmdCopyBufferToImage(vk, asVulkan(srcLocation.buffer)->vk, texture->vk, currentLayout(texture), 1, &region);
        return;
    }
    if (textureToBuffer) {
        // Reading a texture back into a buffer footprint; the source box, when given, picks
        // the texels and the footprint's size is the copy's extent.
        const VulkanTexture* texture = asVulkan(srcLocation.texture);
        const VkOffset3D source =
            srcBox != nullptr ? VkOffset3D{srcBox->left, srcBox->top, srcBox->front} : VkOffset3D{0, 0, 0};
        const VkBufferImageCopy region =
            footprintCopyRegion(dstLocation, texture->barrierAspect(), srcLocation.subresource.mipLevel,
                                srcLocation.subresource.arrayIndex, source);
        vkCmdCopyImageToBuffer(vk, texture->vk, currentLayout(texture), asVulkan(dstLocation.buffer)->vk, 1, &region);
        return;
    }
    const VulkanTexture* dst = asVulkan(dstLocation.texture);
    const VulkanTexture* src = asVulkan(srcLocation.texture);
    VkImageCopy region = {};
    region.srcSubresource = {src->barrierAspect(), srcLocation.subresource.mipLevel, srcLocation.subresource.arrayIndex,
                             1};
    region.dstSubresource = {dst->barrierAspect(), dstLocation.subresource.mipLevel, dstLocation.subresource.arrayIndex,
                             1};
    region.dstOffset = {int32_t(dstX), int32_t(dstY), int32_t(dstZ)};
    // The box gives edges while Vulkan wants an origin and a size: left 8 and right 40 copy 32
    // texels from x 8. As with toVkRect, each far edge must not be less than its near edge.
    if (srcBox != nullptr) {
        region.srcOffset = {srcBox->left, srcBox->top, srcBox->front};
        region.extent = {uint32_t(srcBox->right - srcBox->left), uint32_t(srcBox->bottom - srcBox->top),
                         uint32_t(srcBox->back - srcBox->front)};
    } else {
        region.extent = {src->desc.width, src->desc.height, src->desc.depth};
    }
    vkCmdCopyImage(vk, src->vk, currentLayout(src), dst->vk, currentLayout(dst), 1, &region);
}

// Copies matching levels in one command. The source needs at least as many levels as the
// destination and the same size at each of them, since the extents come from the destination
// alone. A rejected pair is reported and nothing is copied.
void VulkanCommandList::copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    endActiveRenderPass();
    const VulkanTexture* dst = asVulkan(dstTexture);
    const VulkanTexture* src = asVulkan(srcTexture);
    if (!copiesWholeMipChains(dst, src)) {
        reportVulkanFailure("vkCmdCopyImage", VK_ERROR_INITIALIZATION_FAILED);
        return;
    }
    imageCopyScratch->clear();
    for (uint32_t level = 0; level < dst->desc.mipLevels; level++) {
        VkImageCopy region = {};
        region.srcSubresource = {src->barrierAspect(), level, 0, 1};
        region.dstSubresource = {dst->barrierAspect(), level, 0, 1};
        // The extent must shrink with the level: for a 256 by 128 texture, level 0 copies 256 by
        // 128 and level 3 copies 32 by 16.
        region.extent = {dst->mipWidth(level), dst->mipHeight(level), dst->mipDepth(level)};
        imageCopyScratch->push_back(region);
    }
    vkCmdCopyImage(vk, src->vk, currentLayout(src), dst->vk, currentLayout(dst),
                   static_cast<uint32_t>(imageCopyScratch->size()), imageCopyScratch->data());
}

void VulkanCommandList::resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    // A zero offset and a null rectangle make the region version take each level at its full size.
    resolveTextureRegion(dstTexture, 0, 0, srcTexture, nullptr, RenderResolveMode::AVERAGE);
}

// Gathers one region per destination level into a single command. The mode is not used, as
// vkCmdResolveImage has no argument for one. Vulkan requires a multisampled source and a
// single-sampled destination.
void VulkanCommandList::resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                                             const RenderTexture* srcTexture, const RenderRect* srcRect,
                                             RenderResolveMode) {
    const VulkanTexture* dst = asVulkan(dstTexture);
    const VulkanTexture* src = asVulkan(srcTexture);
    if (!copiesWholeMipChains(dst, src)) {
        reportVulkanFailure("vkCmdResolveImage", VK_ERROR_INITIALIZATION_FAILED);
        return;
    }
    imageResolveScratch->clear();
    for (uint32_t level = 0; level < dst->desc.mipLevels; level++) {
        VkImageResolve region = {};
        region.srcSubresource = {src->barrierAspect(), level, 0, 1};
        region.dstSubresource = {dst->barrierAspect(), level, 0, 1};
        region.dstOffset = {int32_t(dstX), int32_t(dstY), 0};
        if (srcRect != nullptr) {
            region.srcOffset = {srcRect->left, srcRect->top, 0};
            region.extent = {uint32_t(srcRect->right - srcRect->left), uint32_t(srcRect->bottom - srcRect->top),
                             dst->desc.depth};
        } else {
            region.extent = {dst->mipWidth(level), dst->mipHeight(level), dst->mipDepth(level)};
        }
        imageResolveScratch->push_back(region);
    }
    vkCmdResolveImage(vk, src->vk, currentLayout(src), dst->vk, currentLayout(dst),
                      static_cast<uint32_t>(imageResolveScratch->size()), imageResolveScratch->data());
}

// Acceleration structures never get a handle in this back end; there is nothing to build.
void VulkanCommandList::buildBottomLevelAS(const RenderAccelerationStructure*, RenderBufferReference,
                                           const RenderBottomLevelASBuildInfo&) {}

void VulkanCommandList::buildTopLevelAS(const RenderAccelerationStructure*, RenderBufferReference,
                                        RenderBufferReference, const RenderTopLevelASBuildInfo&) {}

void VulkanCommandList::discardTexture(const RenderTexture*) {}

// Vulkan requires a query to be reset before it is written again, so this must come before
// writeTimestamp for the same indices in each round of use.
void VulkanCommandList::resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex,
                                       uint32_t queryCount) {
    vkCmdResetQueryPool(vk, static_cast<const VulkanQueryPool*>(queryPool)->vk, queryFirstIndex, queryCount);
}

void VulkanCommandList::writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) {
    // At the bottom of the pipe the time is taken once all earlier commands have completed. Two
    // timestamps placed around some work therefore include its full execution; their difference is
    // in device ticks, not nanoseconds.
    vkCmdWriteTimestamp(vk, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, static_cast<const VulkanQueryPool*>(queryPool)->vk,
                        queryIndex);
}

}  // namespace rhi
