// The audio microcode: the game's audio RSP program itself. Its text is copied from guest
// memory into IMEM for every task (it is in the player's ROM only, and the game loads it), the
// unit's decoding of it is reused for as long as the text is the same, and the program then
// runs from its entry with all of the unit's state zero (the vector state included) until it
// breaks. Everything the task does (reading the frames, decoding and mixing the voices,
// batching the results, the delay line, the output) is the program's own.
//
// A program that reaches a word the unit does not perform or runs past the instruction bound
// ends the task with exit reason 3, which the "SP Task Thread" turns into a fatal exit: a line
// says which of the two it was, then the address control reached and a dump of the scalar
// registers.
#include "NativeRsp/velkor_audio.h"

#include <cstdio>
#include <memory>

#include "NativeRsp/dmem.h"
#include "NativeRsp/rsp_unit.h"

namespace rsp {

namespace {

constexpr const char* kSourceFile = "NativeRsp/velkor_audio";
constexpr unsigned kRegistersPerLine = 8;
constexpr unsigned kScalarRegisters = 32;

void print_cause(const RspStop& stop, const Imem& imem) {
    switch (stop.kind) {
        case RspStopKind::unknown_instruction:
            std::fprintf(stderr,
                         "velkor_audio_rsp: the word %08X at 0x%04X is no instruction the signal processor performs\n",
                         imem.u32(stop.address), stop.address);
            break;
        default:
            std::fprintf(stderr, "velkor_audio_rsp: %llu instructions ran without the program ending\n",
                         static_cast<unsigned long long>(stop.executed));
            break;
    }
}

void print_register_dump(const RspUnit& unit) {
    for (unsigned reg = 0; reg < kScalarRegisters; ++reg) {
        if (reg % kRegistersPerLine == 0) std::fputs(reg == 0 ? "Register dump: " : "               ", stderr);
        std::fprintf(stderr, "r%-2u = %08X%s", reg, unit.r[reg],
                     reg % kRegistersPerLine == kRegistersPerLine - 1 ? "\n" : " ");
    }
}

void report_unhandled(const RspStop& stop, const RspUnit& unit) {
    print_cause(stop, unit.imem);
    std::fprintf(stderr, "Unhandled jump target 0x%04X in microcode velkor_audio_rsp, coming from [%s:%d]\n",
                 stop.address, kSourceFile, __LINE__);
    print_register_dump(unit);
}

}  // namespace

runtime::RspExitReason velkor_audio_rsp(std::uint8_t* rdram, std::uint32_t ucode) {
    auto imem = std::make_unique<Imem>();
    rsp_dma_read(*imem, rdram, kAudioProgramImem, ucode, kImemSize - 1);
    auto unit = std::make_unique<RspUnit>(rdram, rsp_dmem(), *imem);
    RspStop stop = run_rsp_program(*unit, kAudioProgramEntry, kAudioInstructionBound);
    if (stop.kind == RspStopKind::broke || stop.kind == RspStopKind::halted) return runtime::kRspTaskComplete;
    report_unhandled(stop, *unit);
    return kAudioExitUnhandled;
}

}  // namespace rsp
