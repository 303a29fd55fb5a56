// Compute and graphics pipelines. A graphics pipeline is built against a render pass of
// its own formats that loads and stores everything, so it fits any framebuffer of those
// formats; viewports and scissors are always dynamic, and so is the depth bias when asked.

#include "render-interface/vulkan/vulkan_pipeline.h"

#include "platform/thread_owned.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_pipeline_layout.h"
#include "render-interface/vulkan/vulkan_render_pass.h"
#include "render-interface/vulkan/vulkan_shader.h"

#include <vector>

namespace rhi {

namespace {

// Turns pipeline descriptions into VkPipeline objects. The compute and graphics constructors
// translate the description into Vulkan create structures, which point at local variables and at
// these per-thread scratch vectors, and then make one create call. A failed call is reported and
// leaves vk null instead of throwing, so an object can exist without a pipeline, and the
// destructors test their handles before destroying them. The graphics class also owns a render
// pass, which has to exist before its pipeline can be made. The scratch vectors keep their
// capacity from one build to the next and hold old contents until a constructor clears them.
thread_local platform::ThreadOwned<std::vector<VkPipelineShaderStageCreateInfo>> stageScratch;
thread_local platform::ThreadOwned<std::vector<VkVertexInputBindingDescription>> vertexBindingScratch;
thread_local platform::ThreadOwned<std::vector<VkVertexInputAttributeDescription>> vertexAttributeScratch;
thread_local platform::ThreadOwned<std::vector<VkPipelineColorBlendAttachmentState>> blendAttachmentScratch;
thread_local platform::ThreadOwned<std::vector<VkFormat>> renderTargetFormatScratch;
thread_local platform::ThreadOwned<std::vector<VkSampleLocationEXT>> sampleLocationScratch;

// Specialization constants packed as 32-bit values, one map entry per constant.
struct Specialization {
    // The info member points into these two vectors, so a copied Specialization would still refer
    // to the vectors of its source. The constructors below keep it as a local and pass on its
    // address.
    std::vector<VkSpecializationMapEntry> entries;
    std::vector<uint32_t> values;
    VkSpecializationInfo info = {};

    Specialization(const RenderSpecConstant* constants, uint32_t count) {
        for (uint32_t i = 0; i < count; i++) {
            // The offset is in bytes into values. Constants {index 3, value 7} and {index 5, value
            // 1} give entries (3, 0, 4) and (5, 4, 4) over the values {7, 1}, with a dataSize of
            // 8.
            entries.push_back({constants[i].index, 4 * i, sizeof(uint32_t)});
            values.push_back(constants[i].value);
        }
        // The pointers are taken after the loop because push_back may move the vectors' storage.
        info.mapEntryCount = count;
        info.pMapEntries = entries.data();
        info.dataSize = values.size() * sizeof(uint32_t);
        info.pData = values.data();
    }

    // Null means that the stage has no specialization, which Vulkan accepts. The pointer is valid
    // for as long as this object lives.
    const VkSpecializationInfo* get() const { return entries.empty() ? nullptr : &info; }
};

// The shader must not be null, since it is read without a test. The result borrows the entry point
// name from the shader and the constants from spec, so both have to outlive the create call.
VkPipelineShaderStageCreateInfo stageFor(VkShaderStageFlagBits stage, const RenderShader* shader,
                                         const VkSpecializationInfo* spec) {
    const auto* vulkanShader = static_cast<const VulkanShader*>(shader);
    VkPipelineShaderStageCreateInfo info =
        makeVkStruct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    info.stage = stage;
    info.module = vulkanShader->vk;
    info.pName = vulkanShader->entryPointName.c_str();
    info.pSpecializationInfo = spec;
    return info;
}

// Vulkan keeps masks and reference per face, while the description has one set for the pipeline,
// so front and back get the same three values. The reference is baked in, as it is not among the
// dynamic states declared below.
VkStencilOpState stencilStateFor(const RenderStencilFaceDesc& face, const RenderGraphicsPipelineDesc& desc) {
    VkStencilOpState state = {};
    state.failOp = toVk(face.failOp);
    state.passOp = toVk(face.passOp);
    state.depthFailOp = toVk(face.depthFailOp);
    state.compareOp = toVk(face.compareFunction);
    state.compareMask = desc.stencilReadMask;
    state.writeMask = desc.stencilWriteMask;
    state.reference = desc.stencilReference;
    return state;
}

VkPipelineLayout layoutOf(const RenderPipelineLayout* layout) {
    return layout != nullptr ? static_cast<const VulkanPipelineLayout*>(layout)->vk : VK_NULL_HANDLE;
}

}  // namespace

// The depth format matters only without render targets: 3 targets give 3 with or without depth, 0
// targets with a depth format give 1, and 0 targets with UNKNOWN give 0.
uint32_t pipelineViewportCount(uint32_t renderTargetCount, RenderFormat depthTargetFormat) {
    if (renderTargetCount > 0) {
        return renderTargetCount;
    }
    return depthTargetFormat != RenderFormat::UNKNOWN ? 1 : 0;
}

// With restart on, the highest index value ends the current strip and starts a new one. List
// topologies are left out because Vulkan allows restart on them only with an extra device feature.
bool primitiveRestartFor(RenderPrimitiveTopology topology) {
    return topology == RenderPrimitiveTopology::LINE_STRIP || topology == RenderPrimitiveTopology::TRIANGLE_STRIP;
}

// Maps -8 to rangeMin and 7 to rangeMax in 15 equal steps. On a range of 0 to 0.9375, coordinate 0
// gives 8 * 0.9375 / 15 = 0.5, the pixel centre. The addition is done in int, so it cannot
// overflow int8_t.
float sampleLocationCoordinate(int8_t coordinate, float rangeMin, float rangeMax) {
    return rangeMin + static_cast<float>(coordinate + 8) * (rangeMax - rangeMin) / 15.0f;
}

// The fields belong to the plain VulkanPipeline base, which has no constructor for them, so they
// are assigned here. vk stays null until a derived constructor creates the pipeline.
VulkanRenderPipeline::VulkanRenderPipeline(VulkanDevice* device, Type type) {
    this->device = device;
    this->type = type;
}

// Runs after the derived destructor. Nothing here waits for the device, so submitted work that
// uses the pipeline must have finished before the object is destroyed.
VulkanRenderPipeline::~VulkanRenderPipeline() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipeline(device->vk, vk, nullptr);
    }
}

void VulkanRenderPipeline::setName(const std::string&) const {}

// Programs are looked up by name only in the ray tracing class, which overrides this; the other
// kinds answer with program 0.
RenderPipelineProgram VulkanRenderPipeline::getProgram(const std::string&) const { return {0}; }

VulkanComputePipeline::VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc)
    : VulkanRenderPipeline(device, Type::Compute) {
    // Has to stay alive until the create call, because the stage info points into it.
    const Specialization specialization(desc.specConstants, desc.specConstantsCount);
    VkComputePipelineCreateInfo createInfo =
        makeVkStruct<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
    // The compute shader is required, unlike the graphics stages, which are skipped when null.
    createInfo.stage = stageFor(VK_SHADER_STAGE_COMPUTE_BIT, desc.computeShader, specialization.get());
    createInfo.layout = layoutOf(desc.pipelineLayout);
    const VkResult result = vkCreateComputePipelines(device->vk, VK_NULL_HANDLE, 1, &createInfo, nullptr, &vk);
    // The object survives a failure with a null vk, so whoever binds it can tell by that handle.
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateComputePipelines", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanGraphicsPipeline::VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc)
    : VulkanRenderPipeline(device, Type::Graphics) {
    // One set of constants serves every stage. Vulkan ignores map entries whose index a shader
    // does not declare, so a constant meant for the pixel shader does no harm in the vertex stage.
    const Specialization specialization(desc.specConstants, desc.specConstantsCount);
    // Drops the stages left by the previous build on this thread. Absent shaders add no entry, so
    // a depth-only pipeline may come without a pixel shader.
    stageScratch->clear();
    if (desc.vertexShader != nullptr)
        stageScratch->push_back(stageFor(VK_SHADER_STAGE_VERTEX_BIT, desc.vertexShader, specialization.get()));
    if (desc.geometryShader != nullptr)
        stageScratch->push_back(stageFor(VK_SHADER_STAGE_GEOMETRY_BIT, desc.geometryShader, specialization.get()));
    if (desc.pixelShader != nullptr)
        stageScratch->push_back(stageFor(VK_SHADER_STAGE_FRAGMENT_BIT, desc.pixelShader, specialization.get()));

    vertexBindingScratch->clear();
    for (uint32_t i = 0; i < desc.inputSlotsCount; i++) {
        const RenderInputSlot& slot = desc.inputSlots[i];
        // slot.index becomes the binding number, and the elements below refer to it through
        // slotIndex. The position in the array does not matter to Vulkan, so slots may come in any
        // order.
        vertexBindingScratch->push_back({slot.index, slot.stride, toVk(slot.classification)});
    }
    vertexAttributeScratch->clear();
    for (uint32_t i = 0; i < desc.inputElementsCount; i++) {
        const RenderInputElement& element = desc.inputElements[i];
        vertexAttributeScratch->push_back(
            {element.location, element.slotIndex, toVk(element.format), element.alignedByteOffset});
    }
    VkPipelineVertexInputStateCreateInfo vertexInput =
        makeVkStruct<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(vertexBindingScratch->size());
    vertexInput.pVertexBindingDescriptions = vertexBindingScratch->data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(vertexAttributeScratch->size());
    vertexInput.pVertexAttributeDescriptions = vertexAttributeScratch->data();

    VkPipelineInputAssemblyStateCreateInfo inputAssembly = makeVkStruct<VkPipelineInputAssemblyStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    inputAssembly.topology = toVk(desc.primitiveTopology);
    inputAssembly.primitiveRestartEnable = primitiveRestartFor(desc.primitiveTopology);

    VkPipelineViewportStateCreateInfo viewportState =
        makeVkStruct<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    // The dynamic states cover the viewport and scissor values, not their number. The count is
    // fixed here, and Vulkan requires the scissor count to match it.
    viewportState.viewportCount = pipelineViewportCount(desc.renderTargetCount, desc.depthTargetFormat);
    viewportState.scissorCount = viewportState.viewportCount;

    VkPipelineRasterizationStateCreateInfo rasterization = makeVkStruct<VkPipelineRasterizationStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    // In Vulkan, enabling depth clamp turns off clipping against the near and far planes, hence
    // the inverted flag.
    rasterization.depthClampEnable = !desc.depthClipEnabled;
    rasterization.polygonMode = VK_POLYGON_MODE_FILL;
    rasterization.cullMode = toVk(desc.cullMode);
    rasterization.frontFace = desc.frontFace == RenderFrontFace::COUNTER_CLOCKWISE ? VK_FRONT_FACE_COUNTER_CLOCKWISE
                                                                                   : VK_FRONT_FACE_CLOCKWISE;
    // Line width is not a dynamic state here, so it needs a valid value, and 1.0 is the one that
    // works without the wide lines feature.
    rasterization.lineWidth = 1.0f;
    // With dynamic bias the factors come from the command buffer, which has to set them before
    // drawing, so the description's values are not used. Otherwise one nonzero value is enough to
    // enable the bias: depthBias 0 with a slope factor of 1.5 turns it on.
    if (desc.dynamicDepthBiasEnabled) {
        rasterization.depthBiasEnable = VK_TRUE;
    } else {
        rasterization.depthBiasEnable =
            desc.depthBias != 0 || desc.depthBiasClamp != 0.0f || desc.slopeScaledDepthBias != 0.0f;
        rasterization.depthBiasConstantFactor = static_cast<float>(desc.depthBias);
        rasterization.depthBiasClamp = desc.depthBiasClamp;
        rasterization.depthBiasSlopeFactor = desc.slopeScaledDepthBias;
    }

    // The cast works because Vulkan's sample count bits equal the counts themselves: 4 samples is
    // VK_SAMPLE_COUNT_4_BIT, whose value is 4. The count must therefore be a power of two.
    const auto sampleCount = static_cast<VkSampleCountFlagBits>(desc.multisampling.sampleCount);
    VkPipelineMultisampleStateCreateInfo multisample =
        makeVkStruct<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    multisample.rasterizationSamples = sampleCount;
    multisample.alphaToCoverageEnable = desc.alphaToCoverageEnabled;
    // Declared outside the branch because multisample.pNext may point to it up to the create call.
    VkPipelineSampleLocationsStateCreateInfoEXT sampleLocations =
        makeVkStruct<VkPipelineSampleLocationsStateCreateInfoEXT>(
            VK_STRUCTURE_TYPE_PIPELINE_SAMPLE_LOCATIONS_STATE_CREATE_INFO_EXT);
    if (desc.multisampling.sampleLocationsEnabled) {
        // Vulkan gives one minimum and maximum for both axes, so x and y are mapped with the same
        // pair.
        const float* range = device->sampleLocationProperties.sampleLocationCoordinateRange;
        sampleLocationScratch->clear();
        for (uint32_t i = 0; i < desc.multisampling.sampleCount && i < 16; i++) {
            const RenderSampleLocation& location = desc.multisampling.sampleLocations[i];
            sampleLocationScratch->push_back({sampleLocationCoordinate(location.x, range[0], range[1]),
                                              sampleLocationCoordinate(location.y, range[0], range[1])});
        }
        sampleLocations.sampleLocationsEnable = VK_TRUE;
        // The nested structure needs an sType of its own. With a 1 by 1 grid, the number of
        // locations has to equal the samples per pixel, so 4 samples take 4 locations.
        sampleLocations.sampleLocationsInfo.sType = VK_STRUCTURE_TYPE_SAMPLE_LOCATIONS_INFO_EXT;
        sampleLocations.sampleLocationsInfo.sampleLocationsPerPixel = sampleCount;
        sampleLocations.sampleLocationsInfo.sampleLocationGridSize = {1, 1};
        sampleLocations.sampleLocationsInfo.sampleLocationsCount = static_cast<uint32_t>(sampleLocationScratch->size());
        sampleLocations.sampleLocationsInfo.pSampleLocations = sampleLocationScratch->data();
        multisample.pNext = &sampleLocations;
    }

    blendAttachmentScratch->clear();
    renderTargetFormatScratch->clear();
    // Blend states and formats are pushed together so that entry i of both describes render target
    // i. Vulkan requires as many blend attachments as the subpass has colour attachments.
    for (uint32_t i = 0; i < desc.renderTargetCount && i < RenderMaxRenderTargets; i++) {
        const RenderBlendDesc& blend = desc.renderTargetBlend[i];
        VkPipelineColorBlendAttachmentState attachment = {};
        attachment.blendEnable = blend.blendEnabled;
        attachment.srcColorBlendFactor = toVk(blend.srcBlend);
        attachment.dstColorBlendFactor = toVk(blend.dstBlend);
        attachment.colorBlendOp = toVk(blend.blendOp);
        attachment.srcAlphaBlendFactor = toVk(blend.srcBlendAlpha);
        attachment.dstAlphaBlendFactor = toVk(blend.dstBlendAlpha);
        attachment.alphaBlendOp = toVk(blend.blendOpAlpha);
        // The mask is passed through untranslated, so its bits must follow Vulkan's order: red 1,
        // green 2, blue 4, alpha 8. It applies even when blending is off.
        attachment.colorWriteMask = blend.renderTargetWriteMask;
        blendAttachmentScratch->push_back(attachment);
        renderTargetFormatScratch->push_back(toVk(desc.renderTargetFormat[i]));
    }
    VkPipelineColorBlendStateCreateInfo colorBlend =
        makeVkStruct<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    colorBlend.logicOpEnable = desc.logicOpEnabled;
    // The description's logicOp is translated only when enabled; COPY merely fills the field
    // otherwise.
    colorBlend.logicOp = desc.logicOpEnabled ? toVk(desc.logicOp) : VK_LOGIC_OP_COPY;
    colorBlend.attachmentCount = static_cast<uint32_t>(blendAttachmentScratch->size());
    colorBlend.pAttachments = blendAttachmentScratch->data();

    VkPipelineDepthStencilStateCreateInfo depthStencil =
        makeVkStruct<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    depthStencil.depthTestEnable = desc.depthEnabled;
    depthStencil.depthWriteEnable = desc.depthWriteEnabled;
    depthStencil.depthCompareOp = toVk(desc.depthFunction);
    depthStencil.minDepthBounds = 0.0f;
    depthStencil.maxDepthBounds = 1.0f;
    depthStencil.stencilTestEnable = desc.stencilEnabled;
    depthStencil.front = stencilStateFor(desc.stencilFrontFace, desc);
    depthStencil.back = stencilStateFor(desc.stencilBackFace, desc);

    // Depth bias stands last so that a count of 2 leaves it out. Listing it without dynamic bias
    // would make Vulkan ignore the static factors set above.
    VkDynamicState dynamicStates[3] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                       VK_DYNAMIC_STATE_DEPTH_BIAS};
    VkPipelineDynamicStateCreateInfo dynamicState =
        makeVkStruct<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamicState.dynamicStateCount = desc.dynamicDepthBiasEnabled ? 3 : 2;
    dynamicState.pDynamicStates = dynamicStates;

    renderPass = createRenderPass(device, renderTargetFormatScratch->data(),
                                  static_cast<uint32_t>(renderTargetFormatScratch->size()),
                                  toVk(desc.depthTargetFormat), sampleCount);
    // Without a render pass there is nothing to build against, so vk stays null and the
    // destructors have nothing to destroy.
    if (renderPass == VK_NULL_HANDLE) {
        return;
    }

    VkGraphicsPipelineCreateInfo createInfo =
        makeVkStruct<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    createInfo.stageCount = static_cast<uint32_t>(stageScratch->size());
    // The scratch vectors must not be changed from here until the create call returns, since the
    // structures hold raw pointers into them.
    createInfo.pStages = stageScratch->data();
    createInfo.pVertexInputState = &vertexInput;
    createInfo.pInputAssemblyState = &inputAssembly;
    createInfo.pViewportState = &viewportState;
    createInfo.pRasterizationState = &rasterization;
    createInfo.pMultisampleState = &multisample;
    createInfo.pDepthStencilState = &depthStencil;
    createInfo.pColorBlendState = &colorBlend;
    createInfo.pDynamicState = &dynamicState;
    createInfo.layout = layoutOf(desc.pipelineLayout);
    createInfo.renderPass = renderPass;
    createInfo.subpass = 0;
    const VkResult result = vkCreateGraphicsPipelines(device->vk, VK_NULL_HANDLE, 1, &createInfo, nullptr, &vk);
    // The render pass is kept even when this fails, and the destructor releases it.
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateGraphicsPipelines", result);
        vk = VK_NULL_HANDLE;
    }
}

// The render pass goes before the pipeline, which the base destructor destroys afterwards. Vulkan
// permits this order because a pipeline does not access its render pass once created.
VulkanGraphicsPipeline::~VulkanGraphicsPipeline() {
    if (renderPass != VK_NULL_HANDLE) {
        vkDestroyRenderPass(device->vk, renderPass, nullptr);
    }
}

VulkanRaytracingPipeline::VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc&)
    : VulkanRenderPipeline(device, Type::Raytracing) {
    // No create call is made, so vk keeps its null value and the name map stays empty.
    reportVulkanFailure("vkCreateRayTracingPipelinesKHR", VK_ERROR_FEATURE_NOT_PRESENT);
}

RenderPipelineProgram VulkanRaytracingPipeline::getProgram(const std::string& name) const {
    const auto it = nameProgramMap.find(name);
    // An unknown name gives program 0 and, because find is used, adds nothing to the map.
    return it != nameProgramMap.end() ? it->second : RenderPipelineProgram{0};
}

}  // namespace rhi
