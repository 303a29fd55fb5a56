// Finding the rotations built of shifts (live_rotate_folding.h). Each shift by a constant looks a
// few instructions ahead for the opposite shift of the same register and then for the or of the
// two; what stands among them is checked against the registers the fold moves or leaves out.
#include "live_rotate_folding.h"

#include <optional>

namespace recompiler {

namespace {

// How far past the first shift the or may be.
constexpr std::size_t kRotationSpan = 16;

struct ConstantShift {
    bool left;
    std::uint32_t source;
    std::uint32_t destination;
    std::uint32_t amount;
};

// An sll or srl by a constant from 1 to 31, of a register other than zero into another.
bool as_constant_shift(std::uint32_t instruction, ConstantShift& shift) {
    const std::uint32_t function = instruction & 63;
    if ((instruction >> 26) != 0 || (instruction >> 21) != 0 || (function != 0x00 && function != 0x02)) return false;
    shift = {function == 0x00, rt_of(instruction), rd_of(instruction), (instruction >> 6) & 31};
    return shift.source != 0 && shift.destination != 0 && shift.amount != 0;
}

// Whether an instruction is `or d, a, b` or `or d, b, a`, d not zero.
bool is_or_of_shifts(std::uint32_t instruction, std::uint32_t a, std::uint32_t b) {
    if ((instruction >> 26) != 0 || (instruction & 0x7FF) != 0x25 || rd_of(instruction) == 0) return false;
    const std::uint32_t rs = rs_of(instruction), rt = rt_of(instruction);
    return (rs == a && rt == b) || (rs == b && rt == a);
}

// A rotation found: its first shift as decoded, the places of its second shift and its or, and
// the registers those two write.
struct FoundRotation {
    ConstantShift shift;
    std::size_t second;
    std::uint32_t second_destination;
    std::size_t combine;
    std::uint32_t destination;
};

// The rotation whose first shift is instruction `first`, or none.
std::optional<FoundRotation> find_rotation_at(const FunctionInfo& function, const RegisterLiveness& liveness,
                                              std::size_t first) {
    const std::size_t count = function.words.size();
    ConstantShift one{}, other{};
    if (!as_constant_shift(instruction_at(function, first), one) || one.destination == one.source) return std::nullopt;
    if (first > 0 && moves_control(instruction_at(function, first - 1))) return std::nullopt;
    const RegisterSet x = register_bit(one.source), a = register_bit(one.destination);
    std::size_t found = 0;
    for (std::size_t k = first + 1; k < count && k <= first + kRotationSpan; ++k) {
        if (liveness.targeted[k]) return std::nullopt;
        const std::uint32_t instruction = instruction_at(function, k);
        const RegisterEffects effects = register_effects(instruction);
        if (moves_control(instruction) || effects.opaque) return std::nullopt;
        if (found == 0) {
            if (as_constant_shift(instruction, other) && other.left != one.left && other.source == one.source &&
                other.amount == 32 - one.amount && other.destination != one.destination) {
                found = k;
                continue;
            }
            if (names_any(effects, a) || (effects.writes & x) != 0) return std::nullopt;
            continue;
        }
        const RegisterSet shifted = a | register_bit(other.destination);
        if (is_or_of_shifts(instruction, one.destination, other.destination)) {
            const std::uint32_t d = rd_of(instruction);
            for (std::size_t m = found + 1; m < k; ++m) {
                if (names_any(register_effects(instruction_at(function, m)), register_bit(d))) return std::nullopt;
            }
            if ((liveness.after[k] & shifted & ~register_bit(d)) != 0) return std::nullopt;
            return FoundRotation{one, found, other.destination, k, d};
        }
        if (names_any(effects, shifted)) return std::nullopt;
    }
    return std::nullopt;
}

// The registers a rotation writes (its shifts' and d) and the one it reads.
struct FoldedRotation {
    std::size_t first;
    std::size_t combine;
    RegisterSet written;
    RegisterSet read;
};

// Two rotations whose spans overlap are both folded only when neither writes a register the
// other names: each moves or leaves out only what concerns its own registers.
bool rotations_stand_beside(const FoldedRotation& one, const FoldedRotation& other) {
    if (one.combine < other.first || other.combine < one.first) return true;
    return (one.written & (other.written | other.read)) == 0 && (other.written & (one.written | one.read)) == 0;
}

}  // namespace

std::vector<RotateStep> rotate_folds(const FunctionInfo& function, const RegisterLiveness& liveness,
                                     const std::vector<bool>& conditional) {
    const std::size_t count = function.words.size();
    std::vector<RotateStep> steps(count);
    std::vector<FoldedRotation> folds;
    for (std::size_t first = 0; first < count; ++first) {
        if (steps[first].role != RotateStep::Role::None) continue;
        const std::optional<FoundRotation> found = find_rotation_at(function, liveness, first);
        if (!found) continue;
        const std::size_t second = found->second, combine = found->combine;
        if (steps[second].role != RotateStep::Role::None || steps[combine].role != RotateStep::Role::None) continue;
        if (conditional[first] || conditional[second] || conditional[combine]) continue;
        const ConstantShift& shift = found->shift;
        const RegisterSet written = register_bit(shift.destination) | register_bit(found->second_destination) |
                                    register_bit(found->destination);
        const FoldedRotation fold{first, combine, written, register_bit(shift.source)};
        bool fits = true;
        for (const FoldedRotation& other : folds) fits = fits && rotations_stand_beside(fold, other);
        if (!fits) continue;
        folds.push_back(fold);
        RotateStep rotation;
        rotation.role = RotateStep::Role::Rotation;
        rotation.source = shift.source;
        rotation.destination = found->destination;
        rotation.right = shift.left ? 32 - shift.amount : shift.amount;
        steps[first].role = RotateStep::Role::Nothing;
        steps[second] = rotation;
        steps[combine].role = RotateStep::Role::Nothing;
    }
    return steps;
}

}  // namespace recompiler
