// What generated code computes for an address sum folded into its access
// (live_address_folding.h): the shift and the sum emit nothing, and the access's host offset is
// base + (index << shift) + offset less the guest memory base, as an unsigned word, in one
// address computation where the host has one. On x86-64 that is one lea of a word: its base
// operand waits on an addition of the displacement, its index does not, so the register that
// changes (a loop's counter, a loaded byte) goes in as the index. A sum of sums adds its third
// register to the base first, which leaves the index's chain one operation long as well.
#include <cstdint>

#include "live_generator_state.h"
#include "runtime/base/guest_memory.h"

namespace recompiler {

#if defined SLJIT_CONFIG_X86_64 && SLJIT_CONFIG_X86_64
void emit_word_lea(sljit_compiler* compiler, sljit_s32 dst, sljit_s32 base, sljit_s32 index, std::uint32_t shift,
                   std::int32_t displacement) {
    std::uint8_t code[8];
    std::uint32_t size = 0;
    const auto rex = static_cast<std::uint8_t>(0x40 | ((dst >> 3) << 2) | ((index >> 3) << 1) | (base >> 3));
    if (rex != 0x40) code[size++] = rex;
    code[size++] = 0x8D;
    // A base of rbp or r13 takes a displacement even when it is zero.
    const bool none = displacement == 0 && (base & 7) != 5;
    const bool short_one = !none && displacement >= -128 && displacement <= 127;
    const std::uint32_t mode = none ? 0 : short_one ? 1 : 2;
    code[size++] = static_cast<std::uint8_t>((mode << 6) | ((dst & 7) << 3) | 4);
    code[size++] = static_cast<std::uint8_t>((shift << 6) | ((index & 7) << 3) | (base & 7));
    if (short_one) {
        code[size++] = static_cast<std::uint8_t>(displacement);
    } else if (!none) {
        const auto bits = static_cast<std::uint32_t>(displacement);
        for (int k = 0; k < 4; ++k) code[size++] = static_cast<std::uint8_t>(bits >> (8 * k));
    }
    sljit_emit_op_custom(compiler, code, size);
}
#endif

bool LiveGeneratorState::skip_folded_sum() {
    const AddressStep* step = fold_step(addresses_);
    return step != nullptr && step->role == AddressStep::Role::Nothing;
}

void LiveGeneratorState::add_scaled(sljit_s32 dst, const AddressStep& step, std::int32_t displacement) {
    sljit_compiler* c = compiler_;
    Operand base = general_register(step.base);
    Operand index = general_register(step.index);
#if defined SLJIT_CONFIG_X86_64 && SLJIT_CONFIG_X86_64
    // A third register joins the base in R1 first: that addition does not wait on the index.
    if (step.extra != 0) {
        const Operand extra = general_register(step.extra);
        sljit_emit_op2(c, SLJIT_ADD32, SLJIT_R1, 0, base.arg, base.argw, extra.arg, extra.argw);
        base = Operand::reg(SLJIT_R1);
    }
    // Operands in the context come to R0 and R1 (free before the access's own operands).
    if ((base.arg & SLJIT_MEM) != 0) {
        sljit_emit_op1(c, SLJIT_MOV32, SLJIT_R0, 0, base.arg, base.argw);
        base = Operand::reg(SLJIT_R0);
    }
    if ((index.arg & SLJIT_MEM) != 0) {
        const sljit_s32 scratch = base.arg == SLJIT_R0 ? SLJIT_R1 : SLJIT_R0;
        sljit_emit_op1(c, SLJIT_MOV32, scratch, 0, index.arg, index.argw);
        index = Operand::reg(scratch);
    }
    const sljit_s32 base_number = sljit_get_register_index(SLJIT_GP_REGISTER, base.arg);
    const sljit_s32 index_number = sljit_get_register_index(SLJIT_GP_REGISTER, index.arg);
    const sljit_s32 dst_number = sljit_get_register_index(SLJIT_GP_REGISTER, dst);
    // The emitter's registers are all machine registers here, none the stack pointer.
    if (base_number < 0 || index_number < 0 || dst_number < 0 || index_number == 4) return fail();
    emit_word_lea(c, dst_number, base_number, index_number, step.shift, displacement);
#else
    // Elsewhere: the steps one by one. dst is a scratch register no kept register is.
    if (step.shift != 0) {
        sljit_emit_op2(c, SLJIT_SHL32, dst, 0, index.arg, index.argw, SLJIT_IMM, step.shift);
    } else {
        sljit_emit_op1(c, SLJIT_MOV32, dst, 0, index.arg, index.argw);
    }
    sljit_emit_op2(c, SLJIT_ADD32, dst, 0, dst, 0, base.arg, base.argw);
    if (step.extra != 0) {
        const Operand extra = general_register(step.extra);
        sljit_emit_op2(c, SLJIT_ADD32, dst, 0, dst, 0, extra.arg, extra.argw);
    }
    if (displacement != 0) sljit_emit_op2(c, SLJIT_ADD32, dst, 0, dst, 0, SLJIT_IMM, displacement);
    sljit_emit_op1(c, SLJIT_MOV_U32, dst, 0, dst, 0);
#endif
}

bool LiveGeneratorState::folded_address(const InstructionFields& fields, sljit_sw swizzle) {
    if (!address_access_) return false;
    const AddressStep step = *address_access_;
    address_access_.reset();
    sljit_compiler* c = compiler_;
    std::int32_t offset = static_cast<std::int16_t>(fields.imm16);
    if (fields.relocation_type == 6) {
        const std::optional<std::uint32_t> target = placed_target(fields);
        if (!target) {
            // The low half is read where the access runs: the sum first, then the usual address.
            add_scaled(SLJIT_R0, step, 0);
            relocated_low_half(fields, SLJIT_R1);
            add_address(SLJIT_R0, Operand::reg(SLJIT_R0), Operand::reg(SLJIT_R1), swizzle);
            return true;
        }
        offset = static_cast<std::int16_t>(*target & 0xFFFF);
    } else if (fields.relocation_type != 0) {
        fail();
        return true;
    }
    const auto bias = static_cast<std::uint32_t>(-static_cast<std::int64_t>(runtime::kGuestMemoryBase));
    constexpr std::uint32_t top_bit = std::uint32_t{1} << 31;
    if (swizzle == 0) {
        add_scaled(SLJIT_R0, step, static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) + bias));
        return true;
    }
    // Adding the top bit is flipping it: it flips with the swizzle, and the address computation
    // keeps only the offset (none at all for an access at the sum itself).
    if (bias == top_bit) {
        add_scaled(SLJIT_R0, step, offset);
        sljit_emit_op2(c, SLJIT_XOR32, SLJIT_R0, 0, SLJIT_R0, 0, SLJIT_IMM,
                       static_cast<std::int32_t>(top_bit | static_cast<std::uint32_t>(swizzle)));
    } else {
        add_scaled(SLJIT_R0, step, static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) + bias));
        sljit_emit_op2(c, SLJIT_XOR32, SLJIT_R0, 0, SLJIT_R0, 0, SLJIT_IMM, swizzle);
    }
#if !(defined SLJIT_CONFIG_X86_64 && SLJIT_CONFIG_X86_64)
    sljit_emit_op1(c, SLJIT_MOV_U32, SLJIT_R0, 0, SLJIT_R0, 0);
#endif
    return true;
}

void LiveGeneratorState::write_folded_sum() {
    const AddressStep step = *address_access_;
    address_access_.reset();
    add_scaled(SLJIT_R0, step, 0);
    const Operand sum = general_register(step.sum);
    if ((sum.arg & SLJIT_MEM) == 0) {
        sljit_emit_op1(compiler_, SLJIT_MOV_S32, sum.arg, 0, SLJIT_R0, 0);
    } else {
        sljit_emit_op1(compiler_, SLJIT_MOV_S32, SLJIT_R0, 0, SLJIT_R0, 0);
        sljit_emit_op1(compiler_, SLJIT_MOV, sum.arg, sum.argw, SLJIT_R0, 0);
    }
    small_[step.sum] = false;
    loose_[step.sum] = false;
}

}  // namespace recompiler
