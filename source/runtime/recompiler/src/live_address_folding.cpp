// Finding the address sums a load or store alone reads (live_address_folding.h). Each access
// looks back a few instructions for the last one that names its base register; when that is an
// addu, what stands between them is checked against the registers the fold leaves out or reads
// later than the guest code does, and the addu's operands are looked at once more for a shift
// that scales one of them.
#include "live_address_folding.h"

#include <optional>

namespace recompiler {

namespace {

// How far before the access the sum, and before the sum the shift, may be.
constexpr std::size_t kSumSpan = 12;
// How far around the sum a register's writes count when telling the one that changes from one
// that stays (an array's base).
constexpr std::size_t kChangeSpan = 16;

// A load into a general register or a store from one, of a byte, a halfword or a word.
bool is_plain_access(std::uint32_t instruction, bool& store) {
    switch (instruction >> 26) {
        case 0x20:  // lb
        case 0x21:  // lh
        case 0x23:  // lw
        case 0x24:  // lbu
        case 0x25:  // lhu
        case 0x27:  // lwu
            store = false;
            return true;
        case 0x28:  // sb
        case 0x29:  // sh
        case 0x2B:  // sw
            store = true;
            return true;
        default:
            return false;
    }
}

bool is_addu(std::uint32_t instruction) {
    return (instruction >> 26) == 0 && (instruction & 0x7FF) == 0x21 && rd_of(instruction) != 0;
}

// `sll s, x, k` with k from 1 to 3 and neither register zero.
bool is_scaling_shift(std::uint32_t instruction) {
    const std::uint32_t amount = (instruction >> 6) & 31;
    return (instruction >> 26) == 0 && (instruction & 63) == 0 && rs_of(instruction) == 0 && amount >= 1 &&
           amount <= 3 && rt_of(instruction) != 0 && rd_of(instruction) != 0;
}

// The last instruction before `at` (within `span`) that names `reg`.
std::optional<std::size_t> last_naming(const FunctionInfo& function, std::size_t at, std::uint32_t reg,
                                       std::size_t span) {
    for (std::size_t k = at; k-- > 0 && k + span >= at;) {
        if (names_any(register_effects(instruction_at(function, k)), register_bit(reg))) return k;
    }
    return std::nullopt;
}

// Whether the instructions from `first` to `last` may be folded together: no path enters after
// the first, none is a delay slot, a rotation's part or conditional, and none but the last moves
// control or is opaque; and none strictly between them writes a register of `kept`.
bool stretch_suits(const FunctionInfo& function, const RegisterLiveness& liveness, const std::vector<bool>& conditional,
                   const std::vector<RotateStep>& rotations, std::size_t first, std::size_t last, RegisterSet kept) {
    if (first > 0 && moves_control(instruction_at(function, first - 1))) return false;
    for (std::size_t k = first; k <= last; ++k) {
        if (k > first && liveness.targeted[k]) return false;
        if (conditional[k] || (k < rotations.size() && rotations[k].role != RotateStep::Role::None)) return false;
        if (k == last) break;
        const std::uint32_t instruction = instruction_at(function, k);
        const RegisterEffects effects = register_effects(instruction);
        if (moves_control(instruction) || effects.opaque) return false;
        if (k > first && (effects.writes & kept) != 0) return false;
    }
    return true;
}

// Whether some instruction near `at` (but `at` itself) writes `reg`: a register that changes
// along the code, such as a loop's counter, rather than one that stays.
bool changes_near(const FunctionInfo& function, std::size_t at, std::uint32_t reg) {
    const std::size_t count = function.words.size();
    const std::size_t from = at > kChangeSpan ? at - kChangeSpan : 0;
    for (std::size_t k = from; k < count && k <= at + kChangeSpan; ++k) {
        if (k != at && (register_effects(instruction_at(function, k)).writes & register_bit(reg)) != 0) return true;
    }
    return false;
}

}  // namespace

std::vector<AddressStep> address_folds(const FunctionInfo& function, const RegisterLiveness& liveness,
                                       const std::vector<bool>& conditional, const std::vector<RotateStep>& rotations) {
    const std::size_t count = function.words.size();
    std::vector<AddressStep> steps(count);
    for (std::size_t access = 0; access < count; ++access) {
        const std::uint32_t instruction = instruction_at(function, access);
        bool store = false;
        if (!is_plain_access(instruction, store)) continue;
        const std::uint32_t t = rs_of(instruction), value = rt_of(instruction);
        if (t == 0 || (store && value == t) || (!store && value == 0)) continue;
        if (!store && value != t && (liveness.after[access] & register_bit(t)) != 0) continue;
        if (store && (liveness.after[access] & register_bit(t)) != 0) continue;
        const std::optional<std::size_t> found = last_naming(function, access, t, kSumSpan);
        if (!found || steps[*found].role != AddressStep::Role::None) continue;
        const std::size_t sum = *found;
        const std::uint32_t adding = instruction_at(function, sum);
        if (!is_addu(adding) || rd_of(adding) != t) continue;
        const std::uint32_t a = rs_of(adding), b = rt_of(adding);
        if (a == 0 || b == 0) continue;
        if (!stretch_suits(function, liveness, conditional, rotations, sum, access,
                           register_bit(a) | register_bit(b))) {
            continue;
        }
        AddressStep step;
        step.role = AddressStep::Role::Access;
        step.sum = t;
        // The operand that changes goes where the host's address arithmetic waits least on it.
        const bool a_changes = changes_near(function, sum, a), b_changes = changes_near(function, sum, b);
        step.base = a_changes && !b_changes ? b : a;
        step.index = a_changes && !b_changes ? a : b;
        std::optional<std::size_t> shifting;
        for (const std::uint32_t s : {a, b}) {
            const std::uint32_t y = s == a ? b : a;
            if (shifting || y == s) continue;
            const std::optional<std::size_t> before = last_naming(function, sum, s, kSumSpan);
            if (!before || steps[*before].role != AddressStep::Role::None) continue;
            const std::uint32_t shift = instruction_at(function, *before);
            if (!is_scaling_shift(shift) || rd_of(shift) != s) continue;
            const std::uint32_t x = rt_of(shift);
            if (s != t && (liveness.after[sum] & register_bit(s)) != 0) continue;
            // x is read at the access instead of the shift, y as before at the sum.
            if (!stretch_suits(function, liveness, conditional, rotations, *before, access, register_bit(x)) ||
                !stretch_suits(function, liveness, conditional, rotations, *before, sum, register_bit(y))) {
                continue;
            }
            shifting = *before;
            step.base = y;
            step.index = x;
            step.shift = (shift >> 6) & 31;
        }
        // A byte's or a halfword's address at the sum itself is one addition and one flip
        // either way: the fold would only move the addition.
        const std::uint32_t opcode = instruction >> 26;
        const bool part_of_word = opcode != 0x23 && opcode != 0x27 && opcode != 0x2B;
        if (!shifting && part_of_word && (instruction & 0xFFFF) == 0) continue;
        if (shifting) steps[*shifting].role = AddressStep::Role::Nothing;
        steps[sum].role = AddressStep::Role::Nothing;
        steps[access] = step;
    }
    return steps;
}

}  // namespace recompiler
