#pragma once
// Each player's page of twelve settings in his own view, drawn as a flat list or as a drum
// whose rows are points of the 3D scene.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kPlayerPageRows = 12;
inline constexpr std::uint32_t kPlayerDrumBytes = 1088;  // 17 rows of 64 bytes per view

// The page layout of view i among n views (six s32).
namespace player_layout {
inline constexpr std::uint32_t kY = 0x04;
inline constexpr std::uint32_t kWidth = 0x08;
inline constexpr std::uint32_t kHeight = 0x0C;
inline constexpr std::uint32_t kX = 0x10;
inline constexpr std::uint32_t kSecondY = 0x14;
}  // namespace player_layout

// player_pages_draw: a0 its descriptor (not read); v0 = 1.
void player_pages_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// player_page_drum_draw: a0 the view (signed byte).
void player_page_drum_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// player_page_icon_update: a0 its descriptor, whose parameter word holds the icon's list
// position (bits 0..3, from 1), the arrow flag (4..7), the place-now flag (8..11), the view
// (12..15) and the last value shown plus 1 (16..23); v0 = 1.
void player_page_icon_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows player_pages_rows();

}  // namespace game
