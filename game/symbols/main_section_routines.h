/*
 * Gives translated guest code its fixed 32-bit guest entry addresses as compile-time constants, so
 * that code which registers a routine and code which calls it by address agree on one number. Each
 * value is a plain integer, not a host function pointer, so a constant cannot be called; it has to
 * be looked up or stored as a guest word. The start of the section comes from sections.h and the
 * other entries are written out as absolute addresses. The entries hold no state and need no
 * initialisation order. Address order says nothing about call order, and a routine may call or
 * start one that sits far below it.
 */
#pragma once
// The guest routines of the main code section (at kMainSectionAddress), sorted by address, each
// named after the translated function it belongs to. A row of the section table and a call by
// guest address both name a routine from here; a second address of one body has a name of its
// own.
#include <cstdint>

#include "game/symbols/sections.h"

namespace game::routine {

// Takes its value from sections.h instead of a literal, so the section's start is stated once and
// this entry follows it. The ascending order holds only while kMainSectionAddress stays below
// 0x8008705C, the next entry. The literals below do not move with it: changing the section address
// alone would shift this routine and leave the rest where they are.
inline constexpr std::uint32_t func_80086A50 = kMainSectionAddress;
// The keyword inline makes this one entity in all source files that include the header, and
// constexpr lets the value serve as a case label, template argument or static table initialiser.
// Bits 28 and up select the MIPS segment: 0x8008705C lies in the directly mapped, cached segment,
// so masking with 0x1FFFFFFF gives physical address 0x0008705C.
inline constexpr std::uint32_t gfx_state_clear = 0x8008705Cu;
// Distances between entries are unsigned, so subtract the lower from the higher. This entry minus
// gfx_state_clear is 0xB4, or 180 bytes; the other way round wraps to 0xFFFFFF4C. Such a distance
// is not a routine's length, because an entry marks only where execution starts.
inline constexpr std::uint32_t gfx_draw_tex_rect = 0x80087110u;
inline constexpr std::uint32_t gfx_mask_bits = 0x80087804u;
inline constexpr std::uint32_t gfx_state_set = 0x800878E0u;
// MIPS instructions are four bytes wide and aligned, so an entry must be a multiple of four. A
// mistyped last digit such as 0x80087A0A would compile without complaint but could never be a
// valid jump target.
inline constexpr std::uint32_t gfx_load_texture = 0x80087A08u;
inline constexpr std::uint32_t gfx_set_color_source = 0x8008A148u;
inline constexpr std::uint32_t gfx_set_alpha = 0x8008A38Cu;
inline constexpr std::uint32_t gfx_set_clip_rect = 0x8008A3E4u;
inline constexpr std::uint32_t gfx_fill_rect = 0x8008A46Cu;
inline constexpr std::uint32_t gfx_set_prim_depth = 0x8008A644u;

// The poll routine handed to the error dialog: v0 1 while the port has no open pak.
inline constexpr std::uint32_t pak_port_not_open = 0x8008A6A4u;

// A direct call to this address in guest code holds the address divided by four in its low 26
// bits. For 0x8008A6D0 that field is 0x229B4, which makes the whole jal word 0x0C0229B4. Searching
// guest memory for the plain address therefore finds stored pointers, not direct calls.
inline constexpr std::uint32_t controller_io_unlock = 0x8008A6D0u;
inline constexpr std::uint32_t controller_io_lock = 0x8008A704u;

// The core services' rumble thread, the entry pak_service_start starts.
inline constexpr std::uint32_t rumble_thread = 0x8008A77Cu;

inline constexpr std::uint32_t sound_halt = 0x8008AA20u;
// A thread entry reaches the guest as a data word, passed to whatever creates the thread, and not
// as the target of a direct call. The value has to remain the guest address: a host pointer would
// not fit the guest's 32-bit word on a 64-bit host.
inline constexpr std::uint32_t retrace_callback_thread = 0x8008AA40u;
inline constexpr std::uint32_t chunk_dma_start_next = 0x8008ABE4u;
inline constexpr std::uint32_t chunk_dma_thread = 0x8008AC74u;
// Inside this namespace the unqualified name strcmp finds this integer, so writing strcmp(a, b)
// here fails to compile instead of reaching the C library. A using-directive for the namespace
// makes the plain name ambiguous wherever the global function is also declared. Qualified use,
// game::routine::strcmp, avoids both. A library header that defines strcmp as a function-like
// macro does no harm, since such a macro expands only before an opening parenthesis.
inline constexpr std::uint32_t strcmp = 0x8008AD04u;
inline constexpr std::uint32_t name_field_compare = 0x8008AD48u;
inline constexpr std::uint32_t gfx_tri_flip_winding = 0x8008AD6Cu;
// This entry and the two after it start 0x1C bytes apart, which leaves room for seven instructions
// before the next one. Anything that overwrites guest code at one of these entries has to fit
// within that distance or it runs into its neighbour.
inline constexpr std::uint32_t scene_node_get_next_sibling = 0x8008AE10u;
inline constexpr std::uint32_t scene_node_get_first_child = 0x8008AE2Cu;
inline constexpr std::uint32_t scene_node_set_flag_word = 0x8008AE48u;
inline constexpr std::uint32_t scene_node_get_flag_word = 0x8008AE64u;
inline constexpr std::uint32_t scene_node_set_flags = 0x8008AE8Cu;
inline constexpr std::uint32_t object_def_set_entry_value = 0x8008B000u;
inline constexpr std::uint32_t scene_node_clear_flags = 0x8008B0D8u;
inline constexpr std::uint32_t object_node_show = 0x8008B26Cu;
// When guest code builds this address from two halves, the upper half looks one too high. The low
// half, 0xB2B4, is sign-extended to -0x4D4C, so the pair is 0x8009 with an offset of -0x4D4C:
// 0x80090000 - 0x4D4C = 0x8008B2B4. The same holds for other entries whose low half is 0x8000 or
// more.
inline constexpr std::uint32_t rand_int = 0x8008B2B4u;
inline constexpr std::uint32_t rand_float = 0x8008B2E4u;
inline constexpr std::uint32_t mat3_scale = 0x8008B32Cu;
inline constexpr std::uint32_t scene_node_get_transform = 0x8008B3A0u;
inline constexpr std::uint32_t vec3_length = 0x8008B3C8u;
inline constexpr std::uint32_t inv_sqrt_clamped = 0x8008B3F4u;
inline constexpr std::uint32_t vec3_inv_length = 0x8008B424u;
inline constexpr std::uint32_t vec3_normalize = 0x8008B474u;
inline constexpr std::uint32_t mat3_from_forward = 0x8008B4C4u;
inline constexpr std::uint32_t scene_node_orient_and_place = 0x8008B640u;
inline constexpr std::uint32_t vehicle_effect_step = 0x8008B69Cu;
// The point entries that follow are ordered by address and not by their number: 2, 0, 3, 1. They
// lie 0x108 bytes apart, so computing an entry as point_0 plus n times 0x108 gives the wrong
// routine: point_0 + 0x108 is 0x8008BC94, which is point_3. Choose among them by name.
inline constexpr std::uint32_t vehicle_effect_update_centre = 0x8008B964u;
inline constexpr std::uint32_t vehicle_effect_update_point_2 = 0x8008BA84u;
inline constexpr std::uint32_t vehicle_effect_update_point_0 = 0x8008BB8Cu;
inline constexpr std::uint32_t vehicle_effect_update_point_3 = 0x8008BC94u;
inline constexpr std::uint32_t vehicle_effect_update_point_1 = 0x8008BD9Cu;
inline constexpr std::uint32_t vehicle_colour_set_select = 0x8008BEA4u;

// The digits in a func_ name repeat the entry's address, here 0x8008C074. Renaming such an entry
// changes nothing at run time, but changing the number without the name would make the two
// disagree.
inline constexpr std::uint32_t func_8008C074 = 0x8008C074u;
inline constexpr std::uint32_t vec3_mul_mat3_transposed_flip_x = 0x8008C544u;
// Three separate entries in a row: atanf_nonnegative starts 0xA0 bytes after this one and atanf
// another 0xA0 after that. A replacement registered for atanf alone does not cover a call made
// straight to one of the other two addresses.
inline constexpr std::uint32_t atanf_poly = 0x8008C5E0u;
inline constexpr std::uint32_t atanf_nonnegative = 0x8008C680u;
inline constexpr std::uint32_t atanf = 0x8008C720u;
inline constexpr std::uint32_t atan2f = 0x8008C768u;
// Only 16 bytes lie between this entry and vehicle_marker_update, room for four instructions
// including the delay slot of the return. ui_element_unmark, at 0x8008D0B0, is just as close to
// the entry after it.
inline constexpr std::uint32_t ui_element_mark = 0x8008C874u;
inline constexpr std::uint32_t vehicle_marker_update = 0x8008C884u;
inline constexpr std::uint32_t ui_element_flags_set = 0x8008D084u;
inline constexpr std::uint32_t ui_element_flags_clear = 0x8008D098u;
inline constexpr std::uint32_t ui_element_unmark = 0x8008D0B0u;
inline constexpr std::uint32_t ui_element_release = 0x8008D0C0u;
inline constexpr std::uint32_t vehicle_shadow_update = 0x8008D120u;
inline constexpr std::uint32_t mat3_copy = 0x8008D6B0u;
inline constexpr std::uint32_t scene_node_set_transform = 0x8008D6FCu;
inline constexpr std::uint32_t mat3_from_euler = 0x8008D764u;
inline constexpr std::uint32_t scene_node_set_texture = 0x8008D870u;
inline constexpr std::uint32_t object_node_show_in_view = 0x8008D8D8u;
inline constexpr std::uint32_t vehicle_wheel_update = 0x8008D93Cu;
inline constexpr std::uint32_t scene_node_set_colour = 0x8008E06Cu;
inline constexpr std::uint32_t float3_length = 0x8008E098u;
inline constexpr std::uint32_t vec3_normalize_in_place = 0x8008E0B8u;
inline constexpr std::uint32_t scene_node_last_sibling = 0x8008E144u;
inline constexpr std::uint32_t scene_node_attach = 0x8008E19Cu;
inline constexpr std::uint32_t scene_node_create = 0x8008E26Cu;
inline constexpr std::uint32_t scene_node_add = 0x8008E398u;
inline constexpr std::uint32_t pool_take = 0x8008E3C0u;
inline constexpr std::uint32_t effect_burst_once = 0x8008E408u;
inline constexpr std::uint32_t entity_spawn_init = 0x8008EA10u;
inline constexpr std::uint32_t object_list_push = 0x8008FFB8u;
inline constexpr std::uint32_t scene_node_find_prev_sibling = 0x8008FFD0u;
inline constexpr std::uint32_t scene_node_find_parent = 0x8009002Cu;
// This entry, scene_node_free and scene_node_free_single are three addresses, at 0x80090088,
// 0x80090228 and 0x80090254. They are not aliases of one body by virtue of their similar names; a
// call must use the address the guest code used, since swapping one for another changes which code
// runs.
inline constexpr std::uint32_t scene_node_free_recursive = 0x80090088u;
inline constexpr std::uint32_t scene_node_free = 0x80090228u;
inline constexpr std::uint32_t scene_node_free_single = 0x80090254u;
inline constexpr std::uint32_t object_alloc = 0x80090284u;
inline constexpr std::uint32_t vehicle_effect_spawn = 0x80090308u;
inline constexpr std::uint32_t scene_node_set_kind = 0x80090770u;
inline constexpr std::uint32_t object_free = 0x8009079Cu;
inline constexpr std::uint32_t effect_puff_update = 0x800908A0u;
inline constexpr std::uint32_t effect_flash_update = 0x80090B68u;
// The y entry comes before the x entry, 0xA8 bytes earlier, and the z entry is far away at
// 0x8009EA68. The axis therefore cannot be turned into an address by arithmetic. The
// mat3_post_rotate_ entries are separate addresses again, with y at 0x8009EB10, x at 0x800B5898
// and z at 0x800B5940.
inline constexpr std::uint32_t mat3_rotate_y = 0x80090E9Cu;
inline constexpr std::uint32_t mat3_rotate_x = 0x80090F44u;
inline constexpr std::uint32_t vehicle_ring_update = 0x80090FECu;
inline constexpr std::uint32_t vehicle_side_light_update = 0x80091874u;
inline constexpr std::uint32_t sound_cmd_alloc = 0x80091B00u;
inline constexpr std::uint32_t sound_handle_resolve = 0x80091BA8u;
inline constexpr std::uint32_t sound_stop = 0x80091C04u;
inline constexpr std::uint32_t sound_set_params = 0x80091CA4u;
inline constexpr std::uint32_t sound_set_volume = 0x80091E5Cu;
inline constexpr std::uint32_t sound_set_pitch = 0x80091F34u;
inline constexpr std::uint32_t list_insert = 0x80091FBCu;
inline constexpr std::uint32_t list_remove = 0x8009211Cu;
inline constexpr std::uint32_t sound_instance_alloc = 0x80092278u;
inline constexpr std::uint32_t sound_play = 0x80092360u;
inline constexpr std::uint32_t effect_trail_reset = 0x80092484u;
inline constexpr std::uint32_t vehicle_part_update = 0x800924F4u;
inline constexpr std::uint32_t vehicle_shape_handle = 0x80092B80u;
inline constexpr std::uint32_t scene_node_set_colour_b = 0x80092BC8u;
inline constexpr std::uint32_t model_node_set_colours = 0x80092BF4u;
// Shares its name with the C library function but is a guest address. Guest code that passes a
// comparison routine passes a guest address too, so the comparison has to be run through the guest
// call mechanism: the host's bsearch expects a host function pointer and cannot take a value such
// as 0x8009508C.
inline constexpr std::uint32_t bsearch = 0x80092C58u;
inline constexpr std::uint32_t resource_slot_ready = 0x80092D80u;
inline constexpr std::uint32_t strncpy = 0x80092DCCu;
inline constexpr std::uint32_t object_def_find = 0x80092E2Cu;
inline constexpr std::uint32_t model_set_colour = 0x80092FE0u;
inline constexpr std::uint32_t vehicle_glow_update = 0x800930A4u;
inline constexpr std::uint32_t vehicle_body_update = 0x80093B20u;
inline constexpr std::uint32_t ui_pulse_update = 0x800947F0u;
inline constexpr std::uint32_t part_frame_cycle_update = 0x80094888u;
inline constexpr std::uint32_t keyed_lists_replace_key = 0x800949D4u;
inline constexpr std::uint32_t group_lists_remove_value = 0x80094A54u;
inline constexpr std::uint32_t keyed_lists_remove_key = 0x80094C28u;
inline constexpr std::uint32_t sprite_set_flag_80 = 0x80094D20u;
inline constexpr std::uint32_t sprite_set_flag_04 = 0x80094D68u;
inline constexpr std::uint32_t sprite_set_visibility = 0x80094DB0u;
inline constexpr std::uint32_t sprite_set_range = 0x80094E00u;
inline constexpr std::uint32_t sprite_slot_set_fields = 0x80094E88u;
inline constexpr std::uint32_t sprite_set = 0x80094EC8u;
inline constexpr std::uint32_t sprite_set_hidden = 0x80094F88u;
// The next entry starts 0x24 bytes later, the same distance that follows pak_port_flag_1,
// pak_port_flag_5 and pak_port_flag_0. Equal spacing does not make the entries interchangeable,
// and the numbers in those names do not follow address order.
inline constexpr std::uint32_t pak_port_rumble_flag = 0x80094FC4u;
inline constexpr std::uint32_t rumble_pak_sprite_update = 0x80094FE8u;
inline constexpr std::uint32_t asset_name_compare = 0x8009508Cu;
inline constexpr std::uint32_t strncmp = 0x800950ACu;
inline constexpr std::uint32_t object_name_compare = 0x80095120u;
inline constexpr std::uint32_t sprite_desc_mode_refresh = 0x80095154u;
inline constexpr std::uint32_t game_clock_passed = 0x80095198u;
inline constexpr std::uint32_t sound_voice_assign = 0x800951E0u;
inline constexpr std::uint32_t sound_priority_compare = 0x8009539Cu;
inline constexpr std::uint32_t sound_channel_post_option = 0x800954A8u;
inline constexpr std::uint32_t sound_master_fade = 0x80095528u;
inline constexpr std::uint32_t sound_channel_set_pitch = 0x8009570Cu;
inline constexpr std::uint32_t sound_instance_release = 0x80095800u;
inline constexpr std::uint32_t sound_channels_stop_all = 0x800958B8u;
inline constexpr std::uint32_t sound_channel_stop = 0x80095924u;
inline constexpr std::uint32_t sound_instance_requeue = 0x800959DCu;
// This entry, sound_channel_set_pan and sound_channel_set_volume start 0xEC bytes apart, and
// game_clock_get follows at the same distance. With such regular spacing a value copied from the
// wrong row still looks plausible, so check the full address when editing: 0x80095A24, 0x80095B10,
// 0x80095BFC.
inline constexpr std::uint32_t sound_channel_set_balance = 0x80095A24u;
inline constexpr std::uint32_t sound_channel_set_pan = 0x80095B10u;
inline constexpr std::uint32_t sound_channel_set_volume = 0x80095BFCu;
inline constexpr std::uint32_t game_clock_get = 0x80095CE8u;
inline constexpr std::uint32_t sound_channel_start = 0x80095D04u;
inline constexpr std::uint32_t mem_fill_pattern = 0x80095EC0u;
inline constexpr std::uint32_t heap_find_block = 0x80095EF4u;
inline constexpr std::uint32_t heap_find_by_address = 0x80095F8Cu;
inline constexpr std::uint32_t mem_free_block = 0x80095FD8u;
// Has a counterpart at another address, mem_free_8010FCC0. Code that recognises the free operation
// by comparing a call target has to test both values, because a call to 0x8010FCC0 does not equal
// 0x800960D4.
inline constexpr std::uint32_t mem_free = 0x800960D4u;
inline constexpr std::uint32_t resource_unload = 0x80096130u;
inline constexpr std::uint32_t sound_bank_unload = 0x80096238u;
inline constexpr std::uint32_t resource_touch_stub = 0x80096288u;
inline constexpr std::uint32_t resource_get_data = 0x80096298u;
inline constexpr std::uint32_t mem_block_ref = 0x800962D4u;
inline constexpr std::uint32_t resource_pin = 0x8009638Cu;
inline constexpr std::uint32_t display_list_walk = 0x800963E8u;
inline constexpr std::uint32_t resource_refresh_objects = 0x800965BCu;
inline constexpr std::uint32_t vertex_run_prepare = 0x800966D8u;
inline constexpr std::uint32_t entity_lod_select = 0x80096734u;
inline constexpr std::uint32_t texture_list_relocate = 0x80096A00u;
inline constexpr std::uint32_t bank_chunk_lookup = 0x80096B00u;
inline constexpr std::uint32_t bank_chunk_find = 0x80096B5Cu;
inline constexpr std::uint32_t bank_dir_rebase = 0x80096BBCu;
inline constexpr std::uint32_t bank_dir_relocate = 0x80096C28u;
inline constexpr std::uint32_t resource_link_chunks = 0x80096CA8u;

// The input arrives in s8, which is outside the argument registers a0 to a3. A caller that goes by
// address must set s8 itself, since a slot placed in a0 would leave this routine working on
// whatever s8 held. The standard MIPS convention treats s8 as preserved across calls, so a caller
// that loads it for this purpose must restore its own value afterwards.
inline constexpr std::uint32_t resource_read = 0x80097164u;  // the slot in s8
inline constexpr std::uint32_t resource_mark_ready = 0x800972C4u;
inline constexpr std::uint32_t heap_block_size = 0x8009731Cu;
inline constexpr std::uint32_t heap_alloc_first_fit = 0x80097384u;
// Several entries begin with mem_alloc, and they are spread through the section: this one,
// mem_alloc_handle at 0x800974EC, mem_alloc_at at 0x800A0FDC, mem_alloc_top at 0x800CC3C0 and
// mem_alloc_referenced at 0x8010FC80. Intercepting this address does not by itself intercept a
// direct call to another of them.
inline constexpr std::uint32_t mem_alloc = 0x80097470u;
inline constexpr std::uint32_t mem_alloc_handle = 0x800974ECu;
inline constexpr std::uint32_t resource_find = 0x80097694u;
inline constexpr std::uint32_t resource_load = 0x80097798u;
inline constexpr std::uint32_t sound_bank_load = 0x800979A0u;
inline constexpr std::uint32_t sound_channels_update = 0x80097CA0u;
inline constexpr std::uint32_t sound_channels_run = 0x80098554u;
inline constexpr std::uint32_t sound_tree_walk_node = 0x80098574u;
inline constexpr std::uint32_t sound_tree_walk = 0x800985F4u;
inline constexpr std::uint32_t sound_tree_insert_at = 0x80098620u;
inline constexpr std::uint32_t sound_tree_insert = 0x800986B0u;
inline constexpr std::uint32_t sound_instance_priority = 0x80098710u;
inline constexpr std::uint32_t sound_channel_is_playing = 0x800987E8u;
inline constexpr std::uint32_t sound_tree_clear = 0x80098860u;
inline constexpr std::uint32_t sound_sequence_release = 0x80098874u;
inline constexpr std::uint32_t sound_sequences_update = 0x800988D8u;
inline constexpr std::uint32_t vec3_normalize_safe = 0x80098A54u;
inline constexpr std::uint32_t sound_positional_update = 0x80098AE4u;
inline constexpr std::uint32_t sound_retrace_update = 0x80098FB8u;

// The sound command server's thread entry.
inline constexpr std::uint32_t entity_ai_pathfind = 0x800992ACu;

inline constexpr std::uint32_t gfx_load_palette = 0x80099B30u;
inline constexpr std::uint32_t material_load = 0x80099BFCu;
inline constexpr std::uint32_t acos_asin = 0x8009C3F8u;
inline constexpr std::uint32_t arc_sine = 0x8009C5BCu;
inline constexpr std::uint32_t lookat_reflect_set = 0x8009C5E0u;
inline constexpr std::uint32_t scene_node_draw = 0x8009C8F0u;
inline constexpr std::uint32_t vec2_length = 0x8009D444u;
// The three node_mtx_build entries are distinct addresses, with the far one 0x2AC bytes on and the
// facing one 0x294 bytes after that. The uneven steps rule out selecting a variant by index times
// a fixed size.
inline constexpr std::uint32_t node_mtx_build = 0x8009D45Cu;
inline constexpr std::uint32_t node_mtx_build_far = 0x8009D708u;
inline constexpr std::uint32_t node_mtx_build_facing = 0x8009D99Cu;
inline constexpr std::uint32_t scene_subtree_visible_in_view = 0x8009DC50u;
inline constexpr std::uint32_t scene_node_visible_in_view = 0x8009DD18u;
inline constexpr std::uint32_t scene_tree_draw = 0x8009DD88u;
inline constexpr std::uint32_t vec3_mul_mat3 = 0x8009E820u;
inline constexpr std::uint32_t mat4_rotation_to_mtx = 0x8009E8B4u;
inline constexpr std::uint32_t mat4_billboard_y = 0x8009E9D8u;
inline constexpr std::uint32_t mat3_rotate_z = 0x8009EA68u;
inline constexpr std::uint32_t mat3_post_rotate_y = 0x8009EB10u;
inline constexpr std::uint32_t physics_float_calc = 0x8009EBC0u;
inline constexpr std::uint32_t gfx_view_setup = 0x8009F058u;
inline constexpr std::uint32_t gfx_frame_render = 0x800A04C4u;
inline constexpr std::uint32_t overlay_b_unload = 0x800A0F6Cu;
inline constexpr std::uint32_t mem_alloc_at = 0x800A0FDCu;

// Overlay loading (inputs in callee-saved registers).
inline constexpr std::uint32_t overlay_load = 0x800A11E4u;

// The loaders and their counterparts do not pair up by position. For b the unload entry comes
// first, at 0x800A0F6C, and the load is here; for a the release at 0x800A12CC comes before the
// load at 0x800A133C, while overlay_a_set is far off at 0x800C8FA4. Only overlay_load is noted as
// taking its inputs in callee-saved registers, so do not assume that interface for this entry.
inline constexpr std::uint32_t overlay_b_load = 0x800A1244u;
inline constexpr std::uint32_t overlay_a_release = 0x800A12CCu;
inline constexpr std::uint32_t overlay_a_load = 0x800A133Cu;
inline constexpr std::uint32_t rumble_set_level = 0x800A13C4u;
inline constexpr std::uint32_t rumble_stop_all = 0x800A13E8u;
inline constexpr std::uint32_t rumble_enable = 0x800A14FCu;
inline constexpr std::uint32_t pak_name_encode = 0x800A150Cu;
inline constexpr std::uint32_t pak_name_decode = 0x800A1644u;
inline constexpr std::uint32_t mem_compare = 0x800A1910u;
inline constexpr std::uint32_t pak_port_flag_1 = 0x800A1A3Cu;
inline constexpr std::uint32_t pak_note_verify = 0x800A1A60u;
inline constexpr std::uint32_t pak_port_needs_write_refresh = 0x800A1BB4u;
inline constexpr std::uint32_t pak_note_dirty_run_next = 0x800A1C6Cu;
inline constexpr std::uint32_t pak_note_dirty_mark = 0x800A1DD4u;
inline constexpr std::uint32_t func_800A1E94 = 0x800A1E94u;
inline constexpr std::uint32_t pak_note_write_dirty = 0x800A1F18u;
inline constexpr std::uint32_t pak_port_flush = 0x800A21A4u;
inline constexpr std::uint32_t pak_note_flush = 0x800A2378u;
inline constexpr std::uint32_t pak_note_request_save = 0x800A2504u;
inline constexpr std::uint32_t pak_note_release_buffer = 0x800A25C0u;
inline constexpr std::uint32_t pak_note_delete = 0x800A2680u;
inline constexpr std::uint32_t pak_note_load = 0x800A2990u;
inline constexpr std::uint32_t pak_note_load_all = 0x800A2CE4u;
inline constexpr std::uint32_t pak_handle_attach = 0x800A2D0Cu;
inline constexpr std::uint32_t pak_note_create = 0x800A2D4Cu;
inline constexpr std::uint32_t pak_note_set_selected = 0x800A3424u;
inline constexpr std::uint32_t pak_bytes_to_pages = 0x800A3508u;
inline constexpr std::uint32_t pak_port_count_free_notes = 0x800A3518u;
inline constexpr std::uint32_t pak_port_free_bytes = 0x800A3598u;
inline constexpr std::uint32_t pak_port_free_pages = 0x800A35BCu;
// The address is part of the name because another return_one_ entry exists at 0x80100D24, and one
// namespace cannot define the same name twice. The two stay separate since a call by address needs
// a match for its exact target, even where the result is the same.
inline constexpr std::uint32_t return_one_800A35EC = 0x800A35ECu;
inline constexpr std::uint32_t pak_port_flag_5 = 0x800A35F8u;
inline constexpr std::uint32_t pak_port_flag_0 = 0x800A361Cu;
inline constexpr std::uint32_t pak_port_release_handles = 0x800A3640u;
inline constexpr std::uint32_t guest_list_reset = 0x800A370Cu;
inline constexpr std::uint32_t pak_port_record_clear = 0x800A3724u;
inline constexpr std::uint32_t pak_scan_ports = 0x800A377Cu;
inline constexpr std::uint32_t pak_presence_update = 0x800A43FCu;
inline constexpr std::uint32_t pak_error_callback_set = 0x800A44D0u;
inline constexpr std::uint32_t pak_tracking_disable = 0x800A44DCu;
inline constexpr std::uint32_t guest_list_init = 0x800A44E8u;
// Ties together three other entries by address. It starts rumble_thread at 0x8008A77C and is
// handed pak_error_dialog at 0x800DE20C, which in turn receives pak_port_not_open at 0x8008A6A4 to
// poll. These addresses travel as guest words, so a replacement for one of these routines must
// remain reachable at its guest address.
inline constexpr std::uint32_t pak_service_start = 0x800A4508u;
inline constexpr std::uint32_t string_find = 0x800A464Cu;
inline constexpr std::uint32_t string_append_n = 0x800A46CCu;
inline constexpr std::uint32_t strcpy = 0x800A473Cu;
inline constexpr std::uint32_t string_append = 0x800A4770u;
// The unqualified name memmove means this integer inside the namespace, as with strcpy and tanf in
// this list. Host code placed here that needs the library function has to write std::memmove or
// ::memmove.
inline constexpr std::uint32_t memmove = 0x800A47C0u;
inline constexpr std::uint32_t gfx_color_source_reset = 0x800A48BCu;
inline constexpr std::uint32_t gfx_list_finish = 0x800A48C8u;
inline constexpr std::uint32_t gfx_state_init = 0x800A4934u;
inline constexpr std::uint32_t resource_unload_id = 0x800A4AC4u;
inline constexpr std::uint32_t sound_bank_release = 0x800A4B48u;
inline constexpr std::uint32_t sound_channels_release = 0x800A4B6Cu;
inline constexpr std::uint32_t sound_stop_and_wait = 0x800A4C54u;
inline constexpr std::uint32_t sound_bank_id_clear = 0x800A4CA8u;
inline constexpr std::uint32_t sound_channels_init = 0x800A4CB8u;
inline constexpr std::uint32_t text_bank_bind = 0x800A4E58u;
inline constexpr std::uint32_t text_bank_replace = 0x800A501Cu;
inline constexpr std::uint32_t text_bank_sync = 0x800A510Cu;
inline constexpr std::uint32_t text_bank_init = 0x800A5158u;

// The heap sweep and compaction between modes (a0 heap, 0 = default).
inline constexpr std::uint32_t heap_sweep_compact = 0x800A51E0u;

inline constexpr std::uint32_t sprite_desc_table_init = 0x800A5488u;
inline constexpr std::uint32_t view_globals_reset = 0x800A54FCu;
inline constexpr std::uint32_t viewport_record_bind = 0x800A5518u;
inline constexpr std::uint32_t view_rect_set = 0x800A553Cu;
inline constexpr std::uint32_t fill_color_set = 0x800A5560u;
inline constexpr std::uint32_t tanf = 0x800A557Cu;
inline constexpr std::uint32_t view_projection_setup = 0x800A5744u;
inline constexpr std::uint32_t view_setup = 0x800A5908u;
inline constexpr std::uint32_t camera_projection_setup = 0x800A5A40u;
inline constexpr std::uint32_t camera_reset = 0x800A5B3Cu;
inline constexpr std::uint32_t game_state_reset = 0x800A5BB8u;
inline constexpr std::uint32_t game_sound_start = 0x800A5D34u;
inline constexpr std::uint32_t viewport_record_get = 0x800A6078u;
inline constexpr std::uint32_t menu_view_layout_setup = 0x800A6404u;
inline constexpr std::uint32_t view_layout_setup = 0x800A6BE4u;
inline constexpr std::uint32_t viewport_count_set = 0x800A73FCu;
inline constexpr std::uint32_t view_get_fog_color = 0x800A7428u;
inline constexpr std::uint32_t view_set_fog_color = 0x800A7480u;

// The game's viewport rescale (main game section), called by guest address with the new x
// and y scale factors in f12 and f14.
inline constexpr std::uint32_t views_rescale = 0x800A7508u;

inline constexpr std::uint32_t resource_relink = 0x800AC6F4u;

// An address with a low half of 0x8000 or more, so code that passes it as a thread entry may form
// it as 0x800B0000 - 0x38A4 = 0x800AC75C. Looking for 0x800A in the upper-half load would miss
// that reference.
inline constexpr std::uint32_t resource_load_thread = 0x800AC75Cu;
inline constexpr std::uint32_t resource_find_any = 0x800AC820u;
inline constexpr std::uint32_t resource_unpin = 0x800AC840u;
inline constexpr std::uint32_t resource_slot_state_get = 0x800AC898u;
inline constexpr std::uint32_t pool_list_remove = 0x800AFA84u;
inline constexpr std::uint32_t pool_list_rebuild = 0x800B04D0u;
inline constexpr std::uint32_t pool_list_init = 0x800B0550u;
inline constexpr std::uint32_t ui_element_list_fade = 0x800B066Cu;
inline constexpr std::uint32_t object_list_run = 0x800B0868u;
inline constexpr std::uint32_t game_object_pool_init = 0x800B2BDCu;
inline constexpr std::uint32_t sprite_desc_group_free = 0x800B358Cu;
inline constexpr std::uint32_t sprite_desc_group_create = 0x800B37E8u;
inline constexpr std::uint32_t text_width = 0x800B3FA4u;
inline constexpr std::uint32_t font_select = 0x800B4200u;
inline constexpr std::uint32_t format_string_parse = 0x800B466Cu;
// t0 is a temporary register that a called routine may freely overwrite. The caller has to load
// the save context into it after its last other call and directly before this one, or the value
// may be gone.
inline constexpr std::uint32_t voice_stop_2 = 0x800B4738u;  // the save context in t0
inline constexpr std::uint32_t audio_bus_mix = 0x800B4818u;
inline constexpr std::uint32_t func_800B4B00 = 0x800B4B00u;
inline constexpr std::uint32_t reverb_setup = 0x800B4B94u;
inline constexpr std::uint32_t pak_notes_flush_all = 0x800B55FCu;
inline constexpr std::uint32_t mat3_post_rotate_x = 0x800B5898u;
inline constexpr std::uint32_t mat3_post_rotate_z = 0x800B5940u;
inline constexpr std::uint32_t text_style_reset = 0x800B6748u;
inline constexpr std::uint32_t text_draw = 0x800B71D4u;
inline constexpr std::uint32_t frame_callback_table_init = 0x800B73E4u;
inline constexpr std::uint32_t text_set_color_index = 0x800B74A0u;
inline constexpr std::uint32_t bit_count = 0x800B78A4u;
inline constexpr std::uint32_t views_update = 0x800B811Cu;
inline constexpr std::uint32_t views_reset_all = 0x800B82C8u;
inline constexpr std::uint32_t screen_adjust_menu = 0x800B8C14u;
inline constexpr std::uint32_t sound_stop_if_valid = 0x800BF024u;
inline constexpr std::uint32_t sound_state_query = 0x800BF0A4u;
inline constexpr std::uint32_t sound_is_playing = 0x800BF148u;
inline constexpr std::uint32_t sound_set_position = 0x800BF2B8u;
inline constexpr std::uint32_t frontend_resources_unpin = 0x800C70BCu;
// All three inputs are in temporaries, which do not survive an intervening call under the usual
// convention. The cell is in t0 here, whereas recording_body_expand and save_file_open take it in
// s1, so code that goes from one to the other must move the value and not rely on it being in
// place.
inline constexpr std::uint32_t save_file_validate = 0x800C7110u;  // t0 cell, t1 repair, t2 body check
inline constexpr std::uint32_t save_file_record_alloc = 0x800C7200u;
inline constexpr std::uint32_t save_data_release = 0x800C7308u;
inline constexpr std::uint32_t ranking_tables_merge = 0x800C734Cu;
inline constexpr std::uint32_t save_table_byte_set = 0x800C7578u;
// s1 holds the context here but a cell in save_file_open and recording_body_expand. The same
// register carries different things across these save routines, so a shared helper for calling
// them would have to set the registers for each target separately.
inline constexpr std::uint32_t save_row_reset = 0x800C760Cu;  // s1 context, s2 row
inline constexpr std::uint32_t controls_defaults_write = 0x800C77C4u;
// fp is register 30, the same one that is called s8 at resource_read, so the two notes describe
// one register with different contents. The repair flag is read at sp+4, inside the 16 bytes the
// o32 convention reserves for the first four arguments. It is not the usual fifth-argument
// position, sp+16, so a wrapper that passes stack arguments in the ordinary way would put it in
// the wrong place.
inline constexpr std::uint32_t save_data_validate = 0x800C7818u;     // fp context, sp+4 repair
inline constexpr std::uint32_t save_profile_register = 0x800C7EC8u;  // s0 save handle
inline constexpr std::uint32_t controller_pak_check = 0x800C813Cu;
inline constexpr std::uint32_t controller_stick_from_buttons_set = 0x800C84C0u;
inline constexpr std::uint32_t sound_pools_init = 0x800C84FCu;
inline constexpr std::uint32_t highest_bit_index = 0x800C8738u;
inline constexpr std::uint32_t record_reset3 = 0x800C8774u;
// Sits before sound_cmd_post_1 although its number is higher, because the list is sorted by
// address: 0x800C878C, then 0x800C87F4. sound_cmd_post_11 is at 0x800D6E00. A new entry goes where
// its address belongs, not beside the names it resembles.
inline constexpr std::uint32_t sound_cmd_post_7 = 0x800C878Cu;
inline constexpr std::uint32_t sound_cmd_post_1 = 0x800C87F4u;
inline constexpr std::uint32_t sound_pools_free = 0x800C885Cu;
inline constexpr std::uint32_t sound_stop_all_and_free = 0x800C8918u;

// Also called game_threads_start.
inline constexpr std::uint32_t sound_system_start = 0x800C8B8Cu;

inline constexpr std::uint32_t overlay_a_set = 0x800C8FA4u;
inline constexpr std::uint32_t font_resources_release = 0x800C90E0u;
inline constexpr std::uint32_t controller_button_events_set = 0x800C9158u;
inline constexpr std::uint32_t sound_cmd_post = 0x800C9194u;
inline constexpr std::uint32_t sound_cmd_post_level = 0x800C9210u;
inline constexpr std::uint32_t sound_level_post = 0x800C92DCu;
inline constexpr std::uint32_t resource_ensure_pinned = 0x800C9334u;
inline constexpr std::uint32_t frontend_resources_pin = 0x800C937Cu;
inline constexpr std::uint32_t sound_level_post_a = 0x800C93ACu;
inline constexpr std::uint32_t ranking_tables_clear = 0x800C9404u;
inline constexpr std::uint32_t ranking_tables_reset = 0x800C9480u;
inline constexpr std::uint32_t frame_callbacks_run = 0x800C9528u;
inline constexpr std::uint32_t stick_axis_scale = 0x800C9590u;
inline constexpr std::uint32_t controllers_input_process = 0x800C95DCu;
inline constexpr std::uint32_t players_input_update = 0x800C997Cu;

inline constexpr std::uint32_t func_800C9AE0 = 0x800C9AE0u;
inline constexpr std::uint32_t init_state_begin = 0x800C9BE0u;
inline constexpr std::uint32_t mode_leave = 0x800CA300u;
inline constexpr std::uint32_t mode_frame_update = 0x800CA3B4u;
inline constexpr std::uint32_t node_flag_word_clear_bit5 = 0x800CB718u;
inline constexpr std::uint32_t record_table_insert = 0x800CB748u;
inline constexpr std::uint32_t recording_note_delete = 0x800CB9A0u;
inline constexpr std::uint32_t heap_block_move_down = 0x800CB9D0u;
inline constexpr std::uint32_t heap_block_resize = 0x800CBBD4u;
inline constexpr std::uint32_t recording_body_expand = 0x800CBE08u;  // s1 cell
inline constexpr std::uint32_t save_buffer_free = 0x800CBE8Cu;
// Needs three callee-saved registers set at once: s0, s1 and s3. A caller that fills them must
// save and later restore its own values, since the code that called it expects those registers
// unchanged. s2 is not part of the list, so the inputs are not a consecutive run.
inline constexpr std::uint32_t save_file_open = 0x800CBF2Cu;  // s1 cell, s0 inflate, s3 trim
inline constexpr std::uint32_t save_file_create = 0x800CC040u;
inline constexpr std::uint32_t mem_alloc_top = 0x800CC3C0u;
inline constexpr std::uint32_t buffer_deflate_store = 0x800CC50Cu;
inline constexpr std::uint32_t save_file_open_for = 0x800CC804u;
inline constexpr std::uint32_t save_profile_note_check = 0x800CC848u;
inline constexpr std::uint32_t func_800CC8C8 = 0x800CC8C8u;
inline constexpr std::uint32_t func_800CCA04 = 0x800CCA04u;
inline constexpr std::uint32_t func_800CCB40 = 0x800CCB40u;
inline constexpr std::uint32_t save_defaults_apply = 0x800CCCCCu;
inline constexpr std::uint32_t save_controls_store = 0x800CCE5Cu;
inline constexpr std::uint32_t save_data_load = 0x800CCEFCu;
inline constexpr std::uint32_t profile_erase = 0x800CD058u;
inline constexpr std::uint32_t save_file_save = 0x800CD104u;
inline constexpr std::uint32_t save_file_reset = 0x800CD544u;
inline constexpr std::uint32_t save_entry_commit = 0x800CD6E0u;
inline constexpr std::uint32_t save_block_commit = 0x800CD748u;
inline constexpr std::uint32_t save_record_pair_commit = 0x800CD798u;
inline constexpr std::uint32_t save_record_commit = 0x800CD8ECu;
inline constexpr std::uint32_t save_table_byte_get = 0x800CDA60u;
inline constexpr std::uint32_t save_game_type_set = 0x800CDA90u;
inline constexpr std::uint32_t menu_text_input = 0x800CDAE0u;
// The setting entries are not in numeric order: 0 is here, then 2 at 0x800CDDE8, 3 at 0x800CDE38
// and 1 at 0x800CDE88, with menu_option_toggle in between. The last three are 0x50 bytes apart, so
// stepping 0x50 from setting 2 gives 3 and then 1, never the next number after 3.
inline constexpr std::uint32_t save_type_setting0_get = 0x800CDC3Cu;
inline constexpr std::uint32_t menu_option_toggle = 0x800CDCACu;
inline constexpr std::uint32_t save_type_setting2_get = 0x800CDDE8u;
inline constexpr std::uint32_t save_type_setting3_get = 0x800CDE38u;
inline constexpr std::uint32_t save_type_setting1_get = 0x800CDE88u;
inline constexpr std::uint32_t save_game_type_get = 0x800CDED8u;
inline constexpr std::uint32_t startup_data_init = 0x800CDEECu;
inline constexpr std::uint32_t sound_cmd_post_11 = 0x800D6E00u;
inline constexpr std::uint32_t race_menu_page_2 = 0x800D7634u;
inline constexpr std::uint32_t player_settings_apply = 0x800D7E88u;
inline constexpr std::uint32_t race_menu_page_4 = 0x800D91A0u;
inline constexpr std::uint32_t func_800DB1E0 = 0x800DB1E0u;
// Carries its address as a suffix to stay distinct from sound_cmd_post_7 at 0x800C878C. Both are
// needed: a guest call to 0x800DB7B4 is not found under the other value, and a change meant for
// both has to be applied at both addresses.
inline constexpr std::uint32_t sound_cmd_post_7_800DB7B4 = 0x800DB7B4u;

inline constexpr std::uint32_t RaceStateMachine_Update = 0x800DB81Cu;

// The error dialog the start screen hands to pak_service_start.
inline constexpr std::uint32_t pak_error_dialog = 0x800DE20Cu;

inline constexpr std::uint32_t game_state_defaults_init = 0x800DE45Cu;
inline constexpr std::uint32_t emitter_vectors_set = 0x800DEBACu;

// The simulation's own step, reached by address so the step can be replaced on its own.
inline constexpr std::uint32_t simulation_step = 0x800E6AF8u;

inline constexpr std::uint32_t input_defaults_apply = 0x800E7038u;
inline constexpr std::uint32_t controller_inputs_update = 0x800E7134u;
inline constexpr std::uint32_t controllers_read = 0x800E73D8u;
inline constexpr std::uint32_t race_clock_set = 0x800E762Cu;
inline constexpr std::uint32_t controllers_init = 0x800E7710u;

// This thread entry and simulation_step at 0x800E6AF8 are separate targets. Replacing the step by
// its address leaves this entry as it is, provided the step is still called through that address
// and not by a direct host call that bypasses the lookup.
inline constexpr std::uint32_t sim_thread_main = 0x800E7808u;
inline constexpr std::uint32_t heap_block_release = 0x800E7914u;
inline constexpr std::uint32_t heap_block_retain = 0x800E7980u;
inline constexpr std::uint32_t heap_largest_free = 0x800E79F8u;
inline constexpr std::uint32_t heap_destroy = 0x800E7A98u;

// The formatter heap_init calls (t2 the heap record), by guest address.
inline constexpr std::uint32_t heap_format = 0x800E7B44u;

inline constexpr std::uint32_t heap_create = 0x800E7C2Cu;
// Calls heap_format by guest address with the heap record in t2, not in an argument register. A
// replacement for the formatter therefore has to read t2, and a replacement for this routine has
// to set it before making that call. heap_format stands earlier in the list only because its
// address, 0x800E7B44, is lower.
inline constexpr std::uint32_t heap_init = 0x800E7D0Cu;

// The game world's deferred text, drawn into the library list before it closes.
inline constexpr std::uint32_t world_velocity_integrate = 0x800ED804u;

inline constexpr std::uint32_t frame_gfx_submit = 0x800EDACCu;
inline constexpr std::uint32_t text_state_reset = 0x800EDCE8u;

inline constexpr std::uint32_t func_800EDDC0 = 0x800EDDC0u;
inline constexpr std::uint32_t init_thread_handle_message = 0x800EE5DCu;
inline constexpr std::uint32_t text_lock_init = 0x800EE7BCu;
inline constexpr std::uint32_t control_mappings_init = 0x800EE820u;
inline constexpr std::uint32_t world_views_reset = 0x800EE88Cu;
inline constexpr std::uint32_t video_and_buffers_setup = 0x800EE8B4u;
inline constexpr std::uint32_t game_start_up = 0x800EEA7Cu;
// Lies 0x51EB4 bytes above sprite_desc_table_init at 0x800A5488. Related names can be that far
// apart under the address sort, so search the whole list before adding a name that may already
// have an address.
inline constexpr std::uint32_t sprite_desc_table_run = 0x800F733Cu;
inline constexpr std::uint32_t frame_objects_run_and_render = 0x800F73FCu;
inline constexpr std::uint32_t framebuffer_clear = 0x800F7448u;
inline constexpr std::uint32_t controller_missing_message_update = 0x800FBC30u;
inline constexpr std::uint32_t race_start_update = 0x800FBF88u;
inline constexpr std::uint32_t screen_helpers_animate = 0x800FC9F8u;
inline constexpr std::uint32_t mode8_screen_update = 0x800FD024u;
inline constexpr std::uint32_t frontend_dispatch = 0x800FD238u;
inline constexpr std::uint32_t input_idle_seconds = 0x800FD41Cu;

inline constexpr std::uint32_t func_800FD464 = 0x800FD464u;
inline constexpr std::uint32_t vec3_dot_mat3_row1 = 0x800FD724u;
inline constexpr std::uint32_t mat3_scale_rows = 0x800FD754u;
inline constexpr std::uint32_t player_slot_configure = 0x800FD7E8u;
inline constexpr std::uint32_t asset_slot_release = 0x800FE4ACu;
inline constexpr std::uint32_t return_second_arg_800FE790 = 0x800FE790u;
inline constexpr std::uint32_t return_one_80100D24 = 0x80100D24u;
inline constexpr std::uint32_t sched_rsp_task_wait = 0x8010FBB4u;
inline constexpr std::uint32_t sched_rsp_task_submit = 0x8010FBE0u;
// The removal entry is only 16 bytes on, at 0x8010FC70, and mem_alloc_referenced another 16 after
// it. A mistake in a single digit here, 6 for 7, gives a valid address with a quite different
// effect and raises no error.
inline constexpr std::uint32_t retrace_callback_install = 0x8010FC60u;
inline constexpr std::uint32_t retrace_callback_remove = 0x8010FC70u;
inline constexpr std::uint32_t mem_alloc_referenced = 0x8010FC80u;

// The game's free operation beside these routines: the heap's free, at a second address.
inline constexpr std::uint32_t mem_free_8010FCC0 = 0x8010FCC0u;

inline constexpr std::uint32_t chunk_dma_request_start = 0x8010FD1Cu;
// Has the highest address in the list, but it is where a routine starts and not where the section
// ends. A range check that uses it as an exclusive upper bound would reject this very routine, and
// an inclusive one would still leave out the rest of its body.
inline constexpr std::uint32_t rom_cart_address = 0x8010FD60u;

}  // namespace game::routine
