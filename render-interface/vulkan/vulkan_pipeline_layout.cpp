// Pipeline layouts: push-constant ranges in description order and one set layout per
// descriptor-set description. Root descriptors have no Vulkan counterpart and are dropped.

#include "render-interface/vulkan/vulkan_pipeline_layout.h"

#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"

namespace rhi {

// Builds a VkPipelineLayout and owns the descriptor set layouts made for it, with entry i of
// descriptorSetLayouts serving as set i, and leaves vk null after reporting a failed create call.
VulkanPipelineLayout::VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& desc)
    : device(device) {
    for (uint32_t i = 0; i < desc.pushConstantRangesCount; i++) {
        const RenderPushConstantRange& range = desc.pushConstantRanges[i];
        pushConstantRanges.push_back({toVkShaderStages(range.stageFlags), range.offset, range.size});
    }
    // Vulkan wants the raw handles in one array, which is needed only until the create call;
    // ownership stays with descriptorSetLayouts.
    std::vector<VkDescriptorSetLayout> setLayouts;
    for (uint32_t i = 0; i < desc.descriptorSetDescsCount; i++) {
        const RenderDescriptorSetDesc& setDesc = desc.descriptorSetDescs[i];
        // A count of 0 is passed for sets whose last range is not boundless.
        const uint32_t variableCount = setDesc.lastRangeIsBoundless ? boundlessVariableCount(setDesc) : 0;
        descriptorSetLayouts.push_back(std::make_unique<VulkanDescriptorSetLayout>(device, setDesc, variableCount));
        setLayouts.push_back(descriptorSetLayouts.back()->vk);
    }
    VkPipelineLayoutCreateInfo createInfo =
        makeVkStruct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    createInfo.setLayoutCount = static_cast<uint32_t>(setLayouts.size());
    createInfo.pSetLayouts = setLayouts.data();
    createInfo.pushConstantRangeCount = static_cast<uint32_t>(pushConstantRanges.size());
    // This points into the member vector, so the ranges must be complete by now.
    createInfo.pPushConstantRanges = pushConstantRanges.data();
    const VkResult result = vkCreatePipelineLayout(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreatePipelineLayout", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanPipelineLayout::~VulkanPipelineLayout() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipelineLayout(device->vk, vk, nullptr);
    }
    // The set layouts are released after the pipeline layout that was built from them, including
    // when its creation failed.
    descriptorSetLayouts.clear();
}

}  // namespace rhi
