#pragma once
// Finding a name in the sorted per-slot tables that linked resources fill (images, palettes):
// each ready slot's table is searched with the game's own name comparison, lowest slot first.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

struct SlotTableEntry {
    std::uint32_t entry = 0;   // 0 = not found
    std::uint16_t handle = 0;  // slot << 10 | entry index
};

// Searches slots first..last of `tables` (one {entries address, count} pair per slot) for the
// name at `name`, copied first into a key buffer of `key_bytes` on the guest stack; a name that
// does not fit it with its terminator is not found. Slots that are not ready, or whose table
// does not lie inside RAM, are passed over.
SlotTableEntry search_slot_tables(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t name,
                                  std::uint32_t tables, std::uint32_t entry_bytes, std::uint32_t key_bytes,
                                  std::int32_t first, std::int32_t last);

}  // namespace game
