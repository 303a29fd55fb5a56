#pragma once
// The frame's controller input: the raw per-port words the retrace thread keeps become scaled
// sticks, held buttons, new presses and auto-repeat presses per port, the menu words of the
// ports that drive the menus, and the tick of the last input; then each player's record takes
// its port's input. Also the per-port switches and the table of per-frame callbacks.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kControllerPorts = 4;
inline constexpr std::uint8_t kNoControllerPort = 5;

// Written by the retrace thread under the input lock; declared with it, named here by what
// the frame's input processing takes from them.
inline constexpr const GuestGlobal& g_controller_lock = g_input_lock;
inline constexpr const GuestGlobal& g_raw_pressed = g_input_pressed_pending;  // accumulated since last frame
inline constexpr const GuestGlobal& g_raw_held = g_input_buttons_prev;
inline constexpr const GuestGlobal& g_raw_stick = g_input_stick_raw;      // s8 x, y per port
inline constexpr const GuestGlobal& g_stick_range = g_input_stick_range;  // x, y per port
// Produced once per frame.
inline constexpr const GuestGlobal& g_controller_stick_buttons = g_controller_stick_to_buttons;

// stick_axis_scale: a0 raw axis value, f12 full scale, f14 raw range; f0 the scaled value.
float scale_stick_axis(std::int32_t raw, float full_scale, float range);
void stick_axis_scale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// controllers_input_process, players_input_update, frame_callbacks_run: no arguments.
void controllers_input_process(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void players_input_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frame_callbacks_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// controller_button_events_set, controller_stick_from_buttons_set: a0 port 0..3 or -1 for all,
// a1 flag.
void controller_button_events_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void controller_stick_from_buttons_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows controller_input_rows();

}  // namespace game
