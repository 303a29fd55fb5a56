#pragma once
// Taking and freeing a sprite slot: the first free one of the 200 the frame renderer draws, filled with the
// descriptor's image, place and size, shown and opaque.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// sprite_slot_alloc: a0 image handle, a1 image word, a2 colour word, a3 x, sp+16 y, sp+20
// width, sp+24 height; v0 the slot, -1 when all 200 are taken.
void sprite_slot_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// sprite_slot_free: a0 slot; marks it free without lowering the slot count, so the renderer's
// range still covers the slots above it.
void sprite_slot_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sprite_slot_allocation_rows();

}  // namespace game
