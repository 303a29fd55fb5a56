#pragma once
// The process-wide registry of mods: where they live, which were found, their order and
// enabled state, and the game ids and game modes they address. The runtime core reaches it
// only while holding `mod_registry_mutex()`, or through the guarded fronts at the end.
//
// This program registers its game without a mod game id, so no mod code is ever loaded; the
// registry keeps its folders, scans the mods folder and answers every query over the mods it
// knows (none, until mod loading is added).
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "runtime/base/game_registration.h"

namespace runtime::mods {

enum class ModOpenError : std::int32_t {
    Good = 0,
    DoesNotExist,
    NotAFileOrFolder,
    ReadError,
    InvalidZipFile,
    MissingManifest,
    ManifestParseFailed,
    InvalidManifestSchema,
    IncorrectFieldType,
    MissingConfigSchemaField,
    IncorrectConfigSchemaFieldType,
    InvalidConfigSchemaDefault,
    InvalidVersionString,
    InvalidMinimumVersionString,
    InvalidDependencyString,
    MissingRequiredField,
    DuplicateMod,
    DifferentGame,
    InvalidDisableDependency,
    InvalidHiddenDependency,
    DuplicateEnumStrings,
};

enum class ModLoadError : std::int32_t {
    Good = 0,
    InvalidGame,
    RequiresNewerVersion,
    MissingDependency,
    WrongDependencyVersion,
    FailedToLoadCode,
    RomPatchConflict,
    InvalidRomPatch,
};

std::string mod_open_error_to_string(ModOpenError error);
std::string mod_load_error_to_string(ModLoadError error);

struct ModOpenErrorDetails {
    std::filesystem::path mod_path;
    ModOpenError error = ModOpenError::Good;
    std::string error_param;
};

struct ModLoadErrorDetails {
    std::string mod_id;
    ModLoadError error = ModLoadError::Good;
    std::string error_param;  // empty when there is none
};

struct Version {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t patch = 0;
    std::string label;
};

struct ModDetails {
    std::string mod_id;
    std::string display_name;
    Version version;
    bool is_game_mode = false;
};

// The value of one option of a mod's configuration: none, an enum index, a number or a text.
using ConfigValue = std::variant<std::monostate, std::uint32_t, double, std::string>;

struct ImportInfo {
    std::string dependency_id;
    std::string function_name;
};

enum class DependencyStatus : std::int32_t { Found = 0, Optional, WrongVersion, Missing };

class ModRegistry {
public:
    void set_config_folder(const std::filesystem::path& mods_json_path);
    void set_mods_folder(const std::filesystem::path& mod_config_folder);
    std::filesystem::path config_path() const { return config_path_; }
    std::filesystem::path mod_config_folder() const { return mod_config_folder_; }

    // Opens every entry of the folder as a zip or folder mod; a missing folder has none.
    std::vector<ModOpenErrorDetails> scan_mod_folder(const std::filesystem::path& mods_folder);
    // Applies the order and enabled state saved in mods.json to the scanned mods.
    void apply_saved_mod_list();

    void register_game_id(const std::string& mod_game_id);
    bool is_game_id_registered(const std::string& mod_game_id) const;

    // Loads the enabled mods of the game into guest memory from `load_address` on.
    std::vector<ModLoadErrorDetails> load_enabled_mods(const GameRegistration& game, const std::string& game_mode,
                                                       std::uint8_t* rdram, std::uint32_t load_address,
                                                       std::uint32_t& bytes_used);

    std::optional<ModDetails> get_mod_details_by_id(const std::string& mod_id) const;
    std::vector<ModDetails> get_mod_details(const std::string& mod_game_id) const;
    bool is_mod_enabled(const std::string& mod_id) const;
    bool is_mod_auto_enabled(const std::string& mod_id) const;

    void set_latest_game_mode(const std::string& game_mode_id);
    std::string latest_game_mode() const { return latest_game_mode_; }

    // Queries by mod index (the order of the loaded mods). An index without a mod gives the
    // empty value of the result.
    ConfigValue get_config_value(std::size_t mod_index, const std::string& option_id) const;
    std::string get_mod_display_name(std::size_t mod_index) const;
    std::string get_mod_id(std::size_t mod_index) const;
    std::optional<ImportInfo> get_import_info(std::size_t mod_index, std::size_t import_index) const;
    std::filesystem::path get_mod_path(std::size_t mod_index) const;
    Version get_mod_version(std::size_t mod_index) const;
    DependencyStatus get_dependency_status(std::size_t mod_index, const std::string& dependency_id) const;

    std::size_t loaded_mod_count() const { return loaded_mods_.size(); }

private:
    struct LoadedMod {
        ModDetails details;
        std::filesystem::path path;
        bool enabled = false;
        bool auto_enabled = false;
    };

    const LoadedMod* loaded_mod(std::size_t mod_index) const;
    const LoadedMod* mod_by_id(const std::string& mod_id) const;

    std::filesystem::path config_path_;
    std::filesystem::path mod_config_folder_;
    std::set<std::string> game_ids_;
    std::vector<LoadedMod> loaded_mods_;
    std::string latest_game_mode_;
};

ModRegistry& mod_registry();
std::mutex& mod_registry_mutex();

// Guarded fronts: each takes the registry mutex for the one call.
ConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id);
std::string get_mod_display_name(std::size_t mod_index);
std::string get_mod_id(std::size_t mod_index);
std::optional<ImportInfo> get_import_info(std::size_t mod_index, std::size_t import_index);
std::filesystem::path get_mod_path(std::size_t mod_index);
Version get_mod_version(std::size_t mod_index);
DependencyStatus get_dependency_status(std::size_t mod_index, const std::string& dependency_id);
bool is_mod_enabled(const std::string& mod_id);
bool is_mod_auto_enabled(const std::string& mod_id);

}  // namespace runtime::mods
