#pragma once

// Byte copies of guest images taken while a frame is recorded, kept with the workload so that its
// GPU work converts guest memory as it was at that moment, not as it is when the work runs.

#include <cstdint>
#include <vector>

namespace Lantern {

// Byte copies of guest images taken at a moment, found again by (timestamp, address).
class RAMChangeList {
public:
    struct Entry {
        uint32_t timestamp = 0;
        uint32_t address = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    void add(uint64_t timestamp, uint32_t address, const uint8_t* source, uint32_t size);
    // Records a copy of `size` bytes as add does and returns where its bytes go, for a caller
    // that fills them itself; the pointer holds until the next append.
    uint8_t* append(uint64_t timestamp, uint32_t address, uint32_t size);
    const Entry* find(uint64_t timestamp, uint32_t address) const;
    const uint8_t* getData(const Entry& entry) const { return bytes.data() + entry.offset; }
    void clear();

    uint32_t totalBytes = 0;
    std::vector<uint8_t> bytes;
    std::vector<Entry> entries;
};

}  // namespace Lantern
