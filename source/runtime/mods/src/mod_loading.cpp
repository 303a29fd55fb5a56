// Loading the enabled mods of a game when it starts. The load either finishes completely or
// undoes what it did: every step collects the failures of all mods before the load gives up,
// so one message lists every mod that failed that step, and every way out puts back the native
// code it changed. Nothing guest code could run happens meanwhile: the game start calls this
// before the first guest thread exists.
#include <algorithm>
#include <cstdio>

#include "mod_loading_steps.h"
#include "runtime/base/function_table.h"
#include "runtime/mods/base_exports.h"
#include "runtime/mods/bps_patch.h"
#include "runtime/mods/mod_hooks.h"
#include "runtime/mods/patch_sections.h"
#include "runtime/mods/runtime_services.h"

namespace runtime::mods {

namespace {

// The detail follows the error text after a bare colon, so a text "X" with detail "Y" gives "X:Y",
// and an empty detail leaves "X" without a trailing colon. The result travels as a failure's
// error_param, which describe_mod_load_failures puts in parentheses.
std::string code_error_text(CodeModLoadError error, const std::string& detail) {
    std::string text = code_mod_load_error_to_string(error);
    return detail.empty() ? text : text + ":" + detail;
}

// The image the game's MIPS code is read from for hook regeneration: the stored ROM, or what
// the game's decompression makes of it; empty when hooks are unavailable.
std::vector<std::uint8_t> game_code_image(const GameRegistration& game, std::span<const std::uint8_t> rom) {
    // Flag zero copies the stored ROM as it stands. With another value the image has to come from
    // decompress_rom, and a game without that function gets an empty image, which turns hooks off
    // for the whole load.
    if (game.flag == 0) return {rom.begin(), rom.end()};
    if (game.decompress_rom == nullptr) return {};
    return game.decompress_rom(rom);
}

}  // namespace

// Returns the failures of the step that stopped the load; an empty list means there were none. The
// order of the steps matters: selection fills loaded_mods_by_id_ before dependencies are checked,
// placement settles addresses and counts before the tables are sized, and linking starts once
// every code mod has its handle.
std::vector<ModLoadErrorDetails> ModRegistry::load_enabled_mods(const GameRegistration& game,
                                                                const std::string& game_mode_id, std::uint8_t* rdram,
                                                                std::uint32_t load_address, std::uint32_t& ram_used) {
    ram_used = 0;
    event_count_ = get_base_event_count();
    loaded_code_mods_.clear();
    const RuntimeServices services = runtime_services();
    std::span<const std::uint8_t> stored_rom =
        services.get_rom != nullptr ? services.get_rom() : std::span<const std::uint8_t>();
    // Hooks are regenerated from this copy, which stays valid when a ROM patch replaces the
    // stored ROM.
    const std::vector<std::uint8_t> image = game_code_image(game, stored_rom);
    // Decided once, before a ROM patch can change the stored ROM, and handed to the placing of
    // each code mod. An empty image leaves nothing to regenerate a hooked function from.
    const bool hooks_available = !image.empty();
    const PatchedFunctionMap patched = get_base_patched_functions();

    auto game_index = game_index_by_id_.find(game.mod_game_id);
    // This return and the next skip the undo, because no native code has been changed by this call
    // yet.
    if (game_index == game_index_by_id_.end()) return {{game.mod_game_id, ModLoadError::InvalidGame, ""}};
    // Stubs of replacements still in place mean that an earlier load stands. The empty list
    // returned here looks to the caller like a load without failures.
    if (!replaced_functions_.empty()) {
        std::printf("Mods already loaded!\n");
        return {};
    }
    std::vector<ModLoadErrorDetails> failures;
    // The failures live in a local list, so they outlast unload_mods, which clears the registry's
    // own tables. Every failed step from here on must leave through this lambda, or stubs and
    // registered functions would stay behind.
    auto fail = [&] {
        unload_mods();
        return failures;
    };

    // Selection and version checks.
    std::vector<std::size_t> active;
    // From here to the end of the loop a mod is picked when it supports this game and is enabled
    // by either set. Its index goes into active and, under its id, into loaded_mods_by_id_; if two
    // picked mods share an id, the later index wins in the map while both stay in active.
    loaded_mods_by_id_.clear();
    for (std::size_t i = 0; i < opened_mods_.size(); ++i) {
        OpenedMod& mod = opened_mods_[i];
        const auto& games = mod.supported_game_indices;
        const std::string& id = mod.manifest.mod_id;
        if (std::find(games.begin(), games.end(), game_index->second) == games.end()) continue;
        if (enabled_mods_.count(id) == 0 && auto_enabled_mods_.count(id) == 0) continue;
        // A mod with a custom game mode takes part only when its own id is the chosen mode: with
        // game_mode_id "race", the mod "race" loads and another custom mode "arena" is skipped.
        // Mods without the flag are not affected.
        if (mod.manifest.custom_gamemode && id != game_mode_id) continue;
        active.push_back(i);
        loaded_mods_by_id_[id] = i;
        std::printf("Loading mod %s\n", id.c_str());
        std::string detail;
        if (ModLoadError error = check_mod_versions(mod, detail); error != ModLoadError::Good) {
            failures.push_back({id, error, detail});
        }
    }
    if (!failures.empty()) return fail();

    // At most one ROM patch, applied to the stored ROM.
    const OpenedMod* patch_owner = nullptr;
    for (std::size_t index : active) {
        const OpenedMod& mod = opened_mods_[index];
        const auto& types = mod.content_types;
        if (std::find(types.begin(), types.end(), rom_patch_content_type_) == types.end()) continue;
        // The first patch in the order of opened_mods_ becomes the owner, and each later one fails
        // with the owner's display name. Three patching mods therefore give two failures, both
        // naming the first.
        if (patch_owner == nullptr) {
            patch_owner = &mod;
        } else {
            failures.push_back({mod.manifest.mod_id, ModLoadError::RomPatchConflict,
                                "conflicts with " + patch_owner->manifest.display_name});
        }
    }
    if (!failures.empty()) return fail();
    if (patch_owner != nullptr) {
        bool exists = false;
        const std::vector<std::uint8_t> patch = patch_owner->manifest.file_handle->read_entry("patch.bps", exists);
        std::vector<std::uint8_t> patched_rom;
        if (!exists) {
            failures.push_back({patch_owner->manifest.mod_id, ModLoadError::InvalidRomPatch, "Internal error"});
        } else if (apply_bps_patch(stored_rom, patch, patched_rom) != BpsResult::Ok) {
            failures.push_back({patch_owner->manifest.mod_id, ModLoadError::InvalidRomPatch, ""});
        } else if (services.set_rom != nullptr) {
            services.set_rom(std::move(patched_rom));
        }
        if (!failures.empty()) return fail();
    }

    // Runs after the selection loop is complete, so the registry already knows mods that come
    // later in the list. One mod can add several failures here.
    for (std::size_t index : active) {
        for (auto& [error, detail] : ModLoadingSteps::check_dependency_versions(*this, opened_mods_[index])) {
            failures.push_back({opened_mods_[index].manifest.mod_id, error, detail});
        }
    }
    if (!failures.empty()) return fail();

    // Placement of every code mod.
    std::vector<std::uint32_t> base_event_indices(opened_mods_.size(), 0);
    // Mods are packed one after another in the order of loaded_code_mods_. With load_address
    // 0x1000 and sizes 0x200 and 0x80, they start at 0x1000 and 0x1200, and ram_used ends at
    // 0x280.
    std::uint32_t cursor = load_address;
    for (std::size_t index : loaded_code_mods_) {
        // Taken before the mod is placed, so its events are numbered from the count reached so
        // far. The value is kept by mod index because load_mod_code needs it in a later loop.
        base_event_indices[index] = static_cast<std::uint32_t>(event_count_);
        std::uint32_t used = 0;
        CodeModLoadError error = ModLoadingSteps::load_mod_symbols_and_binary(*this, opened_mods_[index], rdram, cursor,
                                                                              hooks_available, used);
        if (error != CodeModLoadError::Good) {
            failures.push_back({opened_mods_[index].manifest.mod_id, ModLoadError::FailedToLoadCode,
                                code_mod_load_error_to_string(error)});
            // The cursor stays put after a failure, so the next mod is tried at the same address.
            // That overlap never goes live, since the check after the loop ends the load.
            continue;
        }
        ram_used += used;
        cursor += used;
    }
    if (!failures.empty()) return fail();

    // The tables are sized once all mods are placed. Every hook slot starts as unprocessed; slots
    // still unmarked after linking are collected below for regeneration.
    resize_event_table(event_count_);
    resize_hook_table(hook_slots_.size());
    processed_hook_slots_.assign(hook_slots_.size(), false);

    // Code handles, then linking.
    for (std::size_t index : loaded_code_mods_) {
        std::string detail;
        CodeModLoadError error =
            ModLoadingSteps::load_mod_code(*this, opened_mods_[index], rdram, base_event_indices[index], detail);
        if (error != CodeModLoadError::Good) {
            failures.push_back(
                {opened_mods_[index].manifest.mod_id, ModLoadError::FailedToLoadCode, code_error_text(error, detail)});
        }
    }
    if (!failures.empty()) return fail();
    for (std::size_t index : loaded_code_mods_) {
        std::string detail;
        CodeModLoadError error =
            ModLoadingSteps::resolve_mod_imports(*this, opened_mods_[index], index, patched, detail);
        if (error != CodeModLoadError::Good) {
            failures.push_back(
                {opened_mods_[index].manifest.mod_id, ModLoadError::FailedToLoadCode, code_error_text(error, detail)});
        }
    }
    if (!failures.empty()) return fail();

    // Hooks that no replacement serves: the hooked game functions are regenerated.
    std::vector<UnservedHook> unserved;
    for (const auto& [key, slot] : hook_slots_) {
        // Set for every slot, including those that a replacement already serves, so it has to come
        // before the test below.
        set_hook_slot_at_return(slot, key.at_return);
        if (!processed_hook_slots_[slot])
            unserved.push_back({key.section_vrom, key.function_vram, key.at_return, slot});
    }
    // The comparison leaves out at_return, so an entry hook and a return hook on one function end
    // up side by side, in no fixed order between the two.
    std::sort(unserved.begin(), unserved.end(), [](const UnservedHook& a, const UnservedHook& b) {
        return std::tie(a.section_vrom, a.function_vram) < std::tie(b.section_vrom, b.function_vram);
    });
    if (!unserved.empty()) {
        // Assigning loses nothing, because the list was checked to be empty just before.
        failures = ModLoadingSteps::regenerate_hooked_functions(*this, unserved, patched, image);
        if (!failures.empty()) return fail();
    }

    sort_event_callbacks(*this);
    sort_hook_functions(*this);
    // Written last, so the registry names a loaded game only after a full load; unload_mods sets
    // it back to kNoGame.
    loaded_game_index_ = game_index->second;
    return {};
}

// Builds one line per failure, such as "Name: error text (detail)", without the parentheses when
// there is no detail. A mod whose details cannot be looked up is named by its id instead.
std::string describe_mod_load_failures(const ModRegistry& registry, const std::vector<ModLoadErrorDetails>& failures) {
    std::string message = "Error loading mods:\n\n";
    for (const ModLoadErrorDetails& failure : failures) {
        std::optional<ModDetails> details = registry.get_mod_details_by_id(failure.mod_id);
        message += details ? details->display_name : failure.mod_id;
        message += ": " + mod_load_error_to_string(failure.error);
        if (!failure.error_param.empty()) message += " (" + failure.error_param + ")";
        message += "\n";
    }
    return message;
}

// Serves both as the normal unload and as the undo of a load that failed halfway, so it has to
// cope with tables that are empty or partly filled.
void ModRegistry::unload_mods() {
    ModLoadingSteps::restore_stubs(replaced_functions_);
    ModLoadingSteps::restore_stubs(hook_stubs_);
    // Each entry pairs an address with the function that was there before, or null if there was
    // none. Walking backwards matters when an address was registered twice: with A recorded first
    // and B second, the reverse walk puts back B and then A, so the oldest function ends up in
    // place. A forward walk would leave B.
    for (auto entry = registered_functions_.rbegin(); entry != registered_functions_.rend(); ++entry) {
        if (entry->second != nullptr) {
            register_function(entry->first, entry->second);
        } else {
            unregister_function(entry->first);
        }
    }
    registered_functions_.clear();
    loaded_mods_by_id_.clear();
    hook_slots_.clear();
    processed_hook_slots_.clear();
    import_thunks_.clear();
    clear_event_table();
    clear_hook_table();
    event_count_ = get_base_event_count();
    loaded_game_index_ = kNoGame;
}

}  // namespace runtime::mods
