#pragma once
// Keeps every racing vehicle's position on the track's paths up to date each frame and turns it
// into its progress distance, the one number the race positions and the finish order compare.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicles_progress_update: no arguments.
void vehicles_progress_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows progress_tracking_rows();

}  // namespace game
