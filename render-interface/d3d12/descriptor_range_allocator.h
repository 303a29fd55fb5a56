#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace rhi {

// Hands out runs of consecutive descriptors of one heap to the sets and framebuffers that
// share it. Free runs are indexed by offset (to merge neighbours when a run comes back) and
// by size (to take the smallest run that fits). Every call locks, so sets and framebuffers
// may come and go on several threads.
class DescriptorRangeAllocator {
public:
    explicit DescriptorRangeAllocator(uint32_t descriptorCount);

    // The offset of count consecutive free descriptors, taken from the smallest free run that
    // holds them (the earliest freed among equals); empty when none does or count is 0.
    std::optional<uint32_t> allocate(uint32_t count);

    // Returns a run. A run that leaves the heap or overlaps free descriptors was never handed
    // out: it is refused (false) rather than let into the free runs.
    bool free(uint32_t offset, uint32_t count);

    uint32_t size() const { return size_; }
    uint32_t freeCount() const;
    size_t freeRunCount() const;

private:
    using RunsBySize = std::multimap<uint32_t, uint32_t>;  // count -> offset
    struct FreeRun {
        uint32_t count;
        RunsBySize::iterator bySize;
    };

    void insertRun(uint32_t offset, uint32_t count);
    void eraseRun(std::map<uint32_t, FreeRun>::iterator run);

    const uint32_t size_;
    uint32_t freeCount_;
    std::map<uint32_t, FreeRun> runsByOffset_;
    RunsBySize runsBySize_;
    mutable std::mutex mutex_;
};

}  // namespace rhi
