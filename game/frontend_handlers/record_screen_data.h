#pragma once
// Where the record screen's pages find their records: in the chosen note's loaded save data
// (the selection's entry, its data cell, the data) or, with everything stored, in the tables in
// memory. The chain comes from the Controller Paks, so each link is checked against guest RAM;
// a chain that leaves it gives no record and the page draws nothing.
#include <cstdint>

#include "game/core_services/player_records.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game::record_screen {

inline std::uint32_t selected(const std::uint8_t* rdram) {
    return runtime::mem_u32(rdram, g_records_selection.address);
}
inline std::int32_t page_index(const std::uint8_t* rdram) { return runtime::mem_s8(rdram, g_records_value.address); }

// The chosen note's save data, 0 when there is none in guest RAM.
inline std::uint32_t save_base(const std::uint8_t* rdram) {
    std::uint32_t at = selected(rdram);
    for (std::uint32_t offset : {0u, save_entry::kSaveData, 0u}) {
        if (runtime::guest_ram_bytes_from(at + offset) < 4) return 0;
        at = runtime::mem_u32(rdram, at + offset);
    }
    return runtime::guest_ram_bytes_from(at) >= 4 ? at : 0;
}

// Record `index` of `size` bytes: at `offset` in the chosen note's save data, else in `table`.
inline std::uint32_t record(const std::uint8_t* rdram, std::uint32_t offset, std::uint32_t size, std::int32_t index,
                            std::uint32_t table) {
    const std::uint32_t step = size * static_cast<std::uint32_t>(index);
    if (selected(rdram) == 0) return table + step;
    const std::uint32_t base = save_base(rdram);
    if (base == 0) return 0;
    const std::uint32_t at = base + offset + step;
    return runtime::guest_ram_bytes_from(at) >= size ? at : 0;
}

// The progress tables filled for the chosen note alone: the count is run as if one player held
// it, then the player count and the first player's save link are put back (the link first).
inline void chosen_note_progress(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t link = player_record(0) + player_field::kSaveContext;
    const std::uint32_t saved_link = runtime::mem_u32(rdram, link);
    const std::uint16_t saved_count = runtime::mem_u16(rdram, g_player_count.address);
    runtime::write_u16(rdram, g_player_count.address, 1);
    runtime::write_u32(rdram, link, selected(rdram));
    runtime::GuestCall(rdram, ctx).call(routine::progress_count_compute);
    runtime::write_u32(rdram, link, saved_link);
    runtime::write_u16(rdram, g_player_count.address, saved_count);
}

}  // namespace game::record_screen
