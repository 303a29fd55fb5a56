#pragma once
// The register analysis that recognises a switch: lui of a table's upper half, addu of an
// index already scaled to bytes, lw from the table, jr through the loaded register. Values
// may pass through the stack and through register moves on the way. For every table found it
// reads the entries from the module's image and decides how many there are.
#include <cstdint>
#include <vector>

#include "runtime/recompiler/mips_decoder.h"
#include "runtime/recompiler/recompiler_context.h"

namespace recompiler {

struct RegisterTrace {
    std::uint32_t upper = 0;  // the value of a lui (immediate shifted left by 16)
    bool has_upper = false;
    std::int32_t low = 0;  // a sign-extended addiu immediate added to it
    bool has_low = false;
    std::uint32_t addend_register = 0;
    std::uint32_t addu_address = 0;
    bool has_addend = false;
    std::uint32_t table_address = 0;
    std::uint32_t table_addend_register = 0;
    std::uint32_t load_address = 0;  // of the lw that loaded from the table
    std::uint32_t load_addu_address = 0;
    bool has_table_load = false;
};

struct JumpTableInfo {
    std::uint32_t vram = 0;  // the table's address
    std::uint32_t addend_register = 0;
    std::uint32_t lw_address = 0;
    std::uint32_t addu_address = 0;
    std::uint32_t jr_address = 0;
    std::uint16_t section_index = 0;
    std::vector<std::uint32_t> entries;  // target addresses, in table order
};

// Traces one instruction; false (with its message on standard error) when a stack access it
// follows is misaligned or below the stack pointer.
bool trace_instruction(const Instruction& instruction, RegisterTrace (&traces)[32], std::vector<RegisterTrace>& stack,
                       std::vector<JumpTableInfo>& jump_tables);

// Walks the function straight down (branches are not followed) and sizes every table found
// from the module's image: a table ends at the first word that does not point into the
// function, where the next table begins, or where the image ends. False when a table has no
// entry at all (reported on standard output) or a stack access is refused.
bool analyze_function_code(const RecompilerContext& context, const FunctionInfo& function,
                           const std::vector<Instruction>& instructions, std::vector<JumpTableInfo>& jump_tables);

}  // namespace recompiler
