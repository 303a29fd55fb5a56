// Choice of a Vulkan memory type for a heap type of the render interface, and the
// widening of host-access ranges for memory that is not host-coherent. On the software
// driver every type is coherent and host-visible; on real GPUs these choices decide
// whether a mapped pointer exists at all and whether the device sees what the host wrote.

#include "render-interface/vulkan/memory_type_choice.h"

#include "render-interface/block_suballocator.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace rhi {

namespace {

constexpr VkMemoryPropertyFlags NeverChosen =
    VK_MEMORY_PROPERTY_PROTECTED_BIT | VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT |
    VK_MEMORY_PROPERTY_DEVICE_COHERENT_BIT_AMD | VK_MEMORY_PROPERTY_DEVICE_UNCACHED_BIT_AMD;

}  // namespace

MemoryTypeRequest memoryRequestForHeap(RenderHeapType heapType, bool deviceReads) {
    constexpr VkMemoryPropertyFlags deviceLocal = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    constexpr VkMemoryPropertyFlags hostVisible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    constexpr VkMemoryPropertyFlags hostCached = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    switch (heapType) {
        case RenderHeapType::UPLOAD:
            // Written once by the host in order; cached memory gains nothing for that.
            return deviceReads ? MemoryTypeRequest{hostVisible, deviceLocal, hostCached}
                               : MemoryTypeRequest{hostVisible, 0, deviceLocal | hostCached};
        case RenderHeapType::READBACK:
            return {hostVisible, hostCached, deviceLocal};
        case RenderHeapType::GPU_UPLOAD:
            return {deviceLocal | hostVisible, 0, hostCached};
        case RenderHeapType::DEFAULT:
        default:
            return {0, deviceLocal, hostVisible};
    }
}

std::optional<uint32_t> chooseMemoryType(const std::vector<VkMemoryPropertyFlags>& typeFlags, uint32_t memoryTypeBits,
                                         const MemoryTypeRequest& request) {
    std::optional<uint32_t> chosen;
    int bestCost = std::numeric_limits<int>::max();
    for (uint32_t i = 0; i < typeFlags.size() && i < 32; i++) {
        const VkMemoryPropertyFlags flags = typeFlags[i];
        const bool allowed = (memoryTypeBits >> i) & 1;
        if (!allowed || (flags & request.required) != request.required || (flags & NeverChosen) != 0) {
            continue;
        }
        const int cost = std::popcount(request.preferred & ~flags) + std::popcount(request.notPreferred & flags);
        if (cost < bestCost) {
            bestCost = cost;
            chosen = i;
        }
    }
    return chosen;
}

MappedRange nonCoherentRange(VkDeviceSize allocationOffset, VkDeviceSize allocationSize, VkDeviceSize begin,
                             VkDeviceSize end, VkDeviceSize atomSize, VkDeviceSize memorySize) {
    end = std::min(end, allocationSize);
    if (begin >= end) {
        return {};
    }
    atomSize = std::max<VkDeviceSize>(atomSize, 1);
    const VkDeviceSize first = (allocationOffset + begin) / atomSize * atomSize;
    const VkDeviceSize last = alignUp(allocationOffset + end, atomSize);
    if (last >= memorySize) {
        return {first, VK_WHOLE_SIZE};
    }
    return {first, last - first};
}

}  // namespace rhi
