// Stand-in for what the vehicle step calls of the vehicle simulation and is not built yet: the
// restart point of a placement on the path (the main path's first point).
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// vehicle_route_restart: s2 and s3 the section and index words; the main path's first point.
void restart_at_main_path_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::write_u32(rdram, runtime::guest_address(ctx->r[runtime::kS2]), static_cast<std::uint32_t>(-1));
    runtime::write_u32(rdram, runtime::guest_address(ctx->r[runtime::kS3]), 0);
}

constexpr runtime::GuestFunctionRow kVehicleSimulationStandInRows[] = {
    {routine::vehicle_route_restart, restart_at_main_path_start, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_simulation_stand_in_rows() { return kVehicleSimulationStandInRows; }

}  // namespace game
