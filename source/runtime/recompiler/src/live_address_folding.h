#pragma once
// Address sums the guest builds for one access: `addu t, a, b` and then a load or store at an
// offset from t, or `sll s, x, k` (k from 1 to 3), `addu t, s, y` and the access, as compilers
// index arrays. Where the sum serves only the access, the host computes the access's address
// from a and b (or y and x scaled) in one step: t (and s) are not written, and the chain to the
// access is one operation long instead of two or three.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "live_register_liveness.h"
#include "live_rotate_folding.h"

namespace recompiler {

// What one instruction does in a folded address: nothing (the shift or the sum, whose results
// no path reads but through the access), or the access at base + (index << shift) + its offset.
// `sum` is t, which the access's own operation would read were it not the expected load or
// store.
struct AddressStep {
    enum class Role : std::uint8_t { None, Nothing, Access };
    Role role = Role::None;
    std::uint32_t base = 0;
    std::uint32_t index = 0;
    std::uint32_t shift = 0;
    std::uint32_t sum = 0;
    // A third register the address adds (0 for none), as a sum of two sums makes one: added to
    // the base first, away from the index's chain.
    std::uint32_t extra = 0;
};

// For each instruction of the function, its part in an address the generator may fold. A sum is
// folded into a load (lb, lbu, lh, lhu, lw, lwu) or a store (sb, sh, sw) whose base it is when
// no path enters among their instructions (the first may be a target), none of them is a delay
// slot or part of a folded rotation, none between them moves control or is opaque, nothing
// between them names t (or s, between the shift and the sum) or writes a register the sum is
// made of, the access reads t only as its base, and no path reads t after the access (unless a
// load writes it) nor s after the sum (unless s is t). Computing the address from a and b then
// leaves every register as the guest code would wherever some path reads it. No instruction
// marked in `conditional` (one a branch makes conditional by other means) is part of a fold. A
// byte or halfword access at the unshifted sum itself (offset zero) is left as it is: its host
// address is an addition and a flip whether the sum is folded or not.
//
// A sum of a sum, `addu s, p, q` then `addu t, s, y` (either operand order) and the access, is
// folded the same way when s serves only the second sum, one of p, q and y may be a scaled
// shift's result as above, and each register the access then reads in place of an instruction
// is neither written by an instruction left in between nor the result of a folded one: the base
// takes two registers, the index the third. A function that jumps through a register has no
// such fold (the targets of its switches are not known here).
std::vector<AddressStep> address_folds(const FunctionInfo& function, const RegisterLiveness& liveness,
                                       const std::vector<bool>& conditional, const std::vector<RotateStep>& rotations);

}  // namespace recompiler
