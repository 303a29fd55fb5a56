#pragma once
// Stand-ins for game routines of subsystems not built yet that the boot and the system
// threads call. Each has the least body the boot needs and carries the real routine's name,
// so it can be deleted when its subsystem lands. Most live in the main game section, so their
// rows belong to that section's table (ROM key 0xC00000), which the runtime loads only once
// the section has been inflated and checked; the row lists marked "section 0" belong to the
// boot segment's table, those marked "first overlay" to the first code overlay's.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Text and 2D elements (text_2d_stand_ins.cpp).
void sprite_desc_group_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sprite_desc_group_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void views_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The race block's settings 21..31: writer (t0 context, a0 setting, a2 value) and reader (a0
// context, a1 setting; v0 the signed byte).
void voice_stop_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void func_800B4B00(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows text_2d_stand_in_rows();

// Controller Pak (controller_pak_stand_ins.cpp).
runtime::GuestFunctionRows controller_pak_stand_in_rows();

// Game world (world_stand_ins.cpp).
void race_start_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void screen_helpers_animate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The deferred text replay the frame submit runs before the library list closes; draws nothing.
void world_velocity_integrate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows world_stand_in_rows();

// Race support (race_support_stand_ins.cpp): the sound state query behind sound_is_playing.
void sound_state_query(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows race_support_stand_in_rows();

// Game flow (game_flow_stand_ins.cpp): the pak error dialog and its poll routine, and the
// routines of the main loop, the mode set-ups and the start-up listed there.
void pak_port_not_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_error_dialog(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows game_flow_stand_in_rows();

// Front-end screens (frontend_screens_stand_ins.cpp): the start-up screen, the Controller Pak
// space check at the first overlay's entry, and the title screen; rows of the first overlay.
void fe_screen_startup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_pak_space_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_screen_bit_4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows frontend_screen_stand_in_rows();

// Vehicle simulation (vehicle_simulation_stand_ins.cpp): the simulation step.
void simulation_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
runtime::GuestFunctionRows vehicle_simulation_stand_in_rows();

}  // namespace game
