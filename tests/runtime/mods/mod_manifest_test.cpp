// mod.json: a manifest of the required keys alone, and every way a manifest, a dependency string
// or an option of its schema can be wrong, with the code and parameter it gives.
#include "runtime/mods/mod_manifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using runtime::mods::ModOpenError;

// The smallest manifest that parses. The tests change one or two keys of it, so that an error can
// come only from the change. The inner braces around "Ada" make a list of one author.
const json kRequired = {{"game_id", "velkor-test"}, {"id", "speedy"},     {"display_name", "Speedy"},
                        {"version", "1.2.3"},       {"authors", {"Ada"}}, {"minimum_runtime_version", "1.0.0"}};

// Everything one parse gives back. On an error the tests look only at error and param, since the
// manifest and config may then be partly filled.
struct Parsed {
    ModOpenError error;
    std::string param;
    runtime::mods::ModManifest manifest;
    runtime::config::Config config;
};

// Takes raw text rather than json, so that tests can also pass text that is not valid JSON at all.
Parsed parse(const std::string& text) {
    Parsed parsed;
    parsed.error = runtime::mods::parse_mod_manifest(
        parsed.manifest, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), parsed.param,
        &parsed.config);
    return parsed;
}

// Applies changes to a copy of the required manifest: a null removes the key, and another value
// replaces or adds it. {"authors", nullptr} therefore tests a missing list of authors, and a key
// whose value is null cannot be tested through this function.
Parsed parse_with(const json& changes) {
    json manifest = kRequired;
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null()) {
            manifest.erase(key);
        } else {
            manifest[key] = value;
        }
    }
    return parse(manifest.dump());
}

TEST(ModManifest, TheRequiredKeysAloneGiveEveryOtherMemberItsDefault) {
    const Parsed parsed = parse(kRequired.dump());
    ASSERT_EQ(parsed.error, ModOpenError::Good) << parsed.param;
    const runtime::mods::ModManifest& manifest = parsed.manifest;
    EXPECT_EQ(manifest.mod_game_ids, std::vector<std::string>{"velkor-test"});
    EXPECT_EQ(manifest.mod_id, "speedy");
    EXPECT_EQ(manifest.version.to_string(), "1.2.3");
    EXPECT_TRUE(manifest.enabled_by_default);
    EXPECT_FALSE(manifest.custom_gamemode);
    // The config is checked too: without a config_schema key the parse succeeds and leaves no
    // options.
    EXPECT_TRUE(manifest.dependencies.empty() && manifest.native_libraries.empty() && parsed.config.options().empty());
}

TEST(ModManifest, EachFaultGivesItsCodeAndParameter) {
    struct Case {
        const char* what;
        json changes;
        ModOpenError error;
        std::string param;
    };
    // The parameter depends on the kind of fault. A bad version or dependency string is given back
    // as its own text, such as "1.0" or "other:", while a missing key, a wrong type or a refused
    // id gives the key. For a list, one wrong element is enough to fault the whole key.
    const Case cases[] = {
        {"a version of two numbers", {{"version", "1.0"}}, ModOpenError::InvalidVersionString, "1.0"},
        {"a label without its sign", {{"version", "1.0.0rc1"}}, ModOpenError::InvalidVersionString, "1.0.0rc1"},
        {"a version given as a number", {{"version", 1}}, ModOpenError::IncorrectFieldType, "version"},
        {"a bad minimum version", {{"minimum_runtime_version", "x"}}, ModOpenError::InvalidMinimumVersionString, "x"},
        {"a number among the authors", {{"authors", {"Ada", 3}}}, ModOpenError::IncorrectFieldType, "authors"},
        {"no authors", {{"authors", nullptr}}, ModOpenError::MissingRequiredField, "authors"},
        {"no game id", {{"game_id", nullptr}}, ModOpenError::MissingRequiredField, "game_id"},
        {"an id that leaves the mods' folders", {{"id", "../other"}}, ModOpenError::InvalidManifestSchema, "id"},
        {"an id of two dots", {{"id", ".."}}, ModOpenError::InvalidManifestSchema, "id"},
        {"a dependency starting with a digit",
         {{"dependencies", {"9lives"}}},
         ModOpenError::InvalidDependencyString,
         "9lives"},
        {"a dependency ending with a colon",
         {{"dependencies", {"other:"}}},
         ModOpenError::InvalidDependencyString,
         "other:"},
        {"an optional dependency of a bad version",
         {{"optional_dependencies", {"other:1"}}},
         ModOpenError::InvalidDependencyString,
         "other:1"},
        {"a description of the wrong type", {{"description", 5}}, ModOpenError::IncorrectFieldType, "description"},
        {"enabling given as text",
         {{"enabled_by_default", "yes"}},
         ModOpenError::IncorrectFieldType,
         "enabled_by_default"},
        {"native libraries as a list",
         {{"native_libraries", {"lib"}}},
         ModOpenError::IncorrectFieldType,
         "native_libraries"},
        {"a library's exports not all text",
         {{"native_libraries", {{"lib", {"a", 1}}}}},
         ModOpenError::IncorrectFieldType,
         "native_libraries"},
        {"a schema that is no object", {{"config_schema", 3}}, ModOpenError::IncorrectFieldType, "config_schema"},
        {"a schema without options",
         {{"config_schema", json::object()}},
         ModOpenError::MissingConfigSchemaField,
         "options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed parsed = parse_with(c.changes);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.param, c.param);
    }
    // This fails as JSON, so the parse error comes before any check of the keys; otherwise the
    // numeric id or the missing keys would be reported instead.
    EXPECT_EQ(parse("{\"id\": 1, // a comment\n}").error, ModOpenError::ManifestParseFailed);
    // Valid JSON whose top level is a list gets a schema error, not a parse error.
    EXPECT_EQ(parse("[1, 2]").error, ModOpenError::InvalidManifestSchema);
}

TEST(ModManifest, DeviationNativeLibraryNamesThatLeaveTheModsFolderAreRefused) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // Forward slashes are allowed between folders, so "libs/helper" passes. Refused are "..", even
    // in the middle of a path, a leading slash, backslashes with or without a drive letter, an
    // empty part as in "libs//x", and the empty name. The rules for Windows paths hold on every
    // platform.
    const Case cases[] = {
        {"helper", true},        {"libs/helper", true}, {"../../../outside/x", false},
        {"libs/../../x", false}, {"/usr/lib/x", false}, {"C:\\Windows\\x", false},
        {"libs\\..\\x", false},  {"libs//x", false},    {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The library's name is the key and its list of exports the value, so the name under test
        // is itself a JSON key.
        const Parsed parsed = parse_with({{"native_libraries", {{c.name, {"run"}}}}});
        if (c.accepted) {
            EXPECT_EQ(parsed.error, ModOpenError::Good);
            // An ASSERT, because the next line reads element 0 and must not run on an empty list.
            ASSERT_EQ(parsed.manifest.native_libraries.size(), 1u);
            EXPECT_EQ(parsed.manifest.native_libraries[0].name, c.name);
        } else {
            EXPECT_EQ(parsed.error, ModOpenError::InvalidManifestSchema);
            // The parameter is the manifest key, not the refused name.
            EXPECT_EQ(parsed.param, "native_libraries");
        }
    }
}

TEST(ModManifest, DependencyStringsNameAnIdAndTheLowestVersion) {
    struct Case {
        const char* text;
        bool valid;
        std::string id;
        std::string version;
    };
    // Without a colon the lowest version is 0.0.0. The special ids "*" and "." take a version like
    // any other. A leading underscore is allowed, but a leading digit or a hyphen is not, and a
    // version after the colon needs all three numbers, so "a:1.2" fails.
    const Case cases[] = {{"other", true, "other", "0.0.0"},
                          {"other:1.2.3", true, "other", "1.2.3"},
                          {"*", true, "*", "0.0.0"},
                          {".:2.0.0-rc", true, ".", "2.0.0-rc"},
                          {"_x9", true, "_x9", "0.0.0"},
                          {"", false, "", ""},
                          {"9a", false, "", ""},
                          {"a-b", false, "", ""},
                          {"a:1.2", false, "", ""}};
    for (const Case& c : cases) {
        runtime::mods::Dependency dependency;
        EXPECT_EQ(runtime::mods::parse_dependency_string(c.text, dependency), c.valid) << c.text;
        // What a failed parse leaves in dependency is not part of the rule, so it is not checked.
        if (!c.valid) continue;
        EXPECT_EQ(dependency.mod_id, c.id);
        EXPECT_EQ(dependency.version.to_string(), c.version);
    }
    // Both entries for "other" stay in the list, and the optional one comes after them: indices 0
    // and 1 are "other" and 2 is "extra". The index by id must keep pointing at 0 when the second
    // "other" is added.
    const Parsed parsed =
        parse_with({{"dependencies", {"other:1.0.0", "other:2.0.0"}}, {"optional_dependencies", {"extra"}}});
    ASSERT_EQ(parsed.error, ModOpenError::Good);
    ASSERT_EQ(parsed.manifest.dependencies.size(), 3u);
    EXPECT_EQ(parsed.manifest.dependency_index_by_id.at("other"), 0u) << "the first entry of an id wins";
    EXPECT_TRUE(parsed.manifest.dependencies[2].optional);
}

// Wraps a list of options as the one change for parse_with, so the rest of the manifest stays
// valid.
json schema_of(const json& options) { return {{"config_schema", {{"options", options}}}}; }

TEST(ModManifest, OptionsOfEveryTypeAndTheirFaults) {
    const json enumeration = {
        {"id", "mode"}, {"name", "Mode"}, {"type", "Enum"}, {"options", {"Low", "High"}}, {"default", "HIGH"}};
    // Number fields accept whole numbers and fractions alike. The precision of 2.7 is cut to 2
    // rather than rounded to 3, which the check below relies on. A max of 9.5 has an exact binary
    // form, so it can be compared with plain equality.
    const json number = {{"id", "speed"}, {"name", "Speed"},  {"type", "Number"}, {"min", -1},
                         {"max", 9.5},    {"precision", 2.7}, {"percent", true},  {"default", 3}};
    const json flag = {{"id", "fast"}, {"name", "Fast"}, {"type", "Bool"}, {"default", true}};
    const json text = {{"id", "tag"}, {"name", "Tag"}, {"type", "String"}, {"default", "abc"}};
    const Parsed parsed = parse_with(schema_of({enumeration, number, flag, text}));
    ASSERT_EQ(parsed.error, ModOpenError::Good) << parsed.param;
    const auto& options = parsed.config.options();
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0].enum_default, 1u) << "a default in other capitals still selects its choice";
    EXPECT_EQ(options[1].precision, 2);
    EXPECT_EQ(options[1].max, 9.5);
    EXPECT_TRUE(options[1].percent);
    // No value has been set, so get_value has to fall back on the default from the schema, in the
    // type of the option.
    EXPECT_EQ(parsed.config.get_value("fast"), runtime::config::ConfigValue(true));
    EXPECT_EQ(parsed.config.get_value("tag"), runtime::config::ConfigValue(std::string("abc")));

    struct Case {
        const char* what;
        json option;
        ModOpenError error;
        std::string param;
    };
    // Letter case is treated in two ways: choices are compared without it, so "a" and "A" clash,
    // while type names are compared with it, so "enum" is not "Enum". An enum with a default but
    // no choices is faulted for its default, not for the absent list.
    const Case cases[] = {
        {"choices that differ only in letter case",
         {{"id", "m"}, {"name", "M"}, {"type", "Enum"}, {"options", {"a", "A"}}},
         ModOpenError::DuplicateEnumStrings,
         "options"},
        {"a default among no choices",
         {{"id", "m"}, {"name", "M"}, {"type", "Enum"}, {"default", "x"}},
         ModOpenError::InvalidConfigSchemaDefault,
         "default"},
        {"a type in lower case",
         {{"id", "m"}, {"name", "M"}, {"type", "enum"}},
         ModOpenError::IncorrectConfigSchemaFieldType,
         "type"},
        {"no name", {{"id", "m"}, {"type", "Bool"}}, ModOpenError::MissingConfigSchemaField, "name"},
        {"an id that is a number",
         {{"id", 4}, {"name", "M"}, {"type", "Bool"}},
         ModOpenError::IncorrectConfigSchemaFieldType,
         "id"},
        {"a number given as text",
         {{"id", "n"}, {"name", "N"}, {"type", "Number"}, {"max", "9"}},
         ModOpenError::IncorrectConfigSchemaFieldType,
         "max"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The array is built explicitly, because braces around a single json value may copy that
        // value instead of making a list of one.
        const Parsed faulty = parse_with(schema_of(json::array({c.option})));
        EXPECT_EQ(faulty.error, c.error);
        EXPECT_EQ(faulty.param, c.param);
    }
}

TEST(ModManifest, OptionsDisabledOrHiddenByOthersNameAnOptionAndValuesOfItsType) {
    const json number = {{"id", "speed"}, {"name", "Speed"}, {"type", "Number"}};
    const json flag = {{"id", "fast"}, {"name", "Fast"}, {"type", "Bool"}};
    const json modes = {{"id", "mode"}, {"name", "Mode"}, {"type", "Enum"}, {"options", {"Low", "High"}}};
    // Builds a Bool option that depends on another one. The key selects the rule, disabled_from or
    // hidden_from, and matches may be a single value such as true or a list such as {"high"}.
    auto dependent = [](const char* key, const char* source, const json& matches) {
        return json{
            {"id", "extra"}, {"name", "Extra"}, {"type", "Bool"}, {key, {{"id", source}, {"matches", matches}}}};
    };
    EXPECT_EQ(parse_with(schema_of({flag, dependent("disabled_from", "fast", true)})).error, ModOpenError::Good);
    // The rule comes before the option it names, so it can be checked only once the later options
    // are known. It also matches the choice "High" by "high", without regard to letter case.
    EXPECT_EQ(parse_with(schema_of({dependent("hidden_from", "mode", {"high"}), modes})).error, ModOpenError::Good)
        << "a rule may name an option declared after it";
    // The value 3 has the right type for a Number option and is still refused, so such an option
    // cannot serve as the source of a rule.
    const Parsed by_number = parse_with(schema_of({number, dependent("disabled_from", "speed", 3)}));
    EXPECT_EQ(by_number.error, ModOpenError::InvalidDisableDependency);
    EXPECT_EQ(by_number.param, "disabled_from");
    // "Medium" is not among Low and High. The error code follows the rule's key, so a hidden_from
    // fault differs from a disabled_from one, and the parameter names that key.
    const Parsed unknown_choice = parse_with(schema_of({modes, dependent("hidden_from", "mode", {"Medium"})}));
    EXPECT_EQ(unknown_choice.error, ModOpenError::InvalidHiddenDependency);
    EXPECT_EQ(unknown_choice.param, "hidden_from");
}

}  // namespace
