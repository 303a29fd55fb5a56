#pragma once
// The four views' records (ViewRecord): each view's camera, kept by the text and 2D library's
// view updates. The core services' asset instances and vehicle wheels and the renderer read
// them too, so the layout lives here, below every user; the records themselves are
// g_view_records.
#include <cstdint>

#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kViewRecordSize = 152;
inline constexpr std::uint32_t kViewRecordCount = 4;
inline constexpr std::uint32_t kViewCameraPosition = 0x24;  // Vec3
inline constexpr std::uint32_t kViewCameraShake = 0x90;     // float
inline constexpr std::uint32_t view_record(std::uint32_t view) {
    return g_view_records.address + kViewRecordSize * view;
}

// ViewRecord fields the library's view updates keep.
namespace view_field {
inline constexpr std::uint32_t kOrientation = 0x00;  // Mat3, rows of 12 bytes
inline constexpr std::uint32_t kPosition = kViewCameraPosition;
inline constexpr std::uint32_t kDerived = 0x30;           // Mat3: the orientation with elements 1, 2, 3 and 6 negated
inline constexpr std::uint32_t kPreviousPosition = 0x54;  // Vec3 of the frame before
inline constexpr std::uint32_t kLook = 0x60;              // Mat3 the camera modes produce
inline constexpr std::uint32_t kEye = 0x84;               // Vec3 the camera modes produce
inline constexpr std::uint32_t kShake = 0x90;             // float (kViewCameraShake)
inline constexpr std::uint32_t kFollowedVehicle = 0x94;   // u8: the vehicle shown (kIndex's byte)
inline constexpr std::uint32_t kFixedLookPoint = kEye;    // Vec3: the position a respawn's camera looks from
inline constexpr std::uint32_t kIndex = 0x94;             // u8: the view's own index
}  // namespace view_field

// The widths in the address home, checked against the layout here.
static_assert(g_view_records.width == kViewRecordCount * kViewRecordSize);

}  // namespace game
