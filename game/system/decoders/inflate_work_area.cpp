// The inflater's work area. The allocator compares against the stored size: a code whose
// tables would not fit is refused (the table build then reports no memory and the stream
// ends) instead of overwriting whatever lies behind the area.
#include "game/system/decoders/inflate_work_area.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/system/decoders/inflate_state.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void reset_inflate_work(std::uint8_t* rdram, std::uint32_t base, std::uint32_t size) {
    runtime::write_u32(rdram, kInflateWorkBase, base);
    runtime::write_u32(rdram, kInflateWorkSize, size);
    runtime::write_u32(rdram, kInflateWorkUsed, 0);
}

std::uint32_t take_inflate_work(std::uint8_t* rdram, std::uint32_t bytes) {
    std::uint32_t used = runtime::mem_u32(rdram, kInflateWorkUsed);
    std::uint32_t size = runtime::mem_u32(rdram, kInflateWorkSize);
    if (used > size || bytes > size - used) return 0;
    runtime::write_u32(rdram, kInflateWorkUsed, used + bytes);
    return runtime::mem_u32(rdram, kInflateWorkBase) + used;
}

void rewind_inflate_work(std::uint8_t* rdram, std::uint32_t bytes_in_use) {
    runtime::write_u32(rdram, kInflateWorkUsed, bytes_in_use);
}

bool inside_inflate_work(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t bytes) {
    return inflate_work_bounds(rdram).holds(address, bytes);
}

InflateWorkBounds inflate_work_bounds(const std::uint8_t* rdram) {
    return {runtime::mem_u32(rdram, kInflateWorkBase), runtime::mem_u32(rdram, kInflateWorkSize)};
}

void inflate_work_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    reset_inflate_work(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1));
}

void inflate_work_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, take_inflate_work(rdram, runtime::arg_u32(rdram, ctx, 0)));
}

}  // namespace game
