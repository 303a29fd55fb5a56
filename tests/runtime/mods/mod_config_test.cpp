// A mod's option store: reading the stored values (letter case of choices, values of the wrong
// type, a file of another mod, the backup), the stored form written back, and the options other
// options disable or hide.
#include "runtime/mods/mod_config.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using nlohmann::json;
using runtime::config::Config;
using runtime::config::ConfigOption;
using runtime::config::ConfigOptionType;
using runtime::config::ConfigValue;

// Each choice gets its position as value and its key as display name too. The fallback is not
// checked against the keys, which lets a test build an option whose default names no choice.
ConfigOption enum_option(const char* id, std::vector<std::string> keys, std::uint32_t fallback = 0) {
    ConfigOption option;
    option.id = id;
    option.name = id;
    option.type = ConfigOptionType::Enum;
    for (std::uint32_t i = 0; i < keys.size(); ++i) option.choices.push_back({i, keys[i], keys[i]});
    option.enum_default = fallback;
    return option;
}

// The precision decides the stored form: with 0 the number is written as an integer, otherwise as
// the double it is.
ConfigOption number_option(const char* id, std::int32_t precision, double fallback = 0) {
    ConfigOption option;
    option.id = id;
    option.name = id;
    option.type = ConfigOptionType::Number;
    option.precision = precision;
    option.number_default = fallback;
    return option;
}

ConfigOption bool_option(const char* id, bool fallback = false) {
    ConfigOption option;
    option.id = id;
    option.name = id;
    option.type = ConfigOptionType::Bool;
    option.bool_default = fallback;
    return option;
}

ConfigOption string_option(const char* id, const char* fallback = "") {
    ConfigOption option;
    option.id = id;
    option.name = id;
    option.type = ConfigOptionType::String;
    option.string_default = fallback;
    return option;
}

// A store of one option of each type, for the mod "speedy".
Config every_type() {
    // The options take the indexes 0 to 3 in the order they are added. The defaults 1.5, true and
    // "abc" differ from the zero value of their type, so a test can tell a kept default from a
    // value that was merely cleared.
    Config config;
    config.set_mod_id("speedy");
    config.set_version_text("1.2.3");
    config.add_option(enum_option("mode", {"Low", "High"}));
    config.add_option(number_option("speed", 2, 1.5));
    config.add_option(bool_option("fast", true));
    config.add_option(string_option("tag", "abc"));
    return config;
}

// The reader looks for the mod id followed by .json in the folder, so tests pass "speedy.json", or
// that name with .bak for the backup.
void store(const test_support::ScratchFolder& folder, const std::string& name, const json& root) {
    folder.write(name, root.dump());
}

TEST(ModConfig, StoredValuesAreReadByTypeAndChoicesMatchInAnyLetterCase) {
    test_support::ScratchFolder folder;
    // Each stored value differs from the default of every_type, so a member that was skipped would
    // show as 0, 1.5, true or "abc".
    store(folder, "speedy.json",
          {{"mod_id", "speedy"}, {"storage", {{"mode", "hIGH"}, {"speed", 7.25}, {"fast", false}, {"tag", "xyz"}}}});
    Config config = every_type();
    ASSERT_TRUE(runtime::config::parse_mod_config_storage("speedy", folder.path(), config));
    // An enum's value is the choice's number as an unsigned 32-bit integer, not its key: "hIGH"
    // matches "High", the second choice, and gives 1.
    EXPECT_EQ(config.get_value("mode"), ConfigValue(std::uint32_t{1}));
    EXPECT_EQ(config.get_value("speed"), ConfigValue(7.25));
    EXPECT_EQ(config.get_value("fast"), ConfigValue(false));
    EXPECT_EQ(config.get_value("tag"), ConfigValue(std::string("xyz")));
    EXPECT_EQ(config.get_value("nothing"), ConfigValue()) << "an id of no option has no value";
}

TEST(ModConfig, AMemberOfTheWrongShapeGivesItsOptionTheDefaultAndLeavesTheOthers) {
    test_support::ScratchFolder folder;
    // Three members are wrong in different ways: a key that no choice has, a number written as
    // text, and a 1 where a bool is expected. None is converted. The read as a whole still
    // succeeds, and "kept" shows that the bad members before it did not stop it.
    store(folder, "speedy.json",
          {{"mod_id", "speedy"}, {"storage", {{"mode", "Medium"}, {"speed", "7"}, {"fast", 1}, {"tag", "kept"}}}});
    Config config = every_type();
    ASSERT_TRUE(runtime::config::parse_mod_config_storage("speedy", folder.path(), config));
    EXPECT_EQ(config.get_value("mode"), ConfigValue(std::uint32_t{0}));
    EXPECT_EQ(config.get_value("speed"), ConfigValue(1.5));
    EXPECT_EQ(config.get_value("fast"), ConfigValue(true));
    EXPECT_EQ(config.get_value("tag"), ConfigValue(std::string("kept")));
}

TEST(ModConfig, AFileOfAnotherModOrWithoutStorageChangesNothing) {
    const json stored = {{"mode", "High"}, {"tag", "other"}};
    // The four files fail at different points: a foreign id, no id, a storage that is an array,
    // and a root that is an array. The first two carry usable values, so applying them before
    // checking the id would turn mode into 1 and tag into "other".
    const json files[] = {
        {{"mod_id", "someone_else"}, {"storage", stored}},
        {{"storage", stored}},
        {{"mod_id", "speedy"}, {"storage", json::array()}},
        json::array({1, 2}),
    };
    for (const json& root : files) {
        SCOPED_TRACE(root.dump());
        // Folder and store are made anew for each file, so nothing read in one round can hide a
        // failure in the next.
        test_support::ScratchFolder folder;
        store(folder, "speedy.json", root);
        Config config = every_type();
        EXPECT_FALSE(runtime::config::parse_mod_config_storage("speedy", folder.path(), config));
        EXPECT_EQ(config.get_value("mode"), ConfigValue(std::uint32_t{0}));
        EXPECT_EQ(config.get_value("tag"), ConfigValue(std::string("abc")));
    }
}

TEST(ModConfig, ADamagedFileFallsBackToItsBackupAndNeitherGivesTheDefaults) {
    test_support::ScratchFolder folder;
    store(folder, "speedy.json.bak", {{"mod_id", "speedy"}, {"storage", {{"tag", "from backup"}}}});
    // The text stops inside the storage object and does not parse, as after an interrupted write.
    // The reader then takes the whole file from the backup.
    folder.write("speedy.json", "{\"mod_id\": \"speedy\", \"storage\": {");
    Config config = every_type();
    ASSERT_TRUE(runtime::config::parse_mod_config_storage("speedy", folder.path(), config));
    EXPECT_EQ(config.get_value("tag"), ConfigValue(std::string("from backup")));

    test_support::ScratchFolder empty;
    Config fresh = every_type();
    // Finding neither file counts as success, as for a mod whose options were never saved. That
    // differs from a file of another mod, which makes the read return false.
    EXPECT_TRUE(runtime::config::parse_mod_config_storage("speedy", empty.path(), fresh));
    EXPECT_EQ(fresh.get_value("speed"), ConfigValue(1.5));
}

// Nothing is read or set here, so the stored form is built from the defaults alone and each
// option's default is the case under test.
TEST(ModConfig, TheStoredFormNamesChoicesByKeyAndWholeNumbersAsIntegers) {
    Config config;
    config.set_mod_id("speedy");
    config.set_version_text("1.2.3");
    config.add_option(enum_option("mode", {"Low", "High"}, 1));
    // The only choice has number 0, so the default 5 has no key to be written under.
    config.add_option(enum_option("none", {"Only"}, 5));
    config.add_option(number_option("whole", 0, -7.9));
    // With precision 0 the number has to fit a signed 32-bit integer. 1e12 is beyond 2147483647
    // and a NaN has no integer value; both are written as 0x7FFFFFFF.
    config.add_option(number_option("huge", 0, 1e12));
    config.add_option(number_option("nan", 0, std::numeric_limits<double>::quiet_NaN()));
    config.add_option(number_option("fraction", 1, 2.25));
    const json object = config.build_config_json();
    EXPECT_EQ(object["mod_id"], "speedy");
    EXPECT_EQ(object["mod_version"], "1.2.3");
    EXPECT_TRUE(object["runtime_version"].is_string());
    const json& storage = object["storage"];
    EXPECT_EQ(storage["mode"], "High");
    EXPECT_FALSE(storage.contains("none")) << "a choice that names no key is left out";
    EXPECT_TRUE(storage["whole"].is_number_integer());
    EXPECT_EQ(storage["whole"], -7) << "toward zero";
    EXPECT_EQ(storage["huge"], 0x7FFFFFFF) << "the console's conversion of a number out of range";
    EXPECT_EQ(storage["nan"], 0x7FFFFFFF);
    EXPECT_EQ(storage["fraction"], 2.25);
}

TEST(ModConfig, WritingKeepsThePreviousFileAsItsBackupAndReadsBack) {
    test_support::ScratchFolder folder;
    Config config = every_type();
    ASSERT_TRUE(config.write_mod_config(folder.path(), config.build_config_json()));
    // Replaces the file directly, without making a backup. The next write must then keep "second"
    // as the backup; a backup holding "abc" would be the file from the first write.
    store(folder, "speedy.json", {{"mod_id", "speedy"}, {"storage", {{"tag", "second"}}}});
    Config edited = every_type();
    ASSERT_TRUE(runtime::config::parse_mod_config_storage("speedy", folder.path(), edited));
    ASSERT_TRUE(edited.write_mod_config(folder.path(), edited.build_config_json()));
    EXPECT_EQ(json::parse(folder.read("speedy.json.bak"))["storage"]["tag"], "second");
    Config reread = every_type();
    ASSERT_TRUE(runtime::config::parse_mod_config_storage("speedy", folder.path(), reread));
    EXPECT_EQ(reread.get_value("tag"), ConfigValue(std::string("second")));
    // The replaced file had no speed, so the read gave it the default 1.5, and the second write
    // stored that value.
    EXPECT_EQ(reread.get_value("speed"), ConfigValue(1.5));
}

TEST(ModConfig, OptionsThatOthersDisableOrHideFollowTheStoredValuesWithoutChangesRecorded) {
    test_support::ScratchFolder folder;
    store(folder, "speedy.json", {{"mod_id", "speedy"}, {"storage", {{"mode", "High"}, {"fast", false}}}});
    Config config;
    config.set_mod_id("speedy");
    config.add_option(enum_option("mode", {"Low", "High"}));
    config.add_option(bool_option("fast", true));
    config.add_option(number_option("speed", 0));
    config.add_option(string_option("tag"));
    // A rule names the affected option, the option it depends on and the values that trigger it,
    // with options given by index. Here speed (2) is hidden while mode (0) is 1, the number of
    // "High".
    config.add_hide_rule(2, 0, {std::uint32_t{1}});
    config.add_disable_rule(3, 1, {false});
    // This rule must not fire: fast is stored as false. Its default is true, so evaluating the
    // rules before the stored values are in would disable option 2 instead of option 3.
    config.add_disable_rule(2, 1, {true});
    ASSERT_TRUE(runtime::config::parse_mod_config_storage("speedy", folder.path(), config));
    EXPECT_EQ(config.hidden_options(), std::set<std::size_t>{2});
    EXPECT_EQ(config.disabled_options(), std::set<std::size_t>{3});
    // The change list is for later edits; states worked out while reading must not look like
    // something the user changed.
    EXPECT_TRUE(config.changes().empty()) << "the states found by the read are no changes";
}

TEST(ModConfig, ValuesMatchByTypeAndPayloadAndANanMatchesNothing) {
    using runtime::config::values_match;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(values_match(ConfigValue(), ConfigValue()));
    EXPECT_TRUE(values_match(ConfigValue(2.0), ConfigValue(2.0)));
    // Follows the floating-point rule that a NaN is unequal to itself, so a NaN value counts as
    // different even from an identical one.
    EXPECT_FALSE(values_match(ConfigValue(nan), ConfigValue(nan)));
    // The type is compared before the payload: the number 1 and true do not match, though both
    // convert to 1.
    EXPECT_FALSE(values_match(ConfigValue(std::uint32_t{1}), ConfigValue(true)));
    EXPECT_FALSE(values_match(ConfigValue(std::string("a")), ConfigValue(std::string("A"))));
}

}  // namespace
