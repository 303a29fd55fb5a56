// Released descriptors are swapped out of the live part of the table: the last live entry
// takes the released one's place, so the run looks at the same index again. Update routines
// may allocate descriptors, which join the end of the live part and run in the same pass.
// The count comes from guest memory, so the run never reads past the table's 200 entries.
// A screen's update routine changes a descriptor's image by name: bound as a new descriptor's
// image (its size taken from the image), or only looked up, keeping the size it has.
#include "game/world/sprite_desc_table.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

std::int32_t live_count(const std::uint8_t* rdram) {
    const std::int32_t count = runtime::mem_s32(rdram, g_sprite_desc_count.address);
    return count > static_cast<std::int32_t>(kSpriteDescCapacity) ? static_cast<std::int32_t>(kSpriteDescCapacity)
                                                                  : count;
}

}  // namespace

void sprite_desc_table_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::int32_t i = 0; i < live_count(rdram); ++i) {
        const std::uint32_t desc =
            runtime::mem_u32(rdram, g_sprite_desc_table.address + 4 * static_cast<std::uint32_t>(i));
        const std::uint32_t update = runtime::mem_u32(rdram, desc + sprite_desc::kUpdate);
        if (update == 0 || runtime::mem_u32(rdram, desc + sprite_desc::kImageId) == 0xFFFFFFFFu) continue;
        if (GuestCall(rdram, ctx).u32(desc).call(update) != 0) continue;
        GuestCall(rdram, ctx).u32(desc).call(routine::sprite_desc_group_free);
        --i;
    }
}

void sprite_set_image(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t desc = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t image = runtime::arg_u32(rdram, ctx, 1);
    runtime::write_u32(rdram, desc + sprite_desc::kImageId, image);
    if (runtime::arg_u32(rdram, ctx, 2) != 0) {
        const std::uint32_t last = runtime::mem_u8(rdram, g_resource_slot_count.address) - 1u;
        const std::uint32_t entry = GuestCall(rdram, ctx)
                                        .u32(image)
                                        .u32(desc + sprite_desc::kHandle)
                                        .u32(0)
                                        .u32(last)
                                        .u32(1)
                                        .call(routine::image_asset_find);
        runtime::write_u32(rdram, desc + sprite_desc::kWord08, entry);
    } else {
        GuestCall(rdram, ctx).u32(desc).call(routine::sprite_desc_bind_image);
    }
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
}

void frame_objects_run_and_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t run_descriptors = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t run_objects = runtime::arg_u32(rdram, ctx, 1);
    if (run_descriptors != 0) GuestCall(rdram, ctx).call(routine::sprite_desc_table_run);
    if (run_objects != 0) GuestCall(rdram, ctx).call(routine::object_list_run);
    GuestCall(rdram, ctx).call(routine::views_update);
    GuestCall(rdram, ctx).u32(0).call(routine::gfx_frame_render);
}

namespace {

constexpr runtime::GuestFunctionRow kSpriteDescTableRows[] = {
    {routine::sprite_set_image, sprite_set_image, 0},
    {routine::sprite_desc_table_run, sprite_desc_table_run, 0},
    {routine::frame_objects_run_and_render, frame_objects_run_and_render, 0},
};

}  // namespace

runtime::GuestFunctionRows sprite_desc_table_rows() { return kSpriteDescTableRows; }

}  // namespace game
