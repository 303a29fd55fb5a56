#pragma once
// The steps of loading mods, each with the registry's tables at hand: placing a mod's sections,
// creating its code handle, linking it, and writing its replacements and hooks into the game's
// native code. Private to the mod system's sources.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/base/function_table.h"
#include "runtime/mods/mod_registry.h"

namespace runtime::mods {

// What hook regeneration needs of the functions it recompiles from the game's MIPS code.
struct HookFunctionSet {
    struct Section {
        std::uint32_t rom_address;
        std::uint32_t vram;
        std::uint16_t source_index;
        std::size_t first_function;
        std::size_t first_relocation;
        bool has_relocations;
    };
    struct Function {
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::vector<Section> sections;
    std::vector<Function> functions;
    std::vector<RecompiledRelocation> relocations;
    std::unordered_map<std::size_t, std::size_t> entry_hooks;
    std::unordered_map<std::size_t, std::size_t> return_hooks;
    std::vector<RecompiledFunction> native_entries;
    // Hooks on game functions that a patch function stands in for, which go to that function.
    struct PatchedHook {
        std::uint16_t patch_section;
        std::size_t patch_function;
        UnservedHook hook;
    };
    std::vector<PatchedHook> patched_hooks;
};

struct ModLoadingSteps {
    // Placing and linking (mod_linking.cpp).
    static CodeModLoadError load_mod_symbols_and_binary(ModRegistry& registry, OpenedMod& mod, std::uint8_t* rdram,
                                                        std::uint32_t load_address, bool hooks_available,
                                                        std::uint32_t& used_bytes);
    static std::vector<std::pair<ModLoadError, std::string>> check_dependency_versions(ModRegistry& registry,
                                                                                       OpenedMod& mod);
    static CodeModLoadError load_mod_code(ModRegistry& registry, OpenedMod& mod, std::uint8_t* rdram,
                                          std::uint32_t base_event_index, std::string& detail);
    static CodeModLoadError resolve_mod_imports(ModRegistry& registry, OpenedMod& mod, std::size_t mod_index,
                                                const PatchedFunctionMap& patched, std::string& detail);

    // Patching the game's native code (function_patching.cpp).
    static CodeModLoadError apply_replacements(ModRegistry& registry, OpenedMod& mod, const PatchedFunctionMap& patched,
                                               std::string& detail);
    static std::vector<ModLoadErrorDetails> regenerate_hooked_functions(ModRegistry& registry,
                                                                        const std::vector<UnservedHook>& hooks,
                                                                        const PatchedFunctionMap& patched,
                                                                        std::span<const std::uint8_t> image);
    // Puts back the bytes under every stub written, replacements and regenerated hooks alike.
    static void restore_stubs(std::map<void*, WrittenStub>& stubs);
};

// The game's sections by ROM address, as the mod symbol files name them.
std::unordered_map<std::uint32_t, std::uint16_t> game_section_index_by_vrom();

// The hooked or replaced game function's place, as load errors name it.
std::string function_place_detail(std::uint32_t section_vrom, std::uint32_t vram);

}  // namespace runtime::mods
