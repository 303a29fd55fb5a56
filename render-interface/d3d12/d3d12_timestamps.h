#pragma once

#include <cstdint>

namespace rhi {

// A timestamp query's ticks in nanoseconds at the queue's tick frequency (ticks per second),
// in double precision and truncated; a frequency of 0 counts as 1, and values past the range
// of the result saturate.
uint64_t d3d12TimestampToNanoseconds(uint64_t ticks, uint64_t frequency);

}  // namespace rhi
