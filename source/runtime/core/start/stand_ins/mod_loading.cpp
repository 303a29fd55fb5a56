// Stand-in for mod opening and loading: the mods folder is not opened, so the registry holds no
// mods, the saved mod list has nothing to order, no mod is loaded into guest memory, and the
// per-mod queries that need a manifest (configuration values, imports, dependencies) answer as
// for a mod without one. The mod system's configuration and hook exports need loaded mods and
// hooks to answer for, so none is registered. The mod loader replaces these bodies;
// mod_registry.h and mod_exports.h stay their contract.
#include "mod_exports.h"
#include "mod_registry.h"

namespace runtime::mods {

std::vector<ModOpenErrorDetails> ModRegistry::scan_mod_folder(const std::filesystem::path& mods_folder) {
    // Mods are not opened yet: entries of the folder are left alone, and a missing folder
    // simply holds no mods.
    (void)mods_folder;
    return {};
}

void ModRegistry::apply_saved_mod_list() {
    // With no mods scanned there is no order or enabled state to apply.
}

std::vector<ModLoadErrorDetails> ModRegistry::load_enabled_mods(const GameRegistration& game,
                                                                const std::string& game_mode, std::uint8_t* rdram,
                                                                std::uint32_t load_address, std::uint32_t& bytes_used) {
    (void)game;
    (void)game_mode;
    (void)rdram;
    (void)load_address;
    bytes_used = 0;
    return {};
}

ConfigValue ModRegistry::get_config_value(std::size_t mod_index, const std::string& option_id) const {
    (void)option_id;
    (void)loaded_mod(mod_index);
    return std::monostate{};
}

std::optional<ImportInfo> ModRegistry::get_import_info(std::size_t mod_index, std::size_t import_index) const {
    (void)mod_index;
    (void)import_index;
    return std::nullopt;
}

DependencyStatus ModRegistry::get_dependency_status(std::size_t mod_index, const std::string& dependency_id) const {
    // No mod declares dependencies until manifests are read.
    (void)mod_index;
    (void)dependency_id;
    return DependencyStatus::Missing;
}

void register_mod_api_exports() {}
void register_hook_exports() {}

}  // namespace runtime::mods
