#pragma once
// The vehicle set-up screen's set-up on its first frame and its teardown on every way out.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// fe_vehicle_setup_init: no arguments; ends with g_fe_setup_done = 1.
void fe_vehicle_setup_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_vehicle_setup_teardown: no arguments; ends with g_fe_setup_done = 0.
void fe_vehicle_setup_teardown(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

}  // namespace game
