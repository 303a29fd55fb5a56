#pragma once

#include <cstdint>

namespace rhi {

// Nanoseconds per tick in 16.16 fixed point, from the device's timestampPeriod.
uint64_t timestampFactor(float timestampPeriod);

// ticks x factor >> 16, with a 128-bit product so long runs do not overflow.
uint64_t timestampTicksToNanoseconds(uint64_t ticks, uint64_t factor);

}  // namespace rhi
