/*
 * Declares a shader module kept with its own copy of the entry point name, so the caller's string
 * need not outlive the constructor; the device must outlive the shader.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <string>

namespace rhi {

struct VulkanDevice;

struct VulkanShader : RenderShader {
    VkShaderModule vk = VK_NULL_HANDLE;
    std::string entryPointName;
    VulkanDevice* device = nullptr;
    RenderShaderFormat format = RenderShaderFormat::UNKNOWN;

    VulkanShader(VulkanDevice* device, const void* data, uint64_t size, const char* entryPointName,
                 RenderShaderFormat format);
    ~VulkanShader() override;
};

}  // namespace rhi
