// Assembly of the game's section table. Every topic of the game declares its functions as rows
// (the routine's name from the address home, native function, size), and every folder gathers
// its topics' row lists, one set per code section it has code in; this file only says which
// folders make up which section, lays the program's overrides over them, orders each section's
// rows by address and turns addresses into section offsets. A guest address is declared once,
// in game/symbols (cmake/check_guest_addresses.py keeps it so); it is the row of one topic, and
// of one override at most, and a second row of it in a section is refused here.
#include "game/sections/section_table.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "game/core_services/core_services_section_rows.h"
#include "game/flow/flow_section_rows.h"
#include "game/frontend/frontend_section_rows.h"
#include "game/frontend_handlers/frontend_handlers_section_rows.h"
#include "game/gametype_overlay/gametype_overlay_section_rows.h"
#include "game/main_loop/main_loop_section_rows.h"
#include "game/race_support/race_support_section_rows.h"
#include "game/render/render_section_rows.h"
#include "game/sections/empty_functions.h"
#include "game/sound/sound_section_rows.h"
#include "game/symbols/sections.h"
#include "game/system/system_section_rows.h"
#include "game/system_services/system_services_section_rows.h"
#include "game/ui/ui_section_rows.h"
#include "game/vehicle_simulation/vehicle_simulation_section_rows.h"
#include "game/world/world_section_rows.h"

namespace game {

namespace {

struct SectionLayout {
    std::uint32_t rom_offset;
    std::uint32_t vram;
    std::uint32_t size;
};

constexpr std::array<SectionLayout, kSectionCount> kSections{{
    {0x1000u, kBootSegmentAddress, 0x2E4E0u},    // resident boot segment
    {0xC00000u, kMainSectionAddress, 0x9DFA0u},  // main code section
    {0xC9DFA0u, kOverlayAddress, 0x2F650u},      // first code overlay
    {0xCCD5F0u, kOverlayAddress, 0xAB70u},       // second code overlay
}};

using RowLists = std::span<const runtime::GuestFunctionRows>;
using RowListsOfFolder = RowLists (*)();

// The sections' own rows, the system calls made no-ops, given as a folder gives its lists.
RowLists sections_boot_segment_row_lists() {
    static const runtime::GuestFunctionRows lists[] = {no_op_system_call_rows()};
    return lists;
}

// Per section, in ROM order, the folders with code in it.
constexpr RowListsOfFolder kBootSegmentFolders[] = {
    system_boot_segment_row_lists,
    sound_boot_segment_row_lists,
    main_loop_boot_segment_row_lists,
    sections_boot_segment_row_lists,
};
constexpr RowListsOfFolder kMainSectionFolders[] = {
    core_services_main_section_row_lists,      render_main_section_row_lists, ui_main_section_row_lists,
    system_services_main_section_row_lists,    flow_main_section_row_lists,   race_support_main_section_row_lists,
    vehicle_simulation_main_section_row_lists, world_main_section_row_lists,  main_loop_main_section_row_lists,
};
constexpr RowListsOfFolder kFirstOverlayFolders[] = {
    frontend_first_overlay_row_lists,
    frontend_handlers_first_overlay_row_lists,
};
constexpr RowListsOfFolder kSecondOverlayFolders[] = {gametype_overlay_second_overlay_row_lists};

constexpr std::array<std::span<const RowListsOfFolder>, kSectionCount> kSectionFolders{{
    kBootSegmentFolders,
    kMainSectionFolders,
    kFirstOverlayFolders,
    kSecondOverlayFolders,
}};

std::vector<runtime::GuestFunctionRow> game_rows(std::size_t index) {
    std::vector<runtime::GuestFunctionRow> rows;
    for (RowListsOfFolder folder : kSectionFolders[index]) {
        for (runtime::GuestFunctionRows list : folder()) rows.insert(rows.end(), list.begin(), list.end());
    }
    return rows;
}

[[noreturn]] void refuse_row(const char* problem, std::uint32_t vram) {
    char text[96];
    std::snprintf(text, sizeof(text), "Section table: %s at 0x%08X.", problem, vram);
    throw std::logic_error(text);
}

using RowsByAddress = std::map<std::uint32_t, runtime::GuestFunctionRow>;

// The rows in address order; a second row at one address is refused.
RowsByAddress by_address(const std::vector<runtime::GuestFunctionRow>& rows) {
    RowsByAddress keyed;
    for (const runtime::GuestFunctionRow& row : rows) {
        if (!keyed.emplace(row.vram, row).second) refuse_row("two functions", row.vram);
    }
    return keyed;
}

std::vector<runtime::GuestFunctionRow> overrides_of(std::span<const SectionOverride> overrides,
                                                    std::uint32_t section_key) {
    std::vector<runtime::GuestFunctionRow> rows;
    for (const SectionOverride& override_row : overrides) {
        if (override_row.section_key == section_key) rows.push_back(override_row.row);
    }
    return rows;
}

std::vector<runtime::RecompiledFunctionEntry> section_entries(const SectionLayout& section, const RowsByAddress& rows) {
    std::vector<runtime::RecompiledFunctionEntry> entries;
    for (const auto& [vram, row] : rows) {
        if (vram < section.vram || vram - section.vram >= section.size)
            refuse_row("function outside its section", vram);
        entries.push_back({row.function, vram - section.vram, row.size});
    }
    return entries;
}

}  // namespace

SectionTable::SectionTable(std::span<const SectionOverride> overrides) {
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        const SectionLayout& layout = kSections[i];
        RowsByAddress rows = by_address(game_rows(i));
        for (const auto& [vram, row] : by_address(overrides_of(overrides, layout.rom_offset))) {
            auto [place, added] = rows.try_emplace(vram, row);
            if (added) continue;
            displaced_[vram] = place->second.function;
            place->second = row;
        }
        entries_[i] = section_entries(layout, rows);
        sections_[i] = {layout.rom_offset,  layout.vram, layout.size, entries_[i].data(),
                        entries_[i].size(), nullptr,     0,           i};
    }
}

runtime::RecompiledFunction SectionTable::displaced_function(std::uint32_t vram) const {
    auto found = displaced_.find(vram);
    return found != displaced_.end() ? found->second : nullptr;
}

void SectionTable::register_with_runtime() const {
    runtime::register_section_table(sections_.data(), sections_.size(), sections_.size(), nullptr, 0);
}

}  // namespace game
