#pragma once
// Which sections of the track the camera can see: the track region that holds the camera
// point selects a visibility set of the track, one bit per section, and every section's scene
// node is switched on or off by it before the view is drawn.
#include <cstdint>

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

// Game data: the visibility tables of tracks 0..18 (16-byte sets per region), the set used
// when no region holds the camera, and each track's number of section nodes.
inline constexpr std::uint32_t kTrackVisibilityTables[19] = {
    0x8011B898u, 0x8011BFE8u, 0x8011C738u, 0x8011CE88u, 0x8011D618u, 0x8011DC88u, 0x8011E428u,
    0x8011E438u, 0x8011E448u, 0x8011E458u, 0x8011E468u, 0x8011E548u, 0x8011E558u, 0x8011E568u,
    0x8011E578u, 0x8011E588u, 0x8011E598u, 0x8011E5A8u, 0x8011E5B8u,
};
inline constexpr std::uint32_t kFallbackVisibilitySet = 0x8011E75Cu;
inline constexpr std::uint32_t kTrackSectionCounts = 0x8011E748u;
inline constexpr std::uint32_t kVisibilitySetBytes = 16;

// For resident code: `point` the camera point (3 floats), `show_all` switches every section on.
void switch_track_sections(std::uint8_t* rdram, std::uint32_t point, bool show_all);

// physics_float_calc: a0 view (not used), a1 camera point, a2 show all.
void physics_float_calc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_visibility_rows();

}  // namespace game
