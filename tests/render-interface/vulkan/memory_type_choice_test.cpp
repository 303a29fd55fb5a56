/*
 * Checks how a heap type becomes a Vulkan memory type, and how a mapped range is widened before
 * non-coherent memory is flushed or invalidated. The first test goes through two steps: the heap
 * and its reader give a request, and the request is matched against a list of property flags. The
 * second test works on offsets alone. No device is involved in either.
 */
#include "render-interface/vulkan/memory_type_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rhi {
namespace {

constexpr VkMemoryPropertyFlags Local = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags Visible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags Coherent = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkMemoryPropertyFlags Cached = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;

// Memory types as a discrete GPU with a host-visible window reports them.
const std::vector<VkMemoryPropertyFlags> DiscreteGpu = {
    Local,                                               // 0 device only
    Visible | Coherent,                                  // 1 host, write-combined
    Visible | Coherent | Cached,                         // 2 host, cached
    Local | Visible | Coherent,                          // 3 device, host-visible window
    Local | VK_MEMORY_PROPERTY_DEVICE_COHERENT_BIT_AMD,  // 4 special, never chosen
};

// An integrated GPU whose host-visible memory is not coherent.
const std::vector<VkMemoryPropertyFlags> NonCoherentUma = {
    Local,
    Local | Visible | Cached,
};

struct ChoiceCase {
    std::string name;
    // Points to one of the tables above; expected is an index into that table.
    const std::vector<VkMemoryPropertyFlags>* types;
    RenderHeapType heap;
    // Whether shaders read the buffer directly. On the discrete table this moves UPLOAD from type
    // 1 to type 3.
    bool deviceReads;
    // Bit i permits memory type i, as in VkMemoryRequirements::memoryTypeBits. For example,
    // 0b10001 leaves types 0 and 4, and neither is host-visible, so UPLOAD finds nothing.
    uint32_t allowedBits;
    std::optional<uint32_t> expected;
};

TEST(MemoryTypeChoice, HeapTypesFindTheirMemory) {
    const ChoiceCase cases[] = {
        {"default buffers live in device-only memory", &DiscreteGpu, RenderHeapType::DEFAULT, true, ~0u, 0},
        {"uploads for copies avoid device memory and caching", &DiscreteGpu, RenderHeapType::UPLOAD, false, ~0u, 1},
        {"uploads read by shaders take the device window", &DiscreteGpu, RenderHeapType::UPLOAD, true, ~0u, 3},
        {"readbacks prefer cached host memory", &DiscreteGpu, RenderHeapType::READBACK, false, ~0u, 2},
        {"gpu upload needs device-local host-visible memory", &DiscreteGpu, RenderHeapType::GPU_UPLOAD, false, ~0u, 3},
        {"memory type bits restrict the choice", &DiscreteGpu, RenderHeapType::DEFAULT, true, 0b1000, 3},
        {"no allowed type with the required flags", &DiscreteGpu, RenderHeapType::UPLOAD, false, 0b10001, std::nullopt},
        {"device-coherent memory is never chosen", &DiscreteGpu, RenderHeapType::DEFAULT, true, 0b10000, std::nullopt},
        {"non-coherent host memory is still usable for uploads", &NonCoherentUma, RenderHeapType::UPLOAD, false, ~0u,
         1},
        {"non-coherent host memory serves readback", &NonCoherentUma, RenderHeapType::READBACK, false, ~0u, 1},
    };
    // Required flags and preferences differ: UPLOAD prefers type 1 over the cached type 2, yet
    // accepts the cached, device-local type 1 of the integrated table, where nothing else is
    // host-visible.
    for (const ChoiceCase& c : cases) {
        const MemoryTypeRequest request = memoryRequestForHeap(c.heap, c.deviceReads);
        EXPECT_EQ(chooseMemoryType(*c.types, c.allowedBits, request), c.expected) << c.name;
    }
}

struct RangeCase {
    std::string name;
    // begin and end are relative to the allocation, whereas the expected offset is relative to the
    // whole memory object.
    VkDeviceSize allocationOffset, allocationSize, begin, end, atom, memorySize;
    VkDeviceSize expectedOffset, expectedSize;
};

TEST(MemoryTypeChoice, NonCoherentRangesCoverWholeAtoms) {
    const RangeCase cases[] = {
        {"range inside one atom widens to the atom", 256, 512, 10, 20, 64, 4096, 256, 64},
        {"range across atoms widens at both ends", 256, 512, 60, 70, 64, 4096, 256, 128},
        {"range reaching the end of memory becomes whole size", 3584, 512, 0, 512, 64, 4096, 3584, VK_WHOLE_SIZE},
        {"end past the allocation is cut at the allocation", 0, 100, 0, 1000, 1, 4096, 0, 100},
        {"empty range means nothing to do", 0, 100, 50, 50, 64, 4096, 0, 0},
    };
    // Vulkan wants the offset on an atom boundary and the size a whole number of atoms, unless the
    // range reaches the end of memory. In the second case bytes 256 + 60 = 316 to 326 round out to
    // 256 and 384, which gives size 128. In the third, 3584 + 512 meets the memory size of 4096,
    // hence VK_WHOLE_SIZE.
    for (const RangeCase& c : cases) {
        const MappedRange range =
            nonCoherentRange(c.allocationOffset, c.allocationSize, c.begin, c.end, c.atom, c.memorySize);
        EXPECT_EQ(range.offset, c.expectedOffset) << c.name;
        EXPECT_EQ(range.size, c.expectedSize) << c.name;
    }
}

}  // namespace
}  // namespace rhi
