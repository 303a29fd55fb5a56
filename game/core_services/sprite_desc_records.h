#pragma once
// The sprite descriptors (SpriteDesc): 200 records, each a 2D element the text and 2D library
// makes from a template, with its image, place, size and sprite slot and the routine that
// updates it every frame; and the table of the live ones. The core services' sprite routines
// read them, the system services reset the table and the world runs it, so the layout lives
// here, below every user; the records and the table themselves are g_sprite_desc_records and
// g_sprite_desc_table.
#include <cstdint>

#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kSpriteDescCapacity = 200;
inline constexpr std::uint32_t kSpriteDescRecordBytes = 64;

// SpriteDesc fields.
namespace sprite_desc {
inline constexpr std::uint32_t kImageId = 0x00;  // -1: a holder, whose update routine is not run
inline constexpr std::uint32_t kWord04 = 0x04;   // colour record; a holder with a routine: itself
inline constexpr std::uint32_t kWord08 = 0x08;   // image entry; a holder with a routine: the routine
inline constexpr std::uint32_t kHandle = 0x0C;
inline constexpr std::uint32_t kX = 0x0E;
inline constexpr std::uint32_t kY = 0x10;
inline constexpr std::uint32_t kDepth = 0x12;
inline constexpr std::uint32_t kWidth = 0x14;
inline constexpr std::uint32_t kHeight = 0x16;
inline constexpr std::uint32_t kAlpha = 0x18;
inline constexpr std::uint32_t kRenderSwitch = 0x19;
inline constexpr std::uint32_t kHidden = 0x1A;  // s8
inline constexpr std::uint32_t kByte1B = 0x1B;
inline constexpr std::uint32_t kFirstRow = 0x1C;
inline constexpr std::uint32_t kLastRow = 0x1E;
inline constexpr std::uint32_t kFirstColumn = 0x20;
inline constexpr std::uint32_t kLastColumn = 0x22;
inline constexpr std::uint32_t kHalf24 = 0x24;     // s16
inline constexpr std::uint32_t kUpdate = 0x28;     // the per-frame routine, 0 = none
inline constexpr std::uint32_t kParameter = 0x2C;  // the routine's parameter
inline constexpr std::uint32_t kUser = 0x30;       // a box's top edge: the box
inline constexpr std::uint32_t kSlot = 0x34;       // u16
inline constexpr std::uint32_t kWord38 = 0x38;
inline constexpr std::uint32_t kNext = 0x3C;  // the group's next descriptor, 0 = last
}  // namespace sprite_desc

// The widths in the address home, checked against the layout here.
static_assert(g_sprite_desc_table.width == 4 * kSpriteDescCapacity);
static_assert(g_sprite_desc_records.width == kSpriteDescCapacity * kSpriteDescRecordBytes);

}  // namespace game
