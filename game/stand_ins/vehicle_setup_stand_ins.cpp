// Stand-in for what the vehicle set-up screen calls and is not translated yet: the part models
// a single player's chosen vehicle shows (none shown).
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/symbols/first_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Size 0: this body stands in for a routine not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 1> kVehicleSetupSceneRows{{
    {routine::overlay_a_func_8039E444, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_setup_scene_stand_in_rows() { return kVehicleSetupSceneRows; }

}  // namespace game
