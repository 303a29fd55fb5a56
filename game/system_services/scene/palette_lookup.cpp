// A palette chunk's entries are sorted by name, so each ready slot costs one binary search, the
// lowest slot holding the name winning. The key buffer holds an entry's whole name field: a
// longer name cannot name an entry and is answered as not found.
//
// The blend weighs each channel by factor and 255 - factor and shifts the sum by 8, so even the
// largest factor below 255 falls a little short of the second colour; the alpha bit is always set.
#include "game/system_services/scene/palette_lookup.h"

#include <algorithm>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/loading/slot_table_search.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kPaletteEntryBytes = 24;
constexpr std::uint32_t kPaletteKeyBytes = 24;

std::uint32_t channel(std::uint32_t a, std::uint32_t b, std::uint32_t f, std::uint32_t mask) {
    return (((a & mask) * (255 - f) + (b & mask) * f) >> 8) & mask;
}

}  // namespace

void palette_asset_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t name = arg_u32(rdram, ctx, 0);
    const std::uint32_t handle_out = arg_u32(rdram, ctx, 1);
    const std::int32_t loaded = runtime::mem_u8(rdram, g_resource_slot_count.address);
    const std::int32_t top = std::min<std::int32_t>(loaded, static_cast<std::int32_t>(g_palette_tables.width / 8)) - 1;
    const std::int32_t first = std::max<std::int32_t>(static_cast<std::int8_t>(arg_u32(rdram, ctx, 2)), 0);
    std::int32_t last = static_cast<std::int8_t>(arg_u32(rdram, ctx, 3));
    if (last < 0 || last >= loaded) last = loaded - 1;
    last = std::min(last, top);
    const SlotTableEntry found = search_slot_tables(rdram, ctx, name, g_palette_tables.address, kPaletteEntryBytes,
                                                    kPaletteKeyBytes, first, last);
    runtime::write_u16(rdram, handle_out, found.handle);
    runtime::return_u32(ctx, found.entry);
}

void color5551_blend(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t f = runtime::arg_s32(rdram, ctx, 0);
    const std::uint32_t a = arg_u32(rdram, ctx, 1);
    const std::uint32_t b = arg_u32(rdram, ctx, 2);
    if (f == 0) {
        runtime::return_u32(ctx, a);
        return;
    }
    if (f >= 255) {
        runtime::return_u32(ctx, b);
        return;
    }
    const auto w = static_cast<std::uint32_t>(f);
    runtime::return_u32(ctx, channel(a, b, w, 0xF800) | channel(a, b, w, 0x07C0) | channel(a, b, w, 0x003E) | 1u);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kPaletteLookupRows[] = {
    {routine::color5551_blend, color5551_blend, 0},
    {routine::palette_asset_find, palette_asset_find, 0},
};

}  // namespace

runtime::GuestFunctionRows palette_lookup_rows() { return kPaletteLookupRows; }

}  // namespace game
