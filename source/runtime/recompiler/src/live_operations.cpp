// What generated code computes for the instructions of the operation tables and for multiply
// and divide. Guest memory is addressed as the runtime lays it out: the low word of a guest
// address less the guest memory base, as an unsigned word, is its offset from guest memory;
// halfwords sit at the address XOR 2 and bytes at XOR 3 within their word, and a doubleword is
// two words with the high one first. Divisions never trap: the zero divisor and the one
// overflowing case have the console's results. Float-to-integer conversions go through the
// runtime's helper, which gives the console's value for NaN and values out of range.
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "live_generator_state.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_memory.h"

namespace recompiler {

namespace {

using O = OperandKind;
using B = BinaryOpKind;
using U = UnaryOpKind;

// Whether the emitter's 32-bit operations leave zeros in a register's upper half (the emitter
// leaves that half undefined in general; these processors clear it).
#if (defined SLJIT_CONFIG_X86_64 && SLJIT_CONFIG_X86_64) || (defined SLJIT_CONFIG_ARM_64 && SLJIT_CONFIG_ARM_64)
constexpr bool kWordOperationsClearUpperHalf = true;
#else
constexpr bool kWordOperationsClearUpperHalf = false;
#endif

bool is_general_register(O kind) { return kind == O::Rd || kind == O::Rs || kind == O::Rt; }
bool is_word_view(O kind) { return kind == O::FdLow32 || kind == O::FsLow32 || kind == O::FtLow32; }
bool is_reserved(O kind) { return static_cast<int>(kind) >= 12 && static_cast<int>(kind) <= 14; }
bool is_immediate(O kind) { return kind == O::ImmU16 || kind == O::ImmS16; }
bool is_load(B kind) { return kind >= B::LoadD && kind <= B::LoadWR; }
bool is_float_arithmetic(B kind) { return kind >= B::AddFloat && kind <= B::DivDouble; }
bool is_float_comparison(B kind) { return kind >= B::EqualFloat && kind <= B::LessEqDouble; }
bool is_unaligned_load(B kind) { return kind >= B::LoadDL && kind <= B::LoadWR; }
// What an access flips of its address to find its bytes within their word.
sljit_sw swizzle_of(B kind) {
    if (kind == B::LoadB || kind == B::LoadBU) return 3;
    if (kind == B::LoadH || kind == B::LoadHU) return 2;
    return 0;
}
sljit_sw swizzle_of(StoreOpKind kind) {
    if (kind == StoreOpKind::StoreB) return 3;
    if (kind == StoreOpKind::StoreH) return 2;
    return 0;
}

std::uint32_t general_register_of(O kind, const InstructionFields& fields) {
    switch (kind) {
        case O::Rd:
            return fields.rd;
        case O::Rs:
            return fields.rs;
        default:
            return fields.rt;
    }
}

// The float-to-integer conversions generated code calls.
std::int32_t convert_single_to_word(float value) { return runtime::guest_convert_to_s32(value); }
std::int32_t convert_double_to_word(double value) { return runtime::guest_convert_to_s32(value); }
std::int64_t convert_single_to_long(float value) { return runtime::guest_convert_to_s64(value); }
std::int64_t convert_double_to_long(double value) { return runtime::guest_convert_to_s64(value); }
std::int32_t truncate_single(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}
std::int32_t truncate_double(double value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}
// round.w rounds halves away from zero, unlike the console's FPU (halves to even).
std::int32_t round_away(double value) {
    if (std::isnan(value)) return runtime::kInvalidConversionS32;
    const double rounded = std::round(value);
    if (rounded < -2147483648.0 || rounded > 2147483647.0) return runtime::kInvalidConversionS32;
    return static_cast<std::int32_t>(rounded);
}
std::int32_t round_single(float value) { return round_away(value); }
std::int32_t round_double(double value) { return round_away(value); }
std::int32_t ceil_single(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardPlus);
}
std::int32_t ceil_double(double value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardPlus);
}
std::int32_t floor_single(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardMinus);
}
std::int32_t floor_double(double value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardMinus);
}
float square_root_single(float value) { return std::sqrt(value); }
double square_root_double(double value) { return std::sqrt(value); }

// What an operation on two constants gives, for the operations that build constants.
std::optional<sljit_sw> folded_constant(BinaryOpKind kind, sljit_sw a, sljit_sw b) {
    const auto ua = static_cast<std::uint64_t>(a), ub = static_cast<std::uint64_t>(b);
    auto word = [](std::uint64_t value) {
        return static_cast<sljit_sw>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    };
    switch (kind) {
        case B::Add32:
            return word(ua + ub);
        case B::Sub32:
            return word(ua - ub);
        case B::Add64:
            return static_cast<sljit_sw>(ua + ub);
        case B::Sub64:
            return static_cast<sljit_sw>(ua - ub);
        case B::And64:
            return static_cast<sljit_sw>(ua & ub);
        case B::Or64:
            return static_cast<sljit_sw>(ua | ub);
        case B::Xor64:
            return static_cast<sljit_sw>(ua ^ ub);
        default:
            return std::nullopt;
    }
}

// Which operands an instruction's code takes straight from a kept float register.
bool takes_values(O kind) { return is_float_value_operand(kind); }
bool takes_word(O kind) { return is_word_view(kind); }
bool takes_bits(O kind) { return kind == O::FdBits64 || kind == O::FsBits64 || kind == O::FtBits64; }
bool takes_none(O) { return false; }

// An instruction that reaches an odd float register's word needs scratch registers beyond the
// two every instruction has.
bool needs_four_scratch(const O* kinds, std::size_t count, const InstructionFields& fields) {
    for (std::size_t k = 0; k < count; ++k) {
        if (is_word_view(kinds[k]) && (float_register_of(kinds[k], fields) & 1) != 0) return true;
    }
    return false;
}

template <typename Function>
const void* entry_of(Function* function) {
    return reinterpret_cast<const void*>(function);
}

}  // namespace

Operand LiveGeneratorState::word_view(std::uint32_t float_register, sljit_s32 scratch) {
    if ((float_register & 1) == 0) return Operand::mem(kContext, kFloatRegisters + 8 * float_register);
    // An odd register's word follows the float mode: the context points at where it lives.
    sljit_emit_op1(compiler_, SLJIT_MOV_P, scratch, 0, SLJIT_MEM1(kContext),
                   static_cast<sljit_sw>(offsetof(GuestCpuContext, f_odd)));
    return Operand::mem(scratch, 8 * static_cast<sljit_sw>(float_register - 1));
}

// A single or double operand: the host register that keeps it when one keeps it at that width,
// else its slot.
Operand LiveGeneratorState::float_slot(OperandKind kind, const InstructionFields& fields) const {
    const std::uint32_t reg = float_register_of(kind, fields);
    if (is_float_value_operand(kind)) {
        for (const KeptFloat& kept : kept_floats_) {
            if (kept.guest == reg && !kept.set_aside && kept.single != is_double_operand(kind)) {
                return Operand::reg(kept.host);
            }
        }
    }
    return Operand::mem(kContext, kFloatRegisters + 8 * static_cast<sljit_sw>(reg));
}

// The 64 bits of a register kept as a double are that double's bits.
std::optional<sljit_s32> LiveGeneratorState::kept_double_bits(OperandKind kind, const InstructionFields& fields) const {
    if (!takes_bits(kind)) return std::nullopt;
    const std::uint32_t reg = float_register_of(kind, fields);
    for (const KeptFloat& kept : kept_floats_) {
        if (kept.guest == reg && !kept.set_aside && !kept.single) return kept.host;
    }
    return std::nullopt;
}

// The word of an even register kept as a single is that single's bits.
std::optional<sljit_s32> LiveGeneratorState::kept_single_word(OperandKind kind, const InstructionFields& fields) const {
    const std::uint32_t reg = float_register_of(kind, fields);
    if (!is_word_view(kind) || (reg & 1) != 0) return std::nullopt;
    for (const KeptFloat& kept : kept_floats_) {
        if (kept.guest == reg && !kept.set_aside && kept.single) return kept.host;
    }
    return std::nullopt;
}

std::vector<std::size_t> LiveGeneratorState::set_aside_floats(const OperandKind* kinds, std::size_t count,
                                                              std::size_t outputs, const InstructionFields& fields,
                                                              bool (*native)(OperandKind)) {
    std::vector<std::size_t> set_aside;
    if (kept_floats_.empty()) return set_aside;
    std::array<bool, 32> reached{}, written{};
    for (std::size_t k = 0; k < count; ++k) {
        const O kind = kinds[k];
        if (!is_float_register_operand(kind)) continue;
        const std::uint32_t reg = float_register_of(kind, fields);
        for (const KeptFloat& kept : kept_floats_) {
            // An odd register's word may be the upper half of the even register below it.
            const bool names = kept.guest == reg || (is_word_view(kind) && (reg & 1) != 0 && kept.guest == reg - 1);
            if (!names) continue;
            bool direct = native(kind) && kept.guest == reg;
            if (is_float_value_operand(kind)) {
                direct = direct && kept.single != is_double_operand(kind);
            } else if (is_word_view(kind)) {
                direct = direct && kept.single && (reg & 1) == 0;
            } else {
                direct = direct && !kept.single;  // the 64 bits of a register kept as a double
            }
            if (!direct) reached[kept.guest] = true;
            if (k < outputs) written[kept.guest] = true;
        }
    }
    for (std::size_t i = 0; i < kept_floats_.size(); ++i) {
        KeptFloat& kept = kept_floats_[i];
        if (!reached[kept.guest]) continue;
        store_kept_float(kept);
        kept.set_aside = true;
        // Read back afterwards only what the instruction may have written.
        if (written[kept.guest]) set_aside.push_back(i);
    }
    return set_aside;
}

void LiveGeneratorState::take_back_floats(const std::vector<std::size_t>& set_aside) {
    for (std::size_t i : set_aside) load_kept_float(kept_floats_[i]);
    for (KeptFloat& kept : kept_floats_) kept.set_aside = false;
}

std::optional<Operand> LiveGeneratorState::integer_source(OperandKind kind, const InstructionFields& fields,
                                                          sljit_s32 scratch) {
    switch (kind) {
        case O::Rd:
        case O::Rs:
        case O::Rt: {
            return general_register(general_register_of(kind, fields));
        }
        case O::ImmU16:
            return Operand::imm(fields.imm16);
        case O::ImmS16:
            return Operand::imm(static_cast<std::int16_t>(fields.imm16));
        case O::Sa:
            return Operand::imm(fields.sa);
        case O::Sa32:
            return Operand::imm(fields.sa + 32);
        case O::Hi:
            return hi_place();
        case O::Lo:
            return lo_place();
        case O::Cop1Cond:
            return Operand::reg(kCondition);
        case O::Zero:
            return Operand::imm(0);
        case O::FdBits64:
        case O::FsBits64:
        case O::FtBits64:
        case O::Fd:
        case O::Fs:
        case O::Ft:
        case O::FdDouble:
        case O::FsDouble:
        case O::FtDouble:
            return float_slot(kind, fields);
        case O::FdLow32:
        case O::FsLow32:
        case O::FtLow32:
            return word_view(float_register_of(kind, fields), scratch);
        default:
            return std::nullopt;
    }
}

std::optional<Operand> LiveGeneratorState::integer_destination(OperandKind kind, const InstructionFields& fields,
                                                               sljit_s32 scratch) {
    if (is_general_register(kind)) {
        const std::uint32_t reg = general_register_of(kind, fields);
        if (reg == 0) return std::nullopt;
        return general_register(reg);
    }
    if (is_immediate(kind) || kind == O::Sa || kind == O::Sa32 || kind == O::Zero) return std::nullopt;
    return integer_source(kind, fields, scratch);
}

// dst = the relocation's target: the run-time address of its section plus the target offset.
void LiveGeneratorState::relocated_address(const InstructionFields& fields, sljit_s32 dst) {
    const std::uint32_t* table = fields.relocation_uses_reference_addresses ? setup_.reference_section_addresses
                                                                            : setup_.local_section_addresses;
    if (table == nullptr) return fail();
    sljit_emit_op1(compiler_, SLJIT_MOV_P, dst, 0, SLJIT_IMM,
                   reinterpret_cast<sljit_sw>(table + fields.relocation_section));
    sljit_emit_op1(compiler_, SLJIT_MOV32, dst, 0, SLJIT_MEM1(dst), 0);
    sljit_emit_op2(compiler_, SLJIT_ADD32, dst, 0, dst, 0, SLJIT_IMM,
                   static_cast<sljit_sw>(fields.relocation_target_offset));
}

std::optional<std::uint32_t> LiveGeneratorState::placed_target(const InstructionFields& fields) const {
    if (fields.relocation_uses_reference_addresses ||
        fields.relocation_section >= setup_.placed_section_addresses.size())
        return std::nullopt;
    return setup_.placed_section_addresses[fields.relocation_section] + fields.relocation_target_offset;
}

void LiveGeneratorState::relocated_low_half(const InstructionFields& fields, sljit_s32 dst) {
    if (const std::optional<std::uint32_t> target = placed_target(fields)) {
        sljit_emit_op1(compiler_, SLJIT_MOV, dst, 0, SLJIT_IMM, static_cast<std::int16_t>(*target & 0xFFFF));
        return;
    }
    relocated_address(fields, dst);
    sljit_emit_op1(compiler_, SLJIT_MOV_S16, dst, 0, dst, 0);
}

// dst = rs + the immediate (relocated when a low-half relocation sits on the instruction).
void LiveGeneratorState::guest_address(const InstructionFields& fields, sljit_s32 dst, sljit_sw swizzle) {
    const Operand base = *integer_source(O::Rs, fields, dst);
    if (fields.relocation_type == 6 && placed_target(fields)) {
        add_address(dst, base, Operand::imm(static_cast<std::int16_t>(*placed_target(fields) & 0xFFFF)), swizzle);
    } else if (fields.relocation_type == 6) {
        relocated_low_half(fields, dst);
        add_address(dst, base, Operand::reg(dst), swizzle);
    } else {
        add_address(dst, base, Operand::imm(static_cast<std::int16_t>(fields.imm16)), swizzle);
    }
}

void LiveGeneratorState::load_doubleword(sljit_s32 address, sljit_s32 dst, sljit_s32 scratch) {
    add_to_offset(scratch, address, 4);
    sljit_emit_op1(compiler_, SLJIT_MOV_U32, scratch, 0, SLJIT_MEM2(kMemoryBase, scratch), 0);
    sljit_emit_op1(compiler_, SLJIT_MOV_U32, dst, 0, SLJIT_MEM2(kMemoryBase, address), 0);
    sljit_emit_op2(compiler_, SLJIT_SHL, dst, 0, dst, 0, SLJIT_IMM, 32);
    sljit_emit_op2(compiler_, SLJIT_OR, dst, 0, dst, 0, scratch, 0);
}

void LiveGeneratorState::store_doubleword(sljit_s32 address, sljit_s32 value, sljit_s32 scratch) {
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_MEM2(kMemoryBase, address), 0, value, 0);
    sljit_emit_op2(compiler_, SLJIT_LSHR, scratch, 0, value, 0, SLJIT_IMM, 32);
    add_to_offset(address, address, 4);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_MEM2(kMemoryBase, address), 0, value, 0);
    add_to_offset(address, address, -4);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_MEM2(kMemoryBase, address), 0, scratch, 0);
}

std::optional<sljit_sw> LiveGeneratorState::constant_source(OperandKind kind, const InstructionFields& fields) const {
    if (fields.relocation_type != 0) return std::nullopt;
    switch (kind) {
        case O::Zero:
            return 0;
        case O::ImmU16:
            return fields.imm16;
        case O::ImmS16:
            return static_cast<std::int16_t>(fields.imm16);
        case O::Sa:
            return fields.sa;
        case O::Rd:
        case O::Rs:
        case O::Rt:
            if (general_register_of(kind, fields) == 0) return 0;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

bool LiveGeneratorState::small_source(OperandKind kind, const InstructionFields& fields) const {
    if (const std::optional<sljit_sw> value = constant_source(kind, fields)) return *value >= 0 && *value <= 0xFFFF;
    return fields.relocation_type == 0 && is_general_register(kind) && small_[general_register_of(kind, fields)];
}

void LiveGeneratorState::forget_small_registers() {
    small_.fill(false);
    loose_.fill(true);
}

// The host offset of a guest address is its low word less the guest memory base, taken as an
// unsigned word: one 32-bit addition of the base, the offset and the memory base's negation
// (which a loose register's low word is enough for). `swizzle` is what a byte (3) or a
// halfword (2) flips of the offset to find itself within its word. Adding a word's top bit
// alone is flipping it, so where offset and negated memory base add up to just that bit (an
// access at a register's own address) that bit and the swizzle flip in one step, which a
// chain of loads, each addressed by the one before, waits on.
void LiveGeneratorState::add_address(sljit_s32 dst, Operand base, Operand offset, sljit_sw swizzle) {
    constexpr std::int64_t bias = -static_cast<std::int64_t>(runtime::kGuestMemoryBase);
    if (base.is_imm() && offset.is_imm()) {
        const auto value = static_cast<std::uint32_t>(static_cast<std::uint64_t>(base.argw + offset.argw + bias));
        sljit_emit_op1(compiler_, SLJIT_MOV, dst, 0, SLJIT_IMM, static_cast<sljit_sw>(value ^ swizzle));
        return;
    }
    if (offset.is_imm()) {
        const auto immediate = static_cast<std::uint32_t>(offset.argw + bias);
        constexpr std::uint32_t top_bit = std::uint32_t{1} << 31;
        if (swizzle != 0 && immediate == top_bit) {
            const auto flips = static_cast<std::int32_t>(immediate | static_cast<std::uint32_t>(swizzle));
            sljit_emit_op2(compiler_, SLJIT_XOR32, dst, 0, base.arg, base.argw, SLJIT_IMM, flips);
            if (!kWordOperationsClearUpperHalf) sljit_emit_op1(compiler_, SLJIT_MOV_U32, dst, 0, dst, 0);
            return;
        }
        sljit_emit_op2(compiler_, SLJIT_ADD32, dst, 0, base.arg, base.argw, SLJIT_IMM,
                       static_cast<std::int32_t>(immediate));
    } else {
        sljit_emit_op2(compiler_, SLJIT_ADD32, dst, 0, base.arg, base.argw, offset.arg, offset.argw);
        sljit_emit_op2(compiler_, SLJIT_ADD32, dst, 0, dst, 0, SLJIT_IMM, static_cast<std::int32_t>(bias));
    }
    if (!kWordOperationsClearUpperHalf) sljit_emit_op1(compiler_, SLJIT_MOV_U32, dst, 0, dst, 0);
    if (swizzle != 0) sljit_emit_op2(compiler_, SLJIT_XOR, dst, 0, dst, 0, SLJIT_IMM, swizzle);
}

// dst = src + a constant, as a host offset (wrapping within the guest's 32-bit addresses).
void LiveGeneratorState::add_to_offset(sljit_s32 dst, sljit_s32 src, sljit_sw value) {
    sljit_emit_op2(compiler_, SLJIT_ADD32, dst, 0, src, 0, SLJIT_IMM, value);
    if (!kWordOperationsClearUpperHalf) sljit_emit_op1(compiler_, SLJIT_MOV_U32, dst, 0, dst, 0);
}

// A constant, a general register's context slot (the context holds whole registers) or a kept
// register that is not loose.
bool LiveGeneratorState::is_whole(Operand operand) const {
    if (operand.is_imm()) return true;
    if ((operand.arg & SLJIT_MEM) != 0) {
        return operand.arg == SLJIT_MEM1(kContext) && operand.argw >= 0 && operand.argw < 8 * 32;
    }
    for (const KeptRegister& kept : kept_) {
        if (kept.host == operand.arg && !kept.set_aside) return !is_loose(kept.guest);
    }
    return false;
}

// Whether a branch's condition can make this comparison itself: one of the kinds whose flags it
// sets, of registers and immediates (not both constant), with no relocated half.
bool LiveGeneratorState::branch_may_compare(const BinaryOpEntry& entry, const InstructionFields& fields) const {
    const O a_kind = entry.operands[0], b_kind = entry.operands[1];
    const auto plain_operand = [](O kind) { return is_general_register(kind) || is_immediate(kind); };
    const bool kind =
        entry.kind == B::Less || entry.kind == B::Sub32 || entry.kind == B::Xor64 || entry.kind == B::And64;
    return kind && fields.relocation_type == 0 && is_general_register(entry.output) && plain_operand(a_kind) &&
           plain_operand(b_kind) && !(constant_source(a_kind, fields) && constant_source(b_kind, fields));
}

// A comparison only a branch reads waits for that branch (live_branch_comparisons.h). Its
// register keeps what it held, which nothing reads before it is written again.
bool LiveGeneratorState::defer_comparison(const BinaryOpEntry& entry, const InstructionFields& fields) {
    const std::optional<std::size_t> index = instruction_index();
    if (!index || *index >= branch_only_.size() || !branch_only_[*index] || deferred_) return false;
    if (!branch_may_compare(entry, fields)) return false;
    const std::uint32_t reg = general_register_of(entry.output, fields);
    deferred_ = DeferredComparison{entry, fields, reg, *index, *branch_only_[*index]};
    small_[reg] = false;
    loose_[reg] = true;
    return true;
}

// A comparison whose branch may make it again, remembered until that branch (whose
// condition takes it only there): of the kinds a deferred comparison may be.
void LiveGeneratorState::note_recomputable(const BinaryOpEntry& entry, const InstructionFields& fields) {
    const std::optional<std::size_t> index = instruction_index();
    if (!index || *index >= recomputable_.size() || !recomputable_[*index]) return;
    if (!branch_may_compare(entry, fields)) return;
    recompute_ =
        DeferredComparison{entry, fields, general_register_of(entry.output, fields), *index, *recomputable_[*index]};
}

// The operation goes to R1, then the branch's comparison sets the flags and the register takes
// R1 where the operation runs (the branch not taken, or taken for a likely branch's slot). A
// register in its context slot goes through R0 (whole, as the context holds registers).
bool LiveGeneratorState::select_operation(const BinaryOpEntry& entry, const InstructionFields& fields) {
    const O a_kind = entry.operands[0], b_kind = entry.operands[1];
    const auto plain_operand = [](O kind) { return is_general_register(kind) || is_immediate(kind) || kind == O::Sa; };
    const B kind = entry.kind;
    const bool suits = kind == B::Add32 || kind == B::Sub32 || kind == B::And64 || kind == B::Or64 ||
                       kind == B::Xor64 || kind == B::Nor64 || kind == B::Sll32 || kind == B::Srl32 ||
                       (kind == B::Sra32 && b_kind == O::Sa);
    if (!suits || fields.relocation_type != 0 || !is_general_register(entry.output) || !plain_operand(a_kind) ||
        !plain_operand(b_kind)) {
        branch_over_operation();
        return false;
    }
    const SelectedOperation selected = std::move(*select_);
    select_.reset();
    sljit_compiler* c = compiler_;
    Operand a = *integer_source(a_kind, fields, SLJIT_R2);
    const Operand b = *integer_source(b_kind, fields, SLJIT_R3);
    narrow_ = false;
    const std::optional<sljit_sw> value =
        a.is_imm() && b.is_imm() ? folded_constant(kind, a.argw, b.argw) : std::nullopt;
    if (value) {
        sljit_emit_op1(c, SLJIT_MOV, SLJIT_R1, 0, SLJIT_IMM, *value);
    } else {
        if (a.is_imm() && b.is_imm()) {
            sljit_emit_op1(c, SLJIT_MOV, SLJIT_R0, 0, a.arg, a.argw);
            a = Operand::reg(SLJIT_R0);
        }
        emit_integer_binary(entry, a, b, Operand::reg(SLJIT_R1));
    }
    const sljit_s32 not_taken = emit_skip_flags(selected);
    const sljit_s32 runs = selected.when_taken ? not_taken ^ 1 : not_taken;
    const std::uint32_t reg = general_register_of(entry.output, fields);
    const Operand output = general_register(reg);
    if (selected.when_taken) swallowed_jump_ = selected.label;
    if ((output.arg & SLJIT_MEM) == 0) {
        sljit_emit_select(c, runs, output.arg, SLJIT_R1, 0, output.arg);
    } else {
        sljit_emit_op1(c, SLJIT_MOV, SLJIT_R0, 0, output.arg, output.argw);
        sljit_emit_select(c, runs, SLJIT_R0, SLJIT_R1, 0, SLJIT_R0);
        if (word_only_) sljit_emit_op1(c, SLJIT_MOV_S32, SLJIT_R0, 0, SLJIT_R0, 0);
        sljit_emit_op1(c, SLJIT_MOV, output.arg, output.argw, SLJIT_R0, 0);
    }
    small_[reg] = false;
    loose_[reg] = true;
    last_comparison_.reset();
    return true;
}

sljit_s32 LiveGeneratorState::emit_deferred_flags(const DeferredComparison& comparison) {
    sljit_compiler* c = compiler_;
    const BinaryOpEntry& entry = comparison.entry;
    Operand a = *integer_source(entry.operands[0], comparison.fields, SLJIT_R2);
    const Operand b = *integer_source(entry.operands[1], comparison.fields, SLJIT_R3);
    if (a.is_imm()) {
        sljit_emit_op1(c, SLJIT_MOV, SLJIT_R0, 0, a.arg, a.argw);
        a = Operand::reg(SLJIT_R0);
    }
    // Words compare as their sign extensions do; a subtraction of words is zero when the
    // words are equal, and the others' results are zero just when their low words are.
    const sljit_s32 width = word_only_ ? SLJIT_32 : 0;
    switch (entry.kind) {
        case B::Less: {
            const bool is_signed = entry.conversions[0] == U::ToS64;
            sljit_emit_op2u(c, SLJIT_SUB | width | (is_signed ? SLJIT_SET_SIG_LESS : SLJIT_SET_LESS), a.arg, a.argw,
                            b.arg, b.argw);
            return is_signed ? SLJIT_SIG_LESS : SLJIT_LESS;
        }
        case B::Sub32:
            sljit_emit_op2u(c, SLJIT_SUB32 | SLJIT_SET_Z, a.arg, a.argw, b.arg, b.argw);
            return SLJIT_NOT_EQUAL;
        case B::Xor64:
            sljit_emit_op2u(c, SLJIT_SUB | width | SLJIT_SET_Z, a.arg, a.argw, b.arg, b.argw);
            return SLJIT_NOT_EQUAL;
        default:
            sljit_emit_op2u(c, SLJIT_AND | width | SLJIT_SET_Z, a.arg, a.argw, b.arg, b.argw);
            return SLJIT_NOT_ZERO;
    }
}

LiveGeneratorState::FoldedOutput LiveGeneratorState::folded_output(std::uint32_t destination) {
    const Operand output = general_register(destination);
    return {output, (output.arg & SLJIT_MEM) == 0 ? output.arg : SLJIT_R0};
}

void LiveGeneratorState::finish_folded_word(std::uint32_t destination, const FoldedOutput& result) {
    const sljit_s32 target = result.target;
    if (!result.in_place() || !word_only_) sljit_emit_op1(compiler_, SLJIT_MOV_S32, target, 0, target, 0);
    if (!result.in_place()) sljit_emit_op1(compiler_, SLJIT_MOV, result.output.arg, result.output.argw, target, 0);
    small_[destination] = false;
    loose_[destination] = true;
}

// The shifts and the or of a folded rotation emit nothing but the rotation, at the second
// shift: a 32-bit rotation, sign-extended where the register must be whole.
bool LiveGeneratorState::fold_rotation() {
    const RotateStep* step = fold_step(rotations_);
    if (step == nullptr) return false;
    if (step->role != RotateStep::Role::Rotation) return true;
    last_comparison_.reset();
    const Operand source = general_register(step->source);
    const FoldedOutput result = folded_output(step->destination);
    sljit_emit_op2(compiler_, SLJIT_ROTR32, result.target, 0, source.arg, source.argw, SLJIT_IMM, step->right);
    finish_folded_word(step->destination, result);
    return true;
}

// The first shift of a folded sign extension emits nothing, the second one sign extension of the
// source's low byte or halfword: whole, as the guest's sra leaves it. A source in its context
// slot is read as that byte or halfword where the host is little-endian.
bool LiveGeneratorState::fold_sign_extension() {
    const SignExtendStep* step = fold_step(sign_extensions_);
    if (step == nullptr) return false;
    if (step->role != SignExtendStep::Role::Extension) return true;
    sljit_compiler* c = compiler_;
    last_comparison_.reset();
    Operand source = general_register(step->source);
    const FoldedOutput result = folded_output(step->destination);
    const sljit_s32 target = result.target;
#if !(defined SLJIT_LITTLE_ENDIAN && SLJIT_LITTLE_ENDIAN)
    if ((source.arg & SLJIT_MEM) != 0) {
        sljit_emit_op1(c, SLJIT_MOV, target, 0, source.arg, source.argw);
        source = Operand::reg(target);
    }
#endif
    sljit_emit_op1(c, step->bits == 8 ? SLJIT_MOV_S8 : SLJIT_MOV_S16, target, 0, source.arg, source.argw);
    if (!result.in_place()) sljit_emit_op1(c, SLJIT_MOV, result.output.arg, result.output.argw, target, 0);
    small_[step->destination] = false;
    loose_[step->destination] = false;
    return true;
}

void LiveGeneratorState::binary_operation(const BinaryOpEntry& entry, const InstructionFields& fields) {
    forget_flags();
    if (is_general_register(entry.output) && general_register_of(entry.output, fields) == 0) return;
    if (fold_rotation() || skip_folded_sum() || fold_multiply() || fold_sign_extension()) return;
    if (address_access_ && !is_load(entry.kind)) write_folded_sum();
    if (select_ && select_operation(entry, fields)) return;
    if (defer_comparison(entry, fields)) return;
    const O kinds[] = {entry.output, entry.operands[0], entry.operands[1]};
    bool (*native)(O) = takes_none;
    if (is_float_arithmetic(entry.kind) || is_float_comparison(entry.kind)) native = takes_values;
    if (entry.kind == B::LoadW) native = takes_word;
    if (entry.kind == B::LoadD) native = takes_bits;
    const bool into_double = entry.kind == B::LoadD && kept_double_bits(entry.output, fields);
    const std::vector<std::size_t> set_aside = set_aside_floats(kinds, 3, 1, fields, native);
    const bool lends = needs_four_scratch(kinds, 3, fields) || (entry.kind == B::LoadD && !into_double) ||
                       is_unaligned_load(entry.kind);
    if (lends) lend_scratch_registers();
    last_comparison_.reset();
    const O a_kind = entry.operands[0], b_kind = entry.operands[1];
    // Whether the 32-bit result is sure to fit, so a whole-register operation gives its sign
    // extension; and whether the result is small itself.
    const std::optional<sljit_sw> b_constant = constant_source(b_kind, fields);
    const bool a_small = small_source(a_kind, fields), b_small = small_source(b_kind, fields);
    switch (word_only_ ? B::True : entry.kind) {
        case B::Add32:
            narrow_ = a_small && (b_small || (b_constant && *b_constant >= -0x8000 && *b_constant <= 0x7FFF));
            break;
        case B::Sub32:
            narrow_ = a_small && b_small;
            break;
        case B::Sll32:
            narrow_ = a_small && b_kind == O::Sa && b_constant && *b_constant <= 15;
            break;
        default:
            narrow_ = false;
            break;
    }
    bool small = false;
    const std::optional<sljit_sw> a_constant = constant_source(a_kind, fields);
    if (a_constant && b_constant) {
        const std::optional<sljit_sw> value = folded_constant(entry.kind, *a_constant, *b_constant);
        small = value && *value >= 0 && *value <= 0xFFFF;
    } else {
        switch (entry.kind) {
            case B::And64:
                small = a_small || b_small;
                break;
            case B::Or64:
            case B::Xor64:
                small = a_small && b_small;
                break;
            case B::Srl32:
                small = b_kind == O::Sa && fields.sa >= 16;
                break;
            case B::LoadBU:
            case B::LoadHU:
            case B::Equal:
            case B::NotEqual:
            case B::Less:
            case B::LessEq:
            case B::Greater:
            case B::GreaterEq:
            case B::False:
                small = true;
                break;
            default:
                break;
        }
    }
    result_whole_ = false;
    emit_binary(entry, fields);
    narrow_ = false;
    if (is_general_register(entry.output)) {
        small_[general_register_of(entry.output, fields)] = small;
        // Word operations leave a kept register loose; comparisons, loads, constants and
        // operations whose result is whole whatever their operands were do not.
        const bool whole = (entry.kind >= B::Equal && entry.kind <= B::GreaterEq) || entry.kind == B::False ||
                           (is_load(entry.kind) && !is_unaligned_load(entry.kind)) || (a_constant && b_constant) ||
                           result_whole_;
        loose_[general_register_of(entry.output, fields)] = !whole;
    }
    take_back_floats(set_aside);
    if (lends) take_back_scratch_registers();
    note_recomputable(entry, fields);
    if (last_comparison_ && is_general_register(entry.output)) {
        flags_ = HeldComparison{general_register_of(entry.output, fields), *last_comparison_};
    }
}

void LiveGeneratorState::emit_binary(const BinaryOpEntry& entry, const InstructionFields& fields) {
    const O a_kind = entry.operands[0], b_kind = entry.operands[1];
    if (is_word_view(a_kind) || is_word_view(b_kind) || (is_word_view(entry.output) && entry.kind != B::LoadW) ||
        is_reserved(a_kind) || is_reserved(b_kind) || is_reserved(entry.output)) {
        return fail();
    }
    const U first = entry.conversions[0], second = entry.conversions[1];
    if (first != U::Move && first != U::ToU32 && first != U::ToS64 && first != U::ToU64) return fail();
    if (second != U::Move && second != U::ToS64 && second != U::ToU64 && second != U::Mask5 && second != U::Mask6) {
        return fail();
    }
    if (is_float_arithmetic(entry.kind) || is_float_comparison(entry.kind)) {
        if (fields.relocation_type != 0) return fail();
        return emit_float_binary(entry, fields);
    }
    if (is_load(entry.kind) && folded_address(fields, swizzle_of(entry.kind))) return emit_load_at(entry, fields);
    std::optional<Operand> b;
    if (fields.relocation_type == 0) {
        b = integer_source(b_kind, fields, SLJIT_R3);
    } else if (fields.relocation_type == 6 && is_immediate(b_kind) &&
               (entry.kind == B::Add32 || entry.kind == B::Add64 || is_load(entry.kind))) {
        if (const std::optional<std::uint32_t> target = placed_target(fields)) {
            b = Operand::imm(static_cast<std::int16_t>(*target & 0xFFFF));
        } else {
            relocated_low_half(fields, SLJIT_R1);
            b = Operand::reg(SLJIT_R1);
        }
    } else {
        return fail();
    }
    std::optional<Operand> a = integer_source(a_kind, fields, SLJIT_R2);
    if (!a || !b) return fail();
    if (a->is_imm() && b->is_imm() && !is_load(entry.kind)) {
        // Two constants (li, move from zero): the result is a constant too.
        std::optional<Operand> output = integer_destination(entry.output, fields, SLJIT_R2);
        std::optional<sljit_sw> value = folded_constant(entry.kind, a->argw, b->argw);
        if (output && value) {
            sljit_emit_op1(compiler_, SLJIT_MOV, output->arg, output->argw, SLJIT_IMM, *value);
            return;
        }
    }
    if (a->is_imm() && (b->is_imm() || is_load(entry.kind))) {
        // The emitter wants at most one constant per operation.
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R0, 0, a->arg, a->argw);
        a = Operand::reg(SLJIT_R0);
    }
    if (is_load(entry.kind)) {
        add_address(SLJIT_R0, *a, *b, swizzle_of(entry.kind));
        return emit_load_at(entry, fields);
    }
    std::optional<Operand> output = integer_destination(entry.output, fields, SLJIT_R2);
    if (!output) return fail();
    emit_integer_binary(entry, *a, *b, *output);
}

void LiveGeneratorState::emit_load_at(const BinaryOpEntry& entry, const InstructionFields& fields) {
    if (entry.kind == B::LoadWL || entry.kind == B::LoadWR || entry.kind == B::LoadDL || entry.kind == B::LoadDR) {
        std::optional<Operand> output = integer_destination(entry.output, fields, SLJIT_R2);
        if (!output) return fail();
        return emit_unaligned_load(entry.kind, *output);
    }
    if (entry.kind == B::LoadW) {
        if (const std::optional<sljit_s32> kept = kept_single_word(entry.output, fields)) {
            sljit_emit_fop1(compiler_, SLJIT_MOV_F32, *kept, 0, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0);
            return;
        }
    }
    if (const std::optional<sljit_s32> kept = kept_double_bits(entry.output, fields); kept && entry.kind == B::LoadD) {
        // The doubleword's high word comes first: its two words swap places in one rotation.
        sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_R1, 0, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0);
        sljit_emit_op2(compiler_, SLJIT_ROTL, SLJIT_R1, 0, SLJIT_R1, 0, SLJIT_IMM, 32);
        sljit_emit_fcopy(compiler_, SLJIT_COPY_TO_F64, *kept, SLJIT_R1);
        return;
    }
    return emit_load(entry.kind, is_word_view(entry.output), integer_destination(entry.output, fields, SLJIT_R2));
}

void LiveGeneratorState::emit_integer_binary(const BinaryOpEntry& entry, Operand a, Operand b, Operand output) {
    sljit_compiler* c = compiler_;
    const bool is_signed = entry.conversions[0] == U::ToS64;
    // A guest register kept in a host register is computed in place; any other output is
    // computed in R0 and stored once.
    const bool in_place = output.arg != SLJIT_IMM && (output.arg & SLJIT_MEM) == 0;
    const sljit_s32 target = in_place ? output.arg : SLJIT_R0;
    // A sign-extending move writes only 32 bits to memory: extend in the register first. A
    // word-only function leaves a kept register loose, and extends what goes to the context.
    auto finish_32 = [&] {
        if (in_place && word_only_) return;
        sljit_emit_op1(c, SLJIT_MOV_S32, target, 0, target, 0);
        if (!in_place) sljit_emit_op1(c, SLJIT_MOV, output.arg, output.argw, SLJIT_R0, 0);
    };
    // Bitwise operations on whole registers give whole registers, and so does a mask by a
    // non-negative constant (andi), whatever it masks.
    const bool bitwise =
        entry.kind == B::And64 || entry.kind == B::Or64 || entry.kind == B::Xor64 || entry.kind == B::Nor64;
    const auto mask = [](Operand operand) { return operand.is_imm() && operand.argw >= 0; };
    const bool whole = (bitwise && is_whole(a) && is_whole(b)) || (entry.kind == B::And64 && (mask(a) || mask(b)));
    result_whole_ = whole;
    auto finish_64 = [&] {
        if (in_place) return;
        if (word_only_ && !whole) sljit_emit_op1(c, SLJIT_MOV_S32, SLJIT_R0, 0, SLJIT_R0, 0);
        sljit_emit_op1(c, SLJIT_MOV, output.arg, output.argw, SLJIT_R0, 0);
    };
    // Words compare as their sign extensions do.
    const sljit_s32 width = word_only_ ? SLJIT_32 : 0;
    auto compare = [&](sljit_s32 set, sljit_s32 type) {
        sljit_emit_op2u(c, SLJIT_SUB | width | set, a.arg, a.argw, b.arg, b.argw);
        // Writing the flags' value to a register leaves the flags as they are.
        sljit_emit_op_flags(c, SLJIT_MOV, output.arg, output.argw, type);
        last_comparison_ = type;
    };
    switch (entry.kind) {
        case B::Add32:
            if (narrow_) {
                sljit_emit_op2(c, SLJIT_ADD, target, 0, a.arg, a.argw, b.arg, b.argw);
                return finish_64();
            }
            if (b.is_imm() && b.argw == 0) {
                // Adding nothing (a jump table's entry address) only sign-extends.
                sljit_emit_op1(c, SLJIT_MOV_S32, target, 0, a.arg, a.argw);
                return finish_64();
            }
            sljit_emit_op2(c, SLJIT_ADD32, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_32();
        case B::Sub32:
            if (narrow_) {
                sljit_emit_op2(c, SLJIT_SUB, target, 0, a.arg, a.argw, b.arg, b.argw);
                return finish_64();
            }
            if (in_place && target == b.arg && target != a.arg && !(a.is_imm() && a.argw == 0)) {
                // x = a - x (the end of a multiplication by 2^n - 1): subtracting in place would
                // take a negation after it, a chain of two; aside it is one and a move. (A
                // negation, 0 - x, is one in place.)
                sljit_emit_op2(c, SLJIT_SUB32, SLJIT_R0, 0, a.arg, a.argw, b.arg, b.argw);
                sljit_emit_op1(c, word_only_ ? SLJIT_MOV32 : SLJIT_MOV_S32, target, 0, SLJIT_R0, 0);
                return;
            }
            sljit_emit_op2(c, SLJIT_SUB32, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_32();
        case B::Add64:
            sljit_emit_op2(c, SLJIT_ADD, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_64();
        case B::Sub64:
            sljit_emit_op2(c, SLJIT_SUB, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_64();
        case B::And64:
            sljit_emit_op2(c, SLJIT_AND, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_64();
        case B::Or64:
            if (b.is_imm() && b.argw == 0) {
                // A register move.
                sljit_emit_op1(c, SLJIT_MOV, target, 0, a.arg, a.argw);
                return finish_64();
            }
            sljit_emit_op2(c, SLJIT_OR, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_64();
        case B::Xor64:
            sljit_emit_op2(c, SLJIT_XOR, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_64();
        case B::Nor64:
            if ((a.is_imm() && a.argw == 0) || (b.is_imm() && b.argw == 0)) {
                // not, as nor with zero: one inversion of the other operand.
                const Operand other = a.is_imm() && a.argw == 0 ? b : a;
                sljit_emit_op2(c, SLJIT_XOR, target, 0, other.arg, other.argw, SLJIT_IMM, -1);
                return finish_64();
            }
            sljit_emit_op2(c, SLJIT_OR, target, 0, a.arg, a.argw, b.arg, b.argw);
            sljit_emit_op2(c, SLJIT_XOR, target, 0, target, 0, SLJIT_IMM, -1);
            return finish_64();
        case B::Sll32:
            if (narrow_) {
                sljit_emit_op2(c, SLJIT_SHL, target, 0, a.arg, a.argw, b.arg, b.argw);
                return finish_64();
            }
            sljit_emit_op2(c, SLJIT_MSHL32, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_32();
        case B::Srl32:
            sljit_emit_op2(c, SLJIT_MLSHR32, target, 0, a.arg, a.argw, b.arg, b.argw);
            // A shift by a constant of at least one clears bit 31, and where a 32-bit operation
            // clears the upper half the value is already its own sign extension.
            if (kWordOperationsClearUpperHalf && b.is_imm() && (b.argw & 31) != 0) {
                result_whole_ = true;
                return finish_64();
            }
            return finish_32();
        case B::Sra32:
            // The whole 64-bit value shifts, then its low word is sign-extended (in a word-only
            // function the value is its low word's sign extension). A word's shift by a register
            // takes the count's low five bits itself, from wherever the count is kept.
            if (b.is_imm()) {
                sljit_emit_op2(c, SLJIT_ASHR | width, target, 0, a.arg, a.argw, SLJIT_IMM, b.argw & 31);
            } else if (word_only_) {
                sljit_emit_op2(c, SLJIT_MASHR32, target, 0, a.arg, a.argw, b.arg, b.argw);
            } else {
                sljit_emit_op2(c, SLJIT_AND, SLJIT_R1, 0, b.arg, b.argw, SLJIT_IMM, 31);
                sljit_emit_op2(c, SLJIT_ASHR | width, target, 0, a.arg, a.argw, SLJIT_R1, 0);
            }
            return finish_32();
        case B::Sll64:
            sljit_emit_op2(c, SLJIT_MSHL, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_64();
        case B::Srl64:
            sljit_emit_op2(c, SLJIT_MLSHR, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_64();
        case B::Sra64:
            sljit_emit_op2(c, SLJIT_MASHR, target, 0, a.arg, a.argw, b.arg, b.argw);
            return finish_64();
        case B::Equal:
            return compare(SLJIT_SET_Z, SLJIT_EQUAL);
        case B::NotEqual:
            return compare(SLJIT_SET_Z, SLJIT_NOT_EQUAL);
        case B::Less:
            return is_signed ? compare(SLJIT_SET_SIG_LESS, SLJIT_SIG_LESS) : compare(SLJIT_SET_LESS, SLJIT_LESS);
        case B::LessEq:
            return is_signed ? compare(SLJIT_SET_SIG_LESS_EQUAL, SLJIT_SIG_LESS_EQUAL)
                             : compare(SLJIT_SET_LESS_EQUAL, SLJIT_LESS_EQUAL);
        case B::Greater:
            return is_signed ? compare(SLJIT_SET_SIG_GREATER, SLJIT_SIG_GREATER)
                             : compare(SLJIT_SET_GREATER, SLJIT_GREATER);
        case B::GreaterEq:
            return is_signed ? compare(SLJIT_SET_SIG_GREATER_EQUAL, SLJIT_SIG_GREATER_EQUAL)
                             : compare(SLJIT_SET_GREATER_EQUAL, SLJIT_GREATER_EQUAL);
        case B::False:
            sljit_emit_op1(c, SLJIT_MOV, output.arg, output.argw, SLJIT_IMM, 0);
            return;
        default:
            return fail();
    }
}

// R0 holds the host offset of the bytes to load.
void LiveGeneratorState::emit_load(BinaryOpKind kind, bool into_word, std::optional<Operand> output) {
    sljit_compiler* c = compiler_;
    if (!output) return fail();
    sljit_s32 move = SLJIT_MOV_S32;
    switch (kind) {
        case B::LoadD:
            load_doubleword(SLJIT_R0, SLJIT_R1, SLJIT_R3);
            sljit_emit_op1(c, SLJIT_MOV, output->arg, output->argw, SLJIT_R1, 0);
            return;
        case B::LoadW:
            move = SLJIT_MOV_S32;
            break;
        case B::LoadWU:
            move = SLJIT_MOV_U32;
            break;
        case B::LoadH:
        case B::LoadHU:
            move = kind == B::LoadH ? SLJIT_MOV_S16 : SLJIT_MOV_U16;
            break;
        case B::LoadB:
        case B::LoadBU:
            move = kind == B::LoadB ? SLJIT_MOV_S8 : SLJIT_MOV_U8;
            break;
        default:
            return fail();
    }
    if (!into_word && output->arg != SLJIT_IMM && (output->arg & SLJIT_MEM) == 0) {
        // Straight into the host register that keeps the guest register.
        sljit_emit_op1(c, move, output->arg, 0, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0);
        return;
    }
    sljit_emit_op1(c, move, SLJIT_R1, 0, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0);
    // A load into a float register's word (lwc1) writes only that word.
    sljit_emit_op1(c, into_word ? SLJIT_MOV32 : SLJIT_MOV, output->arg, output->argw, SLJIT_R1, 0);
}

// R0 holds the guest address of an unaligned access to a word (or doubleword). Afterwards R0
// holds the aligned unit's address, R2 the unit as memory holds it (a word read with
// `word_move`), and R1 the shift in bits that lines the access's bytes up with the unit.
void LiveGeneratorState::unaligned_unit(bool doubleword, bool left, sljit_s32 word_move) {
    sljit_compiler* c = compiler_;
    const sljit_sw m = doubleword ? 7 : 3;
    sljit_emit_op2(c, SLJIT_AND, SLJIT_R1, 0, SLJIT_R0, 0, SLJIT_IMM, m);  // k
    sljit_emit_op2(c, SLJIT_AND, SLJIT_R0, 0, SLJIT_R0, 0, SLJIT_IMM, ~m);
    if (doubleword) {
        load_doubleword(SLJIT_R0, SLJIT_R2, SLJIT_R3);
    } else {
        sljit_emit_op1(c, word_move, SLJIT_R2, 0, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0);
    }
    if (!left) sljit_emit_op2(c, SLJIT_SUB, SLJIT_R1, 0, SLJIT_IMM, m, SLJIT_R1, 0);
    sljit_emit_op2(c, SLJIT_SHL, SLJIT_R1, 0, SLJIT_R1, 0, SLJIT_IMM, 3);  // s
}

// R0 holds the guest address; the result is merged into the output under the mask.
void LiveGeneratorState::emit_unaligned_load(BinaryOpKind kind, Operand output) {
    sljit_compiler* c = compiler_;
    const bool doubleword = kind == B::LoadDL || kind == B::LoadDR;
    const bool left = kind == B::LoadWL || kind == B::LoadDL;
    unaligned_unit(doubleword, left, SLJIT_MOV_S32);
    if (doubleword) {
        sljit_emit_op2(c, left ? SLJIT_SHL : SLJIT_LSHR, SLJIT_R3, 0, SLJIT_IMM, -1, SLJIT_R1, 0);
        sljit_emit_op2(c, left ? SLJIT_SHL : SLJIT_LSHR, SLJIT_R2, 0, SLJIT_R2, 0, SLJIT_R1, 0);
    } else {
        sljit_emit_op2(c, left ? SLJIT_SHL32 : SLJIT_LSHR32, SLJIT_R3, 0, SLJIT_IMM, 0xFFFFFFFF, SLJIT_R1, 0);
        sljit_emit_op1(c, SLJIT_MOV_S32, SLJIT_R3, 0, SLJIT_R3, 0);
        sljit_emit_op2(c, left ? SLJIT_SHL : SLJIT_LSHR, SLJIT_R2, 0, SLJIT_R2, 0, SLJIT_R1, 0);
        if (left) sljit_emit_op1(c, SLJIT_MOV_S32, SLJIT_R2, 0, SLJIT_R2, 0);
    }
    sljit_emit_op2(c, SLJIT_AND, SLJIT_R2, 0, SLJIT_R2, 0, SLJIT_R3, 0);
    sljit_emit_op2(c, SLJIT_XOR, SLJIT_R3, 0, SLJIT_R3, 0, SLJIT_IMM, -1);
    sljit_emit_op2(c, SLJIT_AND, SLJIT_R3, 0, SLJIT_R3, 0, output.arg, output.argw);
    sljit_emit_op2(c, SLJIT_OR, output.arg, output.argw, SLJIT_R3, 0, SLJIT_R2, 0);
}

void LiveGeneratorState::emit_float_binary(const BinaryOpEntry& entry, const InstructionFields& fields) {
    sljit_compiler* c = compiler_;
    const Operand a = float_slot(entry.operands[0], fields);
    const Operand b = float_slot(entry.operands[1], fields);
    const bool single = entry.kind == B::AddFloat || entry.kind == B::SubFloat || entry.kind == B::MulFloat ||
                        entry.kind == B::DivFloat || entry.kind == B::EqualFloat || entry.kind == B::LessFloat ||
                        entry.kind == B::LessEqFloat;
    const sljit_s32 width = single ? SLJIT_32 : 0;
    sljit_s32 op = 0;
    switch (entry.kind) {
        case B::AddFloat:
        case B::AddDouble:
            op = SLJIT_ADD_F64;
            break;
        case B::SubFloat:
        case B::SubDouble:
            op = SLJIT_SUB_F64;
            break;
        case B::MulFloat:
        case B::MulDouble:
            op = SLJIT_MUL_F64;
            break;
        case B::DivFloat:
        case B::DivDouble:
            op = SLJIT_DIV_F64;
            break;
        default: {
            // A comparison is false when an operand is NaN (the ordered forms).
            sljit_s32 set = SLJIT_SET_ORDERED_EQUAL, type = SLJIT_ORDERED_EQUAL;
            if (entry.kind == B::LessFloat || entry.kind == B::LessDouble) {
                set = SLJIT_SET_ORDERED_LESS;
                type = SLJIT_ORDERED_LESS;
            } else if (entry.kind == B::LessEqFloat || entry.kind == B::LessEqDouble) {
                set = SLJIT_SET_ORDERED_LESS_EQUAL;
                type = SLJIT_ORDERED_LESS_EQUAL;
            }
            sljit_emit_fop1(c, SLJIT_CMP_F64 | width | set, a.arg, a.argw, b.arg, b.argw);
            sljit_emit_op_flags(c, SLJIT_MOV, kCondition, 0, type);
            return;
        }
    }
    const Operand output = float_slot(entry.output, fields);
    const bool commutes = op == SLJIT_ADD_F64 || op == SLJIT_MUL_F64;
    if ((output.arg & SLJIT_MEM) == 0 && (output.arg == a.arg || (output.arg == b.arg && commutes))) {
        // In place in the host register that keeps the result.
        sljit_emit_fop2(c, op | width, output.arg, 0, a.arg, a.argw, b.arg, b.argw);
        return;
    }
    // Elsewhere the first operand is copied to the result's register first, and a copy between
    // float registers keeps the upper half of its destination: that register is cleared before,
    // so that the operation does not wait for whatever wrote it last (a division of the previous
    // turn of a loop, say). Where the result's register is the second operand, the result is
    // computed apart and copied over.
    const bool apart = (output.arg & SLJIT_MEM) != 0 || output.arg == b.arg;
    const sljit_s32 result = apart ? SLJIT_FR0 : output.arg;
    if ((a.arg & SLJIT_MEM) == 0) start_float_chain(result);
    sljit_emit_fop2(c, op | width, result, 0, a.arg, a.argw, b.arg, b.argw);
    if (apart) sljit_emit_fop1(c, SLJIT_MOV_F64 | width, output.arg, output.argw, SLJIT_FR0, 0);
}

void LiveGeneratorState::start_float_chain(sljit_s32 reg) { sljit_emit_fset64(compiler_, reg, 0.0); }

// mov.s and mov.d between registers kept at the move's width: the kept value moves in the host,
// and for a single the slot's upper half (which the move copies too) moves in the context.
bool LiveGeneratorState::move_between_kept_floats(const UnaryOpEntry& entry, const InstructionFields& fields) {
    if (entry.kind != U::Move || !is_float_value_operand(entry.input) || !is_float_value_operand(entry.output) ||
        is_double_operand(entry.input) != is_double_operand(entry.output)) {
        return false;
    }
    const Operand input = float_slot(entry.input, fields), output = float_slot(entry.output, fields);
    if ((input.arg & SLJIT_MEM) != 0 || (output.arg & SLJIT_MEM) != 0) return false;
    const bool single = !is_double_operand(entry.input);
    if (output.arg != input.arg) {
        start_float_chain(output.arg);
        sljit_emit_fop1(compiler_, single ? SLJIT_MOV_F32 : SLJIT_MOV_F64, output.arg, 0, input.arg, 0);
    }
    if (single) {
        const auto upper = [&](O kind) {
            return kFloatRegisters + 8 * static_cast<sljit_sw>(float_register_of(kind, fields)) + 4;
        };
        sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R0, 0, SLJIT_MEM1(kContext), upper(entry.input));
        sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_MEM1(kContext), upper(entry.output), SLJIT_R0, 0);
    }
    return true;
}

void LiveGeneratorState::unary_operation(const UnaryOpEntry& entry, const InstructionFields& fields) {
    if (is_general_register(entry.output) && general_register_of(entry.output, fields) == 0) return;
    if (move_between_kept_floats(entry, fields)) return;
    const O kinds[] = {entry.output, entry.input};
    const bool general = entry.kind == U::LoadUpper || entry.kind == U::Move || entry.kind == U::ToS32 ||
                         entry.kind == U::FloatBitsToS32;
    const std::vector<std::size_t> set_aside =
        set_aside_floats(kinds, 2, 1, fields, general ? takes_none : takes_values);
    const bool lends = needs_four_scratch(kinds, 2, fields);
    if (lends) lend_scratch_registers();
    emit_unary(entry, fields);
    take_back_floats(set_aside);
    if (lends) take_back_scratch_registers();
}

void LiveGeneratorState::emit_unary(const UnaryOpEntry& entry, const InstructionFields& fields) {
    sljit_compiler* c = compiler_;
    if (is_general_register(entry.output)) {
        small_[general_register_of(entry.output, fields)] = false;
        // Only a move copies a loose value; the other operations write whole registers.
        loose_[general_register_of(entry.output, fields)] = entry.kind == U::Move;
    }
    if ((is_word_view(entry.input) && is_word_view(entry.output)) || is_reserved(entry.input) ||
        is_reserved(entry.output)) {
        return fail();
    }
    if (fields.relocation_type != 0) {
        if (fields.relocation_type != 5 || entry.kind != U::LoadUpper || entry.input != O::ImmU16) return fail();
        std::optional<Operand> output = integer_destination(entry.output, fields, SLJIT_R2);
        if (!output) return fail();
        // The relocated address less its sign-extended low half: adding the low half later
        // gives the address.
        if (const std::optional<std::uint32_t> target = placed_target(fields)) {
            const std::uint32_t upper =
                *target - static_cast<std::uint32_t>(static_cast<std::int16_t>(*target & 0xFFFF));
            sljit_emit_op1(c, SLJIT_MOV, output->arg, output->argw, SLJIT_IMM, static_cast<std::int32_t>(upper));
            if (is_general_register(entry.output)) loose_[general_register_of(entry.output, fields)] = false;
            return;
        }
        relocated_address(fields, SLJIT_R0);
        sljit_emit_op1(c, SLJIT_MOV_S16, SLJIT_R1, 0, SLJIT_R0, 0);
        sljit_emit_op2(c, SLJIT_SUB32, SLJIT_R0, 0, SLJIT_R0, 0, SLJIT_R1, 0);
        sljit_emit_op1(c, SLJIT_MOV_S32, SLJIT_R0, 0, SLJIT_R0, 0);
        sljit_emit_op1(c, SLJIT_MOV, output->arg, output->argw, SLJIT_R0, 0);
        return;
    }
    switch (entry.kind) {
        case U::LoadUpper: {
            std::optional<Operand> output = integer_destination(entry.output, fields, SLJIT_R2);
            if (!output || entry.input != O::ImmU16) return fail();
            const auto value = static_cast<std::int32_t>(std::uint32_t{fields.imm16} << 16);
            sljit_emit_op1(c, SLJIT_MOV, output->arg, output->argw, SLJIT_IMM, value);
            return;
        }
        case U::Move: {
            // A function that never reads hi keeps no hi (its register may keep a guest one).
            if (entry.output == O::Hi && !hi_read_) return;
            std::optional<Operand> input = integer_source(entry.input, fields, SLJIT_R3);
            if (!input) return fail();
            sljit_s32 load = is_word_view(entry.input) ? SLJIT_MOV_U32 : SLJIT_MOV;
            if (is_general_register(entry.output)) {
                const Operand output = general_register(general_register_of(entry.output, fields));
                if (!output.is_imm() && (output.arg & SLJIT_MEM) == 0) {
                    sljit_emit_op1(c, load, output.arg, 0, input->arg, input->argw);
                    return;
                }
                // What may be a loose value goes to the context sign-extended.
                if (word_only_ && !is_whole(*input)) load = SLJIT_MOV_S32;
            }
            sljit_emit_op1(c, load, SLJIT_R0, 0, input->arg, input->argw);
            std::optional<Operand> output = integer_destination(entry.output, fields, SLJIT_R2);
            if (!output) return fail();
            // A move into a float register's word writes only that word; any other move copies
            // the whole 64-bit slot (so mov.s copies the register's upper half too).
            sljit_emit_op1(c, is_word_view(entry.output) ? SLJIT_MOV32 : SLJIT_MOV, output->arg, output->argw, SLJIT_R0,
                           0);
            return;
        }
        case U::ToS32:
        case U::FloatBitsToS32: {
            std::optional<Operand> input = integer_source(entry.input, fields, SLJIT_R3);
            std::optional<Operand> output = integer_destination(entry.output, fields, SLJIT_R2);
            if (!input || !output) return fail();
            sljit_emit_op1(c, SLJIT_MOV_S32, SLJIT_R0, 0, input->arg, input->argw);
            sljit_emit_op1(c, SLJIT_MOV, output->arg, output->argw, SLJIT_R0, 0);
            return;
        }
        default:
            return emit_float_unary(entry, fields);
    }
}

void LiveGeneratorState::emit_float_unary(const UnaryOpEntry& entry, const InstructionFields& fields) {
    sljit_compiler* c = compiler_;
    const Operand input = float_slot(entry.input, fields);
    // The operations below write FR0 in part (a conversion, a negation from a register): it is
    // cleared first, as is a result's register that is not the input's.
    start_float_chain(SLJIT_FR0);
    // Stores the float result in FR0 to the output slot.
    auto store_float = [&](bool single) {
        const Operand output = float_slot(entry.output, fields);
        if ((output.arg & SLJIT_MEM) == 0 && output.arg != input.arg) start_float_chain(output.arg);
        sljit_emit_fop1(c, single ? SLJIT_MOV_F32 : SLJIT_MOV_F64, output.arg, output.argw, SLJIT_FR0, 0);
    };
    // Converts the input with an integer of the given width into FR0.
    auto from_integer = [&](sljit_s32 op, bool word_input) {
        const Operand source =
            word_input ? word_view(float_register_of(entry.input, fields), SLJIT_R3) : float_slot(entry.input, fields);
        sljit_emit_fop1(c, op, SLJIT_FR0, 0, source.arg, source.argw);
    };
    // Calls a conversion helper on the input; its integer result goes to the output.
    auto to_integer = [&](const void* helper, bool single, bool long_result) {
        sljit_emit_fop1(c, single ? SLJIT_MOV_F32 : SLJIT_MOV_F64, SLJIT_FR0, 0, input.arg, input.argw);
        const sljit_s32 types = long_result ? (single ? SLJIT_ARGS1(W, F32) : SLJIT_ARGS1(W, F64))
                                            : (single ? SLJIT_ARGS1(32, F32) : SLJIT_ARGS1(32, F64));
        call_native(types, helper);
        if (long_result) {
            const Operand output = float_slot(entry.output, fields);
            sljit_emit_op1(c, SLJIT_MOV, output.arg, output.argw, SLJIT_R0, 0);
        } else {
            const Operand output = word_view(float_register_of(entry.output, fields), SLJIT_R1);
            sljit_emit_op1(c, SLJIT_MOV32, output.arg, output.argw, SLJIT_R0, 0);
        }
    };
    auto square_root = [&](const void* helper, bool single) {
        sljit_emit_fop1(c, single ? SLJIT_MOV_F32 : SLJIT_MOV_F64, SLJIT_FR0, 0, input.arg, input.argw);
        call_native(single ? SLJIT_ARGS1(F32, F32) : SLJIT_ARGS1(F64, F64), helper);
        store_float(single);
    };
    switch (entry.kind) {
        case U::NegateFloat:
        case U::AbsFloat:
            sljit_emit_fop1(c, entry.kind == U::NegateFloat ? SLJIT_NEG_F32 : SLJIT_ABS_F32, SLJIT_FR0, 0, input.arg,
                            input.argw);
            return store_float(true);
        case U::NegateDouble:
        case U::AbsDouble:
            sljit_emit_fop1(c, entry.kind == U::NegateDouble ? SLJIT_NEG_F64 : SLJIT_ABS_F64, SLJIT_FR0, 0, input.arg,
                            input.argw);
            return store_float(false);
        case U::SqrtFloat:
            return square_root(entry_of(&square_root_single), true);
        case U::SqrtDouble:
            return square_root(entry_of(&square_root_double), false);
        case U::ConvertSFromW:
            from_integer(SLJIT_CONV_F32_FROM_S32, true);
            return store_float(true);
        case U::ConvertDFromW:
            from_integer(SLJIT_CONV_F64_FROM_S32, true);
            return store_float(false);
        case U::ConvertSFromL:
            from_integer(SLJIT_CONV_F32_FROM_SW, false);
            return store_float(true);
        case U::ConvertDFromL:
            from_integer(SLJIT_CONV_F64_FROM_SW, false);
            return store_float(false);
        case U::ConvertDFromS:
            sljit_emit_fop1(c, SLJIT_CONV_F64_FROM_F32, SLJIT_FR0, 0, input.arg, input.argw);
            return store_float(false);
        case U::ConvertSFromD:
            sljit_emit_fop1(c, SLJIT_CONV_F32_FROM_F64, SLJIT_FR0, 0, input.arg, input.argw);
            return store_float(true);
        case U::ConvertWFromS:
            return to_integer(entry_of(&convert_single_to_word), true, false);
        case U::ConvertWFromD:
            return to_integer(entry_of(&convert_double_to_word), false, false);
        case U::ConvertLFromS:
            return to_integer(entry_of(&convert_single_to_long), true, true);
        case U::ConvertLFromD:
            return to_integer(entry_of(&convert_double_to_long), false, true);
        case U::TruncateWFromS:
            return to_integer(entry_of(&truncate_single), true, false);
        case U::TruncateWFromD:
            return to_integer(entry_of(&truncate_double), false, false);
        case U::RoundWFromS:
            return to_integer(entry_of(&round_single), true, false);
        case U::RoundWFromD:
            return to_integer(entry_of(&round_double), false, false);
        case U::CeilWFromS:
            return to_integer(entry_of(&ceil_single), true, false);
        case U::CeilWFromD:
            return to_integer(entry_of(&ceil_double), false, false);
        case U::FloorWFromS:
            return to_integer(entry_of(&floor_single), true, false);
        case U::FloorWFromD:
            return to_integer(entry_of(&floor_double), false, false);
        default:
            return fail();
    }
}

void LiveGeneratorState::store_operation(const StoreOpEntry& entry, const InstructionFields& fields) {
    bool (*native)(O) = takes_none;
    if (entry.kind == StoreOpKind::StoreWCop1) native = takes_word;
    if (entry.kind == StoreOpKind::StoreDCop1) native = takes_bits;
    const bool from_double = entry.kind == StoreOpKind::StoreDCop1 && kept_double_bits(entry.value, fields);
    const std::vector<std::size_t> set_aside = set_aside_floats(&entry.value, 1, 0, fields, native);
    const bool lends = needs_four_scratch(&entry.value, 1, fields) ||
                       (entry.kind != StoreOpKind::StoreW && entry.kind != StoreOpKind::StoreWCop1 &&
                        entry.kind != StoreOpKind::StoreH && entry.kind != StoreOpKind::StoreB && !from_double);
    if (lends) lend_scratch_registers();
    emit_store(entry, fields);
    take_back_floats(set_aside);
    if (lends) take_back_scratch_registers();
}

void LiveGeneratorState::emit_store(const StoreOpEntry& entry, const InstructionFields& fields) {
    sljit_compiler* c = compiler_;
    if (fields.relocation_type != 0 && fields.relocation_type != 6) return fail();
    if (is_reserved(entry.value)) return fail();
    if (!folded_address(fields, swizzle_of(entry.kind))) guest_address(fields, SLJIT_R0, swizzle_of(entry.kind));
    if (entry.kind == StoreOpKind::StoreWCop1) {
        if (const std::optional<sljit_s32> kept = kept_single_word(entry.value, fields)) {
            sljit_emit_fop1(c, SLJIT_MOV_F32, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0, *kept, 0);
            return;
        }
    }
    if (const std::optional<sljit_s32> kept = kept_double_bits(entry.value, fields);
        kept && entry.kind == StoreOpKind::StoreDCop1) {
        sljit_emit_fcopy(c, SLJIT_COPY_FROM_F64, *kept, SLJIT_R1);
        sljit_emit_op2(c, SLJIT_ROTL, SLJIT_R1, 0, SLJIT_R1, 0, SLJIT_IMM, 32);
        sljit_emit_op1(c, SLJIT_MOV, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0, SLJIT_R1, 0);
        return;
    }
    std::optional<Operand> value = integer_source(entry.value, fields, SLJIT_R3);
    if (!value) return fail();
    switch (entry.kind) {
        case StoreOpKind::StoreD:
        case StoreOpKind::StoreDCop1:
            sljit_emit_op1(c, SLJIT_MOV, SLJIT_R1, 0, value->arg, value->argw);
            return store_doubleword(SLJIT_R0, SLJIT_R1, SLJIT_R2);
        case StoreOpKind::StoreW:
        case StoreOpKind::StoreWCop1:
            if (!value->is_imm() && (value->arg & SLJIT_MEM) == 0) {
                sljit_emit_op1(c, SLJIT_MOV32, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0, value->arg, 0);
                return;
            }
            sljit_emit_op1(c, SLJIT_MOV32, SLJIT_R1, 0, value->arg, value->argw);
            sljit_emit_op1(c, SLJIT_MOV32, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0, SLJIT_R1, 0);
            return;
        case StoreOpKind::StoreH:
        case StoreOpKind::StoreB: {
            // A kept register's low bits are stored straight from it.
            Operand part = *value;
            if ((part.arg & SLJIT_MEM) != 0) {
                sljit_emit_op1(c, SLJIT_MOV32, SLJIT_R1, 0, part.arg, part.argw);
                part = Operand::reg(SLJIT_R1);
            }
            const bool half = entry.kind == StoreOpKind::StoreH;
            sljit_emit_op1(c, half ? SLJIT_MOV_U16 : SLJIT_MOV_U8, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0, part.arg,
                           part.argw);
            return;
        }
        default:
            return emit_unaligned_store(entry.kind, *value);
    }
}

// R0 holds the guest address; only the bytes the mask selects are written.
void LiveGeneratorState::emit_unaligned_store(StoreOpKind kind, Operand value) {
    sljit_compiler* c = compiler_;
    const bool doubleword = kind == StoreOpKind::StoreDL || kind == StoreOpKind::StoreDR;
    const bool left = kind == StoreOpKind::StoreWL || kind == StoreOpKind::StoreDL;
    if (!doubleword && !left && kind != StoreOpKind::StoreWR) return fail();
    unaligned_unit(doubleword, left, SLJIT_MOV32);  // R2: M, the aligned unit now in memory
    // value = v shifted, mask = all ones of the unit's width shifted the same way.
    sljit_emit_op1(c, SLJIT_MOV, SLJIT_R3, 0, value.arg, value.argw);
    sljit_emit_op2(c, left ? SLJIT_LSHR : SLJIT_SHL, SLJIT_R3, 0, SLJIT_R3, 0, SLJIT_R1, 0);
    if (doubleword) {
        sljit_emit_op2(c, left ? SLJIT_LSHR : SLJIT_SHL, SLJIT_R1, 0, SLJIT_IMM, -1, SLJIT_R1, 0);
    } else {
        sljit_emit_op2(c, left ? SLJIT_LSHR32 : SLJIT_SHL32, SLJIT_R1, 0, SLJIT_IMM, 0xFFFFFFFF, SLJIT_R1, 0);
    }
    const sljit_s32 width = doubleword ? 0 : SLJIT_32;
    sljit_emit_op2(c, SLJIT_AND | width, SLJIT_R3, 0, SLJIT_R3, 0, SLJIT_R1, 0);
    sljit_emit_op2(c, SLJIT_XOR | width, SLJIT_R1, 0, SLJIT_R1, 0, SLJIT_IMM, -1);
    sljit_emit_op2(c, SLJIT_AND | width, SLJIT_R2, 0, SLJIT_R2, 0, SLJIT_R1, 0);
    sljit_emit_op2(c, SLJIT_OR | width, SLJIT_R2, 0, SLJIT_R2, 0, SLJIT_R3, 0);
    if (doubleword) return store_doubleword(SLJIT_R0, SLJIT_R2, SLJIT_R1);
    sljit_emit_op1(c, SLJIT_MOV32, SLJIT_MEM2(kMemoryBase, SLJIT_R0), 0, SLJIT_R2, 0);
}

Operand LiveGeneratorState::hi_place() const {
    if (hi_lo_in_context_) return Operand::mem(kContext, static_cast<sljit_sw>(offsetof(GuestCpuContext, hi)));
    return Operand::reg(kHi);
}

Operand LiveGeneratorState::lo_place() const {
    if (hi_lo_in_context_) return Operand::mem(kContext, static_cast<sljit_sw>(offsetof(GuestCpuContext, lo)));
    return Operand::reg(kLo);
}

// A sign-extending move writes only 32 bits to memory: a slot gets the source extended in place.
void LiveGeneratorState::write_hi_lo(Operand place, sljit_s32 move, sljit_s32 source) {
    if ((place.arg & SLJIT_MEM) == 0) {
        sljit_emit_op1(compiler_, move, place.arg, 0, source, 0);
        return;
    }
    if (move != SLJIT_MOV) sljit_emit_op1(compiler_, move, source, 0, source, 0);
    sljit_emit_op1(compiler_, SLJIT_MOV, place.arg, place.argw, source, 0);
}

// a and b are in R0 and R1 as the instruction reads them (sign- or zero-extended words for div
// and divu, whole registers for ddiv and ddivu).
void LiveGeneratorState::emit_division(InstructionId id) {
    sljit_compiler* c = compiler_;
    const bool is_signed = id == InstructionId::div || id == InstructionId::ddiv;
    const bool word = id == InstructionId::div || id == InstructionId::divu;
    sljit_jump* by_zero = sljit_emit_cmp(c, SLJIT_EQUAL, SLJIT_R1, 0, SLJIT_IMM, 0);
    if (id == InstructionId::ddiv) {
        // The one quotient that does not fit: the divisor is taken as 1.
        sljit_jump* not_minimum =
            sljit_emit_cmp(c, SLJIT_NOT_EQUAL, SLJIT_R0, 0, SLJIT_IMM, std::numeric_limits<sljit_sw>::min());
        sljit_jump* not_minus_one = sljit_emit_cmp(c, SLJIT_NOT_EQUAL, SLJIT_R1, 0, SLJIT_IMM, -1);
        sljit_emit_op1(c, SLJIT_MOV, SLJIT_R1, 0, SLJIT_IMM, 1);
        sljit_label* divide = sljit_emit_label(c);
        sljit_set_label(not_minimum, divide);
        sljit_set_label(not_minus_one, divide);
    }
    sljit_emit_op0(c, is_signed ? SLJIT_DIVMOD_SW : SLJIT_DIVMOD_UW);
    const sljit_s32 move = word ? SLJIT_MOV_S32 : SLJIT_MOV;
    write_hi_lo(lo_place(), move, SLJIT_R0);
    if (computes_hi()) write_hi_lo(hi_place(), move, SLJIT_R1);
    sljit_jump* done = sljit_emit_jump(c, SLJIT_JUMP);
    // A zero divisor: hi gets the dividend; lo gets -1, or 1 for a negative signed dividend.
    // (Extending the dividend in place changes only an unsigned one, which is not looked at
    // again.)
    sljit_set_label(by_zero, sljit_emit_label(c));
    if (computes_hi()) write_hi_lo(hi_place(), move, SLJIT_R0);
    const Operand lo = lo_place();
    sljit_emit_op1(c, SLJIT_MOV, lo.arg, lo.argw, SLJIT_IMM, -1);
    if (is_signed) {
        sljit_jump* not_negative = sljit_emit_cmp(c, SLJIT_SIG_GREATER_EQUAL, SLJIT_R0, 0, SLJIT_IMM, 0);
        sljit_emit_op1(c, SLJIT_MOV, lo.arg, lo.argw, SLJIT_IMM, 1);
        sljit_set_label(not_negative, sljit_emit_label(c));
    }
    sljit_set_label(done, sljit_emit_label(c));
}

void LiveGeneratorState::mul_div(InstructionId id, std::uint32_t rs, std::uint32_t rt) {
    sljit_compiler* c = compiler_;
    InstructionFields fields;
    fields.rs = rs;
    fields.rt = rt;
    const Operand a = *integer_source(O::Rs, fields, SLJIT_R2);
    const Operand b = *integer_source(O::Rt, fields, SLJIT_R3);
    switch (id) {
        case InstructionId::mult:
        case InstructionId::multu: {
            if (!computes_hi()) {
                // The low word of the product is the same for both signednesses. In a word-only
                // function lo may hold it loose, as a kept register may (mflo copies it as such).
                const Operand lo = lo_place();
                if (word_only_ && (lo.arg & SLJIT_MEM) == 0) {
                    sljit_emit_op2(c, SLJIT_MUL32, lo.arg, 0, a.arg, a.argw, b.arg, b.argw);
                    return;
                }
                sljit_emit_op2(c, SLJIT_MUL32, SLJIT_R0, 0, a.arg, a.argw, b.arg, b.argw);
                write_hi_lo(lo, SLJIT_MOV_S32, SLJIT_R0);
                return;
            }
            const sljit_s32 widen = id == InstructionId::mult ? SLJIT_MOV_S32 : SLJIT_MOV_U32;
            sljit_emit_op1(c, widen, SLJIT_R0, 0, a.arg, a.argw);
            sljit_emit_op1(c, widen, SLJIT_R1, 0, b.arg, b.argw);
            sljit_emit_op2(c, SLJIT_MUL, SLJIT_R0, 0, SLJIT_R0, 0, SLJIT_R1, 0);
            sljit_emit_op2(c, id == InstructionId::mult ? SLJIT_ASHR : SLJIT_LSHR, SLJIT_R1, 0, SLJIT_R0, 0, SLJIT_IMM,
                           32);
            write_hi_lo(lo_place(), SLJIT_MOV_S32, SLJIT_R0);
            write_hi_lo(hi_place(), SLJIT_MOV_S32, SLJIT_R1);
            return;
        }
        case InstructionId::dmult:
        case InstructionId::dmultu:
            sljit_emit_op1(c, SLJIT_MOV, SLJIT_R0, 0, a.arg, a.argw);
            sljit_emit_op1(c, SLJIT_MOV, SLJIT_R1, 0, b.arg, b.argw);
            sljit_emit_op0(c, id == InstructionId::dmult ? SLJIT_LMUL_SW : SLJIT_LMUL_UW);
            write_hi_lo(lo_place(), SLJIT_MOV, SLJIT_R0);
            if (computes_hi()) write_hi_lo(hi_place(), SLJIT_MOV, SLJIT_R1);
            return;
        case InstructionId::div:
        case InstructionId::divu: {
            // Both 32-bit divisions divide 64-bit values, where the one overflowing 32-bit
            // quotient fits.
            const sljit_s32 widen = id == InstructionId::div ? SLJIT_MOV_S32 : SLJIT_MOV_U32;
            sljit_emit_op1(c, widen, SLJIT_R0, 0, a.arg, a.argw);
            sljit_emit_op1(c, widen, SLJIT_R1, 0, b.arg, b.argw);
            return emit_division(id);
        }
        case InstructionId::ddiv:
        case InstructionId::ddivu:
            sljit_emit_op1(c, SLJIT_MOV, SLJIT_R0, 0, a.arg, a.argw);
            sljit_emit_op1(c, SLJIT_MOV, SLJIT_R1, 0, b.arg, b.argw);
            return emit_division(id);
        default:
            return;
    }
}

// t = k when bit 0 of x is set, zero when it is clear: a test of the bit and a conditional move
// of k's whole register, where the and, negation and and of the guest code (-(x & 1), all ones
// or zero, masking k) make a chain of three. The zero is put in place before the test, in t's
// register unless that is x's own.
void LiveGeneratorState::low_bit_mask(std::uint32_t t, std::uint32_t x, std::uint32_t k) {
    if (t == 0 || x == 0 || k == 0 || k == t) return fail();
    last_comparison_.reset();
    const Operand source = general_register(x);
    const Operand value = general_register(k);
    const Operand output = general_register(t);
    const sljit_s32 result = (output.arg & SLJIT_MEM) == 0 ? output.arg : SLJIT_R0;
    const sljit_s32 zero = result == source.arg ? SLJIT_R1 : result;
    sljit_emit_op1(compiler_, SLJIT_MOV, zero, 0, SLJIT_IMM, 0);
    sljit_emit_op2u(compiler_, SLJIT_AND | SLJIT_SET_Z, source.arg, source.argw, SLJIT_IMM, 1);
    sljit_emit_select(compiler_, SLJIT_NOT_ZERO, result, value.arg, value.argw, zero);
    if (result != output.arg) {
        if (word_only_) sljit_emit_op1(compiler_, SLJIT_MOV_S32, result, 0, result, 0);
        sljit_emit_op1(compiler_, SLJIT_MOV, output.arg, output.argw, result, 0);
    }
    small_[t] = small_[k];
    loose_[t] = true;
}

}  // namespace recompiler
