#pragma once
// What the instruction routines share: the fields of an instruction word, the codes a routine
// returns to stop the run loop, and the decoders of each group of instructions.
#include <cstdint>

#include "NativeRsp/decoded_program.h"
#include "NativeRsp/rsp_unit.h"

namespace rsp::decoding {

// The instruction word's fields.
constexpr std::uint32_t opcode(std::uint32_t word) { return word >> 26; }
constexpr std::uint8_t rs(std::uint32_t word) { return static_cast<std::uint8_t>((word >> 21) & 31); }
constexpr std::uint8_t rt(std::uint32_t word) { return static_cast<std::uint8_t>((word >> 16) & 31); }
constexpr std::uint8_t rd(std::uint32_t word) { return static_cast<std::uint8_t>((word >> 11) & 31); }
constexpr std::uint8_t sa(std::uint32_t word) { return static_cast<std::uint8_t>((word >> 6) & 31); }
constexpr std::uint32_t funct(std::uint32_t word) { return word & 63; }
constexpr std::uint32_t zero_extended(std::uint32_t word) { return word & 0xFFFF; }
constexpr std::uint32_t sign_extended(std::uint32_t word) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(word & 0xFFFF)));
}

// A register the instruction writes: r0 becomes the register that absorbs writes.
constexpr std::uint8_t destination(std::uint8_t reg) {
    return reg == 0 ? static_cast<std::uint8_t>(kDiscardRegister) : reg;
}

// Stop codes, returned in place of the next address; every address is below kImemSize.
inline constexpr std::uint32_t kStopBreak = 0x10000;
inline constexpr std::uint32_t kStopHalt = 0x10001;
inline constexpr std::uint32_t kStopUnknownInstruction = 0x10002;
// IMEM has been written: the run loop takes the decoded form of its new text and goes on
// at unit.resume_after.
inline constexpr std::uint32_t kReloadProgram = 0x10003;

// The entry of a word this unit does not perform: it stops the run where it stands.
DecodedInstruction unknown_instruction(std::uint32_t address);

// Where control goes for a jump to `target`: the program counter holds only the IMEM address,
// so the bits above it are dropped and every target lands in IMEM.
constexpr std::uint32_t jump_destination(std::uint32_t target) { return target & kInstructionAddressMask; }

// Decoders of the instruction groups; each gives unknown_instruction for a word it does not know.
DecodedInstruction decode_scalar(std::uint32_t word, std::uint32_t address);
DecodedInstruction decode_cop0(std::uint32_t word, std::uint32_t address);
DecodedInstruction decode_cop2(std::uint32_t word, std::uint32_t address);
DecodedInstruction decode_vector_load(std::uint32_t word, std::uint32_t address);
DecodedInstruction decode_vector_store(std::uint32_t word, std::uint32_t address);

// A vector operation as generated code calls it: its packed form in `ops` and the fields it
// takes. The operation is null for every other instruction (and for the vector no-operation).
struct DirectVectorOperation {
    PackedVectorOperation operation = nullptr;
    std::uint32_t fields = 0;
};
DirectVectorOperation direct_vector_operation(const DecodedInstruction& decoded, const VectorOps& ops);

// A vector load or store as generated code calls it, the DMEM address worked out by the caller
// (scalar register `base` + `offset`, wrapped): the quad forms' packed routine, which takes
// (state, dmem, address, fields) for a load and (dmem, state, address, fields) for a store. The
// routine is null for every other form.
struct DirectVectorMemory {
    const void* routine = nullptr;
    bool load = false;
    std::uint32_t fields = 0;
    std::uint32_t base = 0;
    std::uint32_t offset = 0;
};
DirectVectorMemory direct_vector_memory(const DecodedInstruction& decoded);

}  // namespace rsp::decoding
