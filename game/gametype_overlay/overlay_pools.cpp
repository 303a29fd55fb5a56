// Every race of game type 6 starts with empty pools: creating a pool list drops whatever items
// the last race left in it, so nothing of a previous race survives into the next. The handles
// are looked up again each time because the resource slots may hold other resources now; the
// slot count is read before every lookup, as a lookup may load into a new slot.
#include "game/gametype_overlay/overlay_pools.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

struct PoolShape {
    std::uint32_t header;
    std::uint32_t storage;
    std::uint32_t item_size;
    std::uint32_t items;
};

// In the order they are created.
constexpr PoolShape kItemPools[] = {
    {g_overlay_b_pool_104.address, g_overlay_b_pool_104_items.address, 104, 24},
    {g_overlay_b_pool_8.address, g_overlay_b_pool_8_items.address, 8, 24},
    {g_overlay_b_pool_60.address, g_overlay_b_pool_60_items.address, 60, 24},
    {g_overlay_b_pool_72.address, g_overlay_b_pool_72_items.address, 72, 30},
};

constexpr PoolShape kTrailPools[] = {
    {g_overlay_b_trail_pool.address, g_overlay_b_trail_items.address, 64, 50},
    {g_overlay_b_segment_pool.address, g_overlay_b_segment_items.address, 28, 150},
};

struct NameTable {
    std::uint32_t names;
    std::uint32_t handles;
    std::uint32_t count;
};

constexpr NameTable kObjectDefs[] = {
    {kOverlayBObjectNamesA, g_overlay_b_object_defs_a.address, 10},
    {kOverlayBObjectNamesB, g_overlay_b_object_defs_b.address, 7},
};
constexpr NameTable kImages[] = {
    {kOverlayBImageNamesA, g_overlay_b_images_a.address, 5},
    {kOverlayBImageNamesB, g_overlay_b_images_b.address, 5},
};

constexpr std::uint32_t kBubbleSize = 52;
constexpr std::uint32_t kBubbles = 4;

void create_pools(std::uint8_t* rdram, GuestCpuContext* ctx, std::span<const PoolShape> pools) {
    for (const PoolShape& p : pools)
        GuestCall(rdram, ctx)
            .u32(p.header)
            .u32(p.storage)
            .u32(p.item_size)
            .u32(p.items)
            .u32(0)
            .call(routine::pool_list_init);
}

std::int32_t last_slot(const std::uint8_t* rdram) {
    return static_cast<std::int8_t>(runtime::mem_u8(rdram, g_resource_slot_count.address) - 1);
}

}  // namespace

void overlay_b_pools_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::write_u16(rdram, g_overlay_b_flash_image.address, 0);
    create_pools(rdram, ctx, kItemPools);
    for (const NameTable& t : kObjectDefs) {
        for (std::uint32_t i = 0; i < t.count; ++i) {
            const std::uint32_t handle = GuestCall(rdram, ctx)
                                             .u32(runtime::mem_u32(rdram, t.names + 4 * i))
                                             .u32(0)
                                             .s32(last_slot(rdram))
                                             .u32(0)
                                             .call(routine::object_def_find);
            runtime::write_u32(rdram, t.handles + 4 * i, handle);
        }
    }
    for (const NameTable& t : kImages) {
        for (std::uint32_t i = 0; i < t.count; ++i) {
            GuestCall(rdram, ctx)
                .u32(runtime::mem_u32(rdram, t.names + 4 * i))
                .u32(t.handles + 2 * i)
                .u32(0)
                .s32(last_slot(rdram))
                .u32(1)
                .call(routine::image_asset_find);
        }
    }
    for (std::uint32_t k = 0; k < kBubbles; ++k)
        runtime::write_u32(rdram, g_overlay_b_bubbles.address + kBubbleSize * k, 0xFFFFFFFFu);
    GuestCall(rdram, ctx).call(routine::overlay_b_trail_pools_init);
}

void overlay_b_trail_pools_init(std::uint8_t* rdram, GuestCpuContext* ctx) { create_pools(rdram, ctx, kTrailPools); }

namespace {

constexpr runtime::GuestFunctionRow kOverlayPoolsRows[] = {
    {routine::overlay_b_trail_pools_init, overlay_b_trail_pools_init, 0x58},
    {routine::overlay_b_pools_init, overlay_b_pools_init, 0x240},
};

}  // namespace

runtime::GuestFunctionRows overlay_pools_rows() { return kOverlayPoolsRows; }

}  // namespace game
