#pragma once
// The rear-wheel drivetrain of a vehicle step: engine torque from the torque map, the clutch
// and engine speed, the gearbox (manual or automatic) and the drive torque split between the
// rear wheels.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Torque map bands: columns of engine speed, rows of throttle.
inline constexpr std::int32_t kTorqueMapColumnWidth = 1150;
inline constexpr std::int32_t kTorqueMapRowHeight = 14;
inline constexpr std::uint32_t kTorqueMapRowBytes = 24;

// --- For resident code calling them directly ---
void guest_vehicle_drivetrain_update(std::uint8_t* rdram, std::uint32_t race_record);
std::int16_t guest_engine_torque_map_lookup(const std::uint8_t* rdram, std::uint32_t race_record,
                                            std::int16_t speed_index, std::int16_t throttle_index, std::uint32_t map);

// --- Guest routines (a0 the race record unless noted) ---
void vehicle_drivetrain_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void gearbox_auto_shift(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gearbox_pick_gear: a1 the upshift speed (bits), a2 unused.
void gearbox_pick_gear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void gearbox_shift_up(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void gearbox_shift_down(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void engine_torque_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// engine_torque_map_lookup: a1 speed index, a2 throttle index, a3 map; v0 the torque (s16).
void engine_torque_map_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// int16_lerp: a0 from, a1 to, a2 numerator, a3 denominator; v0 (s16).
void int16_lerp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void drivetrain_ratio_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void engine_speed_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows drivetrain_rows();

}  // namespace game
