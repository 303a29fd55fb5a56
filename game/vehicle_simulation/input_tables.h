#pragma once
// What the retrace thread (guest thread 5) keeps about the controllers: each port's answer on
// the latest read, and the per-port input tables every other part of the game reads under the
// input lock. With them the thread's own queue, the simulation switch and the race clock's
// tick counter.
#include <cstdint>

#include "game/system/guest_global.h"

namespace game {

inline constexpr std::uint32_t kInputPorts = 4;

// The thread's queue (8 messages): one retrace message per retrace from the scheduler.
inline constexpr GuestGlobal g_sim_retrace_queue{0x8017A498u, 24, "g_sim_retrace_queue"};
inline constexpr GuestGlobal g_sim_retrace_messages{0x8017A4B8u, 32, "g_sim_retrace_messages"};
inline constexpr std::uint32_t kSimRetraceSlots = 8;
// u16: the simulation steps only while non-zero.
inline constexpr GuestGlobal g_sim_enabled{0x801525F0u, 2, "g_sim_enabled"};
inline constexpr GuestGlobal g_race_ticks{0x80143FF4u, 4, "g_race_ticks"};  // s32

// The serial-interface event: its queue is the core services' g_motor_queue (8 messages), and
// the message it posts is the address of a record whose first halfword is 5.
inline constexpr GuestGlobal g_si_event_messages{0x80150F18u, 32, "g_si_event_messages"};
inline constexpr GuestGlobal g_si_event_message{0x80150F58u, 2, "g_si_event_message"};
inline constexpr std::uint16_t kSiEventMark = 5;
inline constexpr std::uint32_t kSiEventSlots = 8;

// Ports found at the initialisation; 0x80 in the game's image until then.
inline constexpr GuestGlobal g_controller_bit_pattern{0x80111950u, 1, "g_controller_bit_pattern"};
inline constexpr std::uint8_t kControllersNotInitialised = 0x80;
// Four OSContStatus records: u16 type, u8 status (bit 0 pak present, bit 1 pak pulled), u8 error.
inline constexpr GuestGlobal g_controller_status{0x80149440u, 16, "g_controller_status"};
inline constexpr GuestGlobal g_controller_query_count{0x80111964u, 1, "g_controller_query_count"};
// Game data: 19 button masks; mapped bit i is set when the pad has any bit of entry i.
inline constexpr GuestGlobal g_button_map{0x8011FAD4u, 76, "g_button_map"};
inline constexpr std::uint32_t kMappedButtons = 19;
// Four ControllerState records of 16 bytes, the latest read of each port.
inline constexpr GuestGlobal g_controller_states{0x80156CF0u, 64, "g_controller_states"};
inline constexpr std::uint32_t kControllerStateSize = 16;
namespace controller_state {
inline constexpr std::uint32_t kConnected = 0x0;  // u8
inline constexpr std::uint32_t kButtons = 0x4;    // u32 mapped bits
inline constexpr std::uint32_t kStickX = 0x8;     // s8
inline constexpr std::uint32_t kStickY = 0x9;     // s8
inline constexpr std::uint32_t kSpare = 0xA;      // four u8, cleared by every read
}  // namespace controller_state

// The per-port input tables, written under g_input_lock (a one-message queue).
inline constexpr GuestGlobal g_input_lock{0x801497A8u, 24, "g_input_lock"};
inline constexpr GuestGlobal g_input_lock_message{0x80152730u, 4, "g_input_lock_message"};
inline constexpr GuestGlobal g_input_lock_created{0x80111968u, 1, "g_input_lock_created"};
inline constexpr GuestGlobal g_input_defaults_applied{0x80111954u, 1, "g_input_defaults_applied"};
inline constexpr GuestGlobal g_input_buttons{0x8013FED0u, 16, "g_input_buttons"};
inline constexpr GuestGlobal g_input_pressed{0x801403C0u, 16, "g_input_pressed"};
// New presses OR-ed in at every read until a reader clears them.
inline constexpr GuestGlobal g_input_pressed_pending{0x80149B10u, 16, "g_input_pressed_pending"};
inline constexpr GuestGlobal g_input_buttons_prev{0x80149B30u, 16, "g_input_buttons_prev"};
inline constexpr GuestGlobal g_input_stick{0x80140620u, 32, "g_input_stick"};             // f32 x, y per port
inline constexpr GuestGlobal g_input_stick_range{0x80149AF8u, 8, "g_input_stick_range"};  // s8 x, y per port
inline constexpr GuestGlobal g_input_stick_raw{0x80149B50u, 8, "g_input_stick_raw"};      // s8 x, y per port
inline constexpr GuestGlobal g_controller_stick_to_buttons{0x80149B74u, 4, "g_controller_stick_to_buttons"};

// Mapped button bits the input tables give a meaning to.
namespace mapped_button {
inline constexpr std::uint32_t kUp = 1u << 10;
inline constexpr std::uint32_t kDown = 1u << 11;
inline constexpr std::uint32_t kLeft = 1u << 12;
inline constexpr std::uint32_t kRight = 1u << 13;
inline constexpr std::uint32_t kStickRangeReset = 1u << 18;
}  // namespace mapped_button

// The deflection a stick range starts at and the most it grows to.
inline constexpr std::int8_t kStickRangeStart = 70;
inline constexpr std::int8_t kStickRangeMost = 127;

GuestGlobals input_table_globals();

}  // namespace game
