// Stand-ins for the vehicle models' neighbours that are not translated yet: the node creation of
// a model part and the model parts' set-up. No node is made (-1), so the model's later steps
// find no node to change; the parts' set-up does nothing.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

void no_node(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_s32(ctx, -1); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 2> kVehicleModelStandInRows{{
    {routine::model_part_node_create, no_node, 0},
    {routine::vehicle_model_parts_setup, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_model_stand_in_rows() { return kVehicleModelStandInRows; }

}  // namespace game
