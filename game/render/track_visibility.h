#pragma once
// Which sections of the track the camera can see: the track region that holds the camera
// point selects a visibility set of the track, one bit per section, and every section's scene
// node is switched on or off by it before the view is drawn.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// TrackRegion records (104 bytes) as the visibility search reads them.
namespace track_region {
inline constexpr std::uint32_t kCentre = 0x34;   // 3 floats
inline constexpr std::uint32_t kNext = 0x44;     // s16, negative = end
inline constexpr std::uint32_t kMinimum = 0x50;  // 3 floats, relative to the centre
inline constexpr std::uint32_t kMaximum = 0x5C;
inline constexpr std::uint32_t kBytes = 104;
}  // namespace track_region

// The bytes of one visibility set.
inline constexpr std::uint32_t kVisibilitySetBytes = 16;

// For resident code: `point` the camera point (3 floats), `show_all` switches every section on.
void switch_track_sections(std::uint8_t* rdram, std::uint32_t point, bool show_all);

// physics_float_calc: a0 view (not used), a1 camera point, a2 show all.
void physics_float_calc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_visibility_rows();

}  // namespace game
