#pragma once
// Game type 4's per-player display of its events: an icon per event kind with a count, sliding
// into a column beside the view and fading out, a total, a boxed value, queued notices and the
// closing texts.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// OverlayBEventIcon fields beyond the icon's kind, node and transform.
namespace event_icon {
inline constexpr std::uint32_t kAlpha = 0x34;   // f32 0..255
inline constexpr std::uint32_t kScreen = 0x38;  // s16 x, s16 y
inline constexpr std::uint32_t kStart = 0x3C;   // s16 x, s16 y
inline constexpr std::uint32_t kEnd = 0x40;     // s16 x, s16 y
inline constexpr std::uint32_t kSlide = 0x44;   // f32 seconds left of the slide
}  // namespace event_icon

// The game-type-4 part of overlay_b_hud_draw: the event icons of every player.
void overlay_b_event_icons_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_event_texts_draw: a sprite descriptor callback, a0 the descriptor (not used); v0 1.
void overlay_b_event_texts_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows event_display_rows();

}  // namespace game
