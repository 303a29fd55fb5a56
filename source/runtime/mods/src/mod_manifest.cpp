// The manifest parser. Keys are read in a fixed order and the first fault ends the parse with
// its code; nothing throws to the caller. The option schema is read in two passes: first every
// option, then the rules by which one option's value disables or hides another, which may name
// options declared after them.
#include "runtime/mods/mod_manifest.h"

#include <nlohmann/json.hpp>

#include "runtime/base/float_conversion.h"

namespace runtime::mods {

namespace {

using nlohmann::json;
using runtime::config::ConfigOption;
using runtime::config::ConfigOptionType;
using runtime::config::ConfigValue;

// Returns null both for a missing key and for a value that is no object, so callers can look
// inside nested values without testing them first. A key set to JSON null is found, and then fails
// the type checks as a wrong type rather than as missing. The pointer leads into the parsed
// document and is good only while that lives.
const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The shared field readers: a missing key is 15 when required, else the default stays; a key of
// the wrong type is 8. The parameter is the key.
ModOpenError read_string(std::string& out, const json& object, const char* key, bool required,
                         std::string& error_param) {
    const json* value = member(object, key);
    if (value == nullptr) {
        if (!required) return ModOpenError::Good;
        error_param = key;
        return ModOpenError::MissingRequiredField;
    }
    if (!value->is_string()) {
        error_param = key;
        return ModOpenError::IncorrectFieldType;
    }
    out = value->get<std::string>();
    return ModOpenError::Good;
}

// Unlike the string readers, this writes the default itself when an optional key is missing, so
// whatever out held before is replaced. On an error out is left alone.
ModOpenError read_bool(bool& out, const json& object, const char* key, bool required, std::string& error_param,
                       bool default_value) {
    const json* value = member(object, key);
    if (value == nullptr) {
        if (!required) {
            out = default_value;
            return ModOpenError::Good;
        }
        error_param = key;
        return ModOpenError::MissingRequiredField;
    }
    if (!value->is_boolean()) {
        error_param = key;
        return ModOpenError::IncorrectFieldType;
    }
    out = value->get<bool>();
    return ModOpenError::Good;
}

// Accepts an empty array, and gives all the strings or none: one element of another type empties
// the output again, so no caller sees half a list. The old content of out is dropped even on
// failure.
bool string_array(const json& value, std::vector<std::string>& out) {
    out.clear();
    if (!value.is_array()) return false;
    for (const json& element : value) {
        if (!element.is_string()) {
            out.clear();
            return false;
        }
        out.push_back(element.get<std::string>());
    }
    return true;
}

ModOpenError read_string_array(std::vector<std::string>& out, const json& object, const char* key, bool required,
                               std::string& error_param) {
    const json* value = member(object, key);
    if (value == nullptr) {
        if (!required) return ModOpenError::Good;
        error_param = key;
        return ModOpenError::MissingRequiredField;
    }
    // A value of the wrong type also empties out, whereas a missing optional key leaves it as it
    // was.
    if (!string_array(*value, out)) {
        error_param = key;
        return ModOpenError::IncorrectFieldType;
    }
    return ModOpenError::Good;
}

// The field is always required. When the key is missing or no string, the parameter is the key;
// when the text does not parse, the parameter is that text. The caller passes the code for the
// second case, which keeps the two version fields of a manifest apart.
ModOpenError read_version(Version& out, const json& object, const char* key, std::string& error_param,
                          ModOpenError invalid) {
    std::string text;
    if (ModOpenError error = read_string(text, object, key, true, error_param); error != ModOpenError::Good) {
        return error;
    }
    if (!parse_version_string(text, out)) {
        error_param = text;
        return invalid;
    }
    return ModOpenError::Good;
}

// Called once for the required list and once for the optional one, both appending to the same
// vector. A missing list counts as empty. On a bad entry the parameter is the entry's own text,
// and the entries before it stay in the manifest.
ModOpenError read_dependencies(ModManifest& manifest, const json& root, const char* key, bool optional,
                               std::string& error_param) {
    std::vector<std::string> entries;
    if (ModOpenError error = read_string_array(entries, root, key, false, error_param); error != ModOpenError::Good) {
        return error;
    }
    for (const std::string& entry : entries) {
        Dependency dependency;
        if (!parse_dependency_string(entry, dependency)) {
            error_param = entry;
            return ModOpenError::InvalidDependencyString;
        }
        dependency.optional = optional;
        // The size before the push is the index the new entry will get, and the id must be read
        // before the entry is moved away. try_emplace keeps the first index for a repeated id:
        // with "a" and "b" required and "a" again optional, the vector holds three entries while
        // "a" still maps to 0. As the required list is read first, its entry is the one found by
        // id.
        manifest.dependency_index_by_id.try_emplace(dependency.mod_id, manifest.dependencies.size());
        manifest.dependencies.push_back(std::move(dependency));
    }
    return ModOpenError::Good;
}

// Reads an object whose keys are library names and whose values are arrays of export names. An
// empty array is accepted as a library without exports.
ModOpenError read_native_libraries(ModManifest& manifest, const json& root, std::string& error_param) {
    const json* libraries = member(root, "native_libraries");
    if (libraries == nullptr) return ModOpenError::Good;
    // Set ahead of the checks so that each error return below reports this key; it is cleared
    // again once all libraries have passed.
    error_param = "native_libraries";
    if (!libraries->is_object()) return ModOpenError::IncorrectFieldType;
    for (const auto& [name, exports] : libraries->items()) {
        NativeLibraryManifest library{name, {}};
        if (!string_array(exports, library.exports)) return ModOpenError::IncorrectFieldType;
        // The name may contain folders, but no part of it may be empty, "." or "..", so it cannot
        // climb out of the folder it is joined to.
        if (!is_library_name_inside(name)) return ModOpenError::InvalidManifestSchema;
        manifest.native_libraries.push_back(std::move(library));
    }
    error_param.clear();
    return ModOpenError::Good;
}

// A field of an option: missing is 9 when required, the wrong type 10; the parameter is the key.
template <typename Check>
ModOpenError option_field(const json& option, const char* key, bool required, Check is_type, const json*& out,
                          std::string& error_param) {
    // Assigned on every call and null again after a type error, so callers can reuse one pointer
    // for field after field without an earlier field's value showing through. With an optional
    // field, Good alone does not mean there is a value: the pointer has to be tested too.
    out = member(option, key);
    if (out == nullptr) {
        if (!required) return ModOpenError::Good;
        error_param = key;
        return ModOpenError::MissingConfigSchemaField;
    }
    if (!is_type(*out)) {
        error_param = key;
        out = nullptr;
        return ModOpenError::IncorrectConfigSchemaFieldType;
    }
    return ModOpenError::Good;
}

bool is_string(const json& value) { return value.is_string(); }
// True for whole numbers and fractions alike, so "min" may be written as 1 or 1.0.
bool is_number(const json& value) { return value.is_number(); }
bool is_boolean(const json& value) { return value.is_boolean(); }

// Choices are read before the default because the default is given as a key and must be found
// among them. An enum without "options" has no choices, so any default it names is refused;
// without a default, enum_default keeps its initial value.
ModOpenError read_enum_option(const json& element, ConfigOption& option, std::string& error_param) {
    const json* choices = nullptr;
    if (ModOpenError error = option_field(
            element, "options", false, [](const json& v) { return v.is_array(); }, choices, error_param);
        error != ModOpenError::Good) {
        return error;
    }
    if (choices != nullptr) {
        std::vector<std::string> keys;
        if (!string_array(*choices, keys)) {
            error_param = "options";
            return ModOpenError::IncorrectConfigSchemaFieldType;
        }
        for (const std::string& key : keys) {
            // Keys are compared by the same function that later looks up the default and the
            // rules' matches. Two keys it takes for equal could not be told apart there, so the
            // second is refused.
            for (const auto& earlier : option.choices) {
                if (!runtime::config::choice_keys_match(earlier.key, key)) continue;
                error_param = "options";
                return ModOpenError::DuplicateEnumStrings;
            }
            // A choice's value is its position, taken from the size before the push: "low", "mid",
            // "high" become 0, 1 and 2. Reordering the list in a manifest therefore changes the
            // values. The key also serves as the choice's third field.
            option.choices.push_back({static_cast<std::uint32_t>(option.choices.size()), key, key});
        }
    }
    const json* default_value = nullptr;
    if (ModOpenError error = option_field(element, "default", false, is_string, default_value, error_param);
        error != ModOpenError::Good) {
        return error;
    }
    if (default_value != nullptr) {
        const std::string wanted = default_value->get<std::string>();
        bool found = false;
        for (const auto& choice : option.choices) {
            if (!runtime::config::choice_keys_match(choice.key, wanted)) continue;
            option.enum_default = choice.value;
            found = true;
            break;
        }
        if (!found) {
            error_param = "default";
            return ModOpenError::InvalidConfigSchemaDefault;
        }
    }
    return ModOpenError::Good;
}

// All fields are optional, and a missing one leaves the member as ConfigOption set it up. One
// pointer is reused for the last three fields, which works because option_field resets it each
// time.
ModOpenError read_number_option(const json& element, ConfigOption& option, std::string& error_param) {
    struct NumberField {
        const char* key;
        double* target;
    };
    // The table pairs each key with the member it fills, so the three doubles share one loop and
    // are checked in the order min, max, step.
    const NumberField fields[] = {{"min", &option.min}, {"max", &option.max}, {"step", &option.step}};
    for (const NumberField& field : fields) {
        const json* value = nullptr;
        if (ModOpenError error = option_field(element, field.key, false, is_number, value, error_param);
            error != ModOpenError::Good) {
            return error;
        }
        if (value != nullptr) *field.target = value->get<double>();
    }
    const json* value = nullptr;
    if (ModOpenError error = option_field(element, "precision", false, is_number, value, error_param);
        error != ModOpenError::Good) {
        return error;
    }
    if (value != nullptr) {
        // A fraction is cut off toward zero rather than rounded: 2.9 gives 2 and -1.7 gives -1.
        option.precision = runtime::guest_convert_to_s32(value->get<double>(), runtime::GuestRoundingMode::TowardZero);
    }
    if (ModOpenError error = option_field(element, "percent", false, is_boolean, value, error_param);
        error != ModOpenError::Good) {
        return error;
    }
    if (value != nullptr) option.percent = value->get<bool>();
    if (ModOpenError error = option_field(element, "default", false, is_number, value, error_param);
        error != ModOpenError::Good) {
        return error;
    }
    if (value != nullptr) option.number_default = value->get<double>();
    return ModOpenError::Good;
}

// Fills a local option and hands it over after its last field has passed, so a faulty option never
// reaches the config; options before it have been added by then. With a null config the fields are
// checked all the same and the result is dropped.
ModOpenError parse_config_option(const json& element, runtime::config::Config* config, std::string& error_param) {
    ConfigOption option;
    const json* value = nullptr;
    // Both fields are required, so value cannot be null once option_field returns Good. The
    // conditional picks the member to fill, and "id" is reported first if both are missing.
    for (const char* key : {"id", "name"}) {
        if (ModOpenError error = option_field(element, key, true, is_string, value, error_param);
            error != ModOpenError::Good) {
            return error;
        }
        (std::string(key) == "id" ? option.id : option.name) = value->get<std::string>();
    }
    if (ModOpenError error = option_field(element, "description", false, is_string, value, error_param);
        error != ModOpenError::Good) {
        return error;
    }
    if (value != nullptr) option.description = value->get<std::string>();
    if (ModOpenError error = option_field(element, "type", true, is_string, value, error_param);
        error != ModOpenError::Good) {
        return error;
    }
    // The type is compared exactly, capital letter included: "Bool" is known, while "bool" falls
    // through to the last branch and is reported as a wrong type under "type".
    const std::string type = value->get<std::string>();
    ModOpenError error = ModOpenError::Good;
    if (type == "Enum") {
        option.type = ConfigOptionType::Enum;
        error = read_enum_option(element, option, error_param);
    } else if (type == "Number") {
        option.type = ConfigOptionType::Number;
        error = read_number_option(element, option, error_param);
    } else if (type == "String") {
        option.type = ConfigOptionType::String;
        error = option_field(element, "default", false, is_string, value, error_param);
        if (error == ModOpenError::Good && value != nullptr) option.string_default = value->get<std::string>();
    } else if (type == "Bool") {
        option.type = ConfigOptionType::Bool;
        error = option_field(element, "default", false, is_boolean, value, error_param);
        if (error == ModOpenError::Good && value != nullptr) option.bool_default = value->get<bool>();
    } else {
        error_param = "type";
        return ModOpenError::IncorrectConfigSchemaFieldType;
    }
    // The branches store their result instead of returning, so that every type reaches the one
    // place that adds the option.
    if (error != ModOpenError::Good) return error;
    if (config != nullptr) config->add_option(option);
    return ModOpenError::Good;
}

// The values a rule's "matches" stands for, by the type of the option it names; empty when it
// names none.
std::vector<ConfigValue> dependency_matches(const ConfigOption& source, const json& matches) {
    // Turns choice keys into choice values: with "low", "mid", "high" as 0, 1, 2, the matches
    // "high" and "low" give 2 and 0. One unknown key or one element that is no string voids the
    // whole list. A source of type Number or String yields nothing, and neither does an empty
    // array; the caller treats an empty result as a faulty rule.
    std::vector<ConfigValue> values;
    if (source.type == ConfigOptionType::Enum && matches.is_array()) {
        for (const json& element : matches) {
            if (!element.is_string()) return {};
            bool found = false;
            for (const auto& choice : source.choices) {
                if (!runtime::config::choice_keys_match(choice.key, element.get<std::string>())) continue;
                values.emplace_back(choice.value);
                found = true;
                break;
            }
            if (!found) return {};
        }
    } else if (source.type == ConfigOptionType::Bool && matches.is_boolean()) {
        values.emplace_back(matches.get<bool>());
    }
    return values;
}

// Adds at most one disable rule and one hide rule for the option. It needs every option in the
// config already, since both ends of a rule are stored as indices found by id. An element whose
// own id cannot be found is passed over without an error.
ModOpenError parse_option_dependencies(const json& element, runtime::config::Config& config) {
    const json* id = member(element, "id");
    if (id == nullptr || !id->is_string()) return ModOpenError::Good;
    const std::ptrdiff_t dependent = config.option_index(id->get<std::string>());
    if (dependent < 0) return ModOpenError::Good;
    struct RuleKind {
        const char* key;
        ModOpenError error;
        bool disable;
    };
    // The disable rule is handled first, so an option with two faulty rules is reported for
    // "disabled_from". A missing rule is no error.
    for (const RuleKind& kind : {RuleKind{"disabled_from", ModOpenError::InvalidDisableDependency, true},
                                 RuleKind{"hidden_from", ModOpenError::InvalidHiddenDependency, false}}) {
        const json* rule = member(element, kind.key);
        if (rule == nullptr) continue;
        const json* source_id = member(*rule, "id");
        const json* matches = member(*rule, "matches");
        // A rule that is no object ends here too, because member gives null for both of its keys.
        if (source_id == nullptr || !source_id->is_string() || matches == nullptr) return kind.error;
        const std::ptrdiff_t source = config.option_index(source_id->get<std::string>());
        if (source < 0) return kind.error;
        std::vector<ConfigValue> values =
            dependency_matches(config.options()[static_cast<std::size_t>(source)], *matches);
        if (values.empty()) return kind.error;
        if (kind.disable) {
            config.add_disable_rule(static_cast<std::size_t>(dependent), static_cast<std::size_t>(source),
                                    std::move(values));
        } else {
            config.add_hide_rule(static_cast<std::size_t>(dependent), static_cast<std::size_t>(source),
                                 std::move(values));
        }
    }
    return ModOpenError::Good;
}

// A manifest without a schema is fine, but a schema must have an "options" array, which may be
// empty.
ModOpenError read_config_schema(const json& root, runtime::config::Config* config, std::string& error_param) {
    const json* schema = member(root, "config_schema");
    if (schema == nullptr) return ModOpenError::Good;
    if (!schema->is_object()) {
        error_param = "config_schema";
        return ModOpenError::IncorrectFieldType;
    }
    const json* options = member(*schema, "options");
    if (options == nullptr) {
        error_param = "options";
        return ModOpenError::MissingConfigSchemaField;
    }
    if (!options->is_array()) {
        error_param = "options";
        return ModOpenError::IncorrectFieldType;
    }
    for (const json& element : *options) {
        if (ModOpenError error = parse_config_option(element, config, error_param); error != ModOpenError::Good) {
            return error;
        }
    }
    // The rules refer to options by their index in the config, so without a config the second pass
    // has nothing to look them up in, and rules go unchecked.
    if (config == nullptr) return ModOpenError::Good;
    for (const json& element : *options) {
        ModOpenError error = parse_option_dependencies(element, *config);
        // The rule parser has no error parameter, so the key to report is worked out here from its
        // code.
        if (error == ModOpenError::InvalidDisableDependency) {
            error_param = "disabled_from";
            return error;
        }
        if (error == ModOpenError::InvalidHiddenDependency) {
            error_param = "hidden_from";
            return error;
        }
    }
    return ModOpenError::Good;
}

// Plain range checks keep the answer the same under any locale, which std::isalpha does not
// promise.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The strict form, asked of ids in dependency strings: a letter or underscore first, then letters,
// digits and underscores. "my_mod2" passes, "2fast" and "my-mod" do not. The single characters "."
// and "*" are let through as special cases before the character rules, which would refuse them.
bool is_valid_mod_id(const std::string& id) {
    if (id.empty()) return false;
    if (id == "." || id == "*") return true;
    if (!is_ascii_letter(id[0]) && id[0] != '_') return false;
    for (char c : id) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_') return false;
    }
    return true;
}

// The looser form, for a manifest's own id and for each part of a library name: anything that can
// stand as one path component. Separators, colons, control characters and the two dot names are
// refused.
bool is_plain_mod_id(const std::string& id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (char c : id) {
        // char may be signed, and then a UTF-8 byte such as 0xC3 would be -61 and count as below
        // 0x20. The cast makes it 195, so names outside ASCII pass.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

// Checks a relative path part by part, with either slash as separator. "lib/x" passes; "/x",
// "lib//x" and "lib/" each have an empty part and fail, as does "lib/../x".
bool is_library_name_inside(const std::string& name) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        // For the last part end is npos, and the resulting huge count is cut by substr to the rest
        // of the string. The part is checked before the end test, so an empty name or a trailing
        // slash is caught.
        if (!is_plain_mod_id(name.substr(start, end - start))) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// Splits at the first colon: "base:1.2.3" gives the id "base" and the version text "1.2.3", and
// any further colon stays in the version text. Without a colon the version is 0.0.0. The output is
// written after both halves have passed, so a failure leaves it untouched.
bool parse_dependency_string(const std::string& text, Dependency& out) {
    const std::size_t colon = text.find(':');
    Dependency parsed;
    if (colon == std::string::npos) {
        parsed.mod_id = text;
        parsed.version = {0, 0, 0, ""};
    } else {
        parsed.mod_id = text.substr(0, colon);
        if (!parse_version_string(text.substr(colon + 1), parsed.version)) return false;
    }
    if (!is_valid_mod_id(parsed.mod_id)) return false;
    out = std::move(parsed);
    return true;
}

// Fills the manifest as it reads, so after an error it holds the fields read so far and should not
// be used. The config may be null, in which case options are checked but not kept.
ModOpenError parse_mod_manifest(ModManifest& manifest, std::span<const std::uint8_t> bytes, std::string& error_param,
                                runtime::config::Config* config) {
    // The third argument means no callback and the fourth turns exceptions off, so malformed text
    // comes back as a discarded value, tested next. The last one makes comments in the JSON a
    // parse error.
    const json root = json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
    if (root.is_discarded()) return ModOpenError::ManifestParseFailed;
    if (!root.is_object()) return ModOpenError::InvalidManifestSchema;

    std::string game_id;
    ModOpenError error = read_string(game_id, root, "game_id", true, error_param);
    if (error != ModOpenError::Good) return error;
    manifest.mod_game_ids.push_back(game_id);
    if ((error = read_string(manifest.mod_id, root, "id", true, error_param)) != ModOpenError::Good) return error;
    // Tested right after it is read, so a bad id is reported before any fault in the fields below.
    if (!is_plain_mod_id(manifest.mod_id)) {
        error_param = "id";
        return ModOpenError::InvalidManifestSchema;
    }
    // The chain stops at the first part that is not Good, and error then holds that code: a
    // manifest lacking both "display_name" and "version" reports "display_name". The order of the
    // parts is therefore behaviour. It also puts required dependencies before optional ones, which
    // read_dependencies relies on for repeated ids.
    if ((error = read_string(manifest.display_name, root, "display_name", true, error_param)) != ModOpenError::Good ||
        (error = read_string(manifest.description, root, "description", false, error_param)) != ModOpenError::Good ||
        (error = read_string(manifest.short_description, root, "short_description", false, error_param)) !=
            ModOpenError::Good ||
        (error = read_version(manifest.version, root, "version", error_param, ModOpenError::InvalidVersionString)) !=
            ModOpenError::Good ||
        (error = read_string_array(manifest.authors, root, "authors", true, error_param)) != ModOpenError::Good ||
        (error = read_version(manifest.minimum_runtime_version, root, "minimum_runtime_version", error_param,
                              ModOpenError::InvalidMinimumVersionString)) != ModOpenError::Good ||
        (error = read_bool(manifest.enabled_by_default, root, "enabled_by_default", false, error_param, true)) !=
            ModOpenError::Good ||
        (error = read_bool(manifest.custom_gamemode, root, "custom_gamemode", false, error_param, false)) !=
            ModOpenError::Good ||
        (error = read_dependencies(manifest, root, "dependencies", false, error_param)) != ModOpenError::Good ||
        (error = read_dependencies(manifest, root, "optional_dependencies", true, error_param)) != ModOpenError::Good ||
        (error = read_native_libraries(manifest, root, error_param)) != ModOpenError::Good) {
        return error;
    }
    // The schema comes last, so options reach the config only when all other fields are good.
    return read_config_schema(root, config, error_param);
}

}  // namespace runtime::mods
