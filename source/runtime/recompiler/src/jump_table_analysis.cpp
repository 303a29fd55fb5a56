// The jump-table analysis. Each of the 32 registers carries a trace of how its value was made
// (a lui, an addiu added to it, an index added to that, a load from the result), and stack
// slots carry traces too, because compilers spill the table address between its parts. Only
// the one pattern of a switch is recognised; anything else simply clears the traces it
// touches, and a jr through an unrecognised register is left for the recompiler to treat as
// an indirect tail call.
#include "runtime/recompiler/jump_table_analysis.h"

#include <algorithm>
#include <cstdio>

namespace recompiler {

namespace {

// One forward pass over a function's instructions updates 32 register traces and a growing vector
// of stack traces, and each recognised jr appends a table record with no entries yet. After the
// pass the records are sorted by address, because the sizing step that follows bounds a table by
// its successor's start. That step reads target addresses from the image until one falls outside
// the function. Branches are not followed, so the traces reflect code order, not execution order.
// Failure comes from an unusable stack offset or a table without entries, and may leave records
// partly filled.
constexpr std::uint32_t kStackPointer = 29;
constexpr std::uint32_t kReturnAddress = 31;

std::int32_t sign_extend_16(std::uint16_t value) { return static_cast<std::int16_t>(value); }

// The stack slot a 16-bit $sp offset names, after the two checks; false with the message.
bool stack_slot(std::uint16_t offset, const char* alignment_message, const char* negative_message, std::size_t& slot) {
    const std::int32_t signed_offset = sign_extend_16(offset);
    if (offset % 4 != 0) {
        std::fprintf(stderr, alignment_message, signed_offset);
        return false;
    }
    if ((offset & 0x8000u) != 0) {
        std::fprintf(stderr, negative_message, signed_offset);
        return false;
    }
    // Slots are words, so offset 0x10 names slot 4.
    slot = offset / 4;
    return true;
}

RegisterTrace& slot_at(std::vector<RegisterTrace>& stack, std::size_t slot) {
    // Growing can move the vector's storage, so a returned reference holds only until the next
    // call. A slot read before any store yields an empty trace.
    if (slot >= stack.size()) stack.resize(slot + 1);
    return stack[slot];
}

RegisterTrace table_load(const RegisterTrace& base, const Instruction& instruction) {
    RegisterTrace loaded;
    // Without both a lui and an added index, the load gives an empty trace, which also forgets
    // what the destination held.
    if (!base.has_upper || !base.has_addend) return loaded;
    std::int32_t low = 0;
    // The low half may come from an addiu before or after the addu, or from the load's own offset.
    if (instruction.imm16() == 0) {
        low = base.low;
    } else if (!base.has_low) {
        low = sign_extend_16(instruction.imm16());
    } else {
        return loaded;  // both an addiu and an offset: not the pattern
    }
    loaded.has_table_load = true;
    loaded.load_address = instruction.vram();
    // Unsigned wraparound makes a negative low half subtract: upper 0x80100000 with offset 0x9000
    // (-0x7000) gives 0x800F9000.
    loaded.table_address = base.upper + static_cast<std::uint32_t>(low);
    loaded.table_addend_register = base.addend_register;
    loaded.load_addu_address = base.addu_address;
    return loaded;
}

// Reads the entries of every table from the image, each bounded by the next table, the
// function's range and the image's end.
bool size_tables(const RecompilerContext& context, const FunctionInfo& function, std::vector<JumpTableInfo>& tables) {
    const std::uint64_t function_end = std::uint64_t{function.vram} + 4 * std::uint64_t{function.words.size()};
    for (std::size_t t = 0; t < tables.size(); ++t) {
        JumpTableInfo& table = tables[t];
        table.section_index = function.section_index;
        const std::uint64_t bound = t + 1 < tables.size() ? tables[t + 1].vram : 0xFFFFFFFFull;
        for (std::uint64_t address = table.vram; address < bound; address += 4) {
            // The table is assumed to lie as far from the function in the image as in memory: with
            // rom_offset 0x1000 and vram 0x80000400, a table at 0x80000600 is read at 0x1200. For
            // an address below the function the subtraction wraps, so the next line rejects that
            // before any byte is read.
            const std::uint64_t position = std::uint64_t{function.rom_offset} + (address - function.vram);
            if (address < function.vram || position + 4 > context.rom.size()) break;
            const std::uint8_t* bytes = context.rom.data() + position;
            // Image words are big-endian.
            const std::uint32_t word = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                       (std::uint32_t{bytes[2]} << 8) | bytes[3];
            // The end is exclusive: a function of 0x40 words at 0x80001000 accepts targets up to
            // 0x800010FC.
            if (word < function.vram || word >= function_end) break;
            table.entries.push_back(word);
        }
        if (table.entries.empty()) {
            std::printf("Failed to determine size of jump table at 0x%08X for instruction at 0x%08X\n", table.vram,
                        table.jr_address);
            return false;
        }
    }
    return true;
}

}  // namespace

bool trace_instruction(const Instruction& instruction, RegisterTrace (&traces)[32], std::vector<RegisterTrace>& stack,
                       std::vector<JumpTableInfo>& jump_tables) {
    const std::uint32_t rs = instruction.rs(), rt = instruction.rt(), rd = instruction.rd();
    switch (instruction.id()) {
        case InstructionId::lui:
            // Clearing first keeps an earlier addend or load from surviving into the new address.
            traces[rt] = {};
            traces[rt].upper = std::uint32_t{instruction.imm16()} << 16;
            traces[rt].has_upper = true;
            return true;
        case InstructionId::addiu: {
            // This works on a copy since rs and rt may be the same register. A second addiu on one
            // trace is outside the pattern and empties it.
            RegisterTrace copy = traces[rs];
            if (copy.has_low) {
                copy = {};
            } else {
                copy.low = sign_extend_16(instruction.imm16());
                copy.has_low = true;
            }
            traces[rt] = copy;
            return true;
        }
        case InstructionId::lw: {
            if (rs == kStackPointer) {
                std::size_t slot = 0;
                if (!stack_slot(instruction.imm16(), "Invalid alignment on offset for lw from stack: %d\n",
                                "Negative offset for lw from stack: %d\n", slot)) {
                    return false;
                }
                traces[rt] = slot_at(stack, slot);
                return true;
            }
            traces[rt] = table_load(traces[rs], instruction);
            return true;
        }
        case InstructionId::sw: {
            // A store writes no register, so elsewhere than the stack there is nothing to track.
            if (rs != kStackPointer) return true;
            std::size_t slot = 0;
            if (!stack_slot(instruction.imm16(), "Invalid alignment on offset for sw to stack: %d\n",
                            "Negative offset for sw to stack: %d\n", slot)) {
                return false;
            }
            slot_at(stack, slot) = traces[rt];
            return true;
        }
        case InstructionId::jr:
            if (rs != kReturnAddress && traces[rs].has_table_load) {
                const RegisterTrace& trace = traces[rs];
                jump_tables.push_back({trace.table_address,
                                       trace.table_addend_register,
                                       trace.load_address,
                                       trace.load_addu_address,
                                       instruction.vram(),
                                       0,
                                       {}});
            }
            return true;
        case InstructionId::addu: {
            const bool rs_upper = traces[rs].has_upper, rt_upper = traces[rt].has_upper;
            // Exactly one operand must carry a lui, or the base cannot be told from the index.
            if (rs_upper == rt_upper) {
                traces[rd] = {};
                return true;
            }
            // The sum is built apart from the array because rd may be one of the operands. It
            // keeps any low half already added.
            RegisterTrace sum = rs_upper ? traces[rs] : traces[rt];
            sum.addend_register = rs_upper ? rt : rs;
            sum.has_addend = true;
            sum.addu_address = instruction.vram();
            traces[rd] = sum;
            return true;
        }
        case InstructionId::or_:
        case InstructionId::daddu:
            if (rs != 0 && rt != 0) {
                traces[rd] = {};
            } else {
                // With one operand $zero these instructions are register moves, so the trace
                // follows the value.
                traces[rd] = traces[rs != 0 ? rs : rt];
            }
            return true;
        default:
            // Any other write makes the old trace stale; left in place, it could turn a later jr
            // into a false table.
            if (instruction.writes_rd()) traces[rd] = {};
            if (instruction.writes_rt()) traces[rt] = {};
            return true;
    }
}

bool analyze_function_code(const RecompilerContext& context, const FunctionInfo& function,
                           const std::vector<Instruction>& instructions, std::vector<JumpTableInfo>& jump_tables) {
    RegisterTrace traces[32] = {};
    std::vector<RegisterTrace> stack;
    for (const Instruction& instruction : instructions) {
        if (!trace_instruction(instruction, traces, stack, jump_tables)) return false;
    }
    // Elements already in the vector are sorted and sized along with the new ones, against this
    // function's range.
    std::sort(jump_tables.begin(), jump_tables.end(),
              [](const JumpTableInfo& a, const JumpTableInfo& b) { return a.vram < b.vram; });
    return size_tables(context, function, jump_tables);
}

}  // namespace recompiler
