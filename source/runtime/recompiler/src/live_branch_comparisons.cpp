// Finding the comparisons only a branch reads. The search looks a few instructions ahead of
// each candidate, through plain operations only: the branch has to be in the same stretch of
// straight code, so that the generator meets nothing but those operations between the two.
#include "live_branch_comparisons.h"

namespace recompiler {

namespace {

// How far past the comparison its branch may be.
constexpr std::size_t kLookAhead = 12;

// The register a candidate writes, or 0 when the instruction is none.
std::uint32_t comparison_result(std::uint32_t instruction) {
    const std::uint32_t opcode = instruction >> 26;
    if (opcode == 0) {
        const std::uint32_t function = instruction & 63;
        // subu, and, xor, slt, sltu
        const bool candidate =
            function == 0x23 || function == 0x24 || function == 0x26 || function == 0x2A || function == 0x2B;
        return candidate ? rd_of(instruction) : 0;
    }
    // slti, sltiu, andi
    return opcode == 0x0A || opcode == 0x0B || opcode == 0x0C ? rt_of(instruction) : 0;
}

// Whether a beq or bne (or its likely form) compares `reg` with zero.
bool branches_on(std::uint32_t instruction, std::uint32_t reg) {
    const std::uint32_t opcode = instruction >> 26;
    if (opcode != 4 && opcode != 5 && opcode != 0x14 && opcode != 0x15) return false;
    const std::uint32_t rs = rs_of(instruction), rt = rt_of(instruction);
    return (rs == reg && rt == 0) || (rs == 0 && rt == reg);
}

// The branch that reads the comparison at `first`; when `alone`, nothing past the branch may read
// its result.
std::optional<std::size_t> reading_branch(const FunctionInfo& function, const RegisterLiveness& liveness,
                                          std::size_t first, bool alone) {
    const std::size_t count = function.words.size();
    const std::uint32_t instruction = instruction_at(function, first);
    const std::uint32_t result = comparison_result(instruction);
    if (result == 0 || (first > 0 && moves_control(instruction_at(function, first - 1)))) return std::nullopt;
    const RegisterSet kept = register_effects(instruction).reads | register_bit(result);
    // A comparison that is computed as well as made again must not overwrite what it compares.
    if (!alone && (register_effects(instruction).reads & register_bit(result)) != 0) return std::nullopt;
    for (std::size_t k = first + 1; k < count && k <= first + kLookAhead; ++k) {
        if (liveness.targeted[k]) return std::nullopt;
        const std::uint32_t next = instruction_at(function, k);
        const RegisterEffects effects = register_effects(next);
        if (moves_control(next)) {
            if (!branches_on(next, result) || k + 1 >= count ||
                (alone && (liveness.after[k] & register_bit(result)) != 0)) {
                return std::nullopt;
            }
            // A slot that writes what the branch compares never goes ahead of it.
            const RegisterEffects slot = register_effects(instruction_at(function, k + 1));
            const bool may_go_first = (slot.writes & register_bit(result)) == 0;
            if (slot.opaque || (may_go_first && (slot.writes & kept) != 0)) return std::nullopt;
            return k;
        }
        if (effects.opaque || (effects.reads & register_bit(result)) != 0 || (effects.writes & kept) != 0) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<std::optional<std::size_t>> reading_branches(const FunctionInfo& function, const RegisterLiveness& liveness,
                                                         bool alone) {
    std::vector<std::optional<std::size_t>> branches(function.words.size());
    if (liveness.register_jumps) return branches;
    for (std::size_t i = 0; i < branches.size(); ++i) branches[i] = reading_branch(function, liveness, i, alone);
    return branches;
}

}  // namespace

std::vector<std::optional<std::size_t>> branch_only_comparisons(const FunctionInfo& function,
                                                                const RegisterLiveness& liveness) {
    return reading_branches(function, liveness, true);
}

std::vector<std::optional<std::size_t>> recomputable_comparisons(const FunctionInfo& function,
                                                                 const RegisterLiveness& liveness) {
    return reading_branches(function, liveness, false);
}

}  // namespace recompiler
