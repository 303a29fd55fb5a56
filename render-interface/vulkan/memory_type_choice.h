#pragma once

#include "render-interface/render_types.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rhi {

// What an allocation needs of a memory type and what it would rather have or avoid.
struct MemoryTypeRequest {
    VkMemoryPropertyFlags required = 0;
    VkMemoryPropertyFlags preferred = 0;
    VkMemoryPropertyFlags notPreferred = 0;
};

// deviceReads: the resource is also used by shaders or as vertex or index input, not only
// as a copy source or destination.
MemoryTypeRequest memoryRequestForHeap(RenderHeapType heapType, bool deviceReads);

// The allowed memory type (by memoryTypeBits) with every required flag and the fewest
// missing preferred plus present unwanted flags; the lowest index on ties. Types only
// special hardware paths use (protected, lazily allocated, device-coherent) are never chosen.
std::optional<uint32_t> chooseMemoryType(const std::vector<VkMemoryPropertyFlags>& typeFlags, uint32_t memoryTypeBits,
                                         const MemoryTypeRequest& request);

// The range to flush or invalidate for bytes [begin, end) of an allocation at
// allocationOffset inside a memory object of memorySize bytes, widened to whole
// nonCoherentAtomSize units; a range that reaches the end of the memory becomes
// VK_WHOLE_SIZE. size 0 means there is nothing to do.
struct MappedRange {
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
};
MappedRange nonCoherentRange(VkDeviceSize allocationOffset, VkDeviceSize allocationSize, VkDeviceSize begin,
                             VkDeviceSize end, VkDeviceSize atomSize, VkDeviceSize memorySize);

}  // namespace rhi
