#pragma once
// The game-type overlay's pool lists and the object-definition and image handles it resolves by
// name, set up once per race of game type 6.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_b_pools_init: no arguments; the four item pools, the handles, the bubbles' node words
// and the trail pools.
void overlay_b_pools_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_trail_pools_init: no arguments; the trails' and their segments' pools.
void overlay_b_trail_pools_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows overlay_pools_rows();

}  // namespace game
