#pragma once
// The game-type overlay's second per-frame routine of game type 6: the marker cycles and the
// fade of each vehicle's item node.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_b_frame_update: no arguments.
void overlay_b_frame_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows overlay_frame_update_rows();

}  // namespace game
