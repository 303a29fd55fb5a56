#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

namespace rhi {

// Hands out aligned byte ranges of one fixed-size block of device memory. Free ranges are
// kept sorted by offset and merged with their neighbours when a range comes back.
class BlockSuballocator {
public:
    explicit BlockSuballocator(uint64_t size);

    // The offset of a new range of size bytes aligned to alignment (a power of two), or empty
    // when no free range holds it. A size of 0 takes one byte so every range is distinct.
    std::optional<uint64_t> allocate(uint64_t size, uint64_t alignment);

    // Returns the range that starts at offset; false when no range starts there.
    bool free(uint64_t offset);

    uint64_t size() const { return size_; }
    uint64_t freeBytes() const { return freeBytes_; }
    bool isEmpty() const { return allocations_.empty(); }
    size_t freeRangeCount() const { return freeRanges_.size(); }

private:
    void insertFreeRange(uint64_t offset, uint64_t size);

    uint64_t size_;
    uint64_t freeBytes_;
    std::map<uint64_t, uint64_t> freeRanges_;             // offset -> size
    std::unordered_map<uint64_t, uint64_t> allocations_;  // offset -> size
};

uint64_t alignUp(uint64_t value, uint64_t alignment);

}  // namespace rhi
