#pragma once
// The signal processor itself: its scalar unit, its coprocessor-0 registers (DMA, status,
// semaphore) and its coprocessor 2 (the vector unit), running a program from its 4 KiB
// instruction memory one instruction at a time.
//
// The program counter is an IMEM address (0x000 to 0xFFC). Every instruction works on 32-bit
// values; loads and stores reach DMEM only, wrapping at 4 KiB; a branch or jump takes effect
// after the instruction in its delay slot. The program counter holds 12 bits, so a jump keeps
// only the IMEM address of its target: 0x04001008 (IMEM in the console's map), 0x1008 (in the
// unit's own map, after DMEM) and 0x0FFFF008 all land at 0x008, and no jump leaves IMEM. DMA
// runs to completion at once, so the busy and full registers always read 0.
#include <array>
#include <cstdint>

#include "NativeRsp/dmem.h"
#include "NativeRsp/vector_state.h"
#include "NativeRsp/vector_unit.h"

namespace rsp {

inline constexpr std::uint32_t kImemSize = 0x1000;
inline constexpr std::uint32_t kInstructionAddressMask = kImemSize - 4;

// Writes that name r0 land here, so r0 always reads 0.
inline constexpr unsigned kDiscardRegister = 32;

// The coprocessor-0 registers of the signal processor's own interface (registers 0 to 7).
struct SpRegisters {
    std::uint32_t memory_address = 0;  // bits 0-11 the address, bit 12 set for IMEM
    std::uint32_t dram_address = 0;    // bits 0-23
    std::uint32_t dma_length = 0;      // what reading either length register gives
    std::uint32_t status = 0;          // the readable status bits (halt, broke, busy and full stay 0)
    std::uint32_t semaphore = 0;
};

struct RspUnit {
    RspUnit(std::uint8_t* rdram_memory, Dmem& data, Imem& instructions)
        : rdram(rdram_memory), dmem(data), imem(instructions), ops(vector_ops()) {}

    std::array<std::uint32_t, 33> r{};  // r[kDiscardRegister] takes writes to r0
    VectorState vector{};
    std::uint8_t vce = 0;  // the vector compare-extension flags, one bit per lane
    SpRegisters sp;

    std::uint8_t* rdram;
    Dmem& dmem;
    Imem& imem;
    const VectorOps& ops;

    // Working values of the run loop.
    std::uint32_t stop_address = 0;  // an unknown word's address
    std::uint32_t resume_after = 0;  // where control goes once IMEM has been re-read
};

enum class RspStopKind {
    broke,                // a break instruction
    halted,               // the program set its own halt bit
    unknown_instruction,  // control reached a word that is no instruction this unit performs
    bound_reached,        // the run executed its bound of instructions without ending
};

struct RspStop {
    RspStopKind kind;
    std::uint32_t address;  // of the break, the halting write, the unknown word, or where the bound was reached
    std::uint64_t executed;
};

// How a run performs the program: through host code compiled per block of instructions, or one
// decoded instruction at a time. Both give the same results; the second is the first's
// reference and the fallback for every instruction a block does not hold.
enum class RspEngine {
    blocks,
    interpreter,
};

// Runs the program in the unit's IMEM from `entry` until it stops, at most `bound` instructions.
RspStop run_rsp_program(RspUnit& unit, std::uint32_t entry, std::uint64_t bound, RspEngine engine = RspEngine::blocks);

}  // namespace rsp
