#pragma once
// The vehicle set-up screen: every player picks one of thirteen vehicles in their own view and
// tunes it through a list of option items; in the single-participant game type the player also
// picks up to three stored results to race against. When every player has confirmed and ten
// frames have passed without a new confirmation, the race is requested.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// What the screen waits after the last confirmation before it requests the race.
inline constexpr std::int32_t kVehicleSetupStartFrames = 10;

// overlay_a_func_803A1EAC: one frame of the screen; no arguments.
void overlay_a_func_803A1EAC(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_setup_screen_rows();

}  // namespace game
