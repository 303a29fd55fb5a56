// Every global the game's translated topics declare occupies its own bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core_services/asset_instances.h"
#include "game/core_services/chunk_dma.h"
#include "game/core_services/effect_particles.h"
#include "game/core_services/game_objects.h"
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
#include "game/core_services/ui_pulse.h"
#include "game/core_services/vehicle_effect_objects.h"
#include "game/core_services/vehicle_point_effects.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/controller_input.h"
#include "game/flow/mode_switching.h"
#include "game/flow/settings_application.h"
#include "game/flow/sound_start_up.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/main_loop/scheduler_task_services.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/palette_loading.h"
#include "game/render/render_state.h"
#include "game/render/scene_node_drawing.h"
#include "game/render/scene_tree.h"
#include "game/render/texture_loading.h"
#include "game/render/view_matrices.h"
#include "game/sound/sound_globals.h"
#include "game/sound/sound_records.h"
#include "game/system/device_registers.h"
#include "game/system/frame_clock.h"
#include "game/system/pak_serial.h"
#include "game/system/pak_volume.h"
#include "game/system/scheduler.h"
#include "game/system/system_threads.h"
#include "game/system/thread_routines.h"
#include "game/system/video_modes.h"
#include "game/system_services/game_sound_start.h"
#include "game/system_services/game_state_reset.h"
#include "game/system_services/object_list.h"
#include "game/system_services/overlay_loading.h"
#include "game/system_services/pak_ports.h"
#include "game/system_services/startup_data.h"
#include "game/system_services/text_bank.h"
#include "game/system_services/view_layouts.h"
#include "game/system_services/viewports.h"
#include "game/ui/fonts.h"
#include "game/ui/text_colours.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_fitting.h"
#include "game/ui/text_queue.h"
#include "game/vehicle_simulation/controller_read.h"
#include "game/world/controller_missing_message.h"
#include "game/world/frame_pacing.h"
#include "game/world/frame_start.h"
#include "game/world/sprite_desc_table.h"

namespace core_services_test {
namespace {

// Gathers the global tables of the scheduler, heap, render, sound, pak, text and other topics into
// one vector, sorts the entries by address and compares each with the one before it. Comparing
// neighbours is enough after the sort: if every entry ends at or before the start of the next,
// entries further apart cannot share a byte either. A closing check on the number of entries keeps
// the test from passing on an empty or nearly empty collection.
TEST(GameGlobals, NoTwoDeclaredGlobalsOverlap) {
    // The entries are copied out of their tables because the sort has to order them across topics,
    // while each table keeps its own order.
    std::vector<game::GuestGlobal> globals;
    // The list is kept by hand, so a topic takes part only if its function is named here; an
    // overlap with the globals of an unlisted table goes unnoticed. The order of the calls has no
    // effect on the result, since the entries are sorted afterwards.
    for (game::GuestGlobals table : {game::scheduler_globals(),
                                     game::video_mode_globals(),
                                     game::frame_clock_globals(),
                                     game::system_thread_globals(),
                                     game::thread_routine_globals(),
                                     game::device_register_globals(),
                                     game::heap_globals(),
                                     game::resource_slot_globals(),
                                     game::resource_chunk_globals(),
                                     game::chunk_dma_globals(),
                                     game::scene_node_globals(),
                                     game::game_object_globals(),
                                     game::random_number_globals(),
                                     game::service_thread_globals(),
                                     game::sprite_slot_globals(),
                                     game::keyed_list_globals(),
                                     game::object_handle_globals(),
                                     game::ui_pulse_globals(),
                                     game::asset_instance_globals(),
                                     game::effect_particle_globals(),
                                     game::vehicle_effect_object_globals(),
                                     game::vehicle_point_effect_globals(),
                                     game::display_list_globals(),
                                     game::render_state_globals(),
                                     game::texture_loading_globals(),
                                     game::palette_loading_globals(),
                                     game::frame_memory_globals(),
                                     game::scene_tree_globals(),
                                     game::scene_node_drawing_globals(),
                                     game::view_matrix_globals(),
                                     game::viewport_globals(),
                                     game::object_list_globals(),
                                     game::sound_layer_globals(),
                                     game::sound_control_globals(),
                                     game::sound_command_server_globals(),
                                     game::sound_bank_globals(),
                                     game::sound_channel_globals(),
                                     game::sound_retrace_update_globals(),
                                     game::sound_positional_globals(),
                                     game::sound_sequence_globals(),
                                     game::vehicle_record_globals(),
                                     game::main_loop_frame_globals(),
                                     game::mode_switching_globals(),
                                     game::controller_input_globals(),
                                     game::settings_application_globals(),
                                     game::frame_pacing_globals(),
                                     game::frame_start_globals(),
                                     game::sprite_desc_table_globals(),
                                     game::controller_missing_message_globals(),
                                     game::input_table_globals(),
                                     game::startup_data_globals(),

                                     game::sound_globals(),
                                     game::sound_start_up_globals(),
                                     game::scheduler_task_service_globals(),
                                     game::game_sound_start_globals(),
                                     game::pak_serial_globals(),
                                     game::pak_volume_globals(),
                                     game::pak_port_globals(),
                                     game::overlay_loading_globals(),
                                     game::game_state_reset_globals(),
                                     game::text_bank_globals(),
                                     game::view_layout_globals(),
                                     game::font_globals(),
                                     game::text_draw_globals(),
                                     game::text_queue_globals(),
                                     game::text_colour_globals(),
                                     game::text_fitting_globals()}) {
        // An empty table adds nothing. Duplicates are not removed, so a global of nonzero size
        // declared by two topics stays in twice and is reported below as running into its own
        // copy.
        globals.insert(globals.end(), table.begin(), table.end());
    }
    // Only the address decides the order. std::sort is not stable, so entries with equal addresses
    // may come out either way round, which changes the order of the names in the message but not
    // the failure.
    std::sort(globals.begin(), globals.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
    // Starting at 1 gives each entry a predecessor and skips the loop for an empty vector without
    // computing size() - 1, which would wrap in an unsigned type. A large global covering several
    // small ones is reported against the first of them only: with ranges 0x100 to 0x120, 0x104 to
    // 0x108 and 0x108 to 0x10C, the first pair fails and the second passes.
    for (std::size_t i = 1; i < globals.size(); ++i) {
        // The end counts as the first address past the global, so touching is allowed: 4 bytes at
        // 0x200 end at 0x204 and may be followed by a global at 0x204, but not by one at 0x202.
        // EXPECT rather than ASSERT lets the loop go on, so one run names every overlapping pair
        // of neighbours.
        EXPECT_LE(globals[i - 1].end(), globals[i].address) << globals[i - 1].name << " runs into " << globals[i].name;
    }
    // Passes from 81 entries up. As a lower bound it needs no change when globals are added, yet
    // it catches tables that come back empty, which the loop above would accept, once the total
    // drops to 80 or less.
    EXPECT_GT(globals.size(), 80u);
}

}  // namespace
}  // namespace core_services_test
