#pragma once
// Fabricated open save entries as the save layer keeps them: a cell per entry holding the
// entry's address, the entry's links to the cells before and after it, its note handle (through
// a handle cell) with the note's port, and the note's name in its 16-byte field. Shared by the
// save selection's tests, its panels' tests and its benchmark.
#include <algorithm>
#include <cstdint>
#include <string>

#include "game/symbols/main_section_globals.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/save_handle_records.h"
#include "runtime/base/guest_memory.h"

namespace frontend_test {

// Where entry k's records go: base + k times each stride, in four areas of `area_bytes`.
struct OpenEntryArea {
    std::uint32_t base;
    std::uint32_t area_bytes = 0x2000;

    std::uint32_t cell(std::uint32_t k) const { return base + 4 * k; }
    std::uint32_t entry(std::uint32_t k) const { return base + area_bytes + 0x40 * k; }
    std::uint32_t handle(std::uint32_t k) const { return base + 3 * area_bytes + 0x50 * k; }
    std::uint32_t handle_cell(std::uint32_t k) const { return base + area_bytes / 2 + 4 * k; }
};

inline constexpr std::uint32_t kNameField = 16;

// Entry k for a note on `port` named `name` (cut to its field), appended to the open entries;
// its cell.
inline std::uint32_t append_open_entry(std::uint8_t* rdram, const OpenEntryArea& area, std::uint32_t k,
                                       std::int32_t port, const std::string& name) {
    using runtime::mem_u32;
    using runtime::write_u32;
    const std::uint32_t cell = area.cell(k);
    const std::uint32_t entry = area.entry(k);
    runtime::fill_guest(rdram, entry, 0, 0x40);
    write_u32(rdram, cell, entry);
    write_u32(rdram, area.handle_cell(k), area.handle(k));
    runtime::write_u8(rdram, area.handle(k) + game::handle_field::kPort, static_cast<std::uint8_t>(port));
    write_u32(rdram, entry + game::save_entry::kNoteHandle, area.handle_cell(k));
    runtime::copy_to_guest(rdram, entry + game::save_entry::kName, reinterpret_cast<const std::uint8_t*>(name.data()),
                           std::min<std::size_t>(name.size(), kNameField));
    const std::uint32_t list = game::g_profile_list.address;
    const std::uint32_t last = mem_u32(rdram, list + 12);
    write_u32(rdram, entry + 4, last);
    write_u32(rdram, last == 0 ? list + 8 : mem_u32(rdram, last), cell);
    write_u32(rdram, list + 12, cell);
    return cell;
}

}  // namespace frontend_test
