#pragma once
// What the game program tells the runtime about the game: its registration.
#include <cstdint>
#include <span>

#include "game/symbols/sections.h"
#include "runtime/base/game_registration.h"

namespace velkor {

inline constexpr const char* kGameId = "velkorzenvar";

// The registration for the verified ROM (big-endian bytes).
runtime::GameRegistration make_game_registration(std::span<const std::uint8_t> rom);

}  // namespace velkor
