#pragma once
// The core services' guest threads that live on the scheduler's retrace messages: the rumble
// thread (2), which drives the four ports' motors from the levels the game requests, and the
// retrace-callback thread (9), which runs one installed routine per retrace and keeps the
// game clock. With them, the controller I/O lock that serialises every controller, Controller
// Pak and rumble pak access.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_controller_io_lock{0x801497D0u, 24, "g_controller_io_lock"};
inline constexpr GuestGlobal g_controller_io_lock_message{0x801527E4u, 4, "g_controller_io_lock_message"};
inline constexpr GuestGlobal g_controller_io_lock_created{0x8011194Cu, 1, "g_controller_io_lock_created"};
inline constexpr GuestGlobal g_rumble_queue{0x80154378u, 24, "g_rumble_queue"};
inline constexpr GuestGlobal g_rumble_queue_message{0x8015439Cu, 4, "g_rumble_queue_message"};
inline constexpr GuestGlobal g_retrace_callback_queue{0x80152788u, 24, "g_retrace_callback_queue"};
inline constexpr GuestGlobal g_retrace_callback_messages{0x801527A8u, 32, "g_retrace_callback_messages"};
inline constexpr GuestGlobal g_rumble_enabled{0x8011EAE4u, 1, "g_rumble_enabled"};
inline constexpr GuestGlobal g_rumble_patterns{0x8011ECECu, 20, "g_rumble_patterns"};  // u16 by level 0..9
inline constexpr GuestGlobal g_motor_queue{0x80035458u, 24, "g_motor_queue"};
inline constexpr GuestGlobal g_retrace_callback{0x8011EAA8u, 4, "g_retrace_callback"};
inline constexpr GuestGlobal g_game_clock{0x80152748u, 4, "g_game_clock"};  // float, seconds

inline constexpr std::uint32_t kRetraceCallbackSlots = 8;
// The clock wraps back by this many seconds once it passes it.
inline constexpr float kGameClockWrap = 14400.0f;
// The sound engine's halt switch, run on pre-NMI.
inline constexpr std::uint32_t kSoundEngineSetHaltFlag = 0x800205E4u;

// Takes the controller I/O lock, creating it on first use.
void take_controller_io_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void give_controller_io_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// controller_io_lock, controller_io_unlock: no arguments.
void controller_io_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void controller_io_unlock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// rumble_thread, retrace_callback_thread: thread entries; never return.
void rumble_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void retrace_callback_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// pak_port_rumble_flag: a0 port 0..3; v0 the port's rumble-pak byte (0 for another port).
void pak_port_rumble_flag(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows service_thread_rows();
GuestGlobals service_thread_globals();

}  // namespace game
