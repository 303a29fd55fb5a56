// The vector unit's shared parts: the vector loads and stores (plain byte moves between DMEM
// and a register, with faster paths for aligned words and whole lines), and the one-time
// choice between the SIMD and the per-lane operations.
#include "NativeRsp/vector_unit.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rsp {

namespace {

constexpr unsigned kRegisterBytes = 16;

// Offsets are signed 7-bit values scaled by the access size.
std::uint32_t vector_address(std::uint32_t base, int offset, unsigned size) {
    int offset7 = ((offset & 0x7F) ^ 0x40) - 0x40;
    return (base + static_cast<std::uint32_t>(offset7 * static_cast<int>(size))) & kDmemAddressMask;
}

// Register byte j is the high byte of element j / 2 when j is even, its low byte otherwise.
std::uint8_t register_byte(const VectorState& state, unsigned vt, unsigned j) {
    std::uint16_t element = state.vr[vt][j / 2];
    return static_cast<std::uint8_t>((j & 1) == 0 ? element >> 8 : element);
}
void set_register_byte(VectorState& state, unsigned vt, unsigned j, std::uint8_t value) {
    std::uint16_t& element = state.vr[vt][j / 2];
    element = (j & 1) == 0 ? static_cast<std::uint16_t>((element & 0x00FF) | (value << 8))
                           : static_cast<std::uint16_t>((element & 0xFF00) | value);
}

// A whole 16-byte line: DMEM words hold two elements each, the second one in the low host half,
// so the register is the line with each pair of halfwords swapped.
void load_whole_line(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t address) {
#if defined(__SSE2__)
    __m128i words = _mm_load_si128(reinterpret_cast<const __m128i*>(dmem.bytes + address));
    __m128i lanes = _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, 0xB1), 0xB1);
    _mm_store_si128(reinterpret_cast<__m128i*>(state.vr[vt]), lanes);
#else
    std::uint16_t halves[kVectorLanes];
    std::memcpy(halves, dmem.bytes + address, sizeof(halves));
    for (unsigned i = 0; i < kVectorLanes; ++i) state.vr[vt][i] = halves[i ^ 1];
#endif
}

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

void load_bytes(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t address, unsigned first,
                unsigned count) {
    vt &= kVectorRegisters - 1;
    if ((address & 15) == 0 && count == kRegisterBytes) {
        load_whole_line(state, dmem, vt, address);
        return;
    }
    if ((address & 3) == 0 && (first & 3) == 0 && (count & 3) == 0) {
        // DMEM words hold two elements each, the second one in the low host half.
        for (unsigned j = 0; j < count; j += 4) {
            std::uint32_t word = dmem.u32(address + j);
            state.vr[vt][(first + j) / 2] = static_cast<std::uint16_t>(word >> 16);
            state.vr[vt][(first + j) / 2 + 1] = static_cast<std::uint16_t>(word);
        }
        return;
    }
    for (unsigned j = 0; j < count; ++j) set_register_byte(state, vt, first + j, dmem.u8(address + j));
}

void store_bytes(Dmem& dmem, const VectorState& state, unsigned vt, std::uint32_t address, unsigned count) {
    vt &= kVectorRegisters - 1;
    if ((address & 15) == 0 && count == kRegisterBytes) {
        store_whole_line(dmem, state, vt, address);
        return;
    }
    if ((address & 3) == 0 && (count & 3) == 0) {
        for (unsigned j = 0; j < count; j += 4) {
            dmem.write_u32(address + j,
                           (static_cast<std::uint32_t>(state.vr[vt][j / 2]) << 16) | state.vr[vt][j / 2 + 1]);
        }
        return;
    }
    for (unsigned j = 0; j < count; ++j) dmem.write_u8(address + j, register_byte(state, vt, j));
}

const VectorOps& choose_vector_ops() { return simd_vector_ops_supported() ? simd_vector_ops() : scalar_vector_ops(); }

}  // namespace

const VectorOps& vector_ops() {
    static const VectorOps& ops = choose_vector_ops();
    return ops;
}

void load_vector_low8(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t base, int offset) {
    load_bytes(state, dmem, vt, vector_address(base, offset, 8), 0, 8);
}

void load_vector_high8(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t base, int offset) {
    load_bytes(state, dmem, vt, vector_address(base, offset, 8), 8, 8);
}

unsigned load_vector_line(VectorState& state, const Dmem& dmem, unsigned vt, std::uint32_t base, int offset) {
    std::uint32_t address = vector_address(base, offset, kRegisterBytes);
    if ((address & (kRegisterBytes - 1)) == 0) {
        load_whole_line(state, dmem, vt & (kVectorRegisters - 1), address);
        return kRegisterBytes;
    }
    unsigned count = kRegisterBytes - (address & (kRegisterBytes - 1));
    load_bytes(state, dmem, vt, address, 0, count);
    return count;
}

void store_vector_low8(Dmem& dmem, const VectorState& state, unsigned vt, std::uint32_t base, int offset) {
    store_bytes(dmem, state, vt, vector_address(base, offset, 8), 8);
}

unsigned store_vector_line(Dmem& dmem, const VectorState& state, unsigned vt, std::uint32_t base, int offset) {
    std::uint32_t address = vector_address(base, offset, kRegisterBytes);
    if ((address & (kRegisterBytes - 1)) == 0) {
        store_whole_line(dmem, state, vt & (kVectorRegisters - 1), address);
        return kRegisterBytes;
    }
    unsigned count = kRegisterBytes - (address & (kRegisterBytes - 1));
    store_bytes(dmem, state, vt, address, count);
    return count;
}

}  // namespace rsp
