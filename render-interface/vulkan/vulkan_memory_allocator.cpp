// Suballocation of Vulkan device memory. Drivers limit the number of memory objects and
// make each one slowly, so resources share large blocks; each block's free space is kept
// by a BlockSuballocator. Blocks are mapped once and the mapping is shared by every
// allocation inside, counted so that the block stays mapped while any of them is.

#include "render-interface/vulkan/vulkan_memory_allocator.h"

#include <algorithm>

namespace rhi {

// One memory object shared by many allocations. mapCount is the sum of the mapCounts of the
// allocations inside, and mapping is valid only while it is above zero. A block holds either
// optimal images or linear resources, never both, so neighbours need not be kept
// bufferImageGranularity apart.
struct VulkanMemoryBlock {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    BlockSuballocator space;
    bool optimalImage = false;
    uint32_t mapCount = 0;
    void* mapping = nullptr;

    VulkanMemoryBlock(VkDeviceMemory memory, VkDeviceSize size, bool optimalImage)
        : memory(memory), space(size), optimalImage(optimalImage) {}
};

// The blocks of one memory type. Each type has a default pool, and createPool adds custom ones.
// Custom pools start with full-size blocks and never fall back to dedicated memory. Allocations
// point to their pool and block, which is why both are held by unique_ptr: their addresses stay
// put as the lists grow.
struct VulkanMemoryPool {
    uint32_t memoryType = 0;
    uint32_t minBlockCount = 0;
    uint32_t maxBlockCount = 0;  // 0: no limit
    bool custom = false;
    std::vector<std::unique_ptr<VulkanMemoryBlock>> blocks;
};

namespace {

// 256 MiB blocks, for heaps above the 1 GiB limit below.
constexpr VkDeviceSize LargeHeapBlockSize = 256ull << 20;
constexpr VkDeviceSize SmallHeapLimit = 1ull << 30;

}  // namespace

// Makes one empty pool for each memory type, in order, so that a memory type's index is also its
// index in typeFlags_ and defaultPools_. No device memory is taken until the first allocation.
VulkanMemoryAllocator::VulkanMemoryAllocator(VkPhysicalDevice physicalDevice, VkDevice device, bool bufferDeviceAddress)
    : device_(device), bufferDeviceAddress_(bufferDeviceAddress) {
    vkGetPhysicalDeviceMemoryProperties(physicalDevice, &memoryProperties_);
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(physicalDevice, &properties);
    nonCoherentAtomSize_ = std::max<VkDeviceSize>(properties.limits.nonCoherentAtomSize, 1);
    for (uint32_t i = 0; i < memoryProperties_.memoryTypeCount; i++) {
        typeFlags_.push_back(memoryProperties_.memoryTypes[i].propertyFlags);
        auto pool = std::make_unique<VulkanMemoryPool>();
        pool->memoryType = i;
        defaultPools_.push_back(std::move(pool));
    }
}

// Frees the blocks along with anything still inside them. Dedicated allocations are in no list, so
// their owners must release them first, and the VkDevice must still exist.
VulkanMemoryAllocator::~VulkanMemoryAllocator() {
    for (auto& pool : defaultPools_) {
        freeBlocks(*pool);
    }
    for (auto& pool : customPools_) {
        freeBlocks(*pool);
    }
}

std::optional<uint32_t> VulkanMemoryAllocator::findMemoryType(const MemoryTypeRequest& request,
                                                              uint32_t memoryTypeBits) const {
    return chooseMemoryType(typeFlags_, memoryTypeBits, request);
}

// Small heaps are split in eighths so that one block can't take most of the heap: a 512 MiB heap
// gets 64 MiB blocks, a 1 GiB heap 128 MiB, and an 8 GiB heap the fixed 256 MiB.
VkDeviceSize VulkanMemoryAllocator::preferredBlockSize(uint32_t memoryType) const {
    const uint32_t heap = memoryProperties_.memoryTypes[memoryType].heapIndex;
    const VkDeviceSize heapSize = memoryProperties_.memoryHeaps[heap].size;
    return heapSize <= SmallHeapLimit ? alignUp(heapSize / 8, 32) : LargeHeapBlockSize;
}

// The granularity that flushes and invalidations need in this memory type. Coherent memory needs
// neither and unmappable memory can have neither, so 1 leaves sizes and alignments unchanged
// there.
VkDeviceSize VulkanMemoryAllocator::nonCoherentAtom(uint32_t memoryType) const {
    const VkMemoryPropertyFlags flags = typeFlags_[memoryType];
    const bool hostVisible = flags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    const bool coherent = flags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    return (hostVisible && !coherent) ? nonCoherentAtomSize_ : 1;
}

bool VulkanMemoryAllocator::isHostCoherent(const VulkanAllocation* allocation) const {
    return typeFlags_[allocation->memoryType] & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
}

bool VulkanMemoryAllocator::isHostVisible(const VulkanAllocation* allocation) const {
    return typeFlags_[allocation->memoryType] & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
}

// Memory behind a buffer whose device address is queried must be allocated with the device-address
// flag. Any buffer may end up in a shared block, so the flag goes on every allocation when the
// feature is on.
VkResult VulkanMemoryAllocator::allocateDeviceMemory(uint32_t memoryType, VkDeviceSize size, VkDeviceMemory* memory) {
    VkMemoryAllocateFlagsInfo flagsInfo = {};
    flagsInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO;
    flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
    VkMemoryAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    allocateInfo.pNext = bufferDeviceAddress_ ? &flagsInfo : nullptr;
    allocateInfo.allocationSize = size;
    allocateInfo.memoryTypeIndex = memoryType;
    return vkAllocateMemory(device_, &allocateInfo, nullptr, memory);
}

// Returns null when the pool is at its limit or the driver refuses even a block near minimumSize.
// The block list is changed here, so callers hold mutex_, except that no other thread can see a
// pool createPool is still building.
VulkanMemoryBlock* VulkanMemoryAllocator::addBlock(VulkanMemoryPool& pool, VkDeviceSize minimumSize,
                                                   bool optimalImage) {
    if (pool.maxBlockCount != 0 && pool.blocks.size() >= pool.maxBlockCount) {
        return nullptr;
    }
    // The first blocks of a list start small so that a program with little data does not
    // hold much memory; later ones grow to the preferred size.
    const VkDeviceSize preferred = preferredBlockSize(pool.memoryType);
    // With a preferred size of 256 MiB the first blocks are 32, 64 and 128 MiB, and from the
    // fourth on 256 MiB. A larger minimumSize overrides this.
    const size_t shift = pool.custom ? 0 : 3 - std::min<size_t>(pool.blocks.size(), 3);
    VkDeviceSize blockSize = std::max(preferred >> shift, minimumSize);
    VkDeviceMemory memory = VK_NULL_HANDLE;
    // A refused size is halved as long as the half still holds the request. For a 100 MiB request,
    // 256 MiB is followed by 128 MiB; the next half, 64 MiB, would be too small, so the search
    // ends.
    while (allocateDeviceMemory(pool.memoryType, blockSize, &memory) != VK_SUCCESS) {
        if (blockSize / 2 < minimumSize) {
            return nullptr;
        }
        blockSize /= 2;
    }
    pool.blocks.push_back(std::make_unique<VulkanMemoryBlock>(memory, blockSize, optimalImage));
    return pool.blocks.back().get();
}

// Takes the first block of the right kind with room, and adds a block only when none has any. The
// allocation is filled in only on success, so after a failure allocate can reuse the same record
// for dedicated memory.
VkResult VulkanMemoryAllocator::allocateFromBlocks(VulkanMemoryPool& pool, VkDeviceSize size, VkDeviceSize alignment,
                                                   bool optimalImage, VulkanAllocation& allocation) {
    auto place = [&](VulkanMemoryBlock* block) {
        const std::optional<uint64_t> offset = block->space.allocate(size, alignment);
        if (!offset) {
            return false;
        }
        allocation.memory = block->memory;
        allocation.offset = *offset;
        allocation.size = size;
        allocation.memoryType = pool.memoryType;
        allocation.block = block;
        allocation.pool = &pool;
        return true;
    };
    for (auto& block : pool.blocks) {
        if (block->optimalImage == optimalImage && place(block.get())) {
            return VK_SUCCESS;
        }
    }
    VulkanMemoryBlock* block = addBlock(pool, size, optimalImage);
    if (block != nullptr && place(block)) {
        return VK_SUCCESS;
    }
    return VK_ERROR_OUT_OF_DEVICE_MEMORY;
}

// Leaves allocation.block unset; a null block is how release, map and unmap recognise memory that
// belongs to one resource alone.
VkResult VulkanMemoryAllocator::allocateDedicated(uint32_t memoryType, VkDeviceSize size,
                                                  VulkanAllocation& allocation) {
    const VkResult result = allocateDeviceMemory(memoryType, size, &allocation.memory);
    if (result != VK_SUCCESS) {
        return result;
    }
    allocation.offset = 0;
    allocation.size = size;
    allocation.memoryType = memoryType;
    return VK_SUCCESS;
}

// Picks the memory type, then tries shared blocks, then memory of its own. Returns
// VK_ERROR_FEATURE_NOT_PRESENT if no memory type fits, and writes *allocation only on success; the
// caller then owns it until release.
VkResult VulkanMemoryAllocator::allocate(const VkMemoryRequirements& requirements,
                                         const VulkanAllocationRequest& request, VulkanMemoryPool* pool,
                                         VulkanAllocation** allocation) {
    std::optional<uint32_t> memoryType;
    if (pool != nullptr) {
        // Bit i of memoryTypeBits allows memory type i. With bits 0101 a pool of type 2 is
        // accepted and one of type 1 is refused.
        if ((requirements.memoryTypeBits >> pool->memoryType) & 1) {
            memoryType = pool->memoryType;
        }
    } else {
        memoryType = findMemoryType(request.typeRequest, requirements.memoryTypeBits);
    }
    if (!memoryType) {
        return VK_ERROR_FEATURE_NOT_PRESENT;
    }
    const VkDeviceSize atom = nonCoherentAtom(*memoryType);
    // Both start and size are rounded to the atom so that a flush or invalidation, widened to
    // whole atoms, can't reach into a neighbour: with an atom of 64, 100 bytes take 128. The
    // largest alignment satisfies the others only because all are powers of two, so minAlignment
    // must be one as well.
    const VkDeviceSize alignment = std::max({requirements.alignment, request.minAlignment, atom});
    const VkDeviceSize size = alignUp(requirements.size, atom);

    auto result = std::make_unique<VulkanAllocation>();
    std::lock_guard lock(mutex_);
    VulkanMemoryPool& targetPool = pool != nullptr ? *pool : *defaultPools_[*memoryType];
    // Above half a block, sharing would mostly waste the rest: with 256 MiB blocks, anything over
    // 128 MiB gets its own memory.
    const bool tooLargeToShare = size > preferredBlockSize(*memoryType) / 2;
    VkResult status = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    // A custom pool ignores the dedicated flag and the size threshold, and the step below gives it
    // no dedicated fallback, so its limit on blocks holds.
    if (targetPool.custom || (!request.dedicated && !tooLargeToShare)) {
        status = allocateFromBlocks(targetPool, size, alignment, request.optimalImage, *result);
    }
    if (status != VK_SUCCESS && !targetPool.custom) {
        status = allocateDedicated(*memoryType, size, *result);
    }
    if (status == VK_SUCCESS) {
        *allocation = result.release();
    }
    return status;
}

// Creates the buffer first, because only an existing buffer can tell its memory requirements, then
// allocates and binds. If a step after creation fails, the buffer is destroyed and both outputs
// are cleared.
VkResult VulkanMemoryAllocator::createBuffer(const VkBufferCreateInfo& createInfo,
                                             const VulkanAllocationRequest& request, VulkanMemoryPool* pool,
                                             VkBuffer* buffer, VulkanAllocation** allocation) {
    VkResult result = vkCreateBuffer(device_, &createInfo, nullptr, buffer);
    if (result != VK_SUCCESS) {
        *buffer = VK_NULL_HANDLE;
        return result;
    }
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device_, *buffer, &requirements);
    result = allocate(requirements, request, pool, allocation);
    if (result == VK_SUCCESS) {
        result = bindUnderLock(
            [&] { return vkBindBufferMemory(device_, *buffer, (*allocation)->memory, (*allocation)->offset); });
        if (result != VK_SUCCESS) {
            // release locks mutex_ itself, so it is called only after the bind has returned.
            release(*allocation);
        }
    }
    if (result != VK_SUCCESS) {
        vkDestroyBuffer(device_, *buffer, nullptr);
        *buffer = VK_NULL_HANDLE;
        *allocation = nullptr;
    }
    return result;
}

// Follows the same steps as createBuffer, with the block kind decided here.
VkResult VulkanMemoryAllocator::createImage(const VkImageCreateInfo& createInfo, const VulkanAllocationRequest& request,
                                            VulkanMemoryPool* pool, VkImage* image, VulkanAllocation** allocation) {
    VkResult result = vkCreateImage(device_, &createInfo, nullptr, image);
    if (result != VK_SUCCESS) {
        *image = VK_NULL_HANDLE;
        return result;
    }
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(device_, *image, &requirements);
    // The tiling in createInfo overrides whatever optimalImage the caller set, so an image can't
    // land in a block of the wrong kind.
    VulkanAllocationRequest imageRequest = request;
    imageRequest.optimalImage = createInfo.tiling == VK_IMAGE_TILING_OPTIMAL;
    result = allocate(requirements, imageRequest, pool, allocation);
    if (result == VK_SUCCESS) {
        result = bindUnderLock(
            [&] { return vkBindImageMemory(device_, *image, (*allocation)->memory, (*allocation)->offset); });
        if (result != VK_SUCCESS) {
            release(*allocation);
        }
    }
    if (result != VK_SUCCESS) {
        vkDestroyImage(device_, *image, nullptr);
        *image = VK_NULL_HANDLE;
        *allocation = nullptr;
    }
    return result;
}

// The buffer goes before its memory, since the freed range may be handed to another resource at
// once. Either argument may be null. The device must have finished using the buffer.
void VulkanMemoryAllocator::destroyBuffer(VkBuffer buffer, VulkanAllocation* allocation) {
    if (buffer != VK_NULL_HANDLE) {
        vkDestroyBuffer(device_, buffer, nullptr);
    }
    if (allocation != nullptr) {
        release(allocation);
    }
}

void VulkanMemoryAllocator::destroyImage(VkImage image, VulkanAllocation* allocation) {
    if (image != VK_NULL_HANDLE) {
        vkDestroyImage(device_, image, nullptr);
    }
    if (allocation != nullptr) {
        release(allocation);
    }
}

// Takes ownership of the allocation record. owned is declared before the lock, so the record is
// deleted after the mutex is unlocked.
void VulkanMemoryAllocator::release(VulkanAllocation* allocation) {
    std::unique_ptr<VulkanAllocation> owned(allocation);
    std::lock_guard lock(mutex_);
    VulkanMemoryBlock* block = allocation->block;
    if (block == nullptr) {
        if (allocation->mapCount > 0) {
            vkUnmapMemory(device_, allocation->memory);
        }
        vkFreeMemory(device_, allocation->memory, nullptr);
        return;
    }
    // A mapping the owner forgot to end must not keep the block mapped forever.
    block->mapCount -= std::min(block->mapCount, allocation->mapCount);
    // Unmaps only if this allocation held the last mapping. If the block counts 3 and this
    // allocation 2, one remains and the block stays mapped. Without the first test, releasing from
    // a block that was never mapped would unmap it.
    if (allocation->mapCount > 0 && block->mapCount == 0) {
        vkUnmapMemory(device_, block->memory);
        block->mapping = nullptr;
    }
    block->space.free(allocation->offset);
    releaseBlockIfSpare(*allocation->pool, block);
}

// Called under the lock after each release into a block. The block goes back to the driver only if
// it is empty, the pool stays at or above its minimum (at least one block), and another block is
// empty too.
void VulkanMemoryAllocator::releaseBlockIfSpare(VulkanMemoryPool& pool, VulkanMemoryBlock* block) {
    if (!block->space.isEmpty() || pool.blocks.size() <= std::max<uint32_t>(pool.minBlockCount, 1)) {
        return;
    }
    // One empty block is kept so that a resource freed and made again each frame does not
    // go back to the driver every time.
    const bool anotherEmpty = std::any_of(pool.blocks.begin(), pool.blocks.end(), [&](const auto& other) {
        return other.get() != block && other->space.isEmpty();
    });
    if (!anotherEmpty) {
        return;
    }
    const auto it =
        std::find_if(pool.blocks.begin(), pool.blocks.end(), [&](const auto& b) { return b.get() == block; });
    // After the erase the block pointer dangles, so release makes this its last step.
    freeBlock(**it);
    pool.blocks.erase(it);
}

// Returns the memory but leaves the block in its list. VulkanMemoryBlock frees nothing on its own,
// so this has to come before a block is dropped, and the caller must drop it afterwards.
void VulkanMemoryAllocator::freeBlock(VulkanMemoryBlock& block) {
    if (block.mapCount > 0) {
        vkUnmapMemory(device_, block.memory);
    }
    vkFreeMemory(device_, block.memory, nullptr);
}

void VulkanMemoryAllocator::freeBlocks(VulkanMemoryPool& pool) {
    for (auto& block : pool.blocks) {
        freeBlock(*block);
    }
}

// Vulkan allows a memory object only one mapping at a time, so the whole object is mapped on first
// use and later calls share that pointer, moved by the allocation's offset. Each successful call
// needs its own unmap.
VkResult VulkanMemoryAllocator::map(VulkanAllocation* allocation, void** data) {
    if (!isHostVisible(allocation)) {
        return VK_ERROR_MEMORY_MAP_FAILED;
    }
    std::lock_guard lock(mutex_);
    VulkanMemoryBlock* block = allocation->block;
    // The references pick the block's state or, for dedicated memory, the allocation's, so the
    // code below serves both.
    void*& mapping = block != nullptr ? block->mapping : allocation->dedicatedMapping;
    uint32_t& sharedCount = block != nullptr ? block->mapCount : allocation->mapCount;
    if (sharedCount == 0) {
        const VkDeviceMemory memory = block != nullptr ? block->memory : allocation->memory;
        const VkResult result = vkMapMemory(device_, memory, 0, VK_WHOLE_SIZE, 0, &mapping);
        if (result != VK_SUCCESS) {
            return result;
        }
    }
    sharedCount++;
    // For dedicated memory sharedCount already is allocation->mapCount; adding here as well would
    // count it twice.
    if (block != nullptr) {
        allocation->mapCount++;
    }
    *data = static_cast<uint8_t*>(mapping) + allocation->offset;
    return VK_SUCCESS;
}

// A call without a matching map is ignored, so it can't take away a mapping that another
// allocation in the block relies on.
void VulkanMemoryAllocator::unmap(VulkanAllocation* allocation) {
    std::lock_guard lock(mutex_);
    if (allocation->mapCount == 0) {
        return;
    }
    allocation->mapCount--;
    VulkanMemoryBlock* block = allocation->block;
    if (block == nullptr) {
        if (allocation->mapCount == 0) {
            vkUnmapMemory(device_, allocation->memory);
            allocation->dedicatedMapping = nullptr;
        }
        return;
    }
    block->mapCount--;
    if (block->mapCount == 0) {
        vkUnmapMemory(device_, block->memory);
        block->mapping = nullptr;
    }
}

VkResult VulkanMemoryAllocator::applyToMappedRange(const VulkanAllocation* allocation, VkDeviceSize begin,
                                                   VkDeviceSize end, bool flush) {
    // Coherent memory needs no flush or invalidation, and memory the host can't see is never
    // mapped, so both count as success.
    if (isHostCoherent(allocation) || !isHostVisible(allocation)) {
        return VK_SUCCESS;
    }
    // A range may not run past the end of its memory object, which is the whole block for shared
    // memory and the allocation itself when dedicated.
    const VkDeviceSize memorySize = allocation->block != nullptr ? allocation->block->space.size() : allocation->size;
    const MappedRange range =
        nonCoherentRange(allocation->offset, allocation->size, begin, end, nonCoherentAtomSize_, memorySize);
    if (range.size == 0) {
        return VK_SUCCESS;
    }
    VkMappedMemoryRange mappedRange = {};
    mappedRange.sType = VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE;
    mappedRange.memory = allocation->memory;
    mappedRange.offset = range.offset;
    mappedRange.size = range.size;
    std::lock_guard lock(mutex_);  // the block may be mapped or unmapped by another thread
    return flush ? vkFlushMappedMemoryRanges(device_, 1, &mappedRange)
                 : vkInvalidateMappedMemoryRanges(device_, 1, &mappedRange);
}

// Makes host writes visible to the device; call it after writing and before the device reads. The
// memory must be mapped at the time.
VkResult VulkanMemoryAllocator::flush(const VulkanAllocation* allocation, VkDeviceSize begin, VkDeviceSize end) {
    return applyToMappedRange(allocation, begin, end, true);
}

// Makes device writes visible to the host; call it once the device has finished and before reading
// through the mapping.
VkResult VulkanMemoryAllocator::invalidate(const VulkanAllocation* allocation, VkDeviceSize begin, VkDeviceSize end) {
    return applyToMappedRange(allocation, begin, end, false);
}

// Makes the minimum number of blocks up front, all or nothing. These first blocks take only
// buffers and linear images; an optimal image needs a further block, which maxBlockCount must
// leave room for.
VkResult VulkanMemoryAllocator::createPool(uint32_t memoryType, uint32_t minBlockCount, uint32_t maxBlockCount,
                                           VulkanMemoryPool** pool) {
    if (memoryType >= typeFlags_.size()) {
        return VK_ERROR_FEATURE_NOT_PRESENT;
    }
    auto created = std::make_unique<VulkanMemoryPool>();
    created->memoryType = memoryType;
    created->minBlockCount = minBlockCount;
    created->maxBlockCount = maxBlockCount;
    created->custom = true;
    std::lock_guard lock(mutex_);
    for (uint32_t i = 0; i < minBlockCount; i++) {
        // A minimum size of 1 lets addBlock halve as far as it must to get any block at all.
        if (addBlock(*created, 1, false) == nullptr) {
            freeBlocks(*created);
            return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        }
    }
    *pool = created.get();
    customPools_.push_back(std::move(created));
    return VK_SUCCESS;
}

// An unknown pool is ignored. Allocations inside lose their memory here and still point to the
// pool, so they must all be released beforehand.
void VulkanMemoryAllocator::destroyPool(VulkanMemoryPool* pool) {
    std::lock_guard lock(mutex_);
    const auto it =
        std::find_if(customPools_.begin(), customPools_.end(), [&](const auto& p) { return p.get() == pool; });
    if (it == customPools_.end()) {
        return;
    }
    freeBlocks(**it);
    customPools_.erase(it);
}

// Counts shared blocks only; dedicated allocations belong to no pool and are not included.
size_t VulkanMemoryAllocator::blockCount() const {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const auto& pool : defaultPools_) {
        count += pool->blocks.size();
    }
    for (const auto& pool : customPools_) {
        count += pool->blocks.size();
    }
    return count;
}

}  // namespace rhi
