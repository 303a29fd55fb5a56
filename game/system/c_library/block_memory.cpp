// Block copy and compare in guest byte order. The copy takes the source first and moves:
// when the destination lies inside the source range it copies from the last byte
// backwards, so overlapping ranges come out as if copied through a buffer.
#include "game/system/c_library/block_memory.h"

#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

bool destination_inside_source(std::uint32_t source, std::uint32_t destination, std::uint32_t count) {
    return destination >= source && destination - source < count;
}

void copy_backwards(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination, std::uint32_t count) {
    for (std::uint32_t i = count; i > 0; --i) {
        runtime::write_u8(rdram, destination + i - 1, runtime::mem_u8(rdram, source + i - 1));
    }
}

}  // namespace

// a0 source, a1 destination, a2 count; v0 = the destination.
void block_copy(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t source = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t destination = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t count = runtime::arg_u32(rdram, ctx, 2);
    if (count != 0 && source != destination) {
        if (destination_inside_source(source, destination, count)) {
            copy_backwards(rdram, source, destination, count);
        } else {
            runtime::copy_guest_to_guest(rdram, destination, source, count);
        }
    }
    ctx->r[runtime::kV0] = ctx->r[runtime::kA1];
}

// a0, a1 the two areas, a2 count (signed; 0 or less compares nothing); v0 = 0 equal, 1 not.
void block_compare(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t first = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t second = runtime::arg_u32(rdram, ctx, 1);
    const auto count = static_cast<std::int32_t>(runtime::arg_u32(rdram, ctx, 2));
    std::uint32_t differs = 0;
    for (std::int32_t i = 0; i < count && differs == 0; ++i) {
        const auto offset = static_cast<std::uint32_t>(i);
        differs = runtime::mem_u8(rdram, first + offset) != runtime::mem_u8(rdram, second + offset) ? 1u : 0u;
    }
    runtime::return_u32(ctx, differs);
}

runtime::GuestFunctionRows block_memory_rows() {
    static constexpr std::array<runtime::GuestFunctionRow, 2> kRows = {{
        {routine::block_copy, block_copy, 0x190},
        {routine::block_compare, block_compare, 0x50},
    }};
    return kRows;
}

}  // namespace game
