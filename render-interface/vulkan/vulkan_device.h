/*
 * Declares the device object that the Vulkan back end's resources are created from, along with the
 * table of hardware queues it hands out. Construction does all the setup: it chooses a physical
 * device, creates the logical one, fetches the queues and fills in the capabilities, and a null vk
 * afterwards is the sign that it failed. The fields are public, so other back-end code can read
 * the handles, limits and support flags directly. Queues are found by family index and then by
 * queue index, and several command queues can be registered on one hardware queue.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"
#include "render-interface/vulkan/vulkan_memory_allocator.h"

#include <array>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace rhi {

// Pointers to these types are enough here. VulkanBuffer stays incomplete in this header, so the
// device's constructor and destructor must be defined where the full type is known.
struct VulkanInterface;
struct VulkanBuffer;
struct VulkanCommandQueue;

extern const std::set<std::string> DeviceExtensionsRequired;
extern const std::set<std::string> DeviceExtensionsOptional;

// One hardware queue with the command queues that share it. Vulkan leaves it to the application to
// synchronise access to a VkQueue, hence a mutex for each.
struct VulkanQueueEntry {
    VkQueue queue = VK_NULL_HANDLE;
    // Held by pointer because std::mutex can't be moved, while the vector of entries needs movable
    // elements. Null until createLogicalDevice has fetched the queue.
    std::unique_ptr<std::mutex> mutex;
    // Non-owning pointers, so a command queue has to be taken out before it is destroyed.
    std::set<VulkanCommandQueue*> virtualQueues;
};

struct VulkanQueueFamily {
    std::vector<VulkanQueueEntry> queues;
};

struct VulkanDevice : RenderDevice {
    // Null until creation succeeds and after any failure.
    VkDevice vk = VK_NULL_HANDLE;
    VulkanInterface* renderInterface = nullptr;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties physicalDeviceProperties = {};
    std::unique_ptr<VulkanMemoryAllocator> allocator;
    // Subscripts into queueFamilies. The same family may appear more than once.
    std::array<uint32_t, 3> queueFamilyIndices = {};
    // As long as the device's list of families; a family that wasn't picked has no queues in it.
    std::vector<VulkanQueueFamily> queueFamilies;
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;
    // Stays all zero without VK_EXT_sample_locations; its sample-count mask then reads as no
    // support.
    VkPhysicalDeviceSampleLocationsPropertiesEXT sampleLocationProperties = {};
    // Set only when the device was created and nullDescriptorSupported is false, so users must
    // check the flag or the pointer.
    std::unique_ptr<VulkanBuffer> nullBuffer;
    bool loadStoreOpNoneSupported = false;
    bool nullDescriptorSupported = false;
    // Guards the queue entries' virtual-queue sets, which queues join and leave.
    std::mutex queueEntriesMutex;

    VulkanDevice(VulkanInterface* renderInterface, const std::string& preferredDeviceName);
    ~VulkanDevice() override;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                               RenderShaderFormat format) override;
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) override;
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                             const RenderPipeline* previousPipeline) override;
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) override;
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<RenderCommandFence> createCommandFence() override;
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) override;
    std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) override;
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) override;
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                   const RenderPipeline* pipeline, RenderDescriptorSet** descriptorSets,
                                   uint32_t descriptorSetCount) override;
    const RenderDeviceCapabilities& getCapabilities() const override;
    const RenderDeviceDescription& getDescription() const override;
    RenderSampleCounts getSampleCountsSupported(RenderFormat format) const override;
    bool reservedQueryA() const override { return false; }
    bool reservedQueryB() const override { return false; }

private:
    // The three steps run in this order, each relying on the fields the one before has set;
    // fillCapabilities is called from inside createLogicalDevice.
    bool choosePhysicalDevice(const std::string& preferredDeviceName);
    bool createLogicalDevice();
    void fillCapabilities();
};

}  // namespace rhi
