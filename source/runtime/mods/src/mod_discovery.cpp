// Discovery: the mods folder is listed once per runtime start, and every archive with a known
// extension and every folder is opened as a mod. A mod that fails to open is reported with its
// code and parameter and leaves no record; the scan itself never fails, whatever the folder
// holds (an entry whose state cannot be read is skipped like a file that is no mod). A link in
// the folder that resolves out of it is refused, as a link out of a mod's own folder is.
#include <algorithm>
#include <cstdio>

#include "runtime/mods/mod_registry.h"
#include "runtime/mods/mods_json.h"

namespace runtime::mods {

namespace {

// The extension of a file name, dot included: from its last dot, unless that dot is its first
// character or the name is one or two dots.
std::string extension_of(const std::string& name) {
    // Examples: "a.b.nrm" gives ".nrm", while ".hidden" and "readme" give an empty extension.
    if (name == "." || name == "..") return {};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot);
}

// Removes only the last extension, so "foo.offline.nrm" gives "foo.offline"; a name such as
// ".hidden" is kept whole.
std::string stem_of(const std::string& name) {
    const std::string extension = extension_of(name);
    return name.substr(0, name.size() - extension.size());
}

}  // namespace

// Starts from an empty registry, opens the entries of the folder and then the built-in archives,
// and returns the failures instead of stopping at one. If two entries carry the same id, the first
// one listed is kept, and directory order is unspecified.
std::vector<ModOpenErrorDetails> ModRegistry::scan_mod_folder(const std::filesystem::path& folder) {
    {
        // The lock covers only this reset, not the opening of the archives. Indices into
        // opened_mods_ obtained before the scan are invalid afterwards.
        std::lock_guard lock(registry_mutex_);
        opened_mod_index_by_id_.clear();
        opened_mod_index_by_file_name_.clear();
        opened_mods_.clear();
        mod_order_.clear();
        mod_order_position_.clear();
        ids_opened_this_scan_.clear();
        enabled_mods_.clear();
        auto_enabled_mods_.clear();
        absent_mod_records_ = {};
        mods_folder_ = folder;
    }
    std::vector<ModOpenErrorDetails> failures;
    std::error_code error;
    // Uses the error code form throughout, so nothing is thrown. A folder that cannot be listed
    // skips the loop, and a failed increment ends it; the built-in archives are still opened in
    // both cases.
    std::filesystem::directory_iterator entries(folder, error);
    const std::filesystem::directory_iterator end;
    for (; !error && entries != end; entries.increment(error)) {
        const std::filesystem::path path = entries->path();
        const std::string name = path.filename().string();
        std::error_code status_error;
        // This follows links, so a link is classified by what it points to and would pass for an
        // ordinary file or folder. That is why the separate resolves_inside test below is needed.
        const std::filesystem::file_status status = entries->status(status_error);
        // These initial values are the ones a folder keeps: no list of content types, which
        // load_mod_manifest takes as all of them, and a manifest that must be present. An archive
        // gets both from its container type.
        std::vector<ModContentTypeId> content_types;
        bool requires_manifest = true;
        if (!status_error && std::filesystem::is_regular_file(status)) {
            auto container = container_types_.find(extension_of(name));
            if (container == container_types_.end()) {
                std::printf("Skipping non-mod %s\n", name.c_str());
                continue;
            }
            content_types = container->second.supported_content_types;
            requires_manifest = container->second.requires_manifest;
        } else if (status_error || !std::filesystem::is_directory(status)) {
            std::printf("Skipping non-mod %s\n", name.c_str());
            continue;
        }
        std::printf("Opening mod %s\n", stem_of(name).c_str());
        // A link may stand for a mod kept elsewhere in the folder, never for one outside it: a
        // mod opened through it would read, and load code from, wherever it points.
        if (!resolves_inside(folder, path)) {
            failures.push_back({path, ModOpenError::NotAFileOrFolder, "a link out of the mods folder"});
            continue;
        }
        std::string error_param;
        ModOpenError result = open_mod_from_path(path, error_param, content_types, requires_manifest);
        if (result != ModOpenError::Good) failures.push_back({path, result, error_param});
    }
    // Built-in archives come last so that a mod in the folder with the same id takes precedence.
    // The lookup compares the archive's name with mod ids, so an archive has to be added under its
    // own mod id, or it would be reported as a duplicate instead of being passed over.
    for (const auto& [name, bytes] : builtin_mod_archives_) {
        if (opened_mod_index_by_id_.count(name) != 0) continue;
        std::string error_param;
        ModOpenError result = open_mod_from_memory(bytes, error_param, {}, true);
        if (result != ModOpenError::Good) failures.push_back({name, result, error_param});
    }
    return failures;
}

// Only stores the bytes; they are opened by the next scan. Adding the same name again replaces the
// earlier archive.
void ModRegistry::add_builtin_mod_archive(const std::string& name, std::vector<std::uint8_t> bytes) {
    builtin_mod_archives_[name] = std::move(bytes);
}

// Picks the file handle by what the path is, a zip archive for a file and a loose folder for a
// directory, then leaves the rest to load_mod_manifest. The extension plays no part here.
ModOpenError ModRegistry::open_mod_from_path(const std::filesystem::path& path, std::string& error_param,
                                             const std::vector<ModContentTypeId>& content_types,
                                             bool requires_manifest) {
    ModManifest manifest;
    manifest.mod_root_path = path;
    error_param.clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Tested before the error code, because a missing path sets that code as well; in the other
    // order it would be reported as ReadError.
    if (status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::none) {
        return ModOpenError::DoesNotExist;
    }
    if (error) return ModOpenError::ReadError;
    if (std::filesystem::is_regular_file(status)) {
        ModFileHandleResult opened = open_zip_mod_file(path);
        if (opened.error != ModOpenError::Good) return opened.error;
        manifest.file_handle = std::move(opened.handle);
    } else if (std::filesystem::is_directory(status)) {
        manifest.file_handle = open_loose_mod_folder(path);
    } else {
        return ModOpenError::NotAFileOrFolder;
    }
    return load_mod_manifest(manifest, error_param, content_types, requires_manifest);
}

// There is no path here, so mod_root_path stays empty and no id could be taken from a file name.
// The scan therefore passes requires_manifest as true.
ModOpenError ModRegistry::open_mod_from_memory(std::span<const std::uint8_t> bytes, std::string& error_param,
                                               const std::vector<ModContentTypeId>& content_types,
                                               bool requires_manifest) {
    ModManifest manifest;
    error_param.clear();
    ModFileHandleResult opened = open_zip_mod_memory(bytes);
    if (opened.error != ModOpenError::Good) return opened.error;
    manifest.file_handle = std::move(opened.handle);
    return load_mod_manifest(manifest, error_param, content_types, requires_manifest);
}

// Runs every check before add_opened_mod, so a failure leaves no opened mod behind. On success the
// manifest has been moved from, and the caller must not use it again.
ModOpenError ModRegistry::load_mod_manifest(ModManifest& manifest, std::string& error_param,
                                            const std::vector<ModContentTypeId>& content_types,
                                            bool requires_manifest) {
    runtime::config::Config config;
    bool exists = false;
    const std::vector<std::uint8_t> bytes = manifest.file_handle->read_entry("mod.json", exists);
    if (exists) {
        if (ModOpenError error = parse_mod_manifest(manifest, bytes, error_param, &config);
            error != ModOpenError::Good) {
            return error;
        }
    } else if (std::string problem = manifest.file_handle->entry_problem("mod.json"); !problem.empty()) {
        // An entry that is there but cannot be read is kept apart from an absent one. Otherwise a
        // damaged mod.json would count as missing, and a container that needs no manifest would
        // open with made-up defaults.
        error_param = "mod.json " + problem;
        return ModOpenError::ReadError;
    } else if (requires_manifest) {
        return ModOpenError::MissingManifest;
    } else {
        ModManifest defaults;
        defaults.mod_root_path = manifest.mod_root_path;
        // Path and handle are carried over because the whole manifest is overwritten a few lines
        // below; anything not set in defaults by then is lost.
        defaults.file_handle = std::move(manifest.file_handle);
        // Lists every registered game, so the game check further down passes for a mod that does
        // not say which game it is for.
        for (const auto& [game_id, index] : game_index_by_id_) defaults.mod_game_ids.push_back(game_id);
        // A file "textures.zip" gets the id and display name "textures".
        defaults.mod_id = manifest.mod_root_path.stem().string();
        defaults.display_name = defaults.mod_id;
        defaults.authors = {"Unknown"};
        defaults.version = {0, 0, 0, ""};
        defaults.minimum_runtime_version = {0, 0, 0, ""};
        defaults.enabled_by_default = true;
        manifest = std::move(defaults);
        // Named after the file, this id may still be no plain name.
        if (!is_plain_mod_id(manifest.mod_id)) {
            error_param = "id";
            return ModOpenError::InvalidManifestSchema;
        }
    }
    // The id is claimed before the game check, so a mod refused later on still holds it for the
    // rest of this scan, and a second mod with that id is reported as a duplicate.
    if (!ids_opened_this_scan_.insert(manifest.mod_id).second) {
        error_param = manifest.mod_id;
        return ModOpenError::DuplicateMod;
    }
    std::vector<std::size_t> game_indices;
    for (const std::string& game_id : manifest.mod_game_ids) {
        auto found = game_index_by_id_.find(game_id);
        // Every game the manifest lists must be registered: one unknown id refuses the mod, even
        // if the others are known.
        if (found == game_index_by_id_.end()) {
            error_param = game_id;
            return ModOpenError::DifferentGame;
        }
        game_indices.push_back(found->second);
    }
    std::vector<ModContentTypeId> found_content;
    auto look_for = [&](ModContentTypeId id) {
        // A content type counts as present when the mod holds the file named for it. The id is
        // used directly as an index into content_types_.
        if (manifest.file_handle->has_entry(content_types_[id].content_filename)) found_content.push_back(id);
    };
    // An empty list means that all registered types are looked for. With a list, content of other
    // types in the archive is ignored.
    if (content_types.empty()) {
        for (ModContentTypeId id = 0; id < content_types_.size(); ++id) look_for(id);
    } else {
        for (ModContentTypeId id : content_types) look_for(id);
    }
    // The id must be set before the saved values are read, as the name of the config file derives
    // from it.
    config.set_mod_id(manifest.mod_id);
    config.set_version_text(manifest.version.to_string());
    // The result is ignored on purpose of the flow here: a config file that is refused leaves the
    // options at their defaults, and the mod still opens.
    runtime::config::parse_mod_config_storage(manifest.mod_id, config_folder(), config);
    bool thumbnail_exists = false;
    std::vector<std::uint8_t> thumbnail = manifest.file_handle->read_entry("thumb.dds", thumbnail_exists);
    // The PNG is read only when there is no DDS thumbnail. A mod with neither still opens.
    if (!thumbnail_exists) thumbnail = manifest.file_handle->read_entry("thumb.png", thumbnail_exists);
    add_opened_mod(std::move(manifest), std::move(config), std::move(game_indices), std::move(found_content),
                   std::move(thumbnail));
    return ModOpenError::Good;
}

// Drops the section addresses of an earlier load, then compares versions, and runs the content
// callbacks only for a mod the runtime is new enough for. On refusal error_param carries the
// version the mod needs.
ModLoadError ModRegistry::check_mod_versions(OpenedMod& mod, std::string& error_param) {
    mod.section_load_addresses.clear();
    if (compare_versions(get_project_version(), mod.manifest.minimum_runtime_version) < 0) {
        error_param = mod.manifest.minimum_runtime_version.to_string();
        return ModLoadError::RequiresNewerVersion;
    }
    run_content_callbacks(mod, true);
    return ModLoadError::Good;
}

// Appends the mod to the list of loaded code mods. A mod not yet in loaded_mods_by_id_ is silently
// passed over, so it has to be entered there before its content callbacks run.
void on_code_content_enabled(ModRegistry& registry, OpenedMod& mod) {
    auto loaded = registry.loaded_mods_by_id_.find(mod.manifest.mod_id);
    if (loaded != registry.loaded_mods_by_id_.end()) registry.loaded_code_mods_.push_back(loaded->second);
}

// Applies the saved order and enabled set to the mods opened by the scan, so the scan must have
// finished first. The file is read before the lock is taken.
void ModRegistry::apply_saved_mod_list() {
    std::set<std::string> saved_enabled;
    std::vector<std::string> saved_order;
    // The current mode goes in as the starting value, so it is kept if reading the file leaves it
    // unchanged.
    std::string game_mode = latest_game_mode();
    read_mods_json(mods_json_path(), game_mode, saved_enabled, saved_order);
    std::vector<std::string> to_enable;
    {
        std::lock_guard lock(registry_mutex_);
        latest_game_mode_ = game_mode;
        std::set<std::string> opened_ids;
        for (const auto& [id, index] : opened_mod_index_by_id_) opened_ids.insert(id);
        absent_mod_records_ = AbsentModRecords(saved_order, saved_enabled, opened_ids);
        const std::size_t count = opened_mods_.size();
        std::vector<std::size_t> keys(count);
        std::vector<bool> listed(count, false);
        for (std::size_t i = 0; i < count; ++i) keys[i] = i;
        for (std::size_t p = 0; p < saved_order.size(); ++p) {
            auto found = opened_mod_index_by_id_.find(saved_order[p]);
            if (found == opened_mod_index_by_id_.end()) continue;
            // Unlisted mods keep their discovery index, below count, and listed ones follow in
            // saved order. With A, B, C opened and C, A saved, the keys are A 4, B 1, C 3, giving
            // the order B, C, A. Saved ids that are not opened only leave gaps. Keys are unique,
            // so the unstable sort still gives one result.
            keys[found->second] = count + p;
            listed[found->second] = true;
        }
        mod_order_.resize(count);
        for (std::size_t i = 0; i < count; ++i) mod_order_[i] = i;
        std::sort(mod_order_.begin(), mod_order_.end(),
                  [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        // Positions are derived from mod_order_, so they must be rebuilt after each reordering.
        rebuild_mod_order_index();
        for (std::size_t i = 0; i < count; ++i) {
            const ModManifest& manifest = opened_mods_[i].manifest;
            // The manifest's default counts only for a mod the saved order does not know. A listed
            // mod missing from the enabled set was turned off, and stays off even if it is enabled
            // by default.
            if (saved_enabled.count(manifest.mod_id) != 0 || (!listed[i] && manifest.enabled_by_default)) {
                to_enable.push_back(manifest.mod_id);
            }
        }
    }
    // Runs after the lock is released, working from copied ids, so it does not depend on indices
    // that could change in between.
    for (const std::string& id : to_enable) set_mod_enabled(id, true, false);
}

}  // namespace runtime::mods
