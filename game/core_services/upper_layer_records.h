#pragma once
// The guest record layouts of game subsystems above the core services that the core services
// read (and a few they write). Their owners are not translated yet; each layout moves to its
// owner when that subsystem lands. The globals themselves live in game/symbols.
#include <cstdint>

#include "game/symbols/main_section_globals.h"

namespace game {

// Text and 2D element library: the view records and their count.
inline constexpr std::uint32_t kViewRecordSize = 152;
inline constexpr std::uint32_t kViewCameraPosition = 0x24;  // Vec3
inline constexpr std::uint32_t kViewCameraShake = 0x90;     // float

inline constexpr std::uint32_t kPakPortRecordSize = 772;
inline constexpr std::uint32_t kPakPortRumblePak = 0x06;      // s8: a rumble pak was found
inline constexpr std::uint32_t kPakPortPfs = 0x0C;            // OSPfs of the port
inline constexpr std::uint32_t kPakPortMotorRunning = 0x7C;   // s8
inline constexpr std::uint32_t kPakPortRumbleRequest = 0x7D;  // s8
inline constexpr std::uint32_t kPakPortRumbleLevel = 0x7E;    // s8
inline constexpr std::uint32_t kPakPortPhase = 0x80;          // s16
inline constexpr std::uint32_t kPakPorts = 4;

// Player records: the controller port byte (5 = no controller) and the keyed element in use.
inline constexpr std::uint32_t kPlayerRecordSize = 76;
inline constexpr std::uint32_t kPlayerControllerPort = 0x01;
inline constexpr std::uint32_t kPlayerKeyedElement = 0x48;

}  // namespace game
