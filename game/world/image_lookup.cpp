// Each slot's image table is sorted by name and searched like every per-slot table; a name that
// would not fit the key buffer (40 bytes or more with its terminator) is not found.
#include "game/world/image_lookup.h"

#include <algorithm>

#include "game/core_services/resource_slots.h"
#include "game/render/texture_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/loading/slot_table_search.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void image_asset_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t name = arg_u32(rdram, ctx, 0);
    const std::uint32_t handle_out = arg_u32(rdram, ctx, 1);
    const std::int32_t loaded = runtime::mem_u8(rdram, g_resource_slot_count.address);
    const std::int32_t top =
        std::min<std::int32_t>(static_cast<std::int8_t>(loaded - 1), static_cast<std::int32_t>(kResourceSlotCount) - 1);
    const std::int32_t first = std::max<std::int32_t>(static_cast<std::int8_t>(arg_u32(rdram, ctx, 2)), 0);
    std::int32_t last = static_cast<std::int8_t>(arg_u32(rdram, ctx, 3));
    if (last < 0 || last >= loaded) last = top;
    last = std::min(last, top);
    const SlotTableEntry found = search_slot_tables(rdram, ctx, name, g_texture_tables.address, image_entry::kBytes,
                                                    kImageNameBuffer, first, last);
    if (handle_out != 0) runtime::write_u16(rdram, handle_out, found.handle);
    runtime::return_u32(ctx, found.entry);
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kImageLookupRows[] = {
    {routine::image_asset_find, image_asset_find, 0},
};

}  // namespace

runtime::GuestFunctionRows image_lookup_rows() { return kImageLookupRows; }

}  // namespace game
