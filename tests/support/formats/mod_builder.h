#pragma once
// The one builder of mods for the tests: manifests, mod symbol files written field by field or
// taken from a MIPS program the cross compiler linked (its mod sections with their relocations
// kept), BPS patches, and the mod itself as a folder or as a zip archive.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/guest_harness/mips_elf.h"

namespace test_support {

using ModBytes = std::vector<std::uint8_t>;

// A mod symbol file as its records lie in the file.
struct SymbolFileSpec {
    struct Relocation {
        std::uint32_t offset = 0;
        std::uint32_t type = 0;
        std::uint32_t target = 0;  // offset in the target section, or the import or event index
        std::uint32_t target_section = 0;
    };
    struct Function {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    struct Section {
        std::uint32_t flags = 0;
        std::uint32_t rom_offset = 0;
        std::uint32_t vram = 0;
        std::uint32_t size = 0;
        std::uint32_t bss_size = 0;
        std::vector<Function> functions;
        std::vector<Relocation> relocations;
    };
    struct Named {
        std::string name;
        std::uint32_t index = 0;  // the dependency (imports, events) or function (exports)
    };
    struct Patch {
        std::uint32_t function = 0;
        std::uint32_t vrom = 0;
        std::uint32_t vram = 0;
        std::uint32_t flags = 0;
    };
    struct Callback {
        std::uint32_t dependency_event = 0;
        std::uint32_t function = 0;
    };
    std::vector<Section> sections;
    std::vector<std::string> dependencies;
    std::vector<Named> imports;
    std::vector<Named> dependency_events;
    std::vector<Patch> replacements;
    std::vector<Named> exports;
    std::vector<Callback> callbacks;
    std::vector<std::string> events;
    std::vector<Patch> hooks;
};

inline constexpr std::uint32_t kImportTarget = 0xFFFFFFFEu;
inline constexpr std::uint32_t kEventTarget = 0xFFFFFFFDu;
inline constexpr std::uint32_t kLocalSection = 0x80000000u;

ModBytes write_symbol_file(const SymbolFileSpec& spec, std::uint32_t version = 1);

// A mod's code taken from a linked MIPS program: the named output sections become the mod's
// sections, in order; function symbols in them become its functions; relocations kept by the
// link become its relocations (a call to an import or event symbol, a word or half of an
// address in one of the mod's sections, the section of the relocation's symbol), listed in
// address order within each section as a symbol file lists them.
struct ElfModSpec {
    struct Import {
        std::string dependency;
        std::string name;
    };
    struct Callback {
        std::string function;
        std::string dependency;
        std::string event;
    };
    struct Patch {
        std::string function;
        std::uint32_t vrom = 0;
        std::uint32_t vram = 0;
        std::uint32_t flags = 0;
    };
    std::vector<std::string> sections;
    std::map<std::string, Import> imports;      // symbol -> what it imports
    std::map<std::string, std::string> events;  // symbol -> event the mod provides
    // symbol -> the game function it stands for: its section's ROM address and offset in it
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> game_references;
    std::vector<std::string> exports;  // empty: every function
    std::vector<Callback> callbacks;
    std::vector<Patch> hooks;
    std::vector<Patch> replacements;
    // Lists the relocations in the order the link lists them (the assembler's), for readers that
    // must take them in any order.
    bool relocations_in_link_order = false;
};

struct ModCode {
    SymbolFileSpec symbols;
    ModBytes binary;
};

ModCode mod_code_from_program(const MipsElf& program, const ElfModSpec& spec);

// mod.json: the keys given, in the manifest's shape.
struct ManifestSpec {
    std::string game_id = "velkor-test";
    std::string id;
    std::string display_name;
    std::string version = "1.0.0";
    std::string minimum_runtime_version = "0.0.0";
    std::vector<std::string> authors = {"Tester"};
    std::vector<std::string> dependencies;
    std::vector<std::string> optional_dependencies;
    std::optional<bool> enabled_by_default;
    std::optional<bool> custom_gamemode;
    std::string config_schema_json;  // the value of "config_schema", empty for none
    std::map<std::string, std::vector<std::string>> native_libraries;
};

std::string manifest_json(const ManifestSpec& spec);
// The manifest of a mod of the test game with the given id and dependencies.
ManifestSpec manifest_of(const std::string& id, std::vector<std::string> dependencies = {});

// The files of a mod by name.
using ModFiles = std::map<std::string, ModBytes>;
ModBytes bytes_of(const std::string& text);
// The files of a code mod: its manifest, symbol file and code image.
ModFiles code_mod_files(const ManifestSpec& manifest, const ModCode& code);

void write_mod_folder(const std::filesystem::path& folder, const ModFiles& files);
// A zip archive (stored entries) holding the files.
void write_mod_archive(const std::filesystem::path& file, const ModFiles& files);

// A BPS patch turning `source` into `target`: copies from the source where they agree, the
// target's own bytes elsewhere, and a run of one repeated byte as a copy of the output itself.
ModBytes encode_bps(const ModBytes& source, const ModBytes& target);

}  // namespace test_support
