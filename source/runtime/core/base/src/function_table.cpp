// The function table. Translated code finds the native function of a guest address here for
// every indirect call. Sections enter the map when their code is loaded, so an address of
// code that is not in guest memory is not found. The maps are written only while no other
// guest thread runs (game start, or the one guest thread loading code), so they are not
// locked.
#include "runtime/base/function_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "runtime/base/fatal_exit.h"
#include "runtime/base/started_game.h"

namespace runtime {

namespace {

struct LookupState {
    const RecompiledSection* registered = nullptr;
    std::uint64_t code_section_count = 0;
    std::uint64_t total_section_count = 0;
    const RecompiledFunctionEntry* extra_entries = nullptr;
    std::uint64_t extra_count = 0;

    // Copies of the code sections in ROM order. Row numbers in this file are positions here, not
    // the sections' own `index`.
    std::vector<RecompiledSection> sorted_rows;
    std::unordered_map<std::uint32_t, RecompiledFunction> function_map;
    std::unordered_map<std::uint32_t, std::uint16_t> sections_by_rom;
    std::vector<std::uint32_t> section_load_addresses;
    // Kept apart from function_map so that init_section_lookup can put the patches back after
    // clearing it.
    std::unordered_map<std::uint32_t, RecompiledFunction> patch_functions;
};

LookupState& state() {
    static LookupState lookup;
    return lookup;
}

}  // namespace

// Stores the pointers without copying the tables, so they must outlive the lookups. The
// ROM-ordered rows are built by init_section_lookup, which has to run next, before sections are
// registered by row or range.
void register_section_table(const RecompiledSection* sections, std::uint64_t code_section_count,
                            std::uint64_t total_section_count, const RecompiledFunctionEntry* extra_entries,
                            std::uint64_t extra_count) {
    LookupState& s = state();
    s.registered = sections;
    s.code_section_count = code_section_count;
    s.total_section_count = total_section_count;
    s.extra_entries = extra_entries;
    s.extra_count = extra_count;
    // Sized once here, so that the table keeps its place for code that holds its address.
    s.section_load_addresses.assign(total_section_count, 0);
}

// Returns to the state before any section was loaded: functions entered by section or by
// register_function are dropped, patches are entered again, and each code section's load address
// goes back to its linked vram.
void init_section_lookup() {
    LookupState& s = state();
    s.function_map.clear();
    s.sections_by_rom.clear();
    // Filled in place rather than reallocated, so pointers from section_load_address_table stay
    // valid.
    std::fill(s.section_load_addresses.begin(), s.section_load_addresses.end(), 0);
    s.sorted_rows.assign(s.registered, s.registered + s.code_section_count);
    std::stable_sort(
        s.sorted_rows.begin(), s.sorted_rows.end(),
        [](const RecompiledSection& a, const RecompiledSection& b) { return a.rom_offset < b.rom_offset; });
    for (std::size_t i = 0; i < s.sorted_rows.size(); ++i) {
        const RecompiledSection& row = s.sorted_rows[i];
        if (row.index < s.section_load_addresses.size()) {
            s.section_load_addresses[row.index] = row.vram;
        }
        s.sections_by_rom[row.rom_offset] = static_cast<std::uint16_t>(i);
    }
    for (const auto& [vram, function] : s.patch_functions) {
        s.function_map[vram] = function;
    }
}

// Enters the section's functions at the place it was really loaded: with a load address of
// 0x80200000, the function at offset 0x40 is found at 0x80200040. Entries already at those
// addresses are replaced, others stay. A row number out of range makes at() throw.
void register_section_at(std::uint64_t row_index, std::uint32_t load_address) {
    LookupState& s = state();
    const RecompiledSection& row = s.sorted_rows.at(row_index);
    for (std::uint64_t i = 0; i < row.function_count; ++i) {
        const RecompiledFunctionEntry& entry = row.functions[i];
        s.function_map[load_address + entry.offset] = entry.function;
    }
    if (row.index < s.section_load_addresses.size()) {
        s.section_load_addresses[row.index] = load_address;
    }
}

// Registers the sections that lie wholly inside the copied ROM range, each at the same distance
// from load_address as from rom_offset. For offset 0x1000 and length 0x300, a section at 0x1000 of
// size 0x200 is entered, but one at 0x1200 of the same size ends at 0x1400, past 0x1300, and is
// left out.
void register_overlays_in_rom_range(std::uint32_t rom_offset, std::uint32_t load_address, std::uint32_t length) {
    const std::vector<RecompiledSection>& rows = state().sorted_rows;
    // Summed in 64 bits so that a range near the top of the 32-bit space does not wrap.
    std::uint64_t range_end = std::uint64_t{rom_offset} + length;
    auto first = std::partition_point(rows.begin(), rows.end(),
                                      [&](const RecompiledSection& row) { return row.rom_offset < rom_offset; });
    // This search needs the section ends to rise along with their starts, which holds while
    // sections do not overlap in ROM.
    auto last = std::partition_point(rows.begin(), rows.end(), [&](const RecompiledSection& row) {
        return std::uint64_t{row.rom_offset} + row.size <= range_end;
    });
    // `first` can lie after `last` when one section starts before the range and ends beyond it;
    // the less-than test then skips the loop, where an inequality test would run on.
    for (auto it = first; it < last; ++it) {
        register_section_at(static_cast<std::uint64_t>(it - rows.begin()),
                            load_address + (it->rom_offset - rom_offset));
    }
}

// Never returns null: an unknown address ends the process. Callers that can handle a miss use
// find_function.
RecompiledFunction get_function(std::uint32_t vram) {
    const auto& map = state().function_map;
    auto found = map.find(vram);
    if (found == map.end()) {
        std::fprintf(stderr, "Failed to find function at 0x%08X\n", vram);
        end_process(1);
    }
    return found->second;
}

// Searches the section's own table by its linked address, so it finds functions whether or not the
// section is loaded, and wherever it was loaded.
RecompiledFunction get_function_in_section(std::uint32_t section_rom, std::uint32_t vram) {
    const LookupState& s = state();
    auto key = s.sections_by_rom.find(section_rom);
    if (key == s.sections_by_rom.end()) {
        return nullptr;
    }
    std::uint16_t row_index = key->second;
    if (row_index < s.sorted_rows.size()) {
        const RecompiledSection& row = s.sorted_rows[row_index];
        // An address below the section wraps to a huge offset, so the one comparison with the size
        // rejects both sides.
        std::uint32_t offset = vram - row.vram;
        if (offset < row.size) {
            for (std::uint64_t i = 0; i < row.function_count; ++i) {
                if (row.functions[i].offset == offset) return row.functions[i].function;
            }
        }
        return nullptr;
    }
    if (row_index == kPatchSectionKey && vram >= kPatchRegionStart && vram <= kPatchRegionEnd) {
        auto found = s.patch_functions.find(vram);
        return found == s.patch_functions.end() ? nullptr : found->second;
    }
    return nullptr;
}

std::uint32_t section_load_address(std::uint64_t section_index) {
    const auto& addresses = state().section_load_addresses;
    return section_index < addresses.size() ? addresses[section_index] : 0;
}

const std::uint32_t* section_load_address_table() { return state().section_load_addresses.data(); }

// The sections in the order they were registered, not in ROM order; empty before registration.
std::span<const RecompiledSection> code_sections() {
    const LookupState& s = state();
    if (s.registered == nullptr) return {};
    return {s.registered, static_cast<std::size_t>(s.code_section_count)};
}

const RecompiledSection* code_section_by_index(std::uint64_t section_index) {
    for (const RecompiledSection& section : code_sections()) {
        if (section.index == section_index) return &section;
    }
    return nullptr;
}

// Matches only the exact start of a function; an offset inside its body gives null.
const RecompiledFunctionEntry* find_function_entry(const RecompiledSection& section, std::uint32_t offset) {
    if (offset >= section.size) return nullptr;
    for (std::uint64_t i = 0; i < section.function_count; ++i) {
        if (section.functions[i].offset == offset) return &section.functions[i];
    }
    return nullptr;
}

// Tells how many table rows share one native function, the extra entries included. Each comparison
// adds 0 or 1.
std::size_t count_function_rows(RecompiledFunction function) {
    const LookupState& s = state();
    std::size_t rows = 0;
    for (const RecompiledSection& section : code_sections()) {
        for (std::uint64_t i = 0; i < section.function_count; ++i) rows += section.functions[i].function == function;
    }
    for (std::uint64_t i = 0; i < s.extra_count; ++i) rows += s.extra_entries[i].function == function;
    return rows;
}

// Lasts until the next init_section_lookup, unlike a patch function.
void register_function(std::uint32_t vram, RecompiledFunction function) { state().function_map[vram] = function; }

RecompiledFunction find_function(std::uint32_t vram) {
    const auto& map = state().function_map;
    auto found = map.find(vram);
    return found == map.end() ? nullptr : found->second;
}

void unregister_function(std::uint32_t vram) { state().function_map.erase(vram); }

// Written to both maps: function_map makes it callable at once, patch_functions brings it back
// after a reset. A section loaded later over the same address still replaces it in function_map.
void register_patch_function(std::uint32_t vram, RecompiledFunction function) {
    state().patch_functions[vram] = function;
    state().function_map[vram] = function;
}

// Runs a guest thread to its end on the calling host thread; the context lives in this frame. With
// no game being started, started_game throws before any guest code runs.
void run_guest_thread_entry(std::uint8_t* rdram, std::uint32_t entry_vram, std::uint32_t stack_pointer,
                            std::uint32_t argument) {
    const GameRegistration& game = started_game();
    GuestCpuContext ctx;
    reset_context(ctx);
    // Guest registers are 64 bits wide and hold 32-bit values sign-extended, so 0x80100000 becomes
    // 0xFFFFFFFF80100000.
    ctx.r[kSp] = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(stack_pointer)));
    ctx.r[kA0] = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(argument)));
    // The game's callback comes after the stack pointer and argument are set and before the entry
    // runs, so it sees them and may change the context.
    if (game.thread_start_callback != nullptr) {
        game.thread_start_callback(rdram, &ctx);
    }
    get_function(entry_vram)(rdram, &ctx);
}

}  // namespace runtime
