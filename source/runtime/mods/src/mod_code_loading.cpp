// Creating a mod's code handle. A mod file named "<name>.offline.nrm" brings its code built
// ahead of time, as the native library of the same path with this system's library suffix
// (".so" here); any other code mod is recompiled live. Either way every mod function is then
// entered into the runtime's function table at the guest address its section was placed at.
#include <cstdio>

#include "mod_loading_steps.h"
#include "platform/native_library.h"
#include "runtime/base/function_table.h"

namespace runtime::mods {

namespace {

constexpr const char* kOfflineSuffix = ".offline.nrm";

// Looks only at the last component of the path and is case-sensitive: "a.offline.nrm" matches,
// "a.nrm" does not. The length test comes first because the unsigned subtraction would wrap around
// for a name shorter than the suffix.
bool is_offline_mod(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::string suffix = kOfflineSuffix;
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Hook slots of the mod's own replacements: their hooks are served inside the replacement.
void replacement_hooks(const recompiler::RecompilerContext& context, bool at_return,
                       std::unordered_map<std::size_t, std::size_t>& hooks, std::vector<bool>& processed,
                       const std::map<HookSlotKey, std::size_t>& slots) {
    for (const recompiler::FunctionReplacement& replacement : context.replacements) {
        // The key includes at_return, so the entry hook and the return hook of one function have
        // separate slots. This is why the caller runs the function once for each.
        auto slot = slots.find({replacement.original_section_vrom, replacement.original_vram, at_return});
        if (slot == slots.end()) continue;
        // Keeps the first slot found when one mod function replaces several hooked originals,
        // since a function can carry one slot of each kind.
        hooks.try_emplace(replacement.function_index, slot->second);
        if (slot->second < processed.size()) processed[slot->second] = true;
    }
}

// Opens one library the manifest names, checks its version and collects its exports. On failure
// the record and the exports collected so far stay in the mod.
CodeModLoadError load_native_mod_library(OpenedMod& mod, const NativeLibraryManifest& library, std::string& detail) {
    const std::string file = library.name + platform::native_library_suffix();
    // The library is sought beside the mod file, not inside it: "foo" becomes "foo.so" in the
    // mod's parent folder.
    mod.loaded_native_libraries.push_back(load_native_library(mod.manifest.mod_root_path.parent_path() / file));
    NativeLibraryRecord& record = mod.loaded_native_libraries.back();
    if (!record.library) {
        detail = file;
        return CodeModLoadError::FailedToLoadLibrary;
    }
    std::string version_detail;
    if (CodeModLoadError error = check_library_api_version(record.api_version, version_detail);
        error != CodeModLoadError::Good) {
        // A library foo.so with version 3 is reported as "foo.so:3", and one without a version as
        // "foo.so" alone.
        detail = version_detail.empty() ? file : file + ":" + version_detail;
        return error;
    }
    for (const std::string& name : library.exports) {
        // The map is shared by all of the mod's libraries, so a name exported by two of them is
        // refused too, not only a repeat within one list.
        if (mod.native_export_by_name.count(name) != 0) {
            detail = name;
            return CodeModLoadError::DuplicateExports;
        }
        auto function = reinterpret_cast<RecompiledFunction>(record.library->find(name));
        if (function == nullptr) {
            detail = library.name + ":" + name;
            return CodeModLoadError::NativeExportNotFound;
        }
        mod.native_export_by_name.emplace(name, function);
    }
    return CodeModLoadError::Good;
}

}  // namespace

// Creates the handle, then loads the mod's native libraries, and changes the function table last,
// so a failure in the first two steps leaves the table untouched. The mod's section_load_addresses
// must be filled beforehand, as both the recompiler and the registration read them.
CodeModLoadError ModLoadingSteps::load_mod_code(ModRegistry& registry, OpenedMod& mod, std::uint8_t*,
                                                std::uint32_t base_event_index, std::string& detail) {
    const recompiler::RecompilerContext& context = mod.recompiler_context;
    std::unordered_map<std::size_t, std::size_t> entry_hooks, return_hooks;
    // Collected before the kind of mod is known: the live recompiler builds the hooks into the
    // code it generates, while an offline mod is refused if there are any.
    replacement_hooks(context, false, entry_hooks, registry.processed_hook_slots_, registry.hook_slots_);
    replacement_hooks(context, true, return_hooks, registry.processed_hook_slots_, registry.hook_slots_);
    const CodeHandleInputs inputs = runtime_code_handle_inputs(base_event_index);
    if (!is_offline_mod(mod.manifest.mod_root_path)) {
        mod.code_handle =
            std::make_unique<LiveRecompilerCodeHandle>(context, inputs, std::move(entry_hooks), std::move(return_hooks),
                                                       std::vector<std::uint64_t>{}, false, mod.section_load_addresses);
        if (!mod.code_handle->is_loaded()) {
            // Dropping the handle keeps a failed one from being taken for loaded code. There is no
            // file or symbol to name, so detail is emptied.
            mod.code_handle.reset();
            detail.clear();
            return CodeModLoadError::RecompileFailed;
        }
    } else {
        // The code of an offline mod is already built, so hook calls can no longer be placed
        // inside its functions.
        if (!entry_hooks.empty() || !return_hooks.empty()) return CodeModLoadError::OfflineModHooked;
        std::filesystem::path library = mod.manifest.mod_root_path;
        // Replaces only the last extension, so "foo.offline.nrm" becomes "foo.offline.so".
        library.replace_extension(platform::native_library_suffix());
        mod.code_handle = std::make_unique<DynamicLibraryCodeHandle>(library, context, inputs);
        if (!mod.code_handle->is_loaded()) {
            mod.code_handle.reset();
            detail = library.string();
            return CodeModLoadError::FailedToLoadOfflineLibrary;
        }
        std::string version_detail;
        if (CodeModLoadError error = check_library_api_version(mod.code_handle->api_version(), version_detail);
            error != CodeModLoadError::Good) {
            detail = version_detail.empty() ? library.string() : library.string() + ":" + version_detail;
            return error;
        }
    }
    // Exports left from an earlier load of this mod would otherwise be reported as duplicates
    // below.
    mod.native_export_by_name.clear();
    for (const NativeLibraryManifest& library : mod.manifest.native_libraries) {
        if (CodeModLoadError error = load_native_mod_library(mod, library, detail); error != CodeModLoadError::Good) {
            return error;
        }
    }
    for (std::size_t i = 0; i < context.functions.size(); ++i) {
        const recompiler::FunctionInfo& function = context.functions[i];
        // Checked before the index is used on both section arrays. Functions entered before a bad
        // one remain in the table and in registered_functions_.
        if (function.section_index >= context.sections.size()) return CodeModLoadError::FailedToParseSymbols;
        // Load address plus the function's offset in its section. With a section linked at
        // 0x80100000 and loaded at 0x81000000, a function at 0x80100240 is entered at 0x81000240.
        const std::uint32_t address = mod.section_load_addresses[function.section_index] + function.vram -
                                      context.sections[function.section_index].vram;
        // The function now at this address is noted before register_function replaces it; in the
        // other order the mod's own function would be noted as the previous one. If two functions
        // share an address, the second note holds the first function, so only undoing the list
        // from back to front restores the original.
        registry.registered_functions_.emplace_back(address, find_function(address));
        register_function(address, mod.code_handle->function_at(i));
    }
    return CodeModLoadError::Good;
}

}  // namespace runtime::mods
