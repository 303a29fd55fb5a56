/*
 * Declares the recorder that puts the interface's draw, dispatch, copy and query calls into one
 * VkCommandBuffer, which VulkanCommandQueue::executeCommandLists later submits by reading vk
 * straight from the list. Vulkan wants a pipeline layout with push constants and descriptor sets,
 * while the interface's calls pass just an index, so there is a current layout for each kind of
 * pipeline, to be set before them. The target framebuffer and render pass are state too, because
 * Vulkan allows draws only inside a render pass and dispatches and copies only outside one. A list
 * must be begun, recorded and ended before it is submitted.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

namespace rhi {

struct VulkanCommandQueue;
struct VulkanFramebuffer;
struct VulkanPipelineLayout;

struct VulkanCommandList : RenderCommandList {
    VkCommandBuffer vk = VK_NULL_HANDLE;
    // Vulkan requires external synchronization of the pool while a buffer from it is being
    // recorded, so two threads must not record from the same pool at once. The pool's queue family
    // must also match that of the queue the buffer is submitted to.
    VkCommandPool commandPool = VK_NULL_HANDLE;
    // VulkanCommandQueue::createCommandList passes itself to the constructor. This is a plain
    // pointer, so it does not keep the queue alive.
    VulkanCommandQueue* commandQueue = nullptr;
    // Like the layout pointers below, this does not own its object, which has to outlive its use
    // in recording.
    const VulkanFramebuffer* targetFramebuffer = nullptr;
    // Compute, graphics and ray tracing are separate bind points in Vulkan, so setting the layout
    // of one kind must leave the other two as they were.
    const VulkanPipelineLayout* activeComputePipelineLayout = nullptr;
    const VulkanPipelineLayout* activeGraphicsPipelineLayout = nullptr;
    const VulkanPipelineLayout* activeRaytracingPipelineLayout = nullptr;
    VkRenderPass activeRenderPass = VK_NULL_HANDLE;

    explicit VulkanCommandList(VulkanCommandQueue* commandQueue);
    ~VulkanCommandList() override;

    void begin() override;
    // Vulkan accepts a command buffer for submission only once it has been ended, and it cannot be
    // ended while a render pass is still open.
    void end() override;
    void barriers(RenderBarrierStages stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                  const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) override;
    void dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) override;
    void traceRays(uint32_t width, uint32_t height, uint32_t depth, RenderBufferReference shaderBindingTable,
                   const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) override;
    void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                       uint32_t startInstanceLocation) override;
    void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount, uint32_t startIndexLocation,
                              int32_t baseVertexLocation, uint32_t startInstanceLocation) override;
    void setPipeline(const RenderPipeline* pipeline) override;
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsRootDescriptor(RenderBufferReference bufferReference, uint32_t rootDescriptorIndex) override;
    void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setIndexBuffer(const RenderIndexBufferView* view) override;
    void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                          const RenderInputSlot* inputSlots) override;
    void setViewports(const RenderViewport* viewports, uint32_t count) override;
    void setScissors(const RenderRect* scissorRects, uint32_t count) override;
    void setFramebuffer(const RenderFramebuffer* framebuffer) override;
    void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) override;
    void clearColor(uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                    uint32_t clearRectsCount) override;
    void clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                    const RenderRect* clearRects, uint32_t clearRectsCount) override;
    void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer, uint64_t size) override;
    void copyTextureRegion(const RenderTextureCopyLocation& dstLocation, const RenderTextureCopyLocation& srcLocation,
                           uint32_t dstX, uint32_t dstY, uint32_t dstZ, const RenderBox* srcBox) override;
    void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) override;
    void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                              const RenderTexture* srcTexture, const RenderRect* srcRect,
                              RenderResolveMode resolveMode) override;
    void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                            RenderBufferReference scratchBuffer,
                            const RenderBottomLevelASBuildInfo& buildInfo) override;
    void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                         RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                         const RenderTopLevelASBuildInfo& buildInfo) override;
    void discardTexture(const RenderTexture* texture) override;
    // Vulkan requires a query to be reset before a timestamp is written to it again, and the reset
    // has to be recorded outside a render pass.
    void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) override;
    void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) override;

private:
    // Render passes cannot nest in Vulkan, and one cannot be ended unless it is open, so
    // activeRenderPass has to match what has been recorded so far.
    void checkActiveRenderPass();
    void endActiveRenderPass();
    // Takes the layout and stages as arguments, so one helper can serve the compute, graphics and
    // ray tracing variants. Vulkan requires offset and size to be multiples of 4.
    void pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags kindStages, uint32_t rangeIndex,
                       const void* data, uint32_t offset, uint32_t size);
    void bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                           RenderDescriptorSet* descriptorSet, uint32_t setIndex);
    // Vulkan clears attachments by rectangle only inside a render pass whose subpass uses them.
    void clearAttachment(const VkClearAttachment& attachment, const RenderRect* clearRects, uint32_t clearRectsCount);
};

// Pipeline stages a barrier of these rhi stages waits in or for.
VkPipelineStageFlags barrierStagesToVk(RenderBarrierStages stages, bool geometryShader, bool raytracing);

// The buffer layout of a copy between a buffer footprint and one texture subresource.
VkBufferImageCopy footprintCopyRegion(const RenderTextureCopyLocation& footprint, VkImageAspectFlags aspect,
                                      uint32_t mipLevel, uint32_t arrayIndex, VkOffset3D imageOffset);

}  // namespace rhi
