#pragma once
// Testing a vehicle against the course's trigger objects, and the sound state query that
// sound_is_playing asks.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_setup_2: a0 vehicle index (its low 16 bits, signed).
void race_setup_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_state_query: a0 sound handle; v0 1 while the sound is asked for, waiting or voiced on a
// playing channel, else 0.
void sound_state_query(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows trigger_check_rows();

}  // namespace game
