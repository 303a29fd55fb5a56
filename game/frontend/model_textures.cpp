// Several front-end screens switch their models' images every frame (a raised board, a tilted
// card): one place looks the image up among the loaded resources and hands it to the node.
#include "game/frontend/model_textures.h"

#include "game/frontend/panel_entry_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

std::uint32_t last_loaded_resource_slot(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(runtime::mem_u8(rdram, g_resource_slot_count.address)) - 1u;
}

void node_texture_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t node, std::uint32_t image_name) {
    runtime::GuestStackFrame handle(ctx, 8);
    const std::uint32_t image = runtime::GuestCall(rdram, ctx)
                                    .u32(image_name)
                                    .u32(handle.address())
                                    .u32(0)
                                    .u32(last_loaded_resource_slot(rdram))
                                    .u32(1)
                                    .call(routine::image_asset_find);
    runtime::GuestCall(rdram, ctx).s32(node).u32(image).s32(-1).call(routine::scene_node_set_texture);
}

void model_texture_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record,
                       std::uint32_t image_name) {
    const std::int32_t node = runtime::mem_s32(rdram, record + panel_entry::kNode);
    if (node != -1) node_texture_set(rdram, ctx, node, image_name);
}

}  // namespace game
