#pragma once
// The race display's framed texts: each finished view's result (and the common result in the
// middle once every view has finished), and the per-view message shown in a box while a player
// has no rumble pak before the race. Descriptor routines: a0 their descriptor.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// v0 1.
void race_result_boxes_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// v0 0 (the group is freed) once the race mode has begun, else 1.
void view_message_boxes_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void view_message_texts_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_result_box_rows();

}  // namespace game
