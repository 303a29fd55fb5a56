/*
 * Runs loading and saving of options against real files in a scratch folder. A typical case writes
 * options.json, loads it into an Options, changes fields and saves, then looks at the file, at the
 * staging file options.json.new beside it and at the text of any exception. Loading throws on
 * content it refuses, while load_options_or_defaults hands back defaults together with the reason.
 * Saving goes through the staging file and then a move, so the failure cases check which of the
 * two files is left and with what content.
 */
#include "port/options/options_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "port/options/staging_file.h"
#include "tests/platform/folder_flush_faults.h"
#include "tests/support/formats/small_file_system.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace velkor::options {
namespace {

// The same sentence is expected for a bad uiScale, refreshRate or resolution too, not only for a
// custom window out of range.
constexpr const char* kInvalidOptions =
    "Invalid options; custom windows require width 640\u2013"
    "7680 and height 360\u2013"
    "4320; saved "
    "configuration preserved";

// Gives the text of the exception the action throws, or a marker when it returns normally, so a
// missing failure shows up as a text mismatch. Anything not derived from std::exception passes
// through to the test framework.
std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no failure)";
}

// GoogleTest builds a new fixture object for each test, so no test sees the files of another; the
// rows of a table inside one test do share the folder.
class OptionsFile : public ::testing::Test {
protected:
    std::filesystem::path file() const { return scratch / "options.json"; }
    std::filesystem::path staging() const { return scratch / "options.json.new"; }
    Options load(const std::string& content) {
        scratch.write("options.json", content);
        return load_options(file());
    }

    test_support::ScratchFolder scratch;
};

TEST_F(OptionsFile, WithoutAPathTheDefaultsApplyAndNothingIsSaved) {
    Options options = load_options({});
    // Without a path the store stays empty, without even the schema number that a missing file
    // gets.
    EXPECT_EQ(options.store.flat_copy(), nlohmann::json::object());
    EXPECT_EQ(options.window_size(), (std::pair<int, int>{800, 600}));
    EXPECT_EQ(options.refreshRate, 60);
    EXPECT_TRUE(options.vsync);
    EXPECT_TRUE(options.fillFullscreen);
    // Must return without throwing, although there is nowhere to write.
    save_options(options);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(OptionsFile, ARelativePathIsRefused) {
    EXPECT_EQ(failure_of([] { load_options("profile/options.json"); }), "Options path must be absolute");
}

TEST_F(OptionsFile, AMissingFileGivesDefaultsAndTheFirstSaveCreatesIt) {
    Options options = load_options(file());
    EXPECT_EQ(options.store.flat_copy().at("/schema"), 5);
    // 1.25 is exact in binary, so it is printed as 1.25; a value such as 0.8f would come out with
    // a long tail of digits.
    options.uiScale = 1.25f;
    options.controllerPaks[1] = 1;
    options.refreshRate = 144;
    save_options(options);
    EXPECT_FALSE(std::filesystem::exists(staging()));
    // The whole text is compared, so the indent, the final newline and the sorted order of the
    // keys are all part of what is expected.
    EXPECT_EQ(scratch.read("options.json"), R"({
  "controllerPaks": [
    0,
    1,
    0,
    0
  ],
  "diagnostics": false,
  "fillFullscreen": true,
  "fullscreen": false,
  "refreshRate": 144,
  "resolution": 2,
  "schema": 5,
  "uiScale": 1.25,
  "updateAutoCheck": false,
  "vsync": true,
  "windowHeight": 600,
  "windowSize": 6,
  "windowWidth": 800
}
)");
}

TEST_F(OptionsFile, SavedOptionsLoadBackUnchanged) {
    Options options = load_options(file());
    options.windowSize = 3;
    options.fullscreen = true;
    options.diagnostics = true;
    options.updateAutoCheck = true;
    options.controllerPaks = {1, 1, 0, 1};
    save_options(options);
    Options loaded = load_options(file());
    EXPECT_EQ(loaded.windowSize, 3);
    EXPECT_TRUE(loaded.fullscreen);
    EXPECT_TRUE(loaded.diagnostics);
    EXPECT_TRUE(loaded.updateAutoCheck);
    EXPECT_EQ(loaded.controllerPaks, (std::array<std::int32_t, 4>{1, 1, 0, 1}));
    // The new values were assigned to fields, so this holds only if saving also puts them into the
    // caller's store. It covers the keys not checked one by one above as well.
    EXPECT_EQ(loaded.store.flat_copy(), options.store.flat_copy());
}

TEST_F(OptionsFile, AcceptedFilesAndTheValuesTheyGive) {
    // Some rows rely on conversion while reading: true gives a scale of 1.0, and 7680.9 is cut to
    // 7680 before the range check, which would otherwise refuse it.
    struct Case {
        const char* content;
        std::function<void(const Options&)> check;
    } cases[] = {
        {R"({"schema": 1, "windowSize": 2})",
         [](const Options& o) {
             // Schema 1 numbers the sizes differently: its 2 is 1280x720, which is preset 1 in
             // WindowSizePresets. The next two rows limit the change, as 5 stays 5 in schema 1 and
             // 2 stays 2 in schema 2.
             EXPECT_EQ(o.window_size(), (std::pair<int, int>{1280, 720}));
         }},
        {R"({"schema": 1, "windowSize": 5})", [](const Options& o) { EXPECT_EQ(o.windowSize, 5); }},
        {R"({"schema": 2, "windowSize": 2})", [](const Options& o) { EXPECT_EQ(o.windowSize, 2); }},
        {R"({"schema": 5, "uiScale": true})", [](const Options& o) { EXPECT_EQ(o.uiScale, 1.0f); }},
        {R"({"schema": 5, "refreshRate": 165})", [](const Options& o) { EXPECT_EQ(o.refreshRate, 165); }},
        {R"({"schema": 5, "windowWidth": 7680.9, "windowHeight": 360})",
         [](const Options& o) { EXPECT_EQ(o.windowWidth, 7680); }},
        {R"({"schema": 5, "controllerPaks": [1, 0, 1, 0, 7]})",
         [](const Options& o) {
             // Entries past the fourth are ignored, even the 7, which would be refused among the
             // first four. An array that is too short is refused.
             EXPECT_EQ(o.controllerPaks, (std::array<std::int32_t, 4>{1, 0, 1, 0}));
         }},
        {R"({"schema": 4, "unknownKey": "kept out"})",
         [](const Options& o) { EXPECT_FALSE(o.store.flat_copy().contains("/unknownKey")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Options options = load(c.content);
        c.check(options);
    }
}

TEST_F(OptionsFile, RefusedFilesArePreservedAndFallBackToDefaults) {
    // The large numbers guard the narrowing to smaller types. 4294967298 is 2^32 + 2, so cutting
    // it to 32 bits would give 2, the default resolution, and the bad value would pass; it has to
    // be checked at full width. In the same way 1e20 does not fit an int, nor 1e300 a float.
    struct Case {
        const char* content;
        std::string reason;  // the whole sentence, or a part of the JSON library's message
    } cases[] = {
        {R"({"schema": 6})", "Unsupported options file; preserved unchanged"},
        {R"({"vsync": true})", "Unsupported options file; preserved unchanged"},
        {R"([1, 2])", "Unsupported options file; preserved unchanged"},
        {R"({"schema": 1, "windowSize": 7})", "Invalid legacy window size; preserved unchanged"},
        {R"({"schema": 5, "uiScale": 2.5})", kInvalidOptions},
        {R"({"schema": 5, "refreshRate": 75})", kInvalidOptions},
        {R"({"schema": 5, "windowSize": -1})", kInvalidOptions},
        {R"({"schema": 5, "windowWidth": 1e20})", kInvalidOptions},
        {R"({"schema": 5, "resolution": 4294967298})", kInvalidOptions},
        {R"({"schema": 5, "uiScale": 1e300})", kInvalidOptions},
        {R"({"schema": 5, "controllerPaks": [0, 2, 0, 0]})",
         "Invalid controller Pak preference; saved configuration preserved"},
        {R"({"schema": 5, "uiScale": "big"})", "type must be number, but is string"},
        {R"({"schema": 5, "controllerPaks": {}})", "type must be array, but is object"},
        {R"({"schema": 5, "controllerPaks": [0, 1]})", "out of range"},
        {R"({"schema": 5, "fullscreen": 1})", "type must be boolean, but is number"},
        {R"({"schema": "5"})", "type must be number, but is string"},
        {R"({"schema": 5,)", "parse error"},
        {"", "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        scratch.write("options.json", c.content);
        std::string failure = failure_of([&] { load_options(file()); });
        // Searches for a part, because the JSON library puts its own prefix and position around
        // the words listed above.
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;

        // The refused file stays as it was until the first save, which moves it aside.
        LoadedOptions fallback = load_options_or_defaults(file());
        // Stops the test here if there is no reason, since the next line dereferences it.
        ASSERT_TRUE(fallback.refused_because.has_value());
        EXPECT_EQ(*fallback.refused_because, failure);
        EXPECT_EQ(fallback.options.window_size(), (std::pair<int, int>{800, 600}));
        EXPECT_EQ(scratch.read("options.json"), c.content);
        save_options(fallback.options);
        EXPECT_EQ(scratch.read("options.json.damaged"), c.content);
        // The save has put a loadable file in place of the refused one.
        EXPECT_EQ(load_options(file()).window_size(), (std::pair<int, int>{800, 600}));
        save_options(fallback.options);  // moved aside once only
        EXPECT_FALSE(std::filesystem::exists(scratch / "options.json.damaged-1"));
        // The rows share one folder, so the kept copy is removed to leave the name free for the
        // next row.
        std::filesystem::remove(scratch / "options.json.damaged");
    }
}

TEST_F(OptionsFile, AFolderInPlaceOfTheFileIsRefused) {
    std::filesystem::create_directory(file());
    // JsonConfig treats a folder like an absent file, as new and empty, so the loader has to tell
    // them apart; otherwise this would give defaults.
    EXPECT_EQ(failure_of([&] { load_options(file()); }), "Unsupported options file; preserved unchanged");
}

TEST_F(OptionsFile, WindowSizePresets) {
    // Indexed by preset. Only the last entry, 6, comes from windowWidth and windowHeight; presets
    // 0 to 5 must ignore them.
    const std::pair<int, int> expected[] = {{640, 480},   {1280, 720},  {1920, 1080}, {2560, 1440},
                                            {3440, 1440}, {3840, 2160}, {1024, 768}};
    Options options;
    options.windowWidth = 1024;
    options.windowHeight = 768;
    for (int preset = 0; preset <= 6; ++preset) {
        options.windowSize = preset;
        EXPECT_EQ(options.window_size(), expected[preset]) << "preset " << preset;
    }
}

TEST_F(OptionsFile, InvalidOptionsAreNeverWritten) {
    scratch.write("options.json", R"({"schema": 5})");
    Options options = load_options(file());
    // Above the upper limit of 4320.
    options.windowHeight = 5000;
    EXPECT_EQ(failure_of([&] { save_options(options); }), kInvalidOptions);
    // Still the short text, not a rewritten file with all keys, so the check comes before any
    // writing.
    EXPECT_EQ(scratch.read("options.json"), R"({"schema": 5})");
    EXPECT_FALSE(std::filesystem::exists(staging()));
}

TEST_F(OptionsFile, TheFolderMustAlreadyExist) {
    // Loading succeeds, as a missing file is no error; only the save needs the folder.
    Options options = load_options(scratch / "absent" / "options.json");
    EXPECT_EQ(failure_of([&] { save_options(options); }), "Options folder must already exist");
    EXPECT_FALSE(std::filesystem::exists(scratch / "absent"));
}

TEST_F(OptionsFile, AStagingFileLeftByAnEarlierRunDoesNotBlockSaving) {
    scratch.write("options.json", R"({"schema": 5})");
    scratch.write("options.json.new", "{\"schema\": 5, \"vsy");  // an interrupted save
    Options options = load_options(file());
    options.vsync = false;
    save_options(options);
    EXPECT_FALSE(std::filesystem::exists(staging()));
    // Loads only if the staging file was started afresh: the cut-off text, moved as it was or
    // added to, would not parse.
    EXPECT_FALSE(load_options(file()).vsync);
}

TEST_F(OptionsFile, AStagingPathThatCannotBeClearedBlocksTheSave) {
    scratch.write("options.json", R"({"schema": 5})");
    // A folder with something in it cannot be removed like a plain file or opened for writing,
    // unlike the leftover in the test above.
    std::filesystem::create_directories(staging() / "occupied");
    Options options = load_options(file());
    EXPECT_EQ(failure_of([&] { save_options(options); }),
              "Cannot create options staging file; existing files preserved");
    EXPECT_EQ(scratch.read("options.json"), R"({"schema": 5})");
}

TEST_F(OptionsFile, AFailedMoveKeepsThePreviousFileAndRemovesTheStagingFile) {
    std::filesystem::create_directories(file() / "occupied");  // nothing can be moved over it
    // Built by hand, because load_options refuses a folder in place of the file.
    Options options;
    options.path = file();
    EXPECT_EQ(failure_of([&] { save_options(options); }), "Options save failed; previous configuration retained");
    EXPECT_FALSE(std::filesystem::exists(staging()));
    EXPECT_TRUE(std::filesystem::is_directory(file() / "occupied"));
}

// A full disk fails the save at the staging file, before anything moves: the previous file is
// what the player keeps, as the sentence says, and the next save once there is room succeeds.
TEST_F(OptionsFile, AFullDiskFailsTheSaveAndKeepsThePreviousFile) {
    std::filesystem::create_directory(scratch / "disk");
    // The folder has to exist before it can serve as a mount point, and the options file is
    // written afterwards so that it lands on the small disk. As a local, disk is destroyed before
    // the fixture's scratch folder.
    test_support::SmallFileSystem disk(scratch / "disk", 65536);
    if (!disk.available()) GTEST_SKIP() << "no file system of the test's own can be mounted here";
    const std::filesystem::path path = scratch / "disk" / "options.json";
    scratch.write("disk/options.json", R"({"schema": 5, "vsync": true})");
    Options options = load_options(path);
    options.vsync = false;
    // Filled only after the previous file is written and loaded. If filling fails the test stops,
    // since the save might then succeed.
    ASSERT_TRUE(disk.fill());
    EXPECT_EQ(failure_of([&] { save_options(options); }), "Options save failed; previous configuration retained");
    EXPECT_EQ(scratch.read("disk/options.json"), R"({"schema": 5, "vsync": true})");
    EXPECT_FALSE(std::filesystem::exists(scratch / "disk" / "options.json.new"));

    disk.make_room();
    // Saves the same object again, so the failed attempt must not have left it unable to save.
    save_options(options);
    EXPECT_FALSE(load_options(path).vsync);
}

// When the move is done but its folder cannot be flushed, the new options are what the file
// holds: the player is told they were saved, not that the previous ones were kept.
TEST_F(OptionsFile, AFolderThatCannotBeFlushedAfterTheMoveIsToldAsSavedButNotConfirmed) {
    scratch.write("options.json", R"({"schema": 5, "vsync": true})");
    Options options = load_options(file());
    options.vsync = false;
    std::string failure;
    bool not_confirmed = false;
    {
        // Lives in its own block so that it is gone before the checks below load the file again.
        test_support::FailingFolderFlushes failing;
        try {
            save_options(options);
        } catch (const SaveNotConfirmed& error) {
            // Handlers are tried in order, so the specific type stands before std::exception. The
            // flag records which one ran, as the text alone would not show the type.
            not_confirmed = true;
            failure = error.what();
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    EXPECT_TRUE(not_confirmed);
    EXPECT_EQ(failure, "Options saved, but the system could not confirm they reached the disk");
    EXPECT_FALSE(load_options(file()).vsync);
    EXPECT_FALSE(std::filesystem::exists(staging()));
}

}  // namespace
}  // namespace velkor::options
