#pragma once

#include <cstdint>

namespace rhi {

struct PushConstantWords {
    uint32_t first;  // destination offset, in 32-bit values
    uint32_t count;  // 32-bit values to write
};

// The 32-bit values a push-constant write covers: size 0 means the whole range, byte offsets
// and sizes are raised to whole values, and nothing reaches past the range's own values.
PushConstantWords pushConstantWords(uint32_t rangeSize, uint32_t offset, uint32_t size);

}  // namespace rhi
