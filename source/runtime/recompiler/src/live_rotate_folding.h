#pragma once
// Rotations the guest builds of two shifts and an or: `sll a, x, n` and `srl b, x, 32 - n` (in
// either order, other instructions among them), then `or d, a, b`. The guest processor has no
// rotate instruction, so compilers write every rotation so, and hashes and ciphers are full of
// them; as one host rotation the two shifts' registers are not needed at all, and the chain is
// one operation long instead of two.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "live_register_liveness.h"

namespace recompiler {

// What one instruction does in a folded rotation: nothing (a shift or the or of the rotation,
// whose results no path reads but through the or), or the whole rotation, at the second shift.
struct RotateStep {
    enum class Role : std::uint8_t { None, Nothing, Rotation };
    Role role = Role::None;
    std::uint32_t source = 0;       // x
    std::uint32_t destination = 0;  // d
    std::uint32_t right = 0;        // the rotation's amount to the right, 1 to 31
};

// For each instruction of the function, its part in a rotation the generator may fold. A
// rotation is folded when no path enters among its instructions (the first may be a target),
// none of them is a delay slot and none between them moves control or is opaque; nothing between
// the first shift and the second writes x; nothing between the three but they reads or writes
// the shifts' registers or, between the second shift and the or, d; and no path reads a shift's
// register after the or (unless the or writes it). Computing d at the second shift then leaves
// every register as the guest code would wherever some path reads it. No instruction marked in
// `conditional` (one a branch makes conditional by other means) is part of a fold.
std::vector<RotateStep> rotate_folds(const FunctionInfo& function, const RegisterLiveness& liveness,
                                     const std::vector<bool>& conditional);

}  // namespace recompiler
