#pragma once
// What the function recompiler asks of a code generator, one operation at a time in the order
// of the function's instructions. A generator that cannot produce an operation records the
// failure itself; the recompiler reads nothing back.
#include <cstdint>
#include <string>

#include "runtime/recompiler/jump_table_analysis.h"
#include "runtime/recompiler/mips_decoder.h"
#include "runtime/recompiler/operation_tables.h"
#include "runtime/recompiler/recompiler_context.h"

namespace recompiler {

class Generator {
public:
    virtual ~Generator() = default;

    // output = kind(conversion(operand 1), conversion(operand 2))
    virtual void binary_operation(const BinaryOpEntry& entry, const InstructionFields& fields) = 0;
    // output = kind(input)
    virtual void unary_operation(const UnaryOpEntry& entry, const InstructionFields& fields) = 0;
    // stores the value at rs + imm16
    virtual void store_operation(const StoreOpEntry& entry, const InstructionFields& fields) = 0;
    virtual void function_start(const std::string& function_name, std::size_t function_index) = 0;
    virtual void function_end() = 0;
    // Calls the function found at run time at a guest address.
    virtual void call_by_vram(std::uint32_t vram) = 0;
    // Calls the function whose guest address a general register holds, found at run time.
    virtual void call_by_register(std::uint32_t reg) = 0;
    // Calls a function outside the module (an import or a game function).
    virtual void call_reference_symbol(const RecompilerContext& context, std::uint16_t section,
                                       std::size_t symbol_index, std::uint32_t target_offset) = 0;
    virtual void call_local_function(const RecompilerContext& context, std::size_t function_index) = 0;
    // Calls a function known only by a generated name.
    virtual void call_by_name(const std::string& name) = 0;
    virtual void jump_to_label(const std::string& label) = 0;
    virtual void define_label(const std::string& label) = 0;
    // The addu that forms a jump-table address.
    virtual void jump_table_addend(const JumpTableInfo& table, std::uint32_t addend_register) = 0;
    // Begins code that runs only when the comparison holds.
    virtual void branch_condition(const BranchOpEntry& entry, const InstructionFields& fields) = 0;
    virtual void branch_close() = 0;
    virtual void jump_table_switch(const RecompilerContext& context, const JumpTableInfo& table, std::uint32_t reg) = 0;
    virtual void switch_case(std::size_t case_index, const std::string& label) = 0;
    virtual void switch_error_case(std::uint32_t instruction_vram, std::uint32_t table_vram) = 0;
    virtual void switch_close() = 0;
    virtual void function_return(const RecompilerContext& context, std::size_t function_index) = 0;
    virtual void check_fr_mode(std::uint32_t float_register) = 0;
    virtual void check_nan(std::uint32_t float_register, bool is_double) = 0;
    virtual void read_cop0_status(std::uint32_t reg) = 0;
    virtual void write_cop0_status(std::uint32_t reg) = 0;
    virtual void read_fpu_control(std::uint32_t reg) = 0;
    virtual void write_fpu_control(std::uint32_t reg) = 0;
    // Multiply or divide into hi and lo.
    virtual void mul_div(InstructionId id, std::uint32_t rs, std::uint32_t rt) = 0;
    virtual void system_call(std::uint32_t instruction_vram) = 0;
    virtual void break_trap(std::uint32_t instruction_vram) = 0;
    // A jump to itself: the thread idles for ever.
    virtual void idle_forever() = 0;
    virtual void trigger_event(std::size_t event_index) = 0;
    // A description of the instruction; no code.
    virtual void comment(const std::string& text) = 0;
    // Whether the recompiler may translate a conditional branch's delay slot once, ahead of the
    // branch, when the slot changes nothing the branch compares: the branch's block is then
    // only its jump, which a generator can make the branch itself.
    virtual bool takes_delay_slots_first() const { return false; }
    // Whether the recompiler may hand the generator a low-bit mask (andi t, x, 1; negu t, t;
    // and t, t, k) as one operation, translated where its andi stands: t = k when x is odd,
    // zero when it is even. The instructions among the three are translated after it, in their
    // order; they read nothing it writes and write nothing it reads but x.
    virtual bool takes_low_bit_masks() const { return false; }
    virtual void low_bit_mask(std::uint32_t t, std::uint32_t x, std::uint32_t k) {
        (void)t;
        (void)x;
        (void)k;
    }
};

}  // namespace recompiler
