#pragma once
// Lap bookkeeping: each gate a vehicle passes moves it along the track's route records; the
// lap line counts a lap once counting has been armed, the players' lap times are kept and the
// shown player's lap display and announcements are made, and the last lap hands the vehicle to
// the finish order.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Lap durations kept per player; further laps of a longer race are not recorded.
inline constexpr std::uint32_t kLapTimeSlots = 8;
// Seconds the lap-time display stays up after a line crossing.
inline constexpr float kLapDisplaySeconds = 6.0f;

// vehicle_checkpoint_update: a0 the race record, a1 the crossing's race clock (float bits).
void vehicle_checkpoint_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// lap_time_record, lap_time_show: a0 the vehicle index, a1 the race clock (float bits).
void lap_time_record(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void lap_time_show(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// float_to_digit_codes: f12 the value, a1 the output, a2 the format ('c' counter, 'f' time);
// v0 3 for 'c', else 0.
void float_to_digit_codes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows lap_progress_rows();

}  // namespace game
