// The run loop: the program's control flow as a walk over its decoded table, keyed by IMEM
// address. Two addresses are kept, the instruction to run and the one after it; each routine
// is handed the address after that and returns it, or a taken branch's target, which thereby
// comes into effect after the delay slot. A branch in a delay slot therefore runs one
// instruction at the first target before control goes to its own, as on the console. Numbers
// past IMEM's last address stop the loop.
#include "NativeRsp/rsp_unit.h"

#include "NativeRsp/decoded_program.h"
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

}  // namespace

RspStop run_rsp_program(RspUnit& unit, std::uint32_t entry, std::uint64_t bound) {
    std::shared_ptr<const DecodedProgram> program = decoded_program_for(unit.imem);
    const DecodedInstruction* table = program->entries.data();
    std::uint32_t pc = entry & kInstructionAddressMask;
    std::uint32_t next = following(pc);
    for (std::uint64_t executed = 0; executed < bound; ++executed) {
        const DecodedInstruction& instruction = table[pc >> 2];
        std::uint32_t after = instruction.handler(unit, instruction, following(next));
        if (after >= kImemSize) [[unlikely]] {
            if (after != decoding::kReloadProgram) return stop_of(after, unit, pc, executed + 1);
            program = decoded_program_for(unit.imem);
            table = program->entries.data();
            after = unit.resume_after;
        }
        pc = next;
        next = after;
    }
    return {RspStopKind::bound_reached, pc, bound};
}

}  // namespace rsp
