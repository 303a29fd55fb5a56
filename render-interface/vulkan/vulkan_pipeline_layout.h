/*
 * Holds a Vulkan pipeline layout together with its push-constant ranges and the descriptor set
 * layouts, which it owns through unique pointers, so destroying the object releases those set
 * layouts too.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_descriptor_set.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <memory>
#include <vector>

namespace rhi {

struct VulkanDevice;

struct VulkanPipelineLayout : RenderPipelineLayout {
    VkPipelineLayout vk = VK_NULL_HANDLE;
    std::vector<VkPushConstantRange> pushConstantRanges;
    std::vector<std::unique_ptr<VulkanDescriptorSetLayout>> descriptorSetLayouts;
    VulkanDevice* device = nullptr;

    VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& desc);
    ~VulkanPipelineLayout() override;
};

}  // namespace rhi
