#pragma once
// The item a game-type-6 vehicle carries, shown on its body: the vehicle's extra object, its node
// and the flash parts of item kinds 0 and 1.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_b_vehicle_object_attach: a0 vehicle index.
void overlay_b_vehicle_object_attach(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_func_8038AA8C: a0 the extra object (part record 20 of the vehicle), a1 1 to run a
// frame, 0 to drop the item.
void overlay_b_func_8038AA8C(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows item_display_rows();

}  // namespace game
