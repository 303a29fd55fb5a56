#pragma once
// The replay of the deferred text queue: text drawn with a negative depth during the frame was
// recorded as style changes and strings, and the frame submit draws it here, late in the frame.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// world_velocity_integrate: a0 the replay mark (signed byte) kept while text is queued.
void world_velocity_integrate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows deferred_text_replay_rows();

}  // namespace game
