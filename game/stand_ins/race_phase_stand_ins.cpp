// Stand-ins for the neighbours the world set-up calls: the track data load (not translated yet;
// the track data is there at once), and the vehicles' set-up and grid places (translated in
// race_grid.*, held back until the synthetic game carries the vehicles' parameter blocks and the
// track's paths that the participants' placement and steps follow; they set up no vehicle).
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for the real routines.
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
