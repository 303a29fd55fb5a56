// The Vulkan device: picks a physical device by type (or by the preferred name), enables
// the swap chain and whichever optional extensions and features the device has, makes up
// to four queues in each queue family it uses, and owns the memory allocator. Its create
// operations hand over to the objects' own constructors.

#include "render-interface/vulkan/vulkan_device.h"

#include "render-interface/vulkan/device_selection.h"
#include "render-interface/vulkan/vulkan_acceleration_structure.h"
#include "render-interface/vulkan/vulkan_buffer.h"
#include "render-interface/vulkan/vulkan_command_queue.h"
#include "render-interface/vulkan/vulkan_descriptor_set.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_framebuffer.h"
#include "render-interface/vulkan/vulkan_interface.h"
#include "render-interface/vulkan/vulkan_pipeline.h"
#include "render-interface/vulkan/vulkan_pipeline_layout.h"
#include "render-interface/vulkan/vulkan_pool.h"
#include "render-interface/vulkan/vulkan_query_pool.h"
#include "render-interface/vulkan/vulkan_sampler.h"
#include "render-interface/vulkan/vulkan_shader.h"
#include "render-interface/vulkan/vulkan_texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rhi {

// Device creation stops with a report when the device lacks a name in this set. The extern
// declaration in the header gives this const set external linkage, which a namespace-scope const
// would not have by itself.
const std::set<std::string> DeviceExtensionsRequired = {"VK_KHR_swapchain"};
// Each name here is enabled when the device lists it and skipped without a message when it
// doesn't. Listing a name only enables the extension: one with feature bits also needs a record in
// FeatureRecords and a place in both chains of createLogicalDevice. Vulkan requires
// VK_KHR_portability_subset to be enabled on a device that lists it, and
// VK_KHR_acceleration_structure depends on VK_KHR_deferred_host_operations.
const std::set<std::string> DeviceExtensionsOptional = {
    "VK_EXT_descriptor_indexing",
    "VK_EXT_scalar_block_layout",
    "VK_EXT_robustness2",
    "VK_KHR_buffer_device_address",
    "VK_KHR_sampler_mirror_clamp_to_edge",
    "VK_KHR_acceleration_structure",
    "VK_KHR_ray_tracing_pipeline",
    "VK_KHR_pipeline_library",
    "VK_KHR_deferred_host_operations",
    "VK_EXT_sample_locations",
    "VK_EXT_load_store_op_none",
    "VK_KHR_present_id",
    "VK_KHR_present_wait",
    "VK_GOOGLE_display_timing",
    "VK_KHR_portability_subset",
};

namespace {

// Upper bound on the queues requested from one family; it also sets the length of the shared
// priority array, so the two can't drift apart.
constexpr uint32_t MaxQueuesPerFamily = 4;
// In bytes, 512 * 1024 * 1024, compared with the size of the largest device-local heap.
constexpr VkDeviceSize PreferHDRMemory = 536870912;

// Asks twice, as Vulkan's enumerations expect: a null array yields the count, then the sized array
// is filled. With no devices the vector is empty, which choosePhysicalDevice tests for.
std::vector<VkPhysicalDevice> enumeratePhysicalDevices(VkInstance instance) {
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(instance, &count, devices.data());
    return devices;
}

// The null layer name asks for what the driver itself offers rather than a named layer. The names
// go into a set so that createLogicalDevice can look up each required and optional name directly.
std::set<std::string> availableDeviceExtensions(VkPhysicalDevice device) {
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> properties(count);
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, properties.data());
    std::set<std::string> names;
    for (const VkExtensionProperties& extension : properties) {
        names.insert(extension.extensionName);
    }
    return names;
}

// The optional feature records, queried together and handed on only when the features
// that matter to the renderer came back true.
struct FeatureRecords {
    // Heads the query chain but never joins the create chain: its inner features member goes to
    // vkCreateDevice through pEnabledFeatures, and Vulkan forbids using that together with a
    // VkPhysicalDeviceFeatures2 in pNext.
    VkPhysicalDeviceFeatures2 features =
        makeVkStruct<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    VkPhysicalDeviceDescriptorIndexingFeatures descriptorIndexing =
        makeVkStruct<VkPhysicalDeviceDescriptorIndexingFeatures>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES);
    VkPhysicalDeviceScalarBlockLayoutFeatures scalarBlockLayout =
        makeVkStruct<VkPhysicalDeviceScalarBlockLayoutFeatures>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SCALAR_BLOCK_LAYOUT_FEATURES);
    VkPhysicalDevicePresentIdFeaturesKHR presentId =
        makeVkStruct<VkPhysicalDevicePresentIdFeaturesKHR>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR);
    VkPhysicalDevicePresentWaitFeaturesKHR presentWait = makeVkStruct<VkPhysicalDevicePresentWaitFeaturesKHR>(
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR);
    VkPhysicalDeviceRobustness2FeaturesEXT robustness2 = makeVkStruct<VkPhysicalDeviceRobustness2FeaturesEXT>(
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT);
    VkPhysicalDeviceBufferDeviceAddressFeatures bufferDeviceAddress =
        makeVkStruct<VkPhysicalDeviceBufferDeviceAddressFeatures>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES);
};

// Links records into a pNext chain in the order given.
class Chain {
public:
    // Takes any Vulkan structure that starts with sType and pNext, the layout VkBaseOutStructure
    // describes. The chain stores bare pointers, so a record must stay in place until the Vulkan
    // call that reads the chain has returned.
    void append(void* record) {
        auto* header = static_cast<VkBaseOutStructure*>(record);
        // Cuts the link left by an earlier chain. The same records serve the query and then the
        // creation, and without this a kept record would still lead to one that was dropped.
        header->pNext = nullptr;
        if (tail_ != nullptr) {
            tail_->pNext = header;
        } else {
            head_ = header;
        }
        tail_ = header;
    }
    // Null when nothing was appended, which is a valid pNext.
    void* head() const { return head_; }

private:
    VkBaseOutStructure* head_ = nullptr;
    VkBaseOutStructure* tail_ = nullptr;
};

}  // namespace

// Failure is not thrown or returned: the constructor stops early and vk stays null, so a caller
// has to test vk before using the device.
VulkanDevice::VulkanDevice(VulkanInterface* renderInterface, const std::string& preferredDeviceName)
    : renderInterface(renderInterface) {
    if (!choosePhysicalDevice(preferredDeviceName) || !createLogicalDevice()) {
        return;
    }
    // Made only when descriptors can't be null, as a small real buffer to have in their place. It
    // has to wait until createLogicalDevice has succeeded, because that sets the flag and creates
    // the device and allocator that a buffer needs.
    if (!nullDescriptorSupported) {
        RenderBufferDesc nullDesc;
        nullDesc.size = 16;
        nullDesc.heapType = RenderHeapType::DEFAULT;
        nullDesc.flags = RenderBufferFlag::VERTEX;
        nullBuffer = std::make_unique<VulkanBuffer>(this, nullptr, nullDesc);
    }
}

// Leaves the device's properties and description filled in for the later steps:
// createLogicalDevice reads the API version, and fillCapabilities the limits and the type. On
// failure nothing is stored.
bool VulkanDevice::choosePhysicalDevice(const std::string& preferredDeviceName) {
    const std::vector<VkPhysicalDevice> devices = enumeratePhysicalDevices(renderInterface->instance);
    if (devices.empty()) {
        std::fprintf(stderr, "Unable to find devices that support Vulkan.\n");
        return false;
    }
    std::vector<PhysicalDeviceCandidate> candidates;
    std::vector<VkPhysicalDeviceProperties> properties(devices.size());
    for (size_t i = 0; i < devices.size(); i++) {
        vkGetPhysicalDeviceProperties(devices[i], &properties[i]);
        // Candidates, properties and devices share one order, so the index that pickPhysicalDevice
        // returns is valid for all three.
        candidates.push_back({properties[i].deviceType, properties[i].deviceName});
    }
    const std::optional<size_t> chosen = pickPhysicalDevice(candidates, preferredDeviceName);
    if (!chosen) {
        std::fprintf(stderr, "Unable to find a device with the required features.\n");
        return false;
    }
    physicalDevice = devices[*chosen];
    physicalDeviceProperties = properties[*chosen];
    description.name = physicalDeviceProperties.deviceName;
    description.type = static_cast<uint32_t>(physicalDeviceProperties.deviceType);
    description.vendor = physicalDeviceProperties.vendorID;
    // Kept as the raw number, whose bit layout differs between vendors.
    description.driverVersion = physicalDeviceProperties.driverVersion;
    return true;
}

// Works in a fixed order: check extensions, query features, keep the useful ones, pick queues,
// create the device, then fetch queues and build the allocator. The capabilities come last, since
// they report what was enabled. Any false return happens before the allocator exists and leaves vk
// null.
bool VulkanDevice::createLogicalDevice() {
    const std::set<std::string> available = availableDeviceExtensions(physicalDevice);
    std::set<std::string> missing;
    // Gathers every missing name before giving up, so that one run reports them all.
    for (const std::string& name : DeviceExtensionsRequired) {
        if (available.count(name) == 0) {
            missing.insert(name);
        }
    }
    if (!missing.empty()) {
        reportMissingExtensions(missing, "device");
        return false;
    }
    std::set<std::string> supported;
    for (const std::string& name : DeviceExtensionsOptional) {
        if (available.count(name) != 0) {
            supported.insert(name);
        }
    }
    // Looks only at the optional names the device listed. A name that is absent from
    // DeviceExtensionsOptional gives false even if the device has it.
    auto has = [&](const char* name) { return supported.count(name) != 0; };
    // These three are part of Vulkan 1.2, which the instance asks for: a 1.2 device has
    // their features whether or not it still lists the extension.
    const bool core12 = physicalDeviceProperties.apiVersion >= VK_API_VERSION_1_2;
    auto hasCore12 = [&](const char* name) { return has(name) || core12; };

    FeatureRecords records;
    // Only records whose extension or core version is present may join the query, as the driver
    // need not know the others. For a 1.2 device with robustness2 but no present pair, the chain
    // is features, descriptorIndexing, scalarBlockLayout, robustness2, bufferDeviceAddress.
    Chain query;
    query.append(&records.features);
    if (hasCore12("VK_EXT_descriptor_indexing")) query.append(&records.descriptorIndexing);
    if (hasCore12("VK_EXT_scalar_block_layout")) query.append(&records.scalarBlockLayout);
    // Treated as one unit, because VK_KHR_present_wait waits on ids that VK_KHR_present_id
    // attaches to a present.
    const bool presentPair = has("VK_KHR_present_id") && has("VK_KHR_present_wait");
    if (presentPair) {
        query.append(&records.presentId);
        query.append(&records.presentWait);
    }
    if (has("VK_EXT_robustness2")) query.append(&records.robustness2);
    if (hasCore12("VK_KHR_buffer_device_address")) query.append(&records.bufferDeviceAddress);
    // Fills all the linked records at once. The Kept flags below read them, so they can't be
    // computed any earlier.
    vkGetPhysicalDeviceFeatures2(physicalDevice, &records.features);

    if (has("VK_EXT_sample_locations")) {
        VkPhysicalDeviceProperties2 properties2 =
            makeVkStruct<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
        sampleLocationProperties = makeVkStruct<VkPhysicalDeviceSampleLocationsPropertiesEXT>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SAMPLE_LOCATIONS_PROPERTIES_EXT);
        // The driver writes into the member itself, so the sample-location limits outlive this
        // block while properties2 does not.
        properties2.pNext = &sampleLocationProperties;
        vkGetPhysicalDeviceProperties2(physicalDevice, &properties2);
        sampleLocationProperties.pNext = nullptr;
    }

    // All three bits are needed together; a device with partially bound descriptors but no runtime
    // arrays counts as having no descriptor indexing. The presence test comes first in each of
    // these flags, so a record that was never queried doesn't decide the result.
    const bool descriptorIndexingKept = hasCore12("VK_EXT_descriptor_indexing") &&
                                        records.descriptorIndexing.descriptorBindingPartiallyBound &&
                                        records.descriptorIndexing.descriptorBindingVariableDescriptorCount &&
                                        records.descriptorIndexing.runtimeDescriptorArray;
    const bool scalarBlockLayoutKept =
        hasCore12("VK_EXT_scalar_block_layout") && records.scalarBlockLayout.scalarBlockLayout;
    const bool presentWaitKept = presentPair && records.presentId.presentId && records.presentWait.presentWait;
    // Only nullDescriptor decides, but the whole record is handed on, so the other robustness2
    // bits the device reported are switched on with it.
    const bool robustness2Kept = has("VK_EXT_robustness2") && records.robustness2.nullDescriptor;
    const bool bufferDeviceAddressKept =
        hasCore12("VK_KHR_buffer_device_address") && records.bufferDeviceAddress.bufferDeviceAddress;

    // Relinks the same records, now without the rejected ones. If the query ran
    // descriptorIndexing, scalarBlockLayout, robustness2 and scalarBlockLayout came back false,
    // this chain is descriptorIndexing, robustness2. From here on the query chain is no longer
    // intact.
    Chain create;
    if (descriptorIndexingKept) create.append(&records.descriptorIndexing);
    if (scalarBlockLayoutKept) create.append(&records.scalarBlockLayout);
    if (presentWaitKept) {
        create.append(&records.presentId);
        create.append(&records.presentWait);
    }
    if (robustness2Kept) create.append(&records.robustness2);
    if (bufferDeviceAddressKept) create.append(&records.bufferDeviceAddress);

    uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> familyProperties(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, familyProperties.data());
    queueFamilyIndices = pickQueueFamilies(familyProperties);
    // One slot for each family of the device, used or not, so a Vulkan family index can subscript
    // the vector directly. Families that weren't picked keep an empty queue list.
    queueFamilies.resize(familyCount);

    // Shared by all the queue infos, which store only a pointer to it; it must live until
    // vkCreateDevice returns. Equal values favour no queue over another.
    const std::vector<float> priorities(MaxQueuesPerFamily, 1.0f);
    std::vector<VkDeviceQueueCreateInfo> queueInfos;
    for (uint32_t family = 0; family < familyCount; family++) {
        // Walks the families rather than the picked indices, because Vulkan wants each family at
        // most once in the create info. Picks of 0, 0 and 1 thus give two infos, not three.
        if (std::find(queueFamilyIndices.begin(), queueFamilyIndices.end(), family) == queueFamilyIndices.end()) {
            continue;
        }
        // A family with 16 queues gives 4 and a family with 1 gives 1; asking for more than the
        // family has would be invalid.
        const uint32_t queueCount = std::min(familyProperties[family].queueCount, MaxQueuesPerFamily);
        VkDeviceQueueCreateInfo queueInfo =
            makeVkStruct<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
        queueInfo.queueFamilyIndex = family;
        queueInfo.queueCount = queueCount;
        queueInfo.pQueuePriorities = priorities.data();
        queueInfos.push_back(queueInfo);
        queueFamilies[family].queues.resize(queueCount);
    }

    // Holds pointers into the strings of the two sets. Both sets outlive the vkCreateDevice call
    // and aren't changed in between.
    std::vector<const char*> enabled;
    for (const std::string& name : DeviceExtensionsRequired) enabled.push_back(name.c_str());
    for (const std::string& name : supported) enabled.push_back(name.c_str());

    VkDeviceCreateInfo createInfo = makeVkStruct<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    createInfo.pNext = create.head();
    createInfo.queueCreateInfoCount = static_cast<uint32_t>(queueInfos.size());
    createInfo.pQueueCreateInfos = queueInfos.data();
    createInfo.enabledExtensionCount = static_cast<uint32_t>(enabled.size());
    createInfo.ppEnabledExtensionNames = enabled.data();
    // Turns on every core feature the device reported, not a chosen few.
    createInfo.pEnabledFeatures = &records.features.features;
    const VkResult result = vkCreateDevice(physicalDevice, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateDevice", result);
        // Makes sure the handle is null after a failure, since both the destructor and callers
        // take a non-null vk for a live device.
        vk = VK_NULL_HANDLE;
        return false;
    }

    // The queue lists were sized from the requested counts, so only queues that were really
    // created are fetched, and unpicked families are passed over.
    for (uint32_t family = 0; family < familyCount; family++) {
        for (uint32_t index = 0; index < queueFamilies[family].queues.size(); index++) {
            VulkanQueueEntry& entry = queueFamilies[family].queues[index];
            vkGetDeviceQueue(vk, family, index, &entry.queue);
            entry.mutex = std::make_unique<std::mutex>();
        }
    }

    // Gets the filtered flag rather than the extension's presence, so the allocator's view matches
    // the feature actually enabled on this device.
    allocator = std::make_unique<VulkanMemoryAllocator>(physicalDevice, vk, bufferDeviceAddressKept);

    capabilities.geometryShader = records.features.features.geometryShader;
    // Ray tracing is reported as off whatever the device lists, which agrees with the build-info
    // methods further down: they compute no sizes.
    capabilities.raytracing = false;
    capabilities.raytracingStateUpdate = false;
    // The member starts zeroed and is queried only with VK_EXT_sample_locations present, so a
    // count mask of 0 also covers the missing extension.
    capabilities.sampleLocations = sampleLocationProperties.sampleLocationSampleCounts != 0;
    capabilities.descriptorIndexing = descriptorIndexingKept;
    capabilities.scalarBlockLayout = scalarBlockLayoutKept;
    capabilities.bufferDeviceAddress = bufferDeviceAddressKept;
    capabilities.presentWait = presentWaitKept;
    capabilities.mirrorClampToEdge = has("VK_KHR_sampler_mirror_clamp_to_edge");
    capabilities.displayTiming = has("VK_GOOGLE_display_timing");
    loadStoreOpNoneSupported = has("VK_EXT_load_store_op_none");
    // The constructor reads this straight after this method returns, to decide on the null buffer.
    nullDescriptorSupported = robustness2Kept;
    fillCapabilities();
    return true;
}

// Derives the capabilities that depend on memory and limits. It needs the allocator for the memory
// properties and the description's type from choosePhysicalDevice, so it can run only after both.
void VulkanDevice::fillCapabilities() {
    const VkPhysicalDeviceMemoryProperties& memory = allocator->memoryProperties();
    bool hostVisibleDeviceLocal = false;
    for (uint32_t i = 0; i < memory.memoryTypeCount; i++) {
        const VkMemoryPropertyFlags both = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
        // Both bits must sit in the same memory type. With device-local as 1 and host-visible as
        // 2, flags of 7 mask to 3 and count, while one type with 1 and another with 2 don't add up
        // to a match.
        hostVisibleDeviceLocal |= (memory.memoryTypes[i].propertyFlags & both) == both;
    }
    for (uint32_t i = 0; i < memory.memoryHeapCount; i++) {
        if (memory.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) {
            // Takes the largest device-local heap, not the sum: heaps of 8 GiB and 256 MiB give 8
            // GiB.
            description.dedicatedVideoMemory =
                std::max<uint64_t>(description.dedicatedVideoMemory, memory.memoryHeaps[i].size);
        }
    }
    capabilities.maxTextureSize = physicalDeviceProperties.limits.maxImageDimension2D;
    // Strictly greater, so a largest heap of exactly 512 MiB gives false. The heap loop above must
    // have run first.
    capabilities.preferHDR = description.dedicatedVideoMemory > PreferHDRMemory;
    // A discrete GPU can also expose device-local memory that the host can map, so the memory test
    // alone would not be enough.
    capabilities.uma = description.type == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU && hostVisibleDeviceLocal;
}

// The order matters: the buffer goes before the allocator, and both before the device. Left to the
// implicit member destruction they would go after this body, when the VkDevice is already
// destroyed. After a failed construction the resets do nothing and the null check skips the
// destroy.
VulkanDevice::~VulkanDevice() {
    nullBuffer.reset();
    allocator.reset();
    if (vk != VK_NULL_HANDLE) {
        vkDestroyDevice(vk, nullptr);
    }
}

// As in the other create operations, the result is never a null pointer, so success can't be
// judged from the pointer. The object is built on this device, and Vulkan requires its handles to
// be destroyed before the device is.
std::unique_ptr<RenderDescriptorSet> VulkanDevice::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    return std::make_unique<VulkanDescriptorSet>(this, desc);
}

std::unique_ptr<RenderShader> VulkanDevice::createShader(const void* data, uint64_t size, const char* entryPointName,
                                                         RenderShaderFormat format) {
    return std::make_unique<VulkanShader>(this, data, size, entryPointName, format);
}

std::unique_ptr<RenderSampler> VulkanDevice::createSampler(const RenderSamplerDesc& desc) {
    return std::make_unique<VulkanSampler>(this, desc);
}

std::unique_ptr<RenderPipeline> VulkanDevice::createComputePipeline(const RenderComputePipelineDesc& desc) {
    return std::make_unique<VulkanComputePipeline>(this, desc);
}

std::unique_ptr<RenderPipeline> VulkanDevice::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    return std::make_unique<VulkanGraphicsPipeline>(this, desc);
}

// The previous pipeline is ignored; each call builds from the description alone.
std::unique_ptr<RenderPipeline> VulkanDevice::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                       const RenderPipeline*) {
    return std::make_unique<VulkanRaytracingPipeline>(this, desc);
}

std::unique_ptr<RenderCommandQueue> VulkanDevice::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<VulkanCommandQueue>(this, type);
}

std::unique_ptr<RenderBuffer> VulkanDevice::createBuffer(const RenderBufferDesc& desc) {
    return std::make_unique<VulkanBuffer>(this, nullptr, desc);
}

std::unique_ptr<RenderTexture> VulkanDevice::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<VulkanTexture>(this, nullptr, desc);
}

std::unique_ptr<RenderAccelerationStructure> VulkanDevice::createAccelerationStructure(
    const RenderAccelerationStructureDesc& desc) {
    return std::make_unique<VulkanAccelerationStructure>(this, desc);
}

std::unique_ptr<RenderPool> VulkanDevice::createPool(const RenderPoolDesc& desc) {
    return std::make_unique<VulkanPool>(this, desc);
}

std::unique_ptr<RenderPipelineLayout> VulkanDevice::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return std::make_unique<VulkanPipelineLayout>(this, desc);
}

std::unique_ptr<RenderCommandFence> VulkanDevice::createCommandFence() {
    return std::make_unique<VulkanCommandFence>(this);
}

std::unique_ptr<RenderCommandSemaphore> VulkanDevice::createCommandSemaphore() {
    return std::make_unique<VulkanCommandSemaphore>(this);
}

std::unique_ptr<RenderFramebuffer> VulkanDevice::createFramebuffer(const RenderFramebufferDesc& desc) {
    return std::make_unique<VulkanFramebuffer>(this, desc);
}

std::unique_ptr<RenderQueryPool> VulkanDevice::createQueryPool(uint32_t queryCount) {
    return std::make_unique<VulkanQueryPool>(this, queryCount);
}

// Acceleration-structure builds need the ray-tracing extensions, which this back end does
// not enable; the infos stay empty so that a caller sees sizes of 0.
void VulkanDevice::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh*,
                                             uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) {
    // Resetting the whole record first keeps values from an earlier use out of it. The mesh array
    // is never read, only its count is passed through.
    buildInfo = {};
    buildInfo.meshCount = meshCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
}

void VulkanDevice::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance*,
                                          uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) {
    // Same scheme as the bottom level: clear, then copy the count and the two preferences; the
    // instances themselves are not looked at.
    buildInfo = {};
    buildInfo.instanceCount = instanceCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
}

void VulkanDevice::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups&,
                                             const RenderPipeline*, RenderDescriptorSet**, uint32_t) {
    // The pipeline, groups and descriptor sets play no part; a caller gets a default record,
    // whatever the table held before.
    tableInfo = {};
}

const RenderDeviceCapabilities& VulkanDevice::getCapabilities() const { return capabilities; }

const RenderDeviceDescription& VulkanDevice::getDescription() const { return description; }

// Returns Vulkan's mask unchanged, where each bit's value is its sample count: 0x7 means 1, 2 and
// 4 samples. Any format that isDepthFormat doesn't name, including an unset one, gets the colour
// limits.
RenderSampleCounts VulkanDevice::getSampleCountsSupported(RenderFormat format) const {
    const VkPhysicalDeviceLimits& limits = physicalDeviceProperties.limits;
    return isDepthFormat(format) ? limits.framebufferDepthSampleCounts : limits.framebufferColorSampleCounts;
}

}  // namespace rhi
