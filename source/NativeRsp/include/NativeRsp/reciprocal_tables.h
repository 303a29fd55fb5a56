#pragma once
// The signal processor's reciprocal and reciprocal square root tables: 512 unsigned 16-bit
// values each, the leading 1 (bit 16) of each value left implicit.
#include <array>
#include <cstdint>

namespace rsp {

inline constexpr std::size_t kReciprocalTableSize = 512;
using ReciprocalTable = std::array<std::uint16_t, kReciprocalTableSize>;

// Fills both tables. The RSP init callback: the "Gfx Thread" calls it once the renderer is ready.
void init_rsp_reciprocal_tables();

// The tables as last filled (all zero before init_rsp_reciprocal_tables).
const ReciprocalTable& rcp_table();
const ReciprocalTable& rsq_table();

}  // namespace rsp
