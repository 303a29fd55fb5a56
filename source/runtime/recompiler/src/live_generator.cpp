// The live generator's structure: functions, labels, branches, calls, jump tables and the
// finishing step. All functions of a module share one emitter and one block of code; calls
// between them become direct calls once every function exists, and calls to imports and game
// functions are rewritable calls whose targets the loader fills in later. Hi, lo and the float
// condition flag live in host registers for the length of one function call (hi only where the
// function reads it; hi and lo in their context slots where only code outside the deepest loops
// uses them), and so do the function's busiest general and float registers, which are written
// back to the context around calls (those the function may write); a loop that would keep other
// general registers than the function's busiest keeps its own, changed over wherever code runs
// or jumps into or out of it, and carries the function's registers it leaves alone in the hosts
// it leaves free (live_carried_registers.h). A function without doubleword instructions keeps
// only the low words of its general registers there. What the function's registers hold that no
// path reads (live_register_liveness.h) is neither computed for a branch alone nor carried over
// between stretches, and a branch that makes one operation conditional becomes a select. A
// rotation the guest builds of two shifts and an or is one host rotation (live_rotate_folding.h),
// a byte's or a halfword's sign extension built of two shifts is one host sign extension
// (live_sign_extend_folding.h), and a branch on a comparison whose register is read past it as
// well compares the operands again.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <set>
#include <utility>

#include "live_branch_comparisons.h"
#include "live_generator_state.h"

namespace recompiler {

namespace {

constexpr sljit_uw kImportPlaceholder = static_cast<sljit_uw>(-1);
constexpr sljit_uw kReferencePlaceholder = static_cast<sljit_uw>(-2);

template <typename Function>
sljit_sw address_of(Function* function) {
    return reinterpret_cast<sljit_sw>(function);
}

}  // namespace

LiveGeneratorState::LiveGeneratorState(std::size_t function_count, LiveGeneratorSetup setup)
    : setup_(std::move(setup)), compiler_(sljit_create_compiler(nullptr)), function_labels_(function_count, nullptr) {
    if (compiler_ == nullptr) error_ = true;
}

LiveGeneratorState::~LiveGeneratorState() {
    if (compiler_ != nullptr) sljit_free_compiler(compiler_);
}

void LiveGeneratorState::load_call_arguments() {
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R0, 0, kMemoryBase, 0);
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R1, 0, kContext, 0);
}

void LiveGeneratorState::call_native_as_is(sljit_s32 arg_types, const void* function) {
    if (function == nullptr) return fail();
    sljit_emit_icall(compiler_, SLJIT_CALL, arg_types, SLJIT_IMM, reinterpret_cast<sljit_sw>(function));
}

void LiveGeneratorState::call_native(sljit_s32 arg_types, const void* function) {
    store_kept_registers(kept_, kept_floats_);
    call_native_as_is(arg_types, function);
    load_kept_registers();
}

Operand LiveGeneratorState::general_register(std::uint32_t reg) const {
    if (reg == 0) return Operand::imm(0);
    for (const KeptRegister& kept : kept_) {
        if (kept.guest == reg && !kept.set_aside) return Operand::reg(kept.host);
    }
    return Operand::mem(kContext, static_cast<sljit_sw>(8 * reg));
}

namespace {

// How much each instruction of a function counts when choosing what to keep: a use inside a
// loop (the span a backward branch closes) counts eight times for each loop around it, so a
// loop's registers win over those used once on the way in or out.
std::vector<std::size_t> use_weights(const std::vector<std::uint32_t>& words) {
    std::vector<std::size_t> depth(words.size(), 0);
    std::vector<bool> in_loop(words.size(), false);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t instruction = __builtin_bswap32(words[i]);
        const std::uint32_t opcode = instruction >> 26;
        const std::uint32_t rt = (instruction >> 16) & 31;
        const bool branch = (opcode >= 4 && opcode <= 7) || (opcode >= 0x14 && opcode <= 0x17) ||
                            (opcode == 1 && (rt & 0x0C) == 0) || (opcode == 0x11 && ((instruction >> 21) & 31) == 8);
        if (!branch) continue;
        const auto offset = static_cast<std::int16_t>(instruction & 0xFFFF);
        if (offset >= 0 || static_cast<std::size_t>(-static_cast<std::ptrdiff_t>(offset)) > i + 1) continue;
        // The loop runs from the target through the branch's delay slot. A backward jump that
        // always goes (b, the end of a switch's case) marks a loop without nesting one: several
        // of them lead to one join point.
        const std::size_t target = i + 1 - static_cast<std::size_t>(-static_cast<std::ptrdiff_t>(offset));
        const bool always = (opcode == 4 && ((instruction >> 16) & 0x3FF) == 0) ||
                            (opcode == 1 && rt == 1 && ((instruction >> 21) & 31) == 0);
        for (std::size_t k = target; k <= i + 1 && k < words.size(); ++k) {
            if (always) {
                in_loop[k] = true;
            } else {
                ++depth[k];
            }
        }
    }
    std::vector<std::size_t> weights(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t loops = std::max<std::size_t>(depth[i], in_loop[i] ? 1 : 0);
        weights[i] = std::size_t{1} << (3 * std::min<std::size_t>(loops, 3));
    }
    return weights;
}

// Whether no instruction of the function computes with, loads or stores a doubleword of a
// general register (or reads a word zero-extended).
bool only_word_instructions(const std::vector<std::uint32_t>& words) {
    for (std::uint32_t word : words) {
        const std::uint32_t instruction = __builtin_bswap32(word);
        const std::uint32_t opcode = instruction >> 26, function = instruction & 63;
        const std::uint32_t rs = (instruction >> 21) & 31;
        switch (opcode) {
            case 0:
                if (function == 0x14 || function == 0x16 || function == 0x17 ||
                    (function >= 0x1C && function <= 0x1F) || (function >= 0x2C && function <= 0x2F) ||
                    function >= 0x38) {
                    return false;
                }
                break;
            case 0x10:  // coprocessor 0: a doubleword move
                if (rs == 1 || rs == 5) return false;
                break;
            case 0x11:  // dmfc1, dmtc1
                if (rs == 1 || rs == 5) return false;
                break;
            case 0x18:  // daddi, daddiu, ldl, ldr
            case 0x19:
            case 0x1A:
            case 0x1B:
            case 0x27:  // lwu
            case 0x2C:  // sdl, sdr
            case 0x2D:
            case 0x34:  // lld, ld, scd, sd
            case 0x37:
            case 0x3C:
            case 0x3F:
                return false;
            default:
                break;
        }
    }
    return true;
}

// An instruction that moves control, or may leave the function's code for a handler: a system
// call, a break, a trap.
bool transfers_control(std::uint32_t instruction) {
    const std::uint32_t opcode = instruction >> 26, function = instruction & 63;
    if (opcode == 0 && (function == 0x0C || function == 0x0D)) return true;
    return opcode == 1 || moves_control(instruction);
}

// A multiply or divide whose hi nothing can read: on no path from it does an mfhi come before
// another instruction that writes hi or a return. A call, a jump out of the function or
// through a register other than the return address, and a trap count as reading hi. Their
// addresses.
std::set<std::uint32_t> unread_hi_writers(const FunctionInfo& function) {
    const std::vector<std::uint32_t>& words = function.words;
    const std::size_t count = words.size();
    const auto at = [&words](std::size_t i) { return __builtin_bswap32(words[i]); };
    const auto writes_hi = [](std::uint32_t instruction) {
        const std::uint32_t function = instruction & 63;
        return (instruction >> 26) == 0 && (function == 0x11 || (function >= 0x18 && function <= 0x1F));
    };
    const auto reads_hi = [](std::uint32_t instruction) {
        return (instruction >> 26) == 0 && (instruction & 63) == 0x10;
    };
    // The instructions that may run after instruction i, or none known (hi may be read then).
    // Conditional branches may go either way, and any delay slot may also be reached by a jump
    // to it, from where the code runs on.
    const auto successors = [&](std::size_t i, std::vector<std::size_t>& next) {
        next.clear();
        const std::uint32_t instruction = at(i);
        const bool delay_slot = i > 0 && transfers_control(at(i - 1));
        if (transfers_control(instruction)) {
            if (delay_slot) return false;
            const std::uint32_t opcode = instruction >> 26, rt = (instruction >> 16) & 31;
            if (opcode == 3 || (opcode == 0 && (instruction & 63) == 9)) return false;  // jal, jalr
            if (opcode == 1 && (rt & 0x1C) != 0) return false;                          // the links and the traps
            next.push_back(i + 1);
            next.push_back(i + 2);
            return true;
        }
        next.push_back(i + 1);
        if (!delay_slot) return true;
        const std::uint32_t branch = at(i - 1);
        const std::uint32_t opcode = branch >> 26;
        if (opcode == 0) return branch == 0x03E00008u;  // jr $ra returns; another register jump is unknown
        // A call's slot runs on into the callee, which may read hi.
        if (opcode == 3 || (opcode == 1 && (((branch >> 16) & 31) & 0x10) != 0)) return false;
        std::int64_t target = 0;
        if (opcode == 2) {
            const std::uint32_t branch_vram = function.vram + 4 * static_cast<std::uint32_t>(i - 1);
            const std::uint32_t address = ((branch_vram + 4) & 0xF0000000u) | ((branch & 0x03FFFFFFu) << 2);
            target = (static_cast<std::int64_t>(address) - static_cast<std::int64_t>(function.vram)) / 4;
            if (address < function.vram || (address & 3) != 0) return false;
        } else {
            target = static_cast<std::int64_t>(i) + static_cast<std::int16_t>(branch & 0xFFFF);
        }
        if (target < 0 || target >= static_cast<std::int64_t>(count)) return false;
        next.push_back(static_cast<std::size_t>(target));
        return true;
    };
    // Whether hi may be read before it is written from the start of each instruction on.
    std::vector<bool> live(count + 2, false);
    std::vector<bool> live_after(count, false);
    std::vector<std::size_t> next;
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t k = count; k-- > 0;) {
            bool after = !successors(k, next);
            for (std::size_t n : next) after = after || live[n];
            live_after[k] = after;
            const bool before = reads_hi(at(k)) || (!writes_hi(at(k)) && after);
            if (before != live[k]) {
                live[k] = before;
                changed = true;
            }
        }
    }
    std::set<std::uint32_t> unread;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t function_bits = at(i) & 63;
        if ((at(i) >> 26) != 0 || function_bits < 0x18 || function_bits > 0x1B || live_after[i]) continue;
        unread.insert(function.vram + 4 * static_cast<std::uint32_t>(i));
    }
    return unread;
}

// The general registers an instruction names, each counted `weight` times.
void count_general_uses(std::uint32_t instruction, std::size_t weight, std::array<std::size_t, 32>& uses) {
    const std::uint32_t opcode = instruction >> 26;
    const std::uint32_t rs = (instruction >> 21) & 31, rt = (instruction >> 16) & 31;
    switch (opcode) {
        case 0:
            uses[rs] += weight;
            uses[rt] += weight;
            uses[(instruction >> 11) & 31] += weight;
            break;
        case 2:  // j and jal name no register
        case 3:
        case 0x13:
            break;
        case 0x11:  // the float unit: only its moves to and from general registers name one
            if (rs < 8) uses[rt] += weight;
            break;
        case 0x31:  // lwc1, ldc1, swc1, sdc1: the base is the one general register
        case 0x35:
        case 0x39:
        case 0x3D:
            uses[rs] += weight;
            break;
        default:
            uses[rs] += weight;
            uses[rt] += weight;
            break;
    }
    uses[0] = 0;
}

// Whether an instruction may write general register `reg` (a store, a branch without link or a
// jump writes none; for the others the register in the destination's place counts).
bool may_write(std::uint32_t instruction, std::uint32_t reg) {
    const std::uint32_t opcode = instruction >> 26;
    const std::uint32_t rt = (instruction >> 16) & 31, rd = (instruction >> 11) & 31;
    if (opcode == 0) return rd == reg;
    if (opcode == 1 || opcode == 3) return reg == 31;  // the links of bltzal and bgezal, of jal
    if (opcode == 2 || (opcode >= 4 && opcode <= 7) || (opcode >= 0x14 && opcode <= 0x17)) return false;
    if ((opcode >= 0x28 && opcode <= 0x2F) || (opcode >= 0x38 && opcode <= 0x3F)) return false;
    return rt == reg;
}

// The general registers some instruction of words [first, last] may write (sc and scd write
// their success to rt).
std::array<bool, 32> written_registers(const std::vector<std::uint32_t>& words, std::size_t first, std::size_t last) {
    std::array<bool, 32> written{};
    for (std::size_t i = first; i <= last && i < words.size(); ++i) {
        const std::uint32_t instruction = __builtin_bswap32(words[i]);
        const std::uint32_t opcode = instruction >> 26;
        if (opcode == 0x38 || opcode == 0x3C) written[(instruction >> 16) & 31] = true;
        for (std::uint32_t reg = 1; reg < 32; ++reg) written[reg] = written[reg] || may_write(instruction, reg);
    }
    return written;
}

// Whether an instruction is a plain operation on general registers (a shift by a constant, an
// addition, subtraction or bitwise operation) that writes a register.
bool is_selectable_operation(std::uint32_t operation) {
    const std::uint32_t opcode = operation >> 26, function = operation & 63;
    if (opcode == 0) {
        const bool plain = function == 0x00 || function == 0x02 || function == 0x03 || function == 0x21 ||
                           (function >= 0x23 && function <= 0x27);
        return plain && ((operation >> 11) & 31) != 0;
    }
    const bool immediate = opcode == 0x09 || (opcode >= 0x0C && opcode <= 0x0E);
    return immediate && ((operation >> 16) & 31) != 0;
}

// How the branch at instruction `branch` makes one operation conditional, if it does: a
// conditional branch that does not link, not in a delay slot, and either not likely and
// targeting the instruction after the one past its delay slot (which it skips, and which no
// other path enters), or likely and targeting the instruction past its slot (which runs only
// when it is taken).
BranchSelect branch_select(const std::vector<std::uint32_t>& words, std::size_t branch,
                           const std::vector<bool>& targeted) {
    if (branch + 3 >= words.size() || (branch > 0 && moves_control(__builtin_bswap32(words[branch - 1])))) {
        return BranchSelect::None;
    }
    const std::uint32_t instruction = __builtin_bswap32(words[branch]);
    const std::uint32_t opcode = instruction >> 26, rt = (instruction >> 16) & 31;
    const std::uint32_t offset = instruction & 0xFFFF;
    const std::uint32_t slot = __builtin_bswap32(words[branch + 1]);
    const bool conditional = (opcode >= 4 && opcode <= 7) || (opcode == 1 && rt <= 1);
    const bool likely = (opcode >= 0x14 && opcode <= 0x17) || (opcode == 1 && (rt == 2 || rt == 3));
    if (likely && offset == 1 && is_selectable_operation(slot)) return BranchSelect::Slot;
    if (!conditional || offset != 2 || moves_control(slot) || targeted[branch + 2]) return BranchSelect::None;
    return is_selectable_operation(__builtin_bswap32(words[branch + 2])) ? BranchSelect::Skipped : BranchSelect::None;
}

// The condition under which a branch is not taken, as the emitter names it.
std::optional<sljit_s32> skip_condition(const BranchOpEntry& entry) {
    const bool is_signed = entry.conversions[0] == UnaryOpKind::ToS64;
    switch (entry.comparison) {
        case BinaryOpKind::Equal:
            return SLJIT_NOT_EQUAL;
        case BinaryOpKind::NotEqual:
            return SLJIT_EQUAL;
        case BinaryOpKind::Less:
            return is_signed ? SLJIT_SIG_GREATER_EQUAL : SLJIT_GREATER_EQUAL;
        case BinaryOpKind::LessEq:
            return is_signed ? SLJIT_SIG_GREATER : SLJIT_GREATER;
        case BinaryOpKind::Greater:
            return is_signed ? SLJIT_SIG_LESS_EQUAL : SLJIT_LESS_EQUAL;
        case BinaryOpKind::GreaterEq:
            return is_signed ? SLJIT_SIG_LESS : SLJIT_LESS;
        default:
            return std::nullopt;
    }
}

// The loops that may keep registers of their own: the span from a conditional backward
// branch's target through its delay slot that holds no other such span and partly overlaps
// none. The registers change over where code runs into or out of the loop and on every jump
// into or out of it: the loop's first instruction is no delay slot (a branch and its slot stay
// on one side), and a function with a register jump other than a return (a switch, which jumps
// from one place to targets anywhere) has none.
std::vector<Stretch> innermost_loops(const std::vector<std::uint32_t>& words) {
    std::vector<Stretch> spans;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t instruction = __builtin_bswap32(words[i]);
        const std::uint32_t opcode = instruction >> 26;
        const std::uint32_t rs = (instruction >> 21) & 31, rt = (instruction >> 16) & 31;
        if (opcode == 0 && (instruction & 63) == 8 && rs != 31) return {};
        const bool branch = (opcode >= 4 && opcode <= 7) || (opcode >= 0x14 && opcode <= 0x17) ||
                            (opcode == 1 && (rt & 0x0C) == 0) || (opcode == 0x11 && rs == 8);
        const bool always = (opcode == 4 && ((instruction >> 16) & 0x3FF) == 0) || (opcode == 1 && rt == 1 && rs == 0);
        const auto offset = static_cast<std::int16_t>(instruction & 0xFFFF);
        if (!branch || always || offset >= 0 || i + 1 >= words.size()) continue;
        const auto back = static_cast<std::size_t>(-static_cast<std::ptrdiff_t>(offset));
        if (back >= i + 1) continue;  // the target is the function's first instruction or before it
        const std::size_t target = i + 1 - back;
        if (transfers_control(__builtin_bswap32(words[target - 1]))) continue;
        spans.push_back({target, i + 1});
    }
    std::vector<Stretch> loops;
    for (std::size_t a = 0; a < spans.size(); ++a) {
        const Stretch& loop = spans[a];
        bool innermost = true;
        for (std::size_t b = 0; b < spans.size() && innermost; ++b) {
            const Stretch& other = spans[b];
            const bool same = other.first == loop.first && other.last == loop.last;
            const bool disjoint = other.last < loop.first || other.first > loop.last;
            const bool around = other.first <= loop.first && other.last >= loop.last;
            innermost = (same && b >= a) || (!same && (disjoint || around));
        }
        if (innermost) loops.push_back(loop);
    }
    return loops;
}

}  // namespace

// The general registers the function's instructions use most, as many as there are host
// registers to keep them in, and likewise its float registers. Loops that would keep others
// get registers of their own.
void LiveGeneratorState::choose_kept_registers(std::size_t index) {
    kept_.clear();
    kept_floats_.clear();
    stretch_kept_.assign(1, {});
    stretch_spans_.clear();
    stretch_written_.clear();
    stretch_clean_.assign(1, {});
    stretch_of_.clear();
    stretch_ = 0;
    hi_read_ = true;
    unread_hi_.clear();
    uses_hi_lo_ = true;
    hi_lo_in_context_ = false;
    written_.fill(true);
    uses_condition_ = true;
    word_only_ = false;
    branch_only_.clear();
    recomputable_.clear();
    recompute_.reset();
    recompute_at_branch_.reset();
    selects_.clear();
    rotations_.clear();
    addresses_.clear();
    address_access_.reset();
    multiplies_.clear();
    sign_extensions_.clear();
    select_.reset();
    swallowed_jump_.reset();
    live_before_.clear();
    deferred_.reset();
    short_ranges_.clear();
    next_short_range_ = 0;
    open_short_ranges_.clear();
    if (setup_.module == nullptr || index >= setup_.module->functions.size()) return;
    hi_read_ = false;
    const FunctionInfo& function = setup_.module->functions[index];
    function_vram_ = function.vram;
    word_only_ = only_word_instructions(function.words);
    unread_hi_ = unread_hi_writers(function);
    written_ = written_registers(function.words, 0, function.words.size() - 1);
    RegisterLiveness liveness = register_liveness(function);
    branch_only_ = branch_only_comparisons(function, liveness);
    recomputable_ = recomputable_comparisons(function, liveness);
    selects_.assign(function.words.size(), BranchSelect::None);
    for (std::size_t i = 0; i < function.words.size(); ++i)
        selects_[i] = branch_select(function.words, i, liveness.targeted);
    std::vector<bool> conditional(function.words.size(), false);
    for (std::size_t i = 0; i < function.words.size(); ++i) {
        if (selects_[i] == BranchSelect::Skipped) conditional[i + 2] = true;
        if (selects_[i] == BranchSelect::Slot) conditional[i + 1] = true;
    }
    rotations_ = rotate_folds(function, liveness, conditional);
    addresses_ = address_folds(function, liveness, conditional, rotations_);
    multiplies_ = multiply_folds(function, liveness, conditional, rotations_, addresses_);
    sign_extensions_ = sign_extend_folds(function, liveness, conditional, rotations_, addresses_, multiplies_);
    live_before_ = std::move(liveness.before);
    const std::vector<std::uint32_t>& words = function.words;
    const std::vector<std::size_t> weights = use_weights(words);
    bool uses_hi_lo = false;
    bool uses_float_unit = false;
    bool uses_condition = false;  // c.cond.fmt or bc1f/bc1t
    std::size_t hi_lo_weight = 0, heaviest = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t instruction = __builtin_bswap32(words[i]);
        const std::uint32_t opcode = instruction >> 26;
        const std::uint32_t rs = (instruction >> 21) & 31;
        heaviest = std::max(heaviest, weights[i]);
        if (opcode == 0) {
            // mfhi to ddivu (a few shifts of that range counted too)
            if ((instruction & 0x30) == 0x10) hi_lo_weight = std::max(hi_lo_weight, weights[i]);
            uses_hi_lo = uses_hi_lo || (instruction & 0x30) == 0x10;
            hi_read_ = hi_read_ || (instruction & 0x3F) == 0x10;  // mfhi
        } else if (opcode == 0x11) {
            uses_float_unit = true;
            uses_condition = uses_condition || rs == 8 || (rs >= 16 && (instruction & 0x30) == 0x30);
        } else if (opcode == 0x13) {
            uses_float_unit = true;
            uses_condition = true;
        }
    }
    uses_hi_lo_ = uses_hi_lo;
    uses_condition_ = uses_condition;
    std::vector<sljit_s32> hosts(std::begin(kKeptRegisters), std::end(kKeptRegisters));
    // Hi and lo used only outside the deepest loops go to the context, and their host registers
    // keep guest registers of those loops.
    hi_lo_in_context_ = uses_hi_lo && hi_lo_weight < heaviest;
    if (!uses_hi_lo || hi_lo_in_context_) {
        hosts.insert(hosts.end(), {kHi, kLo});
    } else if (!hi_read_) {
        hosts.push_back(kHi);
    }
    if (!uses_condition) hosts.push_back(kCondition);
    choose_loop_registers(words, weights, hosts);
    choose_short_ranges(function, liveness.targeted, conditional, weights, hosts);
    carry_function_registers(function);
    note_clean_registers();
    if (uses_float_unit) choose_kept_floats(words, weights);
}

// A folded rotation names only its source and its result, at its second shift; so does a
// folded sign extension.
void LiveGeneratorState::count_uses(std::size_t index, std::uint32_t instruction, std::size_t weight,
                                    std::array<std::size_t, 32>& uses) const {
    if (index < sign_extensions_.size() && sign_extensions_[index].role != SignExtendStep::Role::None) {
        const SignExtendStep& step = sign_extensions_[index];
        if (step.role != SignExtendStep::Role::Extension) return;
        uses[step.source] += weight;
        uses[step.destination] += weight;
        return;
    }
    if (index >= rotations_.size() || rotations_[index].role == RotateStep::Role::None) {
        return count_general_uses(instruction, weight, uses);
    }
    const RotateStep& step = rotations_[index];
    if (step.role != RotateStep::Role::Rotation) return;
    uses[step.source] += weight;
    uses[step.destination] += weight;
}

// The function's own registers are its busiest outside the loops that would keep others (a use
// inside one counts as one in the loop around it); each such loop then keeps its busiest, those
// the function keeps in the same host registers. A loop whose own registers would save fewer
// context accesses per turn than there are host registers to change over keeps the function's.
void LiveGeneratorState::choose_loop_registers(const std::vector<std::uint32_t>& words,
                                               const std::vector<std::size_t>& weights,
                                               const std::vector<sljit_s32>& hosts) {
    const auto busiest = [&hosts](const std::array<std::size_t, 32>& uses, std::size_t least) {
        std::array<std::uint32_t, 32> order{};
        for (std::uint32_t r = 0; r < 32; ++r) order[r] = r;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return uses[a] > uses[b]; });
        std::vector<std::uint32_t> chosen;
        for (std::size_t i = 0; i < hosts.size() && uses[order[i]] >= least; ++i) chosen.push_back(order[i]);
        return chosen;
    };
    const std::vector<Stretch> loops = innermost_loops(words);
    std::vector<std::size_t> outer_weights = weights;
    for (const Stretch& loop : loops) {
        for (std::size_t i = loop.first; i <= loop.last; ++i)
            outer_weights[i] = std::max<std::size_t>(1, weights[i] / 8);
    }
    std::array<std::size_t, 32> uses{};
    for (std::size_t i = 0; i < words.size(); ++i) count_uses(i, __builtin_bswap32(words[i]), outer_weights[i], uses);
    const std::vector<std::uint32_t> own = busiest(uses, 2);
    for (std::size_t i = 0; i < own.size(); ++i) kept_.push_back({own[i], hosts[i]});
    stretch_kept_.assign(1, kept_);
    stretch_spans_.assign(1, Stretch{0, words.empty() ? 0 : words.size() - 1});
    stretch_written_.assign(1, {});
    stretch_written_[0].fill(true);
    for (const Stretch& loop : loops) {
        if (stretch_kept_.size() > 0xFF) break;
        std::array<std::size_t, 32> loop_uses{};
        for (std::size_t i = loop.first; i <= loop.last; ++i) count_uses(i, __builtin_bswap32(words[i]), 1, loop_uses);
        const std::vector<std::uint32_t> chosen = busiest(loop_uses, 1);
        std::vector<KeptRegister> kept;
        std::vector<bool> taken(hosts.size(), false);
        for (std::uint32_t guest : chosen) {
            for (std::size_t h = 0; h < own.size(); ++h) {
                if (own[h] == guest) {
                    kept.push_back({guest, hosts[h]});
                    taken[h] = true;
                }
            }
        }
        std::ptrdiff_t saved = 0;
        std::size_t changed = 0;
        for (std::uint32_t guest : chosen) {
            if (std::find(own.begin(), own.end(), guest) != own.end()) continue;
            const auto free = std::find(taken.begin(), taken.end(), false);
            const auto h = static_cast<std::size_t>(free - taken.begin());
            *free = true;
            kept.push_back({guest, hosts[h]});
            saved += static_cast<std::ptrdiff_t>(loop_uses[guest]);
            ++changed;
        }
        for (std::uint32_t guest : own) {
            if (std::find(chosen.begin(), chosen.end(), guest) == chosen.end()) {
                saved -= static_cast<std::ptrdiff_t>(loop_uses[guest]);
            }
        }
        if (changed == 0 || saved < static_cast<std::ptrdiff_t>(changed)) continue;
        if (stretch_of_.empty()) stretch_of_.assign(words.size(), 0);
        for (std::size_t i = loop.first; i <= loop.last; ++i) {
            stretch_of_[i] = static_cast<std::uint8_t>(stretch_kept_.size());
        }
        stretch_kept_.push_back(std::move(kept));
        stretch_spans_.push_back(loop);
        stretch_written_.push_back(written_registers(words, loop.first, loop.last));
    }
}

// A register a loop keeps in a host register is read into it on every way in from a stretch
// that does not keep it there: where neither the loop nor any other stretch that keeps it in
// the same host (the function's own, say, which may write anything) writes it, the context's
// copy stays current all the while and no way out writes it back.
void LiveGeneratorState::note_clean_registers() {
    stretch_clean_.assign(stretch_kept_.size(), {});
    for (std::size_t k = 1; k < stretch_kept_.size(); ++k) {
        for (const KeptRegister& kept : stretch_kept_[k]) {
            bool unwritten = true;
            for (std::size_t j = 0; j < stretch_kept_.size() && unwritten; ++j) {
                const auto same = [&kept](const KeptRegister& other) {
                    return other.guest == kept.guest && other.host == kept.host;
                };
                const bool shares = j == k || std::any_of(stretch_kept_[j].begin(), stretch_kept_[j].end(), same);
                unwritten = !shares || !stretch_written_[j][kept.guest];
            }
            stretch_clean_[k][kept.guest] = unwritten;
        }
    }
}

// A float register is kept as a single or as a double by the uses of that width its
// instructions make (loads, stores and moves of an even register's word count as single uses),
// less the uses that reach it some other way, which write it back and read it again.
void LiveGeneratorState::choose_kept_floats(const std::vector<std::uint32_t>& words,
                                            const std::vector<std::size_t>& weights) {
    std::array<std::size_t, 32> single{}, doubles{}, other{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t instruction = __builtin_bswap32(words[i]);
        const std::uint32_t opcode = instruction >> 26;
        const std::uint32_t format = (instruction >> 21) & 31, ft = (instruction >> 16) & 31;
        const std::uint32_t fs = (instruction >> 11) & 31, fd = (instruction >> 6) & 31;
        const std::uint32_t function = instruction & 63;
        const std::size_t weight = weights[i];
        auto word = [&](std::uint32_t reg) {
            if ((reg & 1) == 0) {
                single[reg] += weight;
            } else {
                other[reg] += weight;
                other[reg - 1] += weight;
            }
        };
        if (opcode == 0x31 || opcode == 0x39) {  // lwc1, swc1
            word(ft);
        } else if (opcode == 0x35 || opcode == 0x3D) {  // ldc1, sdc1
            other[ft] += weight;
        } else if (opcode == 0x11 && (format == 0 || format == 4)) {  // mfc1, mtc1
            word(fs);
        } else if (opcode == 0x11 && (format == 1 || format == 5)) {  // dmfc1, dmtc1
            other[fs] += weight;
        } else if (opcode == 0x11 && (format == 16 || format == 17)) {
            std::array<std::size_t, 32>& own = format == 16 ? single : doubles;
            own[fs] += weight;
            if (function < 4 || function >= 0x30) own[ft] += weight;
            if (function < 8) {
                own[fd] += weight;
            } else if (function == 0x20) {
                single[fd] += weight;
            } else if (function == 0x21) {
                doubles[fd] += weight;
            } else if (function < 0x30) {
                other[fd] += weight;
            }
        } else if (opcode == 0x11 && (format == 20 || format == 21)) {  // conversions from integers
            other[fs] += weight;
            if (function == 0x20) single[fd] += weight;
            if (function == 0x21) doubles[fd] += weight;
        }
    }
    std::array<std::ptrdiff_t, 32> gain{};
    for (std::uint32_t r = 0; r < 32; ++r) {
        gain[r] = static_cast<std::ptrdiff_t>(std::max(single[r], doubles[r])) - static_cast<std::ptrdiff_t>(other[r]);
    }
    std::array<std::uint32_t, 32> order{};
    for (std::uint32_t r = 0; r < 32; ++r) order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return gain[a] > gain[b]; });
    for (std::size_t i = 0; i < std::size(kKeptFloatRegisters) && gain[order[i]] >= 2; ++i) {
        const std::uint32_t r = order[i];
        kept_floats_.push_back({r, kKeptFloatRegisters[i], single[r] >= doubles[r]});
    }
}

void LiveGeneratorState::store_kept_float(const KeptFloat& kept) {
    sljit_emit_fop1(compiler_, kept.single ? SLJIT_MOV_F32 : SLJIT_MOV_F64, SLJIT_MEM1(kContext),
                    kFloatRegisters + 8 * static_cast<sljit_sw>(kept.guest), kept.host, 0);
}

void LiveGeneratorState::load_kept_float(const KeptFloat& kept) {
    sljit_emit_fop1(compiler_, kept.single ? SLJIT_MOV_F32 : SLJIT_MOV_F64, kept.host, 0, SLJIT_MEM1(kContext),
                    kFloatRegisters + 8 * static_cast<sljit_sw>(kept.guest));
}

void LiveGeneratorState::store_kept_registers(const std::vector<KeptRegister>& kept,
                                              const std::vector<KeptFloat>& kept_floats) {
    // A register set aside is current in its slot already.
    // So is one the function never writes: it holds what the context does.
    for (const KeptRegister& register_ : kept) {
        if (register_.set_aside || !written_[register_.guest]) continue;
        canonicalize(register_);
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_MEM1(kContext), static_cast<sljit_sw>(8 * register_.guest),
                       register_.host, 0);
    }
    // A register set aside is current in its slot already.
    for (const KeptFloat& register_ : kept_floats) {
        if (!register_.set_aside) store_kept_float(register_);
    }
}

void LiveGeneratorState::load_kept_registers() {
    // A call may have changed any register.
    forget_small_registers();
    for (const KeptRegister& register_ : kept_) {
        if (register_.set_aside) continue;
        sljit_emit_op1(compiler_, SLJIT_MOV, register_.host, 0, SLJIT_MEM1(kContext),
                       static_cast<sljit_sw>(8 * register_.guest));
        loose_[register_.guest] = false;
    }
    for (const KeptFloat& register_ : kept_floats_) {
        if (!register_.set_aside) load_kept_float(register_);
    }
}

// The context holds whole registers: a loose one is sign-extended first (in place, which is
// what it stands for).
void LiveGeneratorState::canonicalize(const KeptRegister& kept) {
    if (!word_only_ || !loose_[kept.guest]) return;
    sljit_emit_op1(compiler_, SLJIT_MOV_S32, kept.host, 0, kept.host, 0);
    loose_[kept.guest] = false;
}

bool LiveGeneratorState::is_loose(std::uint32_t reg) const {
    if (!word_only_ || reg == 0 || !loose_[reg]) return false;
    for (const KeptRegister& kept : kept_) {
        if (kept.guest == reg) return !kept.set_aside;
    }
    return false;
}

void LiveGeneratorState::lend_scratch_registers() {
    for (KeptRegister& register_ : kept_) {
        if (!is_lent_scratch(register_.host) || register_.set_aside) continue;
        canonicalize(register_);
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_MEM1(kContext), static_cast<sljit_sw>(8 * register_.guest),
                       register_.host, 0);
        register_.set_aside = true;
    }
}

void LiveGeneratorState::take_back_scratch_registers() {
    for (KeptRegister& register_ : kept_) {
        if (!register_.set_aside) continue;
        register_.set_aside = false;
        sljit_emit_op1(compiler_, SLJIT_MOV, register_.host, 0, SLJIT_MEM1(kContext),
                       static_cast<sljit_sw>(8 * register_.guest));
        loose_[register_.guest] = false;
    }
}

void LiveGeneratorState::function_start(const std::string& name, std::size_t index) {
    function_name_ = name;
    sljit_label* entry = sljit_emit_label(compiler_);
    if (index < function_labels_.size()) {
        function_labels_[index] = entry;
    } else {
        fail();
    }
    forget_small_registers();
    // The prologue saves only the callee-saved registers the function uses; its registers are
    // chosen first, and kept only after the entry hook's call.
    choose_kept_registers(index);
    const sljit_s32 scratches = scratch_registers_needed();
    saveds_ = saved_registers_needed(scratches);
    scratches_ =
        scratches | SLJIT_ENTER_FLOAT(kInstructionFloatScratches + static_cast<sljit_s32>(kept_floats_.size()));
    std::vector<KeptRegister> kept = std::move(kept_);
    std::vector<KeptFloat> kept_floats = std::move(kept_floats_);
    kept_.clear();
    kept_floats_.clear();
    sljit_emit_enter(compiler_, 0, SLJIT_ARGS2V(P, P), scratches_, saveds_, 0);
    auto hook = setup_.entry_hooks.find(index);
    if (hook != setup_.entry_hooks.end()) {
        load_call_arguments();
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R2, 0, SLJIT_IMM, static_cast<sljit_sw>(hook->second));
        call_native(SLJIT_ARGS3V(P, P, W), reinterpret_cast<const void*>(setup_.run_hook));
    }
    kept_ = std::move(kept);
    kept_floats_ = std::move(kept_floats);
    load_kept_registers();
}

// Scratch registers are numbered up from R0 and the kept registers take their hosts in order,
// so the function names R0 to the highest scratch host it keeps a register in.
sljit_s32 LiveGeneratorState::scratch_registers_needed() const {
    sljit_s32 count = kInstructionScratches;
    for (const std::vector<KeptRegister>& stretch : stretch_kept_) {
        for (const KeptRegister& kept : stretch) {
            if (kept.host < SLJIT_R0 + kMostScratches) count = std::max(count, kept.host - SLJIT_R0 + 1);
        }
    }
    for (const HeldRange& held : short_ranges_) {
        if (held.host < SLJIT_R0 + kMostScratches) count = std::max(count, held.host - SLJIT_R0 + 1);
    }
    return count;
}

// Saved registers are numbered down from S0, past the function's scratch registers: the
// prologue saves S0 to the lowest one in use.
sljit_s32 LiveGeneratorState::saved_registers_needed(sljit_s32 scratches) const {
    const sljit_s32 first_saved = SLJIT_R0 + scratches;
    sljit_s32 count = 2;  // the memory base and the context
    const auto need = [&count, first_saved](sljit_s32 reg) {
        if (reg <= SLJIT_S0 && reg >= first_saved) count = std::max(count, SLJIT_S0 - reg + 1);
    };
    for (const std::vector<KeptRegister>& stretch : stretch_kept_) {
        for (const KeptRegister& kept : stretch) need(kept.host);
    }
    for (const HeldRange& held : short_ranges_) need(held.host);
    if (uses_condition_) need(kCondition);
    if (uses_hi_lo_ && !hi_lo_in_context_) need(kLo);
    if (uses_hi_lo_ && !hi_lo_in_context_ && hi_read_) need(kHi);
    return count;
}

void LiveGeneratorState::function_return(std::size_t index) {
    store_kept_registers(kept_, kept_floats_);
    auto hook = setup_.return_hooks.find(index);
    if (hook != setup_.return_hooks.end()) {
        load_call_arguments();
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R2, 0, SLJIT_IMM, static_cast<sljit_sw>(hook->second));
        call_native_as_is(SLJIT_ARGS3V(P, P, W), reinterpret_cast<const void*>(setup_.run_hook));
    }
    sljit_emit_return_void(compiler_);
}

void LiveGeneratorState::function_end() {
    if (!pending_label_jumps_.empty() || pending_branch_ != nullptr || closed_branch_ != nullptr || branch_done_ ||
        deferred_ || select_ || swallowed_jump_ || address_access_) {
        fail();
    }
    close_short_ranges(std::nullopt);
    short_ranges_.clear();
    next_short_range_ = 0;
    // Code that runs off the end of a function returns instead of entering the next one.
    store_kept_registers(kept_, kept_floats_);
    sljit_emit_return_void(compiler_);
    kept_.clear();
    kept_floats_.clear();
    stretch_kept_.assign(1, {});
    stretch_clean_.assign(1, {});
    stretch_of_.clear();
    stretch_ = 0;
    forget_small_registers();
    for (PendingTable& table : pending_tables_) {
        ResolvedTable resolved{{}, std::move(table.addresses)};
        for (const std::string& label : table.labels) {
            auto found = labels_.find(label);
            if (found == labels_.end()) {
                fail();
                continue;
            }
            resolved.labels.push_back(found->second);
        }
        resolved_tables_.push_back(std::move(resolved));
    }
    pending_tables_.clear();
    labels_.clear();
    pending_label_jumps_.clear();
    pending_branch_ = nullptr;
    closed_branch_ = nullptr;
}

// The instruction a label names by its guest address ("L_" and the address); none for other
// labels.
std::optional<std::size_t> LiveGeneratorState::index_of_label(const std::string& name) const {
    unsigned vram = 0;
    if (std::sscanf(name.c_str(), "L_%8X", &vram) != 1 || vram < function_vram_) return std::nullopt;
    return (vram - function_vram_) / 4;
}

// The stretch of the instruction a label names; none for other labels, or where the function
// keeps the same registers throughout.
std::optional<std::size_t> LiveGeneratorState::stretch_of_label(const std::string& name) const {
    const std::optional<std::size_t> index = index_of_label(name);
    if (stretch_of_.empty() || !index || *index >= stretch_of_.size()) return std::nullopt;
    return stretch_of_[*index];
}

RegisterSet LiveGeneratorState::live_at(std::optional<std::size_t> index) const {
    return index && *index < live_before_.size() ? live_before_[*index] : kEveryRegister;
}

// Every register `from` keeps that `to` does not keep in the same host goes back to the context
// (whole), then every one `to` keeps anew is read; a register no path reads before writing it
// (not in `live`) does neither, as its value counts for nothing.
void LiveGeneratorState::change_registers(std::size_t from_stretch, const std::vector<KeptRegister>& to,
                                          RegisterSet live) {
    const std::vector<KeptRegister>& from = kept_;
    const auto same = [](const std::vector<KeptRegister>& set, const KeptRegister& kept) {
        return std::any_of(set.begin(), set.end(), [&kept](const KeptRegister& other) {
            return other.guest == kept.guest && other.host == kept.host;
        });
    };
    for (const KeptRegister& kept : from) {
        if (same(to, kept) || stretch_clean_[from_stretch][kept.guest] || (live & register_bit(kept.guest)) == 0) {
            continue;
        }
        canonicalize(kept);
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_MEM1(kContext), static_cast<sljit_sw>(8 * kept.guest), kept.host, 0);
    }
    for (const KeptRegister& kept : to) {
        if (same(from, kept)) continue;
        if ((live & register_bit(kept.guest)) == 0) {
            loose_[kept.guest] = true;
            continue;
        }
        sljit_emit_op1(compiler_, SLJIT_MOV, kept.host, 0, SLJIT_MEM1(kContext), static_cast<sljit_sw>(8 * kept.guest));
        loose_[kept.guest] = false;
    }
}

void LiveGeneratorState::enter_stretch(std::size_t stretch, RegisterSet live) {
    place_closed_branch();
    if (pending_condition_ || pending_branch_ != nullptr || branch_done_) return fail();
    forget_flags();
    change_registers(stretch_, stretch_kept_[stretch], live);
    kept_ = stretch_kept_[stretch];
    stretch_ = stretch;
}

std::optional<std::size_t> LiveGeneratorState::instruction_index() const {
    if (!instruction_ || *instruction_ < function_vram_) return std::nullopt;
    return (*instruction_ - function_vram_) / 4;
}

void LiveGeneratorState::note_instruction(std::optional<std::uint32_t> vram) {
    // A folded access's address is taken by the access itself; one left over when the next
    // instruction comes was translated by something that does not know of the fold.
    if (address_access_ && vram) fail();
    instruction_ = vram;
    close_short_ranges(instruction_index());
    if (const AddressStep* step = fold_step(addresses_); step != nullptr && step->role == AddressStep::Role::Access) {
        address_access_ = *step;
    }
    if (!vram || stretch_of_.empty() || *vram < function_vram_) return;
    const std::size_t index = (*vram - function_vram_) / 4;
    if (index < stretch_of_.size() && stretch_of_[index] != stretch_) enter_stretch(stretch_of_[index], live_at(index));
}

void LiveGeneratorState::define_label(const std::string& name) {
    if (select_) branch_over_operation();
    // No path enters between a deferred comparison and its branch.
    if (deferred_) return fail();
    close_short_ranges(std::nullopt);
    // The path that runs into the label changes over to the label's registers.
    if (const std::optional<std::size_t> stretch = stretch_of_label(name); stretch && *stretch != stretch_) {
        enter_stretch(*stretch, live_at(index_of_label(name)));
    }
    forget_small_registers();
    recompute_.reset();
    sljit_label* label = sljit_emit_label(compiler_);
    auto pending = pending_label_jumps_.find(name);
    if (pending != pending_label_jumps_.end()) {
        for (sljit_jump* jump : pending->second) sljit_set_label(jump, label);
        pending_label_jumps_.erase(pending);
    }
    labels_.emplace(name, label);
}

void LiveGeneratorState::bind_jump(sljit_jump* jump, const std::string& name) {
    auto found = labels_.find(name);
    if (found != labels_.end()) {
        sljit_set_label(jump, found->second);
    } else {
        pending_label_jumps_[name].push_back(jump);
    }
}

void LiveGeneratorState::jump_to_label(const std::string& name) {
    if (swallowed_jump_ && *swallowed_jump_ == name) {
        // The likely branch's slot became a select: its block ends where the branch lands, and
        // so does the path on.
        swallowed_jump_.reset();
        branch_done_ = true;
        return;
    }
    if (const std::optional<std::size_t> stretch = stretch_of_label(name); stretch && *stretch != stretch_) {
        // A jump into or out of a loop with registers of its own changes them over on its way:
        // a branch's condition skips that code when it does not hold. The path that goes on
        // keeps its registers as they were (a write-back leaves a register whole, but the
        // path on did not run it).
        place_closed_branch();
        if (pending_condition_) {
            pending_branch_ = emit_condition(false);
            if (pending_branch_ == nullptr) return;
        }
        forget_flags();
        const std::array<bool, 32> loose = loose_;
        change_registers(stretch_, stretch_kept_[*stretch], live_at(index_of_label(name)));
        loose_ = loose;
        bind_jump(sljit_emit_jump(compiler_, SLJIT_JUMP), name);
        return;
    }
    if (pending_condition_) {
        if (start_select(name)) return;
        // A branch whose block holds nothing but this jump: the condition jumps to the label.
        sljit_jump* jump = emit_condition(true);
        forget_flags();
        if (jump == nullptr) return;
        bind_jump(jump, name);
        branch_done_ = true;
        return;
    }
    if (deferred_) return fail();  // only its own branch may jump before a deferred comparison is made
    if (closed_branch_ != nullptr) {
        // Nothing runs between where the branch's skip lands and this jump (a likely branch's
        // jump over its slot's copy in sequence, say): the skip goes to the label itself.
        bind_jump(closed_branch_, name);
        closed_branch_ = nullptr;
    }
    forget_flags();
    bind_jump(sljit_emit_jump(compiler_, SLJIT_JUMP), name);
}

void LiveGeneratorState::place_closed_branch() {
    if (closed_branch_ == nullptr) return;
    sljit_set_label(closed_branch_, sljit_emit_label(compiler_));
    closed_branch_ = nullptr;
}

void LiveGeneratorState::before_operation() {
    place_closed_branch();
    if (pending_condition_ && !start_slot_select()) pending_branch_ = emit_condition(false);
    if (select_) {
        // Only the branch's closing and the skipped operation itself may come first.
        const std::optional<std::size_t> index = instruction_index();
        if (!index || (*index != select_->operation && *index + 1 != select_->operation)) branch_over_operation();
    }
    forget_flags();
    // Between a deferred comparison and its branch only the instructions between them run (and
    // the branch's delay slot, which may go ahead of it).
    if (deferred_) {
        const std::optional<std::size_t> index = instruction_index();
        if (!index || *index <= deferred_->first || *index > deferred_->branch + 1) fail();
    }
    open_short_ranges();
}

// The condition's code waits for what follows it: a jump to a label straight after it becomes
// the branch itself.
void LiveGeneratorState::branch_condition(const BranchOpEntry& entry, const InstructionFields& fields) {
    place_closed_branch();
    if (pending_branch_ != nullptr || pending_condition_ || branch_done_) return fail();
    pending_condition_ = PendingCondition{entry, fields};
    // The branch's delay slot may have been translated first.
    const std::optional<std::size_t> index = instruction_index();
    recompute_at_branch_.reset();
    if (recompute_ && index && (*index == recompute_->branch || *index == recompute_->branch + 1)) {
        recompute_at_branch_ = recompute_;
    }
    recompute_.reset();
}

// A branch that skips one operation, its delay slot run ahead of it (or empty): the operation
// is computed aside and a select keeps it or the register's old value, so that a branch the
// data decides costs no misprediction. The branch waits for that operation.
bool LiveGeneratorState::start_select(const std::string& name) {
    const std::optional<std::size_t> slot = instruction_index();
    const std::optional<std::size_t> target = index_of_label(name);
    if (!slot || *slot == 0 || !target || *target != *slot + 2 || *slot - 1 >= selects_.size() ||
        selects_[*slot - 1] != BranchSelect::Skipped || !select_condition_suits(*slot)) {
        return false;
    }
    select_ = SelectedOperation{*pending_condition_, deferred_, name, *slot + 1, false};
    pending_condition_.reset();
    recompute_at_branch_.reset();
    deferred_.reset();
    branch_done_ = true;
    return true;
}

// A likely branch to the instruction past its delay slot: the slot's operation, inside the
// branch, is computed aside and selected where the branch is taken; the branch's jump to that
// next instruction is then not needed.
bool LiveGeneratorState::start_slot_select() {
    const std::optional<std::size_t> slot = instruction_index();
    if (!slot || *slot == 0 || *slot - 1 >= selects_.size() || selects_[*slot - 1] != BranchSelect::Slot ||
        !select_condition_suits(*slot)) {
        return false;
    }
    char label[16];
    std::snprintf(label, sizeof(label), "L_%08X", function_vram_ + 4 * static_cast<std::uint32_t>(*slot + 1));
    select_ = SelectedOperation{*pending_condition_, deferred_, label, *slot, true};
    pending_condition_.reset();
    recompute_at_branch_.reset();
    deferred_.reset();
    return true;
}

// Whether the waiting branch (whose delay slot is instruction `slot`) compares general
// registers in a way a select can take.
bool LiveGeneratorState::select_condition_suits(std::size_t slot) const {
    const BranchOpEntry& entry = pending_condition_->entry;
    const InstructionFields& fields = pending_condition_->fields;
    const UnaryOpKind first = entry.conversions[0];
    const auto plain = [](OperandKind kind) {
        return kind == OperandKind::Rs || kind == OperandKind::Rt || kind == OperandKind::Zero;
    };
    if ((first != UnaryOpKind::Move && first != UnaryOpKind::ToS64) || entry.conversions[1] != UnaryOpKind::Move ||
        fields.relocation_type != 0 || !skip_condition(entry) || !plain(entry.operands[0]) ||
        !plain(entry.operands[1])) {
        return false;
    }
    if (deferred_) {
        const bool on_zero = (entry.comparison == BinaryOpKind::Equal || entry.comparison == BinaryOpKind::NotEqual) &&
                             first == UnaryOpKind::Move;
        const std::uint32_t reg = deferred_->reg;
        const bool names = (fields.rs == reg && fields.rt == 0) || (fields.rs == 0 && fields.rt == reg);
        if (!on_zero || !names || deferred_->branch + 1 != slot) return false;
    }
    return true;
}

// Where the operation turns out to be other than expected: the branch jumps after all (over
// the operation, or over the block that holds the slot's).
void LiveGeneratorState::branch_over_operation() {
    const SelectedOperation selected = std::move(*select_);
    select_.reset();
    pending_condition_ = selected.condition;
    deferred_ = selected.deferred;
    if (selected.when_taken) {
        pending_branch_ = emit_condition(false);
        forget_flags();
        return;
    }
    sljit_jump* jump = emit_condition(true);
    forget_flags();
    if (jump != nullptr) bind_jump(jump, selected.label);
}

sljit_s32 LiveGeneratorState::emit_skip_flags(const SelectedOperation& selected) {
    const BranchOpEntry& entry = selected.condition.entry;
    if (selected.deferred) {
        const sljit_s32 type = emit_deferred_flags(*selected.deferred);
        return entry.comparison == BinaryOpKind::Equal ? type : type ^ 1;
    }
    const InstructionFields& fields = selected.condition.fields;
    Operand a = *integer_source(entry.operands[0], fields, SLJIT_R2);
    const Operand b = *integer_source(entry.operands[1], fields, SLJIT_R3);
    if (a.is_imm()) {
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R0, 0, a.arg, a.argw);
        a = Operand::reg(SLJIT_R0);
    }
    const sljit_s32 skip = *skip_condition(entry);
    const sljit_s32 set = skip <= SLJIT_NOT_EQUAL ? SLJIT_SET_Z : SLJIT_SET(skip & ~1);
    // Words compare as their sign extensions do.
    sljit_emit_op2u(compiler_, SLJIT_SUB | set | (word_only_ ? SLJIT_32 : 0), a.arg, a.argw, b.arg, b.argw);
    return skip;
}

sljit_jump* LiveGeneratorState::emit_condition(bool taken) {
    const BranchOpEntry entry = pending_condition_->entry;
    const InstructionFields fields = pending_condition_->fields;
    pending_condition_.reset();
    const auto failure = [this]() -> sljit_jump* {
        fail();
        return nullptr;
    };
    const UnaryOpKind first = entry.conversions[0];
    if ((first != UnaryOpKind::Move && first != UnaryOpKind::ToS64) || entry.conversions[1] != UnaryOpKind::Move ||
        fields.relocation_type != 0) {
        return failure();
    }
    std::optional<Operand> a = integer_source(entry.operands[0], fields, SLJIT_R2);
    std::optional<Operand> b = integer_source(entry.operands[1], fields, SLJIT_R3);
    if (!a || !b || entry.operands[0] == OperandKind::FsLow32 || entry.operands[1] == OperandKind::FsLow32) {
        return failure();
    }
    const auto names = [&](OperandKind kind, std::uint32_t reg) {
        return (kind == OperandKind::Rs && fields.rs == reg) || (kind == OperandKind::Rt && fields.rt == reg) ||
               (kind == OperandKind::Rd && fields.rd == reg) || (reg == 0 && kind == OperandKind::Zero);
    };
    const OperandKind x = entry.operands[0], y = entry.operands[1];
    const bool on_zero = (entry.comparison == BinaryOpKind::Equal || entry.comparison == BinaryOpKind::NotEqual) &&
                         first == UnaryOpKind::Move;
    const auto against_zero = [&](std::uint32_t reg) {
        return on_zero && ((names(x, reg) && names(y, 0)) || (names(x, 0) && names(y, reg)));
    };
    // The branch that alone reads a deferred comparison makes it, and jumps on its flags.
    if (deferred_) {
        const DeferredComparison comparison = *deferred_;
        deferred_.reset();
        if (!against_zero(comparison.reg)) return failure();
        flags_.reset();
        const sljit_s32 type = emit_deferred_flags(comparison);
        const sljit_s32 skip_type = entry.comparison == BinaryOpKind::Equal ? type : type ^ 1;
        return sljit_emit_jump(compiler_, taken ? skip_type ^ 1 : skip_type);
    }
    // A branch on whether the comparison just made wrote zero jumps on the flags that
    // comparison left (conditions come in pairs: type ^ 1 is the opposite one).
    if (flags_ && against_zero(flags_->reg)) {
        const sljit_s32 type = flags_->type;
        flags_.reset();
        const sljit_s32 skip_type = entry.comparison == BinaryOpKind::Equal ? type : type ^ 1;
        return sljit_emit_jump(compiler_, taken ? skip_type ^ 1 : skip_type);
    }
    flags_.reset();
    // A branch on a comparison's register whose operands hold what the comparison compared
    // compares them again: its jump then waits for the operands, not for the register.
    if (recompute_at_branch_ && against_zero(recompute_at_branch_->reg)) {
        const DeferredComparison comparison = *recompute_at_branch_;
        recompute_at_branch_.reset();
        const sljit_s32 type = emit_deferred_flags(comparison);
        const sljit_s32 skip_type = entry.comparison == BinaryOpKind::Equal ? type : type ^ 1;
        return sljit_emit_jump(compiler_, taken ? skip_type ^ 1 : skip_type);
    }
    recompute_at_branch_.reset();
    // A jump that skips the block is taken when the branch's condition does not hold.
    const std::optional<sljit_s32> skip = skip_condition(entry);
    if (!skip) return failure();
    sljit_s32 skip_type = *skip;
    if (taken) skip_type ^= 1;
    if (a->is_imm()) {
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R0, 0, a->arg, a->argw);
        a = Operand::reg(SLJIT_R0);
    }
    // Words compare as their sign extensions do.
    return sljit_emit_cmp(compiler_, skip_type | (word_only_ ? SLJIT_32 : 0), a->arg, a->argw, b->arg, b->argw);
}

void LiveGeneratorState::branch_close() {
    if (branch_done_) {
        branch_done_ = false;
        forget_small_registers();
        return;
    }
    if (pending_branch_ == nullptr) return fail();
    forget_small_registers();
    closed_branch_ = pending_branch_;
    pending_branch_ = nullptr;
}

void LiveGeneratorState::call_local_function(std::size_t index) {
    store_kept_registers(kept_, kept_floats_);
    load_call_arguments();
    local_calls_.emplace_back(index, sljit_emit_call(compiler_, SLJIT_CALL, SLJIT_ARGS2V(P, P)));
    load_kept_registers();
}

void LiveGeneratorState::call_reference_symbol(std::uint16_t section, std::size_t symbol_index,
                                               std::uint32_t target_offset) {
    store_kept_registers(kept_, kept_floats_);
    load_call_arguments();
    sljit_jump* jump = sljit_emit_call(compiler_, SLJIT_CALL | SLJIT_REWRITABLE_JUMP, SLJIT_ARGS2V(P, P));
    load_kept_registers();
    if (section == IMPORT_SECTION) {
        sljit_set_target(jump, kImportPlaceholder);
        import_calls_.emplace_back(symbol_index, jump);
    } else {
        sljit_set_target(jump, kReferencePlaceholder);
        reference_calls_.push_back({section, target_offset, jump});
    }
}

void LiveGeneratorState::call_by_vram(std::uint32_t vram) {
    store_kept_registers(kept_, kept_floats_);
    sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R0, 0, SLJIT_IMM, static_cast<sljit_sw>(vram));
    call_native_as_is(SLJIT_ARGS1(P, 32), reinterpret_cast<const void*>(setup_.get_function));
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R2, 0, SLJIT_R0, 0);
    load_call_arguments();
    sljit_emit_icall(compiler_, SLJIT_CALL, SLJIT_ARGS2V(P, P), SLJIT_R2, 0);
    load_kept_registers();
}

void LiveGeneratorState::call_by_register(std::uint32_t reg) {
    const Operand address = general_register(reg);
    sljit_emit_op1(compiler_, SLJIT_MOV_U32, SLJIT_R0, 0, address.arg, address.argw);
    store_kept_registers(kept_, kept_floats_);
    call_native_as_is(SLJIT_ARGS1(P, 32), reinterpret_cast<const void*>(setup_.get_function));
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R2, 0, SLJIT_R0, 0);
    load_call_arguments();
    sljit_emit_icall(compiler_, SLJIT_CALL, SLJIT_ARGS2V(P, P), SLJIT_R2, 0);
    load_kept_registers();
}

void LiveGeneratorState::jump_table_switch(const RecompilerContext& context, const JumpTableInfo& table,
                                           std::uint32_t reg) {
    if (table.section_index >= context.sections.size() || table.entries.empty()) return fail();
    PendingTable pending;
    char name[16];
    for (std::uint32_t entry : table.entries) {
        std::snprintf(name, sizeof(name), "L_%08X", entry);
        pending.labels.emplace_back(name);
    }
    pending.addresses = std::make_unique<std::uint64_t[]>(table.entries.size());
    const std::uint64_t* addresses = pending.addresses.get();
    pending_tables_.push_back(std::move(pending));

    // The register holds the address of the entry (the table's lw became an addiu); its offset
    // in the table is what indexes the native addresses. The table's place is taken off the
    // register in one step where it is known now (the emitter makes that a single add of a
    // constant into R0), and its section's run-time address after that.
    Operand entry_address = general_register(reg);
    if (is_loose(reg)) {
        sljit_emit_op1(compiler_, SLJIT_MOV_S32, SLJIT_R0, 0, entry_address.arg, entry_address.argw);
        entry_address = Operand::reg(SLJIT_R0);
    }
    const SectionInfo& section = context.sections[table.section_index];
    std::int64_t known = 0;  // what of the table's address is known while generating
    std::optional<std::size_t> run_time_section;
    if (section.relocatable) {
        std::size_t local = table.section_index;
        if (!setup_.section_remap.empty()) {
            if (local >= setup_.section_remap.size()) return fail();
            local = static_cast<std::size_t>(setup_.section_remap[local] & 0xFFFF);
        }
        if (setup_.local_section_addresses == nullptr) return fail();
        known = static_cast<std::int64_t>(table.vram) - static_cast<std::int64_t>(section.vram);
        run_time_section = local;
    } else {
        known = static_cast<std::int32_t>(table.vram);
    }
    if (run_time_section && *run_time_section < setup_.placed_section_addresses.size()) {
        // The section is placed already: its address is a constant too.
        known += static_cast<std::int32_t>(setup_.placed_section_addresses[*run_time_section]);
        run_time_section.reset();
    }
    if (entry_address.is_imm()) {
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R0, 0, SLJIT_IMM, entry_address.argw - static_cast<sljit_sw>(known));
    } else if (known != 0) {
        sljit_emit_op2(compiler_, SLJIT_SUB, SLJIT_R0, 0, entry_address.arg, entry_address.argw, SLJIT_IMM,
                       static_cast<sljit_sw>(known));
    } else {
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R0, 0, entry_address.arg, entry_address.argw);
    }
    if (run_time_section) {
        sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R1, 0, SLJIT_IMM,
                       reinterpret_cast<sljit_sw>(setup_.local_section_addresses + *run_time_section));
        sljit_emit_op1(compiler_, SLJIT_MOV_S32, SLJIT_R1, 0, SLJIT_MEM1(SLJIT_R1), 0);
        sljit_emit_op2(compiler_, SLJIT_SUB, SLJIT_R0, 0, SLJIT_R0, 0, SLJIT_R1, 0);
    }
    sljit_jump* out_of_range = sljit_emit_cmp(compiler_, SLJIT_GREATER_EQUAL, SLJIT_R0, 0, SLJIT_IMM,
                                              static_cast<sljit_sw>(4 * table.entries.size()));
    // The stub is emitted after every function: it writes back only what this one may have written.
    std::vector<KeptRegister> written_kept;
    for (const KeptRegister& kept : kept_) {
        if (written_[kept.guest]) written_kept.push_back(kept);
    }
    switch_error_stubs_.push_back({std::move(written_kept), word_only_, scratches_, saveds_, kept_floats_,
                                   table.jr_address, table.vram, function_name_, out_of_range});
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R1, 0, SLJIT_IMM, reinterpret_cast<sljit_sw>(addresses));
    sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R0, 0, SLJIT_MEM2(SLJIT_R1, SLJIT_R0), 1);
    sljit_emit_ijump(compiler_, SLJIT_JUMP, SLJIT_R0, 0);
}

void LiveGeneratorState::idle_forever() {
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R0, 0, kMemoryBase, 0);
    call_native(SLJIT_ARGS1V(P), reinterpret_cast<const void*>(setup_.idle));
}

// A call's third argument goes in a host register that may keep a guest register: the kept
// registers are written back before the arguments are loaded.
void LiveGeneratorState::trigger_event(std::size_t event_index) {
    store_kept_registers(kept_, kept_floats_);
    load_call_arguments();
    const auto event = static_cast<std::uint32_t>(event_index + setup_.base_event_index);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R2, 0, SLJIT_IMM, static_cast<sljit_sw>(event));
    call_native_as_is(SLJIT_ARGS3V(P, P, 32), reinterpret_cast<const void*>(setup_.trigger_event));
    load_kept_registers();
}

void LiveGeneratorState::system_call(std::uint32_t vram) {
    // Without a handler a module that makes system calls cannot run here.
    if (setup_.syscall_handler == nullptr) return fail();
    store_kept_registers(kept_, kept_floats_);
    load_call_arguments();
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R2, 0, SLJIT_IMM, static_cast<sljit_sw>(vram));
    call_native_as_is(SLJIT_ARGS3V(P, P, 32), reinterpret_cast<const void*>(setup_.syscall_handler));
    load_kept_registers();
}

void LiveGeneratorState::break_trap(std::uint32_t vram) {
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R0, 0, SLJIT_IMM, static_cast<sljit_sw>(vram));
    call_native(SLJIT_ARGS1V(32), reinterpret_cast<const void*>(setup_.do_break));
}

void LiveGeneratorState::read_cop0_status(std::uint32_t reg) {
    if (reg == 0) return;
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R0, 0, kContext, 0);
    call_native(SLJIT_ARGS1(32, P), reinterpret_cast<const void*>(setup_.cop0_status_read));
    const Operand destination = general_register(reg);
    sljit_emit_op1(compiler_, SLJIT_MOV_S32, destination.arg, destination.argw, SLJIT_R0, 0);
}

void LiveGeneratorState::write_cop0_status(std::uint32_t reg) {
    const Operand value = general_register(reg);
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R0, 0, kContext, 0);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R1, 0, value.arg, value.argw);
    call_native(SLJIT_ARGS2V(P, 32), reinterpret_cast<const void*>(setup_.cop0_status_write));
}

void LiveGeneratorState::read_fpu_control(std::uint32_t reg) {
    if (reg == 0) return;
    call_native(SLJIT_ARGS0(32), reinterpret_cast<const void*>(&get_cop1_cs));
    const Operand destination = general_register(reg);
    sljit_emit_op1(compiler_, SLJIT_MOV_S32, destination.arg, destination.argw, SLJIT_R0, 0);
}

void LiveGeneratorState::write_fpu_control(std::uint32_t reg) {
    const Operand value = general_register(reg);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R0, 0, value.arg, value.argw);
    call_native(SLJIT_ARGS1V(32), reinterpret_cast<const void*>(&set_cop1_cs));
}

std::unique_ptr<LiveCode> LiveGeneratorState::finish() {
    auto code = std::make_unique<LiveCode>();
    if (failed()) return code;
    for (const auto& [index, jump] : local_calls_) {
        if (index >= function_labels_.size() || function_labels_[index] == nullptr) return code;
        sljit_set_label(jump, function_labels_[index]);
    }
    // Each switch-error stub reports its table and ends the call; the error entry does not
    // return, but should it, the function returns (restoring the registers its prologue saved).
    written_.fill(true);  // each stub's registers are those its function may have written
    for (SwitchErrorStub& stub : switch_error_stubs_) {
        sljit_set_context(compiler_, 0, SLJIT_ARGS2V(P, P), stub.scratches, stub.saveds, 0);
        sljit_set_label(stub.jump, sljit_emit_label(compiler_));
        // The stub is reached from the switch with any kept register loose.
        word_only_ = stub.word_only;
        loose_.fill(true);
        store_kept_registers(stub.kept, stub.kept_floats);
        code->names_.push_back(std::make_unique<std::string>(stub.function_name));
        sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R0, 0, SLJIT_IMM,
                       reinterpret_cast<sljit_sw>(code->names_.back()->c_str()));
        sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R1, 0, SLJIT_IMM, static_cast<sljit_sw>(stub.instruction_vram));
        sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R2, 0, SLJIT_IMM, static_cast<sljit_sw>(stub.table_vram));
        call_native_as_is(SLJIT_ARGS3V(P, 32, 32), reinterpret_cast<const void*>(setup_.switch_error));
        sljit_emit_return_void(compiler_);
    }
    if (failed()) return code;

    void* block = nullptr;
    const bool any_function = std::any_of(function_labels_.begin(), function_labels_.end(),
                                          [](sljit_label* label) { return label != nullptr; });
    if (any_function) {
        block = sljit_generate_code(compiler_, 0, nullptr);
        if (block == nullptr) return code;
    }
    code->code_ = block;
    code->code_size_ = any_function ? sljit_get_generated_code_size(compiler_) : 0;
    code->executable_offset_ = any_function ? sljit_get_executable_offset(compiler_) : 0;
    for (sljit_label* label : function_labels_) {
        code->entries_.push_back(label != nullptr ? sljit_get_label_addr(label) : 0);
    }
    for (const ReferenceSite& site : reference_calls_) {
        code->reference_calls_.push_back({site.section, site.target_offset, sljit_get_jump_addr(site.jump)});
    }
    for (const auto& [import, jump] : import_calls_) code->import_calls_.emplace(import, sljit_get_jump_addr(jump));
    for (ResolvedTable& table : resolved_tables_) {
        for (std::size_t k = 0; k < table.labels.size(); ++k)
            table.addresses[k] = sljit_get_label_addr(table.labels[k]);
        code->jump_tables_.push_back(std::move(table.addresses));
    }
    sljit_free_compiler(compiler_);
    compiler_ = nullptr;
    code->success_ = true;
    return code;
}

// The generator's operations, each handed to its state. Before each one but a branch's condition
// and a jump (which may finish that condition) a waiting condition is emitted, and what the
// flags held is forgotten: the operation may change them.

LiveGenerator::LiveGenerator(std::size_t function_count, LiveGeneratorSetup setup)
    : state_(std::make_unique<LiveGeneratorState>(function_count, std::move(setup))) {}

LiveGenerator::~LiveGenerator() = default;

void LiveGenerator::binary_operation(const BinaryOpEntry& entry, const InstructionFields& fields) {
    state_->before_operation();
    state_->binary_operation(entry, fields);
}
void LiveGenerator::unary_operation(const UnaryOpEntry& entry, const InstructionFields& fields) {
    state_->before_operation();
    state_->unary_operation(entry, fields);
}
void LiveGenerator::store_operation(const StoreOpEntry& entry, const InstructionFields& fields) {
    state_->before_operation();
    state_->store_operation(entry, fields);
}
void LiveGenerator::function_start(const std::string& function_name, std::size_t function_index) {
    state_->before_operation();
    state_->function_start(function_name, function_index);
}
void LiveGenerator::function_end() {
    state_->before_operation();
    state_->function_end();
}
void LiveGenerator::call_by_vram(std::uint32_t vram) {
    state_->before_operation();
    state_->call_by_vram(vram);
}
void LiveGenerator::call_by_register(std::uint32_t reg) {
    state_->before_operation();
    state_->call_by_register(reg);
}
void LiveGenerator::call_reference_symbol(const RecompilerContext&, std::uint16_t section, std::size_t symbol_index,
                                          std::uint32_t target_offset) {
    state_->before_operation();
    state_->call_reference_symbol(section, symbol_index, target_offset);
}
void LiveGenerator::call_local_function(const RecompilerContext&, std::size_t function_index) {
    state_->before_operation();
    state_->call_local_function(function_index);
}
// Functions known only by a generated name cannot be called from live code.
void LiveGenerator::call_by_name(const std::string&) {
    state_->before_operation();
    state_->fail();
}
void LiveGenerator::jump_to_label(const std::string& label) { state_->jump_to_label(label); }
void LiveGenerator::define_label(const std::string& label) {
    state_->before_operation();
    state_->define_label(label);
}
void LiveGenerator::jump_table_addend(const JumpTableInfo&, std::uint32_t) {}
void LiveGenerator::branch_condition(const BranchOpEntry& entry, const InstructionFields& fields) {
    state_->branch_condition(entry, fields);
}
void LiveGenerator::branch_close() {
    state_->before_operation();
    state_->branch_close();
}
void LiveGenerator::jump_table_switch(const RecompilerContext& context, const JumpTableInfo& table, std::uint32_t reg) {
    state_->before_operation();
    state_->jump_table_switch(context, table, reg);
}
void LiveGenerator::switch_case(std::size_t, const std::string&) {}
void LiveGenerator::switch_error_case(std::uint32_t, std::uint32_t) {}
void LiveGenerator::switch_close() {}
void LiveGenerator::function_return(const RecompilerContext&, std::size_t function_index) {
    state_->before_operation();
    state_->function_return(function_index);
}
void LiveGenerator::check_fr_mode(std::uint32_t) {}
void LiveGenerator::check_nan(std::uint32_t, bool) {}
void LiveGenerator::read_cop0_status(std::uint32_t reg) {
    state_->before_operation();
    state_->read_cop0_status(reg);
}
void LiveGenerator::write_cop0_status(std::uint32_t reg) {
    state_->before_operation();
    state_->write_cop0_status(reg);
}
void LiveGenerator::read_fpu_control(std::uint32_t reg) {
    state_->before_operation();
    state_->read_fpu_control(reg);
}
void LiveGenerator::write_fpu_control(std::uint32_t reg) {
    state_->before_operation();
    state_->write_fpu_control(reg);
}
void LiveGenerator::mul_div(InstructionId id, std::uint32_t rs, std::uint32_t rt) {
    state_->before_operation();
    state_->mul_div(id, rs, rt);
}
void LiveGenerator::low_bit_mask(std::uint32_t t, std::uint32_t x, std::uint32_t k) {
    state_->before_operation();
    state_->low_bit_mask(t, x, k);
}
void LiveGenerator::system_call(std::uint32_t instruction_vram) {
    state_->before_operation();
    state_->system_call(instruction_vram);
}
void LiveGenerator::break_trap(std::uint32_t instruction_vram) {
    state_->before_operation();
    state_->break_trap(instruction_vram);
}
void LiveGenerator::idle_forever() {
    state_->before_operation();
    state_->idle_forever();
}
void LiveGenerator::trigger_event(std::size_t event_index) {
    state_->before_operation();
    state_->trigger_event(event_index);
}
// The text begins with the instruction's address, which says which instruction comes next.
void LiveGenerator::comment(const std::string& text) {
    unsigned vram = 0;
    state_->note_instruction(std::sscanf(text.c_str(), "0x%8X:", &vram) == 1 ? std::optional<std::uint32_t>(vram)
                                                                             : std::nullopt);
}
bool LiveGenerator::failed() const { return state_->failed(); }
std::unique_ptr<LiveCode> LiveGenerator::finish() { return state_->finish(); }

}  // namespace recompiler
