#pragma once
// The mine of game type 6: a course part laid by a vehicle, held in its owner's four slots,
// blinking in the owner's colour with two rings pulsing outward in turn, and exploding when set
// off or after two minutes.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Object routine: a0 the GameObject, a1 the run flag (0 ends the object).
void mine_object_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows mine_object_rows();

}  // namespace game
