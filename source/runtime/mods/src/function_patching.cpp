// Replacing and hooking game functions in their native code. A replacement writes a jump to the
// mod's function over the start of the game function's native body; a hook on a function that
// no mod replaces recompiles the function from its MIPS code with the hook calls inside and
// writes a jump to that. A game function that the port's patch code stands in for is hooked in
// the patch function, regenerated from the patch code's own MIPS words. The game's native bodies are not ours to overwrite at will: several
// guest addresses may share one body (identical code is folded), and a body's first bytes may
// be code. So a jump is written only over a body that begins with a reserved 16-byte entry
// (room made for it when the game was built) and that stands for one guest function alone;
// any other is not hookable. The bytes under every jump are kept, so that a failed or undone
// load puts them back before the code they jump to is freed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>

#include "mod_loading_steps.h"
#include "platform/code_patching.h"
#include "runtime/base/function_table.h"
#include "runtime/mods/no_operation_instructions.h"
#include "runtime/mods/patch_sections.h"

namespace runtime::mods {

namespace {

constexpr std::size_t kStubBytes = 12;
constexpr std::size_t kEntryBytes = 16;

// mov rax, target; jmp rax
std::array<std::uint8_t, kStubBytes> jump_stub(RecompiledFunction target) {
    std::array<std::uint8_t, kStubBytes> stub{0x48, 0xB8};
    const auto address = reinterpret_cast<std::uint64_t>(target);
    std::memcpy(stub.data() + 2, &address, sizeof(address));
    stub[10] = 0xFF;
    stub[11] = 0xE0;
    return stub;
}

// Whether a jump may be written over the native body of `function`: its first kEntryBytes are
// whole no-operation instructions.
bool has_reserved_entry(RecompiledFunction function) {
    if (function == nullptr || count_function_rows(function) != 1) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(function);
    return only_no_operations(bytes, kEntryBytes);
}

// Writes a jump to `target` over `function`, keeping the bytes it covers in `stubs`.
bool write_stub(std::map<void*, WrittenStub>& stubs, RecompiledFunction function, RecompiledFunction target,
                const std::string& mod_id) {
    void* address = reinterpret_cast<void*>(function);
    WrittenStub record;
    std::memcpy(record.original_bytes.data(), address, kEntryBytes);
    record.mod_id = mod_id;
    const std::array<std::uint8_t, kStubBytes> stub = jump_stub(target);
    if (!platform::write_code_bytes(address, stub.data(), stub.size())) return false;
    stubs.emplace(address, record);
    return true;
}

// Puts back the bytes under the stub at `address`, when one was written there.
void restore_stub(std::map<void*, WrittenStub>& stubs, void* address) {
    auto stub = stubs.find(address);
    if (stub == stubs.end()) return;
    if (!platform::write_code_bytes(address, stub->second.original_bytes.data(), stub->second.original_bytes.size())) {
        std::fprintf(stderr, "Could not restore the native code at %p\n", address);
    }
    stubs.erase(stub);
}

ModLoadErrorDetails hook_error(CodeModLoadError code, std::uint32_t section_vrom, std::uint32_t vram) {
    return {"", ModLoadError::FailedToLoadCode,
            code_mod_load_error_to_string(code) + ":" + function_place_detail(section_vrom, vram)};
}

ModLoadErrorDetails internal_error() {
    return {"", ModLoadError::FailedToLoadCode, code_mod_load_error_to_string(CodeModLoadError::InternalError)};
}

// The sections a walk over hooks finds by ROM address, with the index the set records for each.
struct SectionPlace {
    const RecompiledSection* section;
    std::uint16_t index;
};
using SectionsByVrom = std::unordered_map<std::uint32_t, SectionPlace>;

SectionsByVrom game_sections_by_vrom() {
    SectionsByVrom places;
    for (const auto& [vrom, index] : game_section_index_by_vrom()) places[vrom] = {code_section_by_index(index), index};
    return places;
}

SectionsByVrom patch_sections_by_vrom() {
    SectionsByVrom places;
    for (const auto& [vrom, index] : patch_section_index_by_vrom()) places[vrom] = {patch_section(index), index};
    return places;
}

// The set of functions to regenerate for the hooks, sorted by section and address. A hook on a
// game function that a patch function stands in for (one in `patched`, when given) joins the
// set's patched hooks instead of adding the function.
std::optional<ModLoadErrorDetails> collect_hook_functions(const std::vector<UnservedHook>& hooks,
                                                          const SectionsByVrom& sections,
                                                          const PatchedFunctionMap* patched, HookFunctionSet& set) {
    const RecompiledSection* section = nullptr;
    std::optional<std::uint32_t> current_vram;
    const std::pair<std::uint16_t, std::size_t>* current_patch = nullptr;
    for (const UnservedHook& hook : hooks) {
        if (section == nullptr || section->rom_offset != hook.section_vrom) {
            auto found = sections.find(hook.section_vrom);
            section = found != sections.end() ? found->second.section : nullptr;
            if (section == nullptr)
                return hook_error(CodeModLoadError::HookedFunctionMissing, hook.section_vrom, hook.function_vram);
            set.sections.push_back({section->rom_offset, section->vram, found->second.index, set.functions.size(),
                                    set.relocations.size(), section->relocation_count != 0});
            current_vram.reset();
        }
        if (current_vram != hook.function_vram) {
            const RecompiledFunctionEntry* entry = find_function_entry(*section, hook.function_vram - section->vram);
            if (entry == nullptr)
                return hook_error(CodeModLoadError::HookedFunctionMissing, hook.section_vrom, hook.function_vram);
            if (entry->size == 0)
                return hook_error(CodeModLoadError::NotHookable, hook.section_vrom, hook.function_vram);
            current_vram = hook.function_vram;
            current_patch = nullptr;
            if (patched != nullptr) {
                auto stand_in = patched->find(entry->function);
                if (stand_in != patched->end()) current_patch = &stand_in->second;
            }
            if (current_patch == nullptr) {
                if (!has_reserved_entry(entry->function))
                    return hook_error(CodeModLoadError::NotHookable, hook.section_vrom, hook.function_vram);
                set.functions.push_back({entry->offset, entry->size});
                set.native_entries.push_back(entry->function);
                for (std::uint64_t r = 0; r < section->relocation_count; ++r) {
                    const RecompiledRelocation& relocation = section->relocations[r];
                    if (relocation.offset >= entry->offset && relocation.offset < entry->offset + entry->size) {
                        set.relocations.push_back(relocation);
                    }
                }
            }
        }
        if (current_patch != nullptr) {
            set.patched_hooks.push_back({current_patch->first, current_patch->second, hook});
            continue;
        }
        (hook.at_return ? set.return_hooks : set.entry_hooks).try_emplace(set.functions.size() - 1, hook.slot);
    }
    return std::nullopt;
}

// The patched hooks as hooks on the patch functions themselves, sorted like every hook list.
std::vector<UnservedHook> hooks_on_patch_functions(const HookFunctionSet& set) {
    std::vector<UnservedHook> hooks;
    for (const HookFunctionSet::PatchedHook& patched : set.patched_hooks) {
        const RecompiledSection* section = patch_section(patched.patch_section);
        if (section == nullptr || patched.patch_function >= section->function_count) continue;
        const std::uint32_t vram = section->vram + section->functions[patched.patch_function].offset;
        hooks.push_back({section->rom_offset, vram, patched.hook.at_return, patched.hook.slot});
    }
    std::sort(hooks.begin(), hooks.end(), [](const UnservedHook& a, const UnservedHook& b) {
        return std::tie(a.section_vrom, a.function_vram) < std::tie(b.section_vrom, b.function_vram);
    });
    return hooks;
}

// The recompiler context of the set: the game's own words, from the image.
std::optional<recompiler::RecompilerContext> build_hook_recompiler_context(const HookFunctionSet& set,
                                                                           std::span<const std::uint8_t> image) {
    recompiler::RecompilerContext context;
    context.rom.assign(image.begin(), image.end());
    for (std::size_t i = 0; i < set.sections.size(); ++i) {
        const HookFunctionSet::Section& source = set.sections[i];
        recompiler::SectionInfo section;
        section.rom_offset = source.rom_address;
        section.vram = source.vram;
        section.relocatable = source.has_relocations;
        section.name = "patch_section_" + std::to_string(i);
        const std::size_t end =
            i + 1 < set.sections.size() ? set.sections[i + 1].first_relocation : set.relocations.size();
        for (std::size_t r = source.first_relocation; r < end; ++r) {
            const RecompiledRelocation& relocation = set.relocations[r];
            recompiler::Relocation copy;
            copy.address = source.vram + relocation.offset;
            copy.target_offset = relocation.target_offset;
            copy.symbol_index = relocation.target_section == recompiler::EVENT_SECTION ? relocation.target_offset : 0;
            copy.target_section = relocation.target_section;
            copy.type = static_cast<std::uint8_t>(relocation.type);
            copy.is_reference = true;
            section.relocations.push_back(copy);
        }
        context.sections.push_back(std::move(section));
        context.section_functions.emplace_back();
    }
    for (std::size_t s = 0; s < set.sections.size(); ++s) {
        const HookFunctionSet::Section& source = set.sections[s];
        const std::size_t end = s + 1 < set.sections.size() ? set.sections[s + 1].first_function : set.functions.size();
        for (std::size_t f = source.first_function; f < end; ++f) {
            const HookFunctionSet::Function& entry = set.functions[f];
            recompiler::FunctionInfo function;
            function.vram = source.vram + entry.offset;
            function.rom_offset = source.rom_address + entry.offset;
            // A function whose words run past the image cannot be rebuilt from it.
            if (entry.size % 4 != 0 || std::uint64_t{function.rom_offset} + entry.size > image.size())
                return std::nullopt;
            function.words.resize(entry.size / 4);
            std::memcpy(function.words.data(), image.data() + function.rom_offset, entry.size);
            function.name = "patch_function_" + std::to_string(f);
            function.section_index = static_cast<std::uint16_t>(s);
            context.section_functions[s].push_back(f);
            context.functions_by_address[function.vram].push_back(f);
            context.functions.push_back(std::move(function));
        }
    }
    context.relocatable_reference_sections = true;
    context.lookup_all_calls = true;
    return context;
}

// The set's functions recompiled with their hooks, and a jump to each written over the game's
// native function; null, with no jump left written, when any step fails.
std::unique_ptr<LiveRecompilerCodeHandle> compile_hooked_functions(const HookFunctionSet& set,
                                                                   std::span<const std::uint8_t> image,
                                                                   std::map<void*, WrittenStub>& stubs) {
    std::optional<recompiler::RecompilerContext> context = build_hook_recompiler_context(set, image);
    if (!context) return nullptr;
    std::vector<std::uint64_t> source_sections;
    for (const HookFunctionSet::Section& section : set.sections) source_sections.push_back(section.source_index);
    auto code = std::make_unique<LiveRecompilerCodeHandle>(*context, runtime_code_handle_inputs(0), set.entry_hooks,
                                                           set.return_hooks, std::move(source_sections), true);
    std::string detail;
    if (!code->is_loaded() || code->bind_reference_symbol(*context, detail) != CodeModLoadError::Good) return nullptr;
    for (std::size_t i = 0; i < set.native_entries.size(); ++i) {
        if (!write_stub(stubs, set.native_entries[i], code->function_at(i), "")) {
            for (RecompiledFunction written : set.native_entries) restore_stub(stubs, reinterpret_cast<void*>(written));
            return nullptr;
        }
    }
    return code;
}

}  // namespace

std::string function_place_detail(std::uint32_t section_vrom, std::uint32_t vram) {
    char text[64];
    std::snprintf(text, sizeof(text), "section: 0x%x func: 0x%08x", section_vrom, vram);
    return text;
}

void ModLoadingSteps::restore_stubs(std::map<void*, WrittenStub>& stubs) {
    while (!stubs.empty()) restore_stub(stubs, stubs.begin()->first);
}

CodeModLoadError ModLoadingSteps::apply_replacements(ModRegistry& registry, OpenedMod& mod,
                                                     const PatchedFunctionMap& patched, std::string& detail) {
    for (const recompiler::FunctionReplacement& replacement : mod.recompiler_context.replacements) {
        if (replacement.function_index >= mod.recompiler_context.functions.size()) {
            return CodeModLoadError::FailedToParseSymbols;
        }
        const std::string place = function_place_detail(replacement.original_section_vrom, replacement.original_vram);
        RecompiledFunction function =
            get_function_in_section(replacement.original_section_vrom, replacement.original_vram);
        if (function == nullptr) {
            detail = place;
            return CodeModLoadError::ReplacedFunctionMissing;
        }
        if ((replacement.flags & 1) == 0 && patched.count(function) != 0) {
            detail = place;
            return CodeModLoadError::ReplacesPatchedFunction;
        }
        auto taken = registry.replaced_functions_.find(reinterpret_cast<void*>(function));
        if (taken != registry.replaced_functions_.end()) {
            detail = taken->second.mod_id;
            return CodeModLoadError::ConflictsWithOtherMod;
        }
        if (!has_reserved_entry(function)) {
            detail = place;
            return CodeModLoadError::NotHookable;
        }
        RecompiledFunction target = mod.code_handle->function_at(replacement.function_index);
        if (target == nullptr) {
            detail = place;
            return CodeModLoadError::ReplacementNotFound;
        }
        if (!write_stub(registry.replaced_functions_, function, target, mod.manifest.mod_id)) {
            detail = place;
            return CodeModLoadError::InternalError;
        }
    }
    return CodeModLoadError::Good;
}

std::vector<ModLoadErrorDetails> ModLoadingSteps::regenerate_hooked_functions(ModRegistry& registry,
                                                                              const std::vector<UnservedHook>& hooks,
                                                                              const PatchedFunctionMap& patched,
                                                                              std::span<const std::uint8_t> image) {
    // The jumps into earlier regenerated code go before that code does.
    restore_stubs(registry.hook_stubs_);
    registry.base_hook_code_.reset();
    registry.patch_hook_code_.reset();
    HookFunctionSet set;
    if (std::optional<ModLoadErrorDetails> error =
            collect_hook_functions(hooks, game_sections_by_vrom(), &patched, set))
        return {*error};
    if (!set.functions.empty()) {
        registry.base_hook_code_ = compile_hooked_functions(set, image, registry.hook_stubs_);
        if (!registry.base_hook_code_) return {internal_error()};
    }
    if (set.patched_hooks.empty()) return {};
    HookFunctionSet patch_set;
    if (std::optional<ModLoadErrorDetails> error =
            collect_hook_functions(hooks_on_patch_functions(set), patch_sections_by_vrom(), nullptr, patch_set)) {
        return {*error};
    }
    registry.patch_hook_code_ = compile_hooked_functions(patch_set, patch_code_image(), registry.hook_stubs_);
    if (!registry.patch_hook_code_) {
        restore_stubs(registry.hook_stubs_);
        registry.base_hook_code_.reset();
        return {internal_error()};
    }
    return {};
}

}  // namespace runtime::mods
