// The core services's row lists. Their order is free: the section table sorts each section by
// address and refuses an address listed twice.
#include "game/core_services/core_services_section_rows.h"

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

namespace game {

// Gathers the row lists of the core services modules into one table and hands back a read-only
// view of it. Each module builds its own list, as chunk_dma_rows does, and this function only
// collects them, so it looks at no row and checks no address. A module's routines are in the
// result only if its rows function is called in the table below; including its header is not
// enough.
std::span<const runtime::GuestFunctionRows> core_services_main_section_row_lists() {
    // Static because the returned span owns nothing: a plain local array would be gone on return
    // and leave the caller with a dangling view. The rows functions run once, on the first call,
    // and later calls reuse the same array.
    static const runtime::GuestFunctionRows lists[] = {
        guest_list_rows(),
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
        sound_layer_rows(),
        sound_control_rows(),
        sound_command_server_rows(),
        sound_bank_rows(),
        sound_channel_rows(),
        sound_retrace_update_rows(),
        sound_positional_rows(),
        sound_sequence_rows(),
    };
    // The span takes its length from the array type, here 32 lists, so a new entry above needs no
    // count changed. The view stays valid until static objects are destroyed at program exit.
    return lists;
}

}  // namespace game
