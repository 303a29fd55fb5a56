#pragma once
// What the retrace thread (guest thread 5) keeps about the controllers: each port's answer on
// the latest read, and the per-port input tables every other part of the game reads under the
// input lock. With them the thread's own queue, the simulation switch and the race clock's
// tick counter.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kInputPorts = 4;

// The thread's queue (8 messages): one retrace message per retrace from the scheduler.
inline constexpr std::uint32_t kSimRetraceSlots = 8;

// The serial-interface event: its queue is the core services' g_motor_queue (8 messages), and
// the message it posts is the address of a record whose first halfword is 5.
inline constexpr std::uint16_t kSiEventMark = 5;
inline constexpr std::uint32_t kSiEventSlots = 8;

inline constexpr std::uint8_t kControllersNotInitialised = 0x80;
inline constexpr std::uint32_t kMappedButtons = 19;
inline constexpr std::uint32_t kControllerStateSize = 16;
namespace controller_state {
inline constexpr std::uint32_t kConnected = 0x0;  // u8
inline constexpr std::uint32_t kButtons = 0x4;    // u32 mapped bits
inline constexpr std::uint32_t kStickX = 0x8;     // s8
inline constexpr std::uint32_t kStickY = 0x9;     // s8
inline constexpr std::uint32_t kSpare = 0xA;      // four u8, cleared by every read
}  // namespace controller_state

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
