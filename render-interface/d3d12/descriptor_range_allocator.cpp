// Direct3D 12 binds descriptors as tables: runs of consecutive entries of one big heap that
// every set of the device shares. This is the free-run bookkeeping of such a heap: best fit
// keeps large runs whole for large sets, and merging on free keeps the heap from crumbling.

#include "render-interface/d3d12/descriptor_range_allocator.h"

#include <iterator>

namespace rhi {

DescriptorRangeAllocator::DescriptorRangeAllocator(uint32_t descriptorCount)
    : size_(descriptorCount), freeCount_(descriptorCount) {
    if (descriptorCount > 0) {
        insertRun(0, descriptorCount);
    }
}

std::optional<uint32_t> DescriptorRangeAllocator::allocate(uint32_t count) {
    std::lock_guard lock(mutex_);
    if (count == 0 || freeCount_ < count) {
        return std::nullopt;
    }
    const auto fit = runsBySize_.lower_bound(count);
    if (fit == runsBySize_.end()) {
        return std::nullopt;
    }
    const uint32_t offset = fit->second;
    const uint32_t runCount = fit->first;
    eraseRun(runsByOffset_.find(offset));
    if (runCount > count) {
        insertRun(offset + count, runCount - count);
    }
    freeCount_ -= count;
    return offset;
}

bool DescriptorRangeAllocator::free(uint32_t offset, uint32_t count) {
    std::lock_guard lock(mutex_);
    if (count == 0 || offset >= size_ || count > size_ - offset) {
        return false;
    }
    auto next = runsByOffset_.lower_bound(offset);
    if (next != runsByOffset_.end() && next->first < offset + count) {
        return false;
    }
    auto previous = next == runsByOffset_.begin() ? runsByOffset_.end() : std::prev(next);
    if (previous != runsByOffset_.end() && previous->first + previous->second.count > offset) {
        return false;
    }
    freeCount_ += count;
    if (previous != runsByOffset_.end() && previous->first + previous->second.count == offset) {
        offset = previous->first;
        count += previous->second.count;
        eraseRun(previous);
    }
    if (next != runsByOffset_.end() && next->first == offset + count) {
        count += next->second.count;
        eraseRun(next);
    }
    insertRun(offset, count);
    return true;
}

uint32_t DescriptorRangeAllocator::freeCount() const {
    std::lock_guard lock(mutex_);
    return freeCount_;
}

size_t DescriptorRangeAllocator::freeRunCount() const {
    std::lock_guard lock(mutex_);
    return runsByOffset_.size();
}

void DescriptorRangeAllocator::insertRun(uint32_t offset, uint32_t count) {
    const auto bySize = runsBySize_.emplace(count, offset);
    runsByOffset_.emplace(offset, FreeRun{count, bySize});
}

void DescriptorRangeAllocator::eraseRun(std::map<uint32_t, FreeRun>::iterator run) {
    runsBySize_.erase(run->second.bySize);
    runsByOffset_.erase(run);
}

}  // namespace rhi
