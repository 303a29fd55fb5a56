// Stand-ins for the neighbours the race phases and the world set-up call that are not
// translated yet: the race support's per-frame set-ups, the vehicles' set-up, grid places,
// object spawn and model choices, the track data load and the track objects, the cameras and
// the HUD set-up. The track data is there at once; everything else does nothing.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
// race_assets_load: v0 1, the track data is there.
void loaded(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 1); }

constexpr std::array<runtime::GuestFunctionRow, 11> kRacePhaseStandInRows{{
    {routine::race_vehicle_models_setup, nothing, 0},
    {routine::race_assets_load, loaded, 0},
    {routine::track_objects_spawn, nothing, 0},
    {routine::view_camera_reset, nothing, 0},
    {routine::view_camera_update, nothing, 0},
    {routine::race_grid_place, nothing, 0},
    {routine::race_vehicles_setup, nothing, 0},
    {routine::race_hud_setup, nothing, 0},
    {routine::vehicle_objects_spawn, nothing, 0},
    {routine::vehicle_model_select, nothing, 0},
    {routine::race_setup_1, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows race_phase_stand_in_rows() { return kRacePhaseStandInRows; }

}  // namespace game
