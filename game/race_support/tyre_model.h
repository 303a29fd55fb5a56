#pragma once
// The wheel contact and tyre model: per wheel, a tyre frame on the ground under the wheel and
// the contact point's velocity in it, the suspension's normal force, and the tyre's lateral
// and longitudinal forces (spin, slide, friction limit, cubic slip curve with a relaxing tread
// deflection), returned in the vehicle frame.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The per-wheel arguments of a contact step beyond the record, the contact velocity, the tyre
// frame and the wheel; resident callers hand them over directly.
struct WheelContactArguments {
    float torque;
    std::uint32_t force_out;
    float compression;
    float partner_compression;
    float spring_rate;
    float anti_roll_rate;
    float damping_compressing;  // used when the contact point moves into the ground
    float damping_other;
    std::uint32_t rear_special_surface;
};

// --- For resident code calling them directly ---
void guest_vehicle_points_transform(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t velocity,
                                    std::uint32_t angular_velocity, std::uint32_t mount_point, float steering,
                                    std::uint32_t orientation, std::uint32_t surface, std::uint32_t frame_out,
                                    std::uint32_t contact_velocity_out);
void guest_vehicle_contact_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record,
                                std::uint32_t contact_velocity, std::uint32_t frame, std::uint32_t wheel,
                                const WheelContactArguments& arguments);
void guest_tyre_force_solve(std::uint8_t* rdram, std::uint32_t race_record, std::uint32_t contact_velocity, float load,
                            float torque, std::uint32_t wheel, std::uint32_t lateral_out,
                            std::uint32_t longitudinal_out);
float guest_tyre_slip_ratio(const std::uint8_t* rdram, std::uint32_t contact_velocity);

// --- Guest routines ---
// vehicle_points_transform: a0 velocity, a1 angular velocity, a2 mount point, a3 steering
// angle (bits), sp+16 orientation, sp+20 surface matrix, sp+24 tyre frame out, sp+28 contact
// velocity out.
void vehicle_points_transform(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_contact_step: a0 race record, a1 contact velocity, a2 tyre frame, a3 wheel record,
// sp+16 torque, sp+20 force out, sp+24 compression, sp+28 partner's compression, sp+32 spring
// rate, sp+36 anti-roll rate, sp+40 and sp+44 damping, sp+48 rear special-surface flag, sp+52
// unused (floats as bits).
void vehicle_contact_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// tyre_force_solve: a0 race record, a1 contact velocity, a2 load (bits), a3 torque (bits),
// sp+16 wheel record, sp+20 lateral result, sp+24 longitudinal result.
void tyre_force_solve(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// tyre_slip_ratio: a0 contact velocity; f0.
void tyre_slip_ratio(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows tyre_model_rows();

}  // namespace game
