// Each slot's image table is sorted by name, so a slot costs one binary search with the game's
// own name comparison. The name is copied into a key buffer on the guest stack first; a name
// that would not fit it (40 bytes or more with its terminator) is refused as not found instead of
// overrunning the buffer. A slot whose table does not lie inside guest RAM is passed over.
#include "game/world/image_lookup.h"

#include <algorithm>

#include "game/core_services/resource_slots.h"
#include "game/render/texture_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using runtime::arg_u32;
using runtime::GuestCall;
using runtime::mem_u32;

struct Found {
    std::uint32_t entry = 0;
    std::uint16_t handle = 0;
};

Found search(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t name, std::int32_t first,
             std::int32_t last) {
    const std::uint32_t length = runtime::guest_text_length(rdram, name, kImageNameBuffer);
    if (length >= kImageNameBuffer) return {};
    runtime::GuestStackFrame key(ctx, kImageNameBuffer);
    runtime::copy_guest_to_guest(rdram, key.address(), name, length);
    runtime::write_u8(rdram, key.address(length), 0);
    for (std::int32_t slot = first; slot <= last; ++slot) {
        if (GuestCall(rdram, ctx).s32(slot).call(routine::resource_slot_ready) == 0) continue;
        const std::uint32_t table = g_texture_tables.address + 8 * static_cast<std::uint32_t>(slot);
        const std::uint32_t entries = mem_u32(rdram, table);
        const std::uint32_t count = mem_u32(rdram, table + 4);
        if (count > runtime::guest_ram_bytes_from(entries) / image_entry::kBytes) continue;
        const std::uint32_t entry = GuestCall(rdram, ctx)
                                        .u32(key.address())
                                        .u32(entries)
                                        .u32(count)
                                        .u32(image_entry::kBytes)
                                        .u32(routine::asset_name_compare)
                                        .call(routine::bsearch);
        if (entry == 0) continue;
        const std::uint32_t index = (entry - entries) / image_entry::kBytes;
        return {entry, static_cast<std::uint16_t>(static_cast<std::uint32_t>(slot) << 10 | index)};
    }
    return {};
}

}  // namespace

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
    const Found found = search(rdram, ctx, name, first, last);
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
