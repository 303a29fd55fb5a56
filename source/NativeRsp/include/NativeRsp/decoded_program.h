#pragma once
// A program's text decoded once: one entry per IMEM word with the routine that performs it
// and its operands, so that running the program is a loop over the table. A task's IMEM is
// decoded again only when its 4 KiB differ from every text decoded before.
#include <array>
#include <cstdint>
#include <memory>

#include "NativeRsp/dmem.h"

namespace rsp {

struct RspUnit;
struct DecodedInstruction;

// Performs one instruction. `after` is the address that follows the next one; the routine
// returns it, a branch's target in its place, or one of the run loop's stop codes.
using InstructionHandler = std::uint32_t (*)(RspUnit& unit, const DecodedInstruction& instruction, std::uint32_t after);

struct DecodedInstruction {
    InstructionHandler handler;
    // Register and element fields, their meaning the routine's: for most a destination, two
    // sources and a shift amount, element or coprocessor register.
    std::uint8_t d;
    std::uint8_t s;
    std::uint8_t t;
    std::uint8_t e;
    // An immediate, extended as the operation needs it, a target or link address, or the
    // instruction's own address.
    std::uint32_t value;
};

inline constexpr std::uint32_t kImemWords = 0x1000 / 4;

struct DecodedProgram {
    // One entry per IMEM word.
    std::array<DecodedInstruction, kImemWords> entries;
};

// The entry for the instruction word `word` at IMEM address `address`.
DecodedInstruction decode_instruction(std::uint32_t word, std::uint32_t address);

// The decoded form of `imem`'s text: the same object for as long as the same text comes back.
std::shared_ptr<const DecodedProgram> decoded_program_for(const Imem& imem);

}  // namespace rsp
