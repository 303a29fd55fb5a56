// Vulkan samplers made from the render interface's sampler description.

#include "render-interface/vulkan/vulkan_sampler.h"

#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"

namespace rhi {

// Translates the description field by field; the sampler keeps no copy of it, so later changes to
// the description have no effect.
VulkanSampler::VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc) : device(device) {
    VkSamplerCreateInfo createInfo = makeVkStruct<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    createInfo.magFilter = toVk(desc.magFilter);
    createInfo.minFilter = toVk(desc.minFilter);
    createInfo.mipmapMode = toVk(desc.mipmapMode);
    createInfo.addressModeU = toVk(desc.addressU);
    createInfo.addressModeV = toVk(desc.addressV);
    createInfo.addressModeW = toVk(desc.addressW);
    createInfo.mipLodBias = desc.mipLODBias;
    // Vulkan ignores maxAnisotropy and compareOp while their enable flags are off, so both can be
    // filled in unconditionally.
    createInfo.anisotropyEnable = desc.anisotropyEnabled;
    createInfo.maxAnisotropy = static_cast<float>(desc.maxAnisotropy);
    createInfo.compareEnable = desc.comparisonEnabled;
    createInfo.compareOp = toVk(desc.comparisonFunc);
    createInfo.minLod = desc.minLOD;
    createInfo.maxLod = desc.maxLOD;
    createInfo.borderColor = toVk(desc.borderColor);
    // Texture coordinates run from 0 to 1 across the image rather than in texels.
    createInfo.unnormalizedCoordinates = VK_FALSE;
    const VkResult result = vkCreateSampler(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateSampler", result);
        // The output handle is not to be relied on after a failure, so it is reset and the
        // destructor then skips it.
        vk = VK_NULL_HANDLE;
    }
}

VulkanSampler::~VulkanSampler() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroySampler(device->vk, vk, nullptr);
    }
}

}  // namespace rhi
