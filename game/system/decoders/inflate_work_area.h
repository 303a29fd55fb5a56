#pragma once
// The inflater's work area: a bump allocator over 12000 bytes of guest memory in which the
// decoding tables and code-length arrays of one block are built, and which each block gives
// back whole when it ends.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

void reset_inflate_work(std::uint8_t* rdram, std::uint32_t base, std::uint32_t size);
// Guest address of `bytes` fresh bytes, or 0 when they would pass the area's end.
std::uint32_t take_inflate_work(std::uint8_t* rdram, std::uint32_t bytes);
// Gives back everything above `bytes_in_use`.
void rewind_inflate_work(std::uint8_t* rdram, std::uint32_t bytes_in_use);
// True when [address, address + bytes) lies in the work area.
bool inside_inflate_work(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t bytes);

// The work area's bounds read once, for a loop that checks many addresses against them.
struct InflateWorkBounds {
    std::uint32_t base;
    std::uint32_t size;

    bool holds(std::uint32_t address, std::uint32_t bytes) const {
        return address - base <= size && bytes <= size - (address - base);
    }
};
InflateWorkBounds inflate_work_bounds(const std::uint8_t* rdram);

// Guest routines: inflate_work_reset (a0 base, a1 size), inflate_work_alloc (a0 bytes; v0
// the address, 0 when the area is full).
void inflate_work_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void inflate_work_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

}  // namespace game
