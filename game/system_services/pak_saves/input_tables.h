#pragma once
// What the retrace thread (guest thread 5) keeps about the controllers: each port's answer on
// the latest read, and the per-port input tables every other part of the game reads under the
// input lock. The vehicle simulation's retrace thread writes them; the start-up data here
// presets them, so the layout lives here, below every user.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kInputPorts = 4;

inline constexpr std::uint8_t kControllersNotInitialised = 0x80;
inline constexpr std::uint32_t kMappedButtons = 19;
inline constexpr std::uint32_t kControllerStateSize = 16;
inline constexpr std::uint32_t controller_state_address(std::uint32_t port) {
    return g_controller_states.address + kControllerStateSize * port;
}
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

}  // namespace game
