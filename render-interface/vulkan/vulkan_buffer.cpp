// Vulkan buffers and their texel views. Memory comes from the device's allocator by heap
// type: device memory for DEFAULT, host-visible memory for UPLOAD and READBACK. Mapping
// makes device writes visible before the host reads and unmapping makes host writes
// visible to the device, which matters on GPUs whose host memory is not coherent.

#include "render-interface/vulkan/vulkan_buffer.h"

#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_pool.h"

#include <array>
#include <utility>

namespace rhi {

namespace {

// Scratch buffers map to plain storage usage because Vulkan has no usage bit of their own for
// them. FORMATTED gives only the read-only texel usage here; the writable one depends on two flags
// and is added in bufferUsageForFlags.
constexpr std::array<std::pair<uint32_t, VkBufferUsageFlags>, 9> UsageByFlag = {{
    {RenderBufferFlag::VERTEX, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT},
    {RenderBufferFlag::INDEX, VK_BUFFER_USAGE_INDEX_BUFFER_BIT},
    {RenderBufferFlag::STORAGE, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT},
    {RenderBufferFlag::CONSTANT, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT},
    {RenderBufferFlag::FORMATTED, VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT},
    {RenderBufferFlag::ACCELERATION_STRUCTURE, VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR},
    {RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT,
     VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR},
    {RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT},
    {RenderBufferFlag::SHADER_BINDING_TABLE, VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR},
}};

// Buffers with any of these flags get the device-address usage, which Vulkan requires before
// getDeviceAddress may be called on them.
constexpr RenderBufferFlags DeviceAddressFlags = RenderBufferFlag::CONSTANT | RenderBufferFlag::ACCELERATION_STRUCTURE |
                                                 RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT |
                                                 RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH |
                                                 RenderBufferFlag::SHADER_BINDING_TABLE;

// Copy directions follow from the heap: upload memory is only a copy source and readback memory
// only a destination, while the other two serve as both.
VkBufferUsageFlags copyUsageForHeap(RenderHeapType heapType) {
    switch (heapType) {
        case RenderHeapType::DEFAULT:
            return VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        case RenderHeapType::UPLOAD:
            return VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
        case RenderHeapType::READBACK:
            return VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        case RenderHeapType::GPU_UPLOAD:
            return VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        default:
            return 0;
    }
}

}  // namespace

VkBufferUsageFlags bufferUsageForFlags(RenderBufferFlags flags, bool bufferDeviceAddress) {
    VkBufferUsageFlags usage = 0;
    for (const auto& [flag, bits] : UsageByFlag) {
        if (flags & flag) {
            usage |= bits;
        }
    }
    // A formatted buffer that is also STORAGE ends up with three usages: uniform texel, storage
    // and storage texel.
    if ((flags & RenderBufferFlag::FORMATTED) && (flags & RenderBufferFlag::STORAGE)) {
        usage |= VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT;
    }
    // Vulkan allows the address usage only when the device feature is enabled, so without it the
    // flags alone do not add the bit.
    if (bufferDeviceAddress && (flags & DeviceAddressFlags)) {
        usage |= VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
    }
    return usage;
}

VulkanBuffer::VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc)
    : device(device), pool(pool), desc(desc) {
    // Kept apart from the copy usage, since the memory choice below depends on whether anything
    // other than copies uses the buffer.
    const VkBufferUsageFlags shaderUsage = bufferUsageForFlags(desc.flags, device->capabilities.bufferDeviceAddress);
    VkBufferCreateInfo createInfo = makeVkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    createInfo.size = desc.size;
    createInfo.usage = shaderUsage | copyUsageForHeap(desc.heapType);
    createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;

    VulkanAllocationRequest request;
    // The address bit by itself is not a read, so it is masked out. An UPLOAD buffer without flags
    // is a mere copy source and its request avoids device-local memory; with VERTEX the request
    // prefers device-local memory that the host can still write.
    const bool deviceReads = (shaderUsage & ~VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT) != 0;
    request.typeRequest = memoryRequestForHeap(desc.heapType, deviceReads);
    request.dedicated = desc.committed;
    if (desc.flags & RenderBufferFlag::SHADER_BINDING_TABLE) {
        request.minAlignment = 64;
    }
    const VkResult result =
        device->allocator->createBuffer(createInfo, request, pool != nullptr ? pool->vk : nullptr, &vk, &allocation);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vmaCreateBuffer", result);
    }
}

VulkanBuffer::~VulkanBuffer() {
    // A buffer whose creation left no handle has nothing to give back to the allocator.
    if (vk != VK_NULL_HANDLE) {
        device->allocator->destroyBuffer(vk, allocation);
    }
}

// The subresource number is ignored, as a buffer has only one. A null readRange means the host may
// read the whole buffer; a caller that only writes can pass an empty range, leaving no bytes to
// invalidate.
void* VulkanBuffer::map(uint32_t, const RenderRange* readRange) {
    if (allocation == nullptr) {
        reportVulkanFailure("vmaMapMemory", VK_ERROR_MEMORY_MAP_FAILED);
        return nullptr;
    }
    void* data = nullptr;
    const VkResult result = device->allocator->map(allocation, &data);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vmaMapMemory", result);
        return nullptr;
    }
    const VkDeviceSize begin = readRange != nullptr ? readRange->begin : 0;
    const VkDeviceSize end = readRange != nullptr ? readRange->end : desc.size;
    // Invalidation comes after mapping because Vulkan accepts only currently mapped ranges for it.
    device->allocator->invalidate(allocation, begin, end);
    return data;
}

void VulkanBuffer::unmap(uint32_t, const RenderRange* writtenRange) {
    // An unmap without a matching map does nothing, so the map count is not taken below zero here.
    if (allocation == nullptr || allocation->mapCount == 0) {
        return;
    }
    const VkDeviceSize begin = writtenRange != nullptr ? writtenRange->begin : 0;
    const VkDeviceSize end = writtenRange != nullptr ? writtenRange->end : desc.size;
    // The flush must precede the unmap, as Vulkan requires the range to be mapped while it is
    // flushed. A null writtenRange flushes the whole buffer.
    device->allocator->flush(allocation, begin, end);
    device->allocator->unmap(allocation);
}

// The view keeps a plain pointer to this buffer and reads its device again on destruction, so the
// buffer must outlive the view.
std::unique_ptr<RenderBufferFormattedView> VulkanBuffer::createBufferFormattedView(RenderFormat format) {
    return std::make_unique<VulkanBufferFormattedView>(this, format);
}

// Names are dropped; nothing is passed to Vulkan.
void VulkanBuffer::setName(const std::string&) {}

// Valid only for a live buffer created with one of DeviceAddressFlags on a device with the address
// feature; neither is checked here.
uint64_t VulkanBuffer::getDeviceAddress() const {
    VkBufferDeviceAddressInfo info =
        makeVkStruct<VkBufferDeviceAddressInfo>(VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO);
    info.buffer = vk;
    return vkGetBufferDeviceAddress(device->vk, &info);
}

// The view spans the whole buffer, so 1024 bytes in a format of 4 bytes per texel give 256 texels.
// Vulkan demands a texel usage on the buffer, which here comes from the FORMATTED flag, and a size
// that is a whole number of texels.
VulkanBufferFormattedView::VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format) : buffer(buffer) {
    VkBufferViewCreateInfo createInfo = makeVkStruct<VkBufferViewCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO);
    createInfo.buffer = buffer->vk;
    createInfo.format = toVk(format);
    createInfo.offset = 0;
    createInfo.range = buffer->desc.size;
    const VkResult result = vkCreateBufferView(buffer->device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateBufferView", result);
        // The handle is reset after a failed call so that the destructor does not pass an
        // undefined value to vkDestroyBufferView.
        vk = VK_NULL_HANDLE;
    }
}

VulkanBufferFormattedView::~VulkanBufferFormattedView() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyBufferView(buffer->device->vk, vk, nullptr);
    }
}

}  // namespace rhi
