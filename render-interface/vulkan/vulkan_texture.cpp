// Vulkan images and image views behind the render interface's textures. Every texture can
// be sampled and copied both ways; render-target, depth-target and storage use follow its
// flags. The current layout and the stages of the last barrier live on the texture, so
// that barriers need to name only where the texture goes next.

#include "render-interface/vulkan/vulkan_texture.h"

#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_pool.h"

#include <algorithm>

namespace rhi {

// Picks the view type from the number of layers the view covers, not those of the texture. Six
// cube layers give one cube and 12 give a cube array. An unknown dimension gives the enum's end
// marker, which is not a usable type.
VkImageViewType viewTypeFor(RenderTextureViewDimension dimension, uint32_t layers) {
    switch (dimension) {
        case RenderTextureViewDimension::TEXTURE_1D:
            return layers >= 2 ? VK_IMAGE_VIEW_TYPE_1D_ARRAY : VK_IMAGE_VIEW_TYPE_1D;
        case RenderTextureViewDimension::TEXTURE_2D:
            return layers >= 2 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
        case RenderTextureViewDimension::TEXTURE_3D:
            return VK_IMAGE_VIEW_TYPE_3D;
        case RenderTextureViewDimension::TEXTURE_CUBE:
            return layers > 6 ? VK_IMAGE_VIEW_TYPE_CUBE_ARRAY : VK_IMAGE_VIEW_TYPE_CUBE;
        default:
            return VK_IMAGE_VIEW_TYPE_MAX_ENUM;
    }
}

// Has no cube case, so the default view of a six-layer cube texture is a 2D array; a cube view has
// to come from createTextureView.
VkImageViewType defaultViewTypeFor(RenderTextureDimension dimension, uint32_t arraySize) {
    switch (dimension) {
        case RenderTextureDimension::TEXTURE_1D:
            return arraySize > 1 ? VK_IMAGE_VIEW_TYPE_1D_ARRAY : VK_IMAGE_VIEW_TYPE_1D;
        case RenderTextureDimension::TEXTURE_2D:
            return arraySize > 1 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
        case RenderTextureDimension::TEXTURE_3D:
            return VK_IMAGE_VIEW_TYPE_3D;
        default:
            return VK_IMAGE_VIEW_TYPE_MAX_ENUM;
    }
}

namespace {

// Usage is fixed when the image is created, so a flag left out of the description cannot be made
// up for later.
VkImageUsageFlags imageUsageFor(RenderTextureFlags flags) {
    VkImageUsageFlags usage =
        VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    if (flags & RenderTextureFlag::RENDER_TARGET) usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (flags & RenderTextureFlag::DEPTH_TARGET) usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    if (flags & RenderTextureFlag::STORAGE) usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    return usage;
}

// Names depth alone even for a combined format, since a view that shaders sample may select only
// one of depth and stencil. barrierAspect covers both.
VkImageAspectFlags viewAspectFor(RenderTextureFlags flags) {
    return (flags & RenderTextureFlag::DEPTH_TARGET) ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
}

// Shifting a 32-bit size by 32 or more is undefined; past the chain every size is 1.
uint32_t mipExtent(uint32_t size, uint32_t level) { return level >= MaxMipLevels ? 1u : std::max(size >> level, 1u); }

}  // namespace

// Creates an image with its own memory, from the pool if one is given. On failure vk and the
// default view stay null, which is what VulkanTextureView checks for before it makes a view.
VulkanTexture::VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc)
    : device(device), pool(pool), ownership(true), desc(desc) {
    imageFormat = toVk(desc.format);
    imageSubresourceRange = {viewAspectFor(desc.flags), 0, desc.mipLevels, 0, desc.arraySize};
    if (desc.mipLevels > MaxMipLevels) {
        reportVulkanFailure("vmaCreateImage", VK_ERROR_INITIALIZATION_FAILED);
        return;
    }

    VkImageCreateInfo createInfo = makeVkStruct<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    createInfo.imageType = toVk(desc.dimension);
    createInfo.format = imageFormat;
    createInfo.extent = {desc.width, desc.height, desc.depth};
    createInfo.mipLevels = desc.mipLevels;
    createInfo.arrayLayers = desc.arraySize;
    createInfo.samples = static_cast<VkSampleCountFlagBits>(desc.multisampling.sampleCount);
    createInfo.tiling = toVk(desc.textureArrangement);
    createInfo.usage = imageUsageFor(desc.flags);
    if (desc.multisampling.sampleLocationsEnabled && (desc.flags & RenderTextureFlag::DEPTH_TARGET)) {
        createInfo.flags |= VK_IMAGE_CREATE_SAMPLE_LOCATIONS_COMPATIBLE_DEPTH_BIT_EXT;
    }
    // Without this flag Vulkan does not allow cube views of the image.
    if (desc.flags & RenderTextureFlag::CUBE) {
        createInfo.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    }
    createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // A new image has no defined contents or layout, so a barrier must move it to a real layout
    // before its first use.
    createInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;

    VulkanAllocationRequest request;
    request.typeRequest = memoryRequestForHeap(RenderHeapType::DEFAULT, true);
    // Drops the heap request's list of memory properties to avoid, so that they play no part in
    // placing textures.
    request.typeRequest.notPreferred = 0;
    request.dedicated = desc.committed;
    // A pool whose own creation failed has a null handle, so the texture is then created just as
    // if no pool had been given.
    const VkResult result =
        device->allocator->createImage(createInfo, request, pool != nullptr ? pool->vk : nullptr, &vk, &allocation);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vmaCreateImage", result);
        return;
    }
    createDefaultView(imageFormat);
}

// Wraps an image that belongs to someone else, such as a swap chain. The destructor leaves the
// image alone, and no view exists until createDefaultView is called.
VulkanTexture::VulkanTexture(VulkanDevice* device, const RenderTextureDesc& desc, VkImage image)
    : vk(image), device(device), ownership(false), desc(desc) {
    imageFormat = toVk(desc.format);
    imageSubresourceRange = {viewAspectFor(desc.flags), 0, desc.mipLevels, 0, desc.arraySize};
}

// The view goes before the image it refers to.
VulkanTexture::~VulkanTexture() {
    destroyDefaultView();
    if (ownership && vk != VK_NULL_HANDLE) {
        device->allocator->destroyImage(vk, allocation);
    }
}

// Overwrites imageView without releasing it, so an earlier view must be destroyed first. The
// format is a parameter because a swap chain passes its surface's format.
void VulkanTexture::createDefaultView(VkFormat viewFormat) {
    VkImageViewCreateInfo createInfo = makeVkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    createInfo.image = vk;
    createInfo.viewType = defaultViewTypeFor(desc.dimension, desc.arraySize);
    createInfo.format = viewFormat;
    createInfo.components = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                             VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY};
    createInfo.subresourceRange = imageSubresourceRange;
    const VkResult result = vkCreateImageView(device->vk, &createInfo, nullptr, &imageView);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateImageView", result);
        imageView = VK_NULL_HANDLE;
    }
}

// Resetting the handle makes a second call harmless: the swap chain destroys the views early, and
// the texture's destructor calls this again.
void VulkanTexture::destroyDefaultView() {
    if (imageView != VK_NULL_HANDLE) {
        vkDestroyImageView(device->vk, imageView, nullptr);
        imageView = VK_NULL_HANDLE;
    }
}

// A barrier on a combined depth-stencil image has to name both aspects by default, unlike a view,
// hence the separate rule for the format with stencil.
VkImageAspectFlags VulkanTexture::barrierAspect() const {
    if (!(desc.flags & RenderTextureFlag::DEPTH_TARGET)) {
        return VK_IMAGE_ASPECT_COLOR_BIT;
    }
    return desc.format == RenderFormat::D32_FLOAT_S8_UINT ? (VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT)
                                                          : VK_IMAGE_ASPECT_DEPTH_BIT;
}

// Each level halves the size, rounding down, but never below 1: a width of 300 is 75 at level 2,
// and at level 9 the shift gives 0, which is raised to 1.
uint32_t VulkanTexture::mipWidth(uint32_t level) const { return mipExtent(desc.width, level); }
uint32_t VulkanTexture::mipHeight(uint32_t level) const { return mipExtent(desc.height, level); }
uint32_t VulkanTexture::mipDepth(uint32_t level) const { return mipExtent(desc.depth, level); }

// The view keeps a plain pointer to this texture, so the texture must outlive it.
std::unique_ptr<RenderTextureView> VulkanTexture::createTextureView(const RenderTextureViewDesc& viewDesc) {
    return std::make_unique<VulkanTextureView>(this, viewDesc);
}

// Names are accepted and ignored.
void VulkanTexture::setName(const std::string&) {}

VulkanTextureView::VulkanTextureView(VulkanTexture* texture, const RenderTextureViewDesc& desc)
    : texture(texture),
      format(desc.format),
      dimension(desc.dimension),
      mipSlice(desc.mipSlice),
      arrayIndex(desc.arrayIndex) {
    // A view that starts past the texture's last mip or layer covers nothing and would be
    // invalid; it is refused instead of wrapping the count around. So is a view of a texture
    // whose image was refused.
    if (texture->vk == VK_NULL_HANDLE || desc.mipSlice >= std::min(texture->desc.mipLevels, MaxMipLevels) ||
        desc.arrayIndex >= texture->desc.arraySize) {
        reportVulkanFailure("vkCreateImageView", VK_ERROR_INITIALIZATION_FAILED);
        return;
    }
    // Counts are cut to what remains after the start, so a caller may ask for more than exists:
    // with 10 mips, starting at 8 and asking for 4 gives 2. The check above keeps both
    // subtractions from wrapping.
    arraySize = std::min(texture->desc.arraySize - desc.arrayIndex, desc.arraySize);
    mipLevels = std::min(texture->desc.mipLevels - desc.mipSlice, desc.mipLevels);

    VkImageViewCreateInfo createInfo = makeVkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    createInfo.image = texture->vk;
    // Uses the reduced layer count, so a 2D view that asks for 4 layers but gets 1 is a plain 2D
    // view, not an array.
    createInfo.viewType = viewTypeFor(desc.dimension, arraySize);
    createInfo.format = toVk(desc.format);
    createInfo.components = {toVk(desc.componentMapping.r), toVk(desc.componentMapping.g),
                             toVk(desc.componentMapping.b), toVk(desc.componentMapping.a)};
    // The aspect comes from the texture, so views of depth targets select depth whatever the
    // description says.
    createInfo.subresourceRange = {texture->imageSubresourceRange.aspectMask, desc.mipSlice, mipLevels, desc.arrayIndex,
                                   arraySize};
    const VkResult result = vkCreateImageView(texture->device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateImageView", result);
        vk = VK_NULL_HANDLE;
    }
}

// Reaches the device through the texture, which must therefore still exist here.
VulkanTextureView::~VulkanTextureView() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyImageView(texture->device->vk, vk, nullptr);
    }
}

}  // namespace rhi
