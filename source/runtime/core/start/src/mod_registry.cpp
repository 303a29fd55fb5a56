// The mod registry. It is built during static initialisation and lives for the whole process;
// runtime start tells it where the mods and their settings live and has it scan the mods
// folder. Opening and loading mods are added with the mod system itself; until then their
// stand-ins (stand_ins/mod_loading.cpp) leave the registry without mods, and every query here
// answers for an empty set.
#include "mod_registry.h"

#include <array>
#include <string>

namespace runtime::mods {

namespace {

// The enum value is the index, so entries stay in the order of ModOpenError, from Good at 0 to
// DuplicateEnumStrings at 20. The size 21 has to grow with the list: a larger size without a
// matching text leaves a null pointer, which text_of cannot turn into a string.
constexpr std::array<const char*, 21> kOpenErrorTexts = {
    "Good",
    "Mod does not exist",
    "Mod is not a file or folder",
    "Error reading mod file(s)",
    "Mod is an invalid zip file",
    "Mod is missing a mod.json",
    "Failed to parse mod's mod.json",
    "Mod's mod.json has an invalid schema",
    "Incorrect type for field in mod.json",
    "Missing required field in config schema in mod.json",
    "Incorrect type for field in config schema in mod.json",
    "Invalid default for option in config schema in mod.json",
    "Invalid version string in mod.json",
    "Invalid minimum runtime version string in mod.json",
    "Invalid dependency string in mod.json",
    "Missing required field in mod.json",
    "Duplicate mod found",
    "Mod is for a different game",
    "Invalid disable option dependency in mod.json",
    "Invalid hidden option dependency in mod.json",
    "Duplicate enum strings found in mod.json (enum strings are case insensitive)",
};

// Indexed by ModLoadError in the same way, from Good at 0 to InvalidRomPatch at 7; inserting an
// enumerator in the middle means inserting its text at the same place.
constexpr std::array<const char*, 8> kLoadErrorTexts = {
    "Good",
    "Invalid game",
    "Mod requires a newer version of this project",
    "Missing dependency",
    "Wrong dependency version",
    "Failed to load mod code",
    "ROM patch mod conflict",
    "Invalid ROM patch",
};

// N is deduced from the table, so the range check follows the table's size without a separate
// count.
template <std::size_t N>
std::string text_of(const std::array<const char*, N>& texts, std::int32_t code, const char* unknown_prefix) {
    // A code outside the table still gives a readable text: 21 with the open table yields "Unknown
    // mod opening error: 21". The sign is tested before the cast because a negative code would
    // turn into a huge unsigned number.
    if (code < 0 || static_cast<std::size_t>(code) >= N) return unknown_prefix + std::to_string(code);
    return texts[static_cast<std::size_t>(code)];
}

}  // namespace

std::string mod_open_error_to_string(ModOpenError error) {
    return text_of(kOpenErrorTexts, static_cast<std::int32_t>(error), "Unknown mod opening error: ");
}

std::string mod_load_error_to_string(ModLoadError error) {
    return text_of(kLoadErrorTexts, static_cast<std::int32_t>(error), "Unknown mod loading error ");
}

// Despite the method's name, the path kept here is that of the mods.json file itself, not of its
// folder.
void ModRegistry::set_config_folder(const std::filesystem::path& mods_json_path) { config_path_ = mods_json_path; }

// Keeps the folder of the mods' configuration; the folder to scan is handed to scan_mod_folder as
// an argument instead.
void ModRegistry::set_mods_folder(const std::filesystem::path& mod_config_folder) {
    mod_config_folder_ = mod_config_folder;
}

void ModRegistry::register_game_id(const std::string& mod_game_id) { game_ids_.insert(mod_game_id); }

bool ModRegistry::is_game_id_registered(const std::string& mod_game_id) const {
    return game_ids_.count(mod_game_id) != 0;
}

// The pointer leads into loaded_mods_ and is valid only until that vector changes, so the public
// queries copy what they need out of it and never hand it on.
const ModRegistry::LoadedMod* ModRegistry::loaded_mod(std::size_t mod_index) const {
    return mod_index < loaded_mods_.size() ? &loaded_mods_[mod_index] : nullptr;
}

// A linear search by exact, case-sensitive id; should two mods share an id, the first in load
// order wins.
const ModRegistry::LoadedMod* ModRegistry::mod_by_id(const std::string& mod_id) const {
    for (const LoadedMod& mod : loaded_mods_) {
        if (mod.details.mod_id == mod_id) return &mod;
    }
    return nullptr;
}

std::optional<ModDetails> ModRegistry::get_mod_details_by_id(const std::string& mod_id) const {
    if (const LoadedMod* mod = mod_by_id(mod_id)) return mod->details;
    return std::nullopt;
}

// Returns copies in load order, disabled mods included; a caller that wants only game modes or
// enabled mods filters the result itself.
std::vector<ModDetails> ModRegistry::get_mod_details(const std::string& mod_game_id) const {
    (void)mod_game_id;  // every known mod supports the game it was loaded for
    std::vector<ModDetails> details;
    for (const LoadedMod& mod : loaded_mods_) details.push_back(mod.details);
    return details;
}

// An unknown id counts as not enabled, so a false result does not tell a disabled mod from an
// absent one.
bool ModRegistry::is_mod_enabled(const std::string& mod_id) const {
    const LoadedMod* mod = mod_by_id(mod_id);
    return mod != nullptr && mod->enabled;
}

// Reads a flag kept apart from `enabled`; a mod can have either one set, so callers asking whether
// it is active test both.
bool ModRegistry::is_mod_auto_enabled(const std::string& mod_id) const {
    const LoadedMod* mod = mod_by_id(mod_id);
    return mod != nullptr && mod->auto_enabled;
}

void ModRegistry::set_latest_game_mode(const std::string& game_mode_id) { latest_game_mode_ = game_mode_id; }

std::string ModRegistry::get_mod_display_name(std::size_t mod_index) const {
    const LoadedMod* mod = loaded_mod(mod_index);
    return mod != nullptr ? mod->details.display_name : std::string();
}

std::string ModRegistry::get_mod_id(std::size_t mod_index) const {
    const LoadedMod* mod = loaded_mod(mod_index);
    return mod != nullptr ? mod->details.mod_id : std::string();
}

std::filesystem::path ModRegistry::get_mod_path(std::size_t mod_index) const {
    const LoadedMod* mod = loaded_mod(mod_index);
    return mod != nullptr ? mod->path : std::filesystem::path();
}

// An index past the end gives 0.0.0 with an empty label, which looks the same as a mod that really
// carries that version.
Version ModRegistry::get_mod_version(std::size_t mod_index) const {
    const LoadedMod* mod = loaded_mod(mod_index);
    return mod != nullptr ? mod->details.version : Version{};
}

// Constructed on the first call, which C++ makes thread-safe; the members take no lock of their
// own, so later access relies on the caller holding the mutex.
ModRegistry& mod_registry() {
    static ModRegistry registry;
    return registry;
}

// Not recursive: a thread that already holds it must call the registry's members directly, since a
// guarded front would lock it a second time.
std::mutex& mod_registry_mutex() {
    static std::mutex mutex;
    return mutex;
}

namespace {
// The plain `auto` return type makes the result a value, so it is complete before the lock is
// released and no reference into the registry escapes.
template <typename Query>
auto guarded(Query query) {
    std::lock_guard lock(mod_registry_mutex());
    return query(mod_registry());
}
}  // namespace

// Like the fronts below, it takes the registry as const, so only queries can go through here; two
// calls in a row are two separate locks, and the registry may change between them.
ConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id) {
    return guarded([&](const ModRegistry& r) { return r.get_config_value(mod_index, option_id); });
}
std::string get_mod_display_name(std::size_t mod_index) {
    return guarded([&](const ModRegistry& r) { return r.get_mod_display_name(mod_index); });
}
std::string get_mod_id(std::size_t mod_index) {
    return guarded([&](const ModRegistry& r) { return r.get_mod_id(mod_index); });
}
std::optional<ImportInfo> get_import_info(std::size_t mod_index, std::size_t import_index) {
    return guarded([&](const ModRegistry& r) { return r.get_import_info(mod_index, import_index); });
}
std::filesystem::path get_mod_path(std::size_t mod_index) {
    return guarded([&](const ModRegistry& r) { return r.get_mod_path(mod_index); });
}
Version get_mod_version(std::size_t mod_index) {
    return guarded([&](const ModRegistry& r) { return r.get_mod_version(mod_index); });
}
DependencyStatus get_dependency_status(std::size_t mod_index, const std::string& dependency_id) {
    return guarded([&](const ModRegistry& r) { return r.get_dependency_status(mod_index, dependency_id); });
}
// Takes an id rather than an index, so the answer does not depend on the mod's place in the load
// order.
bool is_mod_enabled(const std::string& mod_id) {
    return guarded([&](const ModRegistry& r) { return r.is_mod_enabled(mod_id); });
}
bool is_mod_auto_enabled(const std::string& mod_id) {
    return guarded([&](const ModRegistry& r) { return r.is_mod_auto_enabled(mod_id); });
}

}  // namespace runtime::mods
