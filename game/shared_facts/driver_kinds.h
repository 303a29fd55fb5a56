#pragma once
// Who drives a vehicle: the driver byte of a vehicle's race record. The simulation, the cameras,
// the sounds and the race's end all ask whether a player drives.
#include <cstdint>

namespace game {

inline constexpr std::int8_t kComputerDriver = 1;
inline constexpr std::int8_t kPlayerDriver = 2;

}  // namespace game
