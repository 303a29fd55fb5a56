// Memory fill, copy, search and clear as the game's library does them.
//
// memcpy copies one byte at a time from the front, reading each source byte after the
// destination byte before it was written: with an overlapping destination above the source
// it repeats the source pattern, which the DEFLATE decoder depends on for its run copies.
// memchr compares each byte, zero-extended, with the whole 32-bit value, so a value above
// 0xFF never matches. Counts are unsigned; a zero count touches nothing.
#include "game/system/c_library/memory_routines.h"

#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Byte stores up to a word boundary, whole words while four bytes remain, then bytes.
void clear_by_words(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t count) {
    while (count > 0 && (destination & 3u) != 0) {
        runtime::write_u8(rdram, destination++, 0);
        --count;
    }
    for (; count >= 4; count -= 4, destination += 4) runtime::write_u32(rdram, destination, 0);
    runtime::fill_guest(rdram, destination, 0, count);
}

}  // namespace

std::uint32_t guest_memchr(const std::uint8_t* rdram, std::uint32_t memory, std::uint32_t value, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (runtime::mem_u8(rdram, memory + i) == value) return memory + i;
    }
    return 0;
}

// a0 destination, a1 byte value, a2 count; v0 = a0.
void memset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t destination = arg_u32(rdram, ctx, 0);
    const std::uint32_t value = arg_u32(rdram, ctx, 1);
    const std::uint32_t count = arg_u32(rdram, ctx, 2);
    if (value == 0) {
        clear_by_words(rdram, destination, count);
    } else {
        runtime::fill_guest(rdram, destination, static_cast<std::uint8_t>(value), count);
    }
    ctx->r[runtime::kV0] = ctx->r[runtime::kA0];
}

// a0 destination, a1 source, a2 count; v0 = a0.
void memcpy(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::copy_guest_to_guest(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
    ctx->r[runtime::kV0] = ctx->r[runtime::kA0];
}

// a0 memory, a1 value, a2 count; v0 = the address found or 0.
void memchr(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx,
                        guest_memchr(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2)));
}

// a0 destination, a1 count. The console clears in word and 32-byte blocks after aligning;
// what it leaves in memory is exactly `count` zero bytes from a0.
void mem_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    clear_by_words(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

runtime::GuestFunctionRows memory_routine_rows() {
    static constexpr std::array<runtime::GuestFunctionRow, 4> kRows = {{
        {routine::memset, memset, 0x110},
        {routine::memcpy, memcpy, 0x38},
        {routine::memchr, memchr, 0x60},
        {routine::mem_clear, mem_clear, 0xA0},
    }};
    return kRows;
}

}  // namespace game
