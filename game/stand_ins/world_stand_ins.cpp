// Stand-in for the game world's text depth curve. It leaves the depth as it is: the routine is
// built (see depth_curve.h) but waits for a curve in the synthetic game's data, without which
// it would interpolate over an empty table.
#include "game/stand_ins/stand_ins.h"

#include <array>
#include <cstdint>

#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 1> kWorldStandInRows{{
    {routine::depth_curve_apply, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows world_stand_in_rows() { return kWorldStandInRows; }

}  // namespace game
