// The scalar unit's instructions. The signal processor's scalar unit is a 32-bit MIPS integer
// unit without multiply, divide, traps or 64-bit operations: additions never trap on overflow
// (add and addi wrap like addu), loads and stores reach DMEM only, at any alignment, wrapping
// at 4 KiB, and break ends the program. Branches and jumps are decoded with their targets
// already worked out; every target wraps inside IMEM, the bits of a jump target above the IMEM
// address being dropped as the unit's 12-bit program counter drops them. The routine of a taken
// branch returns its target, which the run loop takes after the delay slot. A link is the
// address after the delay slot, within IMEM.
#include "instruction_decoding.h"

namespace rsp::decoding {

namespace {

using Unit = RspUnit;
using Instruction = DecodedInstruction;

// Compares as signed values and gives the 0 or 1 that the instruction leaves in its register:
// 0xFFFFFFFF against 0 gives 1 here but 0 in u32_less.
std::uint32_t s32_less(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b) ? 1 : 0;
}
std::uint32_t u32_less(std::uint32_t a, std::uint32_t b) { return a < b ? 1 : 0; }

// rd = op(rs, rt)
template <std::uint32_t (*Op)(std::uint32_t, std::uint32_t)>
std::uint32_t register_operation(Unit& u, const Instruction& i, std::uint32_t after) {
    // i.d went through destination() when the word was decoded, so none of the routines that write
    // a result tests the register number again.
    u.r[i.d] = Op(u.r[i.s], u.r[i.t]);
    return after;
}
// rt = op(rs, immediate)
template <std::uint32_t (*Op)(std::uint32_t, std::uint32_t)>
std::uint32_t immediate_operation(Unit& u, const Instruction& i, std::uint32_t after) {
    // The immediate was widened to 32 bits at decoding. An addi with the field 0xFFFF thus adds
    // 0xFFFFFFFF, which is the same as subtracting 1.
    u.r[i.d] = Op(u.r[i.s], i.value);
    return after;
}
// rd = op(rt, shift), the shift the sa field or rs & 31
template <std::uint32_t (*Op)(std::uint32_t, unsigned)>
std::uint32_t shift_by_field(Unit& u, const Instruction& i, std::uint32_t after) {
    // The shifted operand is rt, not rs; i.e holds the sa field that decode_special stored.
    u.r[i.d] = Op(u.r[i.t], i.e);
    return after;
}
template <std::uint32_t (*Op)(std::uint32_t, unsigned)>
std::uint32_t shift_by_register(Unit& u, const Instruction& i, std::uint32_t after) {
    // The mask keeps the count below 32, since a C++ shift of a 32-bit value by 32 or more is
    // undefined. A register holding 33 shifts by 1.
    u.r[i.d] = Op(u.r[i.t], u.r[i.s] & 31);
    return after;
}

// Unsigned operands keep overflow defined: 0x7FFFFFFF + 1 gives 0x80000000. That is why one
// routine serves the signed and the unsigned forms of the instruction.
std::uint32_t add(std::uint32_t a, std::uint32_t b) { return a + b; }
std::uint32_t subtract(std::uint32_t a, std::uint32_t b) { return a - b; }
std::uint32_t bit_and(std::uint32_t a, std::uint32_t b) { return a & b; }
std::uint32_t bit_or(std::uint32_t a, std::uint32_t b) { return a | b; }
std::uint32_t bit_xor(std::uint32_t a, std::uint32_t b) { return a ^ b; }
std::uint32_t bit_nor(std::uint32_t a, std::uint32_t b) { return ~(a | b); }
// Lets the load of an upper immediate go through immediate_operation: the first operand is ignored
// and the prepared constant is passed on.
std::uint32_t second(std::uint32_t, std::uint32_t b) { return b; }
std::uint32_t shift_left(std::uint32_t a, unsigned n) { return a << n; }
std::uint32_t shift_right(std::uint32_t a, unsigned n) { return a >> n; }
// The cast to signed makes the shift copy the sign bit downwards: 0x80000000 shifted by 4 gives
// 0xF8000000, where shift_right gives 0x08000000.
std::uint32_t shift_right_arithmetic(std::uint32_t a, unsigned n) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(a) >> n);
}

// The offset is already sign-extended, so the sum wraps modulo 2^32 before it is masked. Base 0x10
// with offset -16 gives 0, and base 0 with offset -4 gives 0xFFC, the last word of DMEM.
std::uint32_t data_address(const Unit& u, const Instruction& i) { return (u.r[i.s] + i.value) & kDmemAddressMask; }

std::uint32_t load_byte(Unit& u, const Instruction& i, std::uint32_t after) {
    // The step through int8_t makes the widening copy the sign: the byte 0x80 becomes 0xFFFFFF80,
    // while load_byte_unsigned leaves 0x00000080.
    u.r[i.d] = static_cast<std::uint32_t>(static_cast<std::int8_t>(u.dmem.u8(data_address(u, i))));
    return after;
}
std::uint32_t load_byte_unsigned(Unit& u, const Instruction& i, std::uint32_t after) {
    u.r[i.d] = u.dmem.u8(data_address(u, i));
    return after;
}
std::uint32_t load_half(Unit& u, const Instruction& i, std::uint32_t after) {
    // Sign-extends in the same way: 0x8000 is loaded as 0xFFFF8000.
    u.r[i.d] = static_cast<std::uint32_t>(static_cast<std::int32_t>(u.dmem.s16(data_address(u, i))));
    return after;
}
std::uint32_t load_half_unsigned(Unit& u, const Instruction& i, std::uint32_t after) {
    u.r[i.d] = u.dmem.u16(data_address(u, i));
    return after;
}
std::uint32_t load_word(Unit& u, const Instruction& i, std::uint32_t after) {
    u.r[i.d] = u.dmem.u32(data_address(u, i));
    return after;
}
std::uint32_t store_byte(Unit& u, const Instruction& i, std::uint32_t after) {
    // A store takes its value from i.t, the plain rt number. The cast keeps the lowest byte, so
    // 0x12345678 stores 0x78.
    u.dmem.write_u8(data_address(u, i), static_cast<std::uint8_t>(u.r[i.t]));
    return after;
}
std::uint32_t store_half(Unit& u, const Instruction& i, std::uint32_t after) {
    u.dmem.write_u16(data_address(u, i), static_cast<std::uint16_t>(u.r[i.t]));
    return after;
}
std::uint32_t store_word(Unit& u, const Instruction& i, std::uint32_t after) {
    u.dmem.write_u32(data_address(u, i), u.r[i.t]);
    return after;
}

// Conditions of the branches, on rs and rt.
bool equal(std::uint32_t a, std::uint32_t b) { return a == b; }
bool not_equal(std::uint32_t a, std::uint32_t b) { return a != b; }
// The conditions against zero take a second operand they ignore, so that they fit the same
// template parameter as equal and not_equal. The cast matters: as unsigned numbers, no value would
// be below zero.
bool at_most_zero(std::uint32_t a, std::uint32_t) { return static_cast<std::int32_t>(a) <= 0; }
bool above_zero(std::uint32_t a, std::uint32_t) { return static_cast<std::int32_t>(a) > 0; }
bool below_zero(std::uint32_t a, std::uint32_t) { return static_cast<std::int32_t>(a) < 0; }
bool at_least_zero(std::uint32_t a, std::uint32_t) { return static_cast<std::int32_t>(a) >= 0; }

// value: the target
template <bool (*Taken)(std::uint32_t, std::uint32_t)>
std::uint32_t branch(Unit& u, const Instruction& i, std::uint32_t after) {
    // The routine changes no program counter itself. It returns either its own target or the
    // `after` it was handed, and the run loop applies that one instruction later.
    return Taken(u.r[i.s], u.r[i.t]) ? i.value : after;
}
// value: the target in the low half, the link in the high half; the link is written whether
// or not the branch is taken, after the condition has read rs.
template <bool (*Taken)(std::uint32_t, std::uint32_t)>
std::uint32_t branch_and_link(Unit& u, const Instruction& i, std::uint32_t after) {
    // Evaluated before r[31] changes, because rs may itself be register 31; the condition must
    // then see the old value and not the link.
    bool taken = Taken(u.r[i.s], 0);
    u.r[31] = i.value >> 16;
    return taken ? i.value & 0xFFFF : after;
}

// Neither registers nor `after` are needed, as the target was reduced to an IMEM address when the
// word was decoded.
std::uint32_t jump(Unit&, const Instruction& i, std::uint32_t) { return i.value; }
std::uint32_t jump_and_link(Unit& u, const Instruction& i, std::uint32_t) {
    u.r[31] = i.value >> 16;
    return i.value & 0xFFFF;
}
// The target is known only when the instruction runs, so the reduction that decode_jump does in
// advance happens here.
std::uint32_t jump_register(Unit& u, const Instruction& i, std::uint32_t) { return jump_destination(u.r[i.s]); }
// value: the link
std::uint32_t jump_and_link_register(Unit& u, const Instruction& i, std::uint32_t) {
    // The target is read before the link is written: when rd and rs are the same register, the
    // other order would jump to the link.
    std::uint32_t target = u.r[i.s];
    u.r[i.d] = i.value;
    return jump_destination(target);
}

// The returned code is not an IMEM address. The run loop recognises it as a number past the end of
// IMEM and stops at once, without running the delay slot.
std::uint32_t break_program(Unit&, const Instruction&, std::uint32_t) { return kStopBreak; }

// Puts the fields in the order the record holds them. What `value` means depends on the handler:
// an immediate, a target, a link, or a target and link packed together.
DecodedInstruction entry(InstructionHandler handler, std::uint8_t d, std::uint8_t s, std::uint8_t t, std::uint8_t e,
                         std::uint32_t value) {
    return {handler, d, s, t, e, value};
}

// The address after the delay slot, as a link register holds it.
std::uint32_t link_of(std::uint32_t address) { return (address + 8) & kInstructionAddressMask; }
// The offset counts instructions from the delay slot, not from the branch. At 0x100 an offset of 3
// gives 0x110, and an offset of -1 gives 0x100, a branch to itself.
std::uint32_t branch_target(std::uint32_t word, std::uint32_t address) {
    return (address + 4 + (sign_extended(word) << 2)) & kInstructionAddressMask;
}

// One row of a table that is searched while decoding; at run time the chosen handler is called
// directly, so the linear search costs nothing there.
struct RegisterOperation {
    std::uint32_t funct;
    InstructionHandler handler;
};
// Three-register operations of the SPECIAL group.
constexpr RegisterOperation kRegisterOperations[] = {
    {0x20, register_operation<add>},      {0x21, register_operation<add>},     {0x22, register_operation<subtract>},
    {0x23, register_operation<subtract>}, {0x24, register_operation<bit_and>}, {0x25, register_operation<bit_or>},
    {0x26, register_operation<bit_xor>},  {0x27, register_operation<bit_nor>}, {0x2A, register_operation<s32_less>},
    {0x2B, register_operation<u32_less>},
};
// Kept apart from the other register operations because their entries also carry the sa field. The
// shifts by register receive it too but do not read it.
constexpr RegisterOperation kShifts[] = {
    {0x00, shift_by_field<shift_left>},
    {0x02, shift_by_field<shift_right>},
    {0x03, shift_by_field<shift_right_arithmetic>},
    {0x04, shift_by_register<shift_left>},
    {0x06, shift_by_register<shift_right>},
    {0x07, shift_by_register<shift_right_arithmetic>},
};

// Looks the function code up in the two tables first and then in the switch. The codes are
// distinct, so the order of the searches does not affect the result.
DecodedInstruction decode_special(std::uint32_t word, std::uint32_t address) {
    std::uint32_t f = funct(word);
    for (const RegisterOperation& op : kRegisterOperations) {
        if (op.funct == f) return entry(op.handler, destination(rd(word)), rs(word), rt(word), 0, 0);
    }
    for (const RegisterOperation& op : kShifts) {
        if (op.funct == f) return entry(op.handler, destination(rd(word)), rs(word), rt(word), sa(word), 0);
    }
    switch (f) {
        case 0x08:
            return entry(jump_register, 0, rs(word), 0, 0, 0);
        case 0x09:
            // The link depends only on the instruction's own address, so it is worked out here,
            // while the target has to wait for the register.
            return entry(jump_and_link_register, destination(rd(word)), rs(word), 0, 0, link_of(address));
        case 0x0D:
            return entry(break_program, 0, 0, 0, 0, address);
        default:
            // A word without a meaning still gets an entry. It does not make decoding fail; the
            // run loop reports it if control reaches it.
            return unknown_instruction(address);
    }
}

// In this group the rt field selects the condition and names no register, so the entries store 0
// for t.
DecodedInstruction decode_regimm(std::uint32_t word, std::uint32_t address) {
    std::uint32_t target = branch_target(word, address);
    // Both addresses lie inside IMEM and fit in 16 bits, so one value can carry them. At 0x100
    // with an offset of 3, the target 0x110 and the link 0x108 make 0x01080110, which
    // branch_and_link takes apart.
    std::uint32_t linked = target | (link_of(address) << 16);
    switch (rt(word)) {
        case 0x00:
            return entry(branch<below_zero>, 0, rs(word), 0, 0, target);
        case 0x01:
            return entry(branch<at_least_zero>, 0, rs(word), 0, 0, target);
        case 0x10:
            return entry(branch_and_link<below_zero>, 0, rs(word), 0, 0, linked);
        case 0x11:
            return entry(branch_and_link<at_least_zero>, 0, rs(word), 0, 0, linked);
        default:
            return unknown_instruction(address);
    }
}

DecodedInstruction decode_jump(std::uint32_t word, std::uint32_t address, bool link) {
    // The 26-bit field counts words. A field of 0x400420 becomes 0x1001080, of which the IMEM
    // address 0x080 remains.
    std::uint32_t target = jump_destination((word & 0x03FFFFFFu) << 2);
    if (!link) return entry(jump, 0, 0, 0, 0, target);
    return entry(jump_and_link, 0, 0, 0, 0, target | (link_of(address) << 16));
}

// `store` tells whether rt is read or written, which decides how decode_scalar fills the
// destination field.
struct MemoryOperation {
    std::uint32_t opcode;
    InstructionHandler handler;
    bool store;
};
constexpr MemoryOperation kMemoryOperations[] = {
    {0x20, load_byte, false},          {0x21, load_half, false},          {0x23, load_word, false},
    {0x24, load_byte_unsigned, false}, {0x25, load_half_unsigned, false}, {0x28, store_byte, true},
    {0x29, store_half, true},          {0x2B, store_word, true},
};

// `sign_extend` selects how the 16-bit field is widened before it is stored in the entry.
struct ImmediateOperation {
    std::uint32_t opcode;
    InstructionHandler handler;
    bool sign_extend;
};
// The unsigned comparison is sign-extended as well: the field 0xFFFF is compared as 0xFFFFFFFF.
// Only the bitwise operations take the field zero-extended, so they leave or clear the upper half
// by plain 16-bit constants.
constexpr ImmediateOperation kImmediateOperations[] = {
    {0x08, immediate_operation<add>, true},      {0x09, immediate_operation<add>, true},
    {0x0A, immediate_operation<s32_less>, true}, {0x0B, immediate_operation<u32_less>, true},
    {0x0C, immediate_operation<bit_and>, false}, {0x0D, immediate_operation<bit_or>, false},
    {0x0E, immediate_operation<bit_xor>, false},
};

}  // namespace

// Turns one instruction word into the entry the run loop calls. The address is needed because
// targets and links are resolved here, so an entry is valid only for the place it was decoded for.
DecodedInstruction decode_scalar(std::uint32_t word, std::uint32_t address) {
    std::uint32_t op = opcode(word);
    for (const ImmediateOperation& imm : kImmediateOperations) {
        if (imm.opcode == op) {
            return entry(imm.handler, destination(rt(word)), rs(word), 0, 0,
                         imm.sign_extend ? sign_extended(word) : zero_extended(word));
        }
    }
    for (const MemoryOperation& memory : kMemoryOperations) {
        if (memory.opcode == op) {
            // destination() applies to registers that are written. In a store rt is a source, so
            // its number is kept unchanged.
            std::uint8_t target = memory.store ? rt(word) : destination(rt(word));
            return entry(memory.handler, target, rs(word), rt(word), 0, sign_extended(word));
        }
    }
    switch (op) {
        case 0x00:
            return decode_special(word, address);
        case 0x01:
            return decode_regimm(word, address);
        case 0x02:
            return decode_jump(word, address, false);
        case 0x03:
            return decode_jump(word, address, true);
        case 0x04:
            return entry(branch<equal>, 0, rs(word), rt(word), 0, branch_target(word, address));
        case 0x05:
            return entry(branch<not_equal>, 0, rs(word), rt(word), 0, branch_target(word, address));
        case 0x06:
            // The comparisons with zero use only rs, so t is set to 0 whatever the rt field holds.
            return entry(branch<at_most_zero>, 0, rs(word), 0, 0, branch_target(word, address));
        case 0x07:
            return entry(branch<above_zero>, 0, rs(word), 0, 0, branch_target(word, address));
        case 0x0F:
            // The shift is done at decoding: the field 0x8001 is stored as 0x80010000, and the
            // routine only copies it. The rs field plays no part.
            return entry(immediate_operation<second>, destination(rt(word)), 0, 0, 0, zero_extended(word) << 16);
        default:
            return unknown_instruction(address);
    }
}

}  // namespace rsp::decoding
