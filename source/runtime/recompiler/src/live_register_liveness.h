#pragma once
// Which of a function's general registers may still be read at each of its instructions: a
// backward pass over its instructions, whose paths are those of its branches (both of a
// conditional one, and a delay slot's path on past it as well as to its branch's target).
// Wherever the generator cannot see what runs next (a call, a return, a jump through a
// register, a trap, a system call, the end of the function) every register counts as read:
// a callee or a caller may read any.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/recompiler/recompiler_context.h"

namespace recompiler {

// Bit r stands for general register r; register 0 is never in a set.
using RegisterSet = std::uint32_t;
inline constexpr RegisterSet kEveryRegister = 0xFFFFFFFEu;
constexpr RegisterSet register_bit(std::uint32_t reg) { return reg == 0 ? 0 : RegisterSet{1} << reg; }

// The register fields of an instruction in the CPU's order.
constexpr std::uint32_t rs_of(std::uint32_t instruction) { return (instruction >> 21) & 31; }
constexpr std::uint32_t rt_of(std::uint32_t instruction) { return (instruction >> 16) & 31; }
constexpr std::uint32_t rd_of(std::uint32_t instruction) { return (instruction >> 11) & 31; }

// Instruction i of the function, in the CPU's order (the function's words are as the guest's
// memory holds them).
inline std::uint32_t instruction_at(const FunctionInfo& function, std::size_t i) {
    return __builtin_bswap32(function.words[i]);
}

// What one instruction (in the CPU's order: opcode in the top bits) does to general registers:
// those it may read, those it writes whatever happens, and whether it is one whose effects
// reach further (a trap, a system call, a coprocessor-0 or float-control access, an encoding
// this pass does not know), after which every register counts as read.
struct RegisterEffects {
    RegisterSet reads = 0;
    RegisterSet writes = 0;
    bool opaque = false;
};
RegisterEffects register_effects(std::uint32_t instruction);

// Whether an instruction reads or writes a register of `set`.
constexpr bool names_any(const RegisterEffects& effects, RegisterSet set) {
    return ((effects.reads | effects.writes) & set) != 0;
}

// Whether an instruction moves control (a branch, a jump or a call), which gives it a delay slot.
bool moves_control(std::uint32_t instruction);

// `addu d, a, b` with d not zero.
bool is_addu(std::uint32_t instruction);
// `sll s, x, k` with k from 1 to 3 and neither register zero: an index scaled, or a small
// multiply's first step.
bool is_scaling_shift(std::uint32_t instruction);
// The last instruction of the function before `at` (within `span`) that names `reg`.
std::optional<std::size_t> last_naming(const FunctionInfo& function, std::size_t at, std::uint32_t reg,
                                       std::size_t span);

struct RegisterLiveness {
    // The registers some path may read before writing them: from the start of instruction i
    // on, and from its end on.
    std::vector<RegisterSet> before;
    std::vector<RegisterSet> after;
    // Whether some branch of the function targets instruction i (another path enters there).
    std::vector<bool> targeted;
    // Whether the function jumps through a register other than the return address (a switch,
    // whose targets this pass does not know).
    bool register_jumps = false;
};
RegisterLiveness register_liveness(const FunctionInfo& function);

}  // namespace recompiler
