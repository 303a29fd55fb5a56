// The option store and its file. Values are read once, when the mod is opened; the file is
// written only by the mod-config saving thread, through the runtime's safe writer, so that the
// previous file survives as a backup. A value of the wrong shape in the file gives that option
// its default and leaves the others alone.
#include "runtime/mods/mod_config.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/base/float_conversion.h"
#include "runtime/base/safe_file.h"
#include "runtime/base/version.h"

namespace runtime::config {

namespace {

using nlohmann::json;

// The whole file parsed, or a discarded value when it cannot be opened or parsed.
json parse_file(std::ifstream file) {
    if (!file) return json::value_t::discarded;
    // The last argument turns exceptions off, so malformed text yields a discarded value that
    // read_mod_config can test just like a missing file.
    return json::parse(file, nullptr, false);
}

// Cannot fail: an absent member arrives as null, matches no accepted shape and gives the default.
// Integers in the file are accepted for a Number and widened, so 3 becomes 3.0.
ConfigValue parse_option_value(const ConfigOption& option, const json& value) {
    switch (option.type) {
        case ConfigOptionType::Enum:
            if (value.is_string()) {
                const std::string& text = value.get_ref<const std::string&>();
                for (const ConfigOptionEnumChoice& choice : option.choices) {
                    // The key is matched without regard to ASCII case, so "HIGH" in the file
                    // selects a choice keyed "High". If several keys match, the first choice wins.
                    if (choice_keys_match(choice.key, text)) return choice.value;
                }
            }
            return option.enum_default;
        case ConfigOptionType::Number:
            return value.is_number() ? value.get<double>() : option.number_default;
        case ConfigOptionType::String:
            return value.is_string() ? value.get<std::string>() : option.string_default;
        case ConfigOptionType::Bool:
            return value.is_boolean() ? value.get<bool>() : option.bool_default;
        case ConfigOptionType::None:
            break;
    }
    return std::monostate{};
}

// The stored form of one option's value; null when the value has none (an Enum value that
// names no choice).
json stored_value(const ConfigOption& option, const ConfigValue& value) {
    switch (option.type) {
        case ConfigOptionType::Enum:
            // An Enum is stored by its key and not its number, so renumbering a mod's choices does
            // not change what an existing file means.
            if (const auto* chosen = std::get_if<std::uint32_t>(&value)) {
                for (const ConfigOptionEnumChoice& choice : option.choices) {
                    if (choice.value == *chosen) return choice.key;
                }
            }
            return nullptr;
        case ConfigOptionType::Number: {
            // A value holding another type is stored as 0 here, and as an empty string or false in
            // the cases below; the option's default is not consulted.
            const double number = std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0;
            // Whole numbers are stored as integers; out of range and NaN give the console's
            // conversion result rather than undefined behaviour.
            if (option.precision == 0) {
                // Rounds toward zero: 2.9 is stored as 2 and -2.9 as -2.
                return runtime::guest_convert_to_s32(number, runtime::GuestRoundingMode::TowardZero);
            }
            return number;
        }
        case ConfigOptionType::String:
            return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
        case ConfigOptionType::Bool:
            return std::holds_alternative<bool>(value) && std::get<bool>(value);
        case ConfigOptionType::None:
            break;
    }
    return nullptr;
}

// Dependents are kept by source because update_dependents starts from the source and has to find
// whom it affects. Values are kept by dependent, so a dependent has one list in each rule set, the
// one given last.
void add_rule(DependencyRules& rules, std::size_t dependent, std::size_t source, std::vector<ConfigValue> values) {
    rules.dependents_by_source[source].insert(dependent);
    rules.values_by_dependent[dependent] = std::move(values);
}

}  // namespace

// Folds only the letters A to Z, independent of the locale; other bytes, such as those of accented
// letters in UTF-8, must be identical. Equal length is tested first so that one index serves both
// strings.
bool choice_keys_match(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

ConfigValue ConfigOption::default_value() const {
    switch (type) {
        case ConfigOptionType::Enum:
            return enum_default;
        case ConfigOptionType::Number:
            return number_default;
        case ConfigOptionType::String:
            return string_default;
        case ConfigOptionType::Bool:
            return bool_default;
        case ConfigOptionType::None:
            break;
    }
    return std::monostate{};
}

// Values of different types do not match, even if they look equal: the number 1.0 does not match
// an Enum value of 1. A NaN matches nothing, itself included.
bool values_match(const ConfigValue& a, const ConfigValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* number = std::get_if<double>(&a)) return *number == std::get<double>(b);
    return a == b;
}

Config::Config() = default;

// The file name derives from the id, "foo" giving "foo.json", so this must be called before the
// config is read or written.
void Config::set_mod_id(const std::string& id) {
    mod_id_ = id;
    file_name_ = id + ".json";
}

void Config::set_version_text(const std::string& text) { version_text_ = text; }

void Config::add_option(const ConfigOption& option) {
    // Taken before the push, so it is the position the new option is about to get. Rules,
    // dependents and changes all refer to options by this position, so options_ must not be
    // reordered once rules exist.
    option_index_by_id_[option.id] = options_.size();
    options_.push_back(option);
    values_[option.id] = option.default_value();
}

// The dependent counts as disabled while the source's value matches one of the given values.
// Adding a rule does not evaluate it; that happens in update_dependents.
void Config::add_disable_rule(std::size_t dependent, std::size_t source, std::vector<ConfigValue> values) {
    add_rule(disable_rules_, dependent, source, std::move(values));
}

void Config::add_hide_rule(std::size_t dependent, std::size_t source, std::vector<ConfigValue> values) {
    add_rule(hide_rules_, dependent, source, std::move(values));
}

// Gives -1 for an unknown id, which is why the result is signed; callers must test it before
// indexing options_.
std::ptrdiff_t Config::option_index(const std::string& id) const {
    auto found = option_index_by_id_.find(id);
    return found == option_index_by_id_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

// Falls back from the stored value to the option's default, and to an empty value for an id no
// option has, so asking for an unknown id is not an error.
ConfigValue Config::get_value(const std::string& option_id) const {
    auto value = values_.find(option_id);
    if (value != values_.end()) return value->second;
    const std::ptrdiff_t index = option_index(option_id);
    if (index < 0) return std::monostate{};
    return options_[static_cast<std::size_t>(index)].default_value();
}

// Returns false only when the validator refuses the content, and then no value has been touched.
// With neither a file nor a readable backup it returns true and the values stay as they were,
// which is the normal case for a mod configured for the first time.
bool Config::read_mod_config(const std::filesystem::path& config_folder,
                             const std::function<bool(const json&)>& validator) {
    const std::filesystem::path path = config_folder / file_name_;
    json root = parse_file(std::ifstream(path, std::ios::binary));
    // The backup is tried when the main file is missing or malformed, but not when the validator
    // refuses it, since validation comes after this choice.
    if (root.is_discarded()) root = parse_file(runtime::open_backup_input_file(path));
    if (!root.is_discarded()) {
        if (validator && !validator(root)) return false;
        // Without a storage object every lookup below yields null, so all options go to their
        // defaults.
        const json& storage = root.is_object() && root.contains("storage") ? root["storage"] : json();
        for (const ConfigOption& option : options_) {
            const json member = storage.is_object() && storage.contains(option.id) ? storage[option.id] : json();
            values_[option.id] = parse_option_value(option, member);
        }
    }
    // Needed even when no file was read, because a default value can itself disable or hide
    // another option. The changes this records describe the initial state and not an edit, so they
    // are cleared afterwards; clearing first would leave them to be reported.
    update_all_dependents();
    changes_.clear();
    return true;
}

// Builds the storage from the declared options only, so keys in an older file that no option
// claims vanish at the next save. The mod_id written here is the one parse_mod_config_storage
// checks on reading.
json Config::build_config_json() const {
    json storage = json::object();
    for (const ConfigOption& option : options_) {
        json value = stored_value(option, get_value(option.id));
        // A null marks an Enum value that names no choice, or an option without a value. Leaving
        // it out makes the next read use the default.
        if (!value.is_null()) storage[option.id] = std::move(value);
    }
    return {{"mod_id", mod_id_},
            {"mod_version", version_text_},
            {"runtime_version", runtime::get_project_version().to_string()},
            {"storage", std::move(storage)}};
}

bool Config::write_mod_config(const std::filesystem::path& config_folder, const json& object) const {
    return write_config_file(config_folder / file_name_, object);
}

bool write_config_file(const std::filesystem::path& path, const json& object, std::string* error) {
    // With the replace handler, invalid UTF-8 in a string is written as the replacement character;
    // the default handler would throw and the save would be lost.
    return runtime::write_file_safely(path, object.dump(4, ' ', false, json::error_handler_t::replace), error);
}

void Config::update_all_dependents() {
    // One pass in any order is enough: rules test the source's value, which disabling or hiding an
    // option does not change, so effects do not chain.
    for (std::size_t i = 0; i < options_.size(); ++i) update_dependents(i);
}

// Re-evaluates both rule sets for one source, adjusting the sets of disabled and hidden options.
// It has to run after the source's value is stored, because it reads the value back through
// get_value.
void Config::update_dependents(std::size_t source) {
    const ConfigValue value = get_value(options_[source].id);
    auto apply = [&](const DependencyRules& rules, std::set<std::size_t>& members, std::int32_t kind) {
        auto dependents = rules.dependents_by_source.find(source);
        if (dependents == rules.dependents_by_source.end()) return;
        for (std::size_t dependent : dependents->second) {
            bool matches = false;
            auto values = rules.values_by_dependent.find(dependent);
            if (values != rules.values_by_dependent.end()) {
                for (const ConfigValue& candidate : values->second) matches = matches || values_match(value, candidate);
            }
            // Records only real transitions. With rule values 1 and 2, a source going from 1 to 2
            // still matches and records nothing; going on to 0 removes the dependent and records
            // one change.
            if (matches == (members.count(dependent) != 0)) continue;
            if (matches) {
                members.insert(dependent);
            } else {
                members.erase(dependent);
            }
            record_change(dependent, kind);
        }
    };
    // The last argument is the kind noted in the change list: 0 for a disabled state that flipped,
    // 1 for a hidden state.
    apply(disable_rules_, disabled_options_, 0);
    apply(hide_rules_, hidden_options_, 1);
}

// Keeps one entry per option and appends kinds in order, repeats included: an option disabled and
// enabled again has kinds 0, 0. A kind does not tell the direction, so a reader must look up the
// present state.
void Config::record_change(std::size_t option_index, std::int32_t kind) {
    for (ConfigChange& change : changes_) {
        if (change.option_index != option_index) continue;
        change.kinds.push_back(kind);
        return;
    }
    changes_.push_back({option_index, {kind}});
}

// Refuses a file whose mod_id is not exactly this mod's, or whose storage is not an object, so
// values saved for another mod are not taken over. As in read_mod_config, having no file at all
// still counts as success.
bool parse_mod_config_storage(const std::string& mod_id, const std::filesystem::path& config_folder, Config& config) {
    return config.read_mod_config(config_folder, [&](const json& root) {
        if (!root.is_object()) return false;
        auto id = root.find("mod_id");
        auto storage = root.find("storage");
        return id != root.end() && id->is_string() && id->get_ref<const std::string&>() == mod_id &&
               storage != root.end() && storage->is_object();
    });
}

}  // namespace runtime::config
