#pragma once
// Stand-ins for game routines of subsystems not built yet that the boot and the system
// threads call. Each has the least body the boot needs and carries the real routine's name,
// so it can be deleted when its subsystem lands. They all live in the main game section,
// so their rows belong to that section's table (ROM key 0xC00000), which the runtime loads
// only once the section has been inflated and checked.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Main loop (main_loop_stand_ins.cpp). The table entry of its address is the port's
// main-loop hook, which calls this body.
void func_800FD464(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows main_loop_stand_in_rows();

// Game world and start-up (world_stand_ins.cpp).
void game_start_up(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void init_thread_handle_message(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows world_stand_in_rows();

// Game system services (system_services_stand_ins.cpp).
void gfx_state_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void gfx_list_finish(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void views_rescale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows system_services_stand_in_rows();

// Vehicle simulation (vehicle_simulation_stand_ins.cpp).
void sim_thread_main(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows vehicle_simulation_stand_in_rows();

}  // namespace game
