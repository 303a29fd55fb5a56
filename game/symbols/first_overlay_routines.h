#pragma once
// The guest routines of the first code overlay (at kOverlayAddress), sorted by address, each
// named after the translated function it belongs to. A row of the section table and a call by
// guest address both name a routine from here; a second address of one body has a name of its
// own.
#include <cstdint>

#include "game/symbols/sections.h"

namespace game::routine {

inline constexpr std::uint32_t fe_pak_space_screen = kOverlayAddress;
inline constexpr std::uint32_t overlay_a_func_8038E5DC = 0x8038E5DCu;
inline constexpr std::uint32_t fe_screen_bit_4 = 0x8038F454u;
inline constexpr std::uint32_t fe_code_step = 0x8038F648u;
inline constexpr std::uint32_t fe_menu_entry_enabled = 0x8038F744u;
inline constexpr std::uint32_t fe_main_menu_animate = 0x8038F79Cu;
inline constexpr std::uint32_t fe_code_select = 0x8038FF90u;
inline constexpr std::uint32_t fe_main_menu_setup = 0x8038FFD8u;
inline constexpr std::uint32_t overlay_a_func_80390418 = 0x80390418u;
inline constexpr std::uint32_t fe_preview_wheels_place = 0x80390A28u;
inline constexpr std::uint32_t fe_preview_resource_request = 0x80390BC0u;
inline constexpr std::uint32_t fe_preview_resource_release = 0x80390D2Cu;
inline constexpr std::uint32_t fe_preview_model_update = 0x80390DCCu;
inline constexpr std::uint32_t fe_display_slots_reset = 0x80391470u;
inline constexpr std::uint32_t fe_model_entries_reset = 0x8039156Cu;
inline constexpr std::uint32_t fe_screen_bit_2000 = 0x80394058u;
inline constexpr std::uint32_t fe_save_select_list_flags_update = 0x80394564u;
inline constexpr std::uint32_t fe_pak_ports_status_update = 0x80394834u;
inline constexpr std::uint32_t fe_save_select_teardown = 0x803949CCu;
inline constexpr std::uint32_t fe_save_select_set_state = 0x80394B00u;
inline constexpr std::uint32_t fe_preview_models_update = 0x80394DD8u;
inline constexpr std::uint32_t fe_value_taken_by_other_player = 0x80395E24u;
inline constexpr std::uint32_t fe_save_delete_update = 0x80395E8Cu;
inline constexpr std::uint32_t fe_save_name_entry_update = 0x803968C0u;
inline constexpr std::uint32_t fe_other_player_in_state_4 = 0x80396EE8u;
inline constexpr std::uint32_t fe_other_player_in_state_3 = 0x80396F44u;
inline constexpr std::uint32_t overlay_a_func_80396FA0 = 0x80396FA0u;
inline constexpr std::uint32_t fe_preview_models_create = 0x80397AD8u;
inline constexpr std::uint32_t fe_save_select_setup = 0x80397FFCu;
inline constexpr std::uint32_t overlay_a_func_8039842C = 0x8039842Cu;
inline constexpr std::uint32_t fe_pak_screen_set_state = 0x80398B40u;
inline constexpr std::uint32_t fe_list_find_by_id = 0x80398BF0u;
inline constexpr std::uint32_t fe_pak_screen_notes_page = 0x80398C3Cu;
inline constexpr std::uint32_t fe_pak_screen_port_page = 0x80398E70u;
inline constexpr std::uint32_t overlay_a_func_803990D0 = 0x803990D0u;
inline constexpr std::uint32_t fe_player_count_table_lookup = 0x80399394u;
inline constexpr std::uint32_t fe_game_type_models_update = 0x803993ECu;
inline constexpr std::uint32_t overlay_a_func_803998C0 = 0x803998C0u;
inline constexpr std::uint32_t overlay_a_func_80399D10 = 0x80399D10u;
inline constexpr std::uint32_t fe_pak_port_message_done = 0x8039A24Cu;
inline constexpr std::uint32_t fe_screen_startup = 0x8039A2A0u;
inline constexpr std::uint32_t fe_screen_3d_preview = 0x8039C140u;
inline constexpr std::uint32_t overlay_a_func_8039C910 = 0x8039C910u;
inline constexpr std::uint32_t fe_vehicle_setup_teardown = 0x8039D05Cu;
inline constexpr std::uint32_t fe_player_stats_compute = 0x8039D300u;
inline constexpr std::uint32_t fe_item_available = 0x8039D494u;
inline constexpr std::uint32_t fe_panel_animate = 0x8039D6A4u;
inline constexpr std::uint32_t fe_record_slot_step = 0x8039E200u;
inline constexpr std::uint32_t fe_player_items_build = 0x8039E3BCu;
inline constexpr std::uint32_t overlay_a_func_8039E444 = 0x8039E444u;
inline constexpr std::uint32_t fe_choice_model_colour = 0x8039ED20u;
inline constexpr std::uint32_t fe_vehicle_previews_update = 0x8039EF08u;
inline constexpr std::uint32_t fe_panel_nodes_create = 0x8039FF04u;
inline constexpr std::uint32_t fe_record_slots_default = 0x803A0498u;
inline constexpr std::uint32_t fe_vehicle_setup_init = 0x803A0FD8u;
inline constexpr std::uint32_t overlay_a_func_803A1EAC = 0x803A1EACu;
inline constexpr std::uint32_t fe_marker_color_update = 0x803A3A6Cu;
inline constexpr std::uint32_t fe_marker_frame_update = 0x803A3DA4u;
inline constexpr std::uint32_t fe_legend_icon_update = 0x803A4134u;
inline constexpr std::uint32_t fe_legend_text_draw = 0x803A4340u;
inline constexpr std::uint32_t overlay_a_func_803A44FC = 0x803A44FCu;
inline constexpr std::uint32_t fe_toggle_list_draw = 0x803A5358u;
inline constexpr std::uint32_t fe_notice_draw = 0x803A6A28u;
inline constexpr std::uint32_t fe_mode_menu_draw = 0x803A6B50u;
inline constexpr std::uint32_t fe_confirm_dialog_draw = 0x803A6F2Cu;
inline constexpr std::uint32_t fe_record_list_draw = 0x803A7180u;
inline constexpr std::uint32_t fe_pak_port_list_draw = 0x803A7620u;
inline constexpr std::uint32_t overlay_a_func_803A7918 = 0x803A7918u;
inline constexpr std::uint32_t overlay_a_func_803A7B58 = 0x803A7B58u;
inline constexpr std::uint32_t fe_profile_panel_draw_chosen = 0x803A87D4u;
inline constexpr std::uint32_t fe_profile_panel_draw_name_entry = 0x803A8B74u;
inline constexpr std::uint32_t overlay_a_func_803A9088 = 0x803A9088u;
inline constexpr std::uint32_t overlay_a_func_803A9EEC = 0x803A9EECu;
inline constexpr std::uint32_t fe_track_map_labels_draw = 0x803ADDA8u;
inline constexpr std::uint32_t fe_track_list_draw = 0x803AE1C0u;
inline constexpr std::uint32_t fe_message_block_draw = 0x803AE51Cu;
inline constexpr std::uint32_t fe_pak_full_notice_draw = 0x803AF744u;

}  // namespace game::routine
