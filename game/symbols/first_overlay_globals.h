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
};

inline GuestGlobals first_overlay_globals() { return kFirstOverlayGlobals; }

}  // namespace game
