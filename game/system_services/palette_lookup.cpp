// A palette chunk's entries are sorted by name, so each ready slot costs one binary search with
// the game's own name comparison, the lowest slot holding the name winning. The name is copied
// into a key buffer on the guest stack first, as the game does; a name that would not fit it
// with its terminator cannot name an entry and is answered as not found instead of overrunning
// the buffer. A slot whose table does not lie inside RAM is passed over.
//
// The blend weighs each channel by factor and 255 - factor and shifts the sum by 8, so even the
// largest factor below 255 falls a little short of the second colour; the alpha bit is always set.
#include "game/system_services/palette_lookup.h"

#include <algorithm>

#include "game/core_services/resource_slots.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using runtime::arg_u32;
using runtime::GuestCall;

constexpr std::uint32_t kPaletteEntryBytes = 24;
constexpr std::uint32_t kPaletteKeyBytes = 24;

struct Found {
    std::uint32_t entry = 0;
    std::uint16_t handle = 0;
};

Found search(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t name, std::int32_t first,
             std::int32_t last) {
    const std::uint32_t length = runtime::guest_text_length(rdram, name, kPaletteKeyBytes);
    if (length >= kPaletteKeyBytes) return {};
    runtime::GuestStackFrame key(ctx, kPaletteKeyBytes);
    runtime::copy_guest_to_guest(rdram, key.address(), name, length);
    runtime::write_u8(rdram, key.address(length), 0);
    for (std::int32_t slot = first; slot <= last; ++slot) {
        if (GuestCall(rdram, ctx).s32(slot).call(routine::resource_slot_ready) == 0) continue;
        const std::uint32_t table = g_palette_tables.address + 8 * static_cast<std::uint32_t>(slot);
        const std::uint32_t entries = runtime::mem_u32(rdram, table);
        const std::uint32_t count = runtime::mem_u32(rdram, table + 4);
        if (count > runtime::guest_ram_bytes_from(entries) / kPaletteEntryBytes) continue;
        const std::uint32_t entry = GuestCall(rdram, ctx)
                                        .u32(key.address())
                                        .u32(entries)
                                        .u32(count)
                                        .u32(kPaletteEntryBytes)
                                        .u32(routine::asset_name_compare)
                                        .call(routine::bsearch);
        if (entry == 0) continue;
        const std::uint32_t index = (entry - entries) / kPaletteEntryBytes;
        return {entry, static_cast<std::uint16_t>(static_cast<std::uint32_t>(slot) << 10 | index)};
    }
    return {};
}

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
    const Found found = search(rdram, ctx, name, first, last);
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
