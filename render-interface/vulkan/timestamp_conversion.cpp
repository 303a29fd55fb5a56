// Timestamp queries count device ticks; the renderer wants nanoseconds. The period is a
// float, so it is turned once into a 16.16 fixed-point factor and every value is scaled
// with a wide product.

#include "render-interface/vulkan/timestamp_conversion.h"

namespace rhi {

uint64_t timestampFactor(float timestampPeriod) {
    return static_cast<uint64_t>(static_cast<double>(timestampPeriod) * 65536.0);
}

uint64_t timestampTicksToNanoseconds(uint64_t ticks, uint64_t factor) {
    const unsigned __int128 product = static_cast<unsigned __int128>(ticks) * factor;
    return static_cast<uint64_t>(product >> 16);
}

}  // namespace rhi
