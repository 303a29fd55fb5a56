/*
 * Wraps a Vulkan buffer, and the typed views made over one, behind the renderer's general buffer
 * interface. Each buffer keeps its description and the stages that last used it. Command lists
 * read those stages as the source side of the next barrier and then overwrite them. A formatted
 * view holds a plain pointer back to its buffer.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"
#include "render-interface/vulkan/vulkan_memory_allocator.h"

namespace rhi {

struct VulkanDevice;
struct VulkanPool;

struct VulkanBuffer : RenderBuffer {
    VkBuffer vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    VulkanAllocation* allocation = nullptr;
    RenderBufferDesc desc;
    // NONE adds no stages to a barrier's source mask, so the first barrier waits for no earlier
    // use of this buffer.
    RenderBarrierStages barrierStages = RenderBarrierStage::NONE;

    VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc);
    ~VulkanBuffer() override;
    void* map(uint32_t subresource, const RenderRange* readRange) override;
    void unmap(uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    uint64_t getDeviceAddress() const override;
};

struct VulkanBufferFormattedView : RenderBufferFormattedView {
    VkBufferView vk = VK_NULL_HANDLE;
    VulkanBuffer* buffer = nullptr;

    VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format);
    ~VulkanBufferFormattedView() override;
};

// Vulkan usage bits of a buffer description, before the heap type's copy usages.
VkBufferUsageFlags bufferUsageForFlags(RenderBufferFlags flags, bool bufferDeviceAddress);

}  // namespace rhi
