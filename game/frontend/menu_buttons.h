#pragma once
// The game's own button bits as the front-end screens read them from the combined button words
// (the game's button mask table decides which physical buttons stand behind them).
#include <cstdint>

namespace game::menu_button {

inline constexpr std::uint32_t kStart = 0x1;  // confirms or goes back, as each screen says
inline constexpr std::uint32_t kConfirm = 0x2;
inline constexpr std::uint32_t kBack = 0x4;
inline constexpr std::uint32_t kPrevious = 0x400;
inline constexpr std::uint32_t kNext = 0x800;
inline constexpr std::uint32_t kLower = 0x1000;
inline constexpr std::uint32_t kRaise = 0x2000;

}  // namespace game::menu_button
