#pragma once
// Comparisons only a branch reads: an slt, sltu, slti or sltiu, or an xor, subu, and or andi,
// whose result a beq or bne against zero a few instructions on reads and nothing else does
// before it is written again. The generator then computes no value at all: the branch
// compares the operands itself.
#include <cstddef>
#include <optional>
#include <vector>

#include "live_register_liveness.h"

namespace recompiler {

// For each instruction of the function, the branch that alone reads its result, when it is
// such a comparison: no path enters between the two, nothing between them (nor the branch's
// delay slot, which may run ahead of the branch) writes the comparison's operands or its
// result or reads the result, and the branch is the last to read it. A function that jumps
// through a register has none (the targets of its switches are not known here).
std::vector<std::optional<std::size_t>> branch_only_comparisons(const FunctionInfo& function,
                                                                const RegisterLiveness& liveness);

// For each instruction of the function, the branch that reads its result, when it is such a
// comparison but for what comes after the branch: its result may still be read past the branch.
// The comparison then writes its register as usual (which must not be one of its operands),
// and the branch may compare the operands again instead of reading the register, whose value
// comes later.
std::vector<std::optional<std::size_t>> recomputable_comparisons(const FunctionInfo& function,
                                                                 const RegisterLiveness& liveness);

}  // namespace recompiler
