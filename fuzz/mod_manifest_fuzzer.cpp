// Mod manifests (mod.json) as a damaged or hostile mod could carry them. The parser either
// refuses with its code, or gives a manifest whose promises the rest of the mod system relies
// on: an id that is one plain file name (it names the option file and the save folder),
// versions whose text form reads back as the same version, dependencies on valid ids, and an option store whose every value
// has its option's type, whose choices are found by their keys, and which can be written out.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/property_check.h"
#include "runtime/mods/mod_manifest.h"

namespace {

using runtime::config::ConfigOptionType;

bool valid_version(const runtime::Version& version) {
    runtime::Version reread;
    return runtime::parse_version_string(version.to_string(), reread) && reread.major == version.major &&
           reread.minor == version.minor && reread.patch == version.patch && reread.label == version.label;
}

void check_options(const runtime::config::Config& config) {
    const auto& options = config.options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        const runtime::config::ConfigOption& option = options[i];
        // A later option of the same id replaces the earlier one's value.
        if (config.option_index(option.id) != static_cast<std::ptrdiff_t>(i)) continue;
        const runtime::config::ConfigValue value = config.get_value(option.id);
        fuzz::require(value.index() == static_cast<std::size_t>(option.type), "a value has its option's type");
        if (option.type == ConfigOptionType::Enum && !option.choices.empty()) {
            fuzz::require(option.enum_default < option.choices.size(), "an Enum default names a choice");
        }
    }
    for (std::size_t index : config.disabled_options()) fuzz::require(index < options.size(), "a disabled option");
    for (std::size_t index : config.hidden_options()) fuzz::require(index < options.size(), "a hidden option");
    (void)config.build_config_json().dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    runtime::mods::Dependency dependency;
    if (runtime::mods::parse_dependency_string(std::string(reinterpret_cast<const char*>(data), size), dependency)) {
        fuzz::require(runtime::mods::is_valid_mod_id(dependency.mod_id) && valid_version(dependency.version),
                      "a parsed dependency names a valid id and version");
    }

    runtime::mods::ModManifest manifest;
    runtime::config::Config config;
    std::string error_param;
    const runtime::mods::ModOpenError error =
        runtime::mods::parse_mod_manifest(manifest, std::span(data, size), error_param, &config);
    if (error != runtime::mods::ModOpenError::Good) return 0;
    fuzz::require(runtime::mods::is_plain_mod_id(manifest.mod_id), "the id is one plain file name");
    // "authors" must be there, but an empty list of authors is a list all the same; the game ids
    // always hold the one the manifest names.
    fuzz::require(!manifest.mod_game_ids.empty(), "the manifest's game id is kept");
    fuzz::require(valid_version(manifest.version) && valid_version(manifest.minimum_runtime_version),
                  "both versions read back from their text");
    for (const runtime::mods::Dependency& needed : manifest.dependencies) {
        fuzz::require(runtime::mods::is_valid_mod_id(needed.mod_id) && valid_version(needed.version),
                      "each dependency names a valid id and version");
        fuzz::require(manifest.dependency_index_by_id.count(needed.mod_id) == 1, "each dependency is indexed");
    }
    for (const auto& [id, index] : manifest.dependency_index_by_id) {
        fuzz::require(index < manifest.dependencies.size() && manifest.dependencies[index].mod_id == id,
                      "the index points at the dependency");
    }
    check_options(config);
    return 0;
}
