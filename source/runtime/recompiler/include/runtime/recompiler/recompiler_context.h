#pragma once
// The description of one module of MIPS code: its sections with their relocations, its
// functions with their instruction words, the mods it depends on, the functions it imports
// from them, the events it listens to and provides, the game functions it replaces or hooks,
// and the functions it exports by name. The mod symbol file fills it; loading, linking, hooking
// and the recompiler read it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace recompiler {

// Section numbers that name no section of the module: an imported function, and an event the
// module provides.
inline constexpr std::uint16_t IMPORT_SECTION = 0xFFFD;
inline constexpr std::uint16_t EVENT_SECTION = 0xFFFC;
// The section number of an absolute address (never relocated).
inline constexpr std::uint16_t ABSOLUTE_SECTION = 0xFFFE;

struct Relocation {
    std::uint32_t address = 0;  // vram of the relocated word
    std::uint32_t target_offset = 0;
    std::uint32_t symbol_index = 0;
    std::uint16_t target_section = 0;
    std::uint8_t type = 0;  // MIPS ELF relocation type
    bool is_reference = false;
};

struct SectionInfo {
    std::uint32_t rom_offset = 0;  // of the contents in the context's `rom`
    std::uint32_t vram = 0;
    std::uint32_t size = 0;
    std::uint32_t bss_size = 0;
    std::vector<Relocation> relocations;  // in address order
    std::string name;
    bool relocatable = false;
    bool fixed_address = false;
    bool globally_loaded = false;
};

struct FunctionInfo {
    std::uint32_t vram = 0;
    std::uint32_t rom_offset = 0;
    // One per instruction, the four bytes as they lie in the big-endian image (so byte-swapped
    // on this machine).
    std::vector<std::uint32_t> words;
    std::string name;  // empty unless the function is exported
    std::uint16_t section_index = 0;
};

struct ImportedSymbol {
    std::string name;
    std::uint16_t section = IMPORT_SECTION;
    std::uint32_t section_offset = 0;
    bool is_function = true;
    std::size_t dependency_index = 0;
};

struct DependencyEvent {
    std::size_t dependency_index = 0;
    std::string name;
};

struct FunctionReplacement {
    std::uint32_t function_index = 0;
    std::uint32_t original_section_vrom = 0;
    std::uint32_t original_vram = 0;
    std::uint32_t flags = 0;  // bit 0: replace even a function the game's patch code stands in for
};

struct HookEntry {
    std::uint32_t function_index = 0;
    std::uint32_t original_section_vrom = 0;
    std::uint32_t original_vram = 0;
    std::uint32_t flags = 0;  // bit 0: at the function's return instead of its entry
};

struct EventCallback {
    std::size_t function_index = 0;
    std::size_t dependency_event_index = 0;
};

struct ProvidedEvent {
    std::string name;
    std::uint16_t section = EVENT_SECTION;
    std::uint32_t section_offset = 0;
    bool is_function = true;
};

struct SymbolRef {
    std::uint16_t section = 0;
    std::size_t index = 0;
};

struct ReferenceSection {
    bool relocatable = false;
};

struct RecompilerContext {
    std::vector<ReferenceSection> reference_sections;
    std::vector<ProvidedEvent> reference_symbols;
    std::unordered_map<std::string, SymbolRef> symbol_by_name;
    bool relocatable_reference_sections = false;
    std::vector<SectionInfo> sections;
    std::vector<FunctionInfo> functions;
    std::vector<std::vector<std::size_t>> section_functions;
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> functions_by_address;
    std::map<std::uint16_t, std::uint16_t> section_remap;
    std::vector<std::uint8_t> rom;
    bool skip_reference_validation = true;
    bool lookup_all_calls = false;
    std::unordered_map<std::string, std::size_t> function_index_by_name;
    std::vector<std::string> dependency_ids;
    std::unordered_map<std::string, std::size_t> dependency_index_by_id;
    std::vector<ImportedSymbol> imports;
    std::vector<DependencyEvent> dependency_events;
    std::vector<std::unordered_map<std::string, std::size_t>> dependency_event_index_by_name;
    std::vector<std::unordered_map<std::string, std::size_t>> import_index_by_name;
    std::vector<FunctionReplacement> replacements;
    std::vector<std::size_t> exports;
    std::vector<EventCallback> callbacks;
    std::vector<ProvidedEvent> provided_events;
    std::vector<HookEntry> hooks;
    bool trace_calls = false;
};

}  // namespace recompiler
