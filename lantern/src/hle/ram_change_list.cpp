// The copies share one growing byte list (grown by half again when full) and are found by the
// latest copy of an address taken at or before a timestamp.

#include "lantern/src/hle/ram_change_list.h"

#include <cstring>

namespace Lantern {

void RAMChangeList::add(uint64_t timestamp, uint32_t address, const uint8_t* source, uint32_t size) {
    uint8_t* target = append(timestamp, address, size);
    if (size > 0) std::memcpy(target, source, size);
}

uint8_t* RAMChangeList::append(uint64_t timestamp, uint32_t address, uint32_t size) {
    const uint32_t offset = totalBytes;
    totalBytes += size;
    if (bytes.size() < totalBytes) {
        bytes.resize((3ull * offset + 3ull * size) / 2, 0);
    }
    entries.push_back({uint32_t(timestamp), address, offset, size});
    return bytes.data() + offset;
}

const RAMChangeList::Entry* RAMChangeList::find(uint64_t timestamp, uint32_t address) const {
    const Entry* found = nullptr;
    for (const Entry& entry : entries) {
        if (entry.timestamp <= timestamp && entry.address == address) found = &entry;
    }
    return found;
}

void RAMChangeList::clear() {
    totalBytes = 0;
    entries.clear();
}

}  // namespace Lantern
