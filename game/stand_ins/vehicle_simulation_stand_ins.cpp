// Stand-in for what the simulation step calls of the vehicle simulation and is not
// built yet, the per-vehicle step (the vehicle holds still) and vehicle contacts (none),
// and for the publishing of a vehicle's pose into its race record and its advance to the
// frame's time (the published pose stays), the blend of two float arrays the cameras use (done
// as the real routine does it), and the vehicle slots the timed demo sets up. The slots' set-up
// keeps the track it is given, which the demo's tear-down reads back.
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

#include <array>

namespace game {

void vehicle_pose_publish(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// float_array_lerp: a0 A, a1 B, a2 count, a3 t0 (float bits), sp+16 t1, sp+20 t, sp+24 out;
// out[i] = A[i] + (B[i] - A[i]) (t - t0) / (t1 - t0), the factor 0.0 when t1 equals t0.
void float_array_lerp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t a = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t b = runtime::arg_u32(rdram, ctx, 1);
    const auto count = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 2));
    const float t0 = runtime::arg_f32_bits(rdram, ctx, 3);
    const float t1 = runtime::arg_f32_bits(rdram, ctx, 4);
    const float t = runtime::arg_f32_bits(rdram, ctx, 5);
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 6);
    if (count < 1) {
        runtime::return_u32(ctx, 0);
        return;
    }
    const float f = t1 == t0 ? 0.0f : (t - t0) / (t1 - t0);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(count); ++i) {
        const float from = runtime::mem_f32(rdram, a + 4 * i);
        runtime::write_f32(rdram, out + 4 * i, from + (runtime::mem_f32(rdram, b + 4 * i) - from) * f);
    }
    runtime::return_s32(ctx, count);
}

// race_vehicle_slots_init: a0 the track.
void vehicle_slots_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::write_u8(rdram, g_current_track.address, static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 0)));
}

constexpr runtime::GuestFunctionRow kVehicleSimulationStandInRows[] = {
    {routine::vehicles_pair_contacts, nothing, 0},
    {routine::vehicle_pose_publish, vehicle_pose_publish, 0},
    {routine::vehicles_step, nothing, 0},
    {routine::vehicles_pose_extrapolate, nothing, 0},
    {routine::float_array_lerp, float_array_lerp, 0},
    {routine::race_vehicle_slots_init, vehicle_slots_init, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_simulation_stand_in_rows() { return kVehicleSimulationStandInRows; }

}  // namespace game
