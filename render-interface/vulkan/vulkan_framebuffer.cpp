// Framebuffers and the render pass each one is begun with. A read-only depth attachment is
// kept in the read-only layout and, where the device allows it, neither loaded nor stored.

#include "render-interface/vulkan/vulkan_framebuffer.h"

#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_texture.h"

namespace rhi {

namespace {

thread_local std::vector<VkAttachmentDescription> attachmentScratch;
thread_local std::vector<VkAttachmentReference> referenceScratch;
thread_local std::vector<VkImageView> viewScratch;

VkAttachmentDescription colorAttachmentFor(VkFormat format, const VulkanTexture *texture) {
    VkAttachmentDescription attachment = {};
    attachment.format = format;
    attachment.samples = static_cast<VkSampleCountFlagBits>(texture->desc.multisampling.sampleCount);
    attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    attachment.initialLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    attachment.finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    return attachment;
}

} // namespace

VulkanFramebuffer::VulkanFramebuffer(VulkanDevice *device, const RenderFramebufferDesc &desc)
    : device(device), depthAttachmentReadOnly(desc.depthAttachmentReadOnly) {
    attachmentScratch.clear();
    referenceScratch.clear();
    viewScratch.clear();
    for (uint32_t i = 0; i < desc.colorAttachmentsCount; i++) {
        const auto *view = desc.colorAttachmentViews != nullptr
            ? static_cast<const VulkanTextureView *>(desc.colorAttachmentViews[i]) : nullptr;
        const VulkanTexture *texture = view != nullptr ? view->texture : static_cast<const VulkanTexture *>(desc.colorAttachments[i]);
        const VkFormat format = view != nullptr ? toVk(view->format) : texture->imageFormat;
        if (i == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        colorAttachments.push_back(texture);
        attachmentScratch.push_back(colorAttachmentFor(format, texture));
        referenceScratch.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
        viewScratch.push_back(view != nullptr ? view->vk : texture->imageView);
    }

    VkAttachmentReference depthReference = {};
    const bool hasDepth = desc.depthAttachment != nullptr || desc.depthAttachmentView != nullptr;
    if (hasDepth) {
        const auto *view = static_cast<const VulkanTextureView *>(desc.depthAttachmentView);
        const VulkanTexture *texture = view != nullptr ? view->texture : static_cast<const VulkanTexture *>(desc.depthAttachment);
        depthAttachment = texture;
        const RenderFormat format = view != nullptr ? view->format : texture->desc.format;
        VkImageView imageView = view != nullptr ? view->vk : texture->imageView;
        if (format == RenderFormat::D32_FLOAT_S8_UINT) {
            RenderTextureViewDesc viewDesc;
            viewDesc.format = format;
            viewDesc.dimension = view != nullptr ? view->dimension : RenderTextureViewDimension::TEXTURE_2D;
            viewDesc.mipLevels = view != nullptr ? view->mipLevels : texture->desc.mipLevels;
            viewDesc.mipSlice = view != nullptr ? view->mipSlice : 0;
            viewDesc.arraySize = view != nullptr ? view->arraySize : texture->desc.arraySize;
            viewDesc.arrayIndex = view != nullptr ? view->arrayIndex : 0;
            depthView = std::make_unique<VulkanTextureView>(const_cast<VulkanTexture *>(texture), viewDesc);
            imageView = depthView->vk;
        }
        if (desc.colorAttachmentsCount == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        const VkImageLayout layout = depthAttachmentReadOnly ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL
                                                             : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        const bool neitherLoadNorStore = depthAttachmentReadOnly && device->loadStoreOpNoneSupported;
        VkAttachmentDescription attachment = {};
        attachment.format = toVk(format);
        attachment.samples = static_cast<VkSampleCountFlagBits>(texture->desc.multisampling.sampleCount);
        attachment.loadOp = neitherLoadNorStore ? VK_ATTACHMENT_LOAD_OP_NONE_EXT : VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = neitherLoadNorStore ? VK_ATTACHMENT_STORE_OP_NONE_EXT : VK_ATTACHMENT_STORE_OP_STORE;
        attachment.stencilLoadOp = attachment.loadOp;
        attachment.stencilStoreOp = attachment.storeOp;
        attachment.initialLayout = layout;
        attachment.finalLayout = layout;
        depthReference = {static_cast<uint32_t>(attachmentScratch.size()), layout};
        attachmentScratch.push_back(attachment);
        viewScratch.push_back(imageView);
    }

    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = static_cast<uint32_t>(referenceScratch.size());
    subpass.pColorAttachments = referenceScratch.data();
    subpass.pDepthStencilAttachment = hasDepth ? &depthReference : nullptr;
    VkRenderPassCreateInfo passInfo = makeVkStruct<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
    passInfo.attachmentCount = static_cast<uint32_t>(attachmentScratch.size());
    passInfo.pAttachments = attachmentScratch.data();
    passInfo.subpassCount = 1;
    passInfo.pSubpasses = &subpass;
    VkResult result = vkCreateRenderPass(device->vk, &passInfo, nullptr, &renderPass);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateRenderPass", result);
        renderPass = VK_NULL_HANDLE;
        return;
    }

    VkFramebufferCreateInfo createInfo = makeVkStruct<VkFramebufferCreateInfo>(VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO);
    createInfo.renderPass = renderPass;
    createInfo.attachmentCount = static_cast<uint32_t>(viewScratch.size());
    createInfo.pAttachments = viewScratch.data();
    createInfo.width = width;
    createInfo.height = height;
    createInfo.layers = 1;
    result = vkCreateFramebuffer(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateFramebuffer", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanFramebuffer::~VulkanFramebuffer() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyFramebuffer(device->vk, vk, nullptr);
    }
    if (renderPass != VK_NULL_HANDLE) {
        vkDestroyRenderPass(device->vk, renderPass, nullptr);
    }
}

uint32_t VulkanFramebuffer::getWidth() const { return width; }

uint32_t VulkanFramebuffer::getHeight() const { return height; }

} // namespace rhi
