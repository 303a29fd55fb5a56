/*
 * Ties a Vulkan framebuffer to the render pass made for it; the constructor builds both and the
 * destructor destroys both. The attachment textures are borrowed, while depthView is owned and set
 * only for the combined depth and stencil format.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <memory>
#include <vector>

namespace rhi {

struct VulkanDevice;
struct VulkanTexture;
struct VulkanTextureView;

struct VulkanFramebuffer : RenderFramebuffer {
    VulkanDevice* device = nullptr;
    VkFramebuffer vk = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    std::vector<const VulkanTexture*> colorAttachments;
    const VulkanTexture* depthAttachment = nullptr;
    std::unique_ptr<VulkanTextureView> depthView;
    bool depthAttachmentReadOnly = false;
    uint32_t width = 0;
    uint32_t height = 0;

    VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc);
    ~VulkanFramebuffer() override;
    uint32_t getWidth() const override;
    uint32_t getHeight() const override;
};

}  // namespace rhi
