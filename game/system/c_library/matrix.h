#pragma once
// Float (MtxF) and s15.16 fixed-point (Mtx) matrices for the graphics microcode: identity,
// orthographic and perspective projections, a look-at view and the conversions between
// the two layouts. a0 is the matrix; float arguments travel as their bit patterns in a1-a3
// and the caller's stack slots.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// MtxF: 16 floats row by row, element [i][j] at byte 16 i + 4 j.
inline constexpr std::uint32_t kMtxFBytes = 64;
// Mtx: integer halves of all 16 elements (big-endian halfwords in row order), then the
// fraction halves.
inline constexpr std::uint32_t kMtxBytes = 64;
inline constexpr std::uint32_t mtxf_element(std::uint32_t row, std::uint32_t column) { return 16u * row + 4u * column; }

void mtx_identity_float(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mtx_identity(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mtx_float_to_fixed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mtx_fixed_to_float(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mtx_ortho_float(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mtx_ortho(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mtx_perspective_float(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mtx_perspective(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mtx_look_at_float(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mtx_look_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows matrix_rows();

}  // namespace game
