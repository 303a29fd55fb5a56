#pragma once
// Short-lived effects at a vehicle or a point: a spark taken in turn from fifty transform records,
// a glow that follows the vehicle, and a positional sound chosen by the effect's strength.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// effect_object_spawn: a0 the vehicle index (s16) when a1 is nonzero, else a position; a2
// strength (float bits); a3 nonzero to play a sound.
void effect_object_spawn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows effect_object_rows();

}  // namespace game
