// Stand-ins for the neighbours the race phases and the world set-up call that are not
// translated yet: the vehicles' set-up, grid places and the track data load. The track data
// is there at once; everything else does nothing.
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

constexpr runtime::GuestFunctionRow kRacePhaseStandInRows[] = {
    {routine::race_assets_load, loaded, 0},
    {routine::race_grid_place, nothing, 0},
    {routine::race_vehicles_setup, nothing, 0},
};

}  // namespace

runtime::GuestFunctionRows race_phase_stand_in_rows() { return kRacePhaseStandInRows; }

}  // namespace game
