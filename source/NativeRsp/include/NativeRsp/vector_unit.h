#pragma once
// The vector operations of the audio microcode, each with its exact clamping, and the vector
// loads and stores between DMEM and the registers.
//
// An operation reads vs and vt(e), vt seen through the element selector e (0 to 15): 0 and 1
// take vt whole; 2 and 3 take elements (0,0,2,2,4,4,6,6) and (1,1,3,3,5,5,7,7); 4 to 7 take
// element e-4 in lanes 0-3 and element e in lanes 4-7; 8 to 15 broadcast element e-8.
// Operands are read before vd is written, so vd may name vs or vt.
//
// Two implementations: 128-bit SIMD (SSSE3 and SSE4.1, the selector one byte shuffle) and a
// plain per-lane one for processors without those extensions. vector_ops() picks once.
#include <cstdint>

#include "NativeRsp/dmem.h"
#include "NativeRsp/vector_state.h"

namespace rsp {

using VectorOperation = void (*)(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e);
// VMOV moves one element: vd[de] = vt(e)[de].
using VectorMove = void (*)(VectorState& state, unsigned vd, unsigned de, unsigned vt, unsigned e);

// The same operations with their four fields packed in one word (vector_fields): the form
// generated code calls, as its calls take at most four arguments. Each one calls its own
// implementation directly.
using PackedVectorOperation = void (*)(VectorState& state, std::uint32_t fields);

// vd, vs (VMOV: the destination element), vt and e packed for the forms above.
constexpr std::uint32_t vector_fields(unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    return (vd & 31) | ((vs & 31) << 5) | ((vt & 31) << 10) | ((e & 15) << 15);
}
constexpr unsigned vector_field_d(std::uint32_t fields) { return fields & 31; }
constexpr unsigned vector_field_s(std::uint32_t fields) { return (fields >> 5) & 31; }
constexpr unsigned vector_field_t(std::uint32_t fields) { return (fields >> 10) & 31; }
constexpr unsigned vector_field_e(std::uint32_t fields) { return (fields >> 15) & 15; }

struct PackedVectorOps {
    PackedVectorOperation vadd;
    PackedVectorOperation vsub;
    PackedVectorOperation vaddc;
    PackedVectorOperation vlt;
    PackedVectorOperation vmrg;
    PackedVectorOperation vmulf;
    PackedVectorOperation vmudl;
    PackedVectorOperation vmudm;
    PackedVectorOperation vmudn;
    PackedVectorOperation vmudh;
    PackedVectorOperation vmadm;
    PackedVectorOperation vmadn;
    PackedVectorOperation vmadh;
    PackedVectorOperation vand;
    PackedVectorOperation vxor;
    PackedVectorOperation vmov;  // fields: vd, de, vt, e
};

struct VectorOps {
    VectorOperation vadd;   // vs + vt + carry, clamped; ACC_L wraps; VCO cleared
    VectorOperation vsub;   // vs - vt - carry, clamped; VCO cleared
    VectorOperation vaddc;  // vs + vt wrapping; VCO carry = unsigned carry out
    VectorOperation vlt;    // vs < vt (or equal with both VCO bits) selects vs; sets VCC
    VectorOperation vmrg;   // VCC compare selects vs, else vt
    VectorOperation vmulf;  // vs * vt * 2 + 0x8000, clamped bits 47..16
    VectorOperation vmudl;  // high half of unsigned vs * unsigned vt
    VectorOperation vmudm;  // signed vs * unsigned vt, result ACC_M
    VectorOperation vmudn;  // unsigned vs * signed vt, result ACC_L
    VectorOperation vmudh;  // (signed vs * signed vt) << 16, clamped
    VectorOperation vmadm;  // ACC += signed vs * unsigned vt, clamped bits 47..16
    VectorOperation vmadn;  // ACC += unsigned vs * signed vt, ACC_L or its saturation
    VectorOperation vmadh;  // ACC += (signed vs * signed vt) << 16, clamped
    VectorOperation vand;
    VectorOperation vxor;
    VectorMove vmov;
    PackedVectorOps packed;
};

// The SIMD implementation exists only where simd_vector_ops_supported() holds.
bool simd_vector_ops_supported();
const VectorOps& simd_vector_ops();
const VectorOps& scalar_vector_ops();
// The SIMD implementation where the processor has it, else the per-lane one.
const VectorOps& vector_ops();

// The element of vt that lane `lane` reads under selector `e`.
constexpr unsigned selected_element(unsigned e, unsigned lane) {
    e &= 15;
    lane &= 7;
    if (e < 2) return lane;
    if (e < 4) return (lane & ~1u) | (e & 1);
    if (e < 8) return (lane & 4) | (e & 3);
    return e & 7;
}

// A register seen as 16 bytes, as loads, stores and moves see it: byte 2k is the high byte of
// element k, byte 2k + 1 its low byte.
inline std::uint8_t vector_register_byte(const VectorState& state, unsigned vr, unsigned byte) {
    std::uint16_t element = state.vr[vr & 31][(byte & 15) / 2];
    return static_cast<std::uint8_t>((byte & 1) == 0 ? element >> 8 : element);
}
inline void set_vector_register_byte(VectorState& state, unsigned vr, unsigned byte, std::uint8_t value) {
    std::uint16_t& element = state.vr[vr & 31][(byte & 15) / 2];
    element = (byte & 1) == 0 ? static_cast<std::uint16_t>((element & 0x00FF) | (value << 8))
                              : static_cast<std::uint16_t>((element & 0xFF00) | value);
}

// Vector loads and stores. The address is base + offset * size (offset a signed 7-bit value,
// size 8 or 16), wrapping in DMEM; bytes move in element order, high byte first.
void load_vector_low8(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t base, int offset);
void load_vector_high8(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t base, int offset);
// Loads from the address to the end of its 16-byte line into the register from element 0;
// returns the number of bytes loaded.
unsigned load_vector_line(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t base, int offset);
void store_vector_low8(Dmem& dmem, const VectorState& state, unsigned vt, std::uint32_t base, int offset);
// Stores from element 0 up to the end of the address's 16-byte line; returns the byte count.
unsigned store_vector_line(Dmem& dmem, const VectorState& state, unsigned vt, std::uint32_t base, int offset);

// The loads and stores of every form, at a DMEM address already worked out, with the register
// seen as 16 bytes (byte 2k is the high byte of element k) and `element` the byte where the
// access starts in it. DMEM addresses wrap at 4 KiB. A load writes register bytes up to byte
// 15 and drops what would pass it; a store reads register bytes modulo 16.
//
// Bytes: `count` (1, 2, 4 or 8) bytes from the address into the register from `element` on.
void load_vector_bytes(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address,
                       unsigned count);
// Quad: from the address to the end of its 16-byte line, into the register from `element` on.
void load_vector_quad(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address);
// Rest: from the start of the address's 16-byte line up to the address, into the register so
// that they end at byte 15 + element.
void load_vector_rest(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address);
// Packed: element i takes the byte at (address & ~7) + (((address & 7) - element + i) & 15)
// shifted left by `shift` (8 for signed bytes, 7 for unsigned ones).
void load_vector_packed(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address,
                        unsigned shift);
// Half: as the unsigned packed form, from every second byte:
// (address & ~7) + (((address & 7) - element + 2i) & 15).
void load_vector_half(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address);

// The quad forms again for generated code, the register and element packed as
// vector_fields(vt, element, 0, 0) and the address already worked out.
void load_vector_quad_packed(VectorState& state, const Dmem& dmem, std::uint32_t address, std::uint32_t fields);
void store_vector_quad_packed(Dmem& dmem, const VectorState& state, std::uint32_t address, std::uint32_t fields);

void store_vector_bytes(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address,
                        unsigned count);
void store_vector_quad(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address);
void store_vector_rest(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address);
// Packed: byte i is element j & 7 (j = (element + i) & 15) shifted right by 8 when j < 8 and
// by 7 otherwise; the unsigned form the other way round.
void store_vector_packed(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address,
                         bool unsigned_form);
// Half: the 16 bits at register byte element + 2i (modulo 16) shifted right by 7, to
// (address & ~7) + (((address & 7) + 2i) & 15).
void store_vector_half(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address);

}  // namespace rsp
