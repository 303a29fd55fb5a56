#pragma once
// Stand-ins for game routines of subsystems not built yet that the boot and the system
// threads call. Each has the least body the boot needs and carries the real routine's name,
// so it can be deleted when its subsystem lands. Most live in the main game section, so their
// rows belong to that section's table (ROM key 0xC00000), which the runtime loads only once
// the section has been inflated and checked; the row lists marked "section 0" belong to the
// boot segment's table.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Main loop (main_loop_stand_ins.cpp). The table entry of the frame's address is the port's
// main-loop hook, which calls this body.
void func_800FD464(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void return_second_arg(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows main_loop_stand_in_rows();
// The routine that returns its second argument at its addresses in section 0.
runtime::GuestFunctionRows main_loop_section0_stand_in_rows();

// Game world and start-up (world_stand_ins.cpp).
void game_start_up(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void init_thread_handle_message(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows world_stand_in_rows();

// Game system services (system_services_stand_ins.cpp).
void gfx_state_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void gfx_list_finish(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void views_rescale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void game_state_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channels_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channels_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows system_services_stand_in_rows();

// Sound layer (sound_layer_stand_ins.cpp): its command pool, command server thread and bank
// unload.
void sound_cmd_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_command_server(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_bank_unload(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows sound_layer_stand_in_rows();

// Sound engine (sound_engine_stand_ins.cpp): instances, faders, controllers, handles,
// allocation and API entries. Section 0.
runtime::GuestFunctionRows sound_engine_stand_in_rows();

// Game flow routines the pak service calls (game_flow_stand_ins.cpp): the error dialog and its
// poll routine.
void pak_port_not_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_error_dialog(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows game_flow_stand_in_rows();

// The rendering code's overlay loader (rendering_stand_ins.cpp).
void overlay_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows rendering_stand_in_rows();

// Vehicle simulation (vehicle_simulation_stand_ins.cpp).
void sim_thread_main(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows vehicle_simulation_stand_in_rows();

}  // namespace game
