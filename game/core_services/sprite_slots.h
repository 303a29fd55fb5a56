#pragma once
// The 200 sprite slots the frame renderer draws in 2D over the scene, and the routines that
// copy a sprite descriptor into its slot, set a slot's image rectangle, visibility and flags,
// and the descriptor routines that show or hide a descriptor by a game condition.
#include <cstdint>

#include "game/core_services/sprite_desc_records.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSpriteSlotCount = 200;
inline constexpr std::uint32_t kSpriteSlotSize = 32;
inline constexpr std::uint32_t sprite_slot_address(std::uint32_t slot) {
    return g_sprite_slot_table.address + kSpriteSlotSize * slot;
}

namespace sprite_slot {
inline constexpr std::uint32_t kColourOrPalette = 0x00;
inline constexpr std::uint32_t kImage = 0x04;
inline constexpr std::uint32_t kPaletteHandle = 0x08;  // u16
inline constexpr std::uint32_t kX = 0x0A;              // s16
inline constexpr std::uint32_t kY = 0x0C;
inline constexpr std::uint32_t kDepth = 0x0E;  // u16
inline constexpr std::uint32_t kWidth = 0x10;
inline constexpr std::uint32_t kHeight = 0x12;
inline constexpr std::uint32_t kAlpha = 0x14;  // u8
inline constexpr std::uint32_t kFlags = 0x15;  // u8: 0x80 custom, 0x04 render-state switch
inline constexpr std::uint32_t kState = 0x16;  // u8: 0 shown, 1 hidden, 2 free
inline constexpr std::uint32_t kFirstRow = 0x18;
inline constexpr std::uint32_t kFirstColumn = 0x1A;
inline constexpr std::uint32_t kLastRow = 0x1C;
inline constexpr std::uint32_t kLastColumn = 0x1E;
inline constexpr std::uint8_t kStateFree = 2;
}  // namespace sprite_slot

// For resident code calling it directly.
void guest_sprite_set(std::uint8_t* rdram, std::uint32_t descriptor);

// sprite_set: a0 SpriteDesc.
void sprite_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_set_range: a0 slot, a1 first row, a2 last row, a3 first column, sp+16 last column.
void sprite_set_range(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_set_visibility: a0 slot, a1 hidden, a2 alpha (negative = keep), a3 depth (0xFFFF = keep).
void sprite_set_visibility(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_set_flag_04, sprite_set_flag_80: a0 slot, a1 on.
void sprite_set_flag_04(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sprite_set_flag_80(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_set_hidden: a0 SpriteDesc, a1 hidden byte; v0 the descriptor's hidden byte.
void sprite_set_hidden(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_slot_set_fields: a0 slot, a1 palette handle, a2 image, a3 colour, sp+16..sp+28 x, y,
// width, height; v0 the slot's address.
void sprite_slot_set_fields(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Descriptor routines: a0 SpriteDesc; v0 1.
void rumble_pak_sprite_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sprite_desc_mode_refresh(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sprite_slot_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_sprite_slot_table.width == kSpriteSlotSize * kSpriteSlotCount);

}  // namespace game
