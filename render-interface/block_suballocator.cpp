// First-fit suballocation inside one block of device memory. Each back end's memory
// allocator keeps one of these per block so that many buffers and images share few
// allocations of the driver, which limits how many it allows and how fast it makes them.

#include "render-interface/block_suballocator.h"

#include <algorithm>

namespace rhi {

uint64_t alignUp(uint64_t value, uint64_t alignment) {
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

BlockSuballocator::BlockSuballocator(uint64_t size) : size_(size), freeBytes_(size) {
    if (size > 0) {
        freeRanges_.emplace(0, size);
    }
}

std::optional<uint64_t> BlockSuballocator::allocate(uint64_t size, uint64_t alignment) {
    size = std::max<uint64_t>(size, 1);
    for (auto it = freeRanges_.begin(); it != freeRanges_.end(); ++it) {
        const uint64_t rangeOffset = it->first;
        const uint64_t rangeSize = it->second;
        const uint64_t alignedOffset = alignUp(rangeOffset, alignment);
        const uint64_t padding = alignedOffset - rangeOffset;
        if (padding > rangeSize || rangeSize - padding < size) {
            continue;
        }
        freeRanges_.erase(it);
        if (padding > 0) {
            freeRanges_.emplace(rangeOffset, padding);
        }
        const uint64_t tail = rangeSize - padding - size;
        if (tail > 0) {
            freeRanges_.emplace(alignedOffset + size, tail);
        }
        allocations_.emplace(alignedOffset, size);
        freeBytes_ -= size;
        return alignedOffset;
    }
    return std::nullopt;
}

bool BlockSuballocator::free(uint64_t offset) {
    const auto it = allocations_.find(offset);
    if (it == allocations_.end()) {
        return false;
    }
    const uint64_t size = it->second;
    allocations_.erase(it);
    freeBytes_ += size;
    insertFreeRange(offset, size);
    return true;
}

void BlockSuballocator::insertFreeRange(uint64_t offset, uint64_t size) {
    auto next = freeRanges_.lower_bound(offset);
    if (next != freeRanges_.end() && offset + size == next->first) {
        size += next->second;
        next = freeRanges_.erase(next);
    }
    if (next != freeRanges_.begin()) {
        auto previous = std::prev(next);
        if (previous->first + previous->second == offset) {
            previous->second += size;
            return;
        }
    }
    freeRanges_.emplace(offset, size);
}

}  // namespace rhi
