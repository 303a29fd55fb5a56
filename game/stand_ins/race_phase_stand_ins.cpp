// Stand-in for the neighbour the world set-up calls that is not translated yet: the track data
// load. The track data is there at once.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Size 0: this body stands in for a routine not translated yet.
// race_assets_load: v0 1, the track data is there.
void loaded(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 1); }

constexpr runtime::GuestFunctionRow kRacePhaseStandInRows[] = {
    {routine::race_assets_load, loaded, 0},
};

}  // namespace

runtime::GuestFunctionRows race_phase_stand_in_rows() { return kRacePhaseStandInRows; }

}  // namespace game
