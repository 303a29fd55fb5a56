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

// The widths in the address home, checked against the layout here.
static_assert(g_view_records.width == kViewRecordCount * kViewRecordSize);

}  // namespace game
