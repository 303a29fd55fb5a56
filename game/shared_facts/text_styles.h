#pragma once
// The text library's font and colour numbers that pages of every part of the game draw with.
#include <cstdint>

namespace game {

inline constexpr std::int32_t kTitleFont = 13;        // a page's heading
inline constexpr std::int32_t kPlainColour = 1;       // ordinary text
inline constexpr std::uint32_t kPlayerMessage = 233;  // the message "player", before a player's number

}  // namespace game
