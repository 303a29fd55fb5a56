#pragma once
// What the game program tells the runtime about the game: its registration.
#include <cstdint>
#include <span>

#include "runtime/base/game_registration.h"

namespace velkor {

inline constexpr const char* kGameId = "velkorzenvar";
// The guest address of the game's boot entry, where the boot segment is loaded.
inline constexpr std::uint32_t kGameEntryVram = 0x80000400u;

// The registration for the verified ROM (big-endian bytes).
runtime::GameRegistration make_game_registration(std::span<const std::uint8_t> rom);

}  // namespace velkor
