// Finding the sign extensions that two shifts make (live_sign_extend_folding.h): each sra by 24
// or 16 looks back a few instructions for the last one that names its source, and takes an sll
// by the same amount into that register that nothing else reads.
#include "live_sign_extend_folding.h"

namespace recompiler {

namespace {

// How far before the second shift the first may be.
constexpr std::size_t kSignExtendSpan = 16;

// `sll d, s, k` (function 0x00) or `sra d, s, k` (0x03) by 16 or 24, with rs zero as the
// encoding has it; the shift's amount, or 0 for any other instruction.
std::uint32_t extending_amount(std::uint32_t instruction, std::uint32_t function) {
    if ((instruction >> 26) != 0 || rs_of(instruction) != 0 || (instruction & 63) != function) return 0;
    const std::uint32_t amount = (instruction >> 6) & 31;
    return amount == 16 || amount == 24 ? amount : 0;
}

bool taken_before_sign_extensions(std::size_t k, const std::vector<bool>& conditional,
                                  const std::vector<RotateStep>& rotations, const std::vector<AddressStep>& addresses,
                                  const std::vector<MultiplyStep>& multiplies) {
    return taken_before_multiplies(k, conditional, rotations, addresses) ||
           (k < multiplies.size() && multiplies[k].role != MultiplyStep::Role::None);
}

}  // namespace

std::vector<SignExtendStep> sign_extend_folds(const FunctionInfo& function, const RegisterLiveness& liveness,
                                              const std::vector<bool>& conditional,
                                              const std::vector<RotateStep>& rotations,
                                              const std::vector<AddressStep>& addresses,
                                              const std::vector<MultiplyStep>& multiplies) {
    const std::size_t count = function.words.size();
    std::vector<SignExtendStep> steps(count);
    // A switch's targets are not known here: one might enter between the two.
    if (liveness.register_jumps) return steps;
    for (std::size_t second = 1; second < count; ++second) {
        const std::uint32_t shifting = instruction_at(function, second);
        const std::uint32_t amount = extending_amount(shifting, 0x03);
        if (amount == 0 || taken_before_sign_extensions(second, conditional, rotations, addresses, multiplies))
            continue;
        const std::uint32_t d = rd_of(shifting), t = rt_of(shifting);
        if (d == 0 || t == 0) continue;
        // The last instruction before the second shift that names t must be the first.
        const std::optional<std::size_t> found = last_naming(function, second, t, kSignExtendSpan);
        if (!found || steps[*found].role != SignExtendStep::Role::None) continue;
        const std::size_t first = *found;
        const std::uint32_t first_shift = instruction_at(function, first);
        if (extending_amount(first_shift, 0x00) != amount || rd_of(first_shift) != t) continue;
        const std::uint32_t x = rt_of(first_shift);
        if (x == 0 || taken_before_sign_extensions(first, conditional, rotations, addresses, multiplies)) continue;
        if (first > 0 && moves_control(instruction_at(function, first - 1))) continue;
        if (d != t && (liveness.after[second] & register_bit(t)) != 0) continue;
        bool suits = true;
        for (std::size_t k = first + 1; k <= second && suits; ++k) {
            if (liveness.targeted[k]) suits = false;
            if (k == second) break;
            const std::uint32_t between = instruction_at(function, k);
            const RegisterEffects effects = register_effects(between);
            if (moves_control(between) || effects.opaque || (effects.writes & register_bit(x)) != 0) suits = false;
        }
        if (!suits) continue;
        steps[first].role = SignExtendStep::Role::Nothing;
        steps[second] = {SignExtendStep::Role::Extension, x, d, 32 - amount};
    }
    return steps;
}

}  // namespace recompiler
