// Coprocessor 2, the vector unit, as instructions: moves between scalar and vector registers,
// moves of the flag registers, the vector loads and stores, and the vector operations, each
// performed by the vector unit's own routines.
//
// A move from a vector register reads the 16 bits at register byte e (the second byte from
// e + 1, modulo 16) and sign-extends them; a move to one writes bytes e and e + 1, dropping
// the second when e is 15. The flag registers read and write as 16-bit values: VCO the carry
// bits of lanes 0-7 in bits 0-7 and the not-equal bits in bits 8-15, VCC the compare bits and
// then the clip bits, VCE its eight bits; reads sign-extend.
//
// The loads and stores take base + offset times the access size (offset a signed 7-bit
// value). The transposing forms (LFV, LTV, SFV, SWV, STV) and the operations outside the
// microcode's set are not performed.
#include <cstddef>

#include "instruction_decoding.h"

namespace rsp::decoding {

namespace {

using Unit = RspUnit;
using Instruction = DecodedInstruction;

std::uint32_t sign_extend16(std::uint32_t value) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value)));
}

// d: scalar register, s: vector register, e: byte element
std::uint32_t move_from_vector(Unit& u, const Instruction& i, std::uint32_t after) {
    std::uint32_t high = vector_register_byte(u.vector, i.s, i.e);
    std::uint32_t low = vector_register_byte(u.vector, i.s, i.e + 1u);
    u.r[i.d] = sign_extend16((high << 8) | low);
    return after;
}
// t: scalar register, s: vector register, e: byte element
std::uint32_t move_to_vector(Unit& u, const Instruction& i, std::uint32_t after) {
    std::uint32_t value = u.r[i.t];
    set_vector_register_byte(u.vector, i.s, i.e, static_cast<std::uint8_t>(value >> 8));
    if (i.e < 15) set_vector_register_byte(u.vector, i.s, i.e + 1u, static_cast<std::uint8_t>(value));
    return after;
}

// Lane masks <-> 8 bits.
std::uint32_t bits_of(const std::uint16_t (&lanes)[kVectorLanes]) {
    std::uint32_t bits = 0;
    for (unsigned lane = 0; lane < kVectorLanes; ++lane) bits |= lanes[lane] != 0 ? 1u << lane : 0;
    return bits;
}
void set_lanes(std::uint16_t (&lanes)[kVectorLanes], std::uint32_t bits) {
    for (unsigned lane = 0; lane < kVectorLanes; ++lane) lanes[lane] = (bits >> lane) & 1 ? 0xFFFF : 0;
}

enum ControlRegister : std::uint8_t { kVco = 0, kVcc = 1, kVce = 2 };

std::uint32_t control_value(const Unit& u, unsigned control) {
    switch (control) {
        case kVco:
            return bits_of(u.vector.vco_carry) | (bits_of(u.vector.vco_ne) << 8);
        case kVcc:
            return bits_of(u.vector.vcc_compare) | (bits_of(u.vector.vcc_clip) << 8);
        default:
            return u.vce;
    }
}

// d: scalar register, e: control register
std::uint32_t move_from_control(Unit& u, const Instruction& i, std::uint32_t after) {
    u.r[i.d] = sign_extend16(control_value(u, i.e));
    return after;
}
// t: scalar register, e: control register
std::uint32_t move_to_control(Unit& u, const Instruction& i, std::uint32_t after) {
    std::uint32_t value = u.r[i.t];
    switch (i.e) {
        case kVco:
            set_lanes(u.vector.vco_carry, value);
            set_lanes(u.vector.vco_ne, value >> 8);
            break;
        case kVcc:
            set_lanes(u.vector.vcc_compare, value);
            set_lanes(u.vector.vcc_clip, value >> 8);
            break;
        default:
            u.vce = static_cast<std::uint8_t>(value);
            break;
    }
    return after;
}

// d: vd, s: vs, t: vt, e: selector
template <VectorOperation VectorOps::*Operation>
std::uint32_t vector_operation(Unit& u, const Instruction& i, std::uint32_t after) {
    (u.ops.*Operation)(u.vector, i.d, i.s, i.t, i.e);
    return after;
}
// d: vd, s: the destination element, t: vt, e: selector
std::uint32_t vector_move(Unit& u, const Instruction& i, std::uint32_t after) {
    u.ops.vmov(u.vector, i.d, i.s & 7u, i.t, i.e);
    return after;
}
std::uint32_t vector_no_operation(Unit&, const Instruction&, std::uint32_t after) { return after; }

struct Operation {
    std::uint32_t funct;
    InstructionHandler handler;
    // Its packed form in VectorOps::packed, null for one that has none.
    PackedVectorOperation PackedVectorOps::*packed;
};
constexpr Operation kOperations[] = {
    {0x00, vector_operation<&VectorOps::vmulf>, &PackedVectorOps::vmulf},
    {0x04, vector_operation<&VectorOps::vmudl>, &PackedVectorOps::vmudl},
    {0x05, vector_operation<&VectorOps::vmudm>, &PackedVectorOps::vmudm},
    {0x06, vector_operation<&VectorOps::vmudn>, &PackedVectorOps::vmudn},
    {0x07, vector_operation<&VectorOps::vmudh>, &PackedVectorOps::vmudh},
    {0x0D, vector_operation<&VectorOps::vmadm>, &PackedVectorOps::vmadm},
    {0x0E, vector_operation<&VectorOps::vmadn>, &PackedVectorOps::vmadn},
    {0x0F, vector_operation<&VectorOps::vmadh>, &PackedVectorOps::vmadh},
    {0x10, vector_operation<&VectorOps::vadd>, &PackedVectorOps::vadd},
    {0x11, vector_operation<&VectorOps::vsub>, &PackedVectorOps::vsub},
    {0x14, vector_operation<&VectorOps::vaddc>, &PackedVectorOps::vaddc},
    {0x20, vector_operation<&VectorOps::vlt>, &PackedVectorOps::vlt},
    {0x27, vector_operation<&VectorOps::vmrg>, &PackedVectorOps::vmrg},
    {0x28, vector_operation<&VectorOps::vand>, &PackedVectorOps::vand},
    {0x2C, vector_operation<&VectorOps::vxor>, &PackedVectorOps::vxor},
    {0x33, vector_move, &PackedVectorOps::vmov},
    {0x37, vector_no_operation, nullptr},
};

// The loads and stores: d the vector register, s the base register, e the byte element,
// value the offset already scaled.
std::uint32_t address_of(const Unit& u, const Instruction& i) { return (u.r[i.s] + i.value) & kDmemAddressMask; }

// One routine for every form: the vector unit's load or store, with the form's own arguments
// (byte count, shift or signedness) after the address.
template <auto Load, auto... Arguments>
std::uint32_t vector_load(Unit& u, const Instruction& i, std::uint32_t after) {
    Load(u.vector, u.dmem, i.d, i.e, address_of(u, i), Arguments...);
    return after;
}
template <auto Store, auto... Arguments>
std::uint32_t vector_store(Unit& u, const Instruction& i, std::uint32_t after) {
    Store(u.dmem, u.vector, i.d, i.e, address_of(u, i), Arguments...);
    return after;
}

struct MemoryForm {
    InstructionHandler handler;
    unsigned size;  // the offset's scale
};
// By the form field (bits 11-15): bytes (1, 2, 4, 8), quad, rest, packed, unsigned packed, half.
constexpr MemoryForm kLoadForms[] = {
    {vector_load<load_vector_bytes, 1u>, 1},  {vector_load<load_vector_bytes, 2u>, 2},
    {vector_load<load_vector_bytes, 4u>, 4},  {vector_load<load_vector_bytes, 8u>, 8},
    {vector_load<load_vector_quad>, 16},      {vector_load<load_vector_rest>, 16},
    {vector_load<load_vector_packed, 8u>, 8}, {vector_load<load_vector_packed, 7u>, 8},
    {vector_load<load_vector_half>, 16},
};
constexpr MemoryForm kStoreForms[] = {
    {vector_store<store_vector_bytes, 1u>, 1},     {vector_store<store_vector_bytes, 2u>, 2},
    {vector_store<store_vector_bytes, 4u>, 4},     {vector_store<store_vector_bytes, 8u>, 8},
    {vector_store<store_vector_quad>, 16},         {vector_store<store_vector_rest>, 16},
    {vector_store<store_vector_packed, false>, 8}, {vector_store<store_vector_packed, true>, 8},
    {vector_store<store_vector_half>, 16},
};

template <std::size_t N>
DecodedInstruction decode_memory(std::uint32_t word, std::uint32_t address, const MemoryForm (&forms)[N]) {
    std::uint32_t form = rd(word);
    if (form >= N) return unknown_instruction(address);
    auto offset = static_cast<std::int32_t>(((word & 0x7F) ^ 0x40)) - 0x40;
    auto scaled = static_cast<std::uint32_t>(offset * static_cast<std::int32_t>(forms[form].size));
    return {forms[form].handler, rt(word), rs(word), 0, static_cast<std::uint8_t>((word >> 7) & 15), scaled};
}

}  // namespace

DecodedInstruction decode_cop2(std::uint32_t word, std::uint32_t address) {
    if ((word & (1u << 25)) != 0) {
        std::uint32_t f = funct(word);
        for (const Operation& operation : kOperations) {
            if (operation.funct == f) {
                return {
                    operation.handler, sa(word), rd(word), rt(word), static_cast<std::uint8_t>((word >> 21) & 15), 0};
            }
        }
        return unknown_instruction(address);
    }
    auto element = static_cast<std::uint8_t>((word >> 7) & 15);
    auto control = static_cast<std::uint8_t>(rd(word) & 3);
    switch (rs(word)) {
        case 0x00:
            return {move_from_vector, destination(rt(word)), rd(word), 0, element, 0};
        case 0x02:
            return {move_from_control, destination(rt(word)), 0, 0, control, 0};
        case 0x04:
            return {move_to_vector, 0, rd(word), rt(word), element, 0};
        case 0x06:
            return {move_to_control, 0, 0, rt(word), control, 0};
        default:
            return unknown_instruction(address);
    }
}

DirectVectorOperation direct_vector_operation(const DecodedInstruction& decoded, const VectorOps& ops) {
    for (const Operation& operation : kOperations) {
        if (operation.handler != decoded.handler || operation.packed == nullptr) continue;
        // VMOV's s, its destination element, goes as it is: the move keeps its lane itself.
        return {ops.packed.*operation.packed, vector_fields(decoded.d, decoded.s, decoded.t, decoded.e)};
    }
    return {};
}

DirectVectorMemory direct_vector_memory(const DecodedInstruction& decoded) {
    DirectVectorMemory direct{nullptr, false, vector_fields(decoded.d, decoded.e, 0, 0), decoded.s, decoded.value};
    if (decoded.handler == vector_load<load_vector_quad>) {
        direct.routine = reinterpret_cast<const void*>(&load_vector_quad_packed);
        direct.load = true;
    } else if (decoded.handler == vector_store<store_vector_quad>) {
        direct.routine = reinterpret_cast<const void*>(&store_vector_quad_packed);
    }
    return direct;
}

DecodedInstruction decode_vector_load(std::uint32_t word, std::uint32_t address) {
    return decode_memory(word, address, kLoadForms);
}

DecodedInstruction decode_vector_store(std::uint32_t word, std::uint32_t address) {
    return decode_memory(word, address, kStoreForms);
}

}  // namespace rsp::decoding
