// Placing and linking a code mod. Its sections are copied into guest memory one after the
// other, each on a 16-byte boundary and at least 1024 bytes after the one before; its own words
// that hold addresses are relocated to where the sections landed. Once every code mod has its
// code handle, each is linked: references to game functions, imports from the game and other
// mods, event callbacks, hooks and replacements. What the symbol file names is checked here:
// a section outside the code image or guest memory, a relocated word outside its section, and
// a function index the mod does not have are all refused as a damaged symbol file.
#include <cstdio>

#include "mod_loading_steps.h"
#include "runtime/base/error_reporting.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_memory.h"
#include "runtime/mods/base_exports.h"
#include "runtime/mods/mod_hooks.h"
#include "runtime/recompiler/symbol_file.h"

namespace runtime::mods {

namespace {

// Brings a code mod into guest memory and then connects it to the game, the runtime and other
// mods, in two passes. The first parses the symbol file, places and relocates the sections, and
// adds the mod's events and hook points to the counts and slots in the registry. The second turns
// names into function pointers and table entries. It reads what the first pass left in the
// registry and in other mods, so the event and hook tables must have their size before it starts.
constexpr std::uint32_t kSectionGap = 1024;
constexpr std::uint64_t kGuestMemoryEnd = std::uint64_t{kGuestMemoryBase} + kGuestAccessibleBytes;
constexpr std::uint8_t kRelocationWord = 2;

// Adding 15 and clearing the low four bits rounds up: 0x1001 becomes 0x1010, while 0x1010 stays as
// it is.
std::uint32_t align_up_16(std::uint64_t address) {
    return static_cast<std::uint32_t>((address + 15) & ~std::uint64_t{15});
}

// Ends the program when a mod calls a function of an optional dependency that is not there.
void unmet_dependency_handler(std::uint8_t*, GuestCpuContext*, std::uint64_t bound) {
    // The bound value carries two indices, packed by resolve_mod_imports: the import in the upper
    // 32 bits and the mod in the lower. Import 3 of mod 5 arrives as 0x300000005. Both sides must
    // change together.
    const auto mod_index = static_cast<std::size_t>(bound & 0xFFFFFFFFu);
    const auto import_index = static_cast<std::size_t>(bound >> 32);
    const std::string name = get_mod_display_name(mod_index);
    const ImportInfo import = get_import_info(mod_index, import_index);
    show_error_message("Fatal error in mod \"" + name + "\": Called function \"" + import.function_name +
                       "\" in unmet optional dependency \"" + import.dependency_id + "\".\n");
    fatal_exit(__FILE__, __LINE__, "unmet_dependency_handler", 1);
}

bool is_manifest_dependency(const OpenedMod& mod, const std::string& id) {
    return mod.manifest.dependency_index_by_id.count(id) != 0;
}

// False both for a required dependency and for an id the manifest does not list.
bool is_optional_dependency(const OpenedMod& mod, const std::string& id) {
    auto found = mod.manifest.dependency_index_by_id.find(id);
    return found != mod.manifest.dependency_index_by_id.end() && mod.manifest.dependencies[found->second].optional;
}

// Fills section_load_addresses with one entry per section and leaves in cursor the address where a
// further section would go. The first movable section lands on load_address exactly as given;
// rounding happens only after a section.
CodeModLoadError place_sections(OpenedMod& mod, std::uint8_t* rdram, std::uint32_t load_address,
                                const std::vector<std::uint8_t>& binary, std::uint64_t& cursor) {
    const recompiler::RecompilerContext& context = mod.recompiler_context;
    mod.section_load_addresses.assign(context.sections.size(), 0);
    cursor = load_address;
    for (std::size_t i = 0; i < context.sections.size(); ++i) {
        const recompiler::SectionInfo& section = context.sections[i];
        // A fixed section keeps its linked address. Nothing is copied for it and the cursor does
        // not move, so it takes no room in the mod's range.
        if (section.fixed_address) {
            mod.section_load_addresses[i] = section.vram;
            continue;
        }
        const std::uint64_t end = cursor + section.size + section.bss_size;
        // The sums are made in 64 bits so that a damaged file cannot wrap them: offset 0xFFFFFFF0
        // with size 0x20 gives 0x100000010, which is refused, where 32 bits would give 0x10.
        if (std::uint64_t{section.rom_offset} + section.size > binary.size() || cursor < kGuestMemoryBase ||
            end > kGuestMemoryEnd) {
            return CodeModLoadError::FailedToParseSymbols;
        }
        const auto address = static_cast<std::uint32_t>(cursor);
        mod.section_load_addresses[i] = address;
        copy_to_guest(rdram, address, binary.data() + section.rom_offset, section.size);
        // The bss part has no bytes in the binary, so it is cleared here; otherwise it would start
        // with whatever the memory held before.
        fill_guest(rdram, address + section.size, 0, section.bss_size);
        // A section of 0x104 bytes at 0x80800000 with no bss ends at 0x80800104, which rounds to
        // 0x80800110, and the next one starts at 0x80800510. The gap is added after the last
        // section as well.
        cursor = std::uint64_t{align_up_16(end)} + kSectionGap;
    }
    return CodeModLoadError::Good;
}

// Runs after place_sections has finished, because a word may point into a section that comes later
// in the list and needs that section's final address.
CodeModLoadError relocate_words(OpenedMod& mod, std::uint8_t* rdram) {
    const recompiler::RecompilerContext& context = mod.recompiler_context;
    for (std::size_t s = 0; s < context.sections.size(); ++s) {
        const recompiler::SectionInfo& section = context.sections[s];
        for (const recompiler::Relocation& relocation : section.relocations) {
            // References have to be passed over before the lookup below, which takes
            // target_section as an index into the mod's own sections.
            if (relocation.type != kRelocationWord || relocation.is_reference) continue;
            const std::size_t t = relocation.target_section;
            if (t >= context.sections.size()) return CodeModLoadError::FailedToParseSymbols;
            const std::uint64_t offset = std::uint64_t{relocation.address} - section.vram;
            const std::uint64_t word = std::uint64_t{mod.section_load_addresses[s]} + offset;
            // The first comparison is not covered by the second. An address 4 bytes below the
            // section makes the offset wrap to 2^64 - 4, and adding 4 gives 0, which would pass
            // the size test. The size leaves out bss, so a word there is refused.
            if (relocation.address < section.vram || offset + 4 > section.size || word % 4 != 0 ||
                word < kGuestMemoryBase || word + 4 > kGuestMemoryEnd) {
                return CodeModLoadError::FailedToParseSymbols;
            }
            // The word already holds a linked address, so only the distance its target moved is
            // added. With a target linked at 0x80001000 and placed at 0x80800000, the delta is
            // 0x7FF000 and 0x80001010 becomes 0x80800010. Unsigned wrapping makes the same sum
            // work for a section that moved down.
            const std::uint32_t delta = mod.section_load_addresses[t] - context.sections[t].vram;
            const auto address = static_cast<std::uint32_t>(word);
            write_u32(rdram, address, mem_u32(rdram, address) + delta);
        }
    }
    return CodeModLoadError::Good;
}

}  // namespace

std::unordered_map<std::uint32_t, std::uint16_t> game_section_index_by_vrom() {
    std::unordered_map<std::uint32_t, std::uint16_t> sections;
    for (const RecompiledSection& section : code_sections()) {
        // If two sections share a ROM offset, emplace keeps the first.
        sections.emplace(section.rom_offset, static_cast<std::uint16_t>(section.index));
    }
    return sections;
}

CodeModLoadError ModLoadingSteps::load_mod_symbols_and_binary(ModRegistry& registry, OpenedMod& mod,
                                                              std::uint8_t* rdram, std::uint32_t load_address,
                                                              bool hooks_available, std::uint32_t& used_bytes) {
    // Stays zero on every error return, even when some sections have already been written to guest
    // memory.
    used_bytes = 0;
    bool has_symbols = false, has_binary = false;
    const std::vector<std::uint8_t> symbols = mod.manifest.file_handle->read_entry("mod_syms.bin", has_symbols);
    std::vector<std::uint8_t> binary = mod.manifest.file_handle->read_entry("mod_binary.bin", has_binary);
    // A mod with neither file passes both tests, and the parser is handed two empty buffers.
    if (has_symbols && !has_binary) return CodeModLoadError::HasSymbolsNoBinary;
    if (!has_symbols && has_binary) return CodeModLoadError::HasBinaryNoSymbols;
    recompiler::RecompilerContext& context = mod.recompiler_context;
    if (recompiler::parse_mod_symbol_file(symbols, binary, game_section_index_by_vrom(), context) !=
        recompiler::SymbolFileStatus::Ok) {
        return CodeModLoadError::FailedToParseSymbols;
    }
    if (!hooks_available && !context.hooks.empty()) return CodeModLoadError::HooksUnavailable;
    context.relocatable_reference_sections = true;
    context.skip_reference_validation = true;
    // Emptied first so that no name from an earlier load stays behind. Where a name occurs twice,
    // try_emplace keeps the first.
    mod.export_index_by_name.clear();
    for (std::size_t function_index : context.exports) {
        mod.export_index_by_name.try_emplace(context.functions[function_index].name, function_index);
    }
    mod.event_index_by_name.clear();
    for (std::size_t i = 0; i < context.provided_events.size(); ++i) {
        mod.event_index_by_name.try_emplace(context.provided_events[i].name, i);
    }
    for (const std::string& id : context.dependency_ids) {
        // "*" stands for the base runtime and "." for the mod itself, as resolve_mod_imports
        // treats them, so neither needs a manifest entry.
        if (id != "*" && id != "." && !is_manifest_dependency(mod, id))
            return CodeModLoadError::DependencyNotInManifest;
    }
    std::uint64_t cursor = 0;
    if (CodeModLoadError error = place_sections(mod, rdram, load_address, binary, cursor);
        error != CodeModLoadError::Good) {
        return error;
    }
    if (CodeModLoadError error = relocate_words(mod, rdram); error != CodeModLoadError::Good) return error;
    // Counts rounding and the gap after the last section, not just the bytes copied. The registry
    // is changed only from here on, so a mod refused above adds no events or hook slots.
    used_bytes = static_cast<std::uint32_t>(cursor - load_address);
    registry.event_count_ += context.provided_events.size();
    for (const recompiler::HookEntry& hook : context.hooks) {
        // Mods that hook the same point with the same low flag bit share one slot. A new key gets
        // the map's size as its number: three different keys get 0, 1 and 2, and a later mod that
        // repeats the first key gets 0 again. The second pass must build its key the same way to
        // find the slot.
        const HookSlotKey key{hook.original_section_vrom, hook.original_vram, (hook.flags & 1) != 0};
        registry.hook_slots_.try_emplace(key, registry.hook_slots_.size());
    }
    // Comes last because the move empties the buffer that place_sections copies from.
    context.rom = std::move(binary);
    return CodeModLoadError::Good;
}

// Gathers a problem for each dependency that fails instead of stopping at the first, so the player
// can be told of them together.
std::vector<std::pair<ModLoadError, std::string>> ModLoadingSteps::check_dependency_versions(ModRegistry& registry,
                                                                                             OpenedMod& mod) {
    std::vector<std::pair<ModLoadError, std::string>> problems;
    // Optional dependencies count here too, though the loop skips them. The mod that provides a
    // required dependency also loses its toggling, below.
    if (!mod.manifest.dependencies.empty()) mod.runtime_toggleable = false;
    for (const Dependency& dependency : mod.manifest.dependencies) {
        if (dependency.optional) continue;
        auto loaded = registry.loaded_mods_by_id_.find(dependency.mod_id);
        if (loaded == registry.loaded_mods_by_id_.end()) {
            problems.emplace_back(ModLoadError::MissingDependency, dependency.mod_id);
            continue;
        }
        OpenedMod& present = registry.opened_mods_[loaded->second];
        present.runtime_toggleable = false;
        const Version& found = present.manifest.version;
        // A positive result means the required version is the higher one. Requiring 1.4.0 with
        // 1.3.9 present is a problem; having 1.5.0 is not.
        if (compare_versions(dependency.version, found) > 0) {
            auto numbers = [](const Version& v) {
                return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
            };
            problems.emplace_back(ModLoadError::WrongDependencyVersion, "requires mod \"" + dependency.mod_id + "\" " +
                                                                            numbers(dependency.version) + ", got " +
                                                                            numbers(found));
        }
    }
    return problems;
}

// Needs mod.code_handle to be set. On an error it returns at once, and entries already added to
// the event and hook tables stay there for the caller to deal with.
CodeModLoadError ModLoadingSteps::resolve_mod_imports(ModRegistry& registry, OpenedMod& mod, std::size_t mod_index,
                                                      const PatchedFunctionMap& patched, std::string& detail) {
    const recompiler::RecompilerContext& context = mod.recompiler_context;
    ModCodeHandle& handle = *mod.code_handle;
    if (CodeModLoadError error = handle.bind_reference_symbol(context, detail); error != CodeModLoadError::Good) {
        return error;
    }
    auto dependency_of = [&](std::size_t index) {
        // An index past the list yields an empty id instead of a read beyond the vector.
        return index < context.dependency_ids.size() ? context.dependency_ids[index] : std::string();
    };
    auto loaded_mod = [&](const std::string& id) -> OpenedMod* {
        auto found = registry.loaded_mods_by_id_.find(id);
        return found == registry.loaded_mods_by_id_.end() ? nullptr : &registry.opened_mods_[found->second];
    };
    for (std::size_t i = 0; i < context.imports.size(); ++i) {
        const std::string dependency = dependency_of(context.imports[i].dependency_index);
        const std::string& name = context.imports[i].name;
        RecompiledFunction target = nullptr;
        if (dependency == "*") {
            target = find_base_export(name);
            if (target == nullptr) {
                if (RecompiledFunctionWithModIndex with_index = find_base_export_with_mod_index(name)) {
                    // A base export that wants to know its caller takes an extra argument, which a
                    // plain import call does not pass. The trampoline supplies this mod's index.
                    // The registry owns it, and it has to outlive the code that calls through it.
                    registry.import_thunks_.push_back(
                        std::make_unique<recompiler::CallTrampoline>(with_index, mod_index));
                    target = registry.import_thunks_.back()->entry();
                    if (target == nullptr) return CodeModLoadError::InternalError;
                }
            }
        } else if (dependency == ".") {
            target = mod.get_export_function(name);
        } else if (OpenedMod* provider = loaded_mod(dependency)) {
            target = provider->get_export_function(name);
        } else if (is_manifest_dependency(mod, dependency)) {
            // The dependency is declared but not loaded, so the import gets a trampoline to the
            // fatal handler. The mod still loads, and fails only if it makes the call.
            registry.import_thunks_.push_back(std::make_unique<recompiler::CallTrampoline>(
                unmet_dependency_handler, (std::uint64_t{i} << 32) | mod_index));
            target = registry.import_thunks_.back()->entry();
            if (target == nullptr) return CodeModLoadError::InternalError;
        } else {
            detail = "Failed to find import dependency while loading code: " + dependency;
            return CodeModLoadError::InternalError;
        }
        // Also reached when a loaded provider lacks the function, even if the dependency is
        // optional.
        if (target == nullptr) {
            detail = dependency + ":" + name;
            return CodeModLoadError::ImportNotFound;
        }
        handle.bind_import(i, target);
    }
    for (const recompiler::EventCallback& callback : context.callbacks) {
        RecompiledFunction function = handle.function_at(callback.function_index);
        if (function == nullptr) return CodeModLoadError::FailedToParseSymbols;
        const recompiler::DependencyEvent& event = context.dependency_events[callback.dependency_event_index];
        const std::string dependency = dependency_of(event.dependency_index);
        std::int64_t index = -1;
        if (dependency == "*") {
            index = find_base_event(event.name);
        } else if (OpenedMod* provider = dependency == "." ? &mod : loaded_mod(dependency)) {
            auto found = provider->event_index_by_name.find(event.name);
            if (found != provider->event_index_by_name.end() && provider->code_handle != nullptr) {
                // Events have one numbering across all mods: with a base index of 40, the
                // provider's third event (position 2) is number 42. The base comes from the
                // provider's handle, which is why handles must exist before linking.
                index = static_cast<std::int64_t>(found->second + provider->code_handle->event_base_index());
            }
        } else if (is_optional_dependency(mod, dependency)) {
            continue;
        } else {
            detail = "Failed to find callback dependency while loading code: " + dependency;
            return CodeModLoadError::InternalError;
        }
        if (index < 0 || static_cast<std::size_t>(index) >= event_table_size()) {
            detail = dependency + ":" + event.name;
            return CodeModLoadError::CallbackEventNotFound;
        }
        add_event_callback(static_cast<std::size_t>(index), mod_index, function);
    }
    for (const recompiler::HookEntry& hook : context.hooks) {
        auto slot = registry.hook_slots_.find({hook.original_section_vrom, hook.original_vram, (hook.flags & 1) != 0});
        if (slot == registry.hook_slots_.end()) {
            detail = "Failed to register hook";
            return CodeModLoadError::InternalError;
        }
        RecompiledFunction function = handle.function_at(hook.function_index);
        if (function == nullptr) return CodeModLoadError::FailedToParseSymbols;
        add_hook_function(slot->second, mod_index, function);
    }
    // The code handle gets the final addresses, fixed sections included, under the same section
    // numbers as in the symbol file.
    for (std::size_t i = 0; i < mod.section_load_addresses.size(); ++i) {
        handle.store_section_address(i, mod.section_load_addresses[i]);
    }
    return apply_replacements(registry, mod, patched, detail);
}

}  // namespace runtime::mods
