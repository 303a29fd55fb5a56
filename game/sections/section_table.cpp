// Assembly of the game's section table. Every topic of the game declares its functions as
// rows (the routine's name from the address home, native function, size); this file only says
// which row lists make up which section, lays the program's overrides over them, sorts each
// section's rows and turns addresses into section offsets. A guest address is declared once,
// in game/symbols (cmake/check_guest_addresses.py keeps it so); it is the row of one topic, and
// of one override at most, and a second row of it in a section is refused here.
#include "game/sections/section_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <vector>

#include "game/core_services/arctangent.h"
#include "game/core_services/asset_instances.h"
#include "game/core_services/chunk_dma.h"
#include "game/core_services/display_list_prep.h"
#include "game/core_services/effect_particles.h"
#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/keyed_lists.h"
#include "game/core_services/object_handles.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_banks.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_command_server.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/sound_positional.h"
#include "game/core_services/sound_retrace_update.h"
#include "game/core_services/sound_sequences.h"
#include "game/core_services/sprite_slots.h"
#include "game/core_services/string_search.h"
#include "game/core_services/ui_pulse.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_body.h"
#include "game/core_services/vehicle_effect_objects.h"
#include "game/core_services/vehicle_parts.h"
#include "game/core_services/vehicle_point_effects.h"
#include "game/core_services/vehicle_wheels.h"
#include "game/flow/best_recordings.h"
#include "game/flow/code_bit_buffer.h"
#include "game/flow/control_assignment_objects.h"
#include "game/flow/control_assignment_page.h"
#include "game/flow/controller_input.h"
#include "game/flow/controller_message_pages.h"
#include "game/flow/frame_box_changes.h"
#include "game/flow/heap_trimming.h"
#include "game/flow/menu_objects.h"
#include "game/flow/mode_switching.h"
#include "game/flow/numbered_settings.h"
#include "game/flow/options_page.h"
#include "game/flow/pace_factors.h"
#include "game/flow/pak_note_registration.h"
#include "game/flow/profile_notes.h"
#include "game/flow/race_quit.h"
#include "game/flow/race_sounds.h"
#include "game/flow/race_states.h"
#include "game/flow/ranking_tables.h"
#include "game/flow/recording_notes.h"
#include "game/flow/recording_packing.h"
#include "game/flow/route_stepping.h"
#include "game/flow/save_data.h"
#include "game/flow/screen_position_page.h"
#include "game/flow/settings_application.h"
#include "game/flow/sound_settings_page.h"
#include "game/flow/sound_start_up.h"
#include "game/flow/vehicle_effect_update.h"
#include "game/frontend/button_codes.h"
#include "game/frontend/cheat_menu.h"
#include "game/frontend/game_type_screen.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/main_menu_scene.h"
#include "game/frontend/pak_screen.h"
#include "game/frontend/pak_space_screen.h"
#include "game/frontend/preview_model_slots.h"
#include "game/frontend/progress_screen.h"
#include "game/frontend/race_settings_course_map.h"
#include "game/frontend/race_settings_panel.h"
#include "game/frontend/race_settings_previews.h"
#include "game/frontend/race_settings_screen.h"
#include "game/frontend/race_settings_setup.h"
#include "game/frontend/records_note_menu.h"
#include "game/frontend/records_screen_flow.h"
#include "game/frontend/records_screen_scene.h"
#include "game/frontend/records_screen_setup.h"
#include "game/frontend/save_list_navigation.h"
#include "game/frontend/save_name_entry.h"
#include "game/frontend/save_select_lists.h"
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_screen.h"
#include "game/frontend/startup_screen.h"
#include "game/frontend/title_screen.h"
#include "game/frontend/vehicle_part_previews.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/frontend/vehicle_setup_previews.h"
#include "game/frontend/vehicle_setup_screen.h"
#include "game/frontend_handlers/cheat_list.h"
#include "game/frontend_handlers/cup_screen_display.h"
#include "game/frontend_handlers/game_type_menu.h"
#include "game/frontend_handlers/main_menu_labels.h"
#include "game/frontend_handlers/notice_handlers.h"
#include "game/frontend_handlers/notice_text.h"
#include "game/frontend_handlers/pak_page.h"
#include "game/frontend_handlers/race_settings_labels.h"
#include "game/frontend_handlers/record_display.h"
#include "game/frontend_handlers/record_pages.h"
#include "game/frontend_handlers/record_progress_lists.h"
#include "game/frontend_handlers/record_screen_panel.h"
#include "game/frontend_handlers/save_panels.h"
#include "game/frontend_handlers/vehicle_setup_labels.h"
#include "game/frontend_handlers/vehicle_setup_legend.h"
#include "game/frontend_handlers/vehicle_setup_markers.h"
#include "game/gametype_overlay/event_display.h"
#include "game/gametype_overlay/ground_marks.h"
#include "game/gametype_overlay/hud_display.h"
#include "game/gametype_overlay/item_aim.h"
#include "game/gametype_overlay/item_display.h"
#include "game/gametype_overlay/item_use.h"
#include "game/gametype_overlay/marker_cycles.h"
#include "game/gametype_overlay/overlay_frame_update.h"
#include "game/gametype_overlay/overlay_pools.h"
#include "game/gametype_overlay/overlay_state.h"
#include "game/gametype_overlay/projectile_flight.h"
#include "game/gametype_overlay/projectile_hits.h"
#include "game/gametype_overlay/projectile_parts.h"
#include "game/gametype_overlay/projectile_trails.h"
#include "game/gametype_overlay/score_events.h"
#include "game/gametype_overlay/vehicle_damage.h"
#include "game/gametype_overlay/vehicle_effects.h"
#include "game/gametype_overlay/view_icons.h"
#include "game/main_loop/box_collision.h"
#include "game/main_loop/code_entry.h"
#include "game/main_loop/course_part_actions.h"
#include "game/main_loop/course_part_objects.h"
#include "game/main_loop/course_part_tests.h"
#include "game/main_loop/demo_captions.h"
#include "game/main_loop/frontend_dispatch.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/main_loop/mine_object.h"
#include "game/main_loop/option_table.h"
#include "game/main_loop/player_pages.h"
#include "game/main_loop/prompt_texts.h"
#include "game/main_loop/race_menu_callbacks.h"
#include "game/main_loop/race_order.h"
#include "game/main_loop/race_radar.h"
#include "game/main_loop/race_result_boxes.h"
#include "game/main_loop/race_time_panels.h"
#include "game/main_loop/race_view_figures.h"
#include "game/main_loop/records_screen.h"
#include "game/main_loop/results_screen.h"
#include "game/main_loop/scheduler_task_services.h"
#include "game/main_loop/screen_adjust_drawing.h"
#include "game/main_loop/small_routines.h"
#include "game/main_loop/sound_page.h"
#include "game/main_loop/sound_routines.h"
#include "game/main_loop/sprite_routines.h"
#include "game/main_loop/timed_demo.h"
#include "game/main_loop/track_map.h"
#include "game/race_support/course_object_paths.h"
#include "game/race_support/course_object_sounds.h"
#include "game/race_support/ground_alignment.h"
#include "game/race_support/mover_object_positions.h"
#include "game/race_support/path_links.h"
#include "game/race_support/path_walking.h"
#include "game/race_support/race_assets.h"
#include "game/race_support/rotation_math.h"
#include "game/race_support/route_anchors.h"
#include "game/race_support/route_loading.h"
#include "game/race_support/route_placement.h"
#include "game/race_support/screen_adjust_setup.h"
#include "game/race_support/stunt_events.h"
#include "game/race_support/stunt_tracking.h"
#include "game/race_support/texture_animation.h"
#include "game/race_support/texture_animation_binding.h"
#include "game/race_support/track_ground_query.h"
#include "game/race_support/track_patch_points.h"
#include "game/race_support/track_surface_events.h"
#include "game/race_support/trigger_check.h"
#include "game/race_support/tyre_model.h"
#include "game/race_support/vehicle_models.h"
#include "game/race_support/vehicle_track_collision.h"
#include "game/race_support/wheel_surface.h"
#include "game/render/frame_render.h"
#include "game/render/material_load.h"
#include "game/render/node_matrices.h"
#include "game/render/overlay_loader.h"
#include "game/render/palette_loading.h"
#include "game/render/render_state.h"
#include "game/render/scene_node_drawing.h"
#include "game/render/scene_tree.h"
#include "game/render/texture_loading.h"
#include "game/render/textured_rectangles.h"
#include "game/render/track_visibility.h"
#include "game/render/trigonometry.h"
#include "game/render/view_setup.h"
#include "game/sections/empty_functions.h"
#include "game/sound/sound_rows.h"
#include "game/symbols/sections.h"
#include "game/system/arithmetic64.h"
#include "game/system/block_memory.h"
#include "game/system/boot.h"
#include "game/system/device_registers.h"
#include "game/system/float_digits.h"
#include "game/system/float_math.h"
#include "game/system/formatted_output.h"
#include "game/system/frame_clock.h"
#include "game/system/integer_float_conversion.h"
#include "game/system/lzss_decoder.h"
#include "game/system/matrix.h"
#include "game/system/memory_routines.h"
#include "game/system/pak_mount.h"
#include "game/system/pak_notes.h"
#include "game/system/pak_serial.h"
#include "game/system/pak_volume.h"
#include "game/system/rom_inflate.h"
#include "game/system/rom_transfer_lock.h"
#include "game/system/scheduler.h"
#include "game/system/string_routines.h"
#include "game/system/system_threads.h"
#include "game/system/thread_routines.h"
#include "game/system/video_modes.h"
#include "game/system_services/display_list_state.h"
#include "game/system_services/effect_objects.h"
#include "game/system_services/game_sound_start.h"
#include "game/system_services/game_state_reset.h"
#include "game/system_services/game_strings.h"
#include "game/system_services/geometry_transforms.h"
#include "game/system_services/heap_compaction.h"
#include "game/system_services/model_instances.h"
#include "game/system_services/model_placement.h"
#include "game/system_services/node_field_setters.h"
#include "game/system_services/object_list.h"
#include "game/system_services/overlay_loading.h"
#include "game/system_services/pak_ports.h"
#include "game/system_services/pak_presence.h"
#include "game/system_services/pak_scan.h"
#include "game/system_services/palette_lookup.h"
#include "game/system_services/pool_lists.h"
#include "game/system_services/positional_sound_start.h"
#include "game/system_services/resource_loader.h"
#include "game/system_services/save_notes.h"
#include "game/system_services/scene_node_relations.h"
#include "game/system_services/segment_trace.h"
#include "game/system_services/sound_channel_pool.h"
#include "game/system_services/sprite_slot_allocation.h"
#include "game/system_services/startup_data.h"
#include "game/system_services/text_bank.h"
#include "game/system_services/track_data_binding.h"
#include "game/system_services/track_frame_math.h"
#include "game/system_services/track_list_decoders.h"
#include "game/system_services/track_regions.h"
#include "game/system_services/track_section_contact.h"
#include "game/system_services/transform_slots.h"
#include "game/system_services/ui_element_creation.h"
#include "game/system_services/vehicle_part_nodes.h"
#include "game/system_services/vehicle_part_records.h"
#include "game/system_services/view_fog.h"
#include "game/system_services/view_layouts.h"
#include "game/system_services/view_projection.h"
#include "game/system_services/viewports.h"
#include "game/system_services/wheel_marks.h"
#include "game/ui/course_objects.h"
#include "game/ui/fonts.h"
#include "game/ui/frame_boxes.h"
#include "game/ui/frame_callbacks.h"
#include "game/ui/input_reset.h"
#include "game/ui/menu_sounds.h"
#include "game/ui/mode_request.h"
#include "game/ui/object_chain_reset.h"
#include "game/ui/pak_notes_flush.h"
#include "game/ui/race_countdown.h"
#include "game/ui/race_display.h"
#include "game/ui/race_screen_release.h"
#include "game/ui/screen_adjust_page.h"
#include "game/ui/screen_decorations.h"
#include "game/ui/settings_sync.h"
#include "game/ui/sprite_descriptors.h"
#include "game/ui/text_colours.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_fitting.h"
#include "game/ui/text_measure.h"
#include "game/ui/text_queue.h"
#include "game/ui/text_strings.h"
#include "game/ui/views.h"
#include "game/vehicle_simulation/camera_director.h"
#include "game/vehicle_simulation/camera_follow.h"
#include "game/vehicle_simulation/chase_cameras.h"
#include "game/vehicle_simulation/computer_driving.h"
#include "game/vehicle_simulation/controller_read.h"
#include "game/vehicle_simulation/crash_check.h"
#include "game/vehicle_simulation/drivetrain.h"
#include "game/vehicle_simulation/engine_sounds.h"
#include "game/vehicle_simulation/euler_rotation.h"
#include "game/vehicle_simulation/finish_order.h"
#include "game/vehicle_simulation/force_sums.h"
#include "game/vehicle_simulation/heap_management.h"
#include "game/vehicle_simulation/impact_sounds.h"
#include "game/vehicle_simulation/lap_progress.h"
#include "game/vehicle_simulation/path_projection.h"
#include "game/vehicle_simulation/placement_route_search.h"
#include "game/vehicle_simulation/player_controls.h"
#include "game/vehicle_simulation/progress_tracking.h"
#include "game/vehicle_simulation/race_end.h"
#include "game/vehicle_simulation/race_grid.h"
#include "game/vehicle_simulation/reset_watch.h"
#include "game/vehicle_simulation/retrace_thread.h"
#include "game/vehicle_simulation/scripted_cameras.h"
#include "game/vehicle_simulation/simulation_step.h"
#include "game/vehicle_simulation/sound_sequence_posting.h"
#include "game/vehicle_simulation/vehicle_contacts.h"
#include "game/vehicle_simulation/vehicle_dynamics.h"
#include "game/vehicle_simulation/vehicle_handling.h"
#include "game/vehicle_simulation/vehicle_placement.h"
#include "game/vehicle_simulation/vehicle_pose.h"
#include "game/vehicle_simulation/vehicle_render_sync.h"
#include "game/vehicle_simulation/vehicle_step_sequence.h"
#include "game/vehicle_simulation/vehicle_turn.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"
#include "game/vehicle_simulation/wheel_stage.h"
#include "game/world/computer_pace.h"
#include "game/world/controller_missing_message.h"
#include "game/world/course_instances.h"
#include "game/world/course_objects.h"
#include "game/world/deferred_text_replay.h"
#include "game/world/depth_curve.h"
#include "game/world/font_charset.h"
#include "game/world/frame_pacing.h"
#include "game/world/frame_start.h"
#include "game/world/hud_gauges.h"
#include "game/world/image_lookup.h"
#include "game/world/post_race_menu.h"
#include "game/world/progress_bits.h"
#include "game/world/progress_flags.h"
#include "game/world/progress_tables.h"
#include "game/world/race_frame.h"
#include "game/world/race_hud_readouts.h"
#include "game/world/race_hud_setup.h"
#include "game/world/race_model_entries.h"
#include "game/world/race_records.h"
#include "game/world/race_results_order.h"
#include "game/world/race_start_phases.h"
#include "game/world/race_world_setup.h"
#include "game/world/record_names.h"
#include "game/world/recording_save_menu.h"
#include "game/world/results_pages.h"
#include "game/world/results_sequence.h"
#include "game/world/scroll_quads.h"
#include "game/world/series_entrants.h"
#include "game/world/series_progress.h"
#include "game/world/sprite_desc_table.h"
#include "game/world/time_trial_ghosts.h"
#include "game/world/vehicle_models.h"
#include "game/world/word_filter.h"
#include "runtime/entries/os_entries.h"

namespace game {

namespace {

struct SectionLayout {
    std::uint32_t rom_offset;
    std::uint32_t vram;
    std::uint32_t size;
};

constexpr std::array<SectionLayout, kSectionCount> kSections{{
    {0x1000u, kBootSegmentAddress, 0x2E4E0u},    // resident boot segment
    {0xC00000u, kMainSectionAddress, 0x9DFA0u},  // main code section
    {0xC9DFA0u, kOverlayAddress, 0x2F650u},      // first code overlay
    {0xCCD5F0u, kOverlayAddress, 0xAB70u},       // second code overlay
}};

// The sound engine's rows as one list.
std::vector<runtime::GuestFunctionRow> sound_engine_row_vector() {
    std::vector<runtime::GuestFunctionRow> rows;
    for (runtime::GuestFunctionRows list : sound_engine_row_lists()) rows.insert(rows.end(), list.begin(), list.end());
    return rows;
}

runtime::GuestFunctionRows sound_engine_rows() {
    static const std::vector<runtime::GuestFunctionRow> rows = sound_engine_row_vector();
    return rows;
}

std::vector<runtime::GuestFunctionRow> rows_of(std::initializer_list<runtime::GuestFunctionRows> lists) {
    std::vector<runtime::GuestFunctionRow> rows;
    for (runtime::GuestFunctionRows list : lists) rows.insert(rows.end(), list.begin(), list.end());
    return rows;
}

std::vector<runtime::GuestFunctionRow> boot_segment_rows() {
    return rows_of({guestos::os_entry_rows(),
                    no_op_system_call_rows(),
                    boot_rows(),
                    system_thread_rows(),
                    scheduler_rows(),
                    video_mode_rows(),
                    frame_clock_rows(),
                    thread_routine_rows(),
                    device_register_rows(),
                    float_math_rows(),
                    integer_float_conversion_rows(),
                    memory_routine_rows(),
                    string_routine_rows(),
                    arithmetic64_rows(),
                    block_memory_rows(),
                    matrix_rows(),
                    float_digit_rows(),
                    formatted_output_rows(),
                    inflate_rows(),
                    lzss_rows(),
                    rom_transfer_lock_rows(),
                    sound_engine_rows(),
                    small_routine_section0_rows(),
                    pak_serial_rows(),
                    pak_volume_rows(),
                    pak_note_rows(),
                    pak_mount_rows(),
                    course_part_test_boot_rows()});
}

// The main section: the row lists of its translated topics.
std::vector<runtime::GuestFunctionRow> main_section_rows() {
    return rows_of({guest_list_rows(),
                    heap_rows(),
                    resource_slot_rows(),
                    resource_chunk_rows(),
                    display_list_prep_rows(),
                    chunk_dma_rows(),
                    string_search_rows(),
                    scene_node_rows(),
                    game_object_rows(),
                    vector_math_rows(),
                    arctangent_rows(),
                    random_number_rows(),
                    service_thread_rows(),
                    sprite_slot_rows(),
                    keyed_list_rows(),
                    object_handle_rows(),
                    ui_pulse_rows(),
                    asset_instance_rows(),
                    effect_particle_rows(),
                    vehicle_effect_object_rows(),
                    vehicle_part_rows(),
                    vehicle_point_effect_rows(),
                    vehicle_wheel_rows(),
                    vehicle_body_rows(),
                    heap_management_rows(),
                    controller_read_rows(),
                    retrace_thread_rows(),
                    tyre_model_rows(),
                    vehicle_dynamics_rows(),
                    vehicle_handling_rows(),
                    crash_check_rows(),
                    force_sum_rows(),
                    wheel_stage_rows(),
                    drivetrain_rows(),
                    vehicle_step_sequence_rows(),
                    vehicle_wheel_flag_rows(),
                    vehicle_render_sync_rows(),
                    camera_follow_rows(),
                    chase_camera_rows(),
                    scripted_camera_rows(),
                    camera_director_rows(),
                    computer_driving_rows(),
                    impact_sound_rows(),
                    engine_sound_rows(),
                    euler_rotation_rows(),
                    lap_progress_rows(),
                    sound_sequence_posting_rows(),
                    finish_order_rows(),
                    race_end_rows(),
                    simulation_step_rows(),
                    player_controls_rows(),
                    vehicle_turn_rows(),
                    vehicle_pose_rows(),
                    vehicle_contacts_rows(),
                    vehicle_placement_rows(),
                    placement_route_search_rows(),
                    path_projection_rows(),
                    race_grid_rows(),
                    race_grid_entry_rows(),
                    progress_tracking_rows(),
                    reset_watch_rows(),
                    pool_list_rows(),
                    object_list_rows(),
                    resource_loader_rows(),
                    main_loop_frame_rows(),
                    frontend_dispatch_rows(),
                    mode_switching_rows(),
                    controller_input_rows(),
                    settings_application_rows(),
                    frame_pacing_rows(),
                    frame_start_rows(),
                    sprite_desc_table_rows(),
                    controller_missing_message_rows(),
                    race_start_phases_rows(),
                    race_results_order_rows(),
                    race_model_entries_rows(),
                    post_race_menu_rows(),
                    race_hud_setup_rows(),
                    race_frame_rows(),
                    computer_pace_rows(),
                    course_instances_rows(),
                    vehicle_models_rows(),
                    progress_bits_rows(),
                    time_trial_ghosts_rows(),
                    course_objects_rows(),
                    race_world_setup_rows(),
                    display_list_state_rows(),
                    viewport_rows(),
                    view_projection_rows(),
                    view_layout_rows(),
                    game_state_reset_rows(),
                    text_bank_rows(),
                    render_state_rows(),
                    textured_rectangle_rows(),
                    texture_loading_rows(),
                    palette_loading_rows(),
                    material_load_rows(),
                    trigonometry_rows(),
                    scene_node_drawing_rows(),
                    node_matrix_rows(),
                    scene_tree_rows(),
                    track_visibility_rows(),
                    view_setup_rows(),
                    frame_render_rows(),
                    overlay_loader_rows(),
                    font_rows(),
                    text_measure_rows(),
                    text_draw_rows(),
                    text_queue_rows(),
                    text_colour_rows(),
                    text_string_rows(),
                    text_fitting_rows(),
                    sound_layer_rows(),
                    sound_control_rows(),
                    sound_command_server_rows(),
                    sound_bank_rows(),
                    sound_channel_rows(),
                    sound_retrace_update_rows(),
                    sound_positional_rows(),
                    sound_sequence_rows(),
                    scheduler_task_service_rows(),
                    game_sound_start_rows(),
                    sound_channel_pool_rows(),
                    sound_start_up_rows(),
                    save_data_rows(),
                    numbered_settings_rows(),
                    profile_notes_rows(),
                    recording_notes_rows(),
                    recording_packing_rows(),
                    best_recordings_rows(),
                    heap_trimming_rows(),
                    ranking_tables_rows(),
                    pak_note_registration_rows(),
                    controller_message_page_rows(),
                    code_bit_buffer_rows(),
                    frame_box_change_rows(),
                    route_stepping_rows(),
                    pace_factor_rows(),
                    vehicle_effect_update_rows(),
                    race_states_rows(),
                    route_loading_rows(),
                    route_anchor_rows(),
                    path_link_rows(),
                    path_walking_rows(),
                    rotation_math_rows(),
                    track_patch_point_rows(),
                    mover_object_position_rows(),
                    trigger_check_rows(),
                    stunt_event_rows(),
                    stunt_tracking_rows(),
                    ground_alignment_rows(),
                    route_placement_rows(),
                    course_object_path_rows(),
                    course_object_sound_rows(),
                    track_ground_query_rows(),
                    track_surface_event_rows(),
                    wheel_surface_rows(),
                    vehicle_track_collision_rows(),
                    texture_animation_rows(),
                    texture_animation_binding_rows(),
                    vehicle_model_rows(),
                    race_asset_rows(),
                    screen_adjust_setup_rows(),
                    race_sounds_rows(),
                    race_quit_rows(),
                    screen_position_page_rows(),
                    menu_objects_rows(),
                    options_page_rows(),
                    sound_settings_page_rows(),
                    control_assignment_objects_rows(),
                    control_assignment_page_rows(),
                    pak_port_rows(),
                    save_note_rows(),
                    pak_presence_rows(),
                    pak_scan_rows(),
                    overlay_loading_rows(),
                    game_string_rows(),
                    startup_data_rows(),
                    heap_compaction_rows(),
                    small_routine_rows(),
                    results_screen_rows(),
                    records_screen_rows(),
                    race_order_rows(),
                    race_result_box_rows(),
                    option_table_rows(),
                    demo_caption_rows(),
                    race_time_panel_rows(),
                    race_view_figure_rows(),
                    race_radar_rows(),
                    track_map_rows(),
                    course_part_test_rows(),
                    course_part_action_rows(),
                    course_part_object_rows(),
                    mine_object_rows(),
                    race_menu_callback_rows(),
                    screen_adjust_drawing_rows(),
                    prompt_texts_rows(),
                    sprite_routine_rows(),
                    sound_routine_rows(),
                    box_collision_rows(),
                    timed_demo_rows(),
                    code_entry_rows(),
                    sound_page_rows(),
                    player_pages_rows(),
                    geometry_transform_rows(),
                    sprite_slot_allocation_rows(),
                    ui_element_creation_rows(),
                    track_data_binding_rows(),
                    track_region_rows(),
                    track_list_decoder_rows(),
                    track_frame_math_rows(),
                    track_section_contact_rows(),
                    segment_trace_rows(),
                    node_field_setter_rows(),
                    palette_lookup_rows(),
                    view_fog_rows(),
                    positional_sound_start_rows(),
                    transform_slot_rows(),
                    scene_node_relation_rows(),
                    model_placement_rows(),
                    model_instance_rows(),
                    wheel_mark_rows(),
                    vehicle_part_node_rows(),
                    vehicle_part_record_rows(),
                    effect_object_rows(),
                    sprite_descriptor_rows(),
                    frame_box_rows(),
                    view_rows(),
                    race_countdown_rows(),
                    race_display_rows(),
                    menu_sound_rows(),
                    input_reset_rows(),
                    frame_callback_rows(),
                    mode_request_rows(),
                    object_chain_reset_rows(),
                    settings_sync_rows(),
                    race_screen_release_rows(),
                    screen_decoration_rows(),
                    screen_adjust_page_rows(),
                    pak_notes_flush_rows(),
                    course_object_rows(),
                    image_lookup_rows(),
                    hud_gauge_rows(),
                    race_hud_readout_rows(),
                    deferred_text_replay_rows(),
                    scroll_quad_rows(),
                    race_records_rows(),
                    progress_table_rows(),
                    progress_flag_rows(),
                    series_entrant_rows(),
                    series_progress_rows(),
                    word_filter_rows(),
                    font_charset_rows(),
                    record_name_rows(),
                    results_page_rows(),
                    results_sequence_rows(),
                    recording_save_menu_rows(),
                    depth_curve_rows()});
}

// The first overlay: its front-end screens and their handlers.
std::vector<runtime::GuestFunctionRow> first_overlay_rows() {
    return rows_of({startup_screen_rows(),
                    pak_space_screen_rows(),
                    title_screen_rows(),
                    button_code_rows(),
                    main_menu_rows(),
                    main_menu_scene_rows(),
                    cheat_menu_rows(),
                    save_select_list_rows(),
                    save_list_navigation_rows(),
                    save_name_entry_rows(),
                    save_select_preview_rows(),
                    save_select_screen_rows(),
                    game_type_screen_rows(),
                    pak_screen_rows(),
                    notice_text_rows(),
                    notice_handler_rows(),
                    main_menu_label_rows(),
                    cheat_list_rows(),
                    save_panel_rows(),
                    game_type_menu_rows(),
                    pak_page_rows(),
                    progress_screen_rows(),
                    progress_scene_rows(),
                    progress_text_rows(),
                    progress_keys_rows(),
                    progress_setup_rows(),
                    cup_screen_display_rows(),
                    race_settings_screen_rows(),
                    race_settings_setup_rows(),
                    race_settings_course_map_rows(),
                    race_settings_panel_rows(),
                    race_settings_previews_rows(),
                    race_settings_label_rows(),
                    records_screen_flow_rows(),
                    records_note_menu_rows(),
                    records_screen_setup_rows(),
                    records_screen_scene_rows(),
                    record_display_rows(),
                    record_page_rows(),
                    record_progress_list_rows(),
                    record_screen_panel_rows(),
                    vehicle_setup_item_rows(),
                    vehicle_setup_screen_rows(),
                    preview_model_slot_rows(),
                    vehicle_setup_preview_rows(),
                    vehicle_part_preview_rows(),
                    vehicle_setup_marker_rows(),
                    vehicle_setup_legend_rows(),
                    vehicle_setup_label_rows()});
}

// The second overlay: the game-type overlay's topics.
std::vector<runtime::GuestFunctionRow> second_overlay_rows() {
    return rows_of({ground_mark_rows(), overlay_state_rows(), vehicle_damage_rows(), overlay_pools_rows(),
                    marker_cycle_rows(), overlay_frame_update_rows(), projectile_hit_rows(), vehicle_effect_rows(),
                    score_event_rows(), hud_display_rows(), projectile_trail_rows(), projectile_part_rows(),
                    projectile_flight_rows(), item_aim_rows(), item_use_rows(), view_icon_rows(), event_display_rows(),
                    item_display_rows()});
}

std::vector<runtime::GuestFunctionRow> game_rows(std::size_t index) {
    if (index == 0) return boot_segment_rows();
    if (index == 1) return main_section_rows();
    if (index == 2) return first_overlay_rows();
    if (index == 3) return second_overlay_rows();
    return {};
}

[[noreturn]] void refuse_row(const char* problem, std::uint32_t vram) {
    char text[96];
    std::snprintf(text, sizeof(text), "Section table: %s at 0x%08X.", problem, vram);
    throw std::logic_error(text);
}

std::vector<runtime::GuestFunctionRow> sorted_without_repeats(std::vector<runtime::GuestFunctionRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.vram < b.vram; });
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i - 1].vram == rows[i].vram) refuse_row("two functions", rows[i].vram);
    }
    return rows;
}

std::vector<runtime::GuestFunctionRow> overrides_of(std::span<const SectionOverride> overrides,
                                                    std::uint32_t section_key) {
    std::vector<runtime::GuestFunctionRow> rows;
    for (const SectionOverride& override_row : overrides) {
        if (override_row.section_key == section_key) rows.push_back(override_row.row);
    }
    return rows;
}

std::vector<runtime::RecompiledFunctionEntry> section_entries(const SectionLayout& section,
                                                              const std::vector<runtime::GuestFunctionRow>& rows) {
    std::vector<runtime::RecompiledFunctionEntry> entries;
    for (const runtime::GuestFunctionRow& row : rows) {
        if (row.vram < section.vram || row.vram - section.vram >= section.size)
            refuse_row("function outside its section", row.vram);
        entries.push_back({row.function, row.vram - section.vram, row.size});
    }
    return entries;
}

}  // namespace

SectionTable::SectionTable(std::span<const SectionOverride> overrides) {
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        const SectionLayout& layout = kSections[i];
        std::vector<runtime::GuestFunctionRow> own = sorted_without_repeats(game_rows(i));
        std::vector<runtime::GuestFunctionRow> laid_over =
            sorted_without_repeats(overrides_of(overrides, layout.rom_offset));
        std::map<std::uint32_t, runtime::GuestFunctionRow> rows;
        for (const runtime::GuestFunctionRow& row : own) rows.emplace(row.vram, row);
        for (const runtime::GuestFunctionRow& row : laid_over) {
            auto [place, added] = rows.try_emplace(row.vram, row);
            if (added) continue;
            displaced_[row.vram] = place->second.function;
            place->second = row;
        }
        std::vector<runtime::GuestFunctionRow> merged;
        for (const auto& [vram, row] : rows) merged.push_back(row);
        entries_[i] = section_entries(layout, merged);
        sections_[i] = {layout.rom_offset,  layout.vram, layout.size, entries_[i].data(),
                        entries_[i].size(), nullptr,     0,           i};
    }
}

runtime::RecompiledFunction SectionTable::displaced_function(std::uint32_t vram) const {
    auto found = displaced_.find(vram);
    return found != displaced_.end() ? found->second : nullptr;
}

void SectionTable::register_with_runtime() const {
    runtime::register_section_table(sections_.data(), sections_.size(), sections_.size(), nullptr, 0);
}

}  // namespace game
