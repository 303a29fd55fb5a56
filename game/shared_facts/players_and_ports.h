#pragma once
// How many players a race takes and how many controller ports the console has: four each, one
// player per port.
#include <cstdint>

namespace game {

inline constexpr std::int32_t kMaxPlayers = 4;
inline constexpr std::uint32_t kPorts = 4;

}  // namespace game
