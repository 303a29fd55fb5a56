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
inline constexpr GuestGlobal g_pak_screen_ready{0x803B46A8u, 1, "g_pak_screen_ready"};
inline constexpr GuestGlobal g_pak_screen_group{0x803B46ACu, 4, "g_pak_screen_group"};
inline constexpr GuestGlobal g_pak_screen_page_shown{0x803B46B0u, 1, "g_pak_screen_page_shown"};
inline constexpr GuestGlobal g_pak_screen_message{0x803B46B4u, 4, "g_pak_screen_message"};
inline constexpr std::uint32_t kPakScreenTemplate = 0x803B46B8u;  // one SpriteDescTemplate
inline constexpr std::uint32_t kTitleTemplates = 0x803B6A78u;     // three SpriteDescTemplates
inline constexpr GuestGlobal g_title_active{0x803B6AE4u, 4, "g_title_active"};
inline constexpr GuestGlobal g_title_group{0x803B6AE8u, 4, "g_title_group"};
inline constexpr GuestGlobal g_title_selection{0x803B6AECu, 4, "g_title_selection"};
inline constexpr GuestGlobal g_fe_pak_choice{0x803B839Cu, 1, "g_fe_pak_choice"};              // s8
inline constexpr GuestGlobal g_fe_pak_usable_count{0x803B83A0u, 1, "g_fe_pak_usable_count"};  // u8
inline constexpr std::uint32_t kPakSpaceTemplate = 0x803B83A4u;                               // one SpriteDescTemplate
inline constexpr GuestGlobal g_pak_space_group{0x803B83C8u, 4, "g_pak_space_group"};
inline constexpr std::uint32_t kNoticeNumberFormat = 0x803B87E8u;  // two values
// The Controller Pak page's formats and separators (zero-terminated overlay data).
inline constexpr std::uint32_t kPakStatusNoControllerFormat = 0x803B889Cu;
inline constexpr std::uint32_t kPakStatusNoPakFormat = 0x803B88A4u;
inline constexpr std::uint32_t kPakStatusUnusableFormat = 0x803B88ACu;
inline constexpr std::uint32_t kPakStatusRumbleFormat = 0x803B88B4u;
inline constexpr std::uint32_t kPakStatusInUseFormat = 0x803B88BCu;
inline constexpr std::uint32_t kPakStatusReadyFormat = 0x803B88C4u;
inline constexpr std::uint32_t kPakStatusFullFormat = 0x803B88CCu;
inline constexpr std::uint32_t kPakPortLineFormat = 0x803B88D4u;
inline constexpr std::uint32_t kPakHeaderSeparator = 0x803B88DCu;
inline constexpr std::uint32_t kPakNoteNumberFormat = 0x803B88E0u;
inline constexpr std::uint32_t kPakNameSeparator = 0x803B88E4u;
inline constexpr std::uint32_t kPakNoteSizeFormat = 0x803B88E8u;
inline constexpr std::uint32_t kPakFreeNotesFormat = 0x803B88ECu;
inline constexpr std::uint32_t kPakFreePagesFormat = 0x803B88F0u;
inline constexpr std::uint32_t kPakQuestionSeparator = 0x803B8900u;
inline constexpr std::uint32_t kPakRumbleNoticeText = 0x803B8904u;
inline constexpr std::uint32_t kPakUnusableNoticeText = 0x803B8908u;
inline constexpr std::uint32_t kFeMessageText = 0x803B8D64u;    // g_fe_message_text, a text string
inline constexpr std::uint32_t kPakNoticeFormat = 0x803B92B4u;  // six values
inline constexpr std::uint32_t kOverlayABssStart = 0x803B9A50u;
inline constexpr GuestGlobal g_pak_screen_page{0x803B9BB0u, 4, "g_pak_screen_page"};
inline constexpr GuestGlobal g_pak_screen_rows_max{0x803B9BB4u, 4, "g_pak_screen_rows_max"};
inline constexpr GuestGlobal g_pak_screen_answer{0x803B9BB8u, 1, "g_pak_screen_answer"};
inline constexpr GuestGlobal g_pak_screen_port{0x803B9BBAu, 2, "g_pak_screen_port"};              // s16
inline constexpr GuestGlobal g_pak_screen_free_pages{0x803B9BBCu, 2, "g_pak_screen_free_pages"};  // s16
inline constexpr GuestGlobal g_pak_screen_handle{0x803B9BC0u, 4, "g_pak_screen_handle"};
inline constexpr GuestGlobal g_pak_screen_slot_count{0x803B9BC4u, 2, "g_pak_screen_slot_count"};  // s16
inline constexpr GuestGlobal g_pak_screen_cursor{0x803B9BC6u, 2, "g_pak_screen_cursor"};          // s16
inline constexpr GuestGlobal g_pak_screen_first{0x803B9E38u, 2, "g_pak_screen_first"};            // s16
inline constexpr GuestGlobal g_pak_screen_rows{0x803B9E3Au, 2, "g_pak_screen_rows"};              // s16
inline constexpr GuestGlobal g_pak_screen_row{0x803B9E3Cu, 2, "g_pak_screen_row"};                // s16
inline constexpr GuestGlobal g_pak_pages_needed{0x803BA7EBu, 1, "g_pak_pages_needed"};
inline constexpr std::uint32_t kOverlayABssEnd = 0x803BAE20u;
inline constexpr std::uint32_t kOverlayAreaEnd = 0x803BB380u;

inline constexpr std::uint32_t kInflateFixedWorkArea = 0x803FD120u;  // g_inflate_work_fixed, ends at 0x80400000
inline constexpr GuestGlobal kFirstOverlayGlobals[] = {
    g_startup_group,         g_startup_active,      g_title_active,          g_title_group,
    g_title_selection,       g_pak_screen_ready,    g_pak_screen_group,      g_pak_screen_page_shown,
    g_pak_screen_message,    g_fe_pak_choice,       g_fe_pak_usable_count,   g_pak_space_group,
    g_pak_screen_page,       g_pak_screen_rows_max, g_pak_screen_answer,     g_pak_screen_port,
    g_pak_screen_free_pages, g_pak_screen_handle,   g_pak_screen_slot_count, g_pak_screen_cursor,
    g_pak_screen_first,      g_pak_screen_rows,     g_pak_screen_row,        g_pak_pages_needed,
};

inline GuestGlobals first_overlay_globals() { return kFirstOverlayGlobals; }

}  // namespace game
