#pragma once
// The self-running race of mode bit 0x8: one demo track in turn each run, ended after 30
// seconds, by a press once the race runs, or by the screen abort.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr float kDemoSeconds = 30.0f;

// mode8_screen_update: no arguments, no result.
void mode8_screen_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mode8_race_update: a0 non-zero sets up or runs one race frame, 0 tears the race down.
void mode8_race_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows timed_demo_rows();

}  // namespace game
