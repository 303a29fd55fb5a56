// Register fields: status bits 0-1 pixel type (2 16-bit, 3 32-bit), bit 3 gamma, bit 6 serrate
// (interlaced); start registers hold the start in bits 16-25 and the end in bits 0-9; scale
// registers a 2.10 scale in bits 0-11.

#include "lantern/src/hle/vi_registers.h"

#include <cmath>
#include <cstring>

namespace Lantern {

namespace {

uint32_t pixelType(uint32_t status) { return status & 3; }
bool serrate(uint32_t status) { return (status & 0x40) != 0; }
uint32_t startOf(uint32_t value) { return (value >> 16) & 0x3FF; }
uint32_t endOf(uint32_t value) { return value & 0x3FF; }

}  // namespace

bool VIRegisters::isVideoEnabled() const { return pixelType(status) != 0 && startOf(hStart) != 0; }

uint8_t VIRegisters::framebufferSiz() const {
    const uint32_t type = pixelType(status);
    return type == 2 ? 2 : type == 3 ? 3 : 0;
}

// Steps the origin back by whole lines. A 16-bit image of width 320 has 640-byte lines, so origin
// 0x100280 gives 0x100000; an interlaced image on an odd line steps back 1280. Pixel types 0 and 1
// have no line size and return the origin unchanged.
uint32_t VIRegisters::framebufferAddress() const {
    const uint32_t type = pixelType(status);
    if (type != 2 && type != 3) return origin;
    const uint32_t line = (type == 2 ? 2 : 4) * width;
    const uint32_t lines = (serrate(status) && (currentLine & 1) != 0) ? 2 : 1;
    const uint32_t back = line * lines;
    // An origin smaller than the step is returned as it is, since the unsigned subtraction would
    // wrap.
    return origin < back ? origin : origin - back;
}

VIRegisters::Size VIRegisters::outputSize() const {
    uint32_t outputWidth = width;
    const uint32_t xScaleValue = xScale & 0xFFF;
    const uint32_t yScaleValue = yScale & 0xFFF;
    if (serrate(status) && xScaleValue != 0) {
        const float hVisible = float(int32_t(endOf(hStart)) - int32_t(startOf(hStart)));
        // With width 640, x scale 512 and 640 visible units, 640 / 1.875 = 341.3 exceeds 640 / 2 =
        // 320, so the width halves to 320.
        if (float(outputWidth) / 1.875f > hVisible / (1024.0f / float(xScaleValue))) outputWidth >>= 1;
    }
    const float vVisible = float(int32_t(endOf(vStart)) - int32_t(startOf(vStart)));
    uint32_t height = 0;
    if (width != 0 && yScaleValue != 0) {
        const float ratio = (float(outputWidth) / float(width)) * 2.0f * 1024.0f / float(yScaleValue);
        // For 474 visible lines, y scale 1024 and an unhalved width, the ratio is 2 and the height
        // 237; the return below rounds 239 / 4 to 60 and gives 240. An end before the start goes
        // negative and ends as an empty size.
        const long rounded = std::lround(vVisible / ratio);
        height = rounded > 0 ? uint32_t(rounded) : 0;
    }
    if (outputWidth == 0 || height == 0) return {0, 0};
    return {outputWidth, uint32_t(4 * std::lround((float(height) + 2.0f) * 0.25f))};
}

float VIRegisters::gammaExponent() const { return (status & 8) != 0 ? 1.0f / 2.2f : 1.0f; }

// The fourteen 32-bit fields leave no padding, so comparing bytes compares exactly the registers.
bool VIRegisters::differs(const VIRegisters& other) const { return std::memcmp(this, &other, sizeof(*this)) != 0; }

bool VIRegisters::sameGeometry(const VIRegisters& other) const {
    auto scaleFields = [](uint32_t value) { return value & 0x0FFF0FFF; };
    return width == other.width && hStart == other.hStart && vStart == other.vStart &&
           scaleFields(xScale) == scaleFields(other.xScale) && scaleFields(yScale) == scaleFields(other.yScale);
}

void VIHistory::push(const VIRegisters& registers, uint32_t width) {
    // Advancing first keeps the index on the newest entry; the first push fills slot 1.
    entryIndex_ = (entryIndex_ + 1) % 3;
    entries_[entryIndex_] = {registers, width};
}

void VIHistory::pushInterval(uint32_t count) {
    intervalIndex_ = (intervalIndex_ + 1) % 3;
    intervals_[intervalIndex_] = count;
}

uint32_t VIHistory::stableRate() const {
    if (intervals_[0] == 0 || intervals_[0] != intervals_[1] || intervals_[1] != intervals_[2]) return 0;
    // Three intervals of 2 give 30; integer division turns 7 into 8 and anything above 60 into 0.
    return 60 / intervals_[0];
}

}  // namespace Lantern
