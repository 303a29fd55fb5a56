#pragma once
// The guest globals of the main code section, sorted by address. It is inflated once at start to
// kMainSectionAddress; its globals run from its data through its BSS.
//
// A global that a topic reads or writes as one variable is a GuestGlobal with its width and
// name; main_section_globals() lists those for the overlap check. Otherwise the address of the
// data the game keeps there (a table, a constant, a buffer) is a plain constant. Record layouts
// stay with the topic that owns the record.
#include <cstdint>

#include "game/symbols/guest_global.h"

namespace game {

inline constexpr std::uint32_t kMainSectionDataAddress = 0x8010FD80u;
// The vehicle sound tables open the section's data: 64 bytes per race record kind.
inline constexpr std::uint32_t kVehicleSoundTables = kMainSectionDataAddress;
inline constexpr GuestGlobal g_sound_effects_enabled{0x8010FFC0u, 1, "g_sound_effects_enabled"};
inline constexpr std::uint32_t kSoundBankNames = 0x80110030u;  // name address per bank choice 0..11
// Per vehicle: 1 between the start and the stop of its sounds; and the byte its stop writes (1
// for an even vehicle), which the vehicle sound update reads.
inline constexpr GuestGlobal g_vehicle_sounds_started{0x8010FFC4u, 8, "g_vehicle_sounds_started"};
inline constexpr GuestGlobal g_vehicle_sound_parity{0x8010FFCCu, 8, "g_vehicle_sound_parity"};
// The same bytes as the running sounds name them: sounds on, and the phase that halves the updates.
inline constexpr const GuestGlobal& g_vehicle_sound_on = g_vehicle_sounds_started;
inline constexpr const GuestGlobal& g_vehicle_sound_phase = g_vehicle_sound_parity;
inline constexpr std::uint32_t kTrackSoundBanks = 0x8010FFD4u;  // word per track, -1 = random
inline constexpr GuestGlobal g_button_sound_time{0x80110020u, 16, "g_button_sound_time"};  // float per player vehicle
inline constexpr GuestGlobal g_sound_layer_ready{0x8011023Cu, 1, "g_sound_layer_ready"};

// The bank made current by a load command; -1 when none (its first value comes with the
// game's data).
inline constexpr GuestGlobal g_sound_bank_current{0x80110240u, 4, "g_sound_bank_current"};

inline constexpr GuestGlobal g_sound_instances{0x80110244u, 4, "g_sound_instances"};
inline constexpr GuestGlobal g_sound_tree_nodes{0x80110248u, 4, "g_sound_tree_nodes"};
inline constexpr GuestGlobal g_sound_start_count{0x8011024Cu, 4, "g_sound_start_count"};
inline constexpr GuestGlobal g_sound_drop_count{0x80110250u, 4, "g_sound_drop_count"};

// The serial of the next handle; its first value comes with the game's data.
inline constexpr GuestGlobal g_sound_handle_serial{0x80110254u, 4, "g_sound_handle_serial"};

inline constexpr GuestGlobal g_sound_sequence_serial{0x80110258u, 4, "g_sound_sequence_serial"};
inline constexpr GuestGlobal g_sound_listeners{0x8011025Cu, 4, "g_sound_listeners"};
inline constexpr GuestGlobal g_sound_emitters{0x80110260u, 4, "g_sound_emitters"};
inline constexpr GuestGlobal g_sound_instance_count{0x80110264u, 4, "g_sound_instance_count"};
inline constexpr GuestGlobal g_sound_listener_count{0x80110268u, 4, "g_sound_listener_count"};
inline constexpr GuestGlobal g_sound_emitter_count{0x8011026Cu, 4, "g_sound_emitter_count"};

// The word holding the records' address; the start-up declares it under its own name.
inline constexpr GuestGlobal g_sound_sequences_block{0x80110270u, 4, "g_sound_sequences_block"};

inline constexpr GuestGlobal g_sound_lock_created{0x80110274u, 1, "g_sound_lock_created"};
inline constexpr GuestGlobal g_sound_channels_ready{0x80110284u, 1, "g_sound_channels_ready"};
inline constexpr GuestGlobal g_sound_channel_serial{0x80110288u, 4, "g_sound_channel_serial"};
inline constexpr GuestGlobal g_sound_stop_all{0x8011028Cu, 1, "g_sound_stop_all"};
inline constexpr std::uint32_t kSoundPageObjectNames = 0x80110290u;  // name address per object kind
inline constexpr GuestGlobal g_sound_page_drum_rows{0x801102B4u, 12 * 64, "g_sound_page_drum_rows"};
inline constexpr GuestGlobal g_sound_page_drum_form{0x801105B4u, 4, "g_sound_page_drum_form"};  // s32
inline constexpr GuestGlobal g_sound_page_3d_first{0x801105B8u, 4, "g_sound_page_3d_first"};
inline constexpr GuestGlobal g_sound_page_pointer_scale{0x801105BCu, 4, "g_sound_page_pointer_scale"};  // float
inline constexpr std::uint32_t kSoundPageFrontTemplate = 0x801105C0u;  // one 36-byte sprite template
inline constexpr std::uint32_t kSoundPageRaceTemplates = 0x801105E4u;  // two 36-byte sprite templates
inline constexpr GuestGlobal g_sound_page_built{0x8011062Cu, 1, "g_sound_page_built"};
inline constexpr GuestGlobal g_sound_page_descs{0x80110630u, 4, "g_sound_page_descs"};
inline constexpr GuestGlobal g_sound_page_boxes_done{0x80110634u, 1, "g_sound_page_boxes_done"};
inline constexpr GuestGlobal g_sound_page_cursor{0x80110638u, 4, "g_sound_page_cursor"};  // s32
inline constexpr GuestGlobal g_sound_page_close{0x8011063Cu, 4, "g_sound_page_close"};
inline constexpr GuestGlobal g_sound_page_bank_choice{0x80110640u, 4, "g_sound_page_bank_choice"};  // s32
inline constexpr GuestGlobal g_sound_page_header_box{0x80110648u, 4, "g_sound_page_header_box"};
inline constexpr GuestGlobal g_sound_page_title_numbered{0x8011064Cu, 1, "g_sound_page_title_numbered"};
inline constexpr GuestGlobal g_sound_page_list_rect{0x80110650u, 12, "g_sound_page_list_rect"};  // s32 x, width, height
inline constexpr GuestGlobal g_sound_page_column_x{0x8011065Cu, 4, "g_sound_page_column_x"};     // s32
inline constexpr GuestGlobal g_sound_page_object_colour{0x80110660u, 4, "g_sound_page_object_colour"};
inline constexpr std::uint32_t kDefaultSpriteColour = 0x80110664u;  // the colour record of descriptors without an image
inline constexpr GuestGlobal g_vehicle_finished_flags{0x80110680u, 6,
                                                      "g_vehicle_finished_flags"};  // u8 per vehicle: 1 once finished
// The same six bytes as the race set-up clears them, one per vehicle's camera.
inline constexpr const GuestGlobal& g_view_camera_bytes = g_vehicle_finished_flags;
// Per vehicle: the frame clock at its finish (float), and 1 once it has finished.
inline constexpr GuestGlobal g_vehicle_finish_elapsed{0x80110668u, 6 * 4, "g_vehicle_finish_elapsed"};
// The body's height factor per value of the frame scale cheat (value 0: unscaled).
inline constexpr GuestGlobal g_camera_shot_start{0x801106A4u, 16, "g_camera_shot_start"};  // float per view, race clock
inline constexpr GuestGlobal g_view_camera_values{0x801106B4u, 16, "g_view_camera_values"};
// The same four floats as the camera director reads them: each view's demonstration shot length.
inline constexpr const GuestGlobal& g_camera_shot_length = g_view_camera_values;
inline constexpr std::uint32_t kFrameScaleFactors = 0x801106C0u;
inline constexpr std::uint32_t kWheelData = 0x80110D08u;        // word per model: the model's wheel data
inline constexpr std::uint32_t kModelEntryNames = 0x80110D3Cu;  // name address per entry
inline constexpr std::uint32_t kUnlockNamesB = 0x80110D70u;     // 13 name addresses
inline constexpr std::uint32_t kBrakeFactors = 0x80110DA4u;
inline constexpr std::uint32_t kBaseMasses = 0x80110DD8u;
inline constexpr std::uint32_t kBaseContactMasses = 0x80110E0Cu;
inline constexpr std::uint32_t kBaseImpactThresholds = 0x80110E44u;
inline constexpr std::uint32_t kItemOneValues = 0x80110E78u;  // the vehicle set-up's item 1: 5 rows x 13
inline constexpr std::uint32_t kGearRatios = 0x80110EBCu;
inline constexpr std::uint32_t kRearDriveGrip = 0x80110F80u;
inline constexpr std::uint32_t kRowDefaultsColumn0 = 0x8011103Cu;  // the save rows' defaults: a byte per row
inline constexpr std::uint32_t kRowDefaultsColumn1 = 0x80111080u;
inline constexpr std::uint32_t kTorqueScales = 0x801110C4u;
inline constexpr std::uint32_t kRearGripByTuning = 0x80111130u;
inline constexpr std::uint32_t kRowDefaultsColumn2 = 0x8011119Cu;
inline constexpr std::uint32_t kYawFactors = 0x801111E0u;
inline constexpr std::uint32_t kRearGripByClass = 0x8011121Cu;
inline constexpr std::uint32_t kRowDefaultsColumn3 = 0x80111230u;
inline constexpr std::uint32_t kWeightClasses = 0x80111274u;
inline constexpr std::uint32_t kRowDefaultsColumn4 = 0x8011128Cu;
inline constexpr std::uint32_t kTrailColourChoices = 0x80111299u;  // 13 bytes per vehicle
inline constexpr std::uint32_t kAirControlFactors = 0x801112D0u;

inline constexpr std::uint32_t kFrontScales = 0x801112DCu;
inline constexpr std::uint32_t kRearScales = 0x801113E0u;
inline constexpr std::uint32_t kDriveFlags = 0x801114E4u;
inline constexpr std::uint32_t kYawAdjustKinds = 0x8011156Cu;  // byte per model: also its body tilt class
inline constexpr std::uint32_t kRowDefaultsColumn8 = 0x8011157Cu;
// The race grid reads five of the tables above as per-model tables (13 bytes a row, row 0 for
// computer vehicles, row v + 1 for player vehicle v): the same addresses under its names.
inline constexpr std::uint32_t kModelTuningIndices = kRowDefaultsColumn0;
inline constexpr std::uint32_t kModelTuningRows = kRowDefaultsColumn1;
inline constexpr std::uint32_t kModelGripClasses = kRowDefaultsColumn2;
inline constexpr std::uint32_t kModelWeightClasses = kRowDefaultsColumn3;
inline constexpr std::uint32_t kModelParameters = kRowDefaultsColumn8;
inline constexpr std::uint32_t kRowDefaultsColumn9 = 0x801115C0u;
inline constexpr std::uint32_t kRowDefaultsColumn5 = 0x80111604u;
inline constexpr std::uint32_t kRowDefaultsColumn6 = 0x80111648u;
inline constexpr std::uint32_t kRowDefaultsColumn7 = 0x8011168Cu;
inline constexpr std::uint32_t kVehicleTuningBlocks = 0x801116D0u;
inline constexpr std::uint32_t kTrackTimeLimits = 0x80111754u;    // float per track
inline constexpr std::uint32_t kCodeWeights = 0x8011176Cu;        // u32[6], weights of the code check
inline constexpr std::uint32_t kCodeLimits = 0x80111784u;         // u32[8], level limit per choice
inline constexpr std::uint32_t kSeriesFogRanges = 0x80111794u;    // u32 per series class
inline constexpr std::uint32_t kSeriesExtraRanges = 0x801117A4u;  // u32 per series class
inline constexpr std::uint32_t kSelectionDefaults = 0x801117B4u;  // u32 per choice, byte +7 of a fresh record
inline constexpr std::uint32_t kSeriesPaceRows = 0x801117C4u;     // twelve u32 per computer entrant slot
inline constexpr GuestGlobal g_control_code_words{0x801118E4u, 26 * 4, "g_control_code_words"};
inline constexpr GuestGlobal g_controller_io_lock_created{0x8011194Cu, 1, "g_controller_io_lock_created"};

// Ports found at the initialisation; 0x80 in the game's image until then.
inline constexpr GuestGlobal g_controller_bit_pattern{0x80111950u, 1, "g_controller_bit_pattern"};

inline constexpr GuestGlobal g_input_defaults_applied{0x80111954u, 1, "g_input_defaults_applied"};
inline constexpr GuestGlobal g_last_input_tick{0x80111958u, 4, "g_last_input_tick"};
inline constexpr GuestGlobal g_input_tick_reset{0x8011195Cu, 1, "g_input_tick_reset"};
inline constexpr GuestGlobal g_input_suppressed_frames{0x80111960u, 1, "g_input_suppressed_frames"};
inline constexpr GuestGlobal g_controller_query_count{0x80111964u, 1, "g_controller_query_count"};
inline constexpr GuestGlobal g_input_lock_created{0x80111968u, 1, "g_input_lock_created"};
inline constexpr std::uint32_t kAssignObjectNames = 0x8011196Cu;  // name address per object kind
inline constexpr GuestGlobal g_player_page_drum_rows{0x80111998u, 4 * 1088, "g_player_page_drum_rows"};
inline constexpr GuestGlobal g_assign_layout{0x80112A98u, 8 * 4, "g_assign_layout"};  // floats k0..k7
inline constexpr std::uint32_t kPlayerPageScale = 0x80112A9Cu;                        // float
inline constexpr std::uint32_t kPlayerPageDivisor = 0x80112AB0u;                      // float
inline constexpr std::uint32_t kAssignFrontTemplates = 0x80112AB8u;                   // 81 sprite templates
inline constexpr std::uint32_t kAssignRaceTemplatesOne = 0x8011361Cu;                 // 21 sprite templates, one view
inline constexpr std::uint32_t kAssignRaceTemplatesMore = 0x80113910u;                // 41 sprite templates, more views
inline constexpr GuestGlobal g_assign_page_built{0x80113ED4u, 1, "g_assign_page_built"};
inline constexpr GuestGlobal g_assign_page_descs{0x80113ED8u, 4, "g_assign_page_descs"};
inline constexpr GuestGlobal g_assign_page_close{0x80113EDCu, 4, "g_assign_page_close"};
inline constexpr std::uint32_t kPlayerPageLayouts = 0x80113EE0u;  // 24 bytes per view count and view
inline constexpr GuestGlobal g_control_code_available{0x80114060u, 26, "g_control_code_available"};
inline constexpr std::uint32_t kPlayerValueCells = 0x8011407Cu;  // a cell word per setting value
inline constexpr std::uint32_t kPlayerArrowCell = 0x801140E8u;
// The countdown quad's colour word; its corners follow.
inline constexpr GuestGlobal g_assign_object_colour{0x801140ECu, 4, "g_assign_object_colour"};
inline constexpr GuestGlobal g_assign_row_colour{0x801140F0u, 4, "g_assign_row_colour"};
inline constexpr std::uint32_t kCountdownQuadColour = 0x801140F4u;
inline constexpr GuestGlobal g_countdown_corners{0x801140F8u, 48, "g_countdown_corners"};  // four corners x, y, z
inline constexpr std::uint32_t kMode8Template = 0x80114128u;  // one 36-byte SpriteDesc template
inline constexpr GuestGlobal g_mode8_entered{0x8011414Cu, 1, "g_mode8_entered"};
inline constexpr GuestGlobal g_mode8_descs{0x80114150u, 4, "g_mode8_descs"};
inline constexpr GuestGlobal g_mode8_race_running{0x80114154u, 1, "g_mode8_race_running"};
inline constexpr GuestGlobal g_mode8_run_count{0x80114158u, 2, "g_mode8_run_count"};  // s16
inline constexpr GuestGlobal g_mode8_race_started{0x8011415Cu, 1, "g_mode8_race_started"};
inline constexpr std::uint32_t kSurfaceDragFactors = 0x80114160u;
inline constexpr std::uint32_t kAirDragFactors = 0x8011416Cu;
inline constexpr std::uint32_t kAirGravityFactors = 0x80114178u;
inline constexpr std::uint32_t kAirSpinDamping = 0x80114184u;
inline constexpr std::uint32_t kIdentityMatrix = 0x8011418Cu;
// Three-float vectors the race's player sound nodes start from.
inline constexpr std::uint32_t kSoundVectorC = 0x80114198u;
inline constexpr std::uint32_t kSoundVectorB = 0x801141A4u;
// Also the first vertex of an edge in the segment trace's closest-point test.
inline constexpr std::uint32_t kSoundOrigin = 0x801141B0u;
inline constexpr std::uint32_t kScreenHelperTemplatesPlain = 0x801141D4u;  // two sprite templates
// Two sprite templates, used in the modes with bit 0x80.
inline constexpr std::uint32_t kScreenHelperTemplatesSettings = 0x8011421Cu;
// Per view count 1..4, four 56-byte records: placement, scroll speeds and stored corners.
inline constexpr GuestGlobal g_screen_helper_layouts{0x80114264u, 4 * 224, "g_screen_helper_layouts"};
inline constexpr std::uint32_t kScreenHelperFlags = 0x801145E4u;  // element flags, 16 bytes per view count
inline constexpr GuestGlobal g_screen_helper_group{0x80114624u, 4, "g_screen_helper_group"};
inline constexpr GuestGlobal g_screen_helpers{0x80114628u, 16, "g_screen_helpers"};
inline constexpr GuestGlobal g_screen_helper_image{0x80114638u, 4, "g_screen_helper_image"};
// Per view count 1..4: 1 once the stored corners of that count are valid.
inline constexpr GuestGlobal g_screen_helper_points_valid{0x8011463Cu, 16, "g_screen_helper_points_valid"};
inline constexpr std::uint32_t kScreenHelperColours = 0x8011464Cu;  // a colour word per decoration
// Also known to the route loaders as g_track_data_kept: the path data of the last load stays in use.
// Also known as g_race_text_off: the next world set-up keeps the loaded track.
inline constexpr GuestGlobal g_race_restart{0x80114650u, 1, "g_race_restart"};
inline constexpr const GuestGlobal& g_track_data_kept = g_race_restart;  // the race assets' name
inline constexpr GuestGlobal g_type6_warning_played{0x80114654u, 1, "g_type6_warning_played"};
inline constexpr std::uint32_t kTrackColours = 0x80114658u;  // r, g, b per track colour index
inline constexpr std::uint32_t kFogColorBytes = 0x80114691u;
inline constexpr GuestGlobal g_player_colour_index{0x801146ACu, 16, "g_player_colour_index"};  // s32 each
// The pulse colour pair the front-end handlers and option pages set before pulsing text and
// restore after it.
inline constexpr GuestGlobal g_pulse_colors_default{0x801146BCu, 8, "g_pulse_colors_default"};
inline constexpr GuestGlobal g_idle_overlay_template{0x801146C4u, 36, "g_idle_overlay_template"};
inline constexpr GuestGlobal g_idle_overlay_descs{0x801146E8u, 4, "g_idle_overlay_descs"};
inline constexpr GuestGlobal g_main_loop_started{0x801146ECu, 1, "g_main_loop_started"};

inline constexpr GuestGlobal g_race_start_pending{0x801146F0u, 1, "g_race_start_pending"};
inline constexpr GuestGlobal g_world_setup_busy{0x801146F4u, 1, "g_world_setup_busy"};
inline constexpr GuestGlobal g_scroll_message_x{0x801146F8u, 4, "g_scroll_message_x"};  // s32
inline constexpr std::uint32_t kFixedFillColour = 0x801146FCu;                          // RGBA bytes
inline constexpr std::uint32_t kPostRaceMenuTemplates = 0x80114700u;
// Also known as g_menu_center_x and g_menu_title_y.
inline constexpr GuestGlobal g_results_title_pos{0x80114724u, 2,
                                                 "g_results_title_pos"};  // x, y bytes of the results title
inline constexpr GuestGlobal g_post_race_menu_ready{0x80114728u, 1, "g_post_race_menu_ready"};
inline constexpr GuestGlobal g_post_race_menu_group{0x8011472Cu, 4, "g_post_race_menu_group"};
inline constexpr GuestGlobal g_frames_in_flight{0x80114730u, 4, "g_frames_in_flight"};
inline constexpr GuestGlobal g_ghosts_bound{0x80114734u, 1, "g_ghosts_bound"};
inline constexpr GuestGlobal g_recordings_releasing{0x80114738u, 1, "g_recordings_releasing"};
inline constexpr GuestGlobal g_text_byte_8011473C{0x8011473Cu, 1, "g_text_byte_8011473C"};

inline constexpr GuestGlobal g_font_glyph_heap{0x80114740u, 4, "g_font_glyph_heap"};
inline constexpr GuestGlobal g_text_depth{0x80114744u, 4, "g_text_depth"};  // float
inline constexpr GuestGlobal g_text_alpha{0x80114748u, 4, "g_text_alpha"};  // float
inline constexpr GuestGlobal g_text_queue_started{0x8011474Cu, 1, "g_text_queue_started"};
inline constexpr std::uint32_t kDepthCurve = 0x80114750u;  // (x, y) float pairs up to an x of 32000.0 or more
inline constexpr GuestGlobal g_text_lock_created{0x801147C0u, 1, "g_text_lock_created"};
inline constexpr GuestGlobal g_frame_callbacks_ready{0x801147C4u, 1, "g_frame_callbacks_ready"};
inline constexpr std::uint32_t kEntrantNames = 0x801147C8u;  // a name address per driver number
inline constexpr GuestGlobal g_results_done{0x801148A4u, 1, "g_results_done"};
inline constexpr std::uint32_t kResultsTemplate = 0x801148A8u;  // one 36-byte SpriteDesc template
inline constexpr std::uint32_t kPanelLayouts = 0x801148B8u;     // 12 bytes per player, 48 per view count
inline constexpr GuestGlobal g_results_group{0x801148CCu, 4, "g_results_group"};
inline constexpr GuestGlobal g_records_category{0x801148D0u, 1, "g_records_category"};  // s8
inline constexpr GuestGlobal g_port_name_index{0x801148D4u, 16, "g_port_name_index"};   // s32 per port, -1 none
inline constexpr GuestGlobal g_recording_save_offer{0x801148E4u, 1, "g_recording_save_offer"};
inline constexpr std::uint32_t kResultsPanels = 0x801148E8u;       // 12 bytes per player, 48 per view count
inline constexpr std::uint32_t kNameEntryKeyLabelA = 0x801149A8u;  // label of the middle command key
inline constexpr std::uint32_t kNameEntryKeyLabelB = 0x801149ACu;  // label of the right command key
inline constexpr std::uint32_t kNameEntryKeyLabelC = 0x801149B0u;  // label of the left command key
inline constexpr std::uint32_t kCensorWords = 0x801149B4u;         // 22 word addresses, ended by an empty word
inline constexpr std::uint32_t kDemoCaptions = 0x80114A0Cu;
inline constexpr std::uint32_t kViewShowBits = 0x80114C48u;  // a word per view: its bits for the scene-node routines
// The race instruments' places ({x, y} words): speed and gear per view (32 bytes per view count,
// from view count 0), the clock per view count, and the clock of game type 4 with several views.
inline constexpr std::uint32_t kHudSpeedPlaces = 0x80115A48u;
inline constexpr std::uint32_t kHudRaceTemplates = 0x80114C58u;        // 89 SpriteDesc templates of the race HUD
inline constexpr std::uint32_t kHudChainTemplates = 0x801158DCu;       // 8 SpriteDesc templates of the HUD chain
inline constexpr std::uint32_t kHudSplitTwoTemplates = 0x801159FCu;    // the split-screen frame of two views
inline constexpr std::uint32_t kHudSplitThreeTemplates = 0x80115A20u;  // the split-screen frame of three views
inline constexpr std::uint32_t kHudQuietTemplates = 0x80115A44u;       // the HUD of the demo and of the last race phase
inline constexpr std::uint32_t kViewOdometerPlaces = 0x80115AE8u;
inline constexpr std::uint32_t kHudGaugePlaces = 0x80115B48u;  // {x, y} words, 32 bytes per view count
inline constexpr std::uint32_t kHudGearPlaces = 0x80115BC8u;
inline constexpr std::uint32_t kHudClockPlaces = 0x80115C60u;
inline constexpr std::uint32_t kRaceClockPlaces = 0x80115C88u;
inline constexpr std::uint32_t kViewPlacePlaces = 0x80115CA8u;
inline constexpr std::uint32_t kViewLapPlaces = 0x80115DA8u;
inline constexpr std::uint32_t kItemCounterPlaces = 0x80115E28u;  // {x, y} words, four per view count
inline constexpr std::uint32_t kViewSplitPlaces = 0x80115EA8u;
inline constexpr std::uint32_t kViewResultPlaces =
    0x80115F28u;  // {x, y} words, four per view count: results and messages
inline constexpr std::uint32_t kViewMessagePlaces = 0x80115FA8u;
inline constexpr std::uint32_t kViewRadarPlaces = 0x80116028u;
// Its view count 1 entry would be the track map's first; only 2 to 4 are read.
inline constexpr std::uint32_t kHudClockPlacesTypeFour = 0x801160A0u;
inline constexpr std::uint32_t kTrackMapPlaces = 0x801160A8u;
inline constexpr std::uint32_t kViewMarkerPlaces = 0x801160C8u;
inline constexpr std::uint32_t kViewResultColours = 0x80116148u;
inline constexpr std::uint32_t kViewPlaceColours = 0x80116168u;
inline constexpr GuestGlobal g_display_spin_angle{0x80116178u, 4, "g_display_spin_angle"};  // float
inline constexpr GuestGlobal g_radar_size{0x8011617Cu, 8, "g_radar_size"};                  // width and height words
inline constexpr GuestGlobal g_race_clock_color{0x80116184u, 4, "g_race_clock_color"};
inline constexpr GuestGlobal g_view_split_colors{0x80116188u, 16, "g_view_split_colors"};
inline constexpr std::uint32_t kViewMessageColours = 0x80116198u;
// The next second at which the race clock warns (30 while more time is left).
inline constexpr GuestGlobal g_clock_warning_second{0x801161B8u, 4, "g_clock_warning_second"};
inline constexpr std::uint32_t kItemIconNames = 0x801161BCu;  // two name addresses
inline constexpr GuestGlobal g_track_map_size{0x801161C4u, 4, "g_track_map_size"};
inline constexpr GuestGlobal g_task_done_parity{0x801161CCu, 4, "g_task_done_parity"};
// Handed to computer-driven vehicles in turn (0..3) as their driving route; runs on across races.
inline constexpr GuestGlobal g_cpu_slot_counter{0x801161D0u, 4, "g_cpu_slot_counter"};  // s32
inline constexpr GuestGlobal g_object_def_tables{0x801161F4u, 8 * 64, "g_object_def_tables"};
inline constexpr GuestGlobal g_mode8_followed_vehicle{0x801163F4u, 2, "g_mode8_followed_vehicle"};  // s16
inline constexpr GuestGlobal g_rumble_levels{0x801163F8u, 36 * 4, "g_rumble_levels"};  // s32 thresholds, rising
inline constexpr GuestGlobal g_heap_lock_ready{0x80116488u, 1, "g_heap_lock_ready"};
// The cheat state the port writes: an available byte per cheat id, the menu byte, and a value
// halfword per cheat id.
inline constexpr std::uint32_t kCheatAvailableBytes = 0x8011648Cu;
inline constexpr std::uint32_t kCheatMenuByte = 0x801164A1u;
inline constexpr std::uint32_t kCheatValueHalfwords = 0x801164A4u;
inline constexpr GuestGlobal g_view_flip_setting{0x801164AAu, 2, "g_view_flip_setting"};
inline constexpr GuestGlobal g_own_colours_in_sides{0x801164BEu, 2, "g_own_colours_in_sides"};
inline constexpr GuestGlobal g_all_earned_w13{0x801164C0u, 2, "g_all_earned_w13"};
inline constexpr GuestGlobal g_all_earned_w19{0x801164C2u, 2, "g_all_earned_w19"};
inline constexpr GuestGlobal g_all_earned_w8_w9_w5_w6{0x801164C4u, 2, "g_all_earned_w8_w9_w5_w6"};
inline constexpr std::uint32_t kCheatMenuVisibleByte = 0x801164CDu;
inline constexpr std::uint32_t kLanguageNames = 0x801164D0u;           // a name address per text bank number
inline constexpr std::uint32_t kOptionsPageObjectNames = 0x801164E8u;  // name address per object kind
inline constexpr GuestGlobal g_options_page_objects{0x8011650Cu, 32 * 64, "g_options_page_objects"};
inline constexpr GuestGlobal g_options_page_3d{0x80116D0Cu, 4, "g_options_page_3d"};
inline constexpr GuestGlobal g_options_page_3d_first{0x80116D10u, 4, "g_options_page_3d_first"};
inline constexpr GuestGlobal g_options_page_enabled{0x80116D14u, 14 * 4, "g_options_page_enabled"};
inline constexpr std::uint32_t kOptionsPageFrontTemplate = 0x80116D4Cu;  // one 36-byte sprite template
inline constexpr std::uint32_t kOptionsPageRaceTemplate = 0x80116D70u;   // one 36-byte sprite template
inline constexpr GuestGlobal g_options_page_built{0x80116D94u, 1, "g_options_page_built"};
inline constexpr GuestGlobal g_options_page_descs{0x80116D98u, 4, "g_options_page_descs"};
inline constexpr GuestGlobal g_options_page_cursor{0x80116D9Cu, 2, "g_options_page_cursor"};  // s16
inline constexpr GuestGlobal g_options_page_leave{0x80116DA0u, 4, "g_options_page_leave"};
inline constexpr GuestGlobal g_options_page_header_box{0x80116DA4u, 4, "g_options_page_header_box"};
inline constexpr GuestGlobal g_options_page_ctrl_missing{0x80116DA8u, 1, "g_options_page_ctrl_missing"};
inline constexpr GuestGlobal g_options_page_object_colour{0x80116DACu, 4, "g_options_page_object_colour"};
inline constexpr GuestGlobal g_options_page_row_colour{0x80116DB0u, 4, "g_options_page_row_colour"};
inline constexpr GuestGlobal g_control_page_kind10_opened{0x80116DB4u, 1, "g_control_page_kind10_opened"};
inline constexpr GuestGlobal g_control_pages_ready{0x80116DB8u, 1, "g_control_pages_ready"};
inline constexpr std::uint32_t kMessagePageTemplate = 0x80116DBCu;  // one 36-byte sprite template
inline constexpr std::uint32_t kRaceMenuPanelColour = 0x80116DE0u;  // colour source of the menu descriptors
inline constexpr GuestGlobal g_ui_box_table{0x80116DE4u, 16 * 32, "g_ui_box_table"};
inline constexpr GuestGlobal g_code_alphabet{0x80116FE4u, 4, "g_code_alphabet"};  // address of 32 characters
inline constexpr GuestGlobal g_code_char_values{0x80116FE8u, 256, "g_code_char_values"};
inline constexpr GuestGlobal g_code_byte_length{0x801170E8u, 2, "g_code_byte_length"};
inline constexpr GuestGlobal g_code_data_bits{0x801170ECu, 2, "g_code_data_bits"};
inline constexpr GuestGlobal g_code_check_bits{0x801170F0u, 2, "g_code_check_bits"};
inline constexpr GuestGlobal g_code_bit_pos{0x801170F4u, 2, "g_code_bit_pos"};
inline constexpr GuestGlobal g_code_alphabet_pending{0x801170F8u, 4, "g_code_alphabet_pending"};
// The message page's per-player boxes: {centre x, bottom y} words, 96 bytes per player count
// and 24 per player.
inline constexpr std::uint32_t kRaceMessageBoxPlaces = 0x801170B0u;
inline constexpr GuestGlobal g_race_state{0x801170FCu, 4, "g_race_state"};
inline constexpr std::uint32_t kRaceMessageTitlePos = 0x80117128u;                  // words: centre x, y
inline constexpr GuestGlobal g_race_title_pos{0x80117280u, 4, "g_race_title_pos"};  // s16 centre x, top y
// The race pages' sprite templates, one 36-byte template each.
inline constexpr std::uint32_t kPauseMenuTemplates = 0x80117284u;
inline constexpr std::uint32_t kRacePageFrameTemplates = 0x801172A8u;
inline constexpr std::uint32_t kPauseMenuItemTemplates = 0x801172CCu;
inline constexpr std::uint32_t kRaceConfirmTemplates = 0x801172F0u;
inline constexpr std::uint32_t kRaceMessageTemplates = 0x80117314u;
inline constexpr GuestGlobal g_race_state_groups{0x80117338u, 20, "g_race_state_groups"};
inline constexpr GuestGlobal g_race_title_box{0x8011734Cu, 4, "g_race_title_box"};
inline constexpr GuestGlobal g_race_title_numbered{0x80117350u, 1, "g_race_title_numbered"};
inline constexpr GuestGlobal g_race_confirm_choice{0x80117354u, 1, "g_race_confirm_choice"};  // 0 no, 1 yes
inline constexpr std::uint32_t kPauseMenuColour = 0x80117358u;  // colour source of the pause menu
inline constexpr GuestGlobal g_rand_state{0x8011735Cu, 4, "g_rand_state"};
inline constexpr GuestGlobal g_last_in_place_respawn{0x80117360u, 6 * 4,
                                                     "g_last_in_place_respawn"};  // float per vehicle
// Per track and variant: the address of its s16 start-point list, and the list's length (s16).
inline constexpr std::uint32_t kStartPointLists = 0x801173D8u;
inline constexpr std::uint32_t kStartPointListLengths = 0x80117408u;
inline constexpr GuestGlobal g_name_entry_charset{0x80117420u, 4, "g_name_entry_charset"};  // address of 54 characters
inline constexpr GuestGlobal g_startup_done{0x80117424u, 1, "g_startup_done"};
inline constexpr GuestGlobal g_settings_sync_flag{0x80117428u, 1, "g_settings_sync_flag"};
inline constexpr const GuestGlobal& g_settings_live = g_settings_sync_flag;  // the race assets' name
inline constexpr GuestGlobal g_pak_check_delay{0x8011742Cu, 1, "g_pak_check_delay"};
inline constexpr GuestGlobal g_pak_check_port{0x80117430u, 1, "g_pak_check_port"};      // s8, -1 = none
inline constexpr GuestGlobal g_pak_port_pending{0x80117434u, 4, "g_pak_port_pending"};  // a byte per port
inline constexpr std::uint32_t kMarkColourA = 0x80117438u;     // three colour bytes of a wheel mark
inline constexpr std::uint32_t kWheelMarkMasks = 0x8011743Cu;  // vehicle-flag word per wheel
inline constexpr std::uint32_t kModelHeights = 0x8011744Cu;
inline constexpr std::uint32_t kSharedImageNames = 0x80117480u;  // six name addresses
inline constexpr std::uint32_t kBurstColour = 0x8011749Cu;

inline constexpr std::uint32_t kTrailColours = 0x801174A0u;  // three words
inline constexpr std::uint32_t kWheelColour = 0x801174ACu;
inline constexpr std::uint32_t kWheelColourSurfaceOne = 0x801174B0u;
inline constexpr GuestGlobal g_game_mode{0x801174B4u, 4, "g_game_mode"};
inline constexpr GuestGlobal g_game_mode_request{0x801174B8u, 4, "g_game_mode_request"};
// Also known as g_mode_origin.
inline constexpr GuestGlobal g_game_mode_return{0x801174BCu, 4, "g_game_mode_return"};

// 1 while overlay a occupies the shared overlay area. (The game-flow code calls this word
// g_overlay_a_loaded; the system services use that name for overlay a's own loaded byte.)
inline constexpr GuestGlobal g_overlay_a_present{0x801174C0u, 4, "g_overlay_a_present"};
// Game data of the box collision: for each of the 8 box points the vehicle corner it belongs to,
// the two box points of each of the 8 box edges, and the 48-byte empty contact record.
inline constexpr std::uint32_t kBoxPointCorners = 0x801174C4u;
inline constexpr std::uint32_t kBoxEdgeFirst = 0x801174CCu;
inline constexpr std::uint32_t kBoxEdgeSecond = 0x801174D4u;
inline constexpr std::uint32_t kTrackContactTemplate = 0x801174DCu;
inline constexpr GuestGlobal g_instance_pool_sizes{0x80117510u, 8, "g_instance_pool_sizes"};  // u8 per pool
// The same bytes as the model placement reads them: the stride of a part type's per-instance data.
inline constexpr std::uint32_t kModelTypeStrides = g_instance_pool_sizes.address;
inline constexpr std::uint32_t kTriggerTests = 0x80117518u;  // six test routine addresses of the trigger kinds

// The course part types of the game's data (48-byte rows, flags halfword at +0x12).
inline constexpr std::uint32_t kCoursePartTypes = 0x80117530u;

// Game type 6's palette-cycling course parts: the palette name of each of their three forms.
inline constexpr std::uint32_t kPartPaletteNames = 0x80118D08u;
// Game type 6's collectables: the colour words of the alternate and the normal form.
inline constexpr std::uint32_t kAltCollectableColour = 0x80118E14u;
inline constexpr std::uint32_t kCollectableColour = 0x80118E18u;
inline constexpr std::uint32_t kObjectTransformShapes = 0x80118C10u;  // 32-byte records, by radius
inline constexpr std::uint32_t kModelTypeDataStatic = 0x80118DDCu;    // word per part type
// The Vec3 a placed type-4 instance hands its object transform as the first vector.
inline constexpr std::uint32_t kPlacedObjectVector = 0x80118DFCu;
inline constexpr GuestGlobal g_text_pulse_registered{0x80118E1Cu, 1, "g_text_pulse_registered"};
inline constexpr GuestGlobal g_text_align_h{0x80118E20u, 4, "g_text_align_h"};                // s32
inline constexpr GuestGlobal g_text_align_v{0x80118E24u, 4, "g_text_align_v"};                // s32
inline constexpr GuestGlobal g_text_pulse_color_hi{0x80118E28u, 4, "g_text_pulse_color_hi"};  // r, g, b, a
inline constexpr GuestGlobal g_text_pulse_color_lo{0x80118E2Cu, 4, "g_text_pulse_color_lo"};  // r, g, b, a
inline constexpr GuestGlobal g_ui_clock{0x80118E30u, 4, "g_ui_clock"};                        // float, never wrapped
inline constexpr GuestGlobal g_text_color_table{0x80118E34u, 22 * 8, "g_text_color_table"};
inline constexpr GuestGlobal g_text_bank_init_done{0x80118EE4u, 1, "g_text_bank_init_done"};  // u8
inline constexpr std::uint32_t kLowMemorySkippedFrames = 0x8011905Cu;                         // a flip-book frame table
inline constexpr GuestGlobal g_text_fit_marker{0x80119DE8u, 4, "g_text_fit_marker"};          // three characters and 0
inline constexpr GuestGlobal g_texture_flip_lists{0x8011A31Cu, 4, "g_texture_flip_lists"};    // a word per track
inline constexpr GuestGlobal g_texture_anim_lists{0x8011A840u, 4, "g_texture_anim_lists"};    // a word per track
inline constexpr std::uint32_t kUnlockNamesA = 0x8011A8D8u;                                   // 19 name addresses
inline constexpr std::uint32_t kTrackWorldNames = 0x8011A924u;   // address of each track's world name
inline constexpr std::uint32_t kAdjustModelNames = 0x8011A970u;  // nine name addresses, by model number
inline constexpr GuestGlobal g_adjust_items{0x8011A994u, 12 * 64, "g_adjust_items"};
inline constexpr GuestGlobal g_adjust_active{0x8011AC94u, 4, "g_adjust_active"};
inline constexpr GuestGlobal g_adjust_snap{0x8011AC98u, 4, "g_adjust_snap"};
// The page's sprite descriptor templates, with its scene and without.
inline constexpr std::uint32_t kAdjustSceneTemplate = 0x8011ACA0u;
inline constexpr std::uint32_t kAdjustPlainTemplate = 0x8011ACE8u;
inline constexpr GuestGlobal g_adjust_page_open{0x8011AD30u, 1, "g_adjust_page_open"};
inline constexpr GuestGlobal g_adjust_page_group{0x8011AD34u, 4, "g_adjust_page_group"};
inline constexpr GuestGlobal g_adjust_setup_done{0x8011AD38u, 1, "g_adjust_setup_done"};
inline constexpr GuestGlobal g_screen_adjust_leave{0x8011AD3Cu, 4, "g_screen_adjust_leave"};
inline constexpr GuestGlobal g_adjust_item_shown{0x8011AD40u, 4, "g_adjust_item_shown"};
inline constexpr GuestGlobal g_adjust_selected{0x8011AD44u, 4, "g_adjust_selected"};
inline constexpr GuestGlobal g_screen_adjust_reset_word{0x8011AD48u, 4, "g_screen_adjust_reset_word"};
inline constexpr GuestGlobal g_screen_adjust_offset0{0x8011AD4Cu, 4, "g_screen_adjust_offset0"};  // s32, -32..32
inline constexpr GuestGlobal g_screen_adjust_offset1{0x8011AD50u, 4, "g_screen_adjust_offset1"};  // s32, -32..32
inline constexpr GuestGlobal g_adjust_info_shown{0x8011AD54u, 1, "g_adjust_info_shown"};
inline constexpr GuestGlobal g_adjust_question_shown{0x8011AD58u, 1, "g_adjust_question_shown"};
inline constexpr GuestGlobal g_adjust_choice{0x8011AD5Cu, 1, "g_adjust_choice"};
inline constexpr GuestGlobal g_adjust_info_box{0x8011AD60u, 4, "g_adjust_info_box"};
inline constexpr GuestGlobal g_adjust_question_box{0x8011AD64u, 4, "g_adjust_question_box"};
inline constexpr GuestGlobal g_header_box{0x8011AD68u, 4, "g_header_box"};
inline constexpr GuestGlobal g_header_numbered{0x8011AD6Cu, 1, "g_header_numbered"};

inline constexpr GuestGlobal g_adjust_list_rect{0x8011AD70u, 12, "g_adjust_list_rect"};  // x, width, height
inline constexpr GuestGlobal g_adjust_column_x{0x8011AD7Cu, 4, "g_adjust_column_x"};
inline constexpr GuestGlobal g_adjust_info_height{0x8011AD80u, 2, "g_adjust_info_height"};          // s16
inline constexpr GuestGlobal g_adjust_question_height{0x8011AD84u, 2, "g_adjust_question_height"};  // s16
// The colour word given to every node of the screen-position page's scene.
inline constexpr GuestGlobal g_adjust_node_colour{0x8011AD88u, 4, "g_adjust_node_colour"};
inline constexpr std::uint32_t kShadowColour = 0x8011AD8Cu;
inline constexpr std::uint32_t kVehicleMarkerShape = 0x8011AD90u;
// The same template as the wheel marks use it for their elements.
inline constexpr std::uint32_t kMarkElementTemplate = kVehicleMarkerShape;

inline constexpr std::uint32_t kTrackPartColours = 0x8011ADC0u;     // two words per track
inline constexpr std::uint32_t kFrontEndModelColour = 0x8011AE58u;  // colour word, then the colour table
inline constexpr std::uint32_t kTrackSurfaceColours = 0x8011AF90u;  // word per track: table by surface
inline constexpr std::uint32_t kCourseObjectNamesB = 0x8011AFE0u;   // name addresses of entries 60..66
inline constexpr std::uint32_t kCourseObjectNamesC = 0x8011AFFCu;   // name addresses of entries 67..78
inline constexpr std::uint32_t kCourseObjectNamesA = 0x8011B02Cu;   // name addresses of entries 0..59
inline constexpr std::uint32_t kCourseObjectNamesD = 0x8011B118u;   // name addresses of entries 79..228

inline constexpr std::uint32_t kCourseImageNames = 0x8011B3A0u;
inline constexpr std::uint32_t kSharedPartName = 0x8011B400u;
inline constexpr std::uint32_t kCourseImageHandleNames = 0x8011B404u;
inline constexpr std::uint32_t kModelNameSuffixes = 0x8011B42Cu;
inline constexpr std::uint32_t kDecalImageNames = 0x8011B438u;
inline constexpr std::uint32_t kGlowColour = 0x8011B464u;

inline constexpr std::uint32_t kTrackBlendColourIndex = 0x8011B468u;  // word per track
inline constexpr std::uint32_t kOffsetTable = 0x8011B4B4u;            // 12-byte records by model: x, y

inline constexpr std::uint32_t kEffectGlowColour = 0x8011B554u;  // RGBA word of an effect's glow node
inline constexpr std::uint32_t kMarkerTeamColours = 0x8011B558u;
inline constexpr std::uint32_t kMarkerPlainColour = 0x8011B568u;
inline constexpr std::uint32_t kMarkerTypeSixAlphas = 0x8011B56Cu;
inline constexpr std::uint32_t kMarkerColour = 0x8011B578u;
inline constexpr std::uint32_t kColourSetPlain = 0x8011B57Cu;
inline constexpr std::uint32_t kColourSetLit = 0x8011B58Cu;
inline constexpr std::uint32_t kColourSetLitSpecialTrack = 0x8011B59Cu;

// Eight halfwords a vehicle's asset block takes on tracks 3 and 5 after those of kColourSetLit.
inline constexpr std::uint32_t kTrackOverridesSecond = 0x8011B5ACu;
inline constexpr std::uint32_t kResourceRomOffsets = 0x8011B5BCu;  // u32 ROM address
// The visibility tables of tracks 0..18 (16-byte sets per region).
inline constexpr std::uint32_t kTrackVisibilityTables[19] = {
    0x8011B898u, 0x8011BFE8u, 0x8011C738u, 0x8011CE88u, 0x8011D618u, 0x8011DC88u, 0x8011E428u,
    0x8011E438u, 0x8011E448u, 0x8011E458u, 0x8011E468u, 0x8011E548u, 0x8011E558u, 0x8011E568u,
    0x8011E578u, 0x8011E588u, 0x8011E598u, 0x8011E5A8u, 0x8011E5B8u,
};

inline constexpr std::uint32_t kTrackSectionCounts = 0x8011E748u;
inline constexpr std::uint32_t kFallbackVisibilitySet = 0x8011E75Cu;

// The lights the view globals start from.
inline constexpr std::uint32_t kFogZoneLists = 0x8011E76Cu;   // per track: the fog zone list, 0 = none
inline constexpr std::uint32_t kViewFarTable = 0x8011E7A8u;   // f32 per fog setting (4 bytes) and player count (16)
inline constexpr std::uint32_t kFogFarTable = 0x8011E7F0u;    // s16 per fog setting (2 bytes) and player count (8)
inline constexpr std::uint32_t kFogStartTable = 0x8011E810u;  // s16 per fog setting (2 bytes) and player count (8)
inline constexpr std::uint32_t kDefaultSceneLights = 0x8011EA18u;

// The block every view_setup writes, whatever block the record names.
inline constexpr std::uint32_t kSetupViewportBlock = 0x8011EA30u;

inline constexpr std::uint32_t kViewportBlockTwoViews0 = 0x8011EA40u;
inline constexpr std::uint32_t kViewportBlockTwoViews1 = 0x8011EA50u;
inline constexpr std::uint32_t kViewportBlockFourViews0 = 0x8011EA60u;
inline constexpr std::uint32_t kViewportBlockFourViews1 = 0x8011EA70u;
inline constexpr std::uint32_t kViewportBlockFourViews2 = 0x8011EA80u;
inline constexpr std::uint32_t kViewportBlockFourViews3 = 0x8011EA90u;

// -1 = none
inline constexpr GuestGlobal g_sound_bank_handle{0x8011EAA0u, 4, "g_sound_bank_handle"};

inline constexpr GuestGlobal g_sound_started{0x8011EAA4u, 1, "g_sound_started"};
inline constexpr GuestGlobal g_retrace_callback{0x8011EAA8u, 4, "g_retrace_callback"};
inline constexpr std::uint32_t kSoundEngineConfigRecord = 0x8011EAACu;

// Primitive colour R, G, B, A, then environment colour; byte +3 is the 2D alpha.
inline constexpr GuestGlobal g_gfx_prim_color_block{0x8011EACCu, 8, "g_gfx_prim_color_block"};

inline constexpr std::uint32_t kPakPortLabels = 0x8011EAD0u;  // four string addresses
inline constexpr GuestGlobal g_pak_tracking_enabled{0x8011EAE0u, 1, "g_pak_tracking_enabled"};
inline constexpr GuestGlobal g_rumble_enabled{0x8011EAE4u, 1, "g_rumble_enabled"};
inline constexpr GuestGlobal g_pak_report_port{0x8011EAE8u, 1, "g_pak_report_port"};
inline constexpr GuestGlobal g_pak_char_table{0x8011EAECu, 512, "g_pak_char_table"};

inline constexpr GuestGlobal g_rumble_patterns{0x8011ECECu, 20, "g_rumble_patterns"};  // u16 by level 0..9
inline constexpr GuestGlobal g_overlay_a_loaded{0x8011ED00u, 1, "g_overlay_a_loaded"};
inline constexpr GuestGlobal g_overlay_b_loaded{0x8011ED04u, 1, "g_overlay_b_loaded"};

// The colour pair of intensity-alpha sprites without a palette; byte +3 takes the sprite's alpha.
inline constexpr GuestGlobal g_sprite_color_block{0x8011ED08u, 8, "g_sprite_color_block"};

inline constexpr GuestGlobal g_cull_box_a{0x8011EF10u, 8 * 16, "g_cull_box_a"};
inline constexpr GuestGlobal g_cull_box_b{0x8011EF90u, 8 * 16, "g_cull_box_b"};

inline constexpr std::uint32_t kDirectionPans = 0x8011F020u;      // s16 per direction code
inline constexpr std::uint32_t kDirectionBalances = 0x8011F040u;  // s16 per direction code

// Game data: 16 entries of 4 bytes, 0 to 11 by bank number; halfword +2 is the engine group.
inline constexpr std::uint32_t kSoundBankGroups = 0x8011F070u;

inline constexpr std::uint32_t kSoundStartGroups = 0x8011F0A0u;

// Game data: a byte per sound number, 1 for sounds that wait again when they lose their voice.
inline constexpr std::uint32_t kSoundPersistentFlags = 0x8011F5CCu;
inline constexpr std::uint32_t kSoundPageTitleNumberedFormat = 0x8011F6B0u;
inline constexpr std::uint32_t kSoundPageTitleFormat = 0x8011F6C4u;
inline constexpr std::uint32_t kSoundLevelFormats = 0x8011F6D8u;  // flat rows 0, 1, then drum rows 0, 1

inline constexpr std::uint32_t kSoundLevelWidthTexts =
    0x8011F6E8u;  // two strings that size the level column: 0x8011F6E8, +4
inline constexpr std::uint32_t kSoundPageImageNames =
    0x8011F6F0u;  // pointer, decoration, title images: 0x8011F6F0, +8, +12
inline constexpr std::uint32_t kSoundPageRowImageRaised = 0x8011F70Cu;
inline constexpr std::uint32_t kSoundPageRowImageLowered = 0x8011F71Cu;
inline constexpr std::uint32_t kEngineTorqueMap = 0x8011F724u;
inline constexpr std::uint32_t kCollisionBoxes = 0x8011F844u;
inline constexpr std::uint32_t kShadowShapes = 0x8011F914u;  // 16-byte records of four factors
// Game data: 19 button masks; mapped bit i is set when the pad has any bit of entry i.
inline constexpr GuestGlobal g_button_map{0x8011FAD4u, 76, "g_button_map"};
inline constexpr std::uint32_t kPlayerPageIconImage = 0x80120234u;
inline constexpr std::uint32_t kPlayerPageTitleFormat = 0x80120240u;
inline constexpr std::uint32_t kAssignImageNames =
    0x80120254u;  // title +0, marker +16, decoration +24, rows +28 and +44
inline constexpr std::uint32_t kCountdownImageName = 0x80120288u;
inline constexpr std::uint32_t kCountdownImageFormat = 0x80120290u;
inline constexpr std::uint32_t kPromptTopText = 0x8012029Cu;
inline constexpr std::uint32_t kScreenHelperImageName = 0x801202E8u;

inline constexpr std::uint32_t kDifficultyFactors = 0x801202F8u;  // float per difficulty
inline constexpr std::uint32_t kMissingPlayerFormat = 0x80120308u;
inline constexpr std::uint32_t kMissingMessageFormat = 0x8012030Cu;
inline constexpr std::uint32_t kRaceTableComputerName = 0x8012031Cu;
inline constexpr std::uint32_t kRaceTableTotalFormat = 0x80120324u;
inline constexpr std::uint32_t kRaceTableBestFormat = 0x80120334u;
inline constexpr std::uint32_t kType4TableComputerName = 0x80120344u;
inline constexpr std::uint32_t kType4TableScoreFormat = 0x8012034Cu;
inline constexpr std::uint32_t kType4TableCountFormat = 0x80120350u;
inline constexpr std::uint32_t kType6TableComputerName = 0x80120354u;
inline constexpr std::uint32_t kType6TableNumberFormat = 0x8012035Cu;
inline constexpr std::uint32_t kLapTableTotalFormat = 0x80120360u;
inline constexpr std::uint32_t kLapTableBestFormat = 0x80120370u;
inline constexpr std::uint32_t kLapTableLapFormat = 0x80120380u;
inline constexpr std::uint32_t kType4EventsScoreFormat = 0x80120390u;
inline constexpr std::uint32_t kType4EventsCountFormat = 0x80120394u;
inline constexpr std::uint32_t kType4EventsFormat = 0x80120398u;
inline constexpr std::uint32_t kType6MatrixTotalFormat = 0x8012039Cu;
inline constexpr std::uint32_t kType6MatrixScoreFormat = 0x801203A0u;
inline constexpr std::uint32_t kResultsPakTitle = 0x80120600u;
inline constexpr std::uint32_t kResultsDefaultFormat = 0x8012060Cu;  // minutes, seconds, thousandths
inline constexpr std::uint32_t kResultsStoredFormat = 0x8012061Cu;
inline constexpr std::uint32_t kUnlockLineFormats = 0x8012062Cu;  // five formats 8 bytes apart
inline constexpr std::uint32_t kSaveDialogTimeFormat = 0x80120654u;
inline constexpr std::uint32_t kSaveMenuTimeFormat = 0x80120664u;
inline constexpr std::uint32_t kRecordsRankFormat = 0x80120674u;
inline constexpr std::uint32_t kHudGaugeImageTwoViews = 0x80120D9Cu;
inline constexpr std::uint32_t kHudGaugeImageMoreViews = 0x80120DACu;
inline constexpr std::uint32_t kResultTypeFourFormat = 0x80120DBCu;
inline constexpr std::uint32_t kResultNoTimeFormat = 0x80120DC8u;
inline constexpr std::uint32_t kResultTimeFormat = 0x80120DD0u;
inline constexpr std::uint32_t kResultTypeSixFormat = 0x80120DE4u;
inline constexpr std::uint32_t kResultLapTimeFormat = 0x80120DF0u;
inline constexpr std::uint32_t kResultLineFormat = 0x80120E00u;
inline constexpr std::uint32_t kItemCounterFormat = 0x80120E2Cu;

inline constexpr std::uint32_t kRadarImageSeveralViews = 0x80120E34u;  // the image id of the radar with several views
inline constexpr std::uint32_t kTrackMapImageFourViews = 0x80120E40u;
// The route marker's number: its shadow, then the number itself (one integer each).
inline constexpr std::uint32_t kRouteMarkerShadowFormat = 0x80120E48u;
inline constexpr std::uint32_t kRouteMarkerFormat = 0x80120E4Cu;
// The default object name (11 bytes of the game's data).
inline constexpr std::uint32_t kDefaultObjectName = 0x80120E68u;
inline constexpr std::uint32_t kTyreEffectSecondMasks = 0x80120EBCu;
inline constexpr std::uint32_t kSurfaceOneMasks = 0x80120ECCu;
inline constexpr std::uint32_t kTyreEffectFirstMasks = 0x80120EDCu;
inline constexpr std::uint32_t kTyreEffectCurves = 0x80120EECu;
// s16 table, three a row: how many computer vehicles each tick steps; -1 ends a row.
inline constexpr std::uint32_t g_cpu_schedule = 0x80120E74u;
// The message pages' title format (the controller number) and the separators of their texts.
inline constexpr std::uint32_t kOptionsHeaderNumberedFormat = 0x80121004u;
inline constexpr std::uint32_t kOptionsTitleNumberedFormat = 0x80121018u;
inline constexpr std::uint32_t kOptionsPageImageNames =
    0x8012102Cu;  // pointer, decoration, title images: 0x8012102C, +8, +12
inline constexpr std::uint32_t kOptionsPageRowImageRaised = 0x80121048u;
inline constexpr std::uint32_t kOptionsPageRowImageLowered = 0x80121058u;
inline constexpr std::uint32_t kStartOffsets = 0x801210E8u;  // Vec3 rows: start slots 0-5, then 6 + vehicle
inline constexpr std::uint32_t kMessageTitleFormat = 0x80121060u;
inline constexpr std::uint32_t kMessageSeparatorA = 0x80121070u;
inline constexpr std::uint32_t kMessageSeparatorB = 0x80121074u;
inline constexpr std::uint32_t kMessageSeparatorC = 0x80121078u;
inline constexpr std::uint32_t kMessageSeparatorD = 0x8012107Cu;
inline constexpr std::uint32_t kMessageSeparatorE = 0x80121080u;
inline constexpr std::uint32_t kMessageSeparatorF = 0x80121088u;
inline constexpr std::uint32_t kRaceTitleNumberedFormat = 0x801210B0u;
inline constexpr std::uint32_t kRaceTitleFormat = 0x801210C4u;

inline constexpr std::uint32_t kRaceMenuNumberedFormat = 0x801210CCu;
inline constexpr std::uint32_t kRaceMenuNameFormat = 0x801210E0u;
// Game data: the default profile name's format, taking the player number 1..4.
inline constexpr std::uint32_t kDefaultProfileNameFormat = 0x801211B0u;
inline constexpr std::uint32_t kGameNotePrefix = 0x801211BCu;        // 8 characters
inline constexpr std::uint32_t kProfileNoteCharacter = 0x801211C8u;  // first extension character

// Game data of the save code: the texts its notes are named and told apart by.
inline constexpr std::uint32_t kSpecialProfileName = 0x801211CCu;
inline constexpr std::uint32_t kProfileNoteExtensionFound = 0x801211DCu;  // compared with open notes
inline constexpr std::uint32_t kProfileNoteExtension = 0x801211E0u;       // given to new notes
inline constexpr std::uint32_t kRecordingNoteNameFormat = 0x801211E4u;
inline constexpr std::uint32_t kRecordingVariantText = 0x801211ECu;
inline constexpr std::uint32_t kRecordingStandardText = 0x801211F0u;
inline constexpr std::uint32_t kRecordingNoteExtension = 0x801211F4u;
inline constexpr std::uint32_t kProfileNotePrefix = 0x801211F8u;  // 8 characters
inline constexpr std::uint32_t kProfileNoteNameJoin = 0x80121200u;
inline constexpr std::uint32_t kProfileNoteNumberFormat = 0x80121204u;
inline constexpr std::uint32_t kViewObjectName = 0x8012120Cu;  // the object each view shows the others
// Game type 6: red, green and blue of each side's colour (three bytes a side).
inline constexpr std::uint32_t kSideRgb = 0x80121D54u;
// Game type 6's course parts: the count handed out with each of the eight items (words).
inline constexpr std::uint32_t kPickupItemCounts = 0x80121D60u;
// The name keys of the palette-cycling parts (two forms and the frame digit's marker), and the
// object definition names of a collectable's base model and its second model, alternate and normal.
inline constexpr std::uint32_t kPartPaletteKeySecond = 0x80121DA0u;
inline constexpr std::uint32_t kPartPaletteKeyFirst = 0x80121DA4u;
inline constexpr std::uint32_t kPartFrameKey = 0x80121DA8u;
inline constexpr std::uint32_t kCollectableModelName = 0x80121DB0u;
inline constexpr std::uint32_t kAltCollectableSecondName = 0x80121DBCu;
inline constexpr std::uint32_t kCollectableSecondName = 0x80121DCCu;
// The thrown parts' gravity vector (three floats).
inline constexpr std::uint32_t kThrownGravity = 0x80121DDCu;
inline constexpr std::uint32_t kModelTagStrings = 0x80121D40u;  // three 4-byte strings searched for in part names
inline constexpr std::uint32_t kHeaderNumberedFormat = 0x80122614u;
inline constexpr std::uint32_t kAdjustNumberedFormat = 0x80122628u;
inline constexpr std::uint32_t kAdjustFlatValueFormats =
    0x8012263Cu;  // items 0 and 1 16 bytes apart, sign strings at +8 and +12
inline constexpr std::uint32_t kAdjustDrumValueFormats =
    0x8012265Cu;  // items 0 and 1 16 bytes apart, sign strings at +8 and +12
// The screen-position page's set-up: the value column's format and texts, its scene's images.
inline constexpr std::uint32_t kAdjustValueFormat = 0x8012267Cu;
inline constexpr std::uint32_t kAdjustValueText = 0x80122684u;
inline constexpr std::uint32_t kAdjustWideValueText = 0x80122688u;
inline constexpr std::uint32_t kAdjustMarkerImage = 0x8012268Cu;
inline constexpr std::uint32_t kAdjustBackImage = 0x80122694u;
inline constexpr std::uint32_t kAdjustScreenImage = 0x80122698u;
inline constexpr std::uint32_t kAdjustImageRaised = 0x801226A8u;
inline constexpr std::uint32_t kAdjustImageLowered = 0x801226B8u;
inline constexpr std::uint32_t kFePalette = 0x801226C0u;  // 4-byte entries: R, G, B
inline constexpr std::uint32_t kCourseObjectCheatName = 0x8012325Cu;
inline constexpr std::uint32_t kFastSpinTextures = 0x80123264u;  // byte per base texture number
inline constexpr std::uint32_t kModelNameFormat = 0x801233B8u;
inline constexpr std::uint32_t kModelVariantMasks = 0x80123418u;   // u32 masks of the allowed variant bits
inline constexpr std::uint32_t kVehiclePaletteName = 0x80123498u;  // format of a palette name, one integer
inline constexpr std::uint32_t kCheatShapeName = 0x801234A4u;

inline constexpr std::uint32_t kResourceChunkFlags = 0x801234ACu;  // u8
inline constexpr std::uint32_t kResourceKinds = 0x80123564u;       // u32: 0 plain, 1 LZSS, other DEFLATE

inline constexpr std::uint32_t kPointEffectOffset2 = 0x80123890u;
inline constexpr std::uint32_t kPointEffectOffset0 = 0x80123894u;
inline constexpr std::uint32_t kPointEffectOffset3 = 0x80123898u;
inline constexpr std::uint32_t kPointEffectOffset1 = 0x8012389Cu;
inline constexpr std::uint32_t kShadowLiftFactor = 0x80123938u;
inline constexpr std::uint32_t kLargestBump = 0x8012393Cu;
inline constexpr std::uint32_t kBumpPerSpeed = 0x80123940u;
inline constexpr std::uint32_t kShakePerSpeed = 0x80123944u;
inline constexpr std::uint32_t kFastRollStep = 0x80123948u;
inline constexpr std::uint32_t kBurstFirstConstant = 0x80123950u;
inline constexpr std::uint32_t kBurstScaleRate = 0x80123954u;
inline constexpr std::uint32_t kBurstScaleBase = 0x80123958u;
inline constexpr std::uint32_t kBurstSecondConstant = 0x8012395Cu;
inline constexpr std::uint32_t kEmitterConstant = 0x80123960u;
inline constexpr std::uint32_t kBurstNodeWeight = 0x80123964u;
inline constexpr std::uint32_t kTrailLifetimeRange = 0x80123968u;
inline constexpr std::uint32_t kTrailLifetimeBase = 0x8012396Cu;
inline constexpr std::uint32_t kBurstNodeScale = 0x80123990u;
inline constexpr std::uint32_t kTrailForwardOffset = 0x80123994u;

inline constexpr std::uint32_t kTrailSideOffsets = 0x80123998u;  // kind 6, then kind 7
inline constexpr std::uint32_t kTrailScaleRange = 0x801239A0u;
inline constexpr std::uint32_t kTrailScaleBase = 0x801239A4u;
inline constexpr std::uint32_t kRingStartScale = 0x801239A8u;

inline constexpr std::uint32_t kRingRateSpread = 0x801239ACu;  // also the fifth node's scale
inline constexpr std::uint32_t kRingRateBase = 0x801239B0u;
inline constexpr std::uint32_t kRingScaleRateSpread = 0x801239B4u;
inline constexpr std::uint32_t kRingScaleRateBase = 0x801239B8u;
inline constexpr std::uint32_t kFifthNodeWeight = 0x801239BCu;
inline constexpr std::uint32_t kRingTime = 0x801239C0u;
inline constexpr std::uint32_t kRingFirstStep = 0x801239C4u;
inline constexpr std::uint32_t kPuffStep = 0x801239C8u;
inline constexpr std::uint32_t kFlashStep = 0x801239CCu;
inline constexpr std::uint32_t kFifthScaleStep = 0x801239E0u;

inline constexpr std::uint32_t kRingRadiusStep = 0x801239E4u;  // also the time at which the ring fades
inline constexpr std::uint32_t kRingScaleRateDecay = 0x801239E8u;
inline constexpr std::uint32_t kRingStep = 0x801239ECu;
inline constexpr std::uint32_t kFirstStepDelay = 0x801239F0u;
inline constexpr std::uint32_t kOpeningInterval = 0x801239F4u;
inline constexpr std::uint32_t kClosingInterval = 0x801239F8u;
inline constexpr std::uint32_t kTurnFactor = 0x801239FCu;
inline constexpr std::uint32_t kGlowForward = 0x80123A00u;
inline constexpr std::uint32_t kBlendRate = 0x80123A60u;
inline constexpr std::uint32_t kSoundSilentTimeout = 0x80123A64u;
inline constexpr std::uint32_t kSoundStartThreshold = 0x80123A68u;

// Game data: the scale of the level that goes to master fader 21.
inline constexpr std::uint32_t kSoundFadeScale = 0x80123A6Cu;

// The reflection mapping's scale of angles to texture coordinates (game data).
inline constexpr std::uint32_t kReflectionScale = 0x80123AFCu;

inline constexpr std::uint32_t kFieldOfViewFactor = 0x80123B60u;
inline constexpr std::uint32_t kCameraRollAngle = 0x80123B64u;
inline constexpr std::uint32_t kScreenClampX = 0x80123BD4u;  // float: the largest screen x a projection keeps
inline constexpr std::uint32_t kScreenClampY = 0x80123BD8u;  // float: the largest screen y a projection keeps
inline constexpr std::uint32_t kMenuQuarterAngleFactors = 0x80123BDCu;
inline constexpr std::uint32_t kRaceQuarterAngleFactors = 0x80123BECu;
inline constexpr std::uint32_t kTrackMinArcDistance = 0x80123BFCu;  // float: below it a trough contact keeps the floor
inline constexpr std::uint32_t kGlowParameter = 0x80123C00u;        // float
inline constexpr std::uint32_t kSparkParameter = 0x80123C04u;       // float
inline constexpr std::uint32_t kMarkHeight = 0x80123C08u;           // float, above the ground
inline constexpr std::uint32_t kMarkStepThreshold = 0x80123C0Cu;    // float, squared distance
inline constexpr std::uint32_t kFrameBudgets = 0x80123C10u;         // three floats, microseconds
inline constexpr std::uint32_t kSubpartHeight = 0x80123C1Cu;        // float
inline constexpr std::uint32_t kAdjustTilt = 0x80123DC4u;           // float c1; c2, c3, c4 follow
inline constexpr std::uint32_t kCountdownTimeOffset = 0x80123DD4u;  // float
inline constexpr std::uint32_t kItemIconScaleMany = 0x80123DD8u;    // float
inline constexpr std::uint32_t kItemIconScaleFew = 0x80123DDCu;     // float
inline constexpr std::uint32_t kDisplaySpinRate = 0x80123DE0u;      // float

// The screen-position page's scene (floats): the tilt, the height of entries 9 and 10, their x.
inline constexpr std::uint32_t kAdjustSceneTilt = 0x80123DE4u;
inline constexpr std::uint32_t kAdjustSceneY = 0x80123DE8u;
inline constexpr std::uint32_t kAdjustBackX = 0x80123DECu;
inline constexpr std::uint32_t kAdjustScreenX = 0x80123DF0u;
inline constexpr std::uint32_t kRouteSpeedScale = 0x80123DF4u;  // float: speed rating to speed, for the section times
inline constexpr std::uint32_t kPathLinkStartDistance = 0x80123DF8u;  // float: nearest squared distance before any link
inline constexpr std::uint32_t kRouteAnchorStartDistance =
    0x80123DFCu;  // float: the same for the driving routes' anchors
inline constexpr std::uint32_t kMainAnchorStartDistance = 0x80123E00u;  // float: the same for the main path's anchors
inline constexpr std::uint32_t kTyreSlipFarFactors = 0x80123E04u;
inline constexpr std::uint32_t kWheelLockBrake = 0x80123E0Cu;
inline constexpr std::uint32_t kNormalForceStepTerms = 0x80123E10u;
inline constexpr std::uint32_t kRearLateralReduction = 0x80123E18u;
inline constexpr std::uint32_t kSpecialSurfaceGrip = 0x80123E1Cu;
// Floats of the texture animations: seconds per period unit, and the time before the first step.
inline constexpr std::uint32_t kTextureAnimPeriodUnit = 0x80123E28u;
inline constexpr std::uint32_t kTextureAnimStartTime = 0x80123E58u;
inline constexpr std::uint32_t kSlerpLowerBound =
    0x80123E78u;  // float: below it the interpolation gives the first quaternion
inline constexpr std::uint32_t kSlerpUpperBound =
    0x80123E7Cu;  // float: above it the second; also scales the dot product
inline constexpr std::uint32_t kSlerpSphericalLimit =
    0x80123E80u;  // float: cosine from which the blend is component-wise
// Floats of the keyed course objects: the squared distances from vehicle 0 within which a
// moving part of the ground is turned and moved in game type 5, and the image cycle period
// after each step and at the start.
inline constexpr std::uint32_t kMoverTurnReach = 0x80123E84u;
inline constexpr std::uint32_t kMoverMoveReach = 0x80123E88u;
inline constexpr std::uint32_t kImageCyclePeriod = 0x80123E8Cu;
inline constexpr std::uint32_t kImageCycleFirstPeriod = 0x80123E90u;
inline constexpr std::uint32_t kTwoWheelEventSteps = 0x80123EE4u;  // float seconds per event: front pair, rear pair
inline constexpr std::uint32_t kRotationXEventLimits =
    0x80123EECu;  // floats: off-axis limit, window low, high, landing, adjust +, adjust -
inline constexpr std::uint32_t kRotationYEventLimits =
    0x80123F04u;  // floats: off-axis limit, window low, high, landing, adjust +, adjust -
inline constexpr std::uint32_t kRotationZEventLimits =
    0x80123F1Cu;  // floats: limits of components 0 and 1, window low, high, landing, adjust +, -
inline constexpr std::uint32_t kType4EndDelay = 0x80123F38u;  // float seconds
inline constexpr std::uint32_t kTwoSideEventStepFirst =
    0x80123F3Cu;  // float seconds per two-wheel event, the first player evaluated
inline constexpr std::uint32_t kJumpRotationLimit =
    0x80123F40u;  // float: the first and second axes' jump rotation threshold
inline constexpr std::uint32_t kJumpRotationLimitThird = 0x80123F44u;  // float: the third axis's
inline constexpr std::uint32_t kJumpRotationSumLimit = 0x80123F48u;    // float
inline constexpr std::uint32_t kTwoSideEventStepLater =
    0x80123F50u;  // float seconds per two-wheel event, later players
// Floats of the box collision's response: the impulse scale (over the mass divisor), the
// tangential factors of curved (kinds 5, 6 and trough) and other polygons, the bounce slope and
// base for computer-driven vehicles, then for the others.
inline constexpr std::uint32_t kContactImpulseScale = 0x80123F54u;
inline constexpr std::uint32_t kContactFrictionCurved = 0x80123F58u;
inline constexpr std::uint32_t kContactFrictionFlat = 0x80123F5Cu;
inline constexpr std::uint32_t kContactBounceComputer = 0x80123F60u;
inline constexpr std::uint32_t kContactBouncePlayer = 0x80123F68u;
// Floats of the ground polygon test: the squared edge tolerances of the closing, first and
// middle edges, and the lowest height of a second point.
inline constexpr std::uint32_t kGroundEdgeLimits = 0x80123F70u;
inline constexpr std::uint32_t kGroundSecondPointMin = 0x80123F7Cu;
inline constexpr std::uint32_t kHeadingLimit =
    0x80123F80u;  // float: below it on both of m[6], m[8] the heading comes from row 0
inline constexpr std::uint32_t kHeadingHalfTurn =
    0x80123F84u;  // float: the heading of a path running toward -z is this minus its arc sine
inline constexpr std::uint32_t kNearestNodeStart = 0x80123F88u;  // float: squared distance before any node
// Float: a body axis facing the polygon's normal less than this makes the box reach deeper.
inline constexpr std::uint32_t kBoxDeepFacing = 0x80123F8Cu;
inline constexpr std::uint32_t kListenerScaleFactor = 0x80123F90u;

// Game data: the auto-repeat interval in seconds.
inline constexpr std::uint32_t kRepeatSeconds = 0x80123F94u;

inline constexpr std::uint32_t kStartupScreenFade = 0x80123FB4u;
inline constexpr std::uint32_t kTitleScreenFade = 0x80123FB8u;
inline constexpr std::uint32_t kTitleMusicFade = 0x80123FBCu;
// Game data: the vehicle effects' tuning floats, at 0x80123FC0 + 4 n.
inline constexpr std::uint32_t kEffectTuning = 0x80123FC0u;
// Vehicle contacts: the smallest squared separation for a directed push, the push along x when
// two vehicles coincide, the push length; the ram cool-downs of the two cases; the side-push
// factors of the positive and negative x edge.
inline constexpr std::uint32_t kContactPushTerms = 0x801240FCu;
inline constexpr std::uint32_t kRamCooldowns = 0x80124108u;
inline constexpr std::uint32_t kSidePushFactors = 0x80124110u;
inline constexpr std::uint32_t kVehicleRowLengths = 0x80124118u;
inline constexpr std::uint32_t kStuckPaceThreshold = 0x80124124u;  // float: the stuck timer runs above it
inline constexpr std::uint32_t kFlightStillSpeed = 0x80124128u;    // float: slower velocity parts stop in a flight
inline constexpr std::uint32_t kEngineReadoutFactors = 0x8012412Cu;
inline constexpr std::uint32_t kSteeringScale = 0x80124134u;
inline constexpr std::uint32_t kSecondTyreCurve = 0x80124138u;
inline constexpr std::uint32_t kYawFactorAdjust = 0x80124148u;
inline constexpr std::uint32_t kWeightClassTerms = 0x80124150u;
inline constexpr std::uint32_t kStartStepLength = 0x80124160u;
inline constexpr std::uint32_t kStartDynamicsValue = 0x80124164u;
inline constexpr std::uint32_t kScaledBodyDiagonal = 0x80124168u;
inline constexpr std::uint32_t kResetReadoutFactors = 0x8012416Cu;
inline constexpr std::uint32_t kProgressMarkReach = 0x80124174u;  // float: starting bound of the mark search
inline constexpr std::uint32_t kRetiredOrderBase = 0x80124178u;   // float added to a retired vehicle's ordering value
// Starting values of the nearest-point searches: a driving route's, the restart's.
inline constexpr std::uint32_t kNearestEntryStart = 0x8012417Cu;
inline constexpr std::uint32_t kNearestPointStart = 0x80124180u;
// Placement: the rolling start's speed factor, the reset distance factors (settled, not), the
// squared reach of a route node, the blend time of most game types, the speed factors (path,
// route) and the start speed above which it is cut to 146.
inline constexpr std::uint32_t kRollingStartSpeedFactor = 0x80124184u;
inline constexpr std::uint32_t kResetDistanceFactors = 0x80124188u;
inline constexpr std::uint32_t kRouteNodeReach = 0x80124190u;
inline constexpr std::uint32_t kRaceBlendTime = 0x80124194u;
inline constexpr std::uint32_t kPathSpeedFactor = 0x80124198u;
inline constexpr std::uint32_t kRouteSpeedFactor = 0x8012419Cu;
inline constexpr std::uint32_t kStartSpeedCut = 0x801241A0u;
// Float: the rear wheels' mean rim speed to the wheel readout.
inline constexpr std::uint32_t kRearReadoutFactor = 0x801241A4u;
inline constexpr std::uint32_t kRaceLevelFade = 0x801241A8u;    // float, seconds
inline constexpr std::uint32_t kPlayerNodesFade = 0x801241ACu;  // float, seconds
inline constexpr std::uint32_t kSoundPageObjectFloats =
    0x801241B0u;  // tilt threshold, rate, maximum, spin, static tilt, y, x, x
inline constexpr std::uint32_t kSoundPageFades =
    0x801241D0u;  // build, confirm, move, level B, level A, adjust (seconds)
inline constexpr std::uint32_t kAssignObjectFloats =
    0x801241E8u;  // spin, marker scale, tilt, rate, maximum, decoration tilt
inline constexpr std::uint32_t kAssignDecorationPlaces = 0x80124200u;  // x, y (2+ views), y (1 view), twice
inline constexpr std::uint32_t kAssignLayoutScales = 0x80124218u;      // scale for 1, 2, 3-4 views
inline constexpr std::uint32_t kOptionsPageObjectFloats =
    0x80124224u;  // spin, tilt threshold, first-row factor, rate, maximum, static tilt, y, x, x
inline constexpr std::uint32_t kRaceMuteFade = 0x80124280u;    // float, seconds
inline constexpr std::uint32_t kPauseSoundFade = 0x801242A8u;  // float, seconds
inline constexpr std::uint32_t kStartLevelAFade = 0x80124308u;
inline constexpr std::uint32_t kStartLevelBFade = 0x8012430Cu;
// The progress tracking's squared distances: near enough (main path, side path), the start of
// every search, lost (the wide scans run), tracked (the progress moves).
inline constexpr std::uint32_t kProgressNear = 0x80124574u;
inline constexpr std::uint32_t kProgressNearSide = 0x80124578u;
inline constexpr std::uint32_t kProgressSearchStart = 0x8012457Cu;
inline constexpr std::uint32_t kProgressLost = 0x80124580u;
inline constexpr std::uint32_t kProgressTracked = 0x80124584u;
inline constexpr std::uint32_t kHudGaugeScales = 0x801245A4u;         // two floats
inline constexpr std::uint32_t kSpeedFactor = 0x801245ACu;            // float: speed value to display units
inline constexpr std::uint32_t kSpeedFactorAlt = 0x801245B0u;         // float: the second unit's extra factor
inline constexpr std::uint32_t kResultsSeedFactor = 0x801245B4u;      // float
inline constexpr std::uint32_t kResultsSoundLevel = 0x80124600u;      // float, the level command's second value
inline constexpr std::uint32_t kPlayerRaceValue = 0x80124618u;        // float
inline constexpr std::uint32_t kPaceEpsilon = 0x80124638u;            // float, the pace interpolation's epsilon
inline constexpr std::uint32_t kPaceConstants = 0x8012463Cu;          // floats to 0x801247E8 (g_pace_constants)
inline constexpr std::uint32_t kRaceSoundFade = 0x801247ECu;          // float
inline constexpr std::uint32_t kRestartFactor = 0x801247F0u;          // float
inline constexpr std::uint32_t kRaceFactorBase = 0x801247F4u;         // float
inline constexpr std::uint32_t kCountdownOffset = 0x801247F8u;        // float
inline constexpr std::uint32_t kPushOutSpeed = 0x801247FCu;           // float
inline constexpr std::uint32_t kPushOutSpeedOut = 0x80124800u;        // float
inline constexpr std::uint32_t kPushOutMinimum = 0x80124804u;         // float, squared length
inline constexpr std::uint32_t kBoxPushZ = 0x80124808u;               // float k1
inline constexpr std::uint32_t kBoxDepthZMax = 0x8012480Cu;           // float k3
inline constexpr std::uint32_t kBoxDepthZMin = 0x80124810u;           // float k2
inline constexpr std::uint32_t kBoxPushX = 0x80124814u;               // float k4
inline constexpr std::uint32_t kBoxDepthXMax = 0x80124818u;           // float k5
inline constexpr std::uint32_t kBoxDepthXMin = 0x8012481Cu;           // float k6
inline constexpr std::uint32_t kKnockOutFactor = 0x80124820u;         // float k7
inline constexpr std::uint32_t kDirectionCone = 0x80124824u;          // float
inline constexpr std::uint32_t kSoundDrumFadeUpper = 0x80124828u;     // float
inline constexpr std::uint32_t kSoundDrumFadeLower = 0x8012482Cu;     // float
inline constexpr std::uint32_t kSoundDrumHiddenUpper = 0x80124830u;   // float
inline constexpr std::uint32_t kSoundDrumHiddenLower = 0x80124834u;   // float
inline constexpr std::uint32_t kSoundDrumHighlight = 0x80124838u;     // float
inline constexpr std::uint32_t kPlayerDrumHiddenUpper = 0x8012483Cu;  // float
inline constexpr std::uint32_t kPlayerDrumHiddenLower = 0x80124840u;  // float
inline constexpr std::uint32_t kPlayerDrumHighlight = 0x80124844u;    // float
// Game data: the pace factors' largest rise, full-rise distance, old and target weights.
inline constexpr std::uint32_t kPaceTuning = 0x80124310u;
inline constexpr std::uint32_t kBumpThresholds = 0x80124394u;
inline constexpr std::uint32_t kImpactTyreTerms = 0x801243A0u;
inline constexpr std::uint32_t kUpAxisLimits = 0x801243ACu;
inline constexpr std::uint32_t kSmallVelocityTerms = 0x801243B4u;
inline constexpr std::uint32_t kContactAngularDamping = 0x801243BCu;
inline constexpr std::uint32_t kFastSteeringYaw = 0x801243C0u;
inline constexpr std::uint32_t kSurfacePushTerms = 0x801243C4u;
inline constexpr std::uint32_t kAltRollingResistance = 0x801243CCu;
inline constexpr std::uint32_t kAltSurfaceDrag = 0x801243D0u;
inline constexpr std::uint32_t kEngineIdleSpeed = 0x801243D8u;
inline constexpr std::uint32_t kClutchEngagement = 0x801243DCu;
inline constexpr std::uint32_t kSpeedIndexFactors = 0x801243E0u;
inline constexpr std::uint32_t kAutoGearboxTorque = 0x801243ECu;
inline constexpr std::uint32_t kHeldBrakes = 0x801243F0u;
inline constexpr std::uint32_t kFullBrakeThreshold = 0x801243F8u;
inline constexpr std::uint32_t kBrakeRampSlope = 0x801243FCu;
inline constexpr std::uint32_t kStepReadoutFactors = 0x80124400u;
inline constexpr std::uint32_t kTimeScaleStep = 0x8012447Cu;            // float: step-time scale per time-scale count
inline constexpr std::uint32_t kSettleSecondsShort = 0x80124480u;       // float: settling time in game types 5 and 6
inline constexpr std::uint32_t kClutchThrottleThreshold = 0x80124484u;  // float
inline constexpr std::uint32_t kClutchBrakeThreshold = 0x80124488u;     // float
inline constexpr std::uint32_t kClutchBrakeFade = 0x8012448Cu;          // float, clutch per readout unit below 5000
// Control streams recorded at another tick length: the longer one skips a tick in six, the
// shorter plays two records on a tick in five.
inline constexpr std::uint32_t kRecordedTickLengthLong = 0x80124490u;   // float, seconds
inline constexpr std::uint32_t kRecordedTickLengthShort = 0x80124494u;  // float, seconds
// Linear steering: below the first float the stick reads x + the second, above the third x - the
// second, between them 0.
inline constexpr std::uint32_t kSteeringDeadZone = 0x80124498u;
inline constexpr std::uint32_t kSteeringHysteresis = 0x801244A4u;     // floats: rise above, fall below
inline constexpr std::uint32_t kBrakeStickThreshold = 0x801244ACu;    // float
inline constexpr std::uint32_t kOdometerUnitFactor = 0x801248B4u;     // float
inline constexpr std::uint32_t kOdometerDivisorHigh = 0x801248B8u;    // float, leftmost digit
inline constexpr std::uint32_t kOdometerNineDivisor = 0x801248BCu;    // float
inline constexpr std::uint32_t kOdometerDivisorSecond = 0x801248C0u;  // float
inline constexpr std::uint32_t kWarningLow = 0x801248C4u;             // float
inline constexpr std::uint32_t kWarningHigh = 0x801248C8u;            // float
inline constexpr std::uint32_t kRadarMirrorScale = 0x801248CCu;       // float
inline constexpr std::uint32_t kRadarScale = 0x801248D0u;             // float
inline constexpr std::uint32_t kOptionDrumHighlight = 0x801248D4u;    // float
inline constexpr std::uint32_t kOptionDrumTitleDepth = 0x801248D8u;   // float
inline constexpr std::uint32_t kOptionDrumHiddenUpper = 0x801248DCu;  // float
inline constexpr std::uint32_t kOptionDrumHiddenLower = 0x801248E0u;  // float
// Game type 6: the seconds between two steps of a mine's ring pulse (float).
inline constexpr std::uint32_t kMineRingPeriod = 0x80124954u;
// Game type 6's course part actions: pickup effect values and the timers of the objects they
// start (floats).
inline constexpr std::uint32_t kPickup354Value = 0x80124984u;
inline constexpr std::uint32_t kPickup359First = 0x80124988u;
inline constexpr std::uint32_t kPickup359Second = 0x8012498Cu;
inline constexpr std::uint32_t kLaunchedPartTimer = 0x801249BCu;
inline constexpr std::uint32_t kStartedPartTimer = 0x801249C0u;
inline constexpr std::uint32_t kFacingPartTimer = 0x801249C4u;
inline constexpr std::uint32_t kFacingPartTurn = 0x801249C8u;
inline constexpr std::uint32_t kThrownGravityFactor = 0x801249CCu;
inline constexpr std::uint32_t kAlignedPartTimer = 0x801249D0u;
inline constexpr std::uint32_t kAdjustDrumFadeUpper = 0x801249D4u;    // float
inline constexpr std::uint32_t kAdjustDrumFadeLower = 0x801249D8u;    // float
inline constexpr std::uint32_t kAdjustDrumHiddenUpper = 0x801249DCu;  // float
inline constexpr std::uint32_t kAdjustDrumHiddenLower = 0x801249E0u;  // float
inline constexpr std::uint32_t kAdjustDrumHighlight = 0x801249E4u;    // float
inline constexpr std::uint32_t kMainSectionBss = 0x801249F0u;

inline constexpr GuestGlobal g_lod_distance{0x80124EE8u, 4, "g_lod_distance"};  // float
inline constexpr GuestGlobal g_track_regions{0x80124EECu, 4, "g_track_regions"};
inline constexpr GuestGlobal g_billboard_mtx{0x80124EF0u, 64, "g_billboard_mtx"};
inline constexpr GuestGlobal g_billboard_y_mtx{0x80124F30u, 64, "g_billboard_y_mtx"};
inline constexpr GuestGlobal g_rdp_task_ticks{0x80124F70u, 4, "g_rdp_task_ticks"};
inline constexpr GuestGlobal g_clock_seconds_shown{0x80124F74u, 4, "g_clock_seconds_shown"};  // s32
inline constexpr GuestGlobal g_node_pos{0x80124F78u, 12, "g_node_pos"};

// LookAt slots of the frame used so far (signed byte).
inline constexpr GuestGlobal g_lookat_slot{0x80124F84u, 1, "g_lookat_slot"};
// The path projection's side-path node entered at each recursion depth (s32, 15 depths).
inline constexpr GuestGlobal g_project_visited{0x80124F88u, 15 * 4, "g_project_visited"};

inline constexpr GuestGlobal g_scene_pass_a{0x80124FC4u, 2, "g_scene_pass_a"};

// RGBA 5551 in both halves
inline constexpr GuestGlobal g_fill_color{0x80124FC8u, 4, "g_fill_color"};

inline constexpr GuestGlobal g_scene_deferred_a{0x80124FCCu, 2, "g_scene_deferred_a"};  // s16 node, -1 none
inline constexpr GuestGlobal g_view_objects{0x80124FD0u, 16, "g_view_objects"};
// The same words as the race assets name them: the transform slot of each view's object node.
inline constexpr const GuestGlobal& g_view_object_nodes = g_view_objects;
inline constexpr GuestGlobal g_scene_pass_b{0x80124FE0u, 2, "g_scene_pass_b"};
inline constexpr GuestGlobal g_scene_deferred_b{0x80124FE2u, 2, "g_scene_deferred_b"};
inline constexpr GuestGlobal g_gfx_list_buffers{0x80124FE8u, 38400, "g_gfx_list_buffers"};
inline constexpr GuestGlobal g_route_node_lists{0x8012E5E8u, 32,
                                                "g_route_node_lists"};  // the four driving routes' RouteList headers
inline constexpr GuestGlobal g_gfx_render_state{0x8012E608u, 4, "g_gfx_render_state"};
inline constexpr GuestGlobal g_gfx_clip_x0{0x8012E60Cu, 4, "g_gfx_clip_x0"};
inline constexpr GuestGlobal g_gfx_clip_x1{0x8012E610u, 4, "g_gfx_clip_x1"};
inline constexpr GuestGlobal g_code_bits{0x8012E618u, 32, "g_code_bits"};
inline constexpr GuestGlobal g_fixed_camera_point{0x8012E638u, 48, "g_fixed_camera_point"};  // Vec3 per view
inline constexpr GuestGlobal g_gfx_clip_y0{0x8012E668u, 4, "g_gfx_clip_y0"};

inline constexpr GuestGlobal g_object_count{0x8012E66Cu, 2, "g_object_count"};            // s16
inline constexpr GuestGlobal g_fixed_camera_zoom{0x8012E670u, 4, "g_fixed_camera_zoom"};  // u8 per view
inline constexpr GuestGlobal g_gfx_clip_y1{0x8012E674u, 4, "g_gfx_clip_y1"};

inline constexpr GuestGlobal g_object_high_mark{0x8012E678u, 2, "g_object_high_mark"};  // s16
inline constexpr GuestGlobal g_gfx_prim_depth{0x8012E67Au, 2, "g_gfx_prim_depth"};
inline constexpr std::uint32_t kVehicleSides = 0x8012E67Cu;

inline constexpr GuestGlobal g_gfx_tlut_mode{0x8012E680u, 4, "g_gfx_tlut_mode"};  // s32: 0, 1, -1 unset
inline constexpr GuestGlobal g_gfx_tex_cache_image{0x8012E684u, 4, "g_gfx_tex_cache_image"};

inline constexpr GuestGlobal g_gfx_tex_cache_key{0x8012E688u, 8, "g_gfx_tex_cache_key"};     // high word first
inline constexpr GuestGlobal g_flyin_camera_point{0x8012E690u, 48, "g_flyin_camera_point"};  // Vec3 per view
inline constexpr GuestGlobal g_gfx_list_index{0x8012E6C0u, 4, "g_gfx_list_index"};
inline constexpr GuestGlobal g_flyin_camera_stage{0x8012E6C8u, 8, "g_flyin_camera_stage"};  // s16 per view
inline constexpr GuestGlobal g_gfx_color_source{0x8012E6D0u, 4, "g_gfx_color_source"};

inline constexpr GuestGlobal g_profile_list{0x8012E6D8u, 16, "g_profile_list"};              // key at link record +8
inline constexpr GuestGlobal g_flyin_camera_timer{0x8012E6E8u, 16, "g_flyin_camera_timer"};  // float per view
inline constexpr GuestGlobal g_best_recordings{0x8012E6F8u, 4, "g_best_recordings"};
inline constexpr GuestGlobal g_scene_nodes{0x8012E700u, 40800, "g_scene_nodes"};
inline constexpr GuestGlobal g_mode8_wrapped{0x80138660u, 4, "g_mode8_wrapped"};
inline constexpr std::uint32_t kSideColourTable = 0x80138664u;  // a colour byte per side
inline constexpr GuestGlobal g_palette_tables{0x80138670u, 8 * 64, "g_palette_tables"};
// Also known as g_post_race_menu_state.
inline constexpr GuestGlobal g_results_page{0x80138870u, 4, "g_results_page"};
inline constexpr GuestGlobal g_rail_camera_route{0x80138878u, 8, "g_rail_camera_route"};  // s16 per view
inline constexpr GuestGlobal g_game_objects{0x80138880u, 2400, "g_game_objects"};
// Also known as g_post_race_cursor.
inline constexpr GuestGlobal g_results_menu_item{0x801391E0u, 4, "g_results_menu_item"};
inline constexpr GuestGlobal g_screen_helper_depth{0x801391E4u, 4, "g_screen_helper_depth"};
inline constexpr GuestGlobal g_rail_camera_point{0x801391E8u, 8, "g_rail_camera_point"};  // s16 per view
inline constexpr GuestGlobal g_object_list{0x801391F0u, 4, "g_object_list"};
inline constexpr GuestGlobal g_port_profiles{0x801391F8u, 192, "g_port_profiles"};
inline constexpr GuestGlobal g_rail_camera_start{0x801392B8u, 16, "g_rail_camera_start"};  // float per view
inline constexpr GuestGlobal g_object_free_list{0x801392C8u, 4, "g_object_free_list"};
inline constexpr GuestGlobal g_model_part_table{0x801392D0u, 8, "g_model_part_table"};
inline constexpr GuestGlobal g_vehicle_effect_flags{0x801392D8u, 24, "g_vehicle_effect_flags"};
inline constexpr GuestGlobal g_port_profile_data_cells{0x801392F0u, 16, "g_port_profile_data_cells"};
inline constexpr GuestGlobal g_port_controls_changed{0x80139300u, 4, "g_port_controls_changed"};
inline constexpr GuestGlobal g_rail_camera_travelled{0x80139308u, 16, "g_rail_camera_travelled"};  // float per view
inline constexpr GuestGlobal g_sound_listener_scale{0x80139318u, 4, "g_sound_listener_scale"};
inline constexpr GuestGlobal g_models{0x80139320u, 3328, "g_models"};
inline constexpr GuestGlobal g_vehicle_smoke_grey{0x8013A020u, 6, "g_vehicle_smoke_grey"};
inline constexpr GuestGlobal g_port_save_data{0x8013A028u, 8256, "g_port_save_data"};
inline constexpr GuestGlobal g_control_mappings{0x8013C068u, 40, "g_control_mappings"};
inline constexpr GuestGlobal g_sound_listener_value{0x8013C090u, 4, "g_sound_listener_value"};
inline constexpr GuestGlobal g_effect_slot_next{0x8013C094u, 2, "g_effect_slot_next"};  // s16, 0..49
inline constexpr GuestGlobal g_vehicle_trail_points{0x8013C098u, 24 * 6, "g_vehicle_trail_points"};
inline constexpr GuestGlobal g_pak_profile_cells{0x8013C128u, 4 * 64, "g_pak_profile_cells"};
inline constexpr GuestGlobal g_control_mapping_default{0x8013C228u, 10, "g_control_mapping_default"};
inline constexpr GuestGlobal g_sprite_high{0x8013C234u, 4, "g_sprite_high"};
// Transform records taken at race asset load; the sparks take them in turn (g_effect_transforms).
inline constexpr GuestGlobal g_part_transforms{0x8013C238u, 50 * 4, "g_part_transforms"};
inline constexpr GuestGlobal g_vertex_mover_list{
    0x8013C300u, 30 * 4, "g_vertex_mover_list"};  // course objects whose path carries mover groups
inline constexpr GuestGlobal g_effect_particles{0x8013C378u, 8800, "g_effect_particles"};
inline constexpr GuestGlobal g_pak_profiles{0x8013E5D8u, 48 * 64, "g_pak_profiles"};
inline constexpr GuestGlobal g_part_b_race_hide{0x8013F1D8u, 1, "g_part_b_race_hide"};
inline constexpr const GuestGlobal& g_sky_setting = g_part_b_race_hide;  // s8, the race assets' name
// The same byte read as the race's fog set by the view fog set-up (0 = no fog set-up).
inline constexpr const GuestGlobal& g_fog_setting = g_part_b_race_hide;
inline constexpr std::uint32_t kMirrorSecondFlag = 0x8013F1D9u;
inline constexpr GuestGlobal g_vertex_mover_count{0x8013F1DCu, 4, "g_vertex_mover_count"};  // s32
inline constexpr GuestGlobal g_effect_particle_pool{0x8013F1E0u, 24, "g_effect_particle_pool"};
inline constexpr GuestGlobal g_recording_cells{0x8013F1F8u, 4 * 64, "g_recording_cells"};
inline constexpr GuestGlobal g_view_warning_active{0x8013F2F8u, 4, "g_view_warning_active"};  // a byte per view
inline constexpr GuestGlobal g_brake_disabled{0x8013F2FCu, 1, "g_brake_disabled"};
inline constexpr GuestGlobal g_palette_colours{0x8013F300u, 128, "g_palette_colours"};
inline constexpr GuestGlobal g_effect_texture_handles{0x8013F380u, 2 * 6, "g_effect_texture_handles"};
inline constexpr GuestGlobal g_recording_records{0x8013F390u, 44 * 64, "g_recording_records"};
inline constexpr GuestGlobal g_model_flags{0x8013FE90u, 52, "g_model_flags"};  // a byte per model index
inline constexpr GuestGlobal g_best_recording_records{0x8013FEC4u, 4, "g_best_recording_records"};

inline constexpr GuestGlobal g_text_bank_requested{0x8013FEC8u, 2, "g_text_bank_requested"};  // s16
inline constexpr GuestGlobal g_best_recordings_count{0x8013FECAu, 1, "g_best_recordings_count"};
// Also known as g_race_over: the race end condition is met.
inline constexpr GuestGlobal g_controls_frozen{0x8013FECBu, 1, "g_controls_frozen"};
inline constexpr const GuestGlobal& g_parts_not_wanted = g_controls_frozen;  // the part effects' name
inline constexpr GuestGlobal g_cheat_switch_1{0x8013FECCu, 1, "g_cheat_switch_1"};
inline constexpr GuestGlobal g_cheat_switch_2{0x8013FECDu, 1, "g_cheat_switch_2"};
inline constexpr GuestGlobal g_input_buttons{0x8013FED0u, 16, "g_input_buttons"};

// The model slots (24 bytes each) whose data block asset_slot_release frees.
inline constexpr std::uint32_t kModelSlots = 0x8013FEE0u;

inline constexpr std::uint32_t kVehicleAssetSlots = 0x8013FEF4u;  // 24 bytes per vehicle, data word first
inline constexpr GuestGlobal g_input_pressed{0x801403C0u, 16, "g_input_pressed"};
inline constexpr GuestGlobal g_cheat_no_auto_reset{0x801403D0u, 1, "g_cheat_no_auto_reset"};
inline constexpr GuestGlobal g_billboard_scaled_mtx{0x801403D8u, 64, "g_billboard_scaled_mtx"};
inline constexpr GuestGlobal g_cheat_visual_flag{0x80140418u, 1, "g_cheat_visual_flag"};
inline constexpr GuestGlobal g_vehicle_sound_sets{0x80140420u, 6 * 84, "g_vehicle_sound_sets"};
inline constexpr const GuestGlobal& g_engine_sounds = g_vehicle_sound_sets;  // EngineSoundRecord per vehicle

inline constexpr GuestGlobal g_scene_lights_mode{0x80140618u, 2, "g_scene_lights_mode"};  // s16
inline constexpr GuestGlobal g_track_sections_off{0x8014061Au, 1, "g_track_sections_off"};

inline constexpr GuestGlobal g_input_stick{0x80140620u, 32, "g_input_stick"};                    // f32 x, y per port
inline constexpr GuestGlobal g_vehicle_last_slots{0x80140640u, 6 * 20, "g_vehicle_last_slots"};  // a slot each
inline constexpr const GuestGlobal& g_tyre_loop_slots = g_vehicle_last_slots;
inline constexpr GuestGlobal g_scene_lights{0x801406B8u, 4, "g_scene_lights"};
inline constexpr GuestGlobal g_vehicle_engine_slots{0x801406C0u, 4 * 60, "g_vehicle_engine_slots"};  // three each
inline constexpr const GuestGlobal& g_wheel_sound_slots = g_vehicle_engine_slots;
inline constexpr GuestGlobal g_respawn_in_place_enabled{0x801407B0u, 1, "g_respawn_in_place_enabled"};
inline constexpr GuestGlobal g_path_bounds_max{0x801407B4u, 6, "g_path_bounds_max"};  // s16 x, y, z
inline constexpr GuestGlobal g_type4_rule{0x801407BCu, 4, "g_type4_rule"};
inline constexpr GuestGlobal g_vehicle_sound_handles_b{0x801407C0u, 16, "g_vehicle_sound_handles_b"};
inline constexpr const GuestGlobal& g_engine_note_handles = g_vehicle_sound_handles_b;
inline constexpr GuestGlobal g_tuning_items_enabled{0x801407D0u, 1, "g_tuning_items_enabled"};
inline constexpr GuestGlobal g_path_bounds_min{0x801407D4u, 6, "g_path_bounds_min"};  // s16 x, y, z
inline constexpr GuestGlobal g_setting_33{0x801407DCu, 4, "g_setting_33"};
inline constexpr GuestGlobal g_vehicle_sound_handles_c{0x801407E0u, 16, "g_vehicle_sound_handles_c"};
inline constexpr const GuestGlobal& g_button_sound_handles = g_vehicle_sound_handles_c;
inline constexpr GuestGlobal g_path_header_data{0x801407F0u, 16, "g_path_header_data"};  // PathHeader
// The header of the recording kept from the last race (game type 2), 0 when none.
inline constexpr GuestGlobal g_kept_recording{0x80140800u, 4, "g_kept_recording"};
inline constexpr GuestGlobal g_type4_minutes{0x80140804u, 4, "g_type4_minutes"};
inline constexpr GuestGlobal g_vehicle_sound_entries{0x80140808u, 4 * 120, "g_vehicle_sound_entries"};
// The same records as the impact sounds name them: five 24-byte impact records per player vehicle.
inline constexpr const GuestGlobal& g_impact_records = g_vehicle_sound_entries;
inline constexpr GuestGlobal g_path_points_source{0x801409E8u, 4, "g_path_points_source"};
inline constexpr GuestGlobal g_save_header_cells{0x801409F0u, 16, "g_save_header_cells"};
inline constexpr GuestGlobal g_type4_score_target{0x80140A00u, 4, "g_type4_score_target"};

// The byte resource_refresh_objects compares each slot's mode with; 0 before the bit-0x10 screen.
inline constexpr GuestGlobal g_mirror_mode{0x80140A04u, 1, "g_mirror_mode"};
inline constexpr GuestGlobal g_vehicle_sound_counts{0x80140A08u, 8, "g_vehicle_sound_counts"};  // u16 each
inline constexpr const GuestGlobal& g_scrape_state = g_vehicle_sound_counts;  // s16 per player vehicle, 0..6

inline constexpr GuestGlobal g_text_bank_loaded{0x80140A10u, 1, "g_text_bank_loaded"};  // resource id
inline constexpr GuestGlobal g_save_headers{0x80140A18u, 192, "g_save_headers"};
inline constexpr GuestGlobal g_type4_count_target{0x80140AD8u, 4, "g_type4_count_target"};
inline constexpr GuestGlobal g_vehicle_sound_handles_a{0x80140AE0u, 16, "g_vehicle_sound_handles_a"};
inline constexpr const GuestGlobal& g_scrape_sound_handles = g_vehicle_sound_handles_a;  // the scrape loop's

inline constexpr GuestGlobal g_text_bank_slot{0x80140AF0u, 4, "g_text_bank_slot"};  // s32
inline constexpr GuestGlobal g_save_file_slot_cells{0x80140AF8u, 16, "g_save_file_slot_cells"};
inline constexpr GuestGlobal g_type6_rule{0x80140B08u, 4, "g_type6_rule"};
inline constexpr GuestGlobal g_vehicle_sound_levels_a{0x80140B10u, 16, "g_vehicle_sound_levels_a"};  // floats
inline constexpr const GuestGlobal& g_scrape_time = g_vehicle_sound_levels_a;  // frame clock at the scrape's start
inline constexpr GuestGlobal g_records_state{0x80140B20u, 4, "g_records_state"};
inline constexpr GuestGlobal g_save_file_slots{0x80140B28u, 176, "g_save_file_slots"};
inline constexpr GuestGlobal g_type6_minutes{0x80140BD8u, 4, "g_type6_minutes"};
inline constexpr GuestGlobal g_resource_slot_count{0x80140BDCu, 1, "g_resource_slot_count"};
inline constexpr GuestGlobal g_vehicle_sound_levels_b{0x80140BE0u, 16, "g_vehicle_sound_levels_b"};  // floats
inline constexpr const GuestGlobal& g_impact_toggle_time = g_vehicle_sound_levels_b;
inline constexpr GuestGlobal g_sprite_slot_table{0x80140BF0u, 6400, "g_sprite_slot_table"};
inline constexpr GuestGlobal g_ghost_record_cells{0x80142500u, 16, "g_ghost_record_cells"};
inline constexpr GuestGlobal g_type6_side_size{0x80142510u, 4, "g_type6_side_size"};
inline constexpr GuestGlobal g_vehicle_sound_levels_c{0x80142518u, 16, "g_vehicle_sound_levels_c"};  // floats
inline constexpr const GuestGlobal& g_bump_sound_time = g_vehicle_sound_levels_c;  // frame clock, 0.0 = free
inline constexpr GuestGlobal g_ghost_records{0x80142530u, 352, "g_ghost_records"};
inline constexpr GuestGlobal g_race_end_flag{0x80142690u, 1, "g_race_end_flag"};
// The same byte as the game-type overlay reads it while a race starts.
inline constexpr const GuestGlobal& g_race_start_flag = g_race_end_flag;
inline constexpr GuestGlobal g_player_name_ref{0x801424F0u, 16, "g_player_name_ref"};  // s32 per player
inline constexpr GuestGlobal g_results_course{0x80142528u, 2, "g_results_course"};     // s16
inline constexpr GuestGlobal g_unlock_notice{0x80142694u, 4, "g_unlock_notice"};       // a byte per player
// Also known as g_race_quit_requested.
inline constexpr GuestGlobal g_race_end_request{0x80142699u, 1, "g_race_end_request"};
inline constexpr GuestGlobal g_ui_element_high_water{0x8014269Cu, 4, "g_ui_element_high_water"};
inline constexpr GuestGlobal g_progress_snapshot_1{0x801426A0u, 76, "g_progress_snapshot_1"};
inline constexpr GuestGlobal g_record_selection_kind{0x801426ECu, 1, "g_record_selection_kind"};
inline constexpr GuestGlobal g_progress_snapshot_2{0x801426F0u, 52, "g_progress_snapshot_2"};
inline constexpr GuestGlobal g_cpu_entrant_request{0x80142724u, 2, "g_cpu_entrant_request"};
inline constexpr GuestGlobal g_wind_x{0x80142726u, 1, "g_wind_x"};
inline constexpr GuestGlobal g_sound_lock{0x80142728u, 24, "g_sound_lock"};
inline constexpr GuestGlobal g_lap_display_timers{0x80142740u, 4 * 4, "g_lap_display_timers"};  // float per player
// The same floats as the race display reads them: seconds each view's split shows.
inline constexpr const GuestGlobal& g_view_split_show = g_lap_display_timers;
inline constexpr GuestGlobal g_progress_snapshot_3{0x80142750u, 16, "g_progress_snapshot_3"};
inline constexpr GuestGlobal g_race_setting_factor{0x80142764u, 4, "g_race_setting_factor"};
// The same float as the vehicle physics reads it: the race world's gravity.
inline constexpr const GuestGlobal& g_gravity = g_race_setting_factor;
inline constexpr GuestGlobal g_reset_eliminates{0x80142760u, 1, "g_reset_eliminates"};
inline constexpr const GuestGlobal& g_race_skip_ready_test = g_reset_eliminates;  // the name the settings gave it
inline constexpr GuestGlobal g_sound_lock_message{0x80142768u, 4, "g_sound_lock_message"};
inline constexpr GuestGlobal g_lap_splits{0x80142770u, 4 * 4, "g_lap_splits"};  // float per player
// The same floats as the race display reads them: each view's split time.
inline constexpr const GuestGlobal& g_view_split_time = g_lap_splits;
inline constexpr GuestGlobal g_progress_snapshot_4{0x80142780u, 32, "g_progress_snapshot_4"};
inline constexpr std::uint32_t kFogColorByte = 0x801427A0u;
inline constexpr GuestGlobal g_cheat_vehicle_scale{0x801427A1u, 1, "g_cheat_vehicle_scale"};
inline constexpr GuestGlobal g_sound_cmd_queue{0x801427A8u, 24, "g_sound_cmd_queue"};
inline constexpr GuestGlobal g_object_handle_table{0x801427C0u, 472, "g_object_handle_table"};
// The course's part of the object handle table: 229 halfwords.
inline constexpr std::uint32_t kCourseObjectDefs = 0x801428F8u;
inline constexpr std::uint32_t kRingShapes = 0x801428FCu;
inline constexpr std::uint32_t kFifthShape = 0x80142904u;
inline constexpr std::uint32_t kPuffShapes = 0x80142908u;
inline constexpr std::uint32_t kShapeSimple = 0x80142946u;
inline constexpr std::uint32_t kShapeVariants = 0x80142948u;
inline constexpr std::uint32_t kShapeBurstKind = 0x80142958u;
inline constexpr std::uint32_t kShapeBurstFirst = 0x8014295Au;
inline constexpr std::uint32_t kShapeBurstSecond = 0x80142962u;
// The images a switch-operated course object shows in its two states.
inline constexpr std::uint32_t kSwitchImageA = 0x80142A78u;
inline constexpr std::uint32_t kSwitchImageB = 0x80142A7Au;
inline constexpr GuestGlobal g_cheat_body_handle{0x80142998u, 2, "g_cheat_body_handle"};
inline constexpr GuestGlobal g_lap_line_clocks{0x80142AC8u, 4 * 4, "g_lap_line_clocks"};  // float per player

inline constexpr GuestGlobal g_progress_snapshot_5{0x80142AD8u, 36, "g_progress_snapshot_5"};
inline constexpr GuestGlobal g_frame_counter{0x80142AFCu, 4, "g_frame_counter"};  // s32
inline constexpr GuestGlobal g_invulnerable_players{0x80142B00u, 1, "g_invulnerable_players"};
// The resource handle of each model index's loaded model (s16 each).
inline constexpr GuestGlobal g_model_resource_handles{0x80142B08u, 2 * 52, "g_model_resource_handles"};
inline constexpr GuestGlobal g_sound_cmd_queue_buffer{0x80142B70u, 128 * 4, "g_sound_cmd_queue_buffer"};
inline constexpr GuestGlobal g_race_order_ready{0x80142D70u, 2, "g_race_order_ready"};  // s16

inline constexpr GuestGlobal g_progress_snapshot_6{0x80142D78u, 20, "g_progress_snapshot_6"};
// 2751 once thread 7 exists
inline constexpr GuestGlobal g_init_thread_phase{0x80142D90u, 2, "g_init_thread_phase"};  // 2751 once thread 7 exists

inline constexpr GuestGlobal g_surface_grip_mode{0x80142DB0u, 1, "g_surface_grip_mode"};
inline constexpr GuestGlobal g_track_map_vehicles{0x80142DB4u, 6, "g_track_map_vehicles"};  // s8 per slot
inline constexpr GuestGlobal g_progress_snapshot_7{0x80142DC0u, 24, "g_progress_snapshot_7"};
inline constexpr GuestGlobal g_sound_cmd_pool{0x80142DD8u, 128 * 24, "g_sound_cmd_pool"};
inline constexpr GuestGlobal g_vehicle_time_digits{0x801439D8u, 32, "g_vehicle_time_digits"};
inline constexpr GuestGlobal g_vehicle_model_selected{0x801439F8u, 6, "g_vehicle_model_selected"};
inline constexpr GuestGlobal g_port_repeat{0x80143A00u, 16, "g_port_repeat"};
// RaceAssetsRecord: the stage flags and resource slots of the race's asset load (44 bytes).
inline constexpr GuestGlobal g_race_assets{0x80143A10u, 44, "g_race_assets"};
// Its first byte, the final stage done, as the world set-up clears it for a direct reload.
inline constexpr const GuestGlobal& g_race_assets_direct = g_race_assets;
// s16 vehicle index per player-driven vehicle of the race.
inline constexpr GuestGlobal g_player_vehicle_list{0x80143A40u, 6 * 2, "g_player_vehicle_list"};
inline constexpr GuestGlobal g_name_entry_names{0x80143A50u, 52, "g_name_entry_names"};  // 13 bytes per player
inline constexpr GuestGlobal g_path_visited{0x80143A88u, 16 * 4,
                                            "g_path_visited"};  // s32 node per search depth, -1 = main path
inline constexpr GuestGlobal g_lap_clock_digits{0x80143AC8u, 4 * 8, "g_lap_clock_digits"};  // 8 codes per player
inline constexpr GuestGlobal g_sound_start_cmds{0x80143AE8u, 130 * 4, "g_sound_start_cmds"};
// Set when the results must show the series code. A plain address: the sound start command
// array before it is declared 130 words long and would overlap it (at most 128 fit).
inline constexpr std::uint32_t kSeriesCodePending = 0x80143CE8u;
inline constexpr GuestGlobal g_sound_drop_cmds{0x80143CF0u, 128 * 4, "g_sound_drop_cmds"};

inline constexpr GuestGlobal g_code_text{0x80143EF0u, 24, "g_code_text"};
inline constexpr GuestGlobal g_race_lap_target_reached{0x80143F10u, 4, "g_race_lap_target_reached"};
// Non-zero allows the timed end of a multi-player elimination race.
// The same word as the race end test reads it: non-zero allows the timed end of a multi-player elimination race.
inline constexpr const GuestGlobal& g_timed_end_enabled = g_race_lap_target_reached;
// Race support: the switch that lets the wheel effects of every kind run.
inline constexpr GuestGlobal g_effects_switch{0x80143F14u, 1, "g_effects_switch"};

inline constexpr GuestGlobal g_name_entry_active{0x80143F18u, 4, "g_name_entry_active"};  // a byte per player
inline constexpr GuestGlobal g_cheat_mass_offset{0x80143F1Cu, 1, "g_cheat_mass_offset"};
inline constexpr GuestGlobal g_records_values{0x80143F20u, 50, "g_records_values"};  // five 10-byte strings
inline constexpr GuestGlobal g_finish_order{0x80143F54u, 4, "g_finish_order"};       // s8 entry per place
inline constexpr GuestGlobal g_sound_tree{0x80143F58u, 12, "g_sound_tree"};

inline constexpr std::uint32_t kWheelTextures = 0x80143F68u;  // word per texture number
// The one wheel texture a console without the expansion uses on the first six tracks.
inline constexpr std::uint32_t kSmallMemoryWheelTexture = 0x80143FA8u;
// A PoolList of ModelInstances; its used-list head (+0x10) is g_object_chain, the chain of placed objects.
inline constexpr GuestGlobal g_model_instance_pool{0x80143FC8u, 16, "g_model_instance_pool"};
// The same pool as game type 6's course parts see it (130 records).
inline constexpr std::uint32_t kCoursePartPool = g_model_instance_pool.address;
inline constexpr GuestGlobal g_course_object_chain{0x80143FD8u, 4, "g_course_object_chain"};
// g_object_chain: the name the object list runners use for the course object chain.
inline constexpr const GuestGlobal& g_object_chain = g_course_object_chain;
inline constexpr GuestGlobal g_records_names{0x80143FE0u, 20, "g_records_names"};  // five string addresses
inline constexpr GuestGlobal g_race_ticks{0x80143FF4u, 4, "g_race_ticks"};         // s32

inline constexpr GuestGlobal g_sound_free_list{0x80143FF8u, 16, "g_sound_free_list"};
inline constexpr GuestGlobal g_pak_error_callback{0x80144008u, 4, "g_pak_error_callback"};
inline constexpr GuestGlobal g_name_entry_cursor{0x80144010u, 8, "g_name_entry_cursor"};  // s16 per player
inline constexpr GuestGlobal g_lap_counts{0x80144018u, 6, "g_lap_counts"};                // a byte per vehicle
inline constexpr std::uint32_t kPakCheckClock = 0x8014401Cu;             // float: race clock of the last pak check
inline constexpr const GuestGlobal& g_vehicle_laps_done = g_lap_counts;  // the name the results screen gave it
inline constexpr GuestGlobal g_sound_voiced_list{0x80144020u, 16, "g_sound_voiced_list"};

// Game system services: the four Controller Pak port records. The pak service
// (game/system_services/pak_saves/pak_ports.h) owns them; they are declared here, below it, because the
// core services' rumble thread and accessors read them too.
inline constexpr GuestGlobal g_pak_ports{0x80144030u, 772 * 4, "g_pak_ports"};

inline constexpr GuestGlobal g_name_entry_length{0x80144C40u, 8, "g_name_entry_length"};  // s16 per player
inline constexpr GuestGlobal g_sound_channels{0x80144C48u, 4, "g_sound_channels"};
inline constexpr GuestGlobal g_sound_active_list{0x80144C50u, 16, "g_sound_active_list"};
inline constexpr GuestGlobal g_save_handle_cells{0x80144C60u, 256, "g_save_handle_cells"};
inline constexpr GuestGlobal g_save_handle_lists{0x80144D60u, 64, "g_save_handle_lists"};
inline constexpr GuestGlobal g_save_dialog_row{0x80144DA0u, 4, "g_save_dialog_row"};
inline constexpr GuestGlobal g_best_lap_times{0x80144DA8u, 16, "g_best_lap_times"};  // float per player
inline constexpr GuestGlobal g_sound_voice_budget{0x80144DB8u, 4, "g_sound_voice_budget"};
inline constexpr GuestGlobal g_save_handles{0x80144DC0u, 4864, "g_save_handles"};
inline constexpr GuestGlobal g_save_port{0x801460C0u, 1, "g_save_port"};  // s8
inline constexpr GuestGlobal g_sound_voice_release_history{0x801460C8u, 20, "g_sound_voice_release_history"};
inline constexpr GuestGlobal g_save_handle_free_list{0x801460E0u, 16, "g_save_handle_free_list"};
inline constexpr GuestGlobal g_save_dialog_message{0x801460F0u, 1, "g_save_dialog_message"};
inline constexpr GuestGlobal g_sound_channel_count{0x801460F4u, 4, "g_sound_channel_count"};
inline constexpr GuestGlobal g_sound_handle_shift{0x801460F8u, 4, "g_sound_handle_shift"};
inline constexpr GuestGlobal g_save_dialog_question{0x801460FCu, 1, "g_save_dialog_question"};
inline constexpr GuestGlobal g_sound_channel_requests{0x80146100u, 4, "g_sound_channel_requests"};
inline constexpr GuestGlobal g_sound_handle_mask{0x80146104u, 4, "g_sound_handle_mask"};

inline constexpr GuestGlobal g_settings{0x80146108u, 41, "g_settings"};  // s8 per setting
inline constexpr std::uint32_t kMenuEntryFlag = 0x80146127u;  // byte of the settings the mode 0x80 screen toggles
inline constexpr GuestGlobal g_save_dialog_choice{0x80146131u, 1, "g_save_dialog_choice"};
inline constexpr GuestGlobal g_sound_request_free_list{0x80146138u, 16, "g_sound_request_free_list"};
inline constexpr GuestGlobal g_save_dialog_port_notice{0x80146148u, 1, "g_save_dialog_port_notice"};
inline constexpr GuestGlobal g_port_profile_ptrs{0x80146150u, 16, "g_port_profile_ptrs"};
inline constexpr GuestGlobal g_sound_request_list{0x80146160u, 16, "g_sound_request_list"};
inline constexpr GuestGlobal g_sound_listener_free_list{0x80146170u, 16, "g_sound_listener_free_list"};
inline constexpr GuestGlobal g_player_options{0x80146180u, 4, "g_player_options"};
inline constexpr GuestGlobal g_sound_listener_list{0x80146188u, 16, "g_sound_listener_list"};
inline constexpr GuestGlobal g_record_slots{0x80146198u, 20, "g_record_slots"};  // per port, then the new record
inline constexpr GuestGlobal g_sound_emitter_free_list{0x801461B0u, 16, "g_sound_emitter_free_list"};
inline constexpr GuestGlobal g_record_slot_status{0x801461C0u, 16, "g_record_slot_status"};  // s32 per port
inline constexpr GuestGlobal g_text_lock_queue{0x801461D0u, 24, "g_text_lock_queue"};
inline constexpr GuestGlobal g_sound_emitter_list{0x801461E8u, 16, "g_sound_emitter_list"};
inline constexpr GuestGlobal g_main_menu_reached{0x801461F8u, 1, "g_main_menu_reached"};
inline constexpr GuestGlobal g_text_lock_buffer{0x801461FCu, 4, "g_text_lock_buffer"};
inline constexpr GuestGlobal g_sound_voice_limit{0x80146200u, 4, "g_sound_voice_limit"};
inline constexpr GuestGlobal g_viewport_count{0x80146204u, 1, "g_viewport_count"};
inline constexpr GuestGlobal g_byte_80146205{0x80146205u, 1, "g_byte_80146205"};
inline constexpr GuestGlobal g_results_code_box{0x80146208u, 4, "g_results_code_box"};
inline constexpr GuestGlobal g_sprite_desc_records{0x80146210u, 12800, "g_sprite_desc_records"};
inline constexpr GuestGlobal g_sound_configured_byte{0x80149410u, 4, "g_sound_configured_byte"};
inline constexpr GuestGlobal g_startup_seen{0x80149414u, 1, "g_startup_seen"};
inline constexpr GuestGlobal g_unlock_panel_boxes{0x80149418u, 16, "g_unlock_panel_boxes"};
inline constexpr GuestGlobal g_player_score_bytes{0x80149428u, 16, "g_player_score_bytes"};  // four s8 per player
inline constexpr GuestGlobal g_gfx_dl_ptr{0x80149438u, 4, "g_gfx_dl_ptr"};
inline constexpr GuestGlobal g_controller_status{0x80149440u, 16, "g_controller_status"};
inline constexpr GuestGlobal g_sprite_desc_table{0x80149450u, 800, "g_sprite_desc_table"};
inline constexpr GuestGlobal g_course_tree{
    0x80149770u, 4, "g_course_tree"};  // 28-byte quadtree nodes of the course's trigger objects (also g_gdat_chunk)
inline constexpr const GuestGlobal& g_gdat_chunk = g_course_tree;  // the world resource's "GDAT" chunk
inline constexpr GuestGlobal g_title_entries{0x80149774u, 1, "g_title_entries"};
inline constexpr GuestGlobal g_results_page_boxes{0x80149778u, 8, "g_results_page_boxes"};
inline constexpr GuestGlobal g_text_font_slot{0x80149780u, 4, "g_text_font_slot"};  // s32
// Also known as g_input_dir_any.
inline constexpr GuestGlobal g_menu_buttons_repeat{0x80149784u, 4, "g_menu_buttons_repeat"};

inline constexpr GuestGlobal g_sprite_desc_count{0x80149788u, 4, "g_sprite_desc_count"};  // s32
inline constexpr GuestGlobal g_current_track{0x8014978Cu, 1, "g_current_track"};          // s8
inline constexpr GuestGlobal g_gdat_chunk_size{0x80149790u, 4, "g_gdat_chunk_size"};

inline constexpr GuestGlobal g_pak_service_started{0x80149794u, 1, "g_pak_service_started"};
inline constexpr GuestGlobal g_results_pak_boxes{0x80149798u, 12, "g_results_pak_boxes"};
inline constexpr GuestGlobal g_text_glyph_slot{0x801497A4u, 4, "g_text_glyph_slot"};  // s32
inline constexpr GuestGlobal g_input_lock{0x801497A8u, 24, "g_input_lock"};
inline constexpr GuestGlobal g_course_object_keys{
    0x801497C0u, 4, "g_course_object_keys"};  // word array: a CourseObject address or 0 per key
inline constexpr GuestGlobal g_pak_first_scan_done{0x801497C4u, 1, "g_pak_first_scan_done"};
inline constexpr GuestGlobal g_frame_dl_ptr{0x801497C8u, 4, "g_frame_dl_ptr"};
inline constexpr GuestGlobal g_controller_io_lock{0x801497D0u, 24, "g_controller_io_lock"};
inline constexpr GuestGlobal g_sound_listener_byte{0x801497E8u, 1, "g_sound_listener_byte"};
inline constexpr GuestGlobal g_course_object_key_count{0x801497ECu, 4, "g_course_object_key_count"};  // s32
// The world resource's "GTLD" chunk and its size, as the race assets find them.
inline constexpr const GuestGlobal& g_gtld_chunk = g_course_object_keys;
inline constexpr const GuestGlobal& g_gtld_chunk_size = g_course_object_key_count;
inline constexpr GuestGlobal g_text_font_ptr{0x801497F0u, 4, "g_text_font_ptr"};
inline constexpr GuestGlobal g_frame_dl_start{0x801497F4u, 4, "g_frame_dl_start"};
inline constexpr GuestGlobal g_track_polygons{0x801497F8u, 4, "g_track_polygons"};
// The track's model-set chunk; its first word counts the model sets.
inline constexpr GuestGlobal g_model_set_chunk{0x801497FCu, 4, "g_model_set_chunk"};
// The same chunk as the race assets name it: the world directory ("WHDR"), entries after its count.
inline constexpr const GuestGlobal& g_world_dir = g_model_set_chunk;
inline constexpr GuestGlobal g_text_glyph_table{0x80149800u, 4, "g_text_glyph_table"};
inline constexpr GuestGlobal g_sound_sequence_free_list{0x80149808u, 16, "g_sound_sequence_free_list"};
inline constexpr GuestGlobal g_model_set_table{0x80149818u, 4, "g_model_set_table"};
inline constexpr const GuestGlobal& g_world_dir_entries = g_model_set_table;  // g_world_dir + 4
inline constexpr GuestGlobal g_text_glyph_pages{0x80149820u, 16 * 4, "g_text_glyph_pages"};
inline constexpr GuestGlobal g_sound_sequence_list{0x80149860u, 16, "g_sound_sequence_list"};
inline constexpr std::uint32_t kViewRectOneView = 0x80149870u;

inline constexpr GuestGlobal g_text_char_map{0x80149878u, 256 * 2, "g_text_char_map"};    // s16
inline constexpr GuestGlobal g_lap_times{0x80149A78u, 128, "g_lap_times"};                // eight floats per player
inline constexpr GuestGlobal g_input_stick_range{0x80149AF8u, 8, "g_input_stick_range"};  // s8 x, y per port
inline constexpr std::uint32_t kViewRectTwoViews0 = 0x80149B00u;
inline constexpr GuestGlobal g_text_glyph_format{0x80149B08u, 4, "g_text_glyph_format"};  // s32
inline constexpr GuestGlobal g_input_pressed_pending{0x80149B10u, 16, "g_input_pressed_pending"};
inline constexpr std::uint32_t kViewRectTwoViews1 = 0x80149B20u;
inline constexpr GuestGlobal g_text_glyph_size{0x80149B28u, 4, "g_text_glyph_size"};  // s32
inline constexpr GuestGlobal g_input_buttons_prev{0x80149B30u, 16, "g_input_buttons_prev"};
inline constexpr std::uint32_t kViewRectFourViews0 = 0x80149B40u;
inline constexpr GuestGlobal g_text_color{0x80149B48u, 4, "g_text_color"};

inline constexpr GuestGlobal g_input_stick_raw{0x80149B50u, 8, "g_input_stick_raw"};  // s8 x, y per port
inline constexpr std::uint32_t kViewRectFourViews1 = 0x80149B58u;
inline constexpr GuestGlobal g_text_line_spacing{0x80149B60u, 1, "g_text_line_spacing"};
inline constexpr GuestGlobal g_controller_button_events{0x80149B64u, 4, "g_controller_button_events"};
inline constexpr std::uint32_t kViewRectFourViews2 = 0x80149B68u;
inline constexpr GuestGlobal g_text_char_spacing{0x80149B70u, 1, "g_text_char_spacing"};
inline constexpr GuestGlobal g_controller_stick_to_buttons{0x80149B74u, 4, "g_controller_stick_to_buttons"};
inline constexpr std::uint32_t kViewRectFourViews3 = 0x80149B78u;
// The placements of the track's model set.
inline constexpr GuestGlobal g_model_placements{0x80149B80u, 4, "g_model_placements"};
inline constexpr const GuestGlobal& g_world_data = g_model_placements;  // the current track's world data
inline constexpr GuestGlobal g_options_page_rows{0x80149B84u, 2, "g_options_page_rows"};  // s16
inline constexpr GuestGlobal g_text_flags{0x80149B88u, 4, "g_text_flags"};

inline constexpr GuestGlobal g_repeat_ticks{0x80149B90u, 128 * 4, "g_repeat_ticks"};    // per port, per button bit
inline constexpr GuestGlobal g_track_first_node{0x80149D90u, 2, "g_track_first_node"};  // s16
// The same halfword as the race assets name it: -1 before the world is built.
inline constexpr const GuestGlobal& g_world_build_result = g_track_first_node;
inline constexpr GuestGlobal g_text_cursor_x{0x80149D92u, 2, "g_text_cursor_x"};
inline constexpr GuestGlobal g_model_current_placement{0x80149D94u, 4, "g_model_current_placement"};
inline constexpr GuestGlobal g_race_menu_cursor{0x80149D98u, 4, "g_race_menu_cursor"};      // pause-menu entry 0..7
inline constexpr GuestGlobal g_options_page_count{0x80149D9Cu, 2, "g_options_page_count"};  // s16
inline constexpr GuestGlobal g_text_cursor_y{0x80149D9Eu, 2, "g_text_cursor_y"};
inline constexpr GuestGlobal g_text_font_number{0x80149DA0u, 1, "g_text_font_number"};
inline constexpr GuestGlobal g_options_page_top{0x80149DA2u, 2, "g_options_page_top"};       // s16
inline constexpr GuestGlobal g_player_page_arrows{0x80149DA8u, 40, "g_player_page_arrows"};  // u8 per view and row
inline constexpr GuestGlobal g_text_queue_used{0x80149DD0u, 4, "g_text_queue_used"};         // s32
inline constexpr GuestGlobal g_assign_conflict{0x80149DD4u, 4, "g_assign_conflict"};
inline constexpr GuestGlobal g_text_queue{0x80149DD8u, 800, "g_text_queue"};
inline constexpr GuestGlobal g_player_page_selected{0x8014A0F8u, 8, "g_player_page_selected"};    // s16 per view
inline constexpr GuestGlobal g_player_page_first_row{0x8014A100u, 8, "g_player_page_first_row"};  // s16 per view

inline constexpr GuestGlobal g_player_count{0x8014A108u, 2, "g_player_count"};                    // s16
inline constexpr GuestGlobal g_player_page_row_limit{0x8014A10Au, 2, "g_player_page_row_limit"};  // s16
inline constexpr GuestGlobal g_assign_started{0x8014A10Cu, 4, "g_assign_started"};
inline constexpr GuestGlobal g_game_type{0x8014A110u, 4, "g_game_type"};
inline constexpr GuestGlobal g_player_records{0x8014A118u, 76 * 4, "g_player_records"};

inline constexpr GuestGlobal g_gfx_render_mode{0x8014A248u, 4, "g_gfx_render_mode"};  // s32, -1 none
inline constexpr GuestGlobal g_vehicle_race_records{0x8014A250u, 12336, "g_vehicle_race_records"};
inline constexpr std::uint32_t kCoursePartRecords = 0x8014D280u;  // 130 records of 112 bytes
inline constexpr GuestGlobal g_result_tie_count{0x80150B60u, 4, "g_result_tie_count"};
// The same word as the results read it.
inline constexpr const GuestGlobal& g_result_number = g_result_tie_count;
// Cleared when the race records are reset.
inline constexpr GuestGlobal g_race_reset_word_a{0x80150B64u, 4, "g_race_reset_word_a"};
inline constexpr GuestGlobal g_result_tie_flags{0x80150B68u, 4, "g_result_tie_flags"};
inline constexpr GuestGlobal g_view_records{0x80150B70u, 152 * 4, "g_view_records"};
// A copy of g_race_restart (the text-off byte) taken by the race asset reset.
inline constexpr GuestGlobal g_race_text_off_latched{0x80150DD0u, 1, "g_race_text_off_latched"};
inline constexpr GuestGlobal g_progress_table_1{0x80150DD8u, 76, "g_progress_table_1"};
inline constexpr GuestGlobal g_instance_pool_counts{0x80150E28u, 8, "g_instance_pool_counts"};  // s8 per pool
inline constexpr GuestGlobal g_progress_table_2{0x80150E30u, 52, "g_progress_table_2"};
inline constexpr GuestGlobal g_instance_pools{0x80150E68u, 32, "g_instance_pools"};  // heap block per pool
inline constexpr GuestGlobal g_progress_table_3{0x80150E88u, 16, "g_progress_table_3"};
inline constexpr GuestGlobal g_instance_pool_cursors{0x80150E98u, 32, "g_instance_pool_cursors"};
// The model placement's names for the pools' counts and next-record words (a byte and a word per part type).
inline constexpr const GuestGlobal& g_model_type_counts = g_instance_pool_counts;
// Pool 5's word of g_instance_pools: the address of part type 5's 16 records.
inline constexpr GuestGlobal g_model_type5_records{g_instance_pools.address + 5 * 4, 4, "g_model_type5_records"};
inline constexpr const GuestGlobal& g_model_type_data_next = g_instance_pool_cursors;
inline constexpr GuestGlobal g_progress_table_4{0x80150EB8u, 32, "g_progress_table_4"};
inline constexpr GuestGlobal g_progress_table_5{0x80150ED8u, 36, "g_progress_table_5"};
// Also known as g_rank_mode_setting.
inline constexpr GuestGlobal g_setting_26{0x80150EFCu, 1, "g_setting_26"};
inline constexpr GuestGlobal g_progress_table_6{0x80150F00u, 20, "g_progress_table_6"};
// The record screen reads its event records (64 bytes each) from here when no note is chosen.
inline constexpr std::uint32_t kRecordEventTable = 0x80150F10u;
// Also known as g_rank_mode.
inline constexpr GuestGlobal g_pace_mode{0x80150F14u, 1, "g_pace_mode"};
inline constexpr GuestGlobal g_si_event_messages{0x80150F18u, 32, "g_si_event_messages"};
inline constexpr GuestGlobal g_box_transforms{0x80150F38u, 4, "g_box_transforms"};
// The same word as the computer drivers and the course instances read it: the address of the
// 64-byte object transform records.
inline constexpr const GuestGlobal& g_object_transforms = g_box_transforms;
inline constexpr GuestGlobal g_progress_table_7{0x80150F40u, 24, "g_progress_table_7"};
inline constexpr GuestGlobal g_si_event_message{0x80150F58u, 2, "g_si_event_message"};
// Transform records the course instances set-up allocates (the models flagged for one).
inline constexpr GuestGlobal g_model_flagged_count{0x80150F78u, 4, "g_model_flagged_count"};  // s32
inline constexpr GuestGlobal g_progress_table_8{0x80150F7Cu, 4, "g_progress_table_8"};
inline constexpr GuestGlobal g_object_transform_count{0x80150F80u, 4, "g_object_transform_count"};  // records in use
// Cleared by the course instances set-up; the instance update and the vehicle proximity test use it.
inline constexpr const GuestGlobal& g_instance_update_word = g_object_transform_count;
inline constexpr GuestGlobal g_group_records{0x80150F88u, 12 * 96, "g_group_records"};
inline constexpr std::uint32_t kGroupListValues = 0x80150F8Cu;
// Record tables cleared with the ranking times (the sizes of the save data's record sections).
// The record screen's arena records (24 bytes each) and count records (12 bytes each).
inline constexpr std::uint32_t kRecordArenaTable = 0x801513B8u;
// Cleared when the race records are reset.
inline constexpr GuestGlobal g_race_reset_word_b{0x80151408u, 4, "g_race_reset_word_b"};
inline constexpr GuestGlobal g_ranking_records_14_to_17{0x80151410u, 256, "g_ranking_records_14_to_17"};
inline constexpr std::uint32_t kRecordCountTable = 0x801514E8u;
inline constexpr GuestGlobal g_race_factors_a{0x80151510u, 24, "g_race_factors_a"};
// Game type 6: per owner 0..3 four mine words (0 = free) and the number of mines held.
inline constexpr GuestGlobal g_mine_owner_slots{0x80151528u, 4 * 20, "g_mine_owner_slots"};
inline constexpr GuestGlobal g_ranking_records_6_to_13{0x80151578u, 96, "g_ranking_records_6_to_13"};
inline constexpr GuestGlobal g_race_factors_b{0x801515D8u, 24, "g_race_factors_b"};
inline constexpr GuestGlobal g_model_type6_tagged_count{0x801515F0u, 4, "g_model_type6_tagged_count"};
inline constexpr GuestGlobal g_ranking_record_18{0x801515F8u, 24, "g_ranking_record_18"};
// The next progress bit numbers handed to the alternate and the normal collectables.
inline constexpr GuestGlobal g_token_alt_bits_next{0x80151610u, 4, "g_token_alt_bits_next"};
inline constexpr GuestGlobal g_ranking_entries{0x80151618u, 112, "g_ranking_entries"};
inline constexpr GuestGlobal g_model_type6_plain_count{0x80151688u, 4, "g_model_type6_plain_count"};
inline constexpr GuestGlobal g_group_lists{0x80151690u, 12 * 60, "g_group_lists"};
inline constexpr GuestGlobal g_sound_disabled{0x80151960u, 1, "g_sound_disabled"};
inline constexpr GuestGlobal g_token_bits_next{0x80151964u, 4, "g_token_bits_next"};
// Cleared with the ranking tables at start-up.
inline constexpr GuestGlobal g_ranking_reset_block_a{0x80151968u, 260, "g_ranking_reset_block_a"};
inline constexpr GuestGlobal g_sound_bank_number{0x80151A6Cu, 4, "g_sound_bank_number"};
// Game type 6: the heap block holding the pending trigger items.
inline constexpr GuestGlobal g_pending_trigger_storage{0x80151A70u, 4, "g_pending_trigger_storage"};
// Cleared with the ranking tables at start-up.
inline constexpr GuestGlobal g_ranking_reset_block_b{0x80151A78u, 40, "g_ranking_reset_block_b"};

inline constexpr GuestGlobal g_draw_distance{0x80151AA0u, 4, "g_draw_distance"};  // float
inline constexpr GuestGlobal g_pending_triggers{
    0x80151AA8u, 24, "g_pending_triggers"};  // PoolList of game type 6's pending trigger items
inline constexpr GuestGlobal g_records_holders{0x80151AC0u, 15, "g_records_holders"};  // five s8 per category
inline constexpr GuestGlobal g_view_count{0x80151AD0u, 2, "g_view_count"};             // s16

inline constexpr GuestGlobal g_sound_bank_slot{0x80151AD4u, 4, "g_sound_bank_slot"};
inline constexpr GuestGlobal g_camera_roll_flag{0x80151AD8u, 1, "g_camera_roll_flag"};
inline constexpr GuestGlobal g_sound_bank_data{0x80151ADCu, 4, "g_sound_bank_data"};
inline constexpr GuestGlobal g_retraces_since_frame{0x80151AE0u, 4, "g_retraces_since_frame"};
inline constexpr GuestGlobal g_texture_tables{0x80151AE8u, 8 * 64, "g_texture_tables"};
inline constexpr GuestGlobal g_route_table_data{
    0x80151CE8u, 812, "g_route_table_data"};  // RouteTable: 12-byte header, ten 80-byte records
inline constexpr GuestGlobal g_laps_left_announced{0x80152014u, 1, "g_laps_left_announced"};  // s8
// The same byte as the lap bookkeeping reads it.
inline constexpr const GuestGlobal& g_race_laps_byte = g_laps_left_announced;
inline constexpr GuestGlobal g_final_stretch{0x80152015u, 1, "g_final_stretch"};
inline constexpr GuestGlobal g_lead_sound_time{0x80152018u, 4, "g_lead_sound_time"};
inline constexpr GuestGlobal g_track_vertices{
    0x8015201Cu, 4, "g_track_vertices"};  // address of the 8-byte track points (also g_track_points)
inline constexpr GuestGlobal g_recording_list{0x80152020u, 16, "g_recording_list"};  // key at link record +4
inline constexpr GuestGlobal g_pace_level{0x80152030u, 1, "g_pace_level"};
inline constexpr GuestGlobal g_player_leading{0x80152031u, 1, "g_player_leading"};
// Also known as g_start_countdown.
inline constexpr GuestGlobal g_countdown_number{0x80152032u, 2, "g_countdown_number"};  // s16, -1 none
inline constexpr GuestGlobal g_track_sections{0x80152034u, 4, "g_track_sections"};
// Four 120-byte records, one per player: room for six would run into the previous positions.
inline constexpr GuestGlobal g_vehicle_event_records{0x80152038u, 480, "g_vehicle_event_records"};
inline constexpr std::uint32_t kVehiclePrevPositions = 0x80152218u;  // Vec3 per vehicle
inline constexpr GuestGlobal g_track_cell_lists{0x80152460u, 4, "g_track_cell_lists"};
inline constexpr GuestGlobal g_sound_group_chain{0x80152464u, 4, "g_sound_group_chain"};
inline constexpr GuestGlobal g_track_vertex_lists{0x80152568u, 4, "g_track_vertex_lists"};
inline constexpr GuestGlobal g_type6_side_out{0x8015256Cu, 4, "g_type6_side_out"};  // byte per side
// Also known as g_track_mirrored.
inline constexpr GuestGlobal g_model_variant_option{0x80152570u, 1, "g_model_variant_option"};
inline constexpr const GuestGlobal& g_track_variant = g_model_variant_option;  // the track's second variant
inline constexpr GuestGlobal g_track_tagged_polygons{
    0x801525ECu, 4, "g_track_tagged_polygons"};  // 32-byte track patches (also g_track_mover_groups)
inline constexpr GuestGlobal g_camera_cut{0x80152574u, 4, "g_camera_cut"};  // u8 per view
inline constexpr GuestGlobal g_sim_enabled{0x801525F0u, 2, "g_sim_enabled"};
inline constexpr GuestGlobal g_race_end_timer{0x801525F4u, 4, "g_race_end_timer"};              // float
inline constexpr GuestGlobal g_camera_contact_count{0x801525F8u, 4, "g_camera_contact_count"};  // u8 per view
inline constexpr GuestGlobal g_sound_group_work{0x801525FCu, 4, "g_sound_group_work"};
inline constexpr GuestGlobal g_track_tagged_polygon_count{0x8015267Cu, 2, "g_track_tagged_polygon_count"};  // u16
inline constexpr GuestGlobal g_camera_ground_compression{0x80152680u, 16, "g_camera_ground_compression"};
inline constexpr GuestGlobal g_sound_res8_data{0x80152690u, 4, "g_sound_res8_data"};
// Also known as g_vehicle_save_cells.
inline constexpr GuestGlobal g_player_save_handles{0x80152698u, 16, "g_player_save_handles"};
inline constexpr GuestGlobal g_camera_sway{0x801526A8u, 48, "g_camera_sway"};  // Vec3 per view
// g_view_offsets: the race frame's name for the sway vectors it clears after a respawn.
inline constexpr const GuestGlobal& g_view_offsets = g_camera_sway;
inline constexpr GuestGlobal g_sound_res7_data{0x801526D8u, 4, "g_sound_res7_data"};
inline constexpr GuestGlobal g_track_data_ptr{0x801526DCu, 4, "g_track_data_ptr"};
inline constexpr GuestGlobal g_camera_height{0x801526E0u, 16, "g_camera_height"};  // float per view
inline constexpr GuestGlobal g_track_header{0x801526F0u, 4, "g_track_header"};
inline constexpr GuestGlobal g_camera_distance{0x801526F8u, 16, "g_camera_distance"};  // float per view
inline constexpr GuestGlobal g_camera_lag{0x80152708u, 16, "g_camera_lag"};            // float per view
inline constexpr GuestGlobal g_players_done{0x80152718u, 1, "g_players_done"};
// The same byte as the vehicle step reads it.
inline constexpr const GuestGlobal& g_players_finished = g_players_done;
inline constexpr GuestGlobal g_camera_lag_base{0x80152720u, 16, "g_camera_lag_base"};  // float per view
inline constexpr GuestGlobal g_input_lock_message{0x80152730u, 4, "g_input_lock_message"};
inline constexpr GuestGlobal g_race_laps{0x80152734u, 2, "g_race_laps"};
inline constexpr GuestGlobal g_type4_end_flag{0x80152738u, 4,
                                              "g_type4_end_flag"};  // s32: 1 once game type 4's end delay has run out
// The same word as the race set-up clears it.
inline constexpr const GuestGlobal& g_type4_word_b = g_type4_end_flag;
// Game type 4's end flag (s32); the race end test reads its low half.
// The same flag as the race end test reads its low half.
inline constexpr const GuestGlobal& g_game_type4_end = g_type4_end_flag;
inline constexpr GuestGlobal g_options_page_pointer_speed{0x8015273Cu, 4, "g_options_page_pointer_speed"};  // float
inline constexpr GuestGlobal g_options_page_row_speed{0x80152740u, 4, "g_options_page_row_speed"};          // float
inline constexpr GuestGlobal g_race_record_count{0x80152744u, 1, "g_race_record_count"};                    // s8
inline constexpr const GuestGlobal& g_race_entry_count = g_race_record_count;  // the race flow's name

inline constexpr GuestGlobal g_game_clock{0x80152748u, 4, "g_game_clock"};  // float, seconds
inline constexpr GuestGlobal g_vehicle_list_b_count{0x8015274Cu, 2, "g_vehicle_list_b_count"};
// The same count as the simulation step's schedule reads it: computer vehicles still racing.
inline constexpr const GuestGlobal& g_cpu_vehicle_count = g_vehicle_list_b_count;
inline constexpr GuestGlobal g_rsp_task_done{0x80152750u, 24, "g_rsp_task_done"};
inline constexpr GuestGlobal g_vehicle_list_a_count{0x80152768u, 2, "g_vehicle_list_a_count"};
// The same list as the route choice reads it: the computer drivers' vehicle indices.
inline constexpr const GuestGlobal& g_cpu_driver_count = g_vehicle_list_a_count;
inline constexpr GuestGlobal g_rsp_task_done_buffer{0x8015276Cu, 4, "g_rsp_task_done_buffer"};
inline constexpr GuestGlobal g_heap_lock{0x80152770u, 24, "g_heap_lock"};
inline constexpr GuestGlobal g_retrace_callback_queue{0x80152788u, 24, "g_retrace_callback_queue"};
inline constexpr GuestGlobal g_heap_lock_message{0x801527A0u, 4, "g_heap_lock_message"};
inline constexpr GuestGlobal g_path_point_total{0x801527A4u, 2, "g_path_point_total"};
inline constexpr GuestGlobal g_retrace_callback_messages{0x801527A8u, 32, "g_retrace_callback_messages"};
inline constexpr GuestGlobal g_heap_list{0x801527C8u, 4, "g_heap_list"};
inline constexpr GuestGlobal g_route_list_counts{0x801527D0u, 8, "g_route_list_counts"};  // u16 per driving route
inline constexpr GuestGlobal g_vehicle_list_a{0x801527D8u, 12, "g_vehicle_list_a"};
inline constexpr const GuestGlobal& g_cpu_driver_list = g_vehicle_list_a;
inline constexpr GuestGlobal g_controller_io_lock_message{0x801527E4u, 4, "g_controller_io_lock_message"};
// The signed distance (a float per vehicle) to the next route gate's plane at the step before.
inline constexpr GuestGlobal g_checkpoint_distance{0x801527E8u, 4 * 6, "g_checkpoint_distance"};
inline constexpr GuestGlobal g_lap_line_distance{0x80152800u, 4, "g_lap_line_distance"};  // float
inline constexpr GuestGlobal g_vehicle_list_b{0x80152808u, 12, "g_vehicle_list_b"};
inline constexpr GuestGlobal g_vehicle_records{0x80152818u, 5712, "g_vehicle_records"};
inline constexpr GuestGlobal g_chunk_dma_queue{0x80153E68u, 24, "g_chunk_dma_queue"};
inline constexpr GuestGlobal g_path_nodes_source{0x80153E80u, 4,
                                                 "g_path_nodes_source"};  // 0 when the track has no path nodes
inline constexpr GuestGlobal g_model_entries{0x80153E88u, 13 * 8, "g_model_entries"};
inline constexpr GuestGlobal g_chunk_dma_queue_message{0x80153EF0u, 4, "g_chunk_dma_queue_message"};
inline constexpr GuestGlobal g_route_list_nodes{0x80153EF8u, 16,
                                                "g_route_list_nodes"};  // first RouteNode per driving route
inline constexpr GuestGlobal g_chunk_dma_request{0x80153F10u, 16, "g_chunk_dma_request"};
inline constexpr GuestGlobal g_route_data_source{0x80153F20u, 4,
                                                 "g_route_data_source"};  // the route block the route loaders read
inline constexpr GuestGlobal g_driver_steer{0x80153F28u, 24, "g_driver_steer"};  // float per vehicle
inline constexpr GuestGlobal g_driver_brake{0x80153F48u, 24, "g_driver_brake"};  // float per vehicle
inline constexpr GuestGlobal g_text_queue_color{0x80153F60u, 4, "g_text_queue_color"};
inline constexpr GuestGlobal g_driver_throttle{0x80153F68u, 24, "g_driver_throttle"};         // float per vehicle
inline constexpr GuestGlobal g_text_queue_alpha{0x80153F80u, 4, "g_text_queue_alpha"};        // float
inline constexpr GuestGlobal g_driver_aim_last{0x80153F88u, 72, "g_driver_aim_last"};         // Vec3 per vehicle
inline constexpr GuestGlobal g_text_queue_cursor_x{0x80153FD0u, 2, "g_text_queue_cursor_x"};  // s16
inline constexpr GuestGlobal g_control_pages{0x80153FD8u, 4 * 88, "g_control_pages"};         // 88 a port
inline constexpr GuestGlobal g_driver_aim_base{0x80154138u, 72, "g_driver_aim_base"};         // Vec3 per vehicle
inline constexpr GuestGlobal g_text_queue_cursor_y{0x80154180u, 2, "g_text_queue_cursor_y"};  // s16
inline constexpr GuestGlobal g_route_choice_turn{0x80154182u, 2, "g_route_choice_turn"};      // s16, -1 nobody yet
inline constexpr GuestGlobal g_text_queue_font{0x80154184u, 1, "g_text_queue_font"};          // s8
inline constexpr GuestGlobal g_camera_fov{0x80154188u, 4, "g_camera_fov"};                    // float, degrees
inline constexpr GuestGlobal g_player_page_state{0x8015418Cu, 4, "g_player_page_state"};      // u8 per view
inline constexpr GuestGlobal g_route_choice_time{0x80154190u, 4, "g_route_choice_time"};      // float, race clock
// The vehicle index (s16) of each computer vehicle still racing.
// The same list as the simulation step's schedule reads it: the vehicle index (s16) of each computer vehicle still racing.
inline constexpr const GuestGlobal& g_cpu_vehicle_list = g_vehicle_list_b;
inline constexpr GuestGlobal g_cpu_schedule_row{0x80153E84u, 2, "g_cpu_schedule_row"};            // s16
inline constexpr GuestGlobal g_cpu_schedule_base_row{0x80153F08u, 2, "g_cpu_schedule_base_row"};  // s16
// The same word as the simulation step reads it.
inline constexpr const GuestGlobal& g_track_data = g_route_data_source;
inline constexpr GuestGlobal g_cpu_schedule_col{0x80153F24u, 2, "g_cpu_schedule_col"};  // s16
inline constexpr GuestGlobal g_cpu_step_cursor{0x80153F40u, 2, "g_cpu_step_cursor"};    // s16

inline constexpr GuestGlobal g_player_vehicle_count{0x80153FD2u, 2, "g_player_vehicle_count"};  // s16
// g_race_player_count: the earlier name of g_player_vehicle_count.
inline constexpr const GuestGlobal& g_race_player_count = g_player_vehicle_count;
inline constexpr GuestGlobal g_text_queue_line_spacing{0x80154194u, 1, "g_text_queue_line_spacing"};  // s8
inline constexpr GuestGlobal g_race_hud_descs{0x80154198u, 4, "g_race_hud_descs"};
inline constexpr GuestGlobal g_text_queue_char_spacing{0x8015419Cu, 1, "g_text_queue_char_spacing"};  // s8
inline constexpr GuestGlobal g_race_hud_chain{0x801541A0u, 4, "g_race_hud_chain"};
// Also known as g_hud_split_group.
inline constexpr GuestGlobal g_race_hud_aux_descs{0x801541A4u, 4, "g_race_hud_aux_descs"};
inline constexpr GuestGlobal g_race_item_icons{0x801541A8u, 4 * 104, "g_race_item_icons"};
inline constexpr GuestGlobal g_route_point_index{
    0x80154348u, 2, "g_route_point_index"};  // s16 main path point of the placement with mode bit 0x8
// The same halfword as the race assets name it.
inline constexpr const GuestGlobal& g_start_path_point = g_route_point_index;
inline constexpr GuestGlobal g_race_hud_view_words{0x80154350u, 16, "g_race_hud_view_words"};  // a word per view
inline constexpr GuestGlobal g_race_hud_word{0x80154360u, 4, "g_race_hud_word"};
inline constexpr GuestGlobal g_countdown_elements{0x80154368u, 16, "g_countdown_elements"};
inline constexpr GuestGlobal g_rumble_queue{0x80154378u, 24, "g_rumble_queue"};
inline constexpr GuestGlobal g_respawn_blend_time{0x80154390u, 4, "g_respawn_blend_time"};  // float, seconds
inline constexpr GuestGlobal g_demo_caption_index{0x80154394u, 4, "g_demo_caption_index"};  // s32
inline constexpr GuestGlobal g_countdown_image{0x80154398u, 2, "g_countdown_image"};
inline constexpr GuestGlobal g_rumble_queue_message{0x8015439Cu, 4, "g_rumble_queue_message"};
inline constexpr GuestGlobal g_demo_caption_corner{0x801543A0u, 4, "g_demo_caption_corner"};  // s32
inline constexpr GuestGlobal g_countdown_shown{0x801543A4u, 2, "g_countdown_shown"};
inline constexpr GuestGlobal g_demo_caption_width{0x801543A8u, 4, "g_demo_caption_width"};   // s32
inline constexpr GuestGlobal g_lap_length{0x801543ACu, 4, "g_lap_length"};                   // float
inline constexpr GuestGlobal g_demo_caption_lines{0x801543B0u, 4, "g_demo_caption_lines"};   // s32
inline constexpr GuestGlobal g_view_warning_since{0x801543B8u, 16, "g_view_warning_since"};  // float per view
inline constexpr GuestGlobal g_race_difficulty{0x801543C8u, 1, "g_race_difficulty"};

inline constexpr GuestGlobal g_race_vehicle_count{0x801543CAu, 2, "g_race_vehicle_count"};  // s16
inline constexpr GuestGlobal g_race_clock{0x801543CCu, 4, "g_race_clock"};                  // float, seconds
inline constexpr GuestGlobal g_sound_page_pointer_speed{0x801543D0u, 4, "g_sound_page_pointer_speed"};  // float
inline constexpr std::uint32_t kCoursePlayer = 0x801543D4u;
inline constexpr std::uint32_t kCourseEntries = 0x801543D8u;
inline constexpr std::uint32_t kEntrantRecords = 0x80154450u;                            // six EntrantRecords
inline constexpr GuestGlobal g_player_page_form{0x80154618u, 16, "g_player_page_form"};  // s32 per view
inline constexpr std::uint32_t kCourseEntryIndex = 0x80154628u;
inline constexpr GuestGlobal g_caption_page_time{0x8015462Cu, 4, "g_caption_page_time"};  // float, seconds per page
inline constexpr GuestGlobal g_assign_objects_fresh{0x80154630u, 16, "g_assign_objects_fresh"};
inline constexpr GuestGlobal g_progress_total{0x80154640u, 1, "g_progress_total"};             // s8
inline constexpr GuestGlobal g_caption_next_time{0x80154644u, 4, "g_caption_next_time"};       // float, elapsed seconds
inline constexpr GuestGlobal g_assign_marker_speed{0x80154648u, 16, "g_assign_marker_speed"};  // float per player
inline constexpr GuestGlobal g_series_rng{0x80154658u, 4, "g_series_rng"};
inline constexpr GuestGlobal g_vehicle_effect_records{0x80154660u, 2400, "g_vehicle_effect_records"};
inline constexpr GuestGlobal g_assign_row_speed{0x80154FC0u, 16, "g_assign_row_speed"};  // float per player
inline constexpr GuestGlobal g_series_track_uses{0x80154FD0u, 8, "g_series_track_uses"};
inline constexpr GuestGlobal g_effect_objects{0x80154FD8u, 360, "g_effect_objects"};
inline constexpr GuestGlobal g_code_levels{0x80155140u, 4, "g_code_levels"};
inline constexpr GuestGlobal g_code_values{0x80155148u, 48, "g_code_values"};
inline constexpr GuestGlobal g_camera_prev_dir{0x80155178u, 48, "g_camera_prev_dir"};            // Vec3 per view
inline constexpr GuestGlobal g_camera_prev_up{0x801551A8u, 48, "g_camera_prev_up"};              // Vec3 per view
inline constexpr GuestGlobal g_camera_heading_blend{0x801551D8u, 16, "g_camera_heading_blend"};  // float per view
inline constexpr GuestGlobal g_frame_callbacks{0x801551E8u, 40, "g_frame_callbacks"};

// The PoolList header of the element instance list.
inline constexpr GuestGlobal g_camera_up_blend{0x80155210u, 16, "g_camera_up_blend"};  // float per view
inline constexpr GuestGlobal g_ui_element_list{0x80155220u, 0x18, "g_ui_element_list"};

inline constexpr GuestGlobal g_rsp_task{0x80155238u, 88, "g_rsp_task"};
inline constexpr GuestGlobal g_wheel_mark_states{0x80155290u, 2208, "g_wheel_mark_states"};
inline constexpr std::uint32_t kWheelMarkNodeStorage = 0x80155B30u;  // 100 nodes of 36 bytes
inline constexpr GuestGlobal g_censor_word_start{0x80156940u, 4, "g_censor_word_start"};
inline constexpr GuestGlobal g_menu_buttons_held{0x80156944u, 4, "g_menu_buttons_held"};
// Also known as g_input_pressed_any.
inline constexpr GuestGlobal g_menu_buttons_pressed{0x8015694Cu, 4, "g_menu_buttons_pressed"};

inline constexpr GuestGlobal g_port_stick{0x80156958u, 32, "g_port_stick"};  // float x, y per port
inline constexpr GuestGlobal g_port_held{0x80156978u, 16, "g_port_held"};
inline constexpr GuestGlobal g_adjust_info_width{0x80156988u, 2, "g_adjust_info_width"};  // s16
inline constexpr GuestGlobal g_race_control_player{0x8015698Cu, 4, "g_race_control_player"};

inline constexpr GuestGlobal g_scene_node_count{0x80156990u, 4, "g_scene_node_count"};  // s32
// Also known as g_expanded_memory.
inline constexpr GuestGlobal g_ram_expanded{0x80156994u, 1, "g_ram_expanded"};
inline constexpr const GuestGlobal& g_high_memory = g_ram_expanded;
inline constexpr GuestGlobal g_port_pressed{0x80156998u, 16, "g_port_pressed"};

inline constexpr GuestGlobal g_scene_node_high_mark{0x801569A8u, 4, "g_scene_node_high_mark"};  // s32
inline constexpr GuestGlobal g_load_request_slot{0x801569ACu, 4, "g_load_request_slot"};
inline constexpr GuestGlobal g_vehicle_aux_records{
    0x801569B8u, 4 * 124, "g_vehicle_aux_records"};  // the stunt detectors' state, one 124-byte record per player
// The same records as the race set-up clears them.
inline constexpr const GuestGlobal& g_type4_aux_records = g_vehicle_aux_records;
inline constexpr GuestGlobal g_adjust_question_width{0x801569B0u, 2, "g_adjust_question_width"};  // s16
inline constexpr GuestGlobal g_transform_slot_count{0x80156BACu, 4, "g_transform_slot_count"};
inline constexpr GuestGlobal g_load_request_queue{0x80156BB0u, 24, "g_load_request_queue"};
inline constexpr GuestGlobal g_type4_rotation_reversed_first{
    0x80156BC8u, 4, "g_type4_rotation_reversed_first"};  // rotation component 0 changed direction this frame
inline constexpr GuestGlobal g_transform_slot_high{0x80156BD0u, 4, "g_transform_slot_high"};
inline constexpr GuestGlobal g_load_request_message{0x80156BD4u, 4, "g_load_request_message"};
inline constexpr GuestGlobal g_type4_rotation_reversed_second{0x80156BD8u, 4,
                                                              "g_type4_rotation_reversed_second"};  // component 1
inline constexpr GuestGlobal g_hud_show_track_map{0x80156BDCu, 1, "g_hud_show_track_map"};
inline constexpr GuestGlobal g_frame_gfx_tasks{0x80156BE0u, 256, "g_frame_gfx_tasks"};
inline constexpr GuestGlobal g_bbox_vertex_count{0x80156CE0u, 4, "g_bbox_vertex_count"};
inline constexpr GuestGlobal g_type4_rotation_reversed_third{0x80156CE4u, 4,
                                                             "g_type4_rotation_reversed_third"};  // component 2
inline constexpr GuestGlobal g_hud_show_radar{0x80156CE8u, 1, "g_hud_show_radar"};
inline constexpr GuestGlobal g_color_buffer_0{0x80156CECu, 4, "g_color_buffer_0"};

// Four ControllerState records of 16 bytes, the latest read of each port.
inline constexpr GuestGlobal g_controller_states{0x80156CF0u, 64, "g_controller_states"};

inline constexpr GuestGlobal g_bbox_vertex_high{0x80156D30u, 4, "g_bbox_vertex_high"};
inline constexpr GuestGlobal g_resource_slots{0x80156D38u, 1280,
                                              "g_resource_slots"};  // 64 ResourceSlot records of 20 bytes
inline constexpr GuestGlobal g_type4_wheels_down{0x80157238u, 4, "g_type4_wheels_down"};  // wheels in contact, 0..4
inline constexpr GuestGlobal g_hud_show_times{0x8015723Cu, 1, "g_hud_show_times"};
inline constexpr GuestGlobal g_color_buffer_1{0x80157240u, 4, "g_color_buffer_1"};
// Also known as g_menu_abort.
inline constexpr GuestGlobal g_screen_abort{0x80157244u, 1, "g_screen_abort"};
inline constexpr GuestGlobal g_bound_vertices{0x80157248u, 16 * 1024, "g_bound_vertices"};
inline constexpr GuestGlobal g_type4_left_wheels_down{0x8015B248u, 4, "g_type4_left_wheels_down"};  // of wheels 0 and 2
inline constexpr GuestGlobal g_hud_clock_enabled{0x8015B24Cu, 1, "g_hud_clock_enabled"};
inline constexpr GuestGlobal g_frame_mem_base{0x8015B250u, 4, "g_frame_mem_base"};

inline constexpr GuestGlobal g_scene_root{0x8015B254u, 2, "g_scene_root"};  // s16
inline constexpr GuestGlobal g_type4_right_wheels_down{0x8015B258u, 4,
                                                       "g_type4_right_wheels_down"};  // of wheels 1 and 3
inline constexpr GuestGlobal g_hud_gauges_shown{0x8015B25Cu, 1, "g_hud_gauges_shown"};
inline constexpr GuestGlobal g_mtx_pool_ptr{0x8015B260u, 4, "g_mtx_pool_ptr"};
inline constexpr GuestGlobal g_ui_elements{0x8015B268u, 17600, "g_ui_elements"};
inline constexpr GuestGlobal g_type4_rear_wheels_down{0x8015F728u, 4,
                                                      "g_type4_rear_wheels_down"};  // contacts among wheels 2 and 3
inline constexpr GuestGlobal g_hud_speed_enabled{0x8015F72Cu, 1, "g_hud_speed_enabled"};
inline constexpr GuestGlobal frame_gfx_task_index{0x8015F72Du, 1, "frame_gfx_task_index"};
inline constexpr GuestGlobal g_type4_front_wheels_down{0x8015F730u, 4,
                                                       "g_type4_front_wheels_down"};  // contacts among wheels 0 and 1
inline constexpr GuestGlobal g_hud_show_odometer{0x8015F734u, 1, "g_hud_show_odometer"};
inline constexpr GuestGlobal g_option_texture_filter{0x8015F738u, 4, "g_option_texture_filter"};
inline constexpr GuestGlobal g_transform_slots{0x8015F740u, 48 * 150, "g_transform_slots"};
inline constexpr GuestGlobal g_type4_off_ground{0x80161360u, 4, "g_type4_off_ground"};

inline constexpr GuestGlobal g_point_effect_frames{0x80161368u, 12, "g_point_effect_frames"};  // u16 by stage
inline constexpr GuestGlobal g_mark_element_handle{0x80161378u, 2, "g_mark_element_handle"};
inline constexpr GuestGlobal g_hud_show_laps{0x8016137Cu, 1, "g_hud_show_laps"};
inline constexpr GuestGlobal g_option_color_dither{0x80161380u, 4, "g_option_color_dither"};
inline constexpr GuestGlobal g_type4_abs_rotation{0x80161388u, 12,
                                                  "g_type4_abs_rotation"};  // float per rotation component, this frame
inline constexpr GuestGlobal g_hud_gear_enabled{0x80161394u, 1, "g_hud_gear_enabled"};
inline constexpr GuestGlobal g_option_vi_dither_filter{0x80161398u, 4, "g_option_vi_dither_filter"};
inline constexpr GuestGlobal g_type4_end_timer{0x8016139Cu, 4, "g_type4_end_timer"};  // float seconds
// The same float as the race set-up clears it.
inline constexpr const GuestGlobal& g_type4_word_a = g_type4_end_timer;
inline constexpr GuestGlobal g_hud_show_warning{0x801613A0u, 1, "g_hud_show_warning"};
inline constexpr GuestGlobal g_option_divot{0x801613A4u, 4, "g_option_divot"};
inline constexpr GuestGlobal g_vehicle_markers_enabled{0x801613A8u, 1, "g_vehicle_markers_enabled"};
inline constexpr GuestGlobal g_setting_11{0x801613A9u, 1, "g_setting_11"};
inline constexpr GuestGlobal g_hud_speed_unit_alt{0x801613AAu, 1, "g_hud_speed_unit_alt"};
inline constexpr GuestGlobal g_body_scale_setting{0x801613ABu, 1, "g_body_scale_setting"};
inline constexpr GuestGlobal g_sprite_slot_count{0x801613ACu, 4, "g_sprite_slot_count"};

inline constexpr GuestGlobal g_missing_controller_index{0x801613B0u, 4, "g_missing_controller_index"};  // s32
inline constexpr GuestGlobal g_ui_element_count{0x801613B4u, 4, "g_ui_element_count"};

inline constexpr GuestGlobal g_billboard_scale{0x801613B8u, 4, "g_billboard_scale"};  // float
inline constexpr std::uint32_t kMarkerAlphaCaps = 0x801613C0u;
// Per track and variant (s16): the place in the track's start-point list; kept from race to race.
inline constexpr GuestGlobal g_start_point_cycle{0x801613D0u, 12 * 2, "g_start_point_cycle"};
inline constexpr GuestGlobal g_prompt_layout{0x801613E8u, 1, "g_prompt_layout"};  // s8
inline constexpr GuestGlobal g_view_camera_mtxf{0x801613F0u, 64, "g_view_camera_mtxf"};

inline constexpr GuestGlobal g_inline_list{0x80161430u, 4, "g_inline_list"};  // open culling block, 0 none
inline constexpr GuestGlobal g_frame_vtx_ptr{0x80161434u, 4, "g_frame_vtx_ptr"};
inline constexpr GuestGlobal g_chunk_dma_io_message{0x80161438u, 24, "g_chunk_dma_io_message"};
inline constexpr GuestGlobal g_respawn_arc_apex{0x80161450u, 6 * 12, "g_respawn_arc_apex"};  // Vec3 per vehicle
inline constexpr GuestGlobal g_frame_vertex_buffers{0x80161498u, 102400, "g_frame_vertex_buffers"};
inline constexpr GuestGlobal g_sim_retrace_queue{0x8017A498u, 24, "g_sim_retrace_queue"};
inline constexpr GuestGlobal g_loaded_palette{0x8017A4B0u, 4, "g_loaded_palette"};
inline constexpr GuestGlobal g_sim_retrace_messages{0x8017A4B8u, 32, "g_sim_retrace_messages"};
inline constexpr GuestGlobal g_cheat_no_vehicle_contacts{0x8017A4D8u, 1, "g_cheat_no_vehicle_contacts"};

// TextBankIndex
inline constexpr GuestGlobal g_text_bank{0x8017A4E0u, 40, "g_text_bank"};

inline constexpr GuestGlobal g_loaded_material{0x8017A508u, 4, "g_loaded_material"};
inline constexpr GuestGlobal g_viewport_records{0x8017A510u, 288, "g_viewport_records"};

inline constexpr GuestGlobal g_ui_pulse{0x8017A630u, 4, "g_ui_pulse"};  // float 0..1
inline constexpr GuestGlobal g_cheat_crash_mode{0x8017A634u, 1, "g_cheat_crash_mode"};
inline constexpr GuestGlobal g_frame_tlut_mode{0x8017A638u, 4, "g_frame_tlut_mode"};

inline constexpr GuestGlobal g_viewport_layout{0x8017A63Cu, 1, "g_viewport_layout"};  // 0, 1 or 2
inline constexpr GuestGlobal g_default_heap{0x8017A640u, 36, "g_default_heap"};

inline constexpr GuestGlobal kMainSectionGlobals[] = {
    g_sound_effects_enabled,
    g_vehicle_sounds_started,
    g_vehicle_sound_parity,
    g_button_sound_time,
    g_sound_layer_ready,
    g_sound_bank_current,
    g_sound_instances,
    g_sound_tree_nodes,
    g_sound_start_count,
    g_sound_drop_count,
    g_sound_handle_serial,
    g_sound_sequence_serial,
    g_sound_listeners,
    g_sound_emitters,
    g_sound_instance_count,
    g_sound_listener_count,
    g_sound_emitter_count,
    g_sound_sequences_block,
    g_sound_lock_created,
    g_sound_channels_ready,
    g_sound_channel_serial,
    g_sound_stop_all,
    g_sound_page_drum_rows,
    g_sound_page_drum_form,
    g_sound_page_3d_first,
    g_sound_page_pointer_scale,
    g_sound_page_built,
    g_sound_page_descs,
    g_sound_page_boxes_done,
    g_sound_page_cursor,
    g_sound_page_close,
    g_sound_page_bank_choice,
    g_sound_page_header_box,
    g_sound_page_title_numbered,
    g_sound_page_list_rect,
    g_sound_page_column_x,
    g_sound_page_object_colour,
    g_vehicle_finished_flags,
    g_vehicle_finish_elapsed,
    g_camera_shot_start,
    g_view_camera_values,
    g_control_code_words,
    g_controller_io_lock_created,
    g_controller_bit_pattern,
    g_input_defaults_applied,
    g_last_input_tick,
    g_input_tick_reset,
    g_input_suppressed_frames,
    g_controller_query_count,
    g_input_lock_created,
    g_player_page_drum_rows,
    g_assign_layout,
    g_assign_page_built,
    g_assign_page_descs,
    g_assign_page_close,
    g_control_code_available,
    g_assign_object_colour,
    g_assign_row_colour,
    g_countdown_corners,
    g_mode8_entered,
    g_mode8_descs,
    g_mode8_race_running,
    g_mode8_run_count,
    g_mode8_race_started,
    g_screen_helper_layouts,
    g_screen_helper_group,
    g_screen_helpers,
    g_screen_helper_image,
    g_screen_helper_points_valid,
    g_race_restart,
    g_type6_warning_played,
    g_player_colour_index,
    g_pulse_colors_default,
    g_idle_overlay_template,
    g_idle_overlay_descs,
    g_main_loop_started,
    g_race_start_pending,
    g_world_setup_busy,
    g_scroll_message_x,
    g_results_title_pos,
    g_post_race_menu_ready,
    g_post_race_menu_group,
    g_frames_in_flight,
    g_ghosts_bound,
    g_recordings_releasing,
    g_text_byte_8011473C,
    g_font_glyph_heap,
    g_text_depth,
    g_text_alpha,
    g_text_queue_started,
    g_text_lock_created,
    g_frame_callbacks_ready,
    g_results_done,
    g_results_group,
    g_records_category,
    g_port_name_index,
    g_recording_save_offer,
    g_display_spin_angle,
    g_radar_size,
    g_race_clock_color,
    g_view_split_colors,
    g_clock_warning_second,
    g_track_map_size,
    g_task_done_parity,
    g_cpu_slot_counter,
    g_object_def_tables,
    g_mode8_followed_vehicle,
    g_rumble_levels,
    g_heap_lock_ready,
    g_view_flip_setting,
    g_own_colours_in_sides,
    g_all_earned_w13,
    g_all_earned_w19,
    g_all_earned_w8_w9_w5_w6,
    g_options_page_objects,
    g_options_page_3d,
    g_options_page_3d_first,
    g_options_page_enabled,
    g_options_page_built,
    g_options_page_descs,
    g_options_page_cursor,
    g_options_page_leave,
    g_options_page_header_box,
    g_options_page_ctrl_missing,
    g_options_page_object_colour,
    g_options_page_row_colour,
    g_control_page_kind10_opened,
    g_control_pages_ready,
    g_ui_box_table,
    g_code_alphabet,
    g_code_char_values,
    g_code_byte_length,
    g_code_data_bits,
    g_code_check_bits,
    g_code_bit_pos,
    g_code_alphabet_pending,
    g_race_state,
    g_race_title_pos,
    g_race_state_groups,
    g_race_title_box,
    g_race_title_numbered,
    g_race_confirm_choice,
    g_rand_state,
    g_last_in_place_respawn,
    g_name_entry_charset,
    g_startup_done,
    g_settings_sync_flag,
    g_pak_check_delay,
    g_pak_check_port,
    g_pak_port_pending,
    g_game_mode,
    g_game_mode_request,
    g_game_mode_return,
    g_overlay_a_present,
    g_instance_pool_sizes,
    g_text_pulse_registered,
    g_text_align_h,
    g_text_align_v,
    g_text_pulse_color_hi,
    g_text_pulse_color_lo,
    g_ui_clock,
    g_text_color_table,
    g_text_bank_init_done,
    g_text_fit_marker,
    g_texture_flip_lists,
    g_texture_anim_lists,
    g_adjust_items,
    g_adjust_active,
    g_adjust_snap,
    g_adjust_page_open,
    g_adjust_page_group,
    g_adjust_setup_done,
    g_screen_adjust_leave,
    g_adjust_item_shown,
    g_adjust_selected,
    g_screen_adjust_reset_word,
    g_screen_adjust_offset0,
    g_screen_adjust_offset1,
    g_adjust_info_shown,
    g_adjust_question_shown,
    g_adjust_choice,
    g_adjust_info_box,
    g_adjust_question_box,
    g_header_box,
    g_header_numbered,
    g_adjust_list_rect,
    g_adjust_column_x,
    g_adjust_info_height,
    g_adjust_question_height,
    g_adjust_node_colour,
    g_sound_bank_handle,
    g_sound_started,
    g_retrace_callback,
    g_gfx_prim_color_block,
    g_pak_tracking_enabled,
    g_rumble_enabled,
    g_pak_report_port,
    g_pak_char_table,
    g_rumble_patterns,
    g_overlay_a_loaded,
    g_overlay_b_loaded,
    g_sprite_color_block,
    g_cull_box_a,
    g_cull_box_b,
    g_button_map,
    g_lod_distance,
    g_track_regions,
    g_billboard_mtx,
    g_billboard_y_mtx,
    g_rdp_task_ticks,
    g_clock_seconds_shown,
    g_node_pos,
    g_lookat_slot,
    g_project_visited,
    g_scene_pass_a,
    g_fill_color,
    g_scene_deferred_a,
    g_view_objects,
    g_scene_pass_b,
    g_scene_deferred_b,
    g_gfx_list_buffers,
    g_route_node_lists,
    g_gfx_render_state,
    g_gfx_clip_x0,
    g_gfx_clip_x1,
    g_code_bits,
    g_fixed_camera_point,
    g_gfx_clip_y0,
    g_object_count,
    g_fixed_camera_zoom,
    g_gfx_clip_y1,
    g_object_high_mark,
    g_gfx_prim_depth,
    g_gfx_tlut_mode,
    g_gfx_tex_cache_image,
    g_gfx_tex_cache_key,
    g_flyin_camera_point,
    g_gfx_list_index,
    g_flyin_camera_stage,
    g_gfx_color_source,
    g_profile_list,
    g_flyin_camera_timer,
    g_best_recordings,
    g_scene_nodes,
    g_mode8_wrapped,
    g_palette_tables,
    g_results_page,
    g_rail_camera_route,
    g_game_objects,
    g_results_menu_item,
    g_screen_helper_depth,
    g_rail_camera_point,
    g_object_list,
    g_port_profiles,
    g_rail_camera_start,
    g_object_free_list,
    g_model_part_table,
    g_vehicle_effect_flags,
    g_port_profile_data_cells,
    g_port_controls_changed,
    g_rail_camera_travelled,
    g_sound_listener_scale,
    g_models,
    g_vehicle_smoke_grey,
    g_port_save_data,
    g_control_mappings,
    g_sound_listener_value,
    g_effect_slot_next,
    g_vehicle_trail_points,
    g_pak_profile_cells,
    g_control_mapping_default,
    g_sprite_high,
    g_part_transforms,
    g_vertex_mover_list,
    g_effect_particles,
    g_pak_profiles,
    g_part_b_race_hide,
    g_vertex_mover_count,
    g_effect_particle_pool,
    g_recording_cells,
    g_view_warning_active,
    g_brake_disabled,
    g_palette_colours,
    g_effect_texture_handles,
    g_recording_records,
    g_model_flags,
    g_best_recording_records,
    g_text_bank_requested,
    g_best_recordings_count,
    g_controls_frozen,
    g_cheat_switch_1,
    g_cheat_switch_2,
    g_input_buttons,
    g_input_pressed,
    g_cheat_no_auto_reset,
    g_billboard_scaled_mtx,
    g_cheat_visual_flag,
    g_vehicle_sound_sets,
    g_scene_lights_mode,
    g_track_sections_off,
    g_input_stick,
    g_vehicle_last_slots,
    g_scene_lights,
    g_vehicle_engine_slots,
    g_respawn_in_place_enabled,
    g_path_bounds_max,
    g_type4_rule,
    g_vehicle_sound_handles_b,
    g_tuning_items_enabled,
    g_path_bounds_min,
    g_setting_33,
    g_vehicle_sound_handles_c,
    g_path_header_data,
    g_kept_recording,
    g_type4_minutes,
    g_vehicle_sound_entries,
    g_path_points_source,
    g_save_header_cells,
    g_type4_score_target,
    g_mirror_mode,
    g_vehicle_sound_counts,
    g_text_bank_loaded,
    g_save_headers,
    g_type4_count_target,
    g_vehicle_sound_handles_a,
    g_text_bank_slot,
    g_save_file_slot_cells,
    g_type6_rule,
    g_vehicle_sound_levels_a,
    g_records_state,
    g_save_file_slots,
    g_type6_minutes,
    g_resource_slot_count,
    g_vehicle_sound_levels_b,
    g_sprite_slot_table,
    g_ghost_record_cells,
    g_type6_side_size,
    g_vehicle_sound_levels_c,
    g_ghost_records,
    g_race_end_flag,
    g_player_name_ref,
    g_results_course,
    g_unlock_notice,
    g_race_end_request,
    g_ui_element_high_water,
    g_progress_snapshot_1,
    g_record_selection_kind,
    g_progress_snapshot_2,
    g_cpu_entrant_request,
    g_wind_x,
    g_sound_lock,
    g_lap_display_timers,
    g_progress_snapshot_3,
    g_race_setting_factor,
    g_reset_eliminates,
    g_sound_lock_message,
    g_lap_splits,
    g_progress_snapshot_4,
    g_cheat_vehicle_scale,
    g_sound_cmd_queue,
    g_object_handle_table,
    g_cheat_body_handle,
    g_lap_line_clocks,
    g_progress_snapshot_5,
    g_frame_counter,
    g_invulnerable_players,
    g_model_resource_handles,
    g_sound_cmd_queue_buffer,
    g_race_order_ready,
    g_progress_snapshot_6,
    g_init_thread_phase,
    g_surface_grip_mode,
    g_track_map_vehicles,
    g_progress_snapshot_7,
    g_sound_cmd_pool,
    g_vehicle_time_digits,
    g_vehicle_model_selected,
    g_port_repeat,
    g_race_assets,
    g_player_vehicle_list,
    g_name_entry_names,
    g_path_visited,
    g_lap_clock_digits,
    g_sound_start_cmds,
    g_sound_drop_cmds,
    g_code_text,
    g_race_lap_target_reached,
    g_effects_switch,
    g_name_entry_active,
    g_cheat_mass_offset,
    g_records_values,
    g_finish_order,
    g_sound_tree,
    g_course_object_chain,
    g_model_instance_pool,
    g_records_names,
    g_race_ticks,
    g_sound_free_list,
    g_pak_error_callback,
    g_name_entry_cursor,
    g_lap_counts,
    g_sound_voiced_list,
    g_pak_ports,
    g_name_entry_length,
    g_sound_channels,
    g_sound_active_list,
    g_save_handle_cells,
    g_save_handle_lists,
    g_save_dialog_row,
    g_best_lap_times,
    g_sound_voice_budget,
    g_save_handles,
    g_save_port,
    g_sound_voice_release_history,
    g_save_handle_free_list,
    g_save_dialog_message,
    g_sound_channel_count,
    g_sound_handle_shift,
    g_save_dialog_question,
    g_sound_channel_requests,
    g_sound_handle_mask,
    g_settings,
    g_save_dialog_choice,
    g_sound_request_free_list,
    g_save_dialog_port_notice,
    g_port_profile_ptrs,
    g_sound_request_list,
    g_sound_listener_free_list,
    g_player_options,
    g_sound_listener_list,
    g_record_slots,
    g_sound_emitter_free_list,
    g_record_slot_status,
    g_text_lock_queue,
    g_sound_emitter_list,
    g_main_menu_reached,
    g_text_lock_buffer,
    g_sound_voice_limit,
    g_viewport_count,
    g_byte_80146205,
    g_results_code_box,
    g_sprite_desc_records,
    g_sound_configured_byte,
    g_startup_seen,
    g_unlock_panel_boxes,
    g_player_score_bytes,
    g_gfx_dl_ptr,
    g_controller_status,
    g_sprite_desc_table,
    g_course_tree,
    g_title_entries,
    g_results_page_boxes,
    g_text_font_slot,
    g_menu_buttons_repeat,
    g_sprite_desc_count,
    g_current_track,
    g_gdat_chunk_size,
    g_pak_service_started,
    g_results_pak_boxes,
    g_text_glyph_slot,
    g_input_lock,
    g_course_object_keys,
    g_pak_first_scan_done,
    g_frame_dl_ptr,
    g_controller_io_lock,
    g_sound_listener_byte,
    g_course_object_key_count,
    g_text_font_ptr,
    g_frame_dl_start,
    g_track_polygons,
    g_model_set_chunk,
    g_text_glyph_table,
    g_sound_sequence_free_list,
    g_model_set_table,
    g_text_glyph_pages,
    g_sound_sequence_list,
    g_text_char_map,
    g_lap_times,
    g_input_stick_range,
    g_text_glyph_format,
    g_input_pressed_pending,
    g_text_glyph_size,
    g_input_buttons_prev,
    g_text_color,
    g_input_stick_raw,
    g_text_line_spacing,
    g_controller_button_events,
    g_text_char_spacing,
    g_controller_stick_to_buttons,
    g_model_placements,
    g_options_page_rows,
    g_text_flags,
    g_repeat_ticks,
    g_track_first_node,
    g_text_cursor_x,
    g_model_current_placement,
    g_race_menu_cursor,
    g_options_page_count,
    g_text_cursor_y,
    g_text_font_number,
    g_options_page_top,
    g_player_page_arrows,
    g_text_queue_used,
    g_assign_conflict,
    g_text_queue,
    g_player_page_selected,
    g_player_page_first_row,
    g_player_count,
    g_player_page_row_limit,
    g_assign_started,
    g_game_type,
    g_player_records,
    g_gfx_render_mode,
    g_vehicle_race_records,
    g_result_tie_count,
    g_race_reset_word_a,
    g_result_tie_flags,
    g_view_records,
    g_race_text_off_latched,
    g_progress_table_1,
    g_instance_pool_counts,
    g_progress_table_2,
    g_instance_pools,
    g_progress_table_3,
    g_instance_pool_cursors,
    g_progress_table_4,
    g_progress_table_5,
    g_setting_26,
    g_progress_table_6,
    g_pace_mode,
    g_si_event_messages,
    g_box_transforms,
    g_progress_table_7,
    g_si_event_message,
    g_model_flagged_count,
    g_progress_table_8,
    g_object_transform_count,
    g_group_records,
    g_race_reset_word_b,
    g_ranking_records_14_to_17,
    g_race_factors_a,
    g_mine_owner_slots,
    g_ranking_records_6_to_13,
    g_race_factors_b,
    g_model_type6_tagged_count,
    g_ranking_record_18,
    g_token_alt_bits_next,
    g_ranking_entries,
    g_model_type6_plain_count,
    g_group_lists,
    g_sound_disabled,
    g_token_bits_next,
    g_ranking_reset_block_a,
    g_sound_bank_number,
    g_pending_trigger_storage,
    g_ranking_reset_block_b,
    g_draw_distance,
    g_pending_triggers,
    g_records_holders,
    g_view_count,
    g_sound_bank_slot,
    g_camera_roll_flag,
    g_sound_bank_data,
    g_retraces_since_frame,
    g_texture_tables,
    g_route_table_data,
    g_laps_left_announced,
    g_final_stretch,
    g_lead_sound_time,
    g_track_vertices,
    g_recording_list,
    g_pace_level,
    g_player_leading,
    g_countdown_number,
    g_track_sections,
    g_vehicle_event_records,
    g_track_cell_lists,
    g_sound_group_chain,
    g_track_vertex_lists,
    g_type6_side_out,
    g_model_variant_option,
    g_track_tagged_polygons,
    g_camera_cut,
    g_sim_enabled,
    g_race_end_timer,
    g_camera_contact_count,
    g_sound_group_work,
    g_track_tagged_polygon_count,
    g_camera_ground_compression,
    g_sound_res8_data,
    g_player_save_handles,
    g_camera_sway,
    g_sound_res7_data,
    g_track_data_ptr,
    g_track_header,
    g_players_done,
    g_camera_lag_base,
    g_input_lock_message,
    g_race_laps,
    g_type4_end_flag,
    g_options_page_pointer_speed,
    g_options_page_row_speed,
    g_race_record_count,
    g_game_clock,
    g_vehicle_list_b_count,
    g_rsp_task_done,
    g_vehicle_list_a_count,
    g_rsp_task_done_buffer,
    g_heap_lock,
    g_retrace_callback_queue,
    g_heap_lock_message,
    g_path_point_total,
    g_retrace_callback_messages,
    g_heap_list,
    g_route_list_counts,
    g_vehicle_list_a,
    g_controller_io_lock_message,
    g_checkpoint_distance,
    g_lap_line_distance,
    g_vehicle_list_b,
    g_vehicle_records,
    g_chunk_dma_queue,
    g_path_nodes_source,
    g_model_entries,
    g_chunk_dma_queue_message,
    g_route_list_nodes,
    g_chunk_dma_request,
    g_route_data_source,
    g_driver_steer,
    g_driver_brake,
    g_text_queue_color,
    g_driver_throttle,
    g_text_queue_alpha,
    g_driver_aim_last,
    g_text_queue_cursor_x,
    g_control_pages,
    g_driver_aim_base,
    g_text_queue_cursor_y,
    g_route_choice_turn,
    g_text_queue_font,
    g_camera_fov,
    g_player_page_state,
    g_route_choice_time,
    g_cpu_schedule_row,
    g_cpu_schedule_base_row,
    g_cpu_schedule_col,
    g_cpu_step_cursor,
    g_player_vehicle_count,
    g_text_queue_line_spacing,
    g_race_hud_descs,
    g_text_queue_char_spacing,
    g_race_hud_chain,
    g_race_hud_aux_descs,
    g_race_item_icons,
    g_route_point_index,
    g_race_hud_view_words,
    g_race_hud_word,
    g_countdown_elements,
    g_rumble_queue,
    g_respawn_blend_time,
    g_demo_caption_index,
    g_countdown_image,
    g_rumble_queue_message,
    g_demo_caption_corner,
    g_countdown_shown,
    g_demo_caption_width,
    g_lap_length,
    g_demo_caption_lines,
    g_view_warning_since,
    g_race_difficulty,
    g_race_vehicle_count,
    g_race_clock,
    g_sound_page_pointer_speed,
    g_player_page_form,
    g_caption_page_time,
    g_assign_objects_fresh,
    g_progress_total,
    g_caption_next_time,
    g_assign_marker_speed,
    g_series_rng,
    g_vehicle_effect_records,
    g_assign_row_speed,
    g_series_track_uses,
    g_effect_objects,
    g_code_levels,
    g_code_values,
    g_camera_prev_dir,
    g_camera_prev_up,
    g_camera_heading_blend,
    g_frame_callbacks,
    g_camera_up_blend,
    g_ui_element_list,
    g_rsp_task,
    g_wheel_mark_states,
    g_censor_word_start,
    g_menu_buttons_held,
    g_menu_buttons_pressed,
    g_port_stick,
    g_port_held,
    g_adjust_info_width,
    g_race_control_player,
    g_scene_node_count,
    g_ram_expanded,
    g_port_pressed,
    g_scene_node_high_mark,
    g_load_request_slot,
    g_vehicle_aux_records,
    g_adjust_question_width,
    g_transform_slot_count,
    g_load_request_queue,
    g_type4_rotation_reversed_first,
    g_transform_slot_high,
    g_load_request_message,
    g_type4_rotation_reversed_second,
    g_hud_show_track_map,
    g_frame_gfx_tasks,
    g_bbox_vertex_count,
    g_type4_rotation_reversed_third,
    g_hud_show_radar,
    g_color_buffer_0,
    g_controller_states,
    g_bbox_vertex_high,
    g_resource_slots,
    g_type4_wheels_down,
    g_hud_show_times,
    g_color_buffer_1,
    g_screen_abort,
    g_bound_vertices,
    g_type4_left_wheels_down,
    g_hud_clock_enabled,
    g_frame_mem_base,
    g_scene_root,
    g_type4_right_wheels_down,
    g_hud_gauges_shown,
    g_mtx_pool_ptr,
    g_ui_elements,
    g_type4_rear_wheels_down,
    g_hud_speed_enabled,
    frame_gfx_task_index,
    g_type4_front_wheels_down,
    g_hud_show_odometer,
    g_option_texture_filter,
    g_transform_slots,
    g_type4_off_ground,
    g_point_effect_frames,
    g_mark_element_handle,
    g_hud_show_laps,
    g_option_color_dither,
    g_type4_abs_rotation,
    g_hud_gear_enabled,
    g_option_vi_dither_filter,
    g_type4_end_timer,
    g_hud_show_warning,
    g_option_divot,
    g_vehicle_markers_enabled,
    g_setting_11,
    g_hud_speed_unit_alt,
    g_body_scale_setting,
    g_sprite_slot_count,
    g_missing_controller_index,
    g_ui_element_count,
    g_billboard_scale,
    g_start_point_cycle,
    g_prompt_layout,
    g_view_camera_mtxf,
    g_inline_list,
    g_frame_vtx_ptr,
    g_chunk_dma_io_message,
    g_respawn_arc_apex,
    g_frame_vertex_buffers,
    g_sim_retrace_queue,
    g_loaded_palette,
    g_sim_retrace_messages,
    g_cheat_no_vehicle_contacts,
    g_text_bank,
    g_loaded_material,
    g_viewport_records,
    g_ui_pulse,
    g_cheat_crash_mode,
    g_frame_tlut_mode,
    g_viewport_layout,
    g_default_heap,
    g_camera_height,
    g_camera_distance,
    g_camera_lag,
};

inline GuestGlobals main_section_globals() { return kMainSectionGlobals; }

}  // namespace game

namespace game::arctangent_constants {

// K0..K8
inline constexpr std::uint32_t kCoefficients = 0x801238C0u;

inline constexpr std::uint32_t kLowLimit = 0x801238E4u;   // tan(pi/8)
inline constexpr std::uint32_t kHighLimit = 0x801238E8u;  // tan(3pi/8)

inline constexpr std::uint32_t kHalfPi = 0x801238ECu;
inline constexpr std::uint32_t kQuarterPi = 0x801238F0u;

inline constexpr std::uint32_t kAtan2PositiveY = 0x801238F4u;  // pi/2
// -pi/2
inline constexpr std::uint32_t kAtan2NegativeY = 0x801238F8u;

inline constexpr std::uint32_t kAtan2Pi = 0x801238FCu;
inline constexpr std::uint32_t kAtan2MinusPi = 0x80123900u;

}  // namespace game::arctangent_constants

namespace game::projection_constants {

inline constexpr std::uint32_t kTanLimit = 0x80123B98u;
inline constexpr std::uint32_t kTanQuadrantFactor = 0x80123B9Cu;
inline constexpr std::uint32_t kTanReductionHigh = 0x80123BA0u;
inline constexpr std::uint32_t kTanReductionLow = 0x80123BA4u;
inline constexpr std::uint32_t kTanSmallArgument = 0x80123BA8u;

inline constexpr std::uint32_t kTanNumerator = 0x80123BACu;    // three, highest order first
inline constexpr std::uint32_t kTanDenominator = 0x80123BB8u;  // four, highest order first

inline constexpr std::uint32_t kHorizontalAngleFactor = 0x80123BC8u;
inline constexpr std::uint32_t kVerticalAngleFactor = 0x80123BCCu;
inline constexpr std::uint32_t kFixedAngle = 0x80123BD0u;

}  // namespace game::projection_constants

namespace game::trigonometry_constants {

// A[0], A[1]
inline constexpr std::uint32_t kArcOffsetsA = 0x8011F010u;

// B[0], B[1]
inline constexpr std::uint32_t kArcOffsetsB = 0x8011F018u;

inline constexpr std::uint32_t kArcSmall = 0x80123ABCu;
inline constexpr std::uint32_t kArcAtOne = 0x80123AC0u;

inline constexpr std::uint32_t kArcNumerator = 0x80123AC4u;    // p0..p4
inline constexpr std::uint32_t kArcDenominator = 0x80123AD8u;  // q0..q4

inline constexpr std::uint32_t kLookLowest = 0x80123AECu;   // minimum, replacement
inline constexpr std::uint32_t kRightLowest = 0x80123AF4u;  // minimum, replacement

inline constexpr std::uint32_t kBillboardLowest = 0x80123B00u;

inline constexpr std::uint32_t kRotateZBand = 0x80123B04u;      // lower, upper
inline constexpr std::uint32_t kPostRotateYBand = 0x80123B0Cu;  // lower, upper

}  // namespace game::trigonometry_constants

namespace game::vector_constants {

// Vec3
inline constexpr std::uint32_t kFallbackSideAxis = 0x801141C8u;

inline constexpr std::uint32_t kInvSqrtLowest = 0x80123884u;
inline constexpr std::uint32_t kInvLengthLowestSquare = 0x80123888u;
inline constexpr std::uint32_t kSmallestSideAxis = 0x8012388Cu;
inline constexpr std::uint32_t kNormalizeInPlaceLowest = 0x8012394Cu;

inline constexpr std::uint32_t kRotateYBand = 0x801239D0u;  // lower, upper
inline constexpr std::uint32_t kRotateXBand = 0x801239D8u;  // lower, upper

inline constexpr std::uint32_t kPostRotateXBand = 0x80123DB4u;  // lower, upper
inline constexpr std::uint32_t kPostRotateZBand = 0x80123DBCu;  // lower, upper

}  // namespace game::vector_constants

namespace game::camera_constants {

inline constexpr std::uint32_t kCockpitEye = 0x80110688u;           // height, forward
inline constexpr std::uint32_t kMountedEye = 0x80110690u;           // Vec3
inline constexpr std::uint32_t kSwaySmoothing = 0x8011069Cu;        // float
inline constexpr std::uint32_t kSwayVertical = 0x801106A0u;         // float
inline constexpr std::uint32_t kTrackCameraPoints = 0x801108B0u;    // word per track: 16-byte point list or 0
inline constexpr std::uint32_t kFlyinStageLengths = 0x801108C8u;    // float per stage
inline constexpr std::uint32_t kWorldUp = 0x801141BCu;              // Vec3
inline constexpr std::uint32_t kLagScale = 0x801244C0u;             // float
inline constexpr std::uint32_t kRailSpeedFactor = 0x801244C4u;      // float
inline constexpr std::uint32_t kStretchThreshold = 0x801244C8u;     // float
inline constexpr std::uint32_t kChaseLagSlope = 0x801244CCu;        // float
inline constexpr std::uint32_t kFixedZoomFactor = 0x801244D4u;      // float
inline constexpr std::uint32_t kOrbitStoppedFactors = 0x801244D8u;  // two floats
inline constexpr std::uint32_t kOrbitTurningFactors = 0x801244E0u;  // two floats
inline constexpr std::uint32_t kHighChaseLag = 0x801244E8u;         // float
inline constexpr std::uint32_t kStretchPerSpeed = 0x801244ECu;      // float
inline constexpr std::uint32_t kLagDropPer140 = 0x801244F0u;        // float
inline constexpr std::uint32_t kLagStandstill = 0x801244F4u;        // float
inline constexpr std::uint32_t kLagAt140 = 0x801244F8u;             // float
inline constexpr std::uint32_t kUpRateSlope = 0x801244FCu;          // float
inline constexpr std::uint32_t kUpRateBase = 0x80124500u;           // float
inline constexpr std::uint32_t kBlendedDirLowest = 0x80124504u;     // float
inline constexpr std::uint32_t kSmoothedDirLowest = 0x80124508u;    // float
inline constexpr std::uint32_t kBlendedUpLowest = 0x8012450Cu;      // float
inline constexpr std::uint32_t kSmoothedUpLowest = 0x80124510u;     // float
inline constexpr std::uint32_t kSideAxisLowest = 0x80124514u;       // float
inline constexpr std::uint32_t kLiftThreshold = 0x80124518u;        // float
inline constexpr std::uint32_t kSwayForceScale = 0x80124548u;       // float
inline constexpr std::uint32_t kSwayForceLowest = 0x8012454Cu;      // float
inline constexpr std::uint32_t kSwayForceHighest = 0x80124550u;     // float
inline constexpr std::uint32_t kFloorLiftFactor = 0x80124554u;      // float
inline constexpr std::uint32_t kCameraPointsEnd = 0x80124558u;      // float: y of a point list's end entry
inline constexpr std::uint32_t kNearestPointBound = 0x80124570u;    // float, squared distance

}  // namespace game::camera_constants

namespace game::render_sync_constants {

inline constexpr std::uint32_t kTiltRecords = 0x80111560u;    // word per tilt class: nine-float record
inline constexpr std::uint32_t kTiltSmoothing = 0x801244B0u;  // pitch keep, pitch add, roll keep, roll add

}  // namespace game::render_sync_constants

namespace game::driver_constants {

inline constexpr std::uint32_t kDownhillFactors = 0x801161D4u;      // float per race difficulty
inline constexpr std::uint32_t kLeastDesiredSpeeds = 0x801161E4u;   // float per race difficulty
inline constexpr std::uint32_t kShortSegmentWarning = 0x80120E50u;  // text
inline constexpr std::uint32_t kObjectSlowSlope = 0x80123E74u;
inline constexpr std::uint32_t kStoppedSpeed = 0x80124408u;
inline constexpr std::uint32_t kSlowRatingScale = 0x8012440Cu;
inline constexpr std::uint32_t kSlowSideScale = 0x80124410u;
inline constexpr std::uint32_t kTrafficSlowSlope = 0x80124414u;
inline constexpr std::uint32_t kTrafficRadiusSquared = 0x80124418u;
inline constexpr std::uint32_t kTrafficCloseFactor = 0x8012441Cu;
inline constexpr std::uint32_t kDodgeLimit = 0x80124420u;
inline constexpr std::uint32_t kNoAimSpeedCut = 0x80124424u;
inline constexpr std::uint32_t kKindFiveDamping = 0x80124428u;
inline constexpr std::uint32_t kKindTwoSpeedCut = 0x8012442Cu;
inline constexpr std::uint32_t kKindOneWeights = 0x80124430u;  // unshaped aim, last aim
inline constexpr std::uint32_t kKindOneSpeedCut = 0x80124438u;
inline constexpr std::uint32_t kNearestStart = 0x8012443Cu;
inline constexpr std::uint32_t kHeadingSpeedSquared = 0x80124440u;
inline constexpr std::uint32_t kSpeedMatchWidth = 0x80124444u;
inline constexpr std::uint32_t kShortestLine = 0x80124448u;
inline constexpr std::uint32_t kLineDistanceSlope = 0x8012444Cu;
inline constexpr std::uint32_t kChoiceRatingScale = 0x80124450u;
inline constexpr std::uint32_t kRatingScale = 0x80124454u;
inline constexpr std::uint32_t kStraightOffset = 0x80124458u;
inline constexpr std::uint32_t kFarOffsetFactor = 0x8012445Cu;
inline constexpr std::uint32_t kOffsetSlowCoefficient = 0x80124460u;
inline constexpr std::uint32_t kShortestAimSegment = 0x80124464u;
inline constexpr std::uint32_t kSpeedTargetScale = 0x80124468u;
inline constexpr std::uint32_t kThrottleGain = 0x8012446Cu;
inline constexpr std::uint32_t kSteeringGain = 0x80124470u;
inline constexpr std::uint32_t kLargestSteeringAngle = 0x80124474u;
inline constexpr std::uint32_t kAngleToSteering = 0x80124478u;

}  // namespace game::driver_constants

namespace game::impact_sound_constants {

inline constexpr std::uint32_t kSettlingTime = 0x80124320u;
inline constexpr std::uint32_t kLeastPush = 0x80124324u;
inline constexpr std::uint32_t kWheelVolumeScale = 0x80124328u;
inline constexpr std::uint32_t kImpactVolume = 0x8012432Cu;  // also the scrapes' volume
inline constexpr std::uint32_t kOuterVolumeScale = 0x80124330u;
inline constexpr std::uint32_t kScrapeOnsetTime = 0x80124350u;
inline constexpr std::uint32_t kBumpInterval = 0x8012436Cu;

}  // namespace game::impact_sound_constants

namespace game::engine_sound_constants {

inline constexpr std::uint32_t kButtonSoundTable = 0x801115CDu;      // s8 [6][13]
inline constexpr std::uint32_t kTyreLoopWheelFactors = 0x8011F060u;  // float per wheel
inline constexpr std::uint32_t kWheelSoundVolume = 0x80124370u;
inline constexpr std::uint32_t kSkidOnsetThreshold = 0x80124374u;
inline constexpr std::uint32_t kComputerReadoutCap = 0x80124378u;
inline constexpr std::uint32_t kTorqueVolumeSlope = 0x8012437Cu;
inline constexpr std::uint32_t kTorqueVolumeOffset = 0x80124380u;
inline constexpr std::uint32_t kPlayerVolumeStep = 0x80124384u;
inline constexpr std::uint32_t kPlayerVolumeBase = 0x80124388u;
inline constexpr std::uint32_t kTyreLoopVolume = 0x8012438Cu;
inline constexpr std::uint32_t kButtonRepeat = 0x80124390u;

}  // namespace game::engine_sound_constants
