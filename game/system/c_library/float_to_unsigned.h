#pragma once
// The game turns colours, pulses, times and fog ranges into unsigned integers the way its compiler
// does, which differs from a host cast at the edges; one definition keeps every caller alike.
#include <cstdint>

namespace game {

// The guest's float-to-unsigned conversion: truncated; from 2^31 up converted less 2^31 with the
// top bit set; negative, NaN or out of range 0xFFFFFFFF.
std::uint32_t guest_float_to_unsigned(float value);

}  // namespace game
