#pragma once
// A mod's option store: the schema of its user options (from its manifest), the current value of
// each option, and the options that other options' values currently disable or hide. The values
// live in one JSON file per mod in the "mod_config" folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace runtime::config {

// The value of one option; the variant's index is its tag: 0 empty, 1 an Enum choice,
// 2 a Number, 3 a String, 4 a Bool.
using ConfigValue = std::variant<std::monostate, std::uint32_t, double, std::string, bool>;

enum class ConfigOptionType : std::int32_t { None = 0, Enum = 1, Number = 2, String = 3, Bool = 4 };

struct ConfigOptionEnumChoice {
    std::uint32_t value = 0;  // the choice's position
    std::string key;
    std::string name;
};

// Whether two choice keys name the same choice: keys match in any letter case (ASCII).
bool choice_keys_match(const std::string& a, const std::string& b);

struct ConfigOption {
    std::string id;
    std::string name;
    std::string description;
    ConfigOptionType type = ConfigOptionType::None;
    // Enum
    std::vector<ConfigOptionEnumChoice> choices;
    std::uint32_t enum_default = 0;
    // Number
    double min = 0, max = 0, step = 0;
    std::int32_t precision = 0;
    bool percent = false;
    double number_default = 0;
    // String
    std::string string_default;
    // Bool
    bool bool_default = false;

    ConfigValue default_value() const;
};

// Which options depend on which for being disabled (or hidden), and the values that do it.
struct DependencyRules {
    std::map<std::size_t, std::set<std::size_t>> dependents_by_source;
    std::map<std::size_t, std::vector<ConfigValue>> values_by_dependent;
};

// An option's change of state after a read: kind 0 disabled or enabled, 1 hidden or shown.
struct ConfigChange {
    std::size_t option_index = 0;
    std::vector<std::int32_t> kinds;
};

// Whether two values match for a dependency rule: same tag and same payload (a NaN matches
// nothing; two empty values match).
bool values_match(const ConfigValue& a, const ConfigValue& b);

class Config {
public:
    Config();

    void set_mod_id(const std::string& id);
    void set_version_text(const std::string& text);
    const std::string& mod_id() const { return mod_id_; }
    const std::string& file_name() const { return file_name_; }
    const std::string& version_text() const { return version_text_; }
    const std::string& title() const { return title_; }

    // Schema.
    void add_option(const ConfigOption& option);
    void add_disable_rule(std::size_t dependent, std::size_t source, std::vector<ConfigValue> values);
    void add_hide_rule(std::size_t dependent, std::size_t source, std::vector<ConfigValue> values);
    const std::vector<ConfigOption>& options() const { return options_; }
    // The index of the newest option with that id, or -1.
    std::ptrdiff_t option_index(const std::string& id) const;

    // The option's value; without one its default; an id that names no option: empty.
    ConfigValue get_value(const std::string& option_id) const;

    // Reads data folder's "mod_config" / file name (or its backup). A readable file that the
    // validator rejects leaves everything as it was and gives false; an unreadable one leaves
    // the defaults and gives true.
    bool read_mod_config(const std::filesystem::path& config_folder,
                         const std::function<bool(const nlohmann::json&)>& validator);
    nlohmann::json build_config_json() const;
    bool write_mod_config(const std::filesystem::path& config_folder, const nlohmann::json& object) const;

    const std::set<std::size_t>& disabled_options() const { return disabled_options_; }
    const std::set<std::size_t>& hidden_options() const { return hidden_options_; }
    const std::vector<ConfigChange>& changes() const { return changes_; }

private:
    void update_all_dependents();
    void update_dependents(std::size_t source);
    void record_change(std::size_t option_index, std::int32_t kind);

    std::string title_ = "Mod Config";
    std::string mod_id_;
    std::string file_name_;
    std::string version_text_;
    std::vector<ConfigOption> options_;
    std::unordered_map<std::string, std::size_t> option_index_by_id_;
    DependencyRules disable_rules_;
    DependencyRules hide_rules_;
    std::unordered_map<std::string, ConfigValue> values_;
    std::vector<ConfigChange> changes_;
    std::set<std::size_t> disabled_options_;
    std::set<std::size_t> hidden_options_;
};

// Writes an option file: the object indented by 4 spaces, through the runtime's safe writer. A
// text that is not UTF-8 (a mod id taken from a file name) is written with replacement
// characters rather than refused. On failure `error` (when given) gets one sentence.
bool write_config_file(const std::filesystem::path& path, const nlohmann::json& object, std::string* error = nullptr);

// Reads the mod's stored values, accepting only a file written for this mod (its "mod_id" is the
// mod's id) whose "storage" is an object.
bool parse_mod_config_storage(const std::string& mod_id, const std::filesystem::path& config_folder, Config& config);

}  // namespace runtime::config
