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
inline constexpr std::uint32_t kStartupTemplates = 0x803B4284u;  // two SpriteDescTemplates
inline constexpr GuestGlobal g_startup_group{0x803B42CCu, 4, "g_startup_group"};
inline constexpr GuestGlobal g_startup_active{0x803B42D0u, 1, "g_startup_active"};
inline constexpr std::uint32_t kTitleTemplates = 0x803B6A78u;  // three SpriteDescTemplates
inline constexpr GuestGlobal g_title_active{0x803B6AE4u, 4, "g_title_active"};
inline constexpr GuestGlobal g_title_group{0x803B6AE8u, 4, "g_title_group"};
inline constexpr GuestGlobal g_title_selection{0x803B6AECu, 4, "g_title_selection"};
inline constexpr GuestGlobal g_fe_pak_choice{0x803B839Cu, 1, "g_fe_pak_choice"};              // s8
inline constexpr GuestGlobal g_fe_pak_usable_count{0x803B83A0u, 1, "g_fe_pak_usable_count"};  // u8
inline constexpr std::uint32_t kPakSpaceTemplate = 0x803B83A4u;                               // one SpriteDescTemplate
inline constexpr GuestGlobal g_pak_space_group{0x803B83C8u, 4, "g_pak_space_group"};
inline constexpr std::uint32_t kNoticeNumberFormat = 0x803B87E8u;  // two values
inline constexpr std::uint32_t kFeMessageText = 0x803B8D64u;       // g_fe_message_text, a text string
inline constexpr std::uint32_t kPakNoticeFormat = 0x803B92B4u;     // six values
inline constexpr std::uint32_t kOverlayABssStart = 0x803B9A50u;
inline constexpr GuestGlobal g_pak_pages_needed{0x803BA7EBu, 1, "g_pak_pages_needed"};
inline constexpr std::uint32_t kOverlayABssEnd = 0x803BAE20u;
inline constexpr std::uint32_t kOverlayAreaEnd = 0x803BB380u;

inline constexpr std::uint32_t kInflateFixedWorkArea = 0x803FD120u;  // g_inflate_work_fixed, ends at 0x80400000
inline constexpr GuestGlobal kFirstOverlayGlobals[] = {
    g_startup_group, g_startup_active,      g_title_active,    g_title_group,      g_title_selection,
    g_fe_pak_choice, g_fe_pak_usable_count, g_pak_space_group, g_pak_pages_needed,
};

inline GuestGlobals first_overlay_globals() { return kFirstOverlayGlobals; }

}  // namespace game
