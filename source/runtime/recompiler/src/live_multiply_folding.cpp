// Finding the multiplications by 3, 5 and 9 that a shift and an addition make
// (live_multiply_folding.h): each addition looks back a few instructions for the last one that
// names either operand, and takes a shift of the other operand that nothing else reads.
#include "live_multiply_folding.h"

namespace recompiler {

namespace {

// How far before the addition the shift may be.
constexpr std::size_t kMultiplyShiftSpan = 8;

bool is_multiplying_addu(std::uint32_t instruction) {
    return (instruction >> 26) == 0 && (instruction & 0x7FF) == 0x21 && rd_of(instruction) != 0;
}

// `sll t, x, k` with k from 1 to 3.
bool is_multiplying_shift(std::uint32_t instruction) {
    const std::uint32_t amount = (instruction >> 6) & 31;
    return (instruction >> 26) == 0 && (instruction & 63) == 0 && rs_of(instruction) == 0 && amount >= 1 && amount <= 3;
}

bool folded_otherwise(std::size_t k, const std::vector<bool>& conditional, const std::vector<RotateStep>& rotations,
                      const std::vector<AddressStep>& addresses) {
    return conditional[k] || (k < rotations.size() && rotations[k].role != RotateStep::Role::None) ||
           (k < addresses.size() && addresses[k].role != AddressStep::Role::None);
}

}  // namespace

std::vector<MultiplyStep> multiply_folds(const FunctionInfo& function, const RegisterLiveness& liveness,
                                         const std::vector<bool>& conditional, const std::vector<RotateStep>& rotations,
                                         const std::vector<AddressStep>& addresses) {
    const std::size_t count = function.words.size();
    std::vector<MultiplyStep> steps(count);
    // A switch's targets are not known here: one might enter between the two.
    if (liveness.register_jumps) return steps;
    for (std::size_t add = 1; add < count; ++add) {
        const std::uint32_t adding = instruction_at(function, add);
        if (!is_multiplying_addu(adding) || folded_otherwise(add, conditional, rotations, addresses)) continue;
        const std::uint32_t d = rd_of(adding), a = rs_of(adding), b = rt_of(adding);
        for (const std::uint32_t t : {a, b}) {
            const std::uint32_t x = t == a ? b : a;
            if (t == 0 || x == 0 || t == x) continue;
            // The last instruction before the addition that names t must be the shift.
            std::size_t shift = add;
            for (std::size_t k = add; k-- > 0 && k + kMultiplyShiftSpan >= add;) {
                if (names_any(register_effects(instruction_at(function, k)), register_bit(t))) {
                    shift = k;
                    break;
                }
            }
            if (shift == add || steps[shift].role != MultiplyStep::Role::None) continue;
            const std::uint32_t shifting = instruction_at(function, shift);
            if (!is_multiplying_shift(shifting) || rd_of(shifting) != t || rt_of(shifting) != x) continue;
            if (folded_otherwise(shift, conditional, rotations, addresses)) continue;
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
