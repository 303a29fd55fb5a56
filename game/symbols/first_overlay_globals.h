#pragma once
// The guest globals of the first code overlay, sorted by address. It is loaded at
// kOverlayAddress.
//
// A global that a topic reads or writes as one variable is a GuestGlobal with its width and
// name; first_overlay_globals() lists those for the overlap check. Otherwise the address of the
// data the game keeps there (a table, a constant, a buffer) is a plain constant. Record layouts
// stay with the topic that owns the record.
#include <cstdint>

#include "game/symbols/guest_global.h"

namespace game {

inline constexpr std::uint32_t kCheatMenuFirstEntryByte = 0x803B308Cu;
inline constexpr GuestGlobal g_startup_active{0x803B42D0u, 1, "g_startup_active"};
inline constexpr std::uint32_t kOverlayABssStart = 0x803B9A50u;
inline constexpr std::uint32_t kOverlayABssEnd = 0x803BAE20u;
inline constexpr std::uint32_t kOverlayAreaEnd = 0x803BB380u;

inline constexpr std::uint32_t kInflateFixedWorkArea = 0x803FD120u;  // g_inflate_work_fixed, ends at 0x80400000
inline constexpr GuestGlobal kFirstOverlayGlobals[] = {
    g_startup_active,
};

inline GuestGlobals first_overlay_globals() { return kFirstOverlayGlobals; }

}  // namespace game
