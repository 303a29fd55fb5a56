// The system services's row lists. Their order is free: the section table sorts each section by
// address and refuses an address listed twice.
#include "game/system_services/system_services_section_rows.h"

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

namespace game {

std::span<const runtime::GuestFunctionRows> system_services_main_section_row_lists() {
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
    return lists;
}

}  // namespace game
