#pragma once
// Scoring between players in game types 4 and 6: the score events and their flying messages,
// and the score display that books each event when its message arrives.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// OverlayBScoreEvent, 24 bytes, four in g_overlay_b_score_events.
namespace score_event {
inline constexpr std::uint32_t kSize = 24;
inline constexpr std::uint32_t kCount = 4;
inline constexpr std::uint32_t kActive = 0x00;    // u8
inline constexpr std::uint32_t kProgress = 0x01;  // u8 frames, 0..41
inline constexpr std::uint32_t kSource = 0x02;    // s8
inline constexpr std::uint32_t kOwner = 0x03;     // s8
inline constexpr std::uint32_t kStartX = 0x04;    // f32
inline constexpr std::uint32_t kStartY = 0x08;    // f32
inline constexpr std::uint32_t kEndX = 0x0C;      // f32
inline constexpr std::uint32_t kEndY = 0x10;      // f32
inline constexpr std::uint32_t kValue = 0x14;     // s8
}  // namespace score_event

// overlay_b_score_event: a0 owner, a1 source, a2 value, each the low byte, signed.
void overlay_b_score_event(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_scores_draw: a sprite descriptor callback, a0 the descriptor; v0 1.
void overlay_b_scores_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows score_event_rows();

}  // namespace game
