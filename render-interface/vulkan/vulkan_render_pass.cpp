// Render passes shared by pipelines and by the renderer's overlay: every attachment is
// loaded and stored in its attachment layout; the command lists move textures into those
// layouts with barriers before drawing.

#include "render-interface/vulkan/vulkan_render_pass.h"

#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"

#include <vector>

namespace rhi {

namespace {

thread_local std::vector<VkAttachmentDescription> attachmentScratch;
thread_local std::vector<VkAttachmentReference> referenceScratch;

} // namespace

VkRenderPass createRenderPass(VulkanDevice *device, const VkFormat *colorFormats, uint32_t colorFormatCount,
                              VkFormat depthFormat, VkSampleCountFlagBits sampleCount) {
    attachmentScratch.clear();
    referenceScratch.clear();
    for (uint32_t i = 0; i < colorFormatCount; i++) {
        VkAttachmentDescription attachment = {};
        attachment.format = colorFormats[i];
        attachment.samples = sampleCount;
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        attachment.initialLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        attachment.finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        attachmentScratch.push_back(attachment);
        referenceScratch.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
    }
    VkAttachmentReference depthReference = {colorFormatCount, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    const bool hasDepth = depthFormat != VK_FORMAT_UNDEFINED;
    if (hasDepth) {
        VkAttachmentDescription attachment = {};
        attachment.format = depthFormat;
        attachment.samples = sampleCount;
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.initialLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        attachment.finalLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        attachmentScratch.push_back(attachment);
    }
    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = colorFormatCount;
    subpass.pColorAttachments = referenceScratch.data();
    subpass.pDepthStencilAttachment = hasDepth ? &depthReference : nullptr;

    VkRenderPassCreateInfo createInfo = makeVkStruct<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
    createInfo.attachmentCount = static_cast<uint32_t>(attachmentScratch.size());
    createInfo.pAttachments = attachmentScratch.data();
    createInfo.subpassCount = 1;
    createInfo.pSubpasses = &subpass;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    const VkResult result = vkCreateRenderPass(device->vk, &createInfo, nullptr, &renderPass);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateRenderPass", result);
        return VK_NULL_HANDLE;
    }
    return renderPass;
}

} // namespace rhi
