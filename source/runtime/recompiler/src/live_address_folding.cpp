// Finding the address sums a load or store alone reads (live_address_folding.h). Each access
// looks back a few instructions for the last one that names its base register; when that is an
// addu, what stands between them is checked against the registers the fold leaves out or reads
// later than the guest code does, and the addu's operands are looked at once more for a shift
// that scales one of them.
#include "live_address_folding.h"

#include <algorithm>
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

// A register a folded access reads in place of the folded instruction `reader`.
struct Term {
    std::uint32_t reg;
    std::size_t reader;
};

// Whether the access at `access` reads each term as the guest's `reader` would: no instruction
// left between them writes it, and no folded one before the reader does (its result is never
// written). `folded` is in the order of the code.
bool terms_hold(const FunctionInfo& function, const std::vector<std::size_t>& folded, std::size_t access,
                const std::vector<Term>& terms) {
    const auto is_folded = [&folded](std::size_t k) {
        return std::find(folded.begin(), folded.end(), k) != folded.end();
    };
    for (const Term& term : terms) {
        const RegisterSet bit = register_bit(term.reg);
        for (std::size_t k = folded.front(); k < access; ++k) {
            const bool writes = (register_effects(instruction_at(function, k)).writes & bit) != 0;
            if (!writes) continue;
            if (is_folded(k) ? k < term.reader : k > term.reader) return false;
        }
    }
    return true;
}

// The fold of a sum of a sum into the access at `access`, whose base is the sum at `sum`
// (`addu t, a, b`), where one of a and b is itself an addu's result (see address_folds). Marks
// the folded instructions in `steps` and gives the access's step, or nothing.
std::optional<AddressStep> nested_fold(const FunctionInfo& function, const RegisterLiveness& liveness,
                                       const std::vector<bool>& conditional, const std::vector<RotateStep>& rotations,
                                       std::vector<AddressStep>& steps, std::size_t sum, std::size_t access) {
    // A switch's targets are not known here: one might enter among the instructions.
    if (liveness.register_jumps) return std::nullopt;
    const std::uint32_t adding = instruction_at(function, sum);
    const std::uint32_t t = rd_of(adding), a = rs_of(adding), b = rt_of(adding);
    for (const std::uint32_t s : {a, b}) {
        const std::uint32_t y = s == a ? b : a;
        if (y == s) continue;
        const std::optional<std::size_t> found = last_naming(function, sum, s, kSumSpan);
        if (!found || steps[*found].role != AddressStep::Role::None) continue;
        const std::size_t inner = *found;
        const std::uint32_t first_sum = instruction_at(function, inner);
        if (!is_addu(first_sum) || rd_of(first_sum) != s) continue;
        const std::uint32_t p = rs_of(first_sum), q = rt_of(first_sum);
        if (p == 0 || q == 0) continue;
        // s serves the second sum alone (or is t, which the access checks).
        if (s != t && (liveness.after[sum] & register_bit(s)) != 0) continue;
        const std::vector<Term> terms = {{p, inner}, {q, inner}, {y, sum}};
        // One term may be a scaled shift's result, read by its sum alone: the index.
        for (std::size_t scaled = 0; scaled <= terms.size(); ++scaled) {
            std::vector<std::size_t> folded = {inner, sum};
            std::vector<Term> reads = terms;
            std::uint32_t shift = 0;
            if (scaled < terms.size()) {
                const Term u = terms[scaled];
                const auto same = [&u](const Term& other) { return other.reg == u.reg; };
                if (std::count_if(terms.begin(), terms.end(), same) != 1) continue;
                const std::optional<std::size_t> before = last_naming(function, u.reader, u.reg, kSumSpan);
                if (!before || steps[*before].role != AddressStep::Role::None) continue;
                const std::uint32_t shifting = instruction_at(function, *before);
                if (!is_scaling_shift(shifting) || rd_of(shifting) != u.reg) continue;
                const bool rewritten = rd_of(instruction_at(function, u.reader)) == u.reg;
                if (!rewritten && (liveness.after[u.reader] & register_bit(u.reg)) != 0) continue;
                folded.insert(folded.begin(), *before);
                reads[scaled] = {rt_of(shifting), *before};
                shift = (shifting >> 6) & 31;
            }
            if (!stretch_suits(function, liveness, conditional, rotations, folded.front(), access, 0) ||
                !terms_hold(function, folded, access, reads)) {
                continue;
            }
            // The index is the scaled term, or else one that changes (a counter) where another
            // stays: the base's addition can then run ahead of it.
            std::size_t index = scaled;
            if (index == terms.size()) {
                index = 2;
                for (std::size_t k = 3; k-- > 0;) {
                    if (changes_near(function, reads[k].reader, reads[k].reg)) index = k;
                }
            }
            AddressStep step;
            step.role = AddressStep::Role::Access;
            step.sum = t;
            step.index = reads[index].reg;
            step.shift = shift;
            step.base = reads[index == 0 ? 1 : 0].reg;
            step.extra = reads[index == 2 ? 1 : 2].reg;
            for (const std::size_t k : folded) steps[k].role = AddressStep::Role::Nothing;
            return step;
        }
    }
    return std::nullopt;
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
        if (const std::optional<AddressStep> nested =
                nested_fold(function, liveness, conditional, rotations, steps, sum, access)) {
            steps[access] = *nested;
            continue;
        }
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
