// Push constants are root constants on Direct3D 12, written in 32-bit values while callers
// count bytes. A write reaching past its range would land in the next root parameter's
// constants, so it is cut at the range's end.

#include "render-interface/d3d12/push_constant_words.h"

namespace rhi {

namespace {

uint32_t wholeValues(uint32_t bytes) { return bytes / 4 + (bytes % 4 != 0 ? 1 : 0); }

}  // namespace

PushConstantWords pushConstantWords(uint32_t rangeSize, uint32_t offset, uint32_t size) {
    const uint32_t rangeValues = wholeValues(rangeSize);
    const uint32_t first = wholeValues(offset);
    const uint32_t wanted = wholeValues(size == 0 ? rangeSize : size);
    const uint32_t room = first < rangeValues ? rangeValues - first : 0;
    return {first, wanted < room ? wanted : room};
}

}  // namespace rhi
