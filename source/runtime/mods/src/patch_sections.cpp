// The patch table. It is set before mods are loaded and read only while they are, on the game
// start thread under the runtime's mod lock, so it needs no lock of its own.
#include "runtime/mods/patch_sections.h"

namespace runtime::mods {

namespace {

// Both spans are views that own nothing, so the registered arrays must outlive every later read.
struct PatchTable {
    std::span<const RecompiledSection> sections;
    std::span<const std::uint8_t> code_image;
};

// Built on first use, so registering during static initialisation works too.
PatchTable& patch_table() {
    static PatchTable table;
    return table;
}

}  // namespace

void register_patch_sections(std::span<const RecompiledSection> sections, std::span<const std::uint8_t> code_image) {
    patch_table() = {sections, code_image};
}

std::span<const RecompiledSection> patch_sections() { return patch_table().sections; }

std::span<const std::uint8_t> patch_code_image() { return patch_table().code_image; }

// Before registration the table is empty, so every position yields null.
const RecompiledSection* patch_section(std::size_t position) {
    const std::span<const RecompiledSection> sections = patch_sections();
    return position < sections.size() ? &sections[position] : nullptr;
}

std::unordered_map<std::uint32_t, std::uint16_t> patch_section_index_by_vrom() {
    std::unordered_map<std::uint32_t, std::uint16_t> indices;
    const std::span<const RecompiledSection> sections = patch_sections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // emplace keeps the first entry: if sections 1 and 4 share a rom_offset, the map gives 1.
        indices.emplace(sections[i].rom_offset, static_cast<std::uint16_t>(i));
    }
    return indices;
}

// Matches by native function pointer: a function of code_sections() is in the result when the
// patch table lists the same pointer. The value is its place in the patch table, not in the game's
// sections: section 2, function 5 there gives (2, 5).
PatchedFunctionMap get_base_patched_functions() {
    PatchedFunctionMap patch_functions;
    const std::span<const RecompiledSection> sections = patch_sections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        for (std::uint64_t f = 0; f < sections[s].function_count; ++f) {
            // A pointer listed twice keeps its first place.
            patch_functions.try_emplace(sections[s].functions[f].function, static_cast<std::uint16_t>(s), f);
        }
    }
    PatchedFunctionMap patched;
    if (patch_functions.empty()) return patched;
    for (const RecompiledSection& section : code_sections()) {
        for (std::uint64_t i = 0; i < section.function_count; ++i) {
            auto found = patch_functions.find(section.functions[i].function);
            if (found != patch_functions.end()) patched.insert(*found);
        }
    }
    return patched;
}

}  // namespace runtime::mods
