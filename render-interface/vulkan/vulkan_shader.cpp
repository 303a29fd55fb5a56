// Shader modules from SPIR-V words, with the entry point the pipelines will name.

#include "render-interface/vulkan/vulkan_shader.h"

#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"

namespace rhi {

// A null entry point name becomes an empty string, because building a std::string from null is
// undefined. The format is only stored.
VulkanShader::VulkanShader(VulkanDevice* device, const void* data, uint64_t size, const char* entryPointName,
                           RenderShaderFormat format)
    : entryPointName(entryPointName != nullptr ? entryPointName : ""), device(device), format(format) {
    VkShaderModuleCreateInfo createInfo =
        makeVkStruct<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    // Vulkan counts codeSize in bytes, not words, and wants a multiple of 4; data must be aligned
    // for 32-bit reads. It is needed only during the create call.
    createInfo.codeSize = size;
    createInfo.pCode = static_cast<const uint32_t*>(data);
    const VkResult result = vkCreateShaderModule(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateShaderModule", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanShader::~VulkanShader() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyShaderModule(device->vk, vk, nullptr);
    }
}

}  // namespace rhi
