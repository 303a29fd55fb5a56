#pragma once
// Multiplications by 3, 5 and 9 the guest builds of a shift and an addition: `sll t, x, k` (k
// from 1 to 3) and then `addu d, t, x` (either operand order), as compilers multiply by small
// constants (and by 6 or 10 with one more shift). The host computes x + (x << k) in one
// address computation, so t is not written and the chain is one operation long instead of two.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "live_address_folding.h"
#include "live_register_liveness.h"
#include "live_rotate_folding.h"

namespace recompiler {

// What one instruction does in a folded multiplication: nothing (the shift, whose result no path
// reads but through the addition), or d = x + (x << shift), at the addition.
struct MultiplyStep {
    enum class Role : std::uint8_t { None, Nothing, Multiply };
    Role role = Role::None;
    std::uint32_t source = 0;       // x
    std::uint32_t destination = 0;  // d
    std::uint32_t shift = 0;        // k
};

// Whether instruction k is taken already where the folds after the addresses' look: marked in
// `conditional`, or part of a folded rotation or address.
bool taken_before_multiplies(std::size_t k, const std::vector<bool>& conditional,
                             const std::vector<RotateStep>& rotations, const std::vector<AddressStep>& addresses);

// For each instruction of the function, its part in a multiplication the generator may fold. One
// is folded when no path enters after the shift up to the addition, the shift is no delay slot,
// nothing between them moves control or is opaque, names t or writes x, neither is part of a
// folded rotation or address nor marked in `conditional`, x is neither zero nor t, and no path
// reads t after the addition (unless the addition writes it). Computing d at the addition then
// leaves every register as the guest code would wherever some path reads it. A function that
// jumps through a register has none (the targets of its switches are not known here).
std::vector<MultiplyStep> multiply_folds(const FunctionInfo& function, const RegisterLiveness& liveness,
                                         const std::vector<bool>& conditional, const std::vector<RotateStep>& rotations,
                                         const std::vector<AddressStep>& addresses);

}  // namespace recompiler
