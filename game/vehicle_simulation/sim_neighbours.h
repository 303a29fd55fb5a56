#pragma once
// The routines of other subsystems the retrace thread calls, by guest address.
#include <cstdint>

namespace game::sim_neighbour {

inline constexpr std::uint32_t kFpuSetControl = 0x800049F0u;
inline constexpr std::uint32_t kPakPresenceUpdate = 0x800A43FCu;
inline constexpr std::uint32_t kInputDefaultsApply = 0x800E7038u;
inline constexpr std::uint32_t kStickAxisScale = 0x800C9590u;
// The simulation's own step, reached by address so the step can be replaced on its own.
inline constexpr std::uint32_t kSimulationStep = 0x800E6AF8u;

}  // namespace game::sim_neighbour
