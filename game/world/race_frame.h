#pragma once
// The race's step of each frame: the vehicles, the game type's own step, respawns, the
// vehicles' objects and triggers, the timed records and the HUD; and the distance, gate
// crossings, order and lead sound the step measures.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_frame_update: no arguments.
void race_frame_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_progress_update: no arguments.
void race_progress_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_offset_clear: a0 view index (low 16 bits, signed); its three offset floats become 0.
void view_offset_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_frame_rows();

}  // namespace game
