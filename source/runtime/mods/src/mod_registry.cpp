// The mod registry's life, its records and its queries. The registry is built on first use,
// registers the content and container types it knows and starts the mod-config saving thread;
// at process exit its destructor ends that thread after the last queued writes. Enabling a mod
// also enables, as "auto-enabled", every mod it needs through non-optional dependencies, so
// that the set of mods a game start loads is closed under dependency.
#include "runtime/mods/mod_registry.h"

#include <algorithm>

#include "config_save_queue.h"

namespace runtime::mods {

namespace {

constexpr std::size_t kNotInOrder = static_cast<std::size_t>(-1);

}  // namespace

ModDetails OpenedMod::get_details() const {
    return {manifest.mod_id,
            manifest.display_name,
            manifest.description,
            manifest.short_description,
            manifest.version,
            manifest.authors,
            manifest.dependencies,
            runtime_toggleable,
            manifest.enabled_by_default,
            manifest.custom_gamemode};
}

RecompiledFunction OpenedMod::get_export_function(const std::string& name) const {
    auto exported = export_index_by_name.find(name);
    if (exported != export_index_by_name.end()) {
        return code_handle != nullptr ? code_handle->function_at(exported->second) : nullptr;
    }
    auto native = native_export_by_name.find(name);
    return native != native_export_by_name.end() ? native->second : nullptr;
}

void ModRegistry::set_mods_json_path(const std::filesystem::path& path) {
    std::lock_guard lock(registry_mutex_);
    mods_json_path_ = path;
}

void ModRegistry::set_config_folder(const std::filesystem::path& path) {
    std::lock_guard lock(registry_mutex_);
    config_folder_ = path;
}

std::filesystem::path ModRegistry::mods_json_path() const {
    std::lock_guard lock(registry_mutex_);
    return mods_json_path_;
}

std::filesystem::path ModRegistry::config_folder() const {
    std::lock_guard lock(registry_mutex_);
    return config_folder_;
}

std::filesystem::path ModRegistry::mods_folder() const {
    std::lock_guard lock(registry_mutex_);
    return mods_folder_;
}

void ModRegistry::register_game_id(const std::string& game_id) {
    game_index_by_id_.try_emplace(game_id, game_index_by_id_.size());
}

bool ModRegistry::register_container_type(const std::string& extension, std::vector<ModContentTypeId> content_types,
                                          bool requires_manifest) {
    for (ModContentTypeId id : content_types) {
        if (id >= content_types_.size()) return false;
    }
    if (extension.find('.') != std::string::npos) return false;
    return container_types_.try_emplace("." + extension, ModContainerType{std::move(content_types), requires_manifest})
        .second;
}

void ModRegistry::add_opened_mod(ModManifest manifest, runtime::config::Config config,
                                 std::vector<std::size_t> game_indices, std::vector<ModContentTypeId> content_types,
                                 std::vector<std::uint8_t> thumbnail) {
    std::lock_guard lock(registry_mutex_);
    const std::size_t index = opened_mods_.size();
    opened_mod_index_by_id_.try_emplace(manifest.mod_id, index);
    opened_mod_index_by_file_name_.try_emplace(manifest.mod_root_path.filename().string(), index);
    OpenedMod mod;
    mod.manifest = std::move(manifest);
    mod.config = std::move(config);
    mod.content_types = std::move(content_types);
    mod.thumbnail = std::move(thumbnail);
    mod.supported_game_indices = std::move(game_indices);
    mod.runtime_toggleable = std::all_of(mod.content_types.begin(), mod.content_types.end(),
                                         [&](ModContentTypeId id) { return content_types_[id].allow_runtime_toggle; });
    opened_mods_.push_back(std::move(mod));
    mod_order_.push_back(index);
}

void ModRegistry::rebuild_mod_order_index() {
    mod_order_position_.assign(opened_mods_.size(), kNotInOrder);
    for (std::size_t i = 0; i < mod_order_.size(); ++i) {
        if (mod_order_[i] < mod_order_position_.size()) mod_order_position_[mod_order_[i]] = i;
    }
}

void ModRegistry::run_content_callbacks(OpenedMod& mod, bool enabled) {
    for (ModContentTypeId id : mod.content_types) {
        auto callback = enabled ? content_types_[id].on_enabled : content_types_[id].on_disabled;
        if (callback != nullptr) callback(*this, mod);
    }
}

// Walks the non-optional dependencies of `mod_id` (not those already in `into`, nor withheld
// versions) last-in first-out, adding each to `into`.
void ModRegistry::enable_dependencies_of(const std::string& mod_id, std::set<std::string>& into, bool with_callbacks) {
    std::vector<std::string> work{mod_id};
    while (!work.empty()) {
        const std::string id = work.back();
        work.pop_back();
        auto found = opened_mod_index_by_id_.find(id);
        if (found == opened_mod_index_by_id_.end()) continue;
        for (const Dependency& dependency : opened_mods_[found->second].manifest.dependencies) {
            if (dependency.optional || into.count(dependency.mod_id) != 0 ||
                is_mod_version_withheld(dependency.mod_id, dependency.version)) {
                continue;
            }
            into.insert(dependency.mod_id);
            work.push_back(dependency.mod_id);
            auto opened = opened_mod_index_by_id_.find(dependency.mod_id);
            if (with_callbacks && mods_loaded() && opened != opened_mod_index_by_id_.end()) {
                run_content_callbacks(opened_mods_[opened->second], true);
            }
        }
    }
}

void ModRegistry::set_mod_enabled(const std::string& mod_id, bool enabled, bool queue_save) {
    std::unique_lock lock(registry_mutex_);
    auto found = opened_mod_index_by_id_.find(mod_id);
    if (found == opened_mod_index_by_id_.end()) return;
    OpenedMod& mod = opened_mods_[found->second];
    if (mods_loaded()) {
        const auto& games = mod.supported_game_indices;
        if (!mod.runtime_toggleable || std::find(games.begin(), games.end(), loaded_game_index_) == games.end()) return;
    }
    if (is_mod_version_withheld(mod_id, mod.manifest.version)) return;
    if (enabled) {
        if (enabled_mods_.insert(mod_id).second) {
            if (mods_loaded()) run_content_callbacks(mod, true);
            enable_dependencies_of(mod_id, auto_enabled_mods_, true);
        }
    } else if (enabled_mods_.erase(mod_id) != 0) {
        if (mods_loaded()) run_content_callbacks(mod, false);
        std::set<std::string> recomputed;
        for (const std::string& id : enabled_mods_) enable_dependencies_of(id, recomputed, false);
        if (mods_loaded()) {
            for (const std::string& id : auto_enabled_mods_) {
                auto opened = opened_mod_index_by_id_.find(id);
                if (recomputed.count(id) == 0 && opened != opened_mod_index_by_id_.end()) {
                    run_content_callbacks(opened_mods_[opened->second], false);
                }
            }
        }
        auto_enabled_mods_ = std::move(recomputed);
    }
    lock.unlock();
    if (queue_save) push_queue_item({QueueItem::Tag::Save, {}});
}

std::vector<ModDetails> ModRegistry::get_mod_details(const std::string& game_id) const {
    std::vector<ModDetails> details;
    std::optional<std::size_t> game;
    if (!game_id.empty()) {
        auto found = game_index_by_id_.find(game_id);
        if (found == game_index_by_id_.end()) return details;
        game = found->second;
    }
    for (std::size_t index : mod_order_) {
        const OpenedMod& mod = opened_mods_[index];
        const auto& games = mod.supported_game_indices;
        if (game && std::find(games.begin(), games.end(), *game) == games.end()) continue;
        details.push_back(mod.get_details());
    }
    return details;
}

std::optional<ModDetails> ModRegistry::get_mod_details_by_id(const std::string& mod_id) const {
    auto found = opened_mod_index_by_id_.find(mod_id);
    if (found == opened_mod_index_by_id_.end()) return std::nullopt;
    return opened_mods_[found->second].get_details();
}

runtime::config::ConfigValue ModRegistry::get_config_value(std::size_t mod_index, const std::string& option_id) const {
    if (mod_index >= opened_mods_.size()) return std::monostate{};
    std::lock_guard lock(config_mutex_);
    return opened_mods_[mod_index].config.get_value(option_id);
}

std::string ModRegistry::get_mod_display_name(std::size_t mod_index) const {
    return mod_index < opened_mods_.size() ? opened_mods_[mod_index].manifest.display_name : std::string();
}

std::string ModRegistry::get_mod_id(std::size_t mod_index) const {
    return mod_index < opened_mods_.size() ? opened_mods_[mod_index].manifest.mod_id : std::string();
}

std::filesystem::path ModRegistry::get_mod_path(std::size_t mod_index) const {
    return mod_index < opened_mods_.size() ? opened_mods_[mod_index].manifest.mod_root_path : std::filesystem::path();
}

Version ModRegistry::get_mod_version(std::size_t mod_index) const {
    return mod_index < opened_mods_.size() ? opened_mods_[mod_index].manifest.version : Version{};
}

ImportInfo ModRegistry::get_import_info(std::size_t mod_index, std::size_t import_index) const {
    if (mod_index >= opened_mods_.size()) return {};
    const recompiler::RecompilerContext& context = opened_mods_[mod_index].recompiler_context;
    if (import_index >= context.imports.size()) return {};
    const recompiler::ImportedSymbol& import = context.imports[import_index];
    const std::string dependency = import.dependency_index < context.dependency_ids.size()
                                       ? context.dependency_ids[import.dependency_index]
                                       : std::string();
    return {dependency, import.name};
}

std::size_t ModRegistry::get_mod_order_position(std::size_t mod_index) const {
    return mod_index < mod_order_position_.size() ? mod_order_position_[mod_index] : kNotInOrder;
}

DependencyStatus ModRegistry::get_dependency_status(std::size_t mod_index, const std::string& dependency_id) const {
    if (mod_index >= opened_mods_.size()) return DependencyStatus::NotDeclared;
    const ModManifest& manifest = opened_mods_[mod_index].manifest;
    auto declared = manifest.dependency_index_by_id.find(dependency_id);
    if (declared == manifest.dependency_index_by_id.end()) return DependencyStatus::NotDeclared;
    auto loaded = loaded_mods_by_id_.find(dependency_id);
    if (loaded == loaded_mods_by_id_.end()) return DependencyStatus::NotLoaded;
    const Version& required = manifest.dependencies[declared->second].version;
    const Version& present = opened_mods_[loaded->second].manifest.version;
    return compare_versions(present, required) < 0 ? DependencyStatus::TooOld : DependencyStatus::Met;
}

bool ModRegistry::is_mod_enabled(const std::string& mod_id) const { return enabled_mods_.count(mod_id) != 0; }

bool ModRegistry::is_mod_auto_enabled(const std::string& mod_id) const { return auto_enabled_mods_.count(mod_id) != 0; }

bool ModRegistry::is_mod_version_withheld(const std::string& mod_id, const Version& version) const {
    auto found = withheld_versions_.find(mod_id);
    if (found == withheld_versions_.end() || !found->second) return false;
    const Version& withheld = *found->second;
    if (withheld.major == -1 && withheld.minor == -1 && withheld.patch == -1 && withheld.label.empty()) return true;
    return compare_versions(version, withheld) <= 0;
}

std::size_t ModRegistry::opened_mod_count() const { return opened_mods_.size(); }

RecompiledFunction ModRegistry::get_mod_export(const std::string& mod_id, const std::string& name) const {
    auto found = opened_mod_index_by_id_.find(mod_id);
    return found == opened_mod_index_by_id_.end() ? nullptr : opened_mods_[found->second].get_export_function(name);
}

std::vector<std::string> ModRegistry::mod_order_ids() const {
    std::vector<std::string> ids;
    for (std::size_t index : mod_order_) ids.push_back(opened_mods_[index].manifest.mod_id);
    return ids;
}

ModRegistry& mod_registry() {
    static ModRegistry registry;
    return registry;
}

std::mutex& runtime_mod_lock() {
    static std::mutex mutex;
    return mutex;
}

namespace {

template <typename Query>
auto guarded(Query query) {
    std::lock_guard lock(runtime_mod_lock());
    return query(mod_registry());
}

}  // namespace

runtime::config::ConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id) {
    return guarded([&](const ModRegistry& registry) { return registry.get_config_value(mod_index, option_id); });
}
std::string get_mod_display_name(std::size_t mod_index) {
    return guarded([&](const ModRegistry& registry) { return registry.get_mod_display_name(mod_index); });
}
std::string get_mod_id(std::size_t mod_index) {
    return guarded([&](const ModRegistry& registry) { return registry.get_mod_id(mod_index); });
}
ImportInfo get_import_info(std::size_t mod_index, std::size_t import_index) {
    return guarded([&](const ModRegistry& registry) { return registry.get_import_info(mod_index, import_index); });
}
std::filesystem::path get_mod_path(std::size_t mod_index) {
    return guarded([&](const ModRegistry& registry) { return registry.get_mod_path(mod_index); });
}
Version get_mod_version(std::size_t mod_index) {
    return guarded([&](const ModRegistry& registry) { return registry.get_mod_version(mod_index); });
}
DependencyStatus get_dependency_status(std::size_t mod_index, const std::string& dependency_id) {
    return guarded(
        [&](const ModRegistry& registry) { return registry.get_dependency_status(mod_index, dependency_id); });
}
bool is_mod_enabled(const std::string& mod_id) {
    return guarded([&](const ModRegistry& registry) { return registry.is_mod_enabled(mod_id); });
}
bool is_mod_auto_enabled(const std::string& mod_id) {
    return guarded([&](const ModRegistry& registry) { return registry.is_mod_auto_enabled(mod_id); });
}

}  // namespace runtime::mods
