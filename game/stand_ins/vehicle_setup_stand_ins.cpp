// Stand-ins for what the vehicle set-up screen calls and is not translated yet: the vehicle
// model loader, the preview models' slot binding, palette and creation, and the part models a
// single player's chosen vehicle shows. The loader loads nothing, no preview model is made (a
// preview whose record has no nodes is left alone) and no part model is shown.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 4> kVehicleSetupNeighbourRows{{
    {routine::vehicle_palette_build, nothing, 0},
    {routine::vehicle_model_create, nothing, 0},
    {routine::model_slot_bind, nothing, 0},
    {routine::vehicle_models_load, nothing, 0},
}};

constexpr std::array<runtime::GuestFunctionRow, 1> kVehicleSetupSceneRows{{
    {routine::overlay_a_func_8039E444, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_setup_neighbour_stand_in_rows() { return kVehicleSetupNeighbourRows; }
runtime::GuestFunctionRows vehicle_setup_scene_stand_in_rows() { return kVehicleSetupSceneRows; }

}  // namespace game
