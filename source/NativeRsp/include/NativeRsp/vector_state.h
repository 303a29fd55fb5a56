#pragma once
// The vector unit's state for one task: 32 registers of eight 16-bit elements, the 48-bit
// accumulator of each lane kept as three 16-bit parts, and the carry (VCO) and compare (VCC)
// flags, each kept as lane masks (0 or 0xFFFF). Element 0 comes first in memory. All of it is
// zero at the start of every task.
#include <cstdint>

namespace rsp {

inline constexpr unsigned kVectorRegisters = 32;
inline constexpr unsigned kVectorLanes = 8;

struct alignas(16) VectorState {
    std::uint16_t vr[kVectorRegisters][kVectorLanes];
    std::uint16_t acc_h[kVectorLanes];
    std::uint16_t acc_m[kVectorLanes];
    std::uint16_t acc_l[kVectorLanes];
    std::uint16_t vco_carry[kVectorLanes];
    std::uint16_t vco_ne[kVectorLanes];
    std::uint16_t vcc_compare[kVectorLanes];
    std::uint16_t vcc_clip[kVectorLanes];
};

}  // namespace rsp
