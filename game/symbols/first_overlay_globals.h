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
inline constexpr std::uint32_t kTrackMapBounds = 0x803B99C0u;  // five floats
// The game type screen's scene constants: board tilt, rise rate and limit, marker spin, decoration
// tilt, height, x positions and z turn (floats, in this order from kGameTypeBoardTilt).
inline constexpr std::uint32_t kGameTypeBoardTilt = 0x803B951Cu;
// The game type menu's texts in the 3D layout: hide range, fade range (two floats each), then the
// depth from which an entry pulses.
inline constexpr std::uint32_t kGameTypeMenuHideRange = 0x803B9820u;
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
// The vehicle set-up screen: its text permissions, panel scenes (44 PanelEntry records a player),
// layout, scene nodes, state words, item lists, per-player tables and constants.
inline constexpr GuestGlobal g_fe_records_allowed{0x803AF980u, 4, "g_fe_records_allowed"};
inline constexpr std::uint32_t kFePanelObjectNames = 0x803AF984u;  // a name address per kind
inline constexpr GuestGlobal g_fe_panel_scenes{0x803AF9A8u, 4 * 2816, "g_fe_panel_scenes"};
inline constexpr std::uint32_t kFeRecordLabelAnchor = 0x803B0358u;                     // three floats
inline constexpr GuestGlobal g_fe_panel_layout{0x803B25A8u, 32, "g_fe_panel_layout"};  // eight floats
inline constexpr GuestGlobal g_fe_part_anchor_node{0x803B25C8u, 4, "g_fe_part_anchor_node"};
inline constexpr GuestGlobal g_fe_player_nodes{0x803B25CCu, 4 * 8, "g_fe_player_nodes"};
inline constexpr GuestGlobal g_fe_preview_nodes{0x803B2618u, 11 * 52, "g_fe_preview_nodes"};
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
inline constexpr std::uint32_t kFeWaitingTextAnchor = 0x803B3048u;  // three floats
inline constexpr std::uint32_t kFePanelColour = 0x803B305Cu;        // colour word of new panel nodes
inline constexpr GuestGlobal g_fe_panel_depth_divisor{0x803B3060u, 4, "g_fe_panel_depth_divisor"};  // float
inline constexpr std::uint32_t kFePanelItemColour = 0x803B3064u;  // RGBA of the items; alpha per item
inline constexpr std::uint32_t kFeAllReadyText = 0x803B857Cu;
inline constexpr std::uint32_t kFeRecordLabelTextA = 0x803B8590u;
inline constexpr std::uint32_t kFeRecordLabelTextB = 0x803B85A0u;
inline constexpr std::uint32_t kFePlayerNodeNameA = 0x803B85B0u;
inline constexpr std::uint32_t kFePlayerNodeNameB = 0x803B85BCu;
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
// Back tilt, then the placement values of the fixed parts (0x803B96FC to 0x803B971C).
inline constexpr std::uint32_t kFePanelPlacement = 0x803B96F8u;
inline constexpr std::uint32_t kFePanelLayoutOneView = 0x803B9720u;
// The item markers and labels: colour swatch hide range (low, high), frame marker hide range,
// frame threshold, bar divisors of items 13 and 14, label pulse depth, label hide range (high,
// low) (floats).
inline constexpr std::uint32_t kFeMarkerConstants = 0x803B97A0u;   // scale, window top, bottom
inline constexpr std::uint32_t kFePanelLayoutViews = 0x803B972Cu;  // the same for more views
inline constexpr std::uint32_t kFeCarouselStart = 0x803B973Cu;     // float
inline constexpr std::uint32_t kFeTuningLimits = 0x803B978Cu;      // five floats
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
    g_fe_records_allowed,
    g_fe_panel_scenes,
    g_fe_panel_layout,
    g_fe_part_anchor_node,
    g_fe_panel_depth_divisor,
    g_fe_player_nodes,
    g_fe_preview_nodes,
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
