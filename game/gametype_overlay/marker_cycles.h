#pragma once
// The track's marker objects in game type 6: counting them while the track's objects are placed,
// the table of them built at race set-up, and the three cycles that show an object on a free
// marker, wait until a vehicle has taken it, and wait a random delay before choosing again.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// OverlayBMarkerState, the layout of g_overlay_b_markers.
namespace marker_state {
inline constexpr std::uint32_t kCount = 0x00;       // s8
inline constexpr std::uint32_t kFastIndex = 0x01;   // s8
inline constexpr std::uint32_t kSlowIndex = 0x02;   // s8
inline constexpr std::uint32_t kThirdIndex = 0x03;  // s8
inline constexpr std::uint32_t kFastTimer = 0x04;   // f32, seconds; kWaiting while shown
inline constexpr std::uint32_t kThirdTimer = 0x08;  // f32
inline constexpr std::uint32_t kSlowTimer = 0x0C;   // f32
inline constexpr std::uint32_t kEntries = 0x10;     // u32: the entry table
}  // namespace marker_state

// OverlayBMarkerEntry.
namespace marker_entry {
inline constexpr std::uint32_t kSize = 8;
inline constexpr std::uint32_t kObject = 0;    // u32: the marker object
inline constexpr std::uint32_t kLastUsed = 4;  // s16: kNoMark, or the mark of the cycle that used it last
inline constexpr std::uint32_t kHolder = 6;    // s16: kNoMark (free), or the mark of the cycle holding it
inline constexpr std::int16_t kNoMark = 1;
}  // namespace marker_entry

// The fields of a placed track object the cycles use.
namespace placed_object {
inline constexpr std::uint32_t kNext = 0x00;       // u32, 0 ends the chain
inline constexpr std::uint32_t kFlags = 0x04;      // u8
inline constexpr std::uint32_t kNode = 0x0C;       // s32 scene node
inline constexpr std::uint32_t kObjectId = 0x50;   // s16 what is shown
inline constexpr std::uint8_t kFlagShown = 0x02;   // a cycle shows something on it
inline constexpr std::uint8_t kFlagMarker = 0x20;  // the object is a marker
}  // namespace placed_object

inline constexpr float kMarkerWaiting = -2.0f;

// overlay_b_marker_count_reset / overlay_b_marker_count_increment: no arguments.
void overlay_b_marker_count_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_b_marker_count_increment(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_marker_list_build: a0 s8, 0 = allocate a new entry table, otherwise refill the old.
void overlay_b_marker_list_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_marker_cycle_fast / overlay_b_marker_cycle_slow: no arguments.
void overlay_b_marker_cycle_fast(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_b_marker_cycle_slow(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The third cycle, which the frame update runs itself.
void overlay_b_marker_cycle_third(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows marker_cycle_rows();

}  // namespace game
