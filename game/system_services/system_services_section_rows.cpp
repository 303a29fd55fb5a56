// The system services's row lists. Their order is free: the section table sorts each section by
// address and refuses an address listed twice.
#include "game/system_services/system_services_section_rows.h"

#include "game/system_services/loading/overlay_loading.h"
#include "game/system_services/loading/resource_loader.h"
#include "game/system_services/loading/text_bank.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/memory/heap_compaction.h"
#include "game/system_services/memory/pool_lists.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "game/system_services/pak_saves/pak_presence.h"
#include "game/system_services/pak_saves/pak_scan.h"
#include "game/system_services/pak_saves/save_notes.h"
#include "game/system_services/pak_saves/startup_data.h"
#include "game/system_services/scene/effect_objects.h"
#include "game/system_services/scene/model_instances.h"
#include "game/system_services/scene/model_placement.h"
#include "game/system_services/scene/node_field_setters.h"
#include "game/system_services/scene/object_list.h"
#include "game/system_services/scene/palette_lookup.h"
#include "game/system_services/scene/scene_node_relations.h"
#include "game/system_services/scene/sprite_slot_allocation.h"
#include "game/system_services/scene/transform_slots.h"
#include "game/system_services/scene/ui_element_creation.h"
#include "game/system_services/scene/vehicle_part_nodes.h"
#include "game/system_services/scene/vehicle_part_records.h"
#include "game/system_services/scene/wheel_marks.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "game/system_services/sound_start/positional_sound_start.h"
#include "game/system_services/sound_start/sound_channel_pool.h"
#include "game/system_services/track/segment_trace.h"
#include "game/system_services/track/track_data_binding.h"
#include "game/system_services/track/track_frame_math.h"
#include "game/system_services/track/track_list_decoders.h"
#include "game/system_services/track/track_regions.h"
#include "game/system_services/track/track_section_contact.h"
#include "game/system_services/views/display_list_state.h"
#include "game/system_services/views/game_state_reset.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/system_services/views/view_fog.h"
#include "game/system_services/views/view_layouts.h"
#include "game/system_services/views/view_projection.h"
#include "game/system_services/views/viewports.h"

namespace game {

// Calls one row function per module and hands the results out together as one span. A new module
// joins by including its header above and adding its call to the array; without that call its rows
// do not reach whoever reads this span. A call entered twice would bring the same addresses in
// twice, which the section table refuses.
std::span<const runtime::GuestFunctionRows> system_services_main_section_row_lists() {
    // The array is a static local, so it is filled on the first call and later calls return the
    // same storage. Building it inside the function, not at namespace scope, means the row
    // functions run when the list is first asked for and not during static initialization, where
    // the order between source files is unspecified. The language also guarantees that the first
    // call initializes it once, even if several threads arrive together.
    static const runtime::GuestFunctionRows lists[] = {
        pool_list_rows(),
        object_list_rows(),
        resource_loader_rows(),
        display_list_state_rows(),
        viewport_rows(),
        view_projection_rows(),
        view_layout_rows(),
        game_state_reset_rows(),
        text_bank_rows(),
        game_sound_start_rows(),
        sound_channel_pool_rows(),
        pak_port_rows(),
        save_note_rows(),
        pak_presence_rows(),
        pak_scan_rows(),
        overlay_loading_rows(),
        game_string_rows(),
        startup_data_rows(),
        heap_compaction_rows(),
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
    };
    // The span takes its length from the array, so there is no separate count to keep in step when
    // a row list is added or removed. It points into the array without copying it, which is valid
    // after the return only because the array is static; an automatic array would leave the caller
    // with a dangling span.
    return lists;
}

}  // namespace game
