// Finding the multiplications by 3, 5 and 9 that a shift and an addition make
// (live_multiply_folding.h): each addition looks back a few instructions for the last one that
// names either operand, and takes a shift of the other operand that nothing else reads.
#include "live_multiply_folding.h"

namespace recompiler {

namespace {

// How far before the addition the shift may be.
constexpr std::size_t kMultiplyShiftSpan = 8;

}  // namespace

bool taken_before_multiplies(std::size_t k, const std::vector<bool>& conditional,
                             const std::vector<RotateStep>& rotations, const std::vector<AddressStep>& addresses) {
    return conditional[k] || (k < rotations.size() && rotations[k].role != RotateStep::Role::None) ||
           (k < addresses.size() && addresses[k].role != AddressStep::Role::None);
}

std::vector<MultiplyStep> multiply_folds(const FunctionInfo& function, const RegisterLiveness& liveness,
                                         const std::vector<bool>& conditional, const std::vector<RotateStep>& rotations,
                                         const std::vector<AddressStep>& addresses) {
    const std::size_t count = function.words.size();
    std::vector<MultiplyStep> steps(count);
    // A switch's targets are not known here: one might enter between the two.
    if (liveness.register_jumps) return steps;
    for (std::size_t add = 1; add < count; ++add) {
        const std::uint32_t adding = instruction_at(function, add);
        if (!is_addu(adding) || taken_before_multiplies(add, conditional, rotations, addresses)) continue;
        const std::uint32_t d = rd_of(adding), a = rs_of(adding), b = rt_of(adding);
        for (const std::uint32_t t : {a, b}) {
            const std::uint32_t x = t == a ? b : a;
            if (t == 0 || x == 0 || t == x) continue;
            // The last instruction before the addition that names t must be the shift.
            const std::optional<std::size_t> found = last_naming(function, add, t, kMultiplyShiftSpan);
            if (!found || steps[*found].role != MultiplyStep::Role::None) continue;
            const std::size_t shift = *found;
            const std::uint32_t shifting = instruction_at(function, shift);
            if (!is_scaling_shift(shifting) || rd_of(shifting) != t || rt_of(shifting) != x) continue;
            if (taken_before_multiplies(shift, conditional, rotations, addresses)) continue;
            if (shift > 0 && moves_control(instruction_at(function, shift - 1))) continue;
            if (d != t && (liveness.after[add] & register_bit(t)) != 0) continue;
            bool suits = true;
            for (std::size_t k = shift + 1; k <= add && suits; ++k) {
                if (liveness.targeted[k]) suits = false;
                if (k == add) break;
                const std::uint32_t between = instruction_at(function, k);
                const RegisterEffects effects = register_effects(between);
                if (moves_control(between) || effects.opaque || (effects.writes & register_bit(x)) != 0) suits = false;
            }
            if (!suits) continue;
            steps[shift].role = MultiplyStep::Role::Nothing;
            steps[add] = {MultiplyStep::Role::Multiply, x, d, (shifting >> 6) & 31};
            break;
        }
    }
    return steps;
}

}  // namespace recompiler
