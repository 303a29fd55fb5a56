#pragma once
// The MIPS III decoder of the live recompiler (the console's CPU with its two coprocessors):
// which instruction a 32-bit word is, its fields, its branch or jump target, and a line of
// disassembly. Pseudo-instructions (nop, b, beqz, bnez, move, not, bal, negu) are other names
// of some encodings; which of them the decoder reports is a process-wide setting.
#include <cstdint>
#include <string>

namespace recompiler {

enum class InstructionId : std::uint16_t {
#define X(id, name, effects) id,
#include "runtime/recompiler/mips_instruction_list.inc"
#undef X
    count,
};

// The pseudo-instruction forms that can be switched off; the encodings they stand for are then
// reported under their own names (beqz as beq, move as or/addu/daddu, not as nor, bal as
// bgezal). nop, b and negu are always reported.
struct DecoderPseudoForms {
    bool beqz = true;
    bool bnez = true;
    bool move = true;
    bool not_ = true;
    bool bal = true;
};

void set_decoder_pseudo_forms(const DecoderPseudoForms& forms);
DecoderPseudoForms decoder_pseudo_forms();

// What the recompiler needs of the decoder, set once before anything is recompiled: the forms
// beqz, bnez, move, not and bal switched off, so that the operation tables see beq, bne, or
// (or addu, daddu), nor and bgezal.
void configure_mips_decoder();

class Instruction {
public:
    Instruction() = default;
    // Decodes `word` (in the CPU's order: opcode in the top bits) found at guest address `vram`.
    Instruction(std::uint32_t word, std::uint32_t vram);

    InstructionId id() const { return id_; }
    std::uint32_t word() const { return word_; }
    std::uint32_t vram() const { return vram_; }
    bool is_valid() const { return id_ != InstructionId::invalid; }

    std::uint32_t rs() const { return (word_ >> 21) & 31; }
    std::uint32_t rt() const { return (word_ >> 16) & 31; }
    std::uint32_t rd() const { return (word_ >> 11) & 31; }
    std::uint32_t sa() const { return (word_ >> 6) & 31; }
    // Coprocessor 1 register fields: fs sits where rd does, ft where rt does, fd where sa does.
    std::uint32_t fs() const { return rd(); }
    std::uint32_t ft() const { return rt(); }
    std::uint32_t fd() const { return sa(); }
    std::uint16_t imm16() const { return static_cast<std::uint16_t>(word_); }

    // Conditional branches (b included) and jumps with a 26-bit target.
    bool is_branch() const;
    bool is_jump() const { return id_ == InstructionId::j || id_ == InstructionId::jal; }
    // The branch's target: the delay slot's address plus the offset in words.
    std::uint32_t branch_target() const;
    // A j or jal's target: its 26 bits in the 256 MiB region of the delay slot.
    std::uint32_t jump_target() const;

    bool writes_rd() const;
    bool writes_rt() const;

    const char* mnemonic() const;
    // "addu $v0, $a0, $a1"; branch and jump targets in hexadecimal.
    std::string disassemble() const;

private:
    std::uint32_t word_ = 0;
    std::uint32_t vram_ = 0;
    InstructionId id_ = InstructionId::invalid;
};

const char* mnemonic_of(InstructionId id);

}  // namespace recompiler
