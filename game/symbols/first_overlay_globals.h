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

// The cheat menu's descriptor template, its state, and the button codes that unlock its entries
// (CodeRecords of 164 bytes: 0..20 the cheat entries, 21 the main menu's cheat entry).
inline constexpr std::uint32_t kCheatMenuTemplate = 0x803B3068u;
inline constexpr GuestGlobal g_cheat_menu_ready{0x803B308Cu, 1, "g_cheat_menu_ready"};
inline constexpr GuestGlobal g_cheat_menu_group{0x803B3090u, 4, "g_cheat_menu_group"};
inline constexpr GuestGlobal g_cheat_cursor{0x803B3094u, 4, "g_cheat_cursor"};  // s32 0..20
inline constexpr GuestGlobal g_cheat_action{0x803B3098u, 4, "g_cheat_action"};  // s32 0 stay, 2 leave
// The progress screen (and the cup pages its callback draws): model names, its 12 PanelEntry
// records, state, layout floats (scale, row spacing, column x, window top and bottom, depth,
// pointer depth), its descriptor template, flags and the preview's names and colours.
inline constexpr std::uint32_t kProgressModelNames = 0x803B309Cu;  // a name address per model kind
inline constexpr GuestGlobal g_progress_models{0x803B30C0u, 12 * 64, "g_progress_models"};
inline constexpr GuestGlobal g_progress_scene_live{0x803B33C0u, 4, "g_progress_scene_live"};
inline constexpr GuestGlobal g_progress_snap{0x803B33C4u, 4, "g_progress_snap"};
inline constexpr std::uint32_t kProgressLayout = 0x803B33C8u;    // seven floats
inline constexpr std::uint32_t kProgressTemplate = 0x803B33E4u;  // one SpriteDescTemplate
inline constexpr GuestGlobal g_progress_group{0x803B3408u, 4, "g_progress_group"};
inline constexpr GuestGlobal g_progress_ready{0x803B340Cu, 1, "g_progress_ready"};
inline constexpr GuestGlobal g_progress_leave{0x803B3410u, 4, "g_progress_leave"};  // s32 0 stay, 1 start, 2 back
inline constexpr GuestGlobal g_progress_code_entry{0x803B3414u, 1, "g_progress_code_entry"};
inline constexpr GuestGlobal g_progress_prompt{0x803B3418u, 1, "g_progress_prompt"};
inline constexpr GuestGlobal g_code_invalid{0x803B341Cu, 1, "g_code_invalid"};
inline constexpr GuestGlobal g_code_refused{0x803B3420u, 1, "g_code_refused"};
inline constexpr GuestGlobal g_progress_can_continue{0x803B3424u, 1, "g_progress_can_continue"};
inline constexpr GuestGlobal g_progress_in_progress{0x803B3428u, 1, "g_progress_in_progress"};
inline constexpr GuestGlobal g_progress_preview_shown{0x803B342Cu, 1, "g_progress_preview_shown"};
inline constexpr std::uint32_t kProgressPreviewRootNames = 0x803B3430u;      // three name addresses
inline constexpr std::uint32_t kProgressPreviewAttachedNames = 0x803B343Cu;  // three name addresses
inline constexpr GuestGlobal g_progress_preview_nodes{0x803B3448u, 8,
                                                      "g_progress_preview_nodes"};  // two s32 nodes, -1 = none
inline constexpr std::uint32_t kProgressPreviewColour = 0x803B3450u;
inline constexpr std::uint32_t kCodeDeleteText = 0x803B3454u;  // address of the delete key's text
inline constexpr std::uint32_t kProgressNodeColour = 0x803B3458u;
inline constexpr std::uint32_t kProgressCardColour = 0x803B345Cu;
inline constexpr std::uint32_t kCodeRecords = 0x803B3460u;
inline constexpr GuestGlobal g_code_record{0x803B4278u, 4, "g_code_record"};      // 0 = none
inline constexpr GuestGlobal g_code_deadline{0x803B427Cu, 4, "g_code_deadline"};  // float
inline constexpr GuestGlobal g_code_step{0x803B4280u, 4, "g_code_step"};          // s32
inline constexpr std::uint32_t kStartupTemplates = 0x803B4284u;                   // two SpriteDescTemplates
inline constexpr GuestGlobal g_startup_group{0x803B42CCu, 4, "g_startup_group"};
inline constexpr GuestGlobal g_startup_active{0x803B42D0u, 1, "g_startup_active"};
// The game type screen: object-definition name per model kind (8 words), then its 13 PanelEntry
// records, its state words, the layout floats S, D, X, Y0, Z, Zm and its one sprite template.
inline constexpr std::uint32_t kGameTypeModelNames = 0x803B42D4u;
inline constexpr GuestGlobal g_game_type_models{0x803B42F4u, 13 * 64, "g_game_type_models"};
inline constexpr GuestGlobal g_game_type_models_ready{0x803B4634u, 4, "g_game_type_models_ready"};
inline constexpr GuestGlobal g_game_type_refresh{0x803B4638u, 4, "g_game_type_refresh"};
inline constexpr std::uint32_t kGameTypeLayout = 0x803B463Cu;    // six floats
inline constexpr std::uint32_t kGameTypeTemplate = 0x803B4654u;  // one SpriteDescTemplate
inline constexpr GuestGlobal g_game_type_ready{0x803B4678u, 1, "g_game_type_ready"};
inline constexpr GuestGlobal g_game_type_group{0x803B467Cu, 4, "g_game_type_group"};
// Row = player count - 1, column = game type; non-zero = the type can be chosen.
inline constexpr GuestGlobal g_game_type_availability{0x803B4680u, 4 * 7, "g_game_type_availability"};
inline constexpr GuestGlobal g_game_type_cursor{0x803B469Cu, 4, "g_game_type_cursor"};
inline constexpr GuestGlobal g_game_type_exit{0x803B46A0u, 4, "g_game_type_exit"};
inline constexpr std::uint32_t kGameTypeModelColour = 0x803B46A4u;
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
// The progress screen's texts, formats and image names; the cup pages' formats among them.
inline constexpr std::uint32_t kEmptyCodeText = 0x803B8738u;
inline constexpr std::uint32_t kProgressPreviewImage = 0x803B8750u;
inline constexpr std::uint32_t kCupRaceFormat = 0x803B875Cu;
inline constexpr std::uint32_t kCupPlacingFormat = 0x803B8764u;
inline constexpr std::uint32_t kCupInfoFormat = 0x803B876Cu;
inline constexpr std::uint32_t kCupCountFormat = 0x803B8774u;
inline constexpr std::uint32_t kCupCountsTitleFormat = 0x803B877Cu;
inline constexpr std::uint32_t kCupSummaryTitleFormat = 0x803B8784u;
inline constexpr std::uint32_t kStandingsPlaceFormat = 0x803B878Cu;
inline constexpr std::uint32_t kStandingsPointsFormat = 0x803B8790u;
inline constexpr std::uint32_t kCompletedCountFormat = 0x803B8794u;
inline constexpr std::uint32_t kRemainingCountFormat = 0x803B8798u;
inline constexpr std::uint32_t kEntrantNameSeparator = 0x803B879Cu;
inline constexpr std::uint32_t kEntrantNumberFormat = 0x803B87A0u;
inline constexpr std::uint32_t kCupPlacingText = 0x803B87A4u;
inline constexpr std::uint32_t kProgressModel6Image = 0x803B87A8u;
inline constexpr std::uint32_t kProgressModel7Image = 0x803B87B8u;
inline constexpr std::uint32_t kProgressModel8Image = 0x803B87C0u;
inline constexpr std::uint32_t kProgressModel10Image = 0x803B87C4u;
inline constexpr std::uint32_t kProgressCardTiltedImage = 0x803B87C8u;
inline constexpr std::uint32_t kProgressCardImage = 0x803B87D8u;
inline constexpr std::uint32_t kNoticeNumberFormat = 0x803B87E8u;  // two values
// The Controller Pak page's formats and separators (zero-terminated overlay data).
// Image names of the game type screen (zero-terminated overlay data).
inline constexpr std::uint32_t kGameTypeMarkerImage = 0x803B8864u;
inline constexpr std::uint32_t kGameTypeDecorImageA = 0x803B886Cu;
inline constexpr std::uint32_t kGameTypeDecorImageB = 0x803B8870u;
inline constexpr std::uint32_t kGameTypePictureImage = 0x803B8874u;
inline constexpr std::uint32_t kGameTypeBoardRaisedImage = 0x803B8884u;
inline constexpr std::uint32_t kGameTypeBoardLoweredImage = 0x803B8894u;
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
// The records screen's image names (zero-terminated overlay data): the fixed models' textures,
// then the tilted and normal images of the note menu's cards, the erase marker and the view's cards.
inline constexpr std::uint32_t kRecordsModel17Image = 0x803B8C10u;
inline constexpr std::uint32_t kRecordsModel18Image = 0x803B8C20u;
inline constexpr std::uint32_t kRecordsModel19Image = 0x803B8C28u;
inline constexpr std::uint32_t kRecordsModel21Image = 0x803B8C2Cu;
inline constexpr std::uint32_t kRecordsMenuCardTiltedImage = 0x803B8C30u;
inline constexpr std::uint32_t kRecordsMenuCardImage = 0x803B8C40u;
inline constexpr std::uint32_t kRecordsMarkerTiltedImage = 0x803B8C48u;
inline constexpr std::uint32_t kRecordsMarkerImage = 0x803B8C58u;
inline constexpr std::uint32_t kRecordsViewCardTiltedImage = 0x803B8C60u;
inline constexpr std::uint32_t kRecordsViewCardImage = 0x803B8C70u;
// The main menu: its descriptor template, state, the entries' availability bytes, the model
// names, its 18 model records, the layout floats (scale, line step, column x, top y, depth,
// marker depth), cursor, controllers counted, action and the models' colour word.
inline constexpr std::uint32_t kMainMenuTemplate = 0x803B65B8u;
inline constexpr GuestGlobal g_main_menu_ready{0x803B65DCu, 1, "g_main_menu_ready"};
inline constexpr GuestGlobal g_main_menu_group{0x803B65E0u, 4, "g_main_menu_group"};
inline constexpr std::uint32_t kMainMenuAvailability = 0x803B65E4u;  // a byte per entry
inline constexpr std::uint32_t kMainMenuModelNames = 0x803B65F0u;    // a name address per model number
inline constexpr GuestGlobal g_main_menu_models{0x803B6610u, 18 * 60, "g_main_menu_models"};
// The labels' depth keys (12-byte steps from the records' start, the float at +8 of each) and
// anchors lie inside the model records.
inline constexpr std::uint32_t kTrackLabelAnchors = 0x803B6640u;
inline constexpr std::uint32_t kTrackNumberRowAnchor = 0x803B6898u;
inline constexpr std::uint32_t kTrackTitleAnchor = 0x803B68D4u;
inline constexpr GuestGlobal g_main_menu_models_live{0x803B6A48u, 4, "g_main_menu_models_live"};
inline constexpr GuestGlobal g_main_menu_snap{0x803B6A4Cu, 4, "g_main_menu_snap"};
inline constexpr std::uint32_t kMainMenuLayout = 0x803B6A50u;  // six floats
inline constexpr GuestGlobal g_main_menu_cursor{0x803B6A68u, 4, "g_main_menu_cursor"};
inline constexpr GuestGlobal g_controllers_present{0x803B6A6Cu, 4, "g_controllers_present"};
inline constexpr GuestGlobal g_main_menu_action{0x803B6A70u, 4, "g_main_menu_action"};
inline constexpr std::uint32_t kMainMenuModelColour = 0x803B6A74u;
inline constexpr std::uint32_t kCheatValueFormat = 0x803B8668u;  // the format of the frame scale's value
// The main menu's texts and images: the labels' number formats (flat list, map), the fixed
// parts' texture names and the images the signs switch between.
inline constexpr std::uint32_t kTrackListNumberFormat = 0x803B8CD8u;
inline constexpr std::uint32_t kTrackMapNumberFormat = 0x803B8CDCu;
inline constexpr std::uint32_t kMainMenuTextureNames[] = {0x803B8CE0u, 0x803B8CF0u, 0x803B8CF4u, 0x803B8CF8u};
inline constexpr std::uint32_t kMainMenuSignRaised = 0x803B8D00u;
inline constexpr std::uint32_t kMainMenuSignLowered = 0x803B8D10u;
inline constexpr std::uint32_t kMainMenuCountRaised = 0x803B8D18u;
inline constexpr std::uint32_t kMainMenuCountLowered = 0x803B8D28u;
inline constexpr std::uint32_t kMainMenuMarkerRaised = 0x803B8D30u;
inline constexpr std::uint32_t kMainMenuMarkerLowered = 0x803B8D38u;
inline constexpr std::uint32_t kFeMessageText = 0x803B8D64u;    // g_fe_message_text, a text string
inline constexpr std::uint32_t kPakNoticeFormat = 0x803B92B4u;  // six values
// The main menu's float constants, 0x803B93C4 to 0x803B9400.
inline constexpr std::uint32_t kMainMenuConstants = 0x803B93C4u;
// The records screen's scene floats: the note menu's pointer spin, tilt rest, pointer size, card
// tilt rate and tilt max; the same five for the records view; then the set-up's tilt A, the
// fixed models' y, x of 19, z turn of 20 and x of 20, 21 and 22.
inline constexpr std::uint32_t kRecordsMenuSceneFloats = 0x803B942Cu;
inline constexpr std::uint32_t kRecordsViewSceneFloats = 0x803B9440u;
inline constexpr std::uint32_t kRecordsSetupFloats = 0x803B9454u;
inline constexpr std::uint32_t kTrackMapBounds = 0x803B99C0u;  // five floats
// The game type screen's scene constants: board tilt, rise rate and limit, marker spin, decoration
// tilt, height, x positions and z turn (floats, in this order from kGameTypeBoardTilt).
inline constexpr std::uint32_t kGameTypeBoardTilt = 0x803B951Cu;
// The progress screen's scene constants: tilt rest and max, tilt up and down rates, pointer spin
// and size, decoration tilt, heights, x positions and z turn, the preview's float and turn rate
// (floats, 0x803B957C to 0x803B95B8).
inline constexpr std::uint32_t kProgressSceneConstants = 0x803B957Cu;
// The cup pages' label hide range (two floats) and the depth below which a label stays plain.
inline constexpr std::uint32_t kCupLabelHideRange = 0x803B9814u;
// The game type menu's texts in the 3D layout: hide range, fade range (two floats each), then the
// depth from which an entry pulses.
inline constexpr std::uint32_t kGameTypeMenuHideRange = 0x803B9820u;
inline constexpr GuestGlobal g_progress_preview_matrix{0x803B9A50u, 48,
                                                       "g_progress_preview_matrix"};  // 3x3 floats and a position
// The overlay's zeroed data starts with the progress preview's transform.
inline constexpr std::uint32_t kOverlayABssStart = g_progress_preview_matrix.address;
inline constexpr GuestGlobal g_code_key{0x803B9A80u, 2, "g_code_key"};        // s16 0..31, -2 the delete key
inline constexpr GuestGlobal g_code_length{0x803B9A82u, 2, "g_code_length"};  // s16 0..20
inline constexpr GuestGlobal g_progress_start_from{0x803B9A84u, 2, "g_progress_start_from"};      // s16
inline constexpr GuestGlobal g_progress_panel_width{0x803B9A86u, 2, "g_progress_panel_width"};    // s16
inline constexpr GuestGlobal g_progress_panel_height{0x803B9A88u, 2, "g_progress_panel_height"};  // s16
inline constexpr GuestGlobal g_progress_panel_top{0x803B9A8Au, 2, "g_progress_panel_top"};        // s16
inline constexpr GuestGlobal g_progress_panel_margin{0x803B9A8Cu, 2, "g_progress_panel_margin"};  // s16
inline constexpr GuestGlobal g_pak_screen_page{0x803B9BB0u, 4, "g_pak_screen_page"};
inline constexpr GuestGlobal g_pak_screen_rows_max{0x803B9BB4u, 4, "g_pak_screen_rows_max"};
inline constexpr GuestGlobal g_pak_screen_answer{0x803B9BB8u, 1, "g_pak_screen_answer"};
inline constexpr GuestGlobal g_pak_screen_port{0x803B9BBAu, 2, "g_pak_screen_port"};              // s16
inline constexpr GuestGlobal g_pak_screen_free_pages{0x803B9BBCu, 2, "g_pak_screen_free_pages"};  // s16
inline constexpr GuestGlobal g_pak_screen_handle{0x803B9BC0u, 4, "g_pak_screen_handle"};
inline constexpr GuestGlobal g_pak_screen_slot_count{0x803B9BC4u, 2, "g_pak_screen_slot_count"};    // s16
inline constexpr GuestGlobal g_pak_screen_cursor{0x803B9BC6u, 2, "g_pak_screen_cursor"};            // s16
inline constexpr GuestGlobal g_pak_screen_first{0x803B9E38u, 2, "g_pak_screen_first"};              // s16
inline constexpr GuestGlobal g_pak_screen_rows{0x803B9E3Au, 2, "g_pak_screen_rows"};                // s16
inline constexpr GuestGlobal g_pak_screen_row{0x803B9E3Cu, 2, "g_pak_screen_row"};                  // s16
inline constexpr GuestGlobal g_progress_pointer_speed{0x803BA228u, 4, "g_progress_pointer_speed"};  // float
inline constexpr GuestGlobal g_progress_card_speed{0x803BA22Cu, 4, "g_progress_card_speed"};        // float
inline constexpr GuestGlobal g_records_scene_live{0x803BA7D0u, 4, "g_records_scene_live"};
inline constexpr GuestGlobal g_records_snap{0x803BA7D4u, 4, "g_records_snap"};
inline constexpr GuestGlobal g_records_pointer_speed{0x803BA7D8u, 4, "g_records_pointer_speed"};  // float
inline constexpr GuestGlobal g_records_card_speed{0x803BA7DCu, 4, "g_records_card_speed"};        // float
inline constexpr GuestGlobal g_records_row_enabled{0x803BA7E0u, 11, "g_records_row_enabled"};
inline constexpr GuestGlobal g_pak_pages_needed{0x803BA7EBu, 1, "g_pak_pages_needed"};
inline constexpr GuestGlobal g_records_row_shown{0x803BA7F0u, 11, "g_records_row_shown"};
inline constexpr GuestGlobal g_records_view_row_enabled{0x803BA7FCu, 4, "g_records_view_row_enabled"};
inline constexpr GuestGlobal g_records_selection{0x803BA800u, 4, "g_records_selection"};  // a save entry cell, 0 = all
inline constexpr GuestGlobal g_fe_record_view{0x803BA804u, 4, "g_fe_record_view"};
inline constexpr GuestGlobal g_records_cursor{0x803BA808u, 4, "g_records_cursor"};
inline constexpr GuestGlobal g_records_erase_mode{0x803BA80Cu, 1, "g_records_erase_mode"};
inline constexpr GuestGlobal g_records_view_row{0x803BA810u, 4, "g_records_view_row"};
inline constexpr GuestGlobal g_records_option{0x803BA818u, 6 * 4, "g_records_option"};
inline constexpr GuestGlobal g_records_port_status{0x803BA830u, 4 * 4, "g_records_port_status"};
inline constexpr GuestGlobal g_records_prompt_text{0x803BA840u, 13, "g_records_prompt_text"};
inline constexpr GuestGlobal g_records_prompt{0x803BA84Du, 1, "g_records_prompt"};
inline constexpr GuestGlobal g_records_answer{0x803BA850u, 1, "g_records_answer"};
inline constexpr GuestGlobal g_records_done{0x803BA854u, 1, "g_records_done"};
inline constexpr GuestGlobal g_records_value{0x803BA858u, 1, "g_records_value"};                      // s8 table number
inline constexpr GuestGlobal g_records_value_sub{0x803BA860u, 1, "g_records_value_sub"};              // s8
inline constexpr GuestGlobal g_game_type_marker_speed{0x803BAC18u, 4, "g_game_type_marker_speed"};    // float
inline constexpr GuestGlobal g_main_menu_pointer_speed{0x803BAC1Cu, 4, "g_main_menu_pointer_speed"};  // float
inline constexpr GuestGlobal g_main_menu_marker_speed{0x803BAC60u, 4, "g_main_menu_marker_speed"};    // float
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
// The records screen: an object-definition name per model kind (14 words), its 23 PanelEntry
// records, the layout floats k, spacing, column x, window top T and bottom B, card depth D and
// pointer depth Z, its one sprite template, state, the table numbers and options that may be
// shown (game data), the listed port, and the colour words of the nodes, menu and view cards.
inline constexpr std::uint32_t kRecordsModelNames = 0x803B5EF0u;
inline constexpr GuestGlobal g_records_models{0x803B5F28u, 23 * 64, "g_records_models"};
inline constexpr std::uint32_t kRecordsLayout = 0x803B64E8u;    // seven floats
inline constexpr std::uint32_t kRecordsTemplate = 0x803B6504u;  // one SpriteDescTemplate
inline constexpr GuestGlobal g_records_ready{0x803B6528u, 1, "g_records_ready"};
inline constexpr GuestGlobal g_records_group{0x803B652Cu, 4, "g_records_group"};
inline constexpr GuestGlobal g_records_box{0x803B6530u, 4, "g_records_box"};
inline constexpr std::uint32_t kRecordsValueEnabled = 0x803B6534u;              // 30 bytes
inline constexpr std::uint32_t kRecordsOptionEnabled = 0x803B6554u;             // 6 x 13 bytes
inline constexpr GuestGlobal g_records_port{0x803B65A4u, 1, "g_records_port"};  // s8 0..3
inline constexpr std::uint32_t kRecordsNodeColour = 0x803B65A8u;
inline constexpr std::uint32_t kRecordsMenuCardColour = 0x803B65ACu;
inline constexpr std::uint32_t kRecordsViewCardColour = 0x803B65B0u;
// The colour word of the vehicle set-up previews; its alpha byte is replaced per draw.
inline constexpr std::uint32_t kPreviewModelColour = 0x803B65B4u;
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
// The record screen's texts in the overlay data: the panel's message box (+4 width, +6 height),
// the head lines' formats, then each page's value formats in row order, the summary's, the
// progress page's, the time placeholder and the time format.
inline constexpr std::uint32_t kRecordTextBox = 0x803B8ACCu;
inline constexpr std::uint32_t kRecordHeadTwoStringsFormat = 0x803B8AD8u;
inline constexpr std::uint32_t kRecordHeadTrackFormat = 0x803B8AE0u;
inline constexpr std::uint32_t kRecordCourseFormats[] = {0x803B8AE8u, 0x803B8AECu, 0x803B8AF0u, 0x803B8AF4u,
                                                         0x803B8AF8u, 0x803B8AFCu, 0x803B8B00u, 0x803B8B04u};
inline constexpr std::uint32_t kRecordCourseTenthsFormat = 0x803B8B0Cu;
inline constexpr std::uint32_t kRecordCourseBitsLowFormat = 0x803B8B18u;
inline constexpr std::uint32_t kRecordCourseBitsHighFormat = 0x803B8B20u;
inline constexpr std::uint32_t kRecordCountFormats[] = {0x803B8B28u, 0x803B8B2Cu, 0x803B8B30u};
inline constexpr std::uint32_t kRecordEventFormats[] = {0x803B8B38u, 0x803B8B3Cu, 0x803B8B40u, 0x803B8B44u};
inline constexpr std::uint32_t kRecordEventBitsLowFormat = 0x803B8B50u;
inline constexpr std::uint32_t kRecordEventBitsHighFormat = 0x803B8B58u;
inline constexpr std::uint32_t kRecordCounterLabelFormat = 0x803B8B60u;
inline constexpr std::uint32_t kRecordCounterFormat = 0x803B8B64u;
inline constexpr std::uint32_t kRecordArenaFormats[] = {0x803B8B68u, 0x803B8B6Cu};
inline constexpr std::uint32_t kRecordSeriesFormats[] = {0x803B8B7Cu, 0x803B8B80u, 0x803B8B84u, 0x803B8B88u,
                                                         0x803B8B8Cu, 0x803B8B90u, 0x803B8B94u};
inline constexpr std::uint32_t kRecordSummaryOtherUnitFormat = 0x803B8B9Cu;
inline constexpr std::uint32_t kRecordSummaryFormats[] = {0x803B8BA8u, 0x803B8BB4u, 0x803B8BB8u, 0x803B8BBCu,
                                                          0x803B8BC4u, 0x803B8BCCu, 0x803B8BD4u};
inline constexpr std::uint32_t kRecordProgressFormat = 0x803B8BDCu;
inline constexpr std::uint32_t kRecordTimePlaceholder = 0x803B8BF4u;
inline constexpr std::uint32_t kRecordTimeFormat = 0x803B8C00u;
inline constexpr std::uint32_t kPreviewFloats = 0x803B9470u;           // F9470 .. F94E8
inline constexpr std::uint32_t kSaveListDepthWindow = 0x803B9848u;     // K, W2, W1 of the list panel
inline constexpr std::uint32_t kSaveConfirmDepthWindow = 0x803B986Cu;  // K, W2, W1 of the confirm panel
inline constexpr std::uint32_t kRecordPanelDepthWindow = 0x803B98ACu;  // K, W2, W1 of the record panel
inline constexpr std::uint32_t kRecordHeadHideRange = 0x803B9980u;     // lower, upper, then the steady bound
inline constexpr GuestGlobal g_preview_models_ready{0x803BA868u, 16, "g_preview_models_ready"};
inline constexpr GuestGlobal g_fe_record_category{0x803BA880u, 4, "g_fe_record_category"};
inline constexpr GuestGlobal g_preview_refresh{0x803BA888u, 16, "g_preview_refresh"};
inline constexpr GuestGlobal g_preview_pak_speed{0x803BA8A0u, 16, "g_preview_pak_speed"};    // float per player
inline constexpr GuestGlobal g_preview_list_speed{0x803BA8F8u, 16, "g_preview_list_speed"};  // float per player
inline constexpr GuestGlobal g_fe_time_last{0x803BA90Cu, 4, "g_fe_time_last"};               // float
inline constexpr GuestGlobal g_save_select_boxes{0x803BAC08u, 16, "g_save_select_boxes"};
inline constexpr GuestGlobal g_pak_port_status{0x803BAC20u, 16, "g_pak_port_status"};
inline constexpr GuestGlobal g_pak_port_full{0x803BAC68u, 16, "g_pak_port_full"};
inline constexpr GuestGlobal g_save_select_note_cell{0x803BAC80u, 16, "g_save_select_note_cell"};
inline constexpr GuestGlobal g_save_name_buffer{0x803BAC98u, 4 * 13, "g_save_name_buffer"};
inline constexpr GuestGlobal g_save_name_cursor{0x803BACD0u, 8, "g_save_name_cursor"};
inline constexpr GuestGlobal g_save_name_length{0x803BACD8u, 8, "g_save_name_length"};
inline constexpr GuestGlobal g_save_select_state{0x803BACE0u, 16, "g_save_select_state"};
inline constexpr GuestGlobal g_progress_box{0x803BACF0u, 4, "g_progress_box"};
inline constexpr GuestGlobal g_save_select_visible_lines{0x803BACF4u, 4, "g_save_select_visible_lines"};
inline constexpr GuestGlobal g_progress_cursor{0x803BACF8u, 4, "g_progress_cursor"};  // s32 menu row 0..3
inline constexpr GuestGlobal g_save_select_enabled{0x803BAD00u, 4 * 14, "g_save_select_enabled"};
inline constexpr GuestGlobal g_progress_level{0x803BAD38u, 4, "g_progress_level"};  // s32 0..3
inline constexpr GuestGlobal g_save_select_shown{0x803BAD40u, 4 * 14, "g_save_select_shown"};
inline constexpr GuestGlobal g_save_select_shown_count{0x803BAD78u, 4, "g_save_select_shown_count"};
inline constexpr GuestGlobal g_save_select_cursor{0x803BAD80u, 16, "g_save_select_cursor"};
inline constexpr GuestGlobal g_progress_record{0x803BAD90u, 4,
                                               "g_progress_record"};  // address of the active player's progress record
inline constexpr GuestGlobal g_progress_code_text{0x803BAD98u, 21,
                                                  "g_progress_code_text"};  // 20 characters and a terminator
inline constexpr GuestGlobal g_save_select_options{0x803BADB8u, 4, "g_save_select_options"};
inline constexpr GuestGlobal g_save_select_port{0x803BADBCu, 4, "g_save_select_port"};
inline constexpr GuestGlobal g_save_select_port_status{0x803BADC0u, 4, "g_save_select_port_status"};
inline constexpr GuestGlobal g_progress_answer{0x803BADC4u, 1, "g_progress_answer"};  // 0 no, 1 yes
inline constexpr GuestGlobal g_save_delete_cursor{0x803BADC8u, 4, "g_save_delete_cursor"};
inline constexpr GuestGlobal g_save_delete_asking{0x803BADCCu, 4, "g_save_delete_asking"};
inline constexpr GuestGlobal g_save_delete_choice{0x803BADD0u, 4, "g_save_delete_choice"};
inline constexpr GuestGlobal g_save_delete_done{0x803BADD4u, 4, "g_save_delete_done"};
inline constexpr GuestGlobal g_save_delete_name{0x803BADD8u, 4 * 13, "g_save_delete_name"};
// The race settings screen. Its panel: 48 PanelEntry records (label tiles 0..20, value tiles
// 21..41 of the item kinds, backdrop, cursor marker, four fixed parts) whose kinds index the name
// table; the handlers read the same records for the texts' anchors. Then the panel's state, its
// layout floats (scale, row spacing, left x, band top, band bottom, depth, divisor), the model
// name of each track and of the map model, the title image of each track, the items each game
// type offers (7 rows of 21 words), the screen's 17 descriptor templates and its state.
inline constexpr GuestGlobal g_fe_records_allowed{0x803AF980u, 4, "g_fe_records_allowed"};
inline constexpr std::uint32_t kSettingsPanelNames = 0x803B6AF0u;
inline constexpr GuestGlobal g_settings_panel{0x803B6B14u, 48 * 64, "g_settings_panel"};
inline constexpr GuestGlobal g_settings_panel_built{0x803B7714u, 4, "g_settings_panel_built"};
inline constexpr GuestGlobal g_settings_panel_snap{0x803B7718u, 4, "g_settings_panel_snap"};
inline constexpr std::uint32_t kSettingsPanelLayout = 0x803B771Cu;  // seven floats
inline constexpr std::uint32_t kTrackModelNames = 0x803B7738u;      // 20 name addresses
inline constexpr std::uint32_t kTrackTitleImages = 0x803B7788u;     // 19 image arguments
inline constexpr std::uint32_t kSettingsItemTable = 0x803B77D4u;    // 7 x 21 s32
inline constexpr std::uint32_t kSettingsTemplates = 0x803B7A6Cu;    // 17 SpriteDescTemplates
inline constexpr GuestGlobal g_settings_group{0x803B7CD0u, 4, "g_settings_group"};
inline constexpr GuestGlobal g_settings_ready{0x803B7CD4u, 1, "g_settings_ready"};
inline constexpr GuestGlobal g_course_segments{0x803B7CD8u, 4, "g_course_segments"};  // s32, data
inline constexpr GuestGlobal g_track_data_slot{0x803B7CDCu, 4, "g_track_data_slot"};  // s32, -1 = none
inline constexpr GuestGlobal g_sweep_phase{0x803B7CE0u, 4, "g_sweep_phase"};          // float
inline constexpr GuestGlobal g_track_previews{0x803B7CE4u, 20 * 72, "g_track_previews"};
inline constexpr GuestGlobal g_map_model_node{0x803B8284u, 4, "g_map_model_node"};
inline constexpr GuestGlobal g_map_title_desc{0x803B8288u, 4, "g_map_title_desc"};
inline constexpr GuestGlobal g_map_colour_desc{0x803B828Cu, 4, "g_map_colour_desc"};
inline constexpr std::uint32_t kOptionsCursorImages = 0x803B8294u;  // two image words per row
inline constexpr std::uint32_t kTrackAvailable = 0x803B8314u;       // a byte per track
// The course map's places (three floats each): where the zoomed map stands, and the offset from
// a preview's place that the growing map starts from and the place it grows to.
inline constexpr std::uint32_t kZoomedMapPlace = 0x803B832Cu;
inline constexpr std::uint32_t kMapGrowFrom = 0x803B8338u;
inline constexpr std::uint32_t kMapGrowTo = 0x803B8344u;
inline constexpr GuestGlobal g_map_spin{0x803B8350u, 4, "g_map_spin"};  // float
inline constexpr std::uint32_t kOutlineColour = 0x803B8354u;            // r, g, b, a
inline constexpr std::uint32_t kCoursePreviewPlace = 0x803B8358u;       // x, y, z
inline constexpr std::uint32_t kMapPreviewPlace = 0x803B8364u;
inline constexpr std::uint32_t kBattlePreviewPlace = 0x803B8370u;
inline constexpr std::uint32_t kSidesPreviewPlace = 0x803B837Cu;
inline constexpr std::uint32_t kPreviewOffset = 0x803B8388u;
inline constexpr std::uint32_t kSettingsPanelColour = 0x803B8394u;
inline constexpr std::uint32_t kOptionsCursorPositions = 0x803B9224u;  // s16 x, y; 16 bytes a row
inline constexpr std::uint32_t kOptionsValueFormats = 0x803B9244u;     // seven formats, 4 bytes apart
inline constexpr std::uint32_t kColourPanelImage = 0x803B9260u;
// The panel's image names: backdrop, marker, two fixed parts, label raised/lowered, value
// raised/lowered.
inline constexpr std::uint32_t kPanelBackdropImage = 0x803B9264u;
inline constexpr std::uint32_t kPanelMarkerImage = 0x803B9274u;
inline constexpr std::uint32_t kPanelPartImageA = 0x803B927Cu;
inline constexpr std::uint32_t kPanelPartImageB = 0x803B9280u;
inline constexpr std::uint32_t kLabelRaisedImage = 0x803B9284u;
inline constexpr std::uint32_t kLabelLoweredImage = 0x803B9294u;
inline constexpr std::uint32_t kValueRaisedImage = 0x803B929Cu;
inline constexpr std::uint32_t kValueLoweredImage = 0x803B92ACu;
inline constexpr std::uint32_t kCourseMapConstants = 0x803B92C8u;      // floats to 0x803B92E0
inline constexpr std::uint32_t kSettingsPanelMotion = 0x803B92E4u;     // six floats
inline constexpr std::uint32_t kSettingsPanelPlacement = 0x803B930Cu;  // floats to 0x803B9328
inline constexpr std::uint32_t kPreviewBuildConstants = 0x803B932Cu;   // floats to 0x803B9350
inline constexpr std::uint32_t kOptionsBounds = 0x803B99D4u;           // nine floats
inline constexpr GuestGlobal g_backdrop_colour{0x803BA1E0u, 8, "g_backdrop_colour"};
inline constexpr std::uint32_t kBackdropImage = 0x803BA1E8u;
inline constexpr GuestGlobal g_settings_last_track{0x803BA84Eu, 2, "g_settings_last_track"};  // s16
inline constexpr GuestGlobal g_settings_cursor{0x803BA85Au, 2, "g_settings_cursor"};          // s16
inline constexpr GuestGlobal g_settings_marker_speed{0x803BA85Cu, 4, "g_settings_marker_speed"};
inline constexpr GuestGlobal g_settings_first_row{0x803BA878u, 2, "g_settings_first_row"};  // s16
inline constexpr GuestGlobal g_settings_row_speed{0x803BA87Cu, 4, "g_settings_row_speed"};
inline constexpr GuestGlobal g_settings_item_count{0x803BA898u, 2, "g_settings_item_count"};  // s16
inline constexpr GuestGlobal g_settings_items{0x803BA8B0u, 2 * 21, "g_settings_items"};       // s16 kinds
inline constexpr GuestGlobal g_settings_adjustable{0x803BA908u, 1, "g_settings_adjustable"};
inline constexpr GuestGlobal g_track_previews_built{0x803BAAE0u, 1, "g_track_previews_built"};
inline constexpr GuestGlobal g_course_meshes{0x803BAAE8u, 7 * 16, "g_course_meshes"};
inline constexpr GuestGlobal g_saved_def_words{0x803BAB58u, 7 * 16, "g_saved_def_words"};
inline constexpr GuestGlobal g_mesh_dl_blocks{0x803BABC8u, 7 * 4, "g_mesh_dl_blocks"};
inline constexpr GuestGlobal g_mesh_vertex_blocks{0x803BABE8u, 7 * 4, "g_mesh_vertex_blocks"};
inline constexpr GuestGlobal g_map_model_transform{0x803BAC30u, 48, "g_map_model_transform"};
inline constexpr GuestGlobal g_map_track{0x803BAC78u, 4, "g_map_track"};
inline constexpr GuestGlobal g_preview_track{0x803BAC90u, 4, "g_preview_track"};
inline constexpr GuestGlobal g_map_blend{0x803BACCCu, 4, "g_map_blend"};  // float
// The vehicle set-up screen: its text permissions, panel scenes (44 PanelEntry records a player),
// layout, scene nodes, state words, item lists, per-player tables and constants.
inline constexpr std::uint32_t kFePanelObjectNames = 0x803AF984u;  // a name address per kind
inline constexpr GuestGlobal g_fe_panel_scenes{0x803AF9A8u, 4 * 2816, "g_fe_panel_scenes"};
inline constexpr std::uint32_t kFeRecordLabelAnchor = 0x803B0358u;                     // three floats
inline constexpr GuestGlobal g_fe_panel_layout{0x803B25A8u, 32, "g_fe_panel_layout"};  // eight floats
inline constexpr GuestGlobal g_fe_part_anchor_node{0x803B25C8u, 4, "g_fe_part_anchor_node"};
inline constexpr GuestGlobal g_fe_player_nodes{0x803B25CCu, 4 * 8, "g_fe_player_nodes"};
inline constexpr std::uint32_t kFePartNameFormats = 0x803B25ECu;  // a name format address per part kind
inline constexpr std::uint32_t kFePartSlotKinds = 0x803B2600u;    // a halfword per part slot
inline constexpr GuestGlobal g_fe_preview_nodes{0x803B2618u, 11 * 52, "g_fe_preview_nodes"};
// Light sets of the vehicle set-up's part models (40 bytes each): normal, then highlighted.
inline constexpr GuestGlobal g_fe_part_lights{0x803B2858u, 2 * 40, "g_fe_part_lights"};
inline constexpr GuestGlobal g_fe_setup_done{0x803B28A8u, 1, "g_fe_setup_done"};
inline constexpr GuestGlobal g_fe_setup_group{0x803B28ACu, 4, "g_fe_setup_group"};
inline constexpr GuestGlobal g_fe_part_choice{0x803B28B0u, 8, "g_fe_part_choice"};  // s16 per player
inline constexpr GuestGlobal g_fe_item_cursor{0x803B28B8u, 16, "g_fe_item_cursor"};
// Stat factor rows (four floats each) chosen by the values of items 1 to 5.
inline constexpr std::uint32_t kFeStatFactors1 = 0x803B28C8u;
inline constexpr std::uint32_t kFeStatFactors2 = 0x803B2948u;
inline constexpr std::uint32_t kFeStatFactors3 = 0x803B2978u;
inline constexpr std::uint32_t kFeStatFactors4 = 0x803B2A08u;
inline constexpr std::uint32_t kFeStatFactors5 = 0x803B2A58u;
inline constexpr std::uint32_t kFeSetupTemplates = 0x803B2AB8u;     // 38 SpriteDescTemplates
inline constexpr std::uint32_t kFeVehicleOrder = 0x803B3010u;       // 13 vehicle numbers
inline constexpr std::uint32_t kFeVehicleFeatures = 0x803B3020u;    // a byte per vehicle
inline constexpr std::uint32_t kFeWaitingAnchor = 0x803B3030u;      // three floats
inline constexpr std::uint32_t kFePartLightVector = 0x803B303Cu;    // three floats
inline constexpr std::uint32_t kFeWaitingTextAnchor = 0x803B3048u;  // three floats
inline constexpr std::uint32_t kFeChoiceColours = 0x803B3054u;      // colour words: part item, normal
inline constexpr std::uint32_t kFePanelColour = 0x803B305Cu;        // colour word of new panel nodes
inline constexpr GuestGlobal g_fe_panel_depth_divisor{0x803B3060u, 4, "g_fe_panel_depth_divisor"};  // float
inline constexpr std::uint32_t kFePanelItemColour = 0x803B3064u;  // RGBA of the items; alpha per item
inline constexpr std::uint32_t kFeAllReadyText = 0x803B857Cu;
inline constexpr std::uint32_t kFeRecordLabelTextA = 0x803B8590u;
inline constexpr std::uint32_t kFeRecordLabelTextB = 0x803B85A0u;
inline constexpr std::uint32_t kFePlayerNodeNameA = 0x803B85B0u;
inline constexpr std::uint32_t kFePlayerNodeNameB = 0x803B85BCu;
inline constexpr std::uint32_t kFePartAnchorName = 0x803B85CCu;
inline constexpr std::uint32_t kFeLegendIconImage = 0x803B85D8u;    // the icons' image with three or four players
inline constexpr std::uint32_t kFeLegendLineImage = 0x803B85E8u;    // its height sets the legend's line spacing
inline constexpr std::uint32_t kFeParticipantFormat = 0x803B85F8u;  // one integer
inline constexpr std::uint32_t kFeTimeFormat = 0x803B8604u;         // minutes, seconds, milliseconds
inline constexpr std::uint32_t kFeNobodyChoosingText = 0x803B8618u;
inline constexpr std::uint32_t kFePartChoiceFormat = 0x803B862Cu;  // one integer
inline constexpr std::uint32_t kFePanelPictureImage = 0x803B8630u;
inline constexpr std::uint32_t kFePanelMarkerImage = 0x803B8640u;
inline constexpr std::uint32_t kFePanelChoosingImage = 0x803B8648u;
inline constexpr std::uint32_t kFePanelWaitingImage = 0x803B864Cu;
inline constexpr std::uint32_t kFePanelRaisedImage = 0x803B8650u;
inline constexpr std::uint32_t kFePanelLoweredImage = 0x803B8660u;
// Spin, marker scale, base tilt, selected angle, raise and lower rates of the panel scene.
inline constexpr std::uint32_t kFePanelMotion = 0x803B9610u;
// Pulse depth of the vehicle set-up's part models, also their height on the body (float).
inline constexpr std::uint32_t kFePartPulse = 0x803B9628u;
// Turns about Y of the pieces on the first and the fourth wheel (floats).
inline constexpr std::uint32_t kFePartWheelTurns = 0x803B966Cu;
// The vehicle previews' angle window and turn rates, heights, second copy and player
// transforms (floats, 0x803B9674 to 0x803B96E8).
inline constexpr std::uint32_t kFePreviewMotion = 0x803B9674u;
// Back tilt, then the placement values of the fixed parts (0x803B96FC to 0x803B971C).
inline constexpr std::uint32_t kFePanelPlacement = 0x803B96F8u;
inline constexpr std::uint32_t kFePanelLayoutOneView = 0x803B9720u;
// The item markers and labels: colour swatch hide range (low, high), frame marker hide range,
// frame threshold, bar divisors of items 13 and 14, label pulse depth, label hide range (high,
// low) (floats).
inline constexpr std::uint32_t kFePanelLayoutViews = 0x803B972Cu;  // the same for more views
inline constexpr std::uint32_t kFeCarouselStart = 0x803B973Cu;     // float
inline constexpr std::uint32_t kFeTuningLimits = 0x803B978Cu;      // five floats
inline constexpr std::uint32_t kFeMarkerConstants = 0x803B97A0u;   // scale, window top, bottom
inline constexpr GuestGlobal g_fe_transform_slots{0x803B9AA0u, 48 * 4, "g_fe_transform_slots"};
inline constexpr GuestGlobal g_fe_marker_colors{0x803B9B60u, 48, "g_fe_marker_colors"};  // RGBA words
inline constexpr GuestGlobal g_fe_panel_active{0x803B9B90u, 16, "g_fe_panel_active"};
inline constexpr GuestGlobal g_fe_panel_snap{0x803B9BA0u, 16, "g_fe_panel_snap"};
inline constexpr GuestGlobal g_fe_carousel{0x803B9BC8u, 4 * 156, "g_fe_carousel"};
inline constexpr GuestGlobal g_fe_player_transforms{0x803B9E40u, 4 * 96, "g_fe_player_transforms"};
inline constexpr GuestGlobal g_fe_player_boxes{0x803B9FC0u, 16, "g_fe_player_boxes"};
inline constexpr GuestGlobal g_fe_vehicle_choice{0x803B9FD0u, 4, "g_fe_vehicle_choice"};
inline constexpr GuestGlobal g_fe_vehicle_pos{0x803B9FD4u, 4, "g_fe_vehicle_pos"};
inline constexpr GuestGlobal g_fe_vehicle_lists{0x803B9FD8u, 4 * 13, "g_fe_vehicle_lists"};
inline constexpr GuestGlobal g_fe_record_slot_count{0x803BA00Cu, 1, "g_fe_record_slot_count"};
inline constexpr GuestGlobal g_fe_builtin_records{0x803BA010u, 4, "g_fe_builtin_records"};
inline constexpr GuestGlobal g_fe_saved_vehicle{0x803BA018u, 8, "g_fe_saved_vehicle"};        // s16 per player
inline constexpr GuestGlobal g_fe_vehicle_list_len{0x803BA020u, 8, "g_fe_vehicle_list_len"};  // s16 per player
inline constexpr GuestGlobal g_fe_player_ready{0x803BA028u, 4, "g_fe_player_ready"};
inline constexpr GuestGlobal g_fe_all_ready{0x803BA02Cu, 1, "g_fe_all_ready"};
inline constexpr GuestGlobal g_fe_ready_frames{0x803BA030u, 4, "g_fe_ready_frames"};
inline constexpr GuestGlobal g_fe_item_window{0x803BA038u, 16, "g_fe_item_window"};
inline constexpr GuestGlobal g_fe_reset_armed{0x803BA04Cu, 4, "g_fe_reset_armed"};
inline constexpr GuestGlobal g_fe_item_count{0x803BA050u, 16, "g_fe_item_count"};
inline constexpr GuestGlobal g_fe_item_lists{0x803BA060u, 4 * 76, "g_fe_item_lists"};
inline constexpr GuestGlobal g_fe_stats{0x803BA190u, 4 * 16, "g_fe_stats"};
inline constexpr GuestGlobal g_fe_preview_sounds{0x803BA1D0u, 16, "g_fe_preview_sounds"};
inline constexpr GuestGlobal g_fe_marker_speed{0x803BA200u, 16, "g_fe_marker_speed"};  // float per player
inline constexpr GuestGlobal g_fe_list_speed{0x803BA210u, 16, "g_fe_list_speed"};      // float per player
inline constexpr GuestGlobal g_model_resources{0x803BA230u, 16 * 12, "g_model_resources"};
inline constexpr GuestGlobal g_display_slots{0x803BA2F0u, 52 * 24, "g_display_slots"};
inline constexpr std::uint32_t kOverlayABssEnd = 0x803BAE20u;
inline constexpr std::uint32_t kOverlayAreaEnd = 0x803BB380u;

inline constexpr std::uint32_t kInflateFixedWorkArea = 0x803FD120u;  // g_inflate_work_fixed, ends at 0x80400000
inline constexpr GuestGlobal kFirstOverlayGlobals[] = {
    g_startup_active,
    g_pak_screen_ready,
    g_pak_screen_group,
    g_pak_screen_page_shown,
    g_pak_screen_message,
    g_pak_screen_page,
    g_pak_screen_rows_max,
    g_pak_screen_answer,
    g_pak_screen_port,
    g_pak_screen_free_pages,
    g_pak_screen_handle,
    g_pak_screen_slot_count,
    g_pak_screen_cursor,
    g_pak_screen_first,
    g_pak_screen_rows,
    g_pak_screen_row,
    g_pak_pages_needed,
    g_cheat_menu_ready,
    g_cheat_menu_group,
    g_cheat_cursor,
    g_cheat_action,
    g_code_record,
    g_code_deadline,
    g_code_step,
    g_main_menu_ready,
    g_main_menu_group,
    g_main_menu_models,
    g_main_menu_models_live,
    g_main_menu_snap,
    g_main_menu_cursor,
    g_controllers_present,
    g_main_menu_action,
    g_main_menu_pointer_speed,
    g_main_menu_marker_speed,
    g_game_type_models,
    g_game_type_models_ready,
    g_game_type_refresh,
    g_game_type_ready,
    g_game_type_group,
    g_game_type_availability,
    g_game_type_cursor,
    g_game_type_exit,
    g_game_type_marker_speed,
    g_preview_models,
    g_save_select_layout,
    g_fe_profile_layout,
    g_save_select_ready,
    g_save_select_exit,
    g_save_select_group,
    g_preview_models_ready,
    g_preview_refresh,
    g_preview_pak_speed,
    g_preview_list_speed,
    g_save_select_boxes,
    g_pak_port_status,
    g_pak_port_full,
    g_save_select_note_cell,
    g_save_name_buffer,
    g_save_name_cursor,
    g_save_name_length,
    g_save_select_state,
    g_save_select_visible_lines,
    g_save_select_enabled,
    g_save_select_shown,
    g_save_select_shown_count,
    g_save_select_cursor,
    g_save_select_options,
    g_save_select_port,
    g_save_select_port_status,
    g_save_delete_cursor,
    g_save_delete_asking,
    g_save_delete_choice,
    g_save_delete_done,
    g_save_delete_name,
    g_startup_group,
    g_title_active,
    g_title_group,
    g_title_selection,
    g_fe_pak_choice,
    g_fe_pak_usable_count,
    g_pak_space_group,
    g_progress_models,
    g_progress_scene_live,
    g_progress_snap,
    g_progress_group,
    g_progress_ready,
    g_progress_leave,
    g_progress_code_entry,
    g_progress_prompt,
    g_code_invalid,
    g_code_refused,
    g_progress_can_continue,
    g_progress_in_progress,
    g_progress_preview_shown,
    g_progress_preview_nodes,
    g_progress_preview_matrix,
    g_code_key,
    g_code_length,
    g_progress_start_from,
    g_progress_panel_width,
    g_progress_panel_height,
    g_progress_panel_top,
    g_progress_panel_margin,
    g_progress_pointer_speed,
    g_progress_card_speed,
    g_progress_box,
    g_progress_cursor,
    g_progress_level,
    g_progress_record,
    g_progress_code_text,
    g_progress_answer,
    g_fe_records_allowed,
    g_settings_panel,
    g_settings_panel_built,
    g_settings_panel_snap,
    g_settings_group,
    g_settings_ready,
    g_course_segments,
    g_track_data_slot,
    g_sweep_phase,
    g_track_previews,
    g_map_model_node,
    g_map_title_desc,
    g_map_colour_desc,
    g_map_spin,
    g_backdrop_colour,
    g_settings_last_track,
    g_settings_cursor,
    g_settings_marker_speed,
    g_settings_first_row,
    g_settings_row_speed,
    g_settings_item_count,
    g_settings_items,
    g_settings_adjustable,
    g_track_previews_built,
    g_course_meshes,
    g_saved_def_words,
    g_mesh_dl_blocks,
    g_mesh_vertex_blocks,
    g_map_model_transform,
    g_map_track,
    g_preview_track,
    g_map_blend,
    g_records_models,
    g_records_ready,
    g_records_group,
    g_records_box,
    g_records_port,
    g_records_scene_live,
    g_records_snap,
    g_records_pointer_speed,
    g_records_card_speed,
    g_records_row_enabled,
    g_records_row_shown,
    g_records_view_row_enabled,
    g_records_selection,
    g_fe_record_view,
    g_records_cursor,
    g_records_erase_mode,
    g_records_view_row,
    g_records_option,
    g_records_port_status,
    g_records_prompt_text,
    g_records_prompt,
    g_records_answer,
    g_records_done,
    g_records_value,
    g_records_value_sub,
    g_fe_record_category,
    g_fe_time_last,
    g_fe_panel_scenes,
    g_fe_panel_layout,
    g_fe_part_anchor_node,
    g_fe_panel_depth_divisor,
    g_fe_player_nodes,
    g_fe_preview_nodes,
    g_fe_part_lights,
    g_fe_setup_done,
    g_fe_setup_group,
    g_fe_part_choice,
    g_fe_item_cursor,
    g_fe_transform_slots,
    g_fe_marker_colors,
    g_fe_panel_active,
    g_fe_panel_snap,
    g_fe_carousel,
    g_fe_player_transforms,
    g_fe_player_boxes,
    g_fe_vehicle_choice,
    g_fe_vehicle_pos,
    g_fe_vehicle_lists,
    g_fe_record_slot_count,
    g_fe_builtin_records,
    g_fe_saved_vehicle,
    g_fe_vehicle_list_len,
    g_fe_player_ready,
    g_fe_all_ready,
    g_fe_ready_frames,
    g_fe_item_window,
    g_fe_reset_armed,
    g_fe_item_count,
    g_fe_item_lists,
    g_fe_stats,
    g_fe_preview_sounds,
    g_fe_marker_speed,
    g_fe_list_speed,
    g_model_resources,
    g_display_slots,
};

inline GuestGlobals first_overlay_globals() { return kFirstOverlayGlobals; }

}  // namespace game
