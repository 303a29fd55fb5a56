// Stand-ins for the race frame's neighbours that are not translated yet: the vehicles' track
// update, the respawn effect, the stuck-vehicle watch and the path step and steering. Each does
// nothing, so a race frame runs through to its HUD.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 5> kRaceFrameStandInRows{{
    {routine::vehicle_track_update, nothing, 0},
    {routine::effect_object_spawn, nothing, 0},
    {routine::vehicles_reset_watch, nothing, 0},
    {routine::path_nearest_node, nothing, 0},
    {routine::vehicles_path_steer, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows race_frame_stand_in_rows() { return kRaceFrameStandInRows; }

}  // namespace game
