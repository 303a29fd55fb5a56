// Which of the function's registers each loop with registers of its own carries through in the
// hosts it leaves free (live_carried_registers.h), once the loops' registers and the short-lived
// values every stretch holds are chosen.
#include "live_carried_registers.h"

#include <algorithm>
#include <vector>

#include "live_generator_state.h"

namespace recompiler {

namespace {

// The integer instructions whose code reads and writes kept registers in their hosts and calls
// nothing: shifts, arithmetic, comparisons, multiplies and divides, branches and jumps that do
// not link, a return, and the aligned loads and stores of a word or less.
bool keeps_in_place(std::uint32_t instruction) {
    const std::uint32_t opcode = instruction >> 26, function = instruction & 63;
    switch (opcode) {
        case 0: {
            // The shifts, jr, the moves to and from hi and lo, the multiplies and divides, the
            // arithmetic and the comparisons; not jalr, a system call, a break, the traps or an
            // encoding the CPU reserves.
            const bool reserved = function == 0x01 || function == 0x05 || function == 0x15 || function == 0x28 ||
                                  function == 0x29 || function == 0x39 || function == 0x3D;
            const bool calls = function == 0x09 || function == 0x0C || function == 0x0D;
            const bool other = (function >= 0x0A && function <= 0x0F) || (function >= 0x30 && function <= 0x37);
            return !reserved && !calls && !other;
        }
        case 1:  // bltz, bgez and their likely forms; not the links or the traps
            return rt_of(instruction) <= 3;
        case 0x20:  // lb, lh, lw, lbu, lhu, lwu
        case 0x21:
        case 0x23:
        case 0x24:
        case 0x25:
        case 0x27:
        case 0x28:  // sb, sh, sw
        case 0x29:
        case 0x2B:
            return true;
        default:  // j, the branches, the immediates (daddi and daddiu too); not jal or the coprocessors
            return opcode == 2 || (opcode >= 4 && opcode <= 0x0F) || (opcode >= 0x14 && opcode <= 0x19);
    }
}

// The general registers instructions first to last read or write.
RegisterSet registers_named(const FunctionInfo& function, std::size_t first, std::size_t last) {
    RegisterSet named = 0;
    for (std::size_t i = first; i <= last; ++i) {
        const RegisterEffects effects = register_effects(instruction_at(function, i));
        named |= effects.reads | effects.writes;
    }
    return named;
}

}  // namespace

bool keeps_registers_in_place(const FunctionInfo& function, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i <= last && i < function.words.size(); ++i) {
        if (!keeps_in_place(instruction_at(function, i))) return false;
    }
    return first <= last && last < function.words.size();
}

void LiveGeneratorState::carry_function_registers(const FunctionInfo& function) {
    const std::vector<KeptRegister>& own = stretch_kept_[0];
    for (std::size_t k = 1; k < stretch_kept_.size(); ++k) {
        const Stretch& loop = stretch_spans_[k];
        if (!keeps_registers_in_place(function, loop.first, loop.last)) continue;
        const RegisterSet named = registers_named(function, loop.first, loop.last);
        std::vector<KeptRegister>& kept = stretch_kept_[k];
        const auto host_taken = [&](sljit_s32 host) {
            const bool keeps =
                std::any_of(kept.begin(), kept.end(), [host](const KeptRegister& other) { return other.host == host; });
            const bool holds = std::any_of(short_ranges_.begin(), short_ranges_.end(), [&](const HeldRange& held) {
                return held.host == host && stretch_of_[held.range.first] == k;
            });
            return keeps || holds;
        };
        for (const KeptRegister& carried : own) {
            if ((named & register_bit(carried.guest)) != 0 || host_taken(carried.host)) continue;
            kept.push_back({carried.guest, carried.host});
        }
    }
}

}  // namespace recompiler
