// The signal processor's coprocessor-0 registers: its side of the DMA engine, its status and
// its semaphore. A program starts a transfer by writing the SP memory address (register 0),
// the guest memory address (1), then a length register: 2 moves guest memory into DMEM or
// IMEM, 3 moves DMEM or IMEM out to guest memory. A length register holds the bytes per row
// less one (bits 0-11, rounded up to whole 8-byte units), the rows less one (bits 12-19) and
// the bytes skipped in guest memory after each row (bits 20-31); both addresses are taken
// down to 8-byte alignment. A transfer completes at once, leaving both address registers
// just past what it moved and the length registers reading as the engine leaves them (the
// skip, no rows and a length of 0xFF8). No request moves more than 4 KiB: more would only
// wrap the unit's memory onto itself.
//
// Status reads give the single-step, interrupt-on-break and eight signal bits the program
// set; halt, broke, busy and full read 0 while a program runs. Each flag has a clear and a set
// bit in a status write; a write with both leaves the flag unchanged. Writing the set-halt bit
// (without its clear bit) ends the program like break. The semaphore reads its value and
// becomes 1; a write frees it.
// The DP command registers (8 to 15) are not this unit's: a move to or from them is not
// performed.
#include <algorithm>

#include "instruction_decoding.h"

namespace rsp::decoding {

namespace {

using Unit = RspUnit;
using Instruction = DecodedInstruction;

enum Register : std::uint8_t {
    kMemoryAddress = 0,
    kDramAddress = 1,
    kReadLength = 2,
    kWriteLength = 3,
    kStatus = 4,
    kDmaFull = 5,
    kDmaBusy = 6,
    kSemaphore = 7,
};
constexpr unsigned kSpRegisters = 8;

constexpr std::uint32_t kImemSelect = 0x1000;
constexpr std::uint32_t kSpAddressMask = 0xFF8;
constexpr std::uint32_t kDramAddressMask = 0xFFFFF8;
constexpr std::uint32_t kLengthAfterTransfer = 0xFF8;
constexpr std::uint32_t kMaxRequestBytes = kDmaMaxLength;

struct Transfer {
    std::uint32_t row_bytes;
    std::uint32_t rows;
    std::uint32_t skip;
};

Transfer transfer_of(std::uint32_t length) {
    return {((length & 0xFFF) | 7) + 1, ((length >> 12) & 0xFF) + 1, length >> 20};
}

// Moves the rows one by one; true when IMEM received data.
bool run_transfer(Unit& u, std::uint32_t length, bool to_guest) {
    Transfer transfer = transfer_of(length);
    bool imem = (u.sp.memory_address & kImemSelect) != 0;
    Dmem& memory = imem ? u.imem : u.dmem;
    std::uint32_t sp_address = u.sp.memory_address & kSpAddressMask;
    std::uint32_t dram = u.sp.dram_address & kDramAddressMask;
    std::uint32_t left = kMaxRequestBytes;
    for (std::uint32_t row = 0; row < transfer.rows && left > 0; ++row) {
        std::uint32_t bytes = std::min(transfer.row_bytes, left);
        if (to_guest) {
            rsp_dma_write(memory, u.rdram, sp_address, dram, bytes - 1);
        } else {
            rsp_dma_read(memory, u.rdram, sp_address, dram, bytes - 1);
        }
        left -= bytes;
        sp_address = (sp_address + bytes) & kDmemAddressMask;
        dram = (dram + bytes + transfer.skip) & kDramAddressMask;
    }
    u.sp.memory_address = (imem ? kImemSelect : 0) | sp_address;
    u.sp.dram_address = dram;
    u.sp.dma_length = (transfer.skip << 20) | kLengthAfterTransfer;
    return imem && !to_guest;
}

// Status write bits: pairs of clear and set bits.
constexpr std::uint32_t kClearHalt = 1u << 0;
constexpr std::uint32_t kSetHalt = 1u << 1;
constexpr std::uint32_t kClearSingleStep = 1u << 5;
constexpr std::uint32_t kSetSingleStep = 1u << 6;
constexpr std::uint32_t kClearInterruptOnBreak = 1u << 7;
constexpr std::uint32_t kSetInterruptOnBreak = 1u << 8;
constexpr unsigned kFirstSignalWriteBit = 9;
// Status read bits.
constexpr std::uint32_t kSingleStep = 1u << 5;
constexpr std::uint32_t kInterruptOnBreak = 1u << 6;
constexpr unsigned kFirstSignalReadBit = 7;
constexpr unsigned kSignals = 8;

// A write that asks both to clear and to set one flag leaves it as it was.
std::uint32_t apply(std::uint32_t status, std::uint32_t write, std::uint32_t clear, std::uint32_t set,
                    std::uint32_t bit) {
    bool clearing = (write & clear) != 0;
    bool setting = (write & set) != 0;
    if (clearing == setting) return status;
    return setting ? status | bit : status & ~bit;
}

std::uint32_t written_status(std::uint32_t status, std::uint32_t write) {
    status = apply(status, write, kClearSingleStep, kSetSingleStep, kSingleStep);
    status = apply(status, write, kClearInterruptOnBreak, kSetInterruptOnBreak, kInterruptOnBreak);
    for (unsigned signal = 0; signal < kSignals; ++signal) {
        std::uint32_t clear = 1u << (kFirstSignalWriteBit + 2 * signal);
        status = apply(status, write, clear, clear << 1, 1u << (kFirstSignalReadBit + signal));
    }
    return status;
}

// d: the scalar register, e: the coprocessor register.
std::uint32_t move_from(Unit& u, const Instruction& i, std::uint32_t after) {
    std::uint32_t value = 0;
    switch (i.e) {
        case kMemoryAddress:
            value = u.sp.memory_address;
            break;
        case kDramAddress:
            value = u.sp.dram_address;
            break;
        case kReadLength:
        case kWriteLength:
            value = u.sp.dma_length;
            break;
        case kStatus:
            value = u.sp.status;
            break;
        case kSemaphore:
            value = u.sp.semaphore;
            u.sp.semaphore = 1;
            break;
        default:  // full and busy: transfers are done at once
            break;
    }
    u.r[i.d] = value;
    return after;
}

// t: the scalar register, e: the coprocessor register.
std::uint32_t move_to(Unit& u, const Instruction& i, std::uint32_t after) {
    std::uint32_t value = u.r[i.t];
    switch (i.e) {
        case kMemoryAddress:
            u.sp.memory_address = value & (kImemSelect | kDmemAddressMask);
            return after;
        case kDramAddress:
            u.sp.dram_address = value & 0xFFFFFF;
            return after;
        case kReadLength:
            if (!run_transfer(u, value, false)) return after;
            u.resume_after = after;
            return kReloadProgram;
        case kWriteLength:
            run_transfer(u, value, true);
            return after;
        case kStatus:
            u.sp.status = written_status(u.sp.status, value);
            return (value & kSetHalt) != 0 && (value & kClearHalt) == 0 ? kStopHalt : after;
        case kSemaphore:
            u.sp.semaphore = 0;
            return after;
        default:  // full and busy cannot be written
            return after;
    }
}

}  // namespace

DecodedInstruction decode_cop0(std::uint32_t word, std::uint32_t address) {
    std::uint8_t reg = rd(word);
    if (reg >= kSpRegisters) return unknown_instruction(address);
    switch (rs(word)) {
        case 0x00:
            return {move_from, destination(rt(word)), 0, 0, reg, 0};
        case 0x04:
            return {move_to, 0, 0, rt(word), reg, 0};
        default:
            return unknown_instruction(address);
    }
}

}  // namespace rsp::decoding
