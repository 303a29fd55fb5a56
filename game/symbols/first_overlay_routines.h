/*
 * Gives compile-time names to 32-bit guest code addresses, so a table row or a call can name a
 * routine without repeating its number. There is no code or state here: each entry is a plain
 * integer, not a host function pointer, and has to go through whatever maps guest addresses to
 * translated bodies. Being inline constexpr, the entries can be included from many source files
 * without duplicate definitions and can serve as case labels or in constant tables. The overlay
 * area is shared, so an address stands for the routine named here only while this overlay occupies
 * it.
 */
#pragma once
// The guest routines of the first code overlay (at kOverlayAddress), sorted by address, each
// named after the translated function it belongs to. A row of the section table and a call by
// guest address both name a routine from here; a second address of one body has a name of its
// own.
#include <cstdint>

#include "game/symbols/sections.h"

namespace game::routine {

// The only entry taken from another constant: this routine starts at the overlay's first byte.
// Changing kOverlayAddress moves this entry alone, since all the others are literals, and it must
// stay below 0x8038A634 for the list to remain sorted.
inline constexpr std::uint32_t fe_pak_space_screen = kOverlayAddress;
// Bit 31 is set in every literal from here on, so a signed 32-bit variable would hold these
// addresses as negative numbers; keep them in std::uint32_t. Each is also a multiple of four, as
// the start of a MIPS instruction must be.
inline constexpr std::uint32_t fe_backdrop_colour_update = 0x8038A634u;
inline constexpr std::uint32_t fe_track_previews_update = 0x8038A820u;
inline constexpr std::uint32_t fe_race_settings_item_enabled = 0x8038ACB0u;
inline constexpr std::uint32_t fe_race_settings_groups_free = 0x8038AE50u;
inline constexpr std::uint32_t fe_course_map_build = 0x8038AEB0u;
inline constexpr std::uint32_t fe_course_map_release = 0x8038B388u;
inline constexpr std::uint32_t fe_course_map_update = 0x8038B3ECu;
inline constexpr std::uint32_t fe_track_selectable = 0x8038B834u;
inline constexpr std::uint32_t fe_race_settings_teardown = 0x8038B940u;
inline constexpr std::uint32_t fe_settings_panel_animate = 0x8038BBB4u;
inline constexpr std::uint32_t fe_race_settings_display_update = 0x8038C5ECu;
inline constexpr std::uint32_t fe_settings_panel_build = 0x8038C93Cu;
inline constexpr std::uint32_t fe_track_previews_build = 0x8038CD14u;
inline constexpr std::uint32_t fe_race_settings_setup = 0x8038DFECu;
// In names of this form the suffix repeats the address in hexadecimal, so name and value have to
// change together. Giving such a routine a descriptive name leaves its value and its place in the
// list as they are.
inline constexpr std::uint32_t overlay_a_func_8038E5DC = 0x8038E5DCu;
inline constexpr std::uint32_t fe_screen_bit_4 = 0x8038F454u;
inline constexpr std::uint32_t fe_code_step = 0x8038F648u;
inline constexpr std::uint32_t fe_menu_entry_enabled = 0x8038F744u;
inline constexpr std::uint32_t fe_main_menu_animate = 0x8038F79Cu;
inline constexpr std::uint32_t fe_code_select = 0x8038FF90u;
inline constexpr std::uint32_t fe_main_menu_setup = 0x8038FFD8u;
inline constexpr std::uint32_t overlay_a_func_80390418 = 0x80390418u;
// The fe_records_ names run from here to 0x80394058. The similar fe_record_ names, without the s,
// start only at 0x803A7180, so a search for one prefix does not find the other group.
inline constexpr std::uint32_t fe_records_menu_scene = 0x803915E8u;
inline constexpr std::uint32_t fe_records_scene_update = 0x803923B0u;
inline constexpr std::uint32_t fe_records_category_update = 0x80392F28u;
inline constexpr std::uint32_t fe_records_rows_update = 0x80393004u;
inline constexpr std::uint32_t fe_records_port_status_update = 0x803930B8u;
inline constexpr std::uint32_t fe_records_state_set = 0x803931C0u;
inline constexpr std::uint32_t fe_records_release = 0x803932E4u;
inline constexpr std::uint32_t fe_records_note_menu = 0x8039338Cu;
inline constexpr std::uint32_t fe_records_setup = 0x80393B3Cu;
inline constexpr std::uint32_t fe_records_screen = 0x80394058u;
inline constexpr std::uint32_t fe_save_select_list_flags_update = 0x80394564u;
inline constexpr std::uint32_t fe_pak_ports_status_update = 0x80394834u;
inline constexpr std::uint32_t fe_save_select_teardown = 0x803949CCu;
inline constexpr std::uint32_t fe_save_select_set_state = 0x80394B00u;
inline constexpr std::uint32_t fe_preview_models_update = 0x80394DD8u;
inline constexpr std::uint32_t fe_value_taken_by_other_player = 0x80395E24u;
inline constexpr std::uint32_t fe_save_delete_update = 0x80395E8Cu;
inline constexpr std::uint32_t fe_save_name_entry_update = 0x803968C0u;
// Address decides the order, not the number in the name, so state 4 comes before state 3. The two
// starts are 0x80396F44 - 0x80396EE8 = 0x5C bytes apart, so swapping the values would still look
// plausible while sending each call to the wrong test.
inline constexpr std::uint32_t fe_other_player_in_state_4 = 0x80396EE8u;
inline constexpr std::uint32_t fe_other_player_in_state_3 = 0x80396F44u;
inline constexpr std::uint32_t overlay_a_func_80396FA0 = 0x80396FA0u;
inline constexpr std::uint32_t fe_preview_models_create = 0x80397AD8u;
inline constexpr std::uint32_t fe_save_select_setup = 0x80397FFCu;
inline constexpr std::uint32_t overlay_a_func_8039842C = 0x8039842Cu;
// Entries with the fe_pak_ prefix are not contiguous: they also stand at the overlay's start, at
// 0x80394834, at 0x8039A24C and near the end. Find them by name, and place a new one by its
// address.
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
inline constexpr std::uint32_t fe_progress_row_enabled = 0x8039A448u;
inline constexpr std::uint32_t fe_progress_scene_update = 0x8039A4D4u;
inline constexpr std::uint32_t fe_progress_release = 0x8039B00Cu;
inline constexpr std::uint32_t fe_progress_rows_update = 0x8039B120u;
inline constexpr std::uint32_t fe_progress_code_keyboard = 0x8039B214u;
inline constexpr std::uint32_t fe_progress_models_setup = 0x8039B560u;
// The message numbers do not follow the addresses here either: 80, 77, 72, 74. Sorting these four
// by number would break the ascending order of the list.
inline constexpr std::uint32_t fe_text_line_msg80 = 0x8039B908u;
inline constexpr std::uint32_t fe_text_line_msg77 = 0x8039B988u;
inline constexpr std::uint32_t fe_text_count_line_msg72 = 0x8039BA28u;
inline constexpr std::uint32_t fe_text_count_line_msg74 = 0x8039BAE0u;
inline constexpr std::uint32_t fe_progress_text_layout = 0x8039BB80u;
inline constexpr std::uint32_t fe_progress_setup = 0x8039BE48u;
inline constexpr std::uint32_t fe_progress_screen = 0x8039C140u;
// The next entry is 0x803A1EAC - 0x8039C910 = 0x559C bytes further on, the widest step in the
// list. The distance between two neighbouring entries is not a routine's size, because the list
// does not promise that nothing else lies between them.
inline constexpr std::uint32_t overlay_a_func_8039C910 = 0x8039C910u;
inline constexpr std::uint32_t overlay_a_func_803A1EAC = 0x803A1EACu;
// The names ending in _draw or containing _draw_ begin here; none appears at a lower address.
inline constexpr std::uint32_t fe_toggle_list_draw = 0x803A5358u;
inline constexpr std::uint32_t fe_standings_draw = 0x803A5658u;
inline constexpr std::uint32_t fe_cup_screen_draw = 0x803A5948u;
inline constexpr std::uint32_t fe_notice_draw = 0x803A6A28u;
inline constexpr std::uint32_t fe_mode_menu_draw = 0x803A6B50u;
inline constexpr std::uint32_t fe_confirm_dialog_draw = 0x803A6F2Cu;
inline constexpr std::uint32_t fe_record_list_draw = 0x803A7180u;
inline constexpr std::uint32_t fe_pak_port_list_draw = 0x803A7620u;
inline constexpr std::uint32_t overlay_a_func_803A7918 = 0x803A7918u;
inline constexpr std::uint32_t overlay_a_func_803A7B58 = 0x803A7B58u;
// This and the next entry are separate starts, 0x803A8B74 - 0x803A87D4 = 0x3A0 bytes apart, so a
// caller has to pick the variant by name; neither address can stand in for the other.
inline constexpr std::uint32_t fe_profile_panel_draw_chosen = 0x803A87D4u;
inline constexpr std::uint32_t fe_profile_panel_draw_name_entry = 0x803A8B74u;
inline constexpr std::uint32_t overlay_a_func_803A9088 = 0x803A9088u;
inline constexpr std::uint32_t overlay_a_func_803A9EEC = 0x803A9EECu;
inline constexpr std::uint32_t overlay_a_func_803AA3D8 = 0x803AA3D8u;
inline constexpr std::uint32_t fe_record_draw_unlock_lists = 0x803AAF0Cu;
inline constexpr std::uint32_t fe_record_draw_award_list = 0x803AB5FCu;
inline constexpr std::uint32_t fe_record_draw_progress = 0x803AB848u;
inline constexpr std::uint32_t overlay_a_func_803ABEC8 = 0x803ABEC8u;
inline constexpr std::uint32_t fe_time_format = 0x803AC330u;
inline constexpr std::uint32_t overlay_a_func_803AC54C = 0x803AC54Cu;
inline constexpr std::uint32_t overlay_a_func_803AC7F4 = 0x803AC7F4u;
inline constexpr std::uint32_t overlay_a_func_803ACA94 = 0x803ACA94u;
inline constexpr std::uint32_t fe_record_draw_count_list = 0x803ACD5Cu;
inline constexpr std::uint32_t fe_record_draw_time_list = 0x803ACF5Cu;
inline constexpr std::uint32_t overlay_a_func_803AD0D4 = 0x803AD0D4u;
inline constexpr std::uint32_t overlay_a_func_803AD57C = 0x803AD57Cu;
inline constexpr std::uint32_t fe_track_map_labels_draw = 0x803ADDA8u;
inline constexpr std::uint32_t fe_track_list_draw = 0x803AE1C0u;
inline constexpr std::uint32_t fe_message_block_draw = 0x803AE51Cu;
inline constexpr std::uint32_t fe_options_marker_update = 0x803AE63Cu;
inline constexpr std::uint32_t fe_options_cursor_update = 0x803AE940u;
inline constexpr std::uint32_t overlay_a_func_803AECE4 = 0x803AECE4u;
// The highest address in the list. It marks where this routine starts, not where the overlay ends,
// so do not use it as the upper bound of a range check.
inline constexpr std::uint32_t fe_pak_full_notice_draw = 0x803AF744u;

}  // namespace game::routine
