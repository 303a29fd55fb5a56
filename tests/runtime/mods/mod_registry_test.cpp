// The mod registry without code: what a scan of the mods folder opens, skips and refuses, the
// order and enabling that mods.json gives (and keeps for mods a run did not open), enabling with
// dependencies, the queries, and the saving thread that writes the player's choices and tells
// when it cannot.
#include "runtime/mods/mod_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "mod_test_fixture.h"
#include "runtime/base/safe_file.h"
#include "runtime/mods/mods_json.h"
#include "tests/support/formats/pack_writers.h"

namespace {

using mods_test::kTestGameId;
using runtime::mods::ModOpenError;
using test_support::manifest_of;
using test_support::ManifestSpec;

// The saving thread's clock, moved by the test.
std::atomic<std::int64_t> fake_milliseconds{0};
// Builds a steady_clock time from the shared counter, so the saving thread sees time move only
// when a test adds to it. The counter is atomic because that thread reads it while the test
// writes. It also outlives a single test, which is why each test that installs this clock first
// sets it to 0.
std::chrono::steady_clock::time_point fake_now() {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(fake_milliseconds.load()));
}

// Gives the saving thread time to take what was queued and to look at its clock.
void let_the_saving_thread_run() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

// Polls the write counter in real time, whatever the fake clock says: at most 500 waits of 10 ms,
// so about five seconds before it gives up. The last line reads the counter again, so a write that
// lands during the final wait still counts. More writes than asked for also give true.
bool wait_for_writes(const runtime::mods::ModRegistry& registry, std::uint64_t count) {
    for (int i = 0; i < 500 && registry.mods_json_writes() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return registry.mods_json_writes() >= count;
}

// The smallest content a mod can have here: a manifest and nothing else. The same map feeds
// archives and folders, so a test can compare the two without their contents differing.
test_support::ModFiles manifest_files(const ManifestSpec& spec) {
    return {{"mod.json", test_support::bytes_of(test_support::manifest_json(spec))}};
}

// Adds to the shared fixture the helpers for laying out mods, running a scan and looking at the
// result. The base class supplies registry_, data_ and mods_folder(). The registry reads and
// writes mods.json inside data_, so a list has to be written there before the saved list is
// applied.
class ModRegistryTest : public mods_test::ModSystemTest {
protected:
    // The folder name is given apart from the id, so two holders of one id can lie side by side,
    // as "twin.nrm" and "twin_again" do below.
    void add_folder(const std::string& name, const ManifestSpec& spec) {
        test_support::write_mod_folder(mods_folder() / name, manifest_files(spec));
    }
    void add_mod(const ManifestSpec& spec) { add_archive(spec.id + ".nrm", manifest_files(spec)); }

    // Scans and returns the ids in opening order, before the saved list is applied.
    std::vector<std::string> scan() {
        // Replaces the failures of an earlier scan rather than adding to them, so failures_
        // describes the latest scan only.
        failures_ = registry_.scan_mod_folder(mods_folder());
        return registry_.mod_order_ids();
    }
    void write_saved_list(const nlohmann::json& root, const char* name = "mods.json") {
        data_.write(name, root.dump());
    }
    // Walks the opened mods only. An id that mods.json enables but that was not opened in this run
    // cannot show up here; tests that care about such ids read the written file instead.
    std::set<std::string> enabled_ids() {
        std::set<std::string> ids;
        for (const std::string& id : registry_.mod_order_ids()) {
            if (registry_.is_mod_enabled(id)) ids.insert(id);
        }
        return ids;
    }
    // Takes the ids to ask about from the caller instead of from the registry, because an id can
    // be auto-enabled without any opened mod bearing it, and a walk over the opened mods would
    // miss it.
    std::set<std::string> auto_enabled_ids(const std::vector<std::string>& candidates) {
        std::set<std::string> ids;
        for (const std::string& id : candidates) {
            if (registry_.is_mod_auto_enabled(id)) ids.insert(id);
        }
        return ids;
    }
    // Gives the index in opening order, which is what the registry's index-based queries take, and
    // not the place in the player's order. An id that is not found gives opened_mod_count(), one
    // past the last valid index.
    std::size_t index_of(const std::string& id) const {
        for (std::size_t i = 0; i < registry_.opened_mod_count(); ++i) {
            if (registry_.get_mod_id(i) == id) return i;
        }
        return registry_.opened_mod_count();
    }

    // A later start of the program on the same data folder, up to the applied saved list.
    std::unique_ptr<runtime::mods::ModRegistry> another_run() {
        // Paths and game id are set before the scan: without a registered id the scan refuses
        // every mod as belonging to another game, and option files are looked up in the config
        // folder. The function captures standard output itself, and GoogleTest allows one such
        // capture at a time, so callers must have ended their own first.
        auto registry = std::make_unique<runtime::mods::ModRegistry>();
        registry->set_mods_json_path(data_ / "mods.json");
        registry->set_config_folder(data_ / "mod_config");
        registry->register_game_id(kTestGameId);
        testing::internal::CaptureStdout();
        registry->scan_mod_folder(mods_folder());
        registry->apply_saved_mod_list();
        testing::internal::GetCapturedStdout();
        return registry;
    }

    struct Saved {
        std::string game_mode;
        std::set<std::string> enabled;
        std::vector<std::string> order;
    };
    // A failed read is recorded with the file's name but does not stop the test, since a fatal
    // assertion cannot be used in a function that returns a value. The caller's comparisons then
    // run on whatever was filled in.
    Saved read_saved_list(const char* name) {
        Saved saved;
        EXPECT_TRUE(runtime::mods::read_mods_json(data_ / name, saved.game_mode, saved.enabled, saved.order)) << name;
        return saved;
    }

    // What the last call of scan() reported. Tests that scan through another helper or another
    // registry keep their failures in a local variable.
    std::vector<runtime::mods::ModOpenErrorDetails> failures_;
};

// Splits at each line feed and keeps empty lines. Text after the last line feed is not returned:
// "a\nb" gives only "a". The counts of lines below therefore count finished lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST_F(ModRegistryTest, TheScanOpensArchivesOfTheModExtensionAndFoldersAndSkipsTheRest) {
    add_mod(manifest_of("alpha"));
    // A complete mod under the wrong extension: its manifest would open, so only the file name can
    // be the reason for skipping it.
    add_archive("beta.zip", manifest_files(manifest_of("beta")));
    data_.write("mods/notes.txt", "not a mod");
    // std::filesystem takes a leading dot as part of the stem, so ".nrm" is a file with an empty
    // extension and does not count as a mod archive.
    data_.write("mods/.nrm", "no extension");
    add_folder("gamma", manifest_of("gamma"));
    testing::internal::CaptureStdout();
    const std::vector<std::string> opened = scan();
    std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStdout());
    // The order in which a folder's entries are listed is unspecified, so the printed lines are
    // sorted, and the opened ids are compared as sets.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Opening mod alpha", "Opening mod gamma", "Skipping non-mod .nrm",
                                               "Skipping non-mod beta.zip", "Skipping non-mod notes.txt"}));
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()), (std::set<std::string>{"alpha", "gamma"}));
}

// Puts six entries in the folder: two share an id and four of the six fail, each for its own
// reason. Which twin is opened depends on the order of the folder listing, so the test asks only
// that one record named "twin" remains.
TEST_F(ModRegistryTest, ModsThatCannotOpenAreReportedWithTheirCodeAndLeaveNoRecord) {
    add_mod(manifest_of("twin"));
    add_folder("twin_again", manifest_of("twin"));
    ManifestSpec elsewhere = manifest_of("elsewhere");
    elsewhere.game_id = "another-game";
    add_mod(elsewhere);
    test_support::write_mod_folder(mods_folder() / "bare", {{"readme.txt", test_support::bytes_of("hi")}});
    data_.write("mods/broken.nrm", "PK but not really");
    testing::internal::CaptureStdout();
    scan();
    testing::internal::GetCapturedStdout();

    std::map<ModOpenError, std::string> found;
    // Keyed by error code, which works because the four expected failures all differ in code; two
    // of the same code would overwrite each other. The number of failures is therefore checked on
    // failures_ itself and not on this map.
    for (const auto& failure : failures_) found[failure.error] = failure.error_param;
    EXPECT_EQ(failures_.size(), 4u);
    EXPECT_EQ(found[ModOpenError::DuplicateMod], "twin") << "the second holder of an id is refused";
    EXPECT_EQ(found[ModOpenError::DifferentGame], "another-game");
    EXPECT_EQ(found.count(ModOpenError::MissingManifest), 1u) << "a folder always needs its manifest";
    EXPECT_EQ(found.count(ModOpenError::InvalidZipFile), 1u);
    EXPECT_EQ(registry_.mod_order_ids(), std::vector<std::string>{"twin"});
    EXPECT_FALSE(registry_.get_mod_details_by_id("elsewhere").has_value());
}

TEST_F(ModRegistryTest, DeviationLinksOutOfTheModsFolderAndUnreadableManifestsAreRefusedSayingWhy) {
    test_support::ScratchFolder outside;
    test_support::write_mod_folder(outside / "far", manifest_files(manifest_of("far")));
    test_support::write_mod_archive(outside / "away.nrm", manifest_files(manifest_of("away")));
    // Three ways for a link to lead outside: a whole mod folder, an archive, and a manifest inside
    // a real folder. The first two are refused as entries of the mods folder, the third only when
    // the manifest is read, hence the different codes below.
    std::filesystem::create_directory_symlink(outside / "far", mods_folder() / "far");
    std::filesystem::create_symlink(outside / "away.nrm", mods_folder() / "away.nrm");
    std::filesystem::create_directories(mods_folder() / "pointer");
    std::filesystem::create_symlink(outside / "far" / "mod.json", mods_folder() / "pointer" / "mod.json");
    test_support::ZipTestEntry oversized = test_support::storedEntry("mod.json", "{}");
    // The entry holds the two bytes "{}" but its header claims 5000. The refusal must name the
    // declared size, which shows that the claim is checked against what the archive can hold.
    oversized.uncompressedSize = 5000;
    data_.write("mods/oversized.nrm", test_support::writeZip({oversized}));
    // Links that stay inside: a mod's manifest kept in a subfolder of the mod.
    test_support::write_mod_folder(mods_folder() / "inner" / "manifests", manifest_files(manifest_of("inner")));
    // A relative link target is resolved from the folder holding the link, so this points at
    // inner/manifests/mod.json and stays within the mod. It is the one mod here that must open.
    std::filesystem::create_symlink("manifests/mod.json", mods_folder() / "inner" / "mod.json");
    testing::internal::CaptureStdout();
    scan();
    testing::internal::GetCapturedStdout();

    std::map<std::string, std::pair<ModOpenError, std::string>> found;
    for (const auto& failure : failures_)
        found[failure.mod_path.filename().string()] = {failure.error, failure.error_param};
    using Refusal = std::pair<ModOpenError, std::string>;
    // Checked before the lookups below, because operator[] on a map inserts an entry for a name
    // that is not there and would raise the count.
    EXPECT_EQ(found.size(), 4u);
    EXPECT_EQ(found["far"], Refusal(ModOpenError::NotAFileOrFolder, "a link out of the mods folder"));
    EXPECT_EQ(found["away.nrm"], Refusal(ModOpenError::NotAFileOrFolder, "a link out of the mods folder"));
    EXPECT_EQ(found["pointer"], Refusal(ModOpenError::ReadError, "mod.json is a link out of the mod's folder"));
    EXPECT_EQ(found["oversized.nrm"],
              Refusal(ModOpenError::ReadError, "mod.json declares 5000 bytes, more than the archive holds"));
    EXPECT_EQ(registry_.mod_order_ids(), std::vector<std::string>{"inner"});
}

TEST_F(ModRegistryTest, WithoutTheGamesIdEveryModIsForADifferentGame) {
    // A registry of its own, since the fixture's one already knows the test game. The error's
    // parameter is the id the mod asks for, so the message can say which game it belongs to.
    runtime::mods::ModRegistry unregistered;
    add_mod(manifest_of("alpha"));
    testing::internal::CaptureStdout();
    const auto failures = unregistered.scan_mod_folder(mods_folder());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].error, ModOpenError::DifferentGame);
    EXPECT_EQ(failures[0].error_param, kTestGameId);
}

// With the runtime at 1.2.0, "1.10.0" is newer because 10 is greater than 2, although as text it
// would sort before "1.2.0". "1.2.0-rc1" counts as 1.2.0 once its label is left out, so it is met
// and only "newer" fails.
TEST_F(ModRegistryTest, AModNeedingANewerRuntimeComparesNumbersNotLabels) {
    ManifestSpec newer = manifest_of("newer");
    newer.minimum_runtime_version = "1.10.0";
    ManifestSpec labelled = manifest_of("labelled");
    labelled.minimum_runtime_version = "1.2.0-rc1";
    add_mod(newer);
    add_mod(labelled);
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    // Set after the scan and before the load: the scan accepts both mods whatever they ask for,
    // and the minimum version is judged when they are loaded.
    runtime::set_project_version({1, 2, 0, ""});
    const auto failures = load();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(failures.size(), 1u) << mods_test::describe(failures);
    EXPECT_EQ(failures[0].mod_id, "newer");
    EXPECT_EQ(failures[0].error, runtime::mods::ModLoadError::RequiresNewerVersion);
    EXPECT_EQ(failures[0].error_param, "1.10.0");
}

TEST_F(ModRegistryTest, WithoutASavedListTheOrderIsTheOpeningOrderAndDefaultsEnable) {
    ManifestSpec off = manifest_of("off");
    off.enabled_by_default = false;
    add_mod(manifest_of("alpha"));
    add_mod(off);
    add_folder("gamma", manifest_of("gamma"));
    testing::internal::CaptureStdout();
    // The opening order differs between file systems, so the expected order is taken from the scan
    // itself instead of being spelled out.
    const std::vector<std::string> opened = scan();
    registry_.apply_saved_mod_list();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(registry_.mod_order_ids(), opened);
    EXPECT_EQ(enabled_ids(), (std::set<std::string>{"alpha", "gamma"}));
    // Goes from the index in opening order to the place in the player's order. With no saved list
    // the two agree, so the place must equal gamma's offset in the opened ids.
    EXPECT_EQ(registry_.get_mod_order_position(index_of("gamma")),
              static_cast<std::size_t>(std::find(opened.begin(), opened.end(), "gamma") - opened.begin()));
}

TEST_F(ModRegistryTest, SavedModsComeAfterNewOnesInTheSavedOrderAndOnlySavedEnablingApplies) {
    for (const char* id : {"alpha", "beta", "gamma"}) add_mod(manifest_of(id));
    // The list knows beta and alpha, but not gamma. So gamma is new, goes to the front and takes
    // its manifest's default; beta is on because it is listed as enabled, alpha is off because it
    // is ordered but not enabled. "missing" has no mod and drops out of the opened order.
    write_saved_list({{"enabled_mods", {"beta", "missing"}},
                      {"mod_order", {"beta", "missing", "alpha"}},
                      {"latest_game_mode", "race"}});
    testing::internal::CaptureStdout();
    // The list has to be on the disk before this call, as the test applies it nowhere else.
    scan_expecting_no_failures();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(registry_.mod_order_ids(), (std::vector<std::string>{"gamma", "beta", "alpha"}));
    EXPECT_EQ(enabled_ids(), (std::set<std::string>{"beta", "gamma"}))
        << "a listed mod stays off even when its manifest enables it by default";
    EXPECT_EQ(registry_.latest_game_mode(), "race");
}

TEST_F(ModRegistryTest, DeviationModsNotOpenedKeepTheirPlaceAndEnablingThroughEveryWrite) {
    for (const char* id : {"alpha", "beta", "gamma"}) add_mod(manifest_of(id));
    ManifestSpec elsewhere = manifest_of("elsewhere");  // listed, but fails to open in this run
    elsewhere.game_id = "another-game";
    add_mod(elsewhere);
    const std::vector<std::string> saved_order = {"away", "beta", "elsewhere", "alpha", "last"};
    write_saved_list({{"enabled_mods", {"beta", "away", "elsewhere"}}, {"mod_order", saved_order}});
    // The opened order gamma, beta, alpha with the absent ids put back where the saved list had
    // them: away before beta, elsewhere between beta and alpha, last at the end. Gamma, new in
    // this run, stays in front.
    const std::vector<std::string> written_order = {"gamma", "away", "beta", "elsewhere", "alpha", "last"};
    const std::set<std::string> written_enabled = {"away", "beta", "elsewhere", "gamma"};
    testing::internal::CaptureStdout();
    scan();
    registry_.apply_saved_mod_list();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(registry_.mod_order_ids(), (std::vector<std::string>{"gamma", "beta", "alpha"}));
    // Setting the game mode serves here to queue a save of the whole list. Stopping the saving
    // then writes it before returning, so the file can be read straight away.
    registry_.set_latest_game_mode("race");
    registry_.stop_config_saving();
    Saved saved = read_saved_list("mods.json");
    EXPECT_EQ(saved.order, written_order) << "absent mods keep their place among the opened ones";
    EXPECT_EQ(saved.enabled, written_enabled);

    {
        // In the second run gamma is no longer new, since the first run wrote it down. Writing the
        // same order again shows that absent ids survive repeated saves and do not drift. The
        // second write also leaves the first one in mods.json.bak, so both files must hold the
        // same list.
        std::unique_ptr<runtime::mods::ModRegistry> second = another_run();
        second->set_latest_game_mode("race");
        second->stop_config_saving();
    }
    for (const char* name : {"mods.json", "mods.json.bak"}) {
        SCOPED_TRACE(name);
        saved = read_saved_list(name);
        EXPECT_EQ(saved.order, written_order);
        EXPECT_EQ(saved.enabled, written_enabled);
    }

    ManifestSpec away = manifest_of("away");
    // Off by default, so being enabled after its return can only come from the saved list and not
    // from the manifest.
    away.enabled_by_default = false;
    add_mod(away);
    std::unique_ptr<runtime::mods::ModRegistry> back = another_run();
    EXPECT_EQ(back->mod_order_ids(), (std::vector<std::string>{"gamma", "away", "beta", "alpha"}))
        << "a mod that comes back is in its place";
    EXPECT_TRUE(back->is_mod_enabled("away")) << "and enabled as the player left it";
}

TEST_F(ModRegistryTest, MembersOfTheWrongShapeAreIgnoredOneByOne) {
    for (const char* id : {"alpha", "beta"}) add_mod(manifest_of(id));
    // Each member is an array or value with something of the wrong type in it. A single 3 or 4
    // among the ids makes that whole member unusable, so neither mod counts as listed and both
    // follow their defaults.
    write_saved_list({{"enabled_mods", {"alpha", 3}}, {"mod_order", {"beta", 4}}, {"latest_game_mode", 5}});
    fake_milliseconds = 0;
    // With the clock standing at 0 the request for "before" cannot fall due. Were it written
    // before the list is applied, it would replace the malformed file that the test wants read.
    registry_.set_config_save_clock(fake_now);  // the game mode set below is written only at the end
    registry_.set_latest_game_mode("before");
    testing::internal::CaptureStdout();
    const std::vector<std::string> opened = scan();
    registry_.apply_saved_mod_list();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(registry_.mod_order_ids(), opened) << "an order holding a number is dropped whole";
    EXPECT_EQ(enabled_ids(), (std::set<std::string>{"alpha", "beta"})) << "every mod counts as new";
    // Applying the list resets the mode even when the file's value is unusable; "before" does not
    // survive.
    EXPECT_EQ(registry_.latest_game_mode(), "");
}

TEST_F(ModRegistryTest, ADamagedListFallsBackToItsBackup) {
    for (const char* id : {"alpha", "beta"}) add_mod(manifest_of(id));
    // Cut off in the middle of an array, so it does not parse at all. That differs from the
    // wrong-shaped members above, where the file is still used and the backup is not needed.
    data_.write("mods.json", "{\"enabled_mods\": [");
    write_saved_list({{"enabled_mods", nlohmann::json::array({"beta"})}, {"mod_order", {"alpha", "beta"}}},
                     "mods.json.bak");
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(registry_.mod_order_ids(), (std::vector<std::string>{"alpha", "beta"}));
    // Alpha is enabled by default but is off here. The backup orders it without enabling it, so it
    // counts as known and its default does not apply.
    EXPECT_EQ(enabled_ids(), std::set<std::string>{"beta"});
}

TEST(ModsJson, AWrittenListReadsBackAndAnUnreadableOneChangesNothing) {
    test_support::ScratchFolder folder;
    // The enabled ids are a set, so their order carries no meaning, while the order of the mods is
    // a sequence and must come back exactly as given.
    ASSERT_TRUE(runtime::mods::write_mods_json(folder / "mods.json", "race", {"b", "a"}, {"c", "a", "b"}));
    const nlohmann::json written = nlohmann::json::parse(folder.read("mods.json"));
    EXPECT_EQ(written.size(), 3u);
    std::string game_mode = "unchanged";
    std::set<std::string> enabled;
    std::vector<std::string> order;
    ASSERT_TRUE(runtime::mods::read_mods_json(folder / "mods.json", game_mode, enabled, order));
    EXPECT_EQ(game_mode, "race");
    EXPECT_EQ(enabled, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));

    std::string untouched = "kept";
    // A file that is not there gives false and leaves the outputs alone, so a caller can go on to
    // another file with its values intact.
    EXPECT_FALSE(runtime::mods::read_mods_json(folder / "absent.json", untouched, enabled, order));
    EXPECT_EQ(untouched, "kept");
    folder.write("array.json", "[1]");
    // True here means that the file parsed, not that anything was found in it. Members that are
    // absent leave the caller's values as they were.
    EXPECT_TRUE(runtime::mods::read_mods_json(folder / "array.json", untouched, enabled, order));
    EXPECT_EQ(untouched, "kept") << "a root that is no object has no members";

    // An id named after a file need not be UTF-8: it is written, not refused.
    ASSERT_TRUE(runtime::mods::write_mods_json(folder / "odd.json", "", {"caf\xE9"}, {"caf\xE9"}));
    EXPECT_TRUE(runtime::mods::read_mods_json(folder / "odd.json", untouched, enabled, order));
    // The lone byte E9 is not valid UTF-8, on which nlohmann's dump() throws by default. It comes
    // back as EF BF BD, the encoding of the replacement character U+FFFD, so such an id does not
    // read back equal to the one written.
    EXPECT_EQ(order, std::vector<std::string>{"caf\xEF\xBF\xBD"});
}

TEST_F(ModRegistryTest, EnablingAModEnablesWhatItNeedsAndNotWhatItMayUse) {
    // The chain is a needs b, b needs c, c needs "nowhere", and a may use d. All are off by
    // default, so whatever ends up on follows from the single call below.
    ManifestSpec a = manifest_of("a", {"b"});
    a.optional_dependencies = {"d"};
    a.enabled_by_default = false;
    ManifestSpec b = manifest_of("b", {"c"});
    b.enabled_by_default = false;
    ManifestSpec c = manifest_of("c", {"nowhere"});
    c.enabled_by_default = false;
    ManifestSpec d = manifest_of("d");
    d.enabled_by_default = false;
    for (const ManifestSpec& spec : {a, b, c, d}) add_mod(spec);
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> all = {"a", "b", "c", "d", "nowhere"};

    // Only a becomes enabled by choice; what it needs, directly or through others, is kept apart
    // as auto-enabled. d appears in neither set because it is optional.
    registry_.set_mod_enabled("a", true, false);
    EXPECT_EQ(enabled_ids(), std::set<std::string>{"a"});
    EXPECT_EQ(auto_enabled_ids(all), (std::set<std::string>{"b", "c", "nowhere"}))
        << "a dependency that names no opened mod is still entered";
    registry_.set_mod_enabled("a", false, false);
    EXPECT_TRUE(enabled_ids().empty());
    EXPECT_TRUE(auto_enabled_ids(all).empty());
}

// Here a and b need each other and e needs b. The auto-enabled ids follow from the mods that are
// still switched on, so the pair a and b cannot keep itself alive once nothing chosen reaches it.
TEST_F(ModRegistryTest, AModNeededByTwoStaysUntilBothAreOffAndCyclesEnd) {
    ManifestSpec a = manifest_of("a", {"b"});
    ManifestSpec e = manifest_of("e", {"b"});
    ManifestSpec b = manifest_of("b", {"a"});
    for (ManifestSpec* spec : {&a, &e, &b}) {
        spec->enabled_by_default = false;
        add_mod(*spec);
    }
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    testing::internal::GetCapturedStdout();
    registry_.set_mod_enabled("a", true, false);
    EXPECT_EQ(auto_enabled_ids({"a", "b", "e"}), (std::set<std::string>{"a", "b"})) << "a cycle comes back to a";
    registry_.set_mod_enabled("e", true, false);
    // Switching a off removes the player's choice, yet a stays auto-enabled: e is still on and
    // needs b, and b needs a.
    registry_.set_mod_enabled("a", false, false);
    EXPECT_EQ(auto_enabled_ids({"a", "b", "e"}), (std::set<std::string>{"a", "b"})) << "e still needs b, b needs a";
    registry_.set_mod_enabled("e", false, false);
    EXPECT_TRUE(auto_enabled_ids({"a", "b", "e"}).empty());
}

TEST_F(ModRegistryTest, EnablingQueuesASaveEvenWithoutChangeButNotForAnUnknownMod) {
    add_mod(manifest_of("alpha"));
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    testing::internal::GetCapturedStdout();
    registry_.set_mod_enabled("nobody", true, true);
    // Ends the saving so that anything queued would have been written by now; only then does a
    // count of 0 prove that the unknown id queued nothing.
    registry_.stop_config_saving();
    EXPECT_EQ(registry_.mods_json_writes(), 0u);
    EXPECT_FALSE(std::filesystem::exists(data_ / "mods.json"));

    // The first registry's saving thread has been stopped and writes nothing more, so the other
    // half of the test needs a registry with its own thread.
    runtime::mods::ModRegistry second;
    second.set_mods_json_path(data_ / "mods.json");
    second.set_config_folder(data_ / "mod_config");
    second.register_game_id(kTestGameId);
    testing::internal::CaptureStdout();
    second.scan_mod_folder(mods_folder());
    second.apply_saved_mod_list();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(second.is_mod_enabled("alpha"));
    second.set_mod_enabled("alpha", true, true);
    second.stop_config_saving();
    EXPECT_EQ(second.mods_json_writes(), 1u) << "the save is queued though nothing changed";
    EXPECT_TRUE(std::filesystem::exists(data_ / "mods.json"));
}

// On the fake clock the requests come at 0, 500 and 1000 ms. At 1000 ms the first is a full second
// old and still unwritten, so each request starts the wait anew. The third falls due at 2000 ms:
// nothing may be written at 1900, and exactly one write follows at 2000.
TEST_F(ModRegistryTest, RequestsGatherUntilASecondPassesWithoutANewOne) {
    fake_milliseconds = 0;
    registry_.set_config_save_clock(fake_now);
    for (int request = 0; request < 3; ++request) {
        registry_.set_latest_game_mode("mode" + std::to_string(request));
        // The thread must take the request before the clock moves. Otherwise it could see the
        // request only at the later time, and the sums of this test would no longer hold.
        let_the_saving_thread_run();
        fake_milliseconds += 500;
        let_the_saving_thread_run();
        EXPECT_EQ(registry_.mods_json_writes(), 0u) << request;
    }
    fake_milliseconds += 400;  // 0.9 s after the third request
    let_the_saving_thread_run();
    EXPECT_EQ(registry_.mods_json_writes(), 0u);
    fake_milliseconds += 100;
    ASSERT_TRUE(wait_for_writes(registry_, 1));
    // Leaves time for a second write to show itself: the three requests must end in one file
    // write, holding the last mode.
    let_the_saving_thread_run();
    EXPECT_EQ(registry_.mods_json_writes(), 1u);
    std::string game_mode;
    std::set<std::string> enabled;
    std::vector<std::string> order;
    ASSERT_TRUE(runtime::mods::read_mods_json(data_ / "mods.json", game_mode, enabled, order));
    EXPECT_EQ(game_mode, "mode2");
    registry_.set_config_save_clock(nullptr);
}

TEST_F(ModRegistryTest, EndingTheSavingThreadStillWritesWhatItGathered) {
    fake_milliseconds = 0;
    registry_.set_config_save_clock(fake_now);  // a clock that never moves: only the end flushes
    registry_.set_latest_game_mode("quick");
    registry_.stop_config_saving();
    // Read without waiting, since stopping returns only after the gathered request has been
    // written.
    EXPECT_EQ(registry_.mods_json_writes(), 1u);
    std::string game_mode;
    std::set<std::string> enabled;
    std::vector<std::string> order;
    ASSERT_TRUE(runtime::mods::read_mods_json(data_ / "mods.json", game_mode, enabled, order));
    EXPECT_EQ(game_mode, "quick");
    // The registry still accepts a new mode after the saving has ended, but no thread is left to
    // write it, so the count stays at 1.
    registry_.set_latest_game_mode("after the end");
    EXPECT_EQ(registry_.mods_json_writes(), 1u);
}

// A run that gives up the player's profile (it ended before using it) stops the saving thread
// from writing: neither what it had gathered nor what is asked for later is written, however
// long the run goes on, and the end writes nothing either. (The clock stands until the saving is
// given up, so no gathering can have ended before.)
TEST_F(ModRegistryTest, AbandonedSavingWritesNothingMoreNotEvenWhatItGathered) {
    fake_milliseconds = 0;
    registry_.set_config_save_clock(fake_now);
    registry_.set_latest_game_mode("gathered");
    registry_.abandon_config_saving();
    // Five seconds is far beyond the one second of quiet that would normally end the gathering. A
    // request kept by mistake would be due now, and again after the second jump.
    fake_milliseconds += 5000;
    registry_.set_latest_game_mode("after giving up");
    fake_milliseconds += 5000;
    registry_.stop_config_saving();
    EXPECT_EQ(registry_.mods_json_writes(), 0u);
    EXPECT_FALSE(std::filesystem::exists(data_ / "mods.json"));
    // The new content goes to this temporary file before it becomes mods.json, so its absence
    // shows that no write was even begun.
    EXPECT_FALSE(std::filesystem::exists(data_ / "mods.json.temp"));
    registry_.set_config_save_clock(nullptr);
}

TEST_F(ModRegistryTest, DeviationAFailedSaveIsToldOnceOnStandardErrorAndTheFilesStayAsTheyWere) {
    // A full disk: the temporary file cannot be written.
    data_.write("mods.json", "{\"latest_game_mode\": \"before\"}");
    data_.write("mods.json.bak", "{\"latest_game_mode\": \"earlier\"}");
    // Arms a failure for the next write only, so it has to come before the request that starts
    // that write.
    runtime::fail_next_safe_write(runtime::SafeWriteFailure::TemporaryWrite);
    testing::internal::CaptureStderr();
    registry_.set_latest_game_mode("race");
    registry_.stop_config_saving();
    std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the start, which makes it a test for a prefix. The
    // system's reason follows the fixed text and is looked for separately.
    EXPECT_EQ(lines[0].rfind("Failed to save the mod list (mods.json); the file on the disk is unchanged. ", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find("No space left on device"), std::string::npos) << lines[0];
    EXPECT_EQ(data_.read("mods.json"), "{\"latest_game_mode\": \"before\"}");
    EXPECT_EQ(data_.read("mods.json.bak"), "{\"latest_game_mode\": \"earlier\"}");
    EXPECT_FALSE(std::filesystem::exists(data_ / "mods.json.temp"));

    // Folders that cannot hold the files: each failed file is told once, option files first.
    ManifestSpec spec = manifest_of("tuned");
    spec.config_schema_json = R"({"options": [{"id": "speed", "name": "Speed", "type": "Number"}]})";
    add_mod(spec);
    // A plain file where a folder is wanted makes every path below it impossible to create. Unlike
    // withdrawn permissions, this also holds when the tests run as root.
    data_.write("blocker", "a file where the folders should be");
    runtime::mods::ModRegistry blocked;
    blocked.set_mods_json_path(data_ / "blocker" / "mods.json");
    blocked.set_config_folder(data_ / "blocker" / "mod_config");
    blocked.register_game_id(kTestGameId);
    testing::internal::CaptureStdout();
    blocked.scan_mod_folder(mods_folder());
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();
    // Two different files are asked for, so two lines are expected: one failure does not keep the
    // thread from trying the next file.
    blocked.queue_mod_config_save("tuned");
    blocked.set_latest_game_mode("race");
    blocked.stop_config_saving();
    lines = lines_of(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Failed to save the options of mod tuned; ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("tuned.json.temp"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("Failed to save the mod list (mods.json); ", 0), 0u) << lines[1];
}

TEST_F(ModRegistryTest, AQueuedOptionFileHoldsTheModsValuesAndReadsBack) {
    ManifestSpec spec = manifest_of("tuned");
    spec.version = "2.0.1";
    // The default 2.9 with precision 0 is stored as 2, so the surplus digits are cut off and not
    // rounded. The Enum is written by the name of its choice, "High", and held in memory as its
    // index, 1.
    spec.config_schema_json = R"({"options": [
        {"id": "speed", "name": "Speed", "type": "Number", "precision": 0, "default": 2.9},
        {"id": "mode", "name": "Mode", "type": "Enum", "options": ["Low", "High"], "default": "High"}]})";
    add_mod(spec);
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    testing::internal::GetCapturedStdout();
    registry_.queue_mod_config_save("tuned");
    // An id without an opened mod is passed over: no file appears for it, and the options of
    // "tuned" are written all the same.
    registry_.queue_mod_config_save("nobody");
    registry_.stop_config_saving();
    const nlohmann::json file = nlohmann::json::parse(data_.read("mod_config/tuned.json"));
    EXPECT_EQ(file["mod_id"], "tuned");
    EXPECT_EQ(file["mod_version"], "2.0.1");
    EXPECT_EQ(file["runtime_version"], "1.0.0");
    EXPECT_EQ(file["storage"], (nlohmann::json{{"speed", 2}, {"mode", "High"}}));
    EXPECT_FALSE(std::filesystem::exists(data_ / "mod_config" / "nobody.json"));
    EXPECT_EQ(registry_.mods_json_writes(), 0u) << "option files alone leave mods.json alone";

    runtime::mods::ModRegistry second;
    // The config folder must be known before the scan, because the stored options are available
    // right after it with no further call.
    second.set_config_folder(data_ / "mod_config");
    second.register_game_id(kTestGameId);
    testing::internal::CaptureStdout();
    second.scan_mod_folder(mods_folder());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(second.get_config_value(0, "speed"), runtime::config::ConfigValue(2.0));
    EXPECT_EQ(second.get_config_value(0, "mode"), runtime::config::ConfigValue(std::uint32_t{1}));
    EXPECT_EQ(second.get_config_value(1, "speed"), runtime::config::ConfigValue()) << "no such opened mod";
}

TEST_F(ModRegistryTest, DetailsListTheModsOfAGameInThePlayersOrder) {
    // Registered before the scan, or the mod for the second game would be refused and there would
    // be nothing to filter.
    registry_.register_game_id("second-game");
    ManifestSpec both = manifest_of("both");
    both.display_name = "Both games";
    both.custom_gamemode = true;
    ManifestSpec second = manifest_of("second");
    second.game_id = "second-game";
    add_mod(both);
    add_mod(second);
    write_saved_list({{"mod_order", {"second", "both"}}});
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    testing::internal::GetCapturedStdout();
    auto ids = [](const std::vector<runtime::mods::ModDetails>& details) {
        std::vector<std::string> out;
        for (const auto& detail : details) out.push_back(detail.mod_id);
        return out;
    };
    // An empty game id means no filter and gives the mods of both games; an id that was not
    // registered gives an empty list. The saved order puts "second" first, whatever order the scan
    // opened them in.
    EXPECT_EQ(ids(registry_.get_mod_details("")), (std::vector<std::string>{"second", "both"}));
    EXPECT_EQ(ids(registry_.get_mod_details(kTestGameId)), std::vector<std::string>{"both"});
    EXPECT_TRUE(registry_.get_mod_details("unregistered").empty());
    const auto details = registry_.get_mod_details_by_id("both");
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->display_name, "Both games");
    EXPECT_TRUE(details->custom_gamemode);
    EXPECT_TRUE(details->runtime_toggleable) << "a mod of no content may be switched at any time";
    // opened_mod_count() is one past the last index. Such an index gives an empty value, which is
    // also what makes the not-found result of index_of() harmless to pass on.
    EXPECT_EQ(registry_.get_config_value(registry_.opened_mod_count(), "x"), runtime::config::ConfigValue());
}

TEST_F(ModRegistryTest, DependencyStatusComparesTheLoadedVersionWithoutLabels) {
    ManifestSpec user = manifest_of("user");
    // All three are optional, so neither a version that is too low nor a missing mod makes the
    // load fail. dep at 1.1.9 is below 1.2.0 and too old; beta at 1.2.0-beta counts as 1.2.0 and
    // meets it; absent is declared but not there.
    user.optional_dependencies = {"dep:1.2.0", "absent", "beta:1.2.0"};
    ManifestSpec dep = manifest_of("dep");
    dep.version = "1.1.9";
    ManifestSpec beta = manifest_of("beta");
    beta.version = "1.2.0-beta";
    ManifestSpec bystander = manifest_of("bystander");
    for (const ManifestSpec& spec : {user, dep, beta, bystander}) add_mod(spec);
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    const auto failures = load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
    using runtime::mods::DependencyStatus;
    const std::size_t index = index_of("user");
    EXPECT_EQ(registry_.get_dependency_status(index, "dep"), DependencyStatus::TooOld);
    EXPECT_EQ(registry_.get_dependency_status(index, "beta"), DependencyStatus::Met);
    EXPECT_EQ(registry_.get_dependency_status(index, "absent"), DependencyStatus::NotLoaded);
    // The bystander is loaded too, but user does not name it. The answer is about the declaration
    // first and not about whether the mod is present.
    EXPECT_EQ(registry_.get_dependency_status(index, "bystander"), DependencyStatus::NotDeclared);
    registry_.unload_mods();
    // The mod is still opened and its index still valid, but the status looks at loaded mods, so
    // unloading turns Met into NotLoaded.
    EXPECT_EQ(registry_.get_dependency_status(index, "beta"), DependencyStatus::NotLoaded);
}

TEST_F(ModRegistryTest, WhileModsAreLoadedOnlySwitchableModsOfTheGameSwitch) {
    registry_.register_game_id("second-game");
    // While loaded, needs is held by its dependency on free, and other is held because it belongs
    // to the second game. Both requests are dropped without an error, so the test can tell only by
    // asking for the state afterwards.
    ManifestSpec needs = manifest_of("needs", {"free"});
    ManifestSpec other = manifest_of("other");
    other.game_id = "second-game";
    other.enabled_by_default = false;
    for (const ManifestSpec& spec : {needs, manifest_of("free"), other}) add_mod(spec);
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    const auto failures = load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
    registry_.set_mod_enabled("needs", false, false);
    EXPECT_TRUE(registry_.is_mod_enabled("needs")) << "a mod with dependencies is fixed once loaded";
    registry_.set_mod_enabled("other", true, false);
    EXPECT_FALSE(registry_.is_mod_enabled("other")) << "a mod of another game";
    // The restriction lasts only as long as mods are loaded: the same call that had no effect
    // above works after unloading.
    registry_.unload_mods();
    registry_.set_mod_enabled("other", true, false);
    EXPECT_TRUE(registry_.is_mod_enabled("other"));
}

TEST_F(ModRegistryTest, ContainerTypesNeedAPlainExtensionAndKnownContent) {
    // Must come before the scan, which goes by the registered extensions to tell a mod from other
    // files. The last argument says whether such a container needs a manifest.
    EXPECT_TRUE(registry_.register_container_type("pak", {1}, false));
    // The refused call asks for a manifest, the accepted one did not. That loose.pak opens below
    // without one shows that a refusal leaves the first registration as it was.
    EXPECT_FALSE(registry_.register_container_type("pak", {}, true)) << "an extension registered twice";
    EXPECT_FALSE(registry_.register_container_type("x.y", {}, true));
    EXPECT_FALSE(registry_.register_container_type("other", {2}, true)) << "no content type 2";

    // A container that needs no manifest names the mod after its file.
    add_archive("loose.pak", {{"patch.bps", test_support::bytes_of("BPS1")}});
    testing::internal::CaptureStdout();
    scan_expecting_no_failures();
    testing::internal::GetCapturedStdout();
    const auto details = registry_.get_mod_details_by_id("loose");
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->authors, std::vector<std::string>{"Unknown"});
    EXPECT_EQ(details->version.to_string(), "0.0.0");
    EXPECT_FALSE(details->runtime_toggleable) << "ROM patches cannot be switched while the game runs";
}

}  // namespace
