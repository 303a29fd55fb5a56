#pragma once
// Sign extensions the guest builds of two shifts: `sll t, x, k` and then `sra d, t, k`, k 24 or
// 16, which is how compilers for the console's CPU (it has no seb or seh) turn a word into a
// signed char or short. As one host sign extension of x's low byte or halfword, t is not
// written at the first shift, and the chain is one operation long instead of two.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "live_address_folding.h"
#include "live_multiply_folding.h"
#include "live_register_liveness.h"
#include "live_rotate_folding.h"

namespace recompiler {

// What one instruction does in a folded sign extension: nothing (the first shift, whose result no
// path reads but through the second), or d = x's low `bits` (8 or 16) sign-extended, at the
// second shift.
struct SignExtendStep {
    enum class Role : std::uint8_t { None, Nothing, Extension };
    Role role = Role::None;
    std::uint32_t source = 0;       // x
    std::uint32_t destination = 0;  // d
    std::uint32_t bits = 0;         // 8 or 16
};

// For each instruction of the function, its part in a sign extension the generator may fold. One
// is folded when neither x nor t is zero (x may be t itself, and d either), the first shift is
// no delay slot, no path enters after it up to the second, nothing between them moves control
// or is opaque, names t or writes x, neither shift is part of a folded rotation, address or
// multiplication nor marked in `conditional` (one a branch makes conditional by other means),
// and no path reads t after the second shift (unless that writes it, d being t). Computing d at
// the second shift then leaves every register as the guest code would wherever some path reads
// it: t keeps its old value only where nothing reads it. A function that jumps through a
// register has none (the targets of its switches are not known here).
std::vector<SignExtendStep> sign_extend_folds(const FunctionInfo& function, const RegisterLiveness& liveness,
                                              const std::vector<bool>& conditional,
                                              const std::vector<RotateStep>& rotations,
                                              const std::vector<AddressStep>& addresses,
                                              const std::vector<MultiplyStep>& multiplies);

}  // namespace recompiler
