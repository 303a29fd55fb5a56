#pragma once
// The race HUD of game types 4 and 6: its set-up (the overlay's sprite descriptor group, game
// type 4's frame boxes, and the reset of the score events and icon records), its release, and the
// hit-point bars of game type 6.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// OverlayBIcon (52 bytes: three per view) and OverlayBEventIcon (72 bytes: ten per view).
namespace overlay_icon {
inline constexpr std::uint32_t kSize = 52;
inline constexpr std::uint32_t kKind = 0x00;  // s16 (the score icon keeps its node here)
inline constexpr std::uint32_t kNode = 0x02;  // s16, -1 = none
inline constexpr std::uint32_t kEventSize = 72;
inline constexpr std::uint32_t kEventsPerView = 10;
inline constexpr std::uint32_t kEventViewSize = kEventSize * kEventsPerView;
inline constexpr std::int16_t kNoItem = 8;
inline constexpr std::int16_t kNoFlag = 0;
inline constexpr std::int16_t kFreeEvent = 11;
}  // namespace overlay_icon

// overlay_b_display_setup, overlay_b_display_release: no arguments.
void overlay_b_display_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_b_display_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_health_bar_update: a sprite descriptor callback, a0 the descriptor; v0 nonzero.
void overlay_b_health_bar_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows hud_display_rows();

}  // namespace game
