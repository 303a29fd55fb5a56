#pragma once
// Colours for vehicles and track objects: a named palette entry found across the loaded
// resources, and a blend of two RGBA5551 colours by an 8-bit factor.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// palette_asset_find: a0 name, a1 u16 that receives the handle (slot << 10 | entry), a2 first
// slot, a3 last slot (signed bytes; negative or past the loaded slots = the last loaded); v0
// the entry, 0 when no ready slot holds the name.
void palette_asset_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// color5551_blend: a0 factor (0 = all of a1, 255 = all of a2), a1 colour A, a2 colour B.
void color5551_blend(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows palette_lookup_rows();

}  // namespace game
