// Stand-ins for what the vehicle set-up screen calls and is not translated yet: the transform
// records and the part models a single player's chosen vehicle shows. No transform record is
// handed out (0) and no part model is shown.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

void no_record(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr runtime::GuestFunctionRow kVehicleSetupNeighbourRows[] = {
    {routine::transform_slot_alloc, no_record, 0},
};

constexpr std::array<runtime::GuestFunctionRow, 1> kVehicleSetupSceneRows{{
    {routine::overlay_a_func_8039E444, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_setup_neighbour_stand_in_rows() { return kVehicleSetupNeighbourRows; }
runtime::GuestFunctionRows vehicle_setup_scene_stand_in_rows() { return kVehicleSetupSceneRows; }

}  // namespace game
