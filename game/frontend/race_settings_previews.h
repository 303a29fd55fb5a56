#pragma once
// The track previews of the race settings screen: the tracks' own models for the game types
// that have them, and generated outline meshes of the six courses and the course map.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_track_previews_build: builds the previews of the current game type once a visit.
void fe_track_previews_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_settings_previews_rows();

}  // namespace game
