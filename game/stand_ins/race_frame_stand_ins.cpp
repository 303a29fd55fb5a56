// Stand-in for the race frame's neighbour that is not translated yet: the vehicles' steering
// along the path. It does nothing, so a race frame runs through to its HUD.
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Size 0: this body stands in for a routine not translated yet.
constexpr runtime::GuestFunctionRow kRaceFrameStandInRows[] = {
    {routine::vehicles_path_steer, nothing, 0},
};

}  // namespace

runtime::GuestFunctionRows race_frame_stand_in_rows() { return kRaceFrameStandInRows; }

}  // namespace game
