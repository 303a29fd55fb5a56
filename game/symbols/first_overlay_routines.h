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
inline constexpr std::uint32_t fe_screen_bit_2000 = 0x80394058u;
inline constexpr std::uint32_t overlay_a_func_8039842C = 0x8039842Cu;
inline constexpr std::uint32_t fe_pak_screen_set_state = 0x80398B40u;
inline constexpr std::uint32_t fe_list_find_by_id = 0x80398BF0u;
inline constexpr std::uint32_t fe_pak_screen_notes_page = 0x80398C3Cu;
inline constexpr std::uint32_t fe_pak_screen_port_page = 0x80398E70u;
inline constexpr std::uint32_t overlay_a_func_803990D0 = 0x803990D0u;
inline constexpr std::uint32_t overlay_a_func_80399D10 = 0x80399D10u;
inline constexpr std::uint32_t fe_pak_port_message_done = 0x8039A24Cu;
inline constexpr std::uint32_t fe_screen_startup = 0x8039A2A0u;
inline constexpr std::uint32_t fe_screen_3d_preview = 0x8039C140u;
inline constexpr std::uint32_t overlay_a_func_8039C910 = 0x8039C910u;
inline constexpr std::uint32_t overlay_a_func_803A1EAC = 0x803A1EACu;
inline constexpr std::uint32_t fe_toggle_list_draw = 0x803A5358u;
inline constexpr std::uint32_t fe_notice_draw = 0x803A6A28u;
inline constexpr std::uint32_t fe_confirm_dialog_draw = 0x803A6F2Cu;
inline constexpr std::uint32_t fe_record_list_draw = 0x803A7180u;
inline constexpr std::uint32_t fe_pak_port_list_draw = 0x803A7620u;
inline constexpr std::uint32_t overlay_a_func_803A7918 = 0x803A7918u;
inline constexpr std::uint32_t fe_track_map_labels_draw = 0x803ADDA8u;
inline constexpr std::uint32_t fe_track_list_draw = 0x803AE1C0u;
inline constexpr std::uint32_t fe_message_block_draw = 0x803AE51Cu;
inline constexpr std::uint32_t fe_pak_full_notice_draw = 0x803AF744u;

}  // namespace game::routine
