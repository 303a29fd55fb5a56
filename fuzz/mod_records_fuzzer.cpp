// The two files the mod system keeps for the player, as a damaged or edited file could hold them:
// mods.json (enabled mods, their order, the last game mode) and a mod's option file. Whatever
// they hold, reading never fails loudly, a value read always has its option's type, and what is
// read and written back reads back the same: a second write gives the same file.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "runtime/mods/mod_config.h"
#include "runtime/mods/mods_json.h"

namespace {

using runtime::config::Config;
using runtime::config::ConfigOption;
using runtime::config::ConfigOptionType;

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The schema of the fuzzed mod: every type, whole and fractional numbers, and options that the
// others disable or hide.
Config fuzzed_schema() {
    Config config;
    config.set_mod_id("fuzzed");
    config.set_version_text("1.2.3");
    auto option = [](const char* id, ConfigOptionType type) {
        ConfigOption made;
        made.id = id;
        made.name = id;
        made.type = type;
        return made;
    };
    ConfigOption mode = option("mode", ConfigOptionType::Enum);
    mode.choices = {{0, "Low", "Low"}, {1, "High", "High"}, {2, "Turbo", "Turbo"}};
    mode.enum_default = 1;
    ConfigOption whole = option("whole", ConfigOptionType::Number);
    whole.number_default = 3;
    ConfigOption fraction = option("fraction", ConfigOptionType::Number);
    fraction.precision = 2;
    config.add_option(mode);
    config.add_option(whole);
    config.add_option(fraction);
    config.add_option(option("flag", ConfigOptionType::Bool));
    config.add_option(option("text", ConfigOptionType::String));
    config.add_disable_rule(1, 3, {true});
    config.add_hide_rule(4, 0, {std::uint32_t{2}});
    return config;
}

void check_mods_json(const std::filesystem::path& path) {
    std::string game_mode;
    std::set<std::string> enabled;
    std::vector<std::string> order;
    if (!runtime::mods::read_mods_json(path, game_mode, enabled, order)) return;
    const std::filesystem::path first = fuzz::scratch_folder() / "written.json";
    const std::filesystem::path second = fuzz::scratch_folder() / "rewritten.json";
    fuzz::require(runtime::mods::write_mods_json(first, game_mode, enabled, order), "mods.json is written");
    std::string reread_mode;
    std::set<std::string> reread_enabled;
    std::vector<std::string> reread_order;
    fuzz::require(runtime::mods::read_mods_json(first, reread_mode, reread_enabled, reread_order),
                  "a written mods.json reads");
    fuzz::require(runtime::mods::write_mods_json(second, reread_mode, reread_enabled, reread_order),
                  "mods.json is written again");
    fuzz::require(file_text(first) == file_text(second), "mods.json reads back as it was written");
}

void check_values(const Config& config) {
    for (const ConfigOption& option : config.options()) {
        const runtime::config::ConfigValue value = config.get_value(option.id);
        fuzz::require(value.index() == static_cast<std::size_t>(option.type), "a value has its option's type");
        if (const auto* choice = std::get_if<std::uint32_t>(&value)) {
            fuzz::require(*choice < option.choices.size(), "an Enum value names a choice");
        }
    }
}

void check_option_file(const std::filesystem::path& folder) {
    Config config = fuzzed_schema();
    runtime::config::parse_mod_config_storage("fuzzed", folder, config);
    check_values(config);
    const std::filesystem::path written = fuzz::scratch_folder() / "written";
    std::filesystem::create_directories(written);
    fuzz::require(config.write_mod_config(written, config.build_config_json()), "the option file is written");
    Config reread = fuzzed_schema();
    fuzz::require(runtime::config::parse_mod_config_storage("fuzzed", written, reread), "a written file is accepted");
    check_values(reread);
    fuzz::require(reread.build_config_json() == config.build_config_json(), "the option file reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_mods_json(fuzz::write_scratch_file("mods.json", data, size));
    fuzz::write_scratch_file("fuzzed.json", data, size);
    check_option_file(fuzz::scratch_folder());
    return 0;
}
