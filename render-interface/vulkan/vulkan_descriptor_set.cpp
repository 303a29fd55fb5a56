// Descriptor-set layouts and descriptor sets. Each set owns a pool sized exactly for it,
// so sets never compete for descriptors. A boundless last range becomes a variable-count,
// partially bound, update-after-bind binding that may be written while in use.

#include "render-interface/vulkan/vulkan_descriptor_set.h"

#include "platform/thread_owned.h"
#include "render-interface/vulkan/vulkan_buffer.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_sampler.h"
#include "render-interface/vulkan/vulkan_texture.h"

#include <cstdio>

namespace rhi {

namespace {

// Vulkan structures point into these arrays, so they must not change between filling them and the
// create call that reads them.
thread_local platform::ThreadOwned<std::vector<VkSampler>> immutableSamplerScratch;
thread_local platform::ThreadOwned<std::vector<VkDescriptorBindingFlags>> bindingFlagsScratch;

std::vector<uint32_t> rangeCountsOf(const RenderDescriptorSetDesc& desc) {
    std::vector<uint32_t> counts;
    for (uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        counts.push_back(desc.descriptorRanges[i].count);
    }
    return counts;
}

// The check for at least one range lets callers subtract 1 from the count to find the last range
// without wrapping below zero.
bool isBoundless(const RenderDescriptorSetDesc& desc) {
    return desc.lastRangeIsBoundless && desc.descriptorRangesCount > 0;
}

// A boundless range is a variable-count, update-after-bind binding only where the device
// has descriptor indexing; elsewhere it is an ordinary binding of its reserved size, which
// every element must be written into before use.
bool usesVariableCount(const VulkanDevice* device, const RenderDescriptorSetDesc& desc) {
    return isBoundless(desc) && device->capabilities.descriptorIndexing;
}

void reportRefusedWrite(uint32_t descriptorIndex) {
    std::fprintf(stderr, "Descriptor index %u is outside the descriptor set.\n", descriptorIndex);
}

}  // namespace

// A size of zero becomes 1, since Vulkan rejects a pool size with no descriptors; a size of 64
// stays 64.
uint32_t boundlessVariableCount(const RenderDescriptorSetDesc& desc) {
    return desc.boundlessRangeSize != 0 ? desc.boundlessRangeSize : 1;
}

// Adds up the descriptors by Vulkan type. The boundless last range counts with
// boundlessVariableCount, not with its own count: fixed ranges of 3 and 2 plus a boundless range
// of size 64, all of one type, give 3 + 2 + 64 = 69.
std::map<VkDescriptorType, uint32_t> descriptorCountsFor(const RenderDescriptorSetDesc& desc) {
    std::map<VkDescriptorType, uint32_t> counts;
    const uint32_t fixedRanges = isBoundless(desc) ? desc.descriptorRangesCount - 1 : desc.descriptorRangesCount;
    for (uint32_t i = 0; i < fixedRanges; i++) {
        // Indexing the map would create an entry even for an empty range, and Vulkan does not
        // accept a pool size of zero.
        if (desc.descriptorRanges[i].count > 0) {
            counts[toVk(desc.descriptorRanges[i].type)] += desc.descriptorRanges[i].count;
        }
    }
    if (isBoundless(desc)) {
        counts[toVk(desc.descriptorRanges[fixedRanges].type)] += boundlessVariableCount(desc);
    }
    return counts;
}

// The map's key is not read, because the value carries the type as well. The pool is not created
// with the flag for freeing single sets, so its one set lives until the pool is destroyed.
VkDescriptorPool createDescriptorPool(VulkanDevice* device,
                                      const std::map<VkDescriptorType, VkDescriptorPoolSize>& poolSizes,
                                      bool updateAfterBind) {
    std::vector<VkDescriptorPoolSize> sizes;
    for (const auto& [type, size] : poolSizes) {
        sizes.push_back(size);
    }
    VkDescriptorPoolCreateInfo createInfo =
        makeVkStruct<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    // Must agree with the layout: a set whose layout has the update-after-bind flag can only be
    // allocated from a pool that has it too.
    createInfo.flags = updateAfterBind ? VK_DESCRIPTOR_POOL_CREATE_UPDATE_AFTER_BIND_BIT : 0;
    createInfo.maxSets = 1;
    createInfo.poolSizeCount = static_cast<uint32_t>(sizes.size());
    createInfo.pPoolSizes = sizes.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    const VkResult result = vkCreateDescriptorPool(device->vk, &createInfo, nullptr, &pool);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateDescriptorPool", result);
        return VK_NULL_HANDLE;
    }
    return pool;
}

// Creates one binding for each range, in range order, so that a range index from numbering can be
// used directly as an index into setBindings.
VulkanDescriptorSetLayout::VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc,
                                                     uint32_t variableCount)
    : numbering(rangeCountsOf(desc), desc.lastRangeIsBoundless, variableCount), device(device) {
    immutableSamplerScratch->clear();
    // All samplers are collected before the first pointer into the array is taken. Filling it in
    // the loop below could reallocate it and leave earlier bindings with dangling pointers.
    for (uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        if (range.immutableSampler != nullptr) {
            for (uint32_t j = 0; j < range.count; j++) {
                immutableSamplerScratch->push_back(static_cast<const VulkanSampler*>(range.immutableSampler[j])->vk);
            }
        }
    }
    // Marks where the next range's samplers start. Two ranges with 2 and 3 immutable samplers
    // point at elements 0 and 2; a range without them does not move the cursor.
    size_t samplerCursor = 0;
    for (uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        VkDescriptorSetLayoutBinding binding = {};
        binding.binding = range.binding;
        binding.descriptorType = toVk(range.type);
        binding.descriptorCount = range.count;
        // With descriptor indexing, range.count stays as the upper limit and the real size is
        // given at allocation, so it must not exceed that limit. Without it the binding itself
        // gets the real size: for a count of 1000 and a size of 64, the binding has 1000 elements
        // in the first case and 64 in the second.
        if (i + 1 == desc.descriptorRangesCount && isBoundless(desc) && !usesVariableCount(device, desc)) {
            binding.descriptorCount = variableCount;
        }
        // The binding is visible to all shader stages, so the range description needs no stage
        // information.
        binding.stageFlags = VK_SHADER_STAGE_ALL;
        if (range.immutableSampler != nullptr) {
            binding.pImmutableSamplers = immutableSamplerScratch->data() + samplerCursor;
            samplerCursor += range.count;
        }
        setBindings.push_back(binding);
    }

    VkDescriptorSetLayoutCreateInfo createInfo =
        makeVkStruct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    createInfo.bindingCount = static_cast<uint32_t>(setBindings.size());
    createInfo.pBindings = setBindings.data();
    // Declared outside the block below because createInfo may point to it until the create call
    // returns.
    VkDescriptorSetLayoutBindingFlagsCreateInfo flagsInfo = makeVkStruct<VkDescriptorSetLayoutBindingFlagsCreateInfo>(
        VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_BINDING_FLAGS_CREATE_INFO);
    if (usesVariableCount(device, desc)) {
        // The other bindings get no flags. The last element exists, because a variable count
        // implies at least one range, and it belongs to the last range. Vulkan allows a variable
        // count only on the highest binding number in the set, so the last range must have that
        // number.
        bindingFlagsScratch->assign(setBindings.size(), 0);
        bindingFlagsScratch->back() = VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT |
                                      VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT |
                                      VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT;
        flagsInfo.bindingCount = static_cast<uint32_t>(bindingFlagsScratch->size());
        flagsInfo.pBindingFlags = bindingFlagsScratch->data();
        createInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT;
        createInfo.pNext = &flagsInfo;
    }
    const VkResult result = vkCreateDescriptorSetLayout(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateDescriptorSetLayout", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanDescriptorSetLayout::~VulkanDescriptorSetLayout() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyDescriptorSetLayout(device->vk, vk, nullptr);
    }
}

// Builds the layout, then the pool, then allocates the set, each step using the one before. If the
// pool or the set cannot be made, vk stays null and later writes are refused.
VulkanDescriptorSet::VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc) : device(device) {
    const bool boundless = usesVariableCount(device, desc);
    // Filled in even without descriptor indexing, when boundless is false, because the layout then
    // uses it as the fixed size of the last binding.
    const uint32_t variableCount = isBoundless(desc) ? boundlessVariableCount(desc) : 0;
    setLayout = std::make_unique<VulkanDescriptorSetLayout>(device, desc, variableCount);

    std::map<VkDescriptorType, VkDescriptorPoolSize> poolSizes;
    for (const auto& [type, count] : descriptorCountsFor(desc)) {
        poolSizes[type] = {type, count};
    }
    descriptorPool = createDescriptorPool(device, poolSizes, boundless);
    if (descriptorPool == VK_NULL_HANDLE) {
        return;
    }

    VkDescriptorSetAllocateInfo allocateInfo =
        makeVkStruct<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    allocateInfo.descriptorPool = descriptorPool;
    allocateInfo.descriptorSetCount = 1;
    allocateInfo.pSetLayouts = &setLayout->vk;
    VkDescriptorSetVariableDescriptorCountAllocateInfo countInfo =
        makeVkStruct<VkDescriptorSetVariableDescriptorCountAllocateInfo>(
            VK_STRUCTURE_TYPE_DESCRIPTOR_SET_VARIABLE_DESCRIPTOR_COUNT_ALLOCATE_INFO);
    // Vulkan is told an element count only when the layout has a variable-count binding. countInfo
    // and variableCount both live until the allocation call has read them.
    if (boundless) {
        countInfo.descriptorSetCount = 1;
        countInfo.pDescriptorCounts = &variableCount;
        allocateInfo.pNext = &countInfo;
    }
    const VkResult result = vkAllocateDescriptorSets(device->vk, &allocateInfo, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkAllocateDescriptorSets", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanDescriptorSet::~VulkanDescriptorSet() {
    if (descriptorPool != VK_NULL_HANDLE) {
        // Destroying the pool frees the set as well, so vk needs no call of its own. The GPU must
        // have finished using the set by then.
        vkDestroyDescriptorPool(device->vk, descriptorPool, nullptr);
    }
}

// Turns a flat descriptor index into a binding and array element, and fills in everything but the
// pointer to the resource, which the caller adds. When it returns false, write has not been
// touched and must not be used.
bool VulkanDescriptorSet::prepareWrite(uint32_t descriptorIndex, VkWriteDescriptorSet& write) const {
    const std::optional<DescriptorNumbering::Slot> slot = setLayout->numbering.locate(descriptorIndex);
    // Refuses both an index that numbering cannot place and a set whose allocation failed, before
    // anything reaches Vulkan.
    if (!slot || vk == VK_NULL_HANDLE) {
        reportRefusedWrite(descriptorIndex);
        return false;
    }
    const VkDescriptorSetLayoutBinding& binding = setLayout->setBindings[slot->rangeIndex];
    write = makeVkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    write.dstSet = vk;
    // The binding number comes from the range's description and may differ from its position. A
    // slot with range 1 and element 2 writes element 2 of whatever binding number the second range
    // declared.
    write.dstBinding = binding.binding;
    write.dstArrayElement = slot->arrayElement;
    write.descriptorCount = 1;
    write.descriptorType = binding.descriptorType;
    return true;
}

// The descriptor type in the layout, not the arguments, decides whether a texel view or a plain
// buffer range is written. With a null buffer the descriptor keeps its earlier content.
void VulkanDescriptorSet::setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                                    const RenderBufferStructuredView* structuredView,
                                    const RenderBufferFormattedView* formattedView) {
    VkWriteDescriptorSet write;
    if (buffer == nullptr || !prepareWrite(descriptorIndex, write)) {
        return;
    }
    const auto* vulkanBuffer = static_cast<const VulkanBuffer*>(buffer);
    VkDescriptorBufferInfo bufferInfo = {};
    bufferInfo.buffer = vulkanBuffer->vk;
    bufferInfo.range = bufferSize != 0 ? bufferSize : vulkanBuffer->desc.size;
    if (structuredView != nullptr && formattedView == nullptr) {
        // Turns an element index into bytes: element 10 with a stride of 16 starts at byte 160.
        // Widening before the multiplication keeps large offsets from wrapping at 32 bits.
        bufferInfo.offset = static_cast<uint64_t>(structuredView->firstElement) * structuredView->structureByteStride;
    }
    VkBufferView texelView = VK_NULL_HANDLE;
    const bool texelType = write.descriptorType == VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER ||
                           write.descriptorType == VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER;
    if (texelType) {
        // A texel descriptor can only be written from a formatted view, so without one the
        // descriptor is left as it was.
        if (formattedView == nullptr) {
            return;
        }
        texelView = static_cast<const VulkanBufferFormattedView*>(formattedView)->vk;
        write.pTexelBufferView = &texelView;
    } else {
        write.pBufferInfo = &bufferInfo;
    }
    // Vulkan reads the structures during the call, so pointers to locals are enough. A binding
    // without update-after-bind must not be written while pending GPU work uses the set.
    vkUpdateDescriptorSets(device->vk, 1, &write, 0, nullptr);
}

void VulkanDescriptorSet::setTexture(uint32_t descriptorIndex, const RenderTexture* texture,
                                     RenderTextureLayout textureLayout, const RenderTextureView* textureView) {
    VkWriteDescriptorSet write;
    if (texture == nullptr || !prepareWrite(descriptorIndex, write)) {
        return;
    }
    VkDescriptorImageInfo imageInfo = {};
    // Without an explicit view, the texture's own imageView is used.
    imageInfo.imageView = textureView != nullptr ? static_cast<const VulkanTextureView*>(textureView)->vk
                                                 : static_cast<const VulkanTexture*>(texture)->imageView;
    // Only records the layout in the descriptor and does not transition the image, which must be
    // in this layout when a shader reads it.
    imageInfo.imageLayout = toVk(textureLayout);
    write.pImageInfo = &imageInfo;
    vkUpdateDescriptorSets(device->vk, 1, &write, 0, nullptr);
}

// Meant for bindings without immutable samplers; Vulkan does not allow sampler descriptors that
// have them in their layout to be written.
void VulkanDescriptorSet::setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) {
    VkWriteDescriptorSet write;
    if (sampler == nullptr || !prepareWrite(descriptorIndex, write)) {
        return;
    }
    VkDescriptorImageInfo imageInfo = {};
    imageInfo.sampler = static_cast<const VulkanSampler*>(sampler)->vk;
    imageInfo.imageLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    write.pImageInfo = &imageInfo;
    vkUpdateDescriptorSets(device->vk, 1, &write, 0, nullptr);
}

// Acceleration structures never get a handle in this back end, so there is nothing to write.
void VulkanDescriptorSet::setAccelerationStructure(uint32_t, const RenderAccelerationStructure*) {}

}  // namespace rhi
