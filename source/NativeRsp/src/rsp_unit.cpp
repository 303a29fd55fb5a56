// The run loop: the program's control flow as a walk over its decoded table, keyed by IMEM
// address. Two addresses are kept, the instruction to run and the one after it; each routine
// is handed the address after that and returns it, or a taken branch's target, which thereby
// comes into effect after the delay slot. A branch in a delay slot therefore runs one
// instruction at the first target before control goes to its own, as on the console. Numbers
// past IMEM's last address stop the loop.
//
// Where control runs straight on, the loop hands whole blocks to their compiled host code
// (block_compiler.cpp) and performs one instruction itself only where no block starts: at a
// word a block leaves to it, in a delay slot it reached itself, or near the bound.
#include "NativeRsp/rsp_unit.h"

#include <algorithm>
#include <cstdint>

#include "NativeRsp/decoded_program.h"
#include "block_table.h"
#include "instruction_decoding.h"

namespace rsp {

namespace {

std::uint32_t following(std::uint32_t address) { return (address + 4) & kInstructionAddressMask; }

RspStop stop_of(std::uint32_t code, const RspUnit& unit, std::uint32_t address, std::uint64_t executed) {
    using namespace decoding;
    switch (code) {
        case kStopBreak:
            return {RspStopKind::broke, address, executed};
        case kStopHalt:
            return {RspStopKind::halted, address, executed};
        default:
            return {RspStopKind::unknown_instruction, unit.stop_address, executed};
    }
}

// The blocks of the program's text, or null when none can be generated.
BlockTable* usable_blocks(const std::shared_ptr<const DecodedProgram>& program) {
    BlockTable& blocks = block_table_for(program);
    return blocks.usable() ? &blocks : nullptr;
}

std::uintptr_t left_for_blocks(std::uint64_t left) {
    return static_cast<std::uintptr_t>(std::min<std::uint64_t>(left, UINTPTR_MAX));
}

}  // namespace

RspStop run_rsp_program(RspUnit& unit, std::uint32_t entry, std::uint64_t bound, RspEngine engine) {
    std::shared_ptr<const DecodedProgram> program = decoded_program_for(unit.imem);
    const DecodedInstruction* table = program->entries.data();
    BlockTable* blocks = engine == RspEngine::blocks ? usable_blocks(program) : nullptr;
    std::uint32_t pc = entry & kInstructionAddressMask;
    std::uint32_t next = following(pc);
    std::uint64_t executed = 0;
    while (executed < bound) {
        // A block starts only where control runs straight on, and only when all of it fits
        // in what is left of the bound, so that the bound stops a run at the same instruction.
        if (blocks != nullptr && next == following(pc)) {
            const CompiledBlock& block = blocks->block_at(pc, unit.imem);
            if (block.entry != nullptr && bound - executed >= block.length) {
                std::uintptr_t remaining = left_for_blocks(bound - executed);
                std::uintptr_t given = remaining;
                pc = blocks->run(block, unit, remaining);
                next = following(pc);
                executed += given - remaining;
                continue;
            }
        }
        const DecodedInstruction& instruction = table[pc >> 2];
        std::uint32_t after = instruction.handler(unit, instruction, following(next));
        ++executed;
        if (after >= kImemSize) [[unlikely]] {
            if (after != decoding::kReloadProgram) return stop_of(after, unit, pc, executed);
            program = decoded_program_for(unit.imem);
            table = program->entries.data();
            if (blocks != nullptr) blocks = usable_blocks(program);
            after = unit.resume_after;
        }
        pc = next;
        next = after;
    }
    return {RspStopKind::bound_reached, pc, bound};
}

}  // namespace rsp
