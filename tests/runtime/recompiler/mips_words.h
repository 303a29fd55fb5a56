/*
 * Encodes instructions by shifting register numbers, immediates and targets into place, then packs
 * lists of them into a recompiler context. The layout functions special, immediate, jump and cop1
 * place the fields, and named instructions such as addu and lw call them with their opcode or
 * function number. module_of lays the functions end to end and keeps three views of them in step:
 * the function records made by function_of, the index by address, and the ROM bytes. Register
 * numbers are not masked, so they must be below 32.
 */
#pragma once
// MIPS instruction words for the recompiler's tests, assembled field by field, and a module of
// one section holding them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/recompiler/recompiler_context.h"

namespace recompiler_test {

// The enumeration is unscoped, so its names convert to the integer parameters below. Registers
// without a name here can be passed as plain numbers.
enum Register : std::uint32_t {
    zero = 0,
    v0 = 2,
    v1 = 3,
    a0 = 4,
    a1 = 5,
    a2 = 6,
    a3 = 7,
    t0 = 8,
    t1 = 9,
    t2 = 10,
    t3 = 11,
    t4 = 12,
    t5 = 13,
    t6 = 14,
    t7 = 15,
    s0 = 16,
    sp = 29,
    fp = 30,
    ra = 31
};

// The operands come in field order, rs, rt, rd, while the named instructions take the destination
// first as assembly does. addu(v0, a0, a1) gives 0x00851021.
constexpr std::uint32_t special(std::uint32_t funct, std::uint32_t rs, std::uint32_t rt, std::uint32_t rd,
                                std::uint32_t sa = 0) {
    return rs << 21 | rt << 16 | rd << 11 | sa << 6 | funct;
}
constexpr std::uint32_t immediate(std::uint32_t opcode, std::uint32_t rs, std::uint32_t rt, std::uint32_t imm) {
    // The mask stops the sign bits of a negative immediate from overwriting the opcode and
    // registers: addiu(v0, zero, -1) gives 0x2402FFFF.
    return opcode << 26 | rs << 21 | rt << 16 | (imm & 0xFFFFu);
}
// The target is a byte address whose top four bits are dropped, since the CPU takes them from the
// delay slot. jal(0x80400040) gives 0x0C100010.
constexpr std::uint32_t jump(std::uint32_t opcode, std::uint32_t target) {
    return opcode << 26 | ((target >> 2) & 0x03FFFFFFu);
}

constexpr std::uint32_t nop = 0;
constexpr std::uint32_t addu(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) { return special(33, rs, rt, rd); }
// The underscore is needed because "or" is an operator token in C++. The same goes for and_ below.
constexpr std::uint32_t or_(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) { return special(37, rs, rt, rd); }
constexpr std::uint32_t jr(std::uint32_t rs) { return special(8, rs, 0, 0); }
constexpr std::uint32_t jalr(std::uint32_t rd, std::uint32_t rs) { return special(9, rs, 0, rd); }
constexpr std::uint32_t syscall_word = 12;
constexpr std::uint32_t addiu(std::uint32_t rt, std::uint32_t rs, std::int32_t imm) {
    return immediate(9, rs, rt, static_cast<std::uint32_t>(imm));
}
// The immediate is the upper half itself, not a full address: 0x8000 loads 0x80000000.
constexpr std::uint32_t lui(std::uint32_t rt, std::uint32_t imm) { return immediate(15, 0, rt, imm); }
constexpr std::uint32_t lw(std::uint32_t rt, std::int32_t offset, std::uint32_t base) {
    return immediate(35, base, rt, static_cast<std::uint32_t>(offset));
}
constexpr std::uint32_t sw(std::uint32_t rt, std::int32_t offset, std::uint32_t base) {
    return immediate(43, base, rt, static_cast<std::uint32_t>(offset));
}
// Branches take their target as an offset in words from the delay slot.
constexpr std::uint32_t beq(std::uint32_t rs, std::uint32_t rt, std::int32_t words) {
    return immediate(4, rs, rt, static_cast<std::uint32_t>(words));
}
// The likely form runs its delay slot only when the branch is taken.
constexpr std::uint32_t beql(std::uint32_t rs, std::uint32_t rt, std::int32_t words) {
    return immediate(20, rs, rt, static_cast<std::uint32_t>(words));
}
constexpr std::uint32_t j(std::uint32_t target) { return jump(2, target); }
constexpr std::uint32_t jal(std::uint32_t target) { return jump(3, target); }
constexpr std::uint32_t mfc0(std::uint32_t rt, std::uint32_t rd) { return 16u << 26 | rt << 16 | rd << 11; }

// One function of a module: its words in the CPU's order, stored as the image holds them.
inline recompiler::FunctionInfo function_of(std::uint32_t vram, const std::vector<std::uint32_t>& words,
                                            std::uint32_t rom_offset, const char* name) {
    recompiler::FunctionInfo function;
    function.vram = vram;
    function.rom_offset = rom_offset;
    function.name = name;
    // On a little-endian host the swap leaves the bytes in memory in big-endian order, so a reader
    // must swap again to get the instruction.
    for (std::uint32_t word : words) function.words.push_back(__builtin_bswap32(word));
    return function;
}

// A module of one section at `vram` holding the functions' words one after the other, followed
// by `data` (big-endian words, such as a jump table).
inline recompiler::RecompilerContext module_of(std::uint32_t vram,
                                               const std::vector<std::vector<std::uint32_t>>& functions,
                                               const std::vector<std::uint32_t>& data = {}) {
    recompiler::RecompilerContext context;
    recompiler::SectionInfo section;
    section.vram = vram;
    // Serves as both the ROM offset and the distance from vram. With vram 0x80001000 and functions
    // of three and two words, the second starts at 0x8000100C and the data at 0x80001014.
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < functions.size(); ++i) {
        // Every function after the second is named "third", so a test with more than three must
        // tell them apart by address.
        context.functions.push_back(
            function_of(vram + offset, functions[i], offset, i == 0 ? "first" : (i == 1 ? "second" : "third")));
        context.functions_by_address[vram + offset].push_back(i);
        for (std::uint32_t word : functions[i]) {
            for (int shift = 24; shift >= 0; shift -= 8)
                context.rom.push_back(static_cast<std::uint8_t>(word >> shift));
        }
        offset += static_cast<std::uint32_t>(4 * functions[i].size());
    }
    for (std::uint32_t word : data) {
        for (int shift = 24; shift >= 0; shift -= 8) context.rom.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    // Taken after the data is appended, so that a jump table lies inside the section.
    section.size = static_cast<std::uint32_t>(context.rom.size());
    context.sections.push_back(section);
    return context;
}

}  // namespace recompiler_test

namespace recompiler_test {

// Coprocessor 1: fmt 16 single, 17 double, 20 word.
constexpr std::uint32_t cop1(std::uint32_t fmt, std::uint32_t ft, std::uint32_t fs, std::uint32_t fd,
                             std::uint32_t funct) {
    // For moves and branches the fmt field holds the operation instead: 0 for mfc1, 6 for ctc1, 8
    // for the branches. In the moves ft carries the general register.
    return 17u << 26 | fmt << 21 | ft << 16 | fs << 11 | fd << 6 | funct;
}
constexpr std::uint32_t mfc1(std::uint32_t rt, std::uint32_t fs) { return cop1(0, rt, fs, 0, 0); }
// Coprocessor 1 control register 31 is the floating-point control and status register.
constexpr std::uint32_t ctc1(std::uint32_t rt) { return cop1(6, rt, 31, 0, 0); }
constexpr std::uint32_t bc1t(std::int32_t words) {
    // The 1 in ft selects the branch on true. The offset can be combined in afterwards because the
    // low 16 bits were left zero.
    return cop1(8, 1, 0, 0, 0) | (static_cast<std::uint32_t>(words) & 0xFFFFu);
}
constexpr std::uint32_t mfhi(std::uint32_t rd) { return special(16, 0, 0, rd); }
constexpr std::uint32_t and_(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) { return special(36, rs, rt, rd); }
// This is subu with rs zero, the form the decoder reports as negu.
constexpr std::uint32_t negu(std::uint32_t rd, std::uint32_t rt) { return special(35, 0, rt, rd); }
constexpr std::uint32_t srl(std::uint32_t rd, std::uint32_t rt, std::uint32_t sa) { return special(2, 0, rt, rd, sa); }
constexpr std::uint32_t andi(std::uint32_t rt, std::uint32_t rs, std::uint32_t imm) {
    return immediate(12, rs, rt, imm);
}
constexpr std::uint32_t bne(std::uint32_t rs, std::uint32_t rt, std::int32_t words) {
    return immediate(5, rs, rt, static_cast<std::uint32_t>(words));
}
constexpr std::uint32_t mflo(std::uint32_t rd) { return special(18, 0, 0, rd); }

}  // namespace recompiler_test
