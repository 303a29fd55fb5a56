#pragma once
// The guest globals of the first code overlay, loaded at 0x8038A400, sorted by address: each
// with its width and name where a topic reads or writes it as one variable, otherwise the address
// of the data the game keeps there. first_overlay_globals() lists the variables for the overlap check.
#include <cstdint>

#include "game/symbols/guest_global.h"

namespace game {

inline constexpr std::uint32_t kCheatMenuFirstEntryByte = 0x803B308Cu;
inline constexpr GuestGlobal g_startup_active{0x803B42D0u, 1, "g_startup_active"};
inline constexpr std::uint32_t kOverlayABssStart = 0x803B9A50u;
inline constexpr std::uint32_t kOverlayABssEnd = 0x803BAE20u;
inline constexpr std::uint32_t kOverlayAreaEnd = 0x803BB380u;

// g_inflate_work_fixed, ends at 0x80400000
inline constexpr std::uint32_t kInflateFixedWorkArea = 0x803FD120u;

inline constexpr GuestGlobal kFirstOverlayGlobals[] = {
    g_startup_active,
};

inline GuestGlobals first_overlay_globals() { return kFirstOverlayGlobals; }

}  // namespace game
