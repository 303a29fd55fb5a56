#pragma once
// The race's head-up display groups, made once per race, and the caption pages the demo race
// shows over it.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_hud_setup: no arguments. Creates the HUD's sprite groups while the chain is absent; in
// the demo race with captions on, turns the caption pages.
void race_hud_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_hud_setup_rows();

}  // namespace game
