// Stand-ins for the vehicles' set-up and grid places the world set-up calls (translated in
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
constexpr runtime::GuestFunctionRow kRacePhaseStandInRows[] = {
    {routine::race_grid_place, nothing, 0},
    {routine::race_vehicles_setup, nothing, 0},
};

}  // namespace

runtime::GuestFunctionRows race_phase_stand_in_rows() { return kRacePhaseStandInRows; }

}  // namespace game
