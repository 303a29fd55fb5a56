#pragma once
// The screen-position adjustment page's 3D items: four item cards, each with a twin, and a
// marker at the selected one, animated every frame while the page is open; and the page's
// release, which also writes pending Controller Pak notes.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kAdjustItems = 4;
inline constexpr std::uint32_t kAdjustEntries = 12;
inline constexpr std::uint32_t kAdjustEntryBytes = 64;

// The page's scene entries (g_adjust_items): items 0..3, their twins 4..7, the marker 8.
namespace adjust_entry {
inline constexpr std::uint32_t kNode = 0x04;      // s32 scene node, -1 = none; read as s16 at +0x06
inline constexpr std::uint32_t kNodeHalf = 0x06;  // s16
inline constexpr std::uint32_t kSlide = 0x08;     // float; the marker's angle
inline constexpr std::uint32_t kMatrix = 0x0C;    // Mat3, then the position
inline constexpr std::uint32_t kPosition = 0x30;  // Vec3
inline constexpr std::uint32_t kTwin = 4;         // entries from an item to its twin
inline constexpr std::uint32_t kMarker = 8;
}  // namespace adjust_entry

// screen_adjust_items_update, screen_adjust_release: no arguments.
void screen_adjust_items_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void screen_adjust_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows screen_adjust_page_rows();

}  // namespace game
