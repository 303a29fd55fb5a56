#pragma once
// A vehicle's wheels: how many, and the order the per-wheel records keep them in.
#include <cstdint>

namespace game {

inline constexpr std::uint32_t kWheels = 4;
inline constexpr std::uint32_t kRearLeft = 2;
inline constexpr std::uint32_t kRearRight = 3;

}  // namespace game
