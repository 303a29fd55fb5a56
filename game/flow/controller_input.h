#pragma once
// The frame's controller input: the raw per-port words the retrace thread keeps become scaled
// sticks, held buttons, new presses and auto-repeat presses per port, the menu words of the
// ports that drive the menus, and the tick of the last input; then each player's record takes
// its port's input. Also the per-port switches and the table of per-frame callbacks.
#include <cstdint>

#include "game/system/guest_global.h"
#include "game/vehicle_simulation/input_tables.h"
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
inline constexpr GuestGlobal g_port_stick{0x80156958u, 32, "g_port_stick"};  // float x, y per port
inline constexpr GuestGlobal g_port_held{0x80156978u, 16, "g_port_held"};
inline constexpr GuestGlobal g_port_pressed{0x80156998u, 16, "g_port_pressed"};
inline constexpr GuestGlobal g_port_repeat{0x80143A00u, 16, "g_port_repeat"};
inline constexpr GuestGlobal g_repeat_ticks{0x80149B90u, 128 * 4, "g_repeat_ticks"};  // per port, per button bit
inline constexpr GuestGlobal g_menu_buttons_held{0x80156944u, 4, "g_menu_buttons_held"};
inline constexpr GuestGlobal g_menu_buttons_pressed{0x8015694Cu, 4, "g_menu_buttons_pressed"};
inline constexpr GuestGlobal g_menu_buttons_repeat{0x80149784u, 4, "g_menu_buttons_repeat"};
inline constexpr GuestGlobal g_controller_button_events{0x80149B64u, 4, "g_controller_button_events"};
inline constexpr const GuestGlobal& g_controller_stick_buttons = g_controller_stick_to_buttons;
inline constexpr GuestGlobal g_input_tick_reset{0x8011195Cu, 1, "g_input_tick_reset"};
inline constexpr GuestGlobal g_input_suppressed_frames{0x80111960u, 1, "g_input_suppressed_frames"};
inline constexpr GuestGlobal g_frame_callbacks{0x801551E8u, 40, "g_frame_callbacks"};
inline constexpr GuestGlobal g_frame_callbacks_ready{0x801147C4u, 1, "g_frame_callbacks_ready"};
// Game data: the auto-repeat interval in seconds.
inline constexpr std::uint32_t kRepeatSeconds = 0x80123F94u;

// Player record fields this topic writes.
namespace player_input {
inline constexpr std::uint32_t kPort = 0x01;
inline constexpr std::uint32_t kPressed = 0x04;
inline constexpr std::uint32_t kHeld = 0x08;
inline constexpr std::uint32_t kRepeat = 0x0C;
inline constexpr std::uint32_t kStickX = 0x10;
inline constexpr std::uint32_t kStickY = 0x14;
}  // namespace player_input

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
GuestGlobals controller_input_globals();

}  // namespace game
