// Direct3D 12 timestamps count ticks of the queue's own clock; the renderer wants nanoseconds.
// When the frequency could not be read it stays 1, and the values are then ticks times 1e9.

#include "render-interface/d3d12/d3d12_timestamps.h"

namespace rhi {

uint64_t d3d12TimestampToNanoseconds(uint64_t ticks, uint64_t frequency) {
    const double nanoseconds = static_cast<double>(ticks) / static_cast<double>(frequency == 0 ? 1 : frequency) * 1e9;
    // 2^64 as a double: anything at or past it does not fit.
    constexpr double kPastLargest = 18446744073709551616.0;
    return nanoseconds >= kPastLargest ? UINT64_MAX : static_cast<uint64_t>(nanoseconds);
}

}  // namespace rhi
