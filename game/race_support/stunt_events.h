#pragma once
// Game type 4's stunt events: recording an event into a player's combo, scoring the combo at
// its end, closing it on a reset, and the five detectors of two-wheel rides and rotations of
// the airborne vehicle.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Records and combo state are kept for the four players only; other vehicle indices touch
// nothing.
inline constexpr std::int32_t kStuntPlayers = 4;

void record_stunt_event(std::uint8_t* rdram, std::int32_t kind, std::int32_t vehicle);

// func_800C1B60: a0 event kind, t1 vehicle index.
void func_800C1B60(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_event_record_reset: a0 vehicle index.
void vehicle_event_record_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// raised_pair_a_event_update, raised_pair_b_event_update: s1 vehicle index.
void raised_pair_a_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void raised_pair_b_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// rotation_x_event_update, rotation_y_event_update, rotation_z_event_update: t1 vehicle index.
void rotation_x_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void rotation_y_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void rotation_z_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows stunt_event_rows();

}  // namespace game
