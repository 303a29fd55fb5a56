// Slots below the count may be free (a freed descriptor group leaves holes); the first hole is
// taken before the count grows, and the count only ever grows here, so the renderer's range
// covers every slot in use. The count comes from guest memory: it is read as at most the
// table's 200 slots, so no slot outside the table is ever filled.
#include "game/system_services/scene/sprite_slot_allocation.h"

#include <algorithm>

#include "game/core_services/sprite_slots.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ss = sprite_slot;

}  // namespace

void sprite_slot_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t count = mem_u32(rdram, g_sprite_slot_count.address);
    std::uint32_t slot = std::min(count, kSpriteSlotCount);
    for (std::uint32_t i = 0; i < std::min(count, kSpriteSlotCount); ++i) {
        if (runtime::mem_u8(rdram, sprite_slot_address(i) + ss::kState) == ss::kStateFree) {
            slot = i;
            break;
        }
    }
    if (slot >= kSpriteSlotCount) {
        runtime::return_s32(ctx, -1);
        return;
    }
    if (slot >= count) {
        write_u32(rdram, g_sprite_slot_count.address, slot + 1);
        if (mem_u32(rdram, g_sprite_high.address) < slot + 1) write_u32(rdram, g_sprite_high.address, slot + 1);
    }
    const std::uint32_t s = sprite_slot_address(slot);
    const std::uint32_t width = arg_u32(rdram, ctx, 5);
    const std::uint32_t height = arg_u32(rdram, ctx, 6);
    write_u32(rdram, s + ss::kColourOrPalette, arg_u32(rdram, ctx, 2));
    write_u32(rdram, s + ss::kImage, arg_u32(rdram, ctx, 1));
    write_u16(rdram, s + ss::kPaletteHandle, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)));
    write_u16(rdram, s + ss::kX, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 3)));
    write_u16(rdram, s + ss::kY, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 4)));
    write_u16(rdram, s + ss::kDepth, 0);
    write_u16(rdram, s + ss::kWidth, static_cast<std::uint16_t>(width));
    write_u16(rdram, s + ss::kHeight, static_cast<std::uint16_t>(height));
    write_u8(rdram, s + ss::kAlpha, 255);
    write_u8(rdram, s + ss::kFlags, 0);
    write_u8(rdram, s + ss::kState, 0);
    write_u16(rdram, s + ss::kFirstRow, 0);
    write_u16(rdram, s + ss::kFirstColumn, 0);
    write_u16(rdram, s + ss::kLastRow, static_cast<std::uint16_t>(height - 1));
    write_u16(rdram, s + ss::kLastColumn, static_cast<std::uint16_t>(width - 1));
    runtime::return_s32(ctx, static_cast<std::int32_t>(slot));
}

void sprite_slot_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The index is the caller's; a slot outside RAM is not written.
    const std::uint32_t state = sprite_slot_address(arg_u32(rdram, ctx, 0)) + ss::kState;
    if (runtime::guest_ram_bytes_from(state) >= 1) write_u8(rdram, state, ss::kStateFree);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSpriteSlotAllocationRows[] = {
    {routine::sprite_slot_free, sprite_slot_free, 0},
    {routine::sprite_slot_alloc, sprite_slot_alloc, 0},
};

}  // namespace

runtime::GuestFunctionRows sprite_slot_allocation_rows() { return kSpriteSlotAllocationRows; }

}  // namespace game
