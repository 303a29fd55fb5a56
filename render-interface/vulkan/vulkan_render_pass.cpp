// Render passes shared by pipelines, framebuffers and the renderer's overlay: every
// attachment is loaded and stored in its attachment layout; the command lists move textures
// into those layouts with barriers before drawing.

#include "render-interface/vulkan/vulkan_render_pass.h"

#include "platform/thread_owned.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"

namespace rhi {

namespace {

// Each thread has its own scratch lists, so render passes can be built on several threads without
// a lock, and clearing a list keeps its capacity for the next build.
thread_local platform::ThreadOwned<std::vector<VkAttachmentDescription>> attachmentScratch;
thread_local platform::ThreadOwned<std::vector<VkAttachmentReference>> referenceScratch;

}  // namespace

// Initial and final layout are the same, so the pass makes no layout change of its own. An
// undefined initial layout would let the driver discard the contents that the load operation is
// meant to keep.
VkAttachmentDescription colorAttachmentDescription(VkFormat format, VkSampleCountFlagBits sampleCount) {
    VkAttachmentDescription attachment = {};
    attachment.format = format;
    attachment.samples = sampleCount;
    attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    attachment.initialLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    attachment.finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    return attachment;
}

// With neitherLoadNorStore the pass neither reads nor writes the attachment through its load and
// store operations, which suits depth that is only tested. Those NONE values come from a device
// extension, so it must be enabled before the flag is used.
VkAttachmentDescription depthAttachmentDescription(VkFormat format, VkSampleCountFlagBits sampleCount,
                                                   VkImageLayout layout, bool neitherLoadNorStore) {
    VkAttachmentDescription attachment = {};
    attachment.format = format;
    attachment.samples = sampleCount;
    attachment.loadOp = neitherLoadNorStore ? VK_ATTACHMENT_LOAD_OP_NONE_EXT : VK_ATTACHMENT_LOAD_OP_LOAD;
    attachment.storeOp = neitherLoadNorStore ? VK_ATTACHMENT_STORE_OP_NONE_EXT : VK_ATTACHMENT_STORE_OP_STORE;
    // Stencil follows depth, so a combined format keeps its stencil contents as well.
    attachment.stencilLoadOp = attachment.loadOp;
    attachment.stencilStoreOp = attachment.storeOp;
    attachment.initialLayout = layout;
    attachment.finalLayout = layout;
    return attachment;
}

VkRenderPass createRenderPass(VulkanDevice* device, const std::vector<VkAttachmentDescription>& attachments,
                              bool hasDepth) {
    // The depth attachment is last, so its index equals the colour count: three attachments with
    // depth give colours 0 and 1 and depth 2. With hasDepth the list must not be empty, or the
    // subtraction wraps.
    const uint32_t colorCount = static_cast<uint32_t>(attachments.size()) - (hasDepth ? 1 : 0);
    referenceScratch->clear();
    for (uint32_t i = 0; i < colorCount; i++) {
        referenceScratch->push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
    }
    // Taking the layout from the attachment itself carries a read-only depth layout into the
    // subpass. Without depth this reference is built but not pointed to.
    const VkAttachmentReference depthReference = {
        colorCount, hasDepth ? attachments[colorCount].initialLayout : VK_IMAGE_LAYOUT_UNDEFINED};
    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = colorCount;
    subpass.pColorAttachments = referenceScratch->data();
    subpass.pDepthStencilAttachment = hasDepth ? &depthReference : nullptr;

    VkRenderPassCreateInfo createInfo = makeVkStruct<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
    createInfo.attachmentCount = static_cast<uint32_t>(attachments.size());
    createInfo.pAttachments = attachments.data();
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

// Builds the attachment list in colour-then-depth order, as the other overload expects, and hands
// it over. That overload fills only referenceScratch, so the list passed by reference stays intact
// while it runs.
VkRenderPass createRenderPass(VulkanDevice* device, const VkFormat* colorFormats, uint32_t colorFormatCount,
                              VkFormat depthFormat, VkSampleCountFlagBits sampleCount) {
    attachmentScratch->clear();
    for (uint32_t i = 0; i < colorFormatCount; i++) {
        attachmentScratch->push_back(colorAttachmentDescription(colorFormats[i], sampleCount));
    }
    const bool hasDepth = depthFormat != VK_FORMAT_UNDEFINED;
    if (hasDepth) {
        attachmentScratch->push_back(depthAttachmentDescription(
            depthFormat, sampleCount, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, false));
    }
    return createRenderPass(device, *attachmentScratch, hasDepth);
}

}  // namespace rhi
