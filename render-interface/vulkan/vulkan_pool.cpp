// Memory pools: a block list of one memory type, with its own block limits, from which
// buffers and textures are placed instead of from the device's shared blocks.

#include "render-interface/vulkan/vulkan_pool.h"

#include "render-interface/vulkan/vulkan_buffer.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_texture.h"

namespace rhi {

namespace {

// Turns a heap type into the memory properties that findMemoryType matches. The default heap names
// only device-local memory, upload and readback share memoryRequestForHeap, and other heap types
// yield an empty request.
MemoryTypeRequest poolRequestFor(RenderHeapType heapType) {
    switch (heapType) {
        case RenderHeapType::DEFAULT:
            return {0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0};
        case RenderHeapType::UPLOAD:
            return memoryRequestForHeap(RenderHeapType::UPLOAD, false);
        case RenderHeapType::READBACK:
            return memoryRequestForHeap(RenderHeapType::READBACK, false);
        default:
            return {};
    }
}

}  // namespace

// A failure at either step is reported and leaves vk null instead of throwing, so callers get an
// object whose destructor has nothing to release.
VulkanPool::VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc) : device(device) {
    const std::optional<uint32_t> memoryType = device->allocator->findMemoryType(poolRequestFor(desc.heapType));
    if (!memoryType) {
        reportVulkanFailure("vmaFindMemoryTypeIndex", VK_ERROR_FEATURE_NOT_PRESENT);
        return;
    }
    const VkResult result = device->allocator->createPool(*memoryType, desc.minBlockCount, desc.maxBlockCount, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vmaCreatePool", result);
        vk = nullptr;
    }
}

// Buffers and textures placed here must be destroyed first, because their memory belongs to the
// pool's blocks.
VulkanPool::~VulkanPool() {
    if (vk != nullptr) {
        device->allocator->destroyPool(vk);
    }
}

// The pool passes itself along so that the resource is placed in its blocks; the caller owns the
// result.
std::unique_ptr<RenderBuffer> VulkanPool::createBuffer(const RenderBufferDesc& desc) {
    return std::make_unique<VulkanBuffer>(device, this, desc);
}

std::unique_ptr<RenderTexture> VulkanPool::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<VulkanTexture>(device, this, desc);
}

}  // namespace rhi
