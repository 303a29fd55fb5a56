#pragma once
// Where a placed course object on the vertex mover list stands, found by its id.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// object_position_by_id: a0 object id (s16), a1 output (three f32); (0, 0, 0) when none.
void object_position_by_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows mover_object_position_rows();

}  // namespace game
