#pragma once
// The guest globals of the second code overlay, sorted by address. It is loaded at
// kOverlayAddress in place of the first, so its addresses may repeat the first overlay's.
//
// A global that a topic reads or writes as one variable is a GuestGlobal with its width and
// name; second_overlay_globals() lists those for the overlap check. Otherwise the address of the
// data the game keeps there (a table, a constant, a buffer) is a plain constant. Record layouts
// stay with the topic that owns the record.
#include <cstdint>

#include "game/symbols/guest_global.h"

namespace game {

// Game data: the item counters' screen places in game type 4, {x, y} words, four per view count.
inline constexpr std::uint32_t kItemCounterPlacesTypeFour = 0x80394050u;

inline constexpr std::uint32_t kSecondOverlayBssStart = 0x80394F70u;
inline constexpr std::uint32_t kSecondOverlayBssEnd = 0x8039B440u;

inline GuestGlobals second_overlay_globals() { return {}; }

}  // namespace game
