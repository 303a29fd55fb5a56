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
// The save selection screen's data: its model names and records, layout, panel layouts,
// descriptor template, strings and float constants come with the overlay image.
inline constexpr std::uint32_t kPreviewModelNames = 0x803B46DCu;  // an object-definition name address per kind
inline constexpr GuestGlobal g_preview_models{0x803B470Cu, 4 * 1408, "g_preview_models"};    // 22 PanelEntry per player
inline constexpr GuestGlobal g_save_select_layout{0x803B5D0Cu, 32, "g_save_select_layout"};  // eight floats
inline constexpr std::uint32_t kSaveSelectTemplates = 0x803B5D2Cu;  // one 36-byte descriptor template
inline constexpr GuestGlobal g_fe_profile_layout{0x803B5D50u, 4 * 4 * 24, "g_fe_profile_layout"};
inline constexpr GuestGlobal g_save_select_ready{0x803B5ED0u, 1, "g_save_select_ready"};
inline constexpr GuestGlobal g_save_select_exit{0x803B5ED4u, 4, "g_save_select_exit"};
inline constexpr GuestGlobal g_save_select_group{0x803B5ED8u, 4, "g_save_select_group"};
inline constexpr std::uint32_t kNameKeyDeleteText = 0x803B5EDCu;
inline constexpr std::uint32_t kNameKeyFinishText = 0x803B5EE0u;
inline constexpr std::uint32_t kNameKeySpaceText = 0x803B5EE4u;
inline constexpr std::uint32_t kPreviewColour = 0x803B5EE8u;
inline constexpr std::uint32_t kSaveTitleFormat = 0x803B899Cu;
inline constexpr std::uint32_t kSaveQuestionFormat = 0x803B89A4u;
inline constexpr std::uint32_t kSaveNoticeAFormat = 0x803B89ACu;
inline constexpr std::uint32_t kSaveNoticeAText = 0x803B89B4u;
inline constexpr std::uint32_t kSaveNoticeBFormat = 0x803B89C0u;
inline constexpr std::uint32_t kSaveNoticeBText = 0x803B89C8u;
inline constexpr std::uint32_t kPreviewPictureImage = 0x803B89D4u;
inline constexpr std::uint32_t kPreviewPakImage = 0x803B89E4u;
inline constexpr std::uint32_t kPreviewDecorationImageA = 0x803B89ECu;
inline constexpr std::uint32_t kPreviewDecorationImageB = 0x803B89F0u;
inline constexpr std::uint32_t kPreviewEntryRaisedImage = 0x803B89F4u;
inline constexpr std::uint32_t kPreviewEntryImage = 0x803B8A04u;
inline constexpr std::uint32_t kPreviewMarkerImage = 0x803B8A0Cu;
inline constexpr std::uint32_t kPreviewMarkerRaisedImage = 0x803B8A1Cu;
inline constexpr std::uint32_t kPreviewFloats = 0x803B9470u;           // F9470 .. F94E8
inline constexpr std::uint32_t kSaveListDepthWindow = 0x803B9848u;     // K, W2, W1 of the list panel
inline constexpr std::uint32_t kSaveConfirmDepthWindow = 0x803B986Cu;  // K, W2, W1 of the confirm panel
inline constexpr std::uint32_t kOverlayABssStart = 0x803B9A50u;
inline constexpr GuestGlobal g_preview_models_ready{0x803BA868u, 16, "g_preview_models_ready"};
inline constexpr GuestGlobal g_preview_refresh{0x803BA888u, 16, "g_preview_refresh"};
inline constexpr GuestGlobal g_preview_pak_speed{0x803BA8A0u, 16, "g_preview_pak_speed"};    // float per player
inline constexpr GuestGlobal g_preview_list_speed{0x803BA8F8u, 16, "g_preview_list_speed"};  // float per player
inline constexpr GuestGlobal g_save_select_boxes{0x803BAC08u, 16, "g_save_select_boxes"};
inline constexpr GuestGlobal g_pak_port_status{0x803BAC20u, 16, "g_pak_port_status"};
inline constexpr GuestGlobal g_pak_port_full{0x803BAC68u, 16, "g_pak_port_full"};
inline constexpr GuestGlobal g_save_select_note_cell{0x803BAC80u, 16, "g_save_select_note_cell"};
inline constexpr GuestGlobal g_save_name_buffer{0x803BAC98u, 4 * 13, "g_save_name_buffer"};
inline constexpr GuestGlobal g_save_name_cursor{0x803BACD0u, 8, "g_save_name_cursor"};
inline constexpr GuestGlobal g_save_name_length{0x803BACD8u, 8, "g_save_name_length"};
inline constexpr GuestGlobal g_save_select_state{0x803BACE0u, 16, "g_save_select_state"};
inline constexpr GuestGlobal g_save_select_visible_lines{0x803BACF4u, 4, "g_save_select_visible_lines"};
inline constexpr GuestGlobal g_save_select_enabled{0x803BAD00u, 4 * 14, "g_save_select_enabled"};
inline constexpr GuestGlobal g_save_select_shown{0x803BAD40u, 4 * 14, "g_save_select_shown"};
inline constexpr GuestGlobal g_save_select_shown_count{0x803BAD78u, 4, "g_save_select_shown_count"};
inline constexpr GuestGlobal g_save_select_cursor{0x803BAD80u, 16, "g_save_select_cursor"};
inline constexpr GuestGlobal g_save_select_options{0x803BADB8u, 4, "g_save_select_options"};
inline constexpr GuestGlobal g_save_select_port{0x803BADBCu, 4, "g_save_select_port"};
inline constexpr GuestGlobal g_save_select_port_status{0x803BADC0u, 4, "g_save_select_port_status"};
inline constexpr GuestGlobal g_save_delete_cursor{0x803BADC8u, 4, "g_save_delete_cursor"};
inline constexpr GuestGlobal g_save_delete_asking{0x803BADCCu, 4, "g_save_delete_asking"};
inline constexpr GuestGlobal g_save_delete_choice{0x803BADD0u, 4, "g_save_delete_choice"};
inline constexpr GuestGlobal g_save_delete_done{0x803BADD4u, 4, "g_save_delete_done"};
inline constexpr GuestGlobal g_save_delete_name{0x803BADD8u, 4 * 13, "g_save_delete_name"};
inline constexpr std::uint32_t kOverlayABssEnd = 0x803BAE20u;
inline constexpr std::uint32_t kOverlayAreaEnd = 0x803BB380u;

inline constexpr std::uint32_t kInflateFixedWorkArea = 0x803FD120u;  // g_inflate_work_fixed, ends at 0x80400000
inline constexpr GuestGlobal kFirstOverlayGlobals[] = {
    g_startup_active,      g_preview_models,     g_save_select_layout,      g_fe_profile_layout,
    g_save_select_ready,   g_save_select_exit,   g_save_select_group,       g_preview_models_ready,
    g_preview_refresh,     g_preview_pak_speed,  g_preview_list_speed,      g_save_select_boxes,
    g_pak_port_status,     g_pak_port_full,      g_save_select_note_cell,   g_save_name_buffer,
    g_save_name_cursor,    g_save_name_length,   g_save_select_state,       g_save_select_visible_lines,
    g_save_select_enabled, g_save_select_shown,  g_save_select_shown_count, g_save_select_cursor,
    g_save_select_options, g_save_select_port,   g_save_select_port_status, g_save_delete_cursor,
    g_save_delete_asking,  g_save_delete_choice, g_save_delete_done,        g_save_delete_name,
};

inline GuestGlobals first_overlay_globals() { return kFirstOverlayGlobals; }

}  // namespace game
