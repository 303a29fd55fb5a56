#pragma once
// A mod's manifest, mod.json: the mod's identity, the game it is for, its version and the oldest
// runtime version it accepts, the mods it depends on, the native libraries it brings and the
// schema of its user options. Every way a manifest can be wrong has its own code and parameter.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/base/version.h"
#include "runtime/mods/mod_config.h"
#include "runtime/mods/mod_errors.h"
#include "runtime/mods/mod_file_handle.h"

namespace runtime::mods {

struct Dependency {
    std::string mod_id;
    Version version;  // the lowest acceptable version
    bool optional = false;
};

struct NativeLibraryManifest {
    std::string name;
    std::vector<std::string> exports;
};

struct ModManifest {
    std::filesystem::path mod_root_path;
    std::vector<std::string> mod_game_ids;
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    std::vector<std::string> authors;
    std::vector<Dependency> dependencies;
    std::unordered_map<std::string, std::size_t> dependency_index_by_id;  // the first entry of an id
    Version minimum_runtime_version{-1, -1, -1, ""};
    Version version{-1, -1, -1, ""};
    bool enabled_by_default = false;
    bool custom_gamemode = false;
    std::vector<NativeLibraryManifest> native_libraries;
    std::unique_ptr<ModFileHandle> file_handle;
};

// A dependency's mod id: "." or "*", or a letter or '_' followed by letters, digits and '_'.
bool is_valid_mod_id(const std::string& id);
// A mod's own id names its option file and its save folder, so it must be one plain file-name
// component: not empty, not "." or "..", and without separators, drive colons or control bytes.
bool is_plain_mod_id(const std::string& id);
// A native library's name is a path below the folder that holds the mod: plain names (as above)
// joined by separators, so that no name reaches out of that folder (no "..", no root, no drive).
bool is_library_name_inside(const std::string& name);

// "id" (version 0.0.0) or "id:version"; false when the id or the version is not valid.
bool parse_dependency_string(const std::string& text, Dependency& out);

// Fills the manifest and, through `config` (may be null), its option schema. On failure the
// manifest is partly filled and the error parameter names the offending key, entry or text.
ModOpenError parse_mod_manifest(ModManifest& manifest, std::span<const std::uint8_t> bytes, std::string& error_param,
                                runtime::config::Config* config);

}  // namespace runtime::mods
