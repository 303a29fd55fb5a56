// Finding the low-bit mask (see low_bit_mask.h). Only a few instructions may stand among the
// mask's three: a compiler puts the loop's other work there, and a longer search finds nothing
// more.
#include "low_bit_mask.h"

#include <algorithm>
#include <array>

#include "runtime/recompiler/operation_tables.h"

namespace recompiler {

namespace {

constexpr std::size_t kMostBetween = 4;

// The general registers a plain operation reads and the one it writes (0 for none).
struct Registers {
    std::array<std::uint32_t, 3> read{};
    std::uint32_t written = 0;
};

// Nothing for an instruction the tables do not hold: control flow, traps, multiply and divide,
// the coprocessors' control. A load that merges into its target (lwl, lwr) names the target as
// its output, so reading and writing it are both seen.
std::optional<Registers> plain_registers(const Instruction& instruction) {
    Registers registers;
    if (const BinaryOpEntry* entry = find_binary_op(instruction.id())) {
        registers.read = {general_register_of(entry->operands[0], instruction),
                          general_register_of(entry->operands[1], instruction)};
        registers.written = general_register_of(entry->output, instruction);
    } else if (const UnaryOpEntry* entry = find_unary_op(instruction.id())) {
        registers.read = {general_register_of(entry->input, instruction)};
        registers.written = general_register_of(entry->output, instruction);
    } else if (const StoreOpEntry* entry = find_store_op(instruction.id())) {
        registers.read = {general_register_of(entry->value, instruction), instruction.rs()};
    } else {
        return std::nullopt;
    }
    return registers;
}

bool has_delay_slot(const Instruction& instruction) {
    return instruction.is_branch() || instruction.is_jump() || instruction.id() == InstructionId::jr ||
           instruction.id() == InstructionId::jalr;
}

bool negates(const Instruction& instruction, std::uint32_t t) {
    const bool negation =
        instruction.id() == InstructionId::negu || (instruction.id() == InstructionId::subu && instruction.rs() == 0);
    return negation && instruction.rd() == t && instruction.rt() == t;
}

// The other operand of `and t, t, k` or `and t, k, t`; 0 for anything else.
std::uint32_t masked_by(const Instruction& instruction, std::uint32_t t) {
    if (instruction.id() != InstructionId::and_ || instruction.rd() != t) return 0;
    if (instruction.rs() == t && instruction.rt() != t) return instruction.rt();
    if (instruction.rt() == t && instruction.rs() != t) return instruction.rs();
    return 0;
}

}  // namespace

std::optional<LowBitMask> find_low_bit_mask(const std::vector<Instruction>& instructions, std::size_t first,
                                            const std::function<bool(std::size_t)>& may_join) {
    if (first >= instructions.size()) return std::nullopt;
    const Instruction& start = instructions[first];
    if (start.id() != InstructionId::andi || start.imm16() != 1) return std::nullopt;
    const std::uint32_t t = start.rt(), x = start.rs();
    if (t == 0 || x == 0 || (first > 0 && has_delay_slot(instructions[first - 1]))) return std::nullopt;
    std::optional<std::size_t> negate;
    std::vector<std::uint32_t> written_between;
    const std::size_t end = std::min(instructions.size(), first + 3 + kMostBetween);
    for (std::size_t i = first + 1; i < end; ++i) {
        if (!may_join(i)) return std::nullopt;
        const Instruction& instruction = instructions[i];
        if (!negate && negates(instruction, t)) {
            negate = i;
            continue;
        }
        if (negate) {
            if (const std::uint32_t k = masked_by(instruction, t); k != 0) {
                if (std::find(written_between.begin(), written_between.end(), k) != written_between.end()) {
                    return std::nullopt;
                }
                return LowBitMask{t, x, k, *negate, i};
            }
        }
        const std::optional<Registers> registers = plain_registers(instruction);
        if (!registers || registers->written == t ||
            std::find(registers->read.begin(), registers->read.end(), t) != registers->read.end()) {
            return std::nullopt;
        }
        written_between.push_back(registers->written);
    }
    return std::nullopt;
}

}  // namespace recompiler
