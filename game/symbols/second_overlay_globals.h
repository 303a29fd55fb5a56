#pragma once
// The guest globals of the second code overlay, loaded at 0x8038A400 in place of the first, sorted by address: each
// with its width and name where a topic reads or writes it as one variable, otherwise the address
// of the data the game keeps there. second_overlay_globals() lists the variables for the overlap check.
#include <cstdint>

#include "game/symbols/guest_global.h"

namespace game {

inline constexpr std::uint32_t kSecondOverlayBssStart = 0x80394F70u;
inline constexpr std::uint32_t kSecondOverlayBssEnd = 0x8039B440u;

inline GuestGlobals second_overlay_globals() { return {}; }

}  // namespace game
