#pragma once

// Device memory for the Vulkan back end: buffers and images are placed in large blocks of
// driver memory, one list of blocks per memory type, or in memory of their own when asked
// (committed) or when they are too large to share a block. Pools are block lists of one
// memory type with their own limits. The allocator locks itself, so resources may be
// created and destroyed from several threads.

#include "render-interface/block_suballocator.h"
#include "render-interface/vulkan/memory_type_choice.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <memory>
#include <mutex>
#include <vector>

namespace rhi {

struct VulkanMemoryBlock;
struct VulkanMemoryPool;

struct VulkanAllocation {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    uint32_t memoryType = 0;
    VulkanMemoryBlock* block = nullptr;  // empty for memory of its own
    VulkanMemoryPool* pool = nullptr;
    uint32_t mapCount = 0;
    void* dedicatedMapping = nullptr;
};

struct VulkanAllocationRequest {
    MemoryTypeRequest typeRequest;
    bool dedicated = false;
    bool optimalImage = false;  // optimal-tiling images never share a block with linear resources
    VkDeviceSize minAlignment = 1;
};

class VulkanMemoryAllocator {
public:
    VulkanMemoryAllocator(VkPhysicalDevice physicalDevice, VkDevice device, bool bufferDeviceAddress);
    ~VulkanMemoryAllocator();
    VulkanMemoryAllocator(const VulkanMemoryAllocator&) = delete;
    VulkanMemoryAllocator& operator=(const VulkanMemoryAllocator&) = delete;

    VkResult createBuffer(const VkBufferCreateInfo& createInfo, const VulkanAllocationRequest& request,
                          VulkanMemoryPool* pool, VkBuffer* buffer, VulkanAllocation** allocation);
    void destroyBuffer(VkBuffer buffer, VulkanAllocation* allocation);
    VkResult createImage(const VkImageCreateInfo& createInfo, const VulkanAllocationRequest& request,
                         VulkanMemoryPool* pool, VkImage* image, VulkanAllocation** allocation);
    void destroyImage(VkImage image, VulkanAllocation* allocation);

    // Maps are counted per allocation; every map needs one unmap.
    VkResult map(VulkanAllocation* allocation, void** data);
    void unmap(VulkanAllocation* allocation);

    // Make host writes visible to the device, and device writes visible to the host, for
    // bytes [begin, end) of the allocation. Nothing to do for host-coherent memory.
    VkResult flush(const VulkanAllocation* allocation, VkDeviceSize begin, VkDeviceSize end);
    VkResult invalidate(const VulkanAllocation* allocation, VkDeviceSize begin, VkDeviceSize end);
    bool isHostCoherent(const VulkanAllocation* allocation) const;
    bool isHostVisible(const VulkanAllocation* allocation) const;

    std::optional<uint32_t> findMemoryType(const MemoryTypeRequest& request, uint32_t memoryTypeBits = ~0u) const;
    VkResult createPool(uint32_t memoryType, uint32_t minBlockCount, uint32_t maxBlockCount, VulkanMemoryPool** pool);
    void destroyPool(VulkanMemoryPool* pool);

    const VkPhysicalDeviceMemoryProperties& memoryProperties() const { return memoryProperties_; }
    size_t blockCount() const;
    VkDeviceSize preferredBlockSize(uint32_t memoryType) const;

private:
    VkResult allocate(const VkMemoryRequirements& requirements, const VulkanAllocationRequest& request,
                      VulkanMemoryPool* pool, VulkanAllocation** allocation);
    VkResult allocateFromBlocks(VulkanMemoryPool& pool, VkDeviceSize size, VkDeviceSize alignment, bool optimalImage,
                                VulkanAllocation& allocation);
    VkResult allocateDedicated(uint32_t memoryType, VkDeviceSize size, VulkanAllocation& allocation);
    VkResult allocateDeviceMemory(uint32_t memoryType, VkDeviceSize size, VkDeviceMemory* memory);
    VulkanMemoryBlock* addBlock(VulkanMemoryPool& pool, VkDeviceSize minimumSize, bool optimalImage);
    void release(VulkanAllocation* allocation);
    void releaseBlockIfSpare(VulkanMemoryPool& pool, VulkanMemoryBlock* block);
    void freeBlock(VulkanMemoryBlock& block);
    void freeBlocks(VulkanMemoryPool& pool);
    VkResult applyToMappedRange(const VulkanAllocation* allocation, VkDeviceSize begin, VkDeviceSize end, bool flush);
    VkDeviceSize nonCoherentAtom(uint32_t memoryType) const;
    // Binding reads the block's memory, which another thread may be mapping or unmapping.
    template <typename Bind>
    VkResult bindUnderLock(Bind bind) {
        std::lock_guard lock(mutex_);
        return bind();
    }

    VkDevice device_;
    bool bufferDeviceAddress_;
    VkPhysicalDeviceMemoryProperties memoryProperties_{};
    VkDeviceSize nonCoherentAtomSize_ = 1;
    std::vector<VkMemoryPropertyFlags> typeFlags_;
    std::vector<std::unique_ptr<VulkanMemoryPool>> defaultPools_;  // one per memory type
    std::vector<std::unique_ptr<VulkanMemoryPool>> customPools_;
    mutable std::mutex mutex_;
};

}  // namespace rhi
