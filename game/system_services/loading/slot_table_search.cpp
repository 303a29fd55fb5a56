// Each slot's table is sorted by name, so a slot costs one binary search with the game's own
// name comparison. The key is copied onto the guest stack as the game does; a name that would
// not fit the key buffer is refused as not found instead of overrunning it.
#include "game/system_services/loading/slot_table_search.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

SlotTableEntry search_slot_tables(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t name,
                                  std::uint32_t tables, std::uint32_t entry_bytes, std::uint32_t key_bytes,
                                  std::int32_t first, std::int32_t last) {
    const std::uint32_t length = runtime::guest_text_length(rdram, name, key_bytes);
    if (length >= key_bytes) return {};
    runtime::GuestStackFrame key(ctx, key_bytes);
    runtime::copy_guest_to_guest(rdram, key.address(), name, length);
    runtime::write_u8(rdram, key.address(length), 0);
    for (std::int32_t slot = first; slot <= last; ++slot) {
        if (GuestCall(rdram, ctx).s32(slot).call(routine::resource_slot_ready) == 0) continue;
        const std::uint32_t table = tables + 8 * static_cast<std::uint32_t>(slot);
        const std::uint32_t entries = runtime::mem_u32(rdram, table);
        const std::uint32_t count = runtime::mem_u32(rdram, table + 4);
        if (count > runtime::guest_ram_bytes_from(entries) / entry_bytes) continue;
        const std::uint32_t entry = GuestCall(rdram, ctx)
                                        .u32(key.address())
                                        .u32(entries)
                                        .u32(count)
                                        .u32(entry_bytes)
                                        .u32(routine::asset_name_compare)
                                        .call(routine::bsearch);
        if (entry == 0) continue;
        const std::uint32_t index = (entry - entries) / entry_bytes;
        return {entry, static_cast<std::uint16_t>(static_cast<std::uint32_t>(slot) << 10 | index)};
    }
    return {};
}

}  // namespace game
