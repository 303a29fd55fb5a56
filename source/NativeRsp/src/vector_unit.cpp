// The vector unit's shared parts: the vector loads and stores (plain byte moves between DMEM
// and a register, with faster paths for aligned words and whole lines), and the one-time
// choice between the SIMD and the per-lane operations.
#include "NativeRsp/vector_unit.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rsp {

namespace {

constexpr unsigned kRegisterBytes = 16;

// Offsets are signed 7-bit values scaled by the access size.
std::uint32_t vector_address(std::uint32_t base, int offset, unsigned size) {
    // Sign-extends the low seven bits: 0x3F stays 63, while 0x7F becomes 0x3F - 0x40 = -1. Higher
    // bits of `offset` are dropped first.
    int offset7 = ((offset & 0x7F) ^ 0x40) - 0x40;
    // A negative product converts to unsigned modulo 2^32, so the addition subtracts. Base 0 with
    // offset -1 and size 16 gives 0xFF0 after the mask.
    return (base + static_cast<std::uint32_t>(offset7 * static_cast<int>(size))) & kDmemAddressMask;
}

// A whole 16-byte line: DMEM words hold two elements each, the second one in the low host half,
// so the register is the line with each pair of halfwords swapped.
void load_whole_line(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t address) {
#if defined(__SSE2__)
    // The aligned load needs a 16-byte boundary on the host. load_bytes passes only addresses that
    // are multiples of 16, and dmem.bytes and the registers must themselves be aligned that way.
    __m128i words = _mm_load_si128(reinterpret_cast<const __m128i*>(dmem.bytes + address));
    // 0xB1 picks the elements 1, 0, 3, 2, which swaps the neighbours within each half of the line.
    __m128i lanes = _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, 0xB1), 0xB1);
    _mm_store_si128(reinterpret_cast<__m128i*>(state.vr[vt]), lanes);
#else
    std::uint16_t halves[kVectorLanes];
    std::memcpy(halves, dmem.bytes + address, sizeof(halves));
    // The same swap without SIMD: i ^ 1 pairs lane 0 with halfword 1 and lane 1 with halfword 0.
    for (unsigned i = 0; i < kVectorLanes; ++i) state.vr[vt][i] = halves[i ^ 1];
#endif
}

// The reverse of load_whole_line. Swapping neighbours twice restores the order, so the same
// shuffle serves both directions.
void store_whole_line(Dmem& dmem, const VectorState& state, unsigned vt, std::uint32_t address) {
#if defined(__SSE2__)
    __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(state.vr[vt]));
    __m128i words = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xB1), 0xB1);
    _mm_store_si128(reinterpret_cast<__m128i*>(dmem.bytes + address), words);
#else
    std::uint16_t halves[kVectorLanes];
    for (unsigned i = 0; i < kVectorLanes; ++i) halves[i ^ 1] = state.vr[vt][i];
    std::memcpy(dmem.bytes + address, halves, sizeof(halves));
#endif
}

// `count` DMEM bytes from `address` into register bytes `first` on (first + count <= 16).
void load_bytes(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t address, unsigned first,
                unsigned count) {
    // Reduces the register number before it indexes state.vr; load_whole_line relies on this and
    // does not mask again.
    vt &= kVectorRegisters - 1;
    if ((address & 15) == 0 && first == 0 && count == kRegisterBytes) {
        load_whole_line(state, dmem, vt, address);
        return;
    }
    // Whole words can be moved when the address, the first register byte and the count are all
    // multiples of 4. With first = 4, the first word fills lanes 2 and 3.
    if ((address & 3) == 0 && (first & 3) == 0 && (count & 3) == 0) {
        // DMEM words hold two elements each, the second one in the low host half.
        for (unsigned j = 0; j < count; j += 4) {
            std::uint32_t word = dmem.u32(address + j);
            state.vr[vt][(first + j) / 2] = static_cast<std::uint16_t>(word >> 16);
            state.vr[vt][(first + j) / 2 + 1] = static_cast<std::uint16_t>(word);
        }
        return;
    }
    // The general case, for any alignment. Register bytes outside first to first + count - 1 keep
    // their values.
    for (unsigned j = 0; j < count; ++j) set_vector_register_byte(state, vt, first + j, dmem.u8(address + j));
}

// `count` register bytes from `first` on (modulo 16) to DMEM from `address` on.
void store_bytes(Dmem& dmem, const VectorState& state, unsigned vt, std::uint32_t address, unsigned first,
                 unsigned count) {
    vt &= kVectorRegisters - 1;
    if (first == 0 && (address & 15) == 0 && count == kRegisterBytes) {
        store_whole_line(dmem, state, vt, address);
        return;
    }
    // Unlike the load, this path demands first == 0: its lane index is taken from j alone, and a
    // later start could also run past byte 15 and wrap.
    if (first == 0 && (address & 3) == 0 && (count & 3) == 0) {
        for (unsigned j = 0; j < count; j += 4) {
            dmem.write_u32(address + j,
                           (static_cast<std::uint32_t>(state.vr[vt][j / 2]) << 16) | state.vr[vt][j / 2 + 1]);
        }
        return;
    }
    // first + j is passed on unreduced and can exceed 15: first = 12 with count = 8 reaches 19,
    // which stands for register byte 3.
    for (unsigned j = 0; j < count; ++j) dmem.write_u8(address + j, vector_register_byte(state, vt, first + j));
}

// The 16-byte window the packed and half forms read and write: from address & ~7.
std::uint32_t window_byte(std::uint32_t address, unsigned index) { return (address & ~7u) + (index & 15); }

// Asks the processor first, because the SIMD table must not be used where its instructions are
// unsupported.
const VectorOps& choose_vector_ops() { return simd_vector_ops_supported() ? simd_vector_ops() : scalar_vector_ops(); }

}  // namespace

// The choice is made on the first call. A static local is initialised once even if several threads
// arrive together, and later calls return the same table.
const VectorOps& vector_ops() {
    static const VectorOps& ops = choose_vector_ops();
    return ops;
}

// Fills register bytes 0 to 7, that is lanes 0 to 3; the other four lanes keep their values. The
// offset counts units of 8 bytes.
void load_vector_low8(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t base, int offset) {
    load_vector_bytes(state, dmem, vt, 0, vector_address(base, offset, 8), 8);
}

void load_vector_high8(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t base, int offset) {
    load_vector_bytes(state, dmem, vt, 8, vector_address(base, offset, 8), 8);
}

// Loads from the address to the end of its 16-byte line and returns the number of bytes that
// makes, from 1 to 16: at 0x104 it is 12.
unsigned load_vector_line(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t base, int offset) {
    std::uint32_t address = vector_address(base, offset, kRegisterBytes);
    load_vector_quad(state, dmem, vt, 0, address);
    return kRegisterBytes - (address & (kRegisterBytes - 1));
}

void store_vector_low8(Dmem& dmem, const VectorState& state, unsigned vt, std::uint32_t base, int offset) {
    store_vector_bytes(dmem, state, vt, 0, vector_address(base, offset, 8), 8);
}

unsigned store_vector_line(Dmem& dmem, const VectorState& state, unsigned vt, std::uint32_t base, int offset) {
    std::uint32_t address = vector_address(base, offset, kRegisterBytes);
    store_vector_quad(dmem, state, vt, 0, address);
    return kRegisterBytes - (address & (kRegisterBytes - 1));
}

void load_vector_bytes(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address,
                       unsigned count) {
    element &= 15;
    // A load stops at the end of the register instead of wrapping: element 12 with a count of 8
    // loads 4 bytes. This keeps the bound that load_bytes requires.
    load_bytes(state, dmem, vt, address & kDmemAddressMask, element, std::min(count, kRegisterBytes - element));
}

void load_vector_quad(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address) {
    address &= kDmemAddressMask;
    // The count runs to the next 16-byte boundary, and load_vector_bytes shortens it further when
    // `element` leaves less room in the register.
    load_vector_bytes(state, dmem, vt, element, address, kRegisterBytes - (address & 15));
}

// The register number comes from the d field and the element from the s field of the packed
// operand word.
void load_vector_quad_packed(VectorState& state, const Dmem& dmem, std::uint32_t address, std::uint32_t fields) {
    load_vector_quad(state, dmem, vector_field_d(fields), vector_field_s(fields), address);
}

// Loads the part of a line that lies before the address into the end of the register. A quad load
// at 0x104 fills bytes 0 to 11, and this load at 0x114 adds bytes 12 to 15 from 0x110.
void load_vector_rest(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address) {
    element &= 15;
    address &= kDmemAddressMask;
    unsigned before = address & 15;
    // An aligned address loads nothing. The test also keeps the unsigned before - element below
    // from wrapping to a huge count.
    if (before <= element) return;
    // The copy ends exactly at register byte 15: with element 2 and 6 bytes before the address, 4
    // bytes go to bytes 12 to 15.
    load_bytes(state, dmem, vt, address - before, element + kRegisterBytes - before, before - element);
}

void load_vector_packed(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address,
                        unsigned shift) {
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        // The subtraction may wrap below zero, which the & 15 in window_byte turns into the right
        // place: 0 - 1 selects byte 15 of the window.
        std::uint8_t byte = dmem.u8(window_byte(address, (address & 7) - element + i));
        // Each byte becomes a whole lane. A shift of 8 puts it in the top bits; a shift of 7
        // leaves the sign bit clear.
        state.vr[vt & 31][i] = static_cast<std::uint16_t>(byte << shift);
    }
}

void load_vector_half(VectorState& state, const Dmem& dmem, unsigned vt, unsigned element, std::uint32_t address) {
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        // Takes every second byte, so eight lanes span the whole 16-byte window.
        std::uint8_t byte = dmem.u8(window_byte(address, (address & 7) - element + 2 * i));
        state.vr[vt & 31][i] = static_cast<std::uint16_t>(byte << 7);
    }
}

void store_vector_bytes(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address,
                        unsigned count) {
    // The count is not cut at the end of the register as in load_vector_bytes; the register bytes
    // wrap round instead.
    store_bytes(dmem, state, vt, address & kDmemAddressMask, element & 15, count);
}

void store_vector_quad(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address) {
    address &= kDmemAddressMask;
    // Memory stops at the line's end while the register wraps: element 8 at an aligned address
    // stores bytes 8 to 15 and then 0 to 7.
    store_bytes(dmem, state, vt, address, element & 15, kRegisterBytes - (address & 15));
}

void store_vector_quad_packed(Dmem& dmem, const VectorState& state, std::uint32_t address, std::uint32_t fields) {
    store_vector_quad(dmem, state, vector_field_d(fields), vector_field_s(fields), address);
}

void store_vector_rest(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address) {
    address &= kDmemAddressMask;
    unsigned before = address & 15;
    // Writes from the start of the line up to the address. For 0x104 and element 0 these are
    // register bytes 12 to 15; an aligned address gives a count of 0 and writes nothing.
    store_bytes(dmem, state, vt, address - before, (element + kRegisterBytes - before) & 15, before);
}

void store_vector_packed(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address,
                         bool unsigned_form) {
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        unsigned j = (element + i) & 15;
        // Positions 0 to 7 store bits 15..8 and positions 8 to 15 store bits 14..7; the unsigned
        // form exchanges the two. A lane of 0x7F80 gives 0x7F one way and 0xFF the other.
        bool high_half = (j < kVectorLanes) != unsigned_form;
        std::uint16_t value = state.vr[vt & 31][j & 7];
        dmem.write_u8(address + i, static_cast<std::uint8_t>(high_half ? value >> 8 : value >> 7));
    }
}

void store_vector_half(Dmem& dmem, const VectorState& state, unsigned vt, unsigned element, std::uint32_t address) {
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        unsigned j = element + 2 * i;
        // The two bytes are joined by hand because an odd element makes the value straddle two
        // lanes.
        auto value = static_cast<std::uint16_t>((vector_register_byte(state, vt, j) << 8) |
                                                vector_register_byte(state, vt, j + 1));
        // The address wraps inside the window: at 0x105, lane 6 has index 5 + 12 = 17 and goes to
        // 0x101.
        dmem.write_u8(window_byte(address, (address & 7) + 2 * i), static_cast<std::uint8_t>(value >> 7));
    }
}

}  // namespace rsp
