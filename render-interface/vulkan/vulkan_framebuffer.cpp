// Framebuffers and the render pass each one is begun with. A read-only depth attachment is
// kept in the read-only layout and, where the device allows it, neither loaded nor stored.

#include "render-interface/vulkan/vulkan_framebuffer.h"

#include "platform/thread_owned.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_render_pass.h"
#include "render-interface/vulkan/vulkan_texture.h"

namespace rhi {

namespace {

// Both lists are cleared and refilled by each constructor run, in the same order: entry i of one
// describes the same attachment as entry i of the other. The render pass and the framebuffer match
// attachments by that index, so a push to one needs a push to the other.
thread_local platform::ThreadOwned<std::vector<VkAttachmentDescription>> attachmentScratch;
thread_local platform::ThreadOwned<std::vector<VkImageView>> viewScratch;

// The cast works because Vulkan's sample-count bits equal the count itself, VK_SAMPLE_COUNT_4_BIT
// being 4. The texture's description must therefore hold a power of two.
VkSampleCountFlagBits sampleCountOf(const VulkanTexture* texture) {
    return static_cast<VkSampleCountFlagBits>(texture->desc.multisampling.sampleCount);
}

}  // namespace

// Gathers the attachments, colours first and depth last, then makes the render pass and the
// framebuffer from them. A failure throws nothing: it leaves vk null, which is what a caller has
// to check. The textures are only pointed to and must outlive the framebuffer.
VulkanFramebuffer::VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc)
    : device(device), depthAttachmentReadOnly(desc.depthAttachmentReadOnly) {
    attachmentScratch->clear();
    viewScratch->clear();
    for (uint32_t i = 0; i < desc.colorAttachmentsCount; i++) {
        const auto* view = desc.colorAttachmentViews != nullptr
                               ? static_cast<const VulkanTextureView*>(desc.colorAttachmentViews[i])
                               : nullptr;
        // A view takes precedence over the texture in the same slot. Without a view array, or with
        // a null entry in it, the texture's own image view is attached.
        const VulkanTexture* texture =
            view != nullptr ? view->texture : static_cast<const VulkanTexture*>(desc.colorAttachments[i]);
        // A view may reinterpret the texture in another format, and Vulkan wants the render pass
        // to name the format of the view attached.
        const VkFormat format = view != nullptr ? toVk(view->format) : texture->imageFormat;
        // The first colour attachment sets the size; the depth texture sets it only when there are
        // no colours.
        if (i == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        colorAttachments.push_back(texture);
        attachmentScratch->push_back(colorAttachmentDescription(format, sampleCountOf(texture)));
        viewScratch->push_back(view != nullptr ? view->vk : texture->imageView);
    }

    const bool hasDepth = desc.depthAttachment != nullptr || desc.depthAttachmentView != nullptr;
    if (hasDepth) {
        const auto* view = static_cast<const VulkanTextureView*>(desc.depthAttachmentView);
        const VulkanTexture* texture =
            view != nullptr ? view->texture : static_cast<const VulkanTexture*>(desc.depthAttachment);
        depthAttachment = texture;
        const RenderFormat format = view != nullptr ? view->format : texture->desc.format;
        VkImageView imageView = view != nullptr ? view->vk : texture->imageView;
        // For the combined depth and stencil format the framebuffer attaches a view of its own,
        // with the given view's mips and layers, or the whole texture's if none was given.
        // depthView owns it for as long as vk refers to it.
        if (format == RenderFormat::D32_FLOAT_S8_UINT) {
            RenderTextureViewDesc viewDesc;
            viewDesc.format = format;
            viewDesc.dimension = view != nullptr ? view->dimension : RenderTextureViewDimension::TEXTURE_2D;
            viewDesc.mipLevels = view != nullptr ? view->mipLevels : texture->desc.mipLevels;
            viewDesc.mipSlice = view != nullptr ? view->mipSlice : 0;
            viewDesc.arraySize = view != nullptr ? view->arraySize : texture->desc.arraySize;
            viewDesc.arrayIndex = view != nullptr ? view->arrayIndex : 0;
            depthView = std::make_unique<VulkanTextureView>(const_cast<VulkanTexture*>(texture), viewDesc);
            imageView = depthView->vk;
        }
        if (desc.colorAttachmentsCount == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        const VkImageLayout layout = depthAttachmentReadOnly ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL
                                                             : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        // Without device support a read-only depth attachment still gets the read-only layout,
        // just not the load and store operations that leave its contents alone.
        const bool neitherLoadNorStore = depthAttachmentReadOnly && device->loadStoreOpNoneSupported;
        attachmentScratch->push_back(
            depthAttachmentDescription(toVk(format), sampleCountOf(texture), layout, neitherLoadNorStore));
        viewScratch->push_back(imageView);
    }

    renderPass = createRenderPass(device, *attachmentScratch, hasDepth);
    if (renderPass == VK_NULL_HANDLE) {
        return;
    }

    VkFramebufferCreateInfo createInfo =
        makeVkStruct<VkFramebufferCreateInfo>(VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO);
    createInfo.renderPass = renderPass;
    createInfo.attachmentCount = static_cast<uint32_t>(viewScratch->size());
    createInfo.pAttachments = viewScratch->data();
    createInfo.width = width;
    createInfo.height = height;
    createInfo.layers = 1;
    const VkResult result = vkCreateFramebuffer(device->vk, &createInfo, nullptr, &vk);
    // The render pass is kept even though the framebuffer failed; the destructor destroys it.
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateFramebuffer", result);
        vk = VK_NULL_HANDLE;
    }
}

// Either handle may be null after a failed construction. The framebuffer goes first here, and
// depthView only after this body, as members do, so the framebuffer never outlasts the view it was
// made with.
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

}  // namespace rhi
