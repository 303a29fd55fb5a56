#pragma once

// A snapshot of the console's fourteen video-interface registers and what the renderer derives
// from them (the shown image's address, pixel size and output size, gamma), and the history of
// the last three distinct snapshots with the number of updates between changes.

#include <cstdint>

namespace Lantern {

struct VIRegisters {
    uint32_t status = 0;
    uint32_t origin = 0;
    uint32_t width = 0;
    uint32_t intr = 0;
    uint32_t currentLine = 0;
    uint32_t burst = 0;
    uint32_t vSync = 0;
    uint32_t hSync = 0;
    uint32_t leap = 0;
    uint32_t hStart = 0;
    uint32_t vStart = 0;
    uint32_t vBurst = 0;
    uint32_t xScale = 0;
    uint32_t yScale = 0;

    struct Size {
        uint32_t width = 0;
        uint32_t height = 0;
    };
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 1.0f;
        float height = 1.0f;
    };

    bool isVideoEnabled() const;
    // 2 for 16-bit pixels, 3 for 32-bit, else 0.
    uint8_t framebufferSiz() const;
    // The first byte of the shown image: the origin register points one line (two on the odd
    // field of an interlaced image) past it.
    uint32_t framebufferAddress() const;
    Size outputSize() const;
    float gammaExponent() const;
    Rect cropRect() const { return {}; }
    bool differs(const VIRegisters& other) const;
    bool sameGeometry(const VIRegisters& other) const;
};

class VIHistory {
public:
    struct Entry {
        VIRegisters registers;
        uint32_t width = 0;
    };

    void push(const VIRegisters& registers, uint32_t width);
    void pushInterval(uint32_t count);
    const Entry& current() const { return entries_[entryIndex_]; }
    const Entry& entry(int index) const { return entries_[index]; }
    // 60 / interval when the last three intervals are equal and non-zero, else 0.
    uint32_t stableRate() const;

private:
    Entry entries_[3];
    uint32_t intervals_[3] = {};
    int entryIndex_ = 0;
    int intervalIndex_ = 0;
};

}  // namespace Lantern
