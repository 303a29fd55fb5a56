// Stand-ins for the neighbours the race phases and the world set-up call that are not
// translated yet: the vehicles' set-up and grid places, which do nothing.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr runtime::GuestFunctionRow kRacePhaseStandInRows[] = {
    {routine::race_grid_place, nothing, 0},
    {routine::race_vehicles_setup, nothing, 0},
};

}  // namespace

runtime::GuestFunctionRows race_phase_stand_in_rows() { return kRacePhaseStandInRows; }

}  // namespace game
