// Stand-in for the GPU rendering and presentation half of the renderer: only what the application, the workload and its queue call, with no GPU work of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace Lantern {

// Pooled textures of one workload; the real pool hands textures out and takes them back.
struct TexturePool {
    uint32_t resetCount = 0;
    void reset() { resetCount++; }
};

// RDRAM bytes captured when a workload was submitted.
struct RAMChangeList {
    struct Change {
        uint64_t timestamp = 0;
        uint32_t offset = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<Change> changes;

    void add(uint64_t timestamp, uint32_t offset, const uint8_t* source, uint32_t length) {
        changes.push_back({timestamp, offset, std::vector<uint8_t>(source, source + length)});
    }
    void clear() { changes.clear(); }
};

}  // namespace Lantern
