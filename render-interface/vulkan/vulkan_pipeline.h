#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <map>
#include <string>

namespace rhi {

struct VulkanDevice;

struct VulkanPipeline {
    enum class Type : uint32_t { Unknown = 0, Compute = 1, Graphics = 2, Raytracing = 3 };

    VulkanDevice* device = nullptr;
    Type type = Type::Unknown;
    VkPipeline vk = VK_NULL_HANDLE;
};

// Common base of the three pipeline kinds, so that a command list can reach the Vulkan
// side of any pipeline it is given.
struct VulkanRenderPipeline : RenderPipeline, VulkanPipeline {
    VulkanRenderPipeline(VulkanDevice* device, Type type);
    ~VulkanRenderPipeline() override;
    void setName(const std::string& name) const override;
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

struct VulkanComputePipeline : VulkanRenderPipeline {
    VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc);
};

struct VulkanGraphicsPipeline : VulkanRenderPipeline {
    VkRenderPass renderPass = VK_NULL_HANDLE;

    VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc);
    ~VulkanGraphicsPipeline() override;
};

// Ray tracing is not enabled by this back end; the pipeline reports the missing feature.
struct VulkanRaytracingPipeline : VulkanRenderPipeline {
    std::map<std::string, RenderPipelineProgram> nameProgramMap;
    uint32_t groupCount = 0;
    uint32_t descriptorSetCount = 0;

    VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc& desc);
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

// Viewports and scissors a pipeline declares: one per render target, or one for a
// depth-only pipeline, or none.
uint32_t pipelineViewportCount(uint32_t renderTargetCount, RenderFormat depthTargetFormat);
bool primitiveRestartFor(RenderPrimitiveTopology topology);
// A sample-location coordinate in sixteenths of a pixel (-8 to 7) on the device's range.
float sampleLocationCoordinate(int8_t coordinate, float rangeMin, float rangeMax);

}  // namespace rhi
