// The overlay's actions without drawing: "Apply and save" per page against the options file and
// the requests the host loop receives, the Cheats page's edits against the cheat files, and the
// texts the pages show.
#include "port/options/settings_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "port/options/runtime_requests.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using namespace velkor::options;

// Gives the tests an options path inside a scratch folder where no file exists yet, so a test that
// finds options.json there knows the action wrote it. The requests are reached through a function
// and outlive a single test, so they are cleared before the options are loaded.
class SettingsActions : public testing::Test {
protected:
    void SetUp() override {
        reset_runtime_requests();
        options_ = load_options(scratch_ / "options.json");
    }

    // Reads the file from disk again, so a check sees what was written and not what options_
    // holds. The parse throws when the file is missing or is not valid JSON, which fails the test.
    nlohmann::json saved() const {
        std::ifstream file(scratch_ / "options.json");
        return nlohmann::json::parse(file);
    }
    // Runs the action with stdout captured, returns its status and leaves the printed text in
    // printed_, replacing that of the previous call. The capture ends before the return, as gtest
    // allows one stdout capture at a time.
    std::string apply(SettingsPage page, const CheatStore* store = nullptr) {
        testing::internal::CaptureStdout();
        std::string status = apply_and_save(page, options_, store);
        printed_ = testing::internal::GetCapturedStdout();
        return status;
    }

    test_support::ScratchFolder scratch_;
    Options options_;
    std::string printed_;
};

// Flags are published as numbers, so a setting that is off is still a request: fillFullscreen
// false gives 0 and fullscreen true gives 1. The window size travels as one packed value, here
// choice 2 turned into 1920 by 1080.
TEST_F(SettingsActions, ApplyAndSaveOnTheDisplayPageSavesAndPublishesEverySetting) {
    options_.resolution = 1;
    options_.windowSize = 2;  // 1920 x 1080
    options_.refreshRate = 144;
    options_.vsync = false;
    options_.fillFullscreen = false;
    options_.fullscreen = true;
    EXPECT_EQ(apply(SettingsPage::display), "");
    EXPECT_EQ(printed_, "PORT_OPTIONS_SAVED\n");
    const nlohmann::json file = saved();
    EXPECT_EQ(file["resolution"], 1);
    EXPECT_EQ(file["windowSize"], 2);
    EXPECT_EQ(file["refreshRate"], 144);
    EXPECT_EQ(file["vsync"], false);
    EXPECT_EQ(file["fillFullscreen"], false);
    RuntimeRequests& r = runtime_requests();
    EXPECT_EQ(r.resolution_request.load(), 1);
    EXPECT_EQ(r.fullscreen_request.load(), 1);
    EXPECT_EQ(r.fill_request.load(), 0);
    EXPECT_EQ(r.aspect_request.load(), 2);
    EXPECT_EQ(r.window_size_request.load(), pack_window_size(1920, 1080));
    EXPECT_EQ(r.refresh_request.load(), 144);
    EXPECT_EQ(r.vsync_request.load(), 0);
}

// Choice 6 takes the window size from the custom fields, and a width of 600 is refused. The
// refusal holds back the whole page, so the valid resolution is not requested either.
TEST_F(SettingsActions, AnInvalidCustomSizeShowsWhyAndNeitherWritesNorRequests) {
    options_.windowSize = 6;
    options_.windowWidth = 600;
    const std::string status = apply(SettingsPage::display);
    EXPECT_FALSE(status.empty());
    EXPECT_EQ(printed_, "");
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "options.json"));
    // A cleared size request reads 0 where a cleared resolution request reads kNoRequest, so the
    // two checks differ.
    EXPECT_EQ(runtime_requests().window_size_request.load(), 0u);
    EXPECT_EQ(runtime_requests().resolution_request.load(), kNoRequest);
}

// The Cheats page is listed twice because the store decides what its button does: with a store the
// options file and the requests are left alone, without one the page saves and publishes.
TEST_F(SettingsActions, WhichPagesSaveAndWhichPublish) {
    CheatStore store(scratch_ / "cheats.cfg");
    struct Case {
        SettingsPage page;
        const CheatStore* store;
        bool saves;
        bool publishes;
    };
    const Case cases[] = {
        {SettingsPage::interface, nullptr, true, true},    {SettingsPage::diagnostics, nullptr, true, true},
        {SettingsPage::controllers, nullptr, true, false}, {SettingsPage::cheats, nullptr, true, true},
        {SettingsPage::cheats, &store, false, false},      {SettingsPage::updates, nullptr, true, false},
        {SettingsPage::support, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        // Clears what the previous row left, since an earlier page's file or request would make a
        // page that does nothing look as if it had acted.
        std::filesystem::remove(scratch_ / "options.json");
        reset_runtime_requests();
        EXPECT_EQ(apply(c.page, c.store), "");
        EXPECT_EQ(printed_, "PORT_OPTIONS_SAVED\n");
        EXPECT_EQ(std::filesystem::exists(scratch_ / "options.json"), c.saves);
        // With no file behind them the loaded options hold a refresh rate of 60, and a cleared
        // request differs from 60, so equality means this page published. Comparing two bools also
        // catches a request that should not be there.
        EXPECT_EQ(runtime_requests().refresh_request.load() == 60, c.publishes);
    }
}

// A run given no options file (VELKOR_OPTIONS_CONFIG unset): "Apply and save" still applies
// what the page publishes, says that it could not save, prints no saved record and leaves the
// edited settings as the player set them. Cheat edits, saved to their own file when made, still
// count as saved.
TEST_F(SettingsActions, WithoutAnOptionsFileApplyAndSaveSaysItCouldNotSaveAndKeepsTheChanges) {
    CheatStore store(scratch_ / "cheats.cfg");
    struct Case {
        SettingsPage page;
        const CheatStore* store;
        bool publishes;
        const char* status;
    };
    const Case cases[] = {
        {SettingsPage::interface, nullptr, true, kOptionsNotSaved},
        {SettingsPage::display, nullptr, true, kOptionsNotSaved},
        {SettingsPage::controllers, nullptr, false, kOptionsNotSaved},
        {SettingsPage::updates, nullptr, false, kOptionsNotSaved},
        {SettingsPage::cheats, &store, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        reset_runtime_requests();
        // An empty path stands for having no options file. The rate is then set to 144, which
        // differs from the default 60, so a matching request must carry the edit.
        options_ = load_options("");
        options_.refreshRate = 144;
        EXPECT_EQ(apply(c.page, c.store), c.status);
        // An empty status and the saved record go together: the cheats row returns "" and prints
        // it, while the rows that could not save print nothing.
        EXPECT_EQ(printed_, *c.status == '\0' ? "PORT_OPTIONS_SAVED\n" : "");
        EXPECT_EQ(options_.refreshRate, 144);
        EXPECT_EQ(runtime_requests().refresh_request.load() == 144, c.publishes);
        // Looks at the whole folder, so the cheats row also shows that building a store and
        // pressing the button create no cheat file.
        EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
    }
}

TEST_F(SettingsActions, CheatPageEditsAreSavedAtOnce) {
    CheatStore store(scratch_ / "cheats.cfg");
    EXPECT_EQ(set_cheat_menu(store, true), "");
    EXPECT_EQ(toggle_cheat(store, 13), "");
    CheatSettings settings = store.snapshot();
    EXPECT_TRUE(settings.menu);
    EXPECT_TRUE(settings.selected[13]);
    // Pinned after exactly two edits, so a skipped or an extra step of the revision shows here.
    EXPECT_EQ(store.snapshot_with_revision().second, 3u);
    // A second store built from the file proves the edit reached the disk and not just the first
    // store's memory.
    EXPECT_TRUE(load_cheat_settings(scratch_ / "cheats.cfg")->snapshot().selected[13]);

    // A toggle forgets the game's own value of that row.
    {
        // The lock spans both the copy and the save, so no other edit could slip in between and be
        // overwritten. The braces release it before the next action is called.
        std::lock_guard lock(store.mutex());
        CheatSettings with_value = store.snapshot_locked();
        with_value.values[13] = 1;
        std::string error;
        ASSERT_TRUE(save_cheat_settings(store, with_value, error));
    }
    EXPECT_EQ(toggle_cheat(store, 13), "");
    EXPECT_FALSE(store.snapshot().selected[13]);
    EXPECT_EQ(store.snapshot().values[13], kUnknownCheatValue);

    // Row 13 is off at this point, so the loop below shows it switched on again along with the
    // others, and all values go back to unknown.
    EXPECT_EQ(enable_all_cheats(store), "");
    settings = store.snapshot();
    EXPECT_TRUE(settings.menu);
    for (bool selected : settings.selected) EXPECT_TRUE(selected);
    EXPECT_EQ(settings.values, CheatSettings::filled_unknown());
}

TEST_F(SettingsActions, ACheatSaveThatFailsSaysWhyAndChangesNothing) {
    scratch_.write("cheats.cfg.values", "");
    std::filesystem::remove(scratch_ / "cheats.cfg.values");
    // A directory standing where the values file belongs cannot be opened as a file for writing,
    // which makes the save fail whatever rights the test runs with.
    std::filesystem::create_directory(scratch_ / "cheats.cfg.values");
    CheatStore store(scratch_ / "cheats.cfg");
    EXPECT_EQ(set_cheat_menu(store, true), "native cheat values are not writable");
    EXPECT_FALSE(store.snapshot().menu);
}

TEST(SettingsTexts, CheatLabelsAndValueNotes) {
    EXPECT_EQ(cheat_label(0), "ALL TRACKS");
    EXPECT_EQ(cheat_label(7), "Disable CAR COLLISIONS");
    EXPECT_EQ(cheat_label(16), "Disable BRAKES");
    struct Case {
        int row;
        std::uint16_t value;
        const char* note;
    };
    // For row 6 the values 19 to 26 read as 1 to 8, which is the value less 18: 19 gives 1 and 26
    // gives 8. Values outside that range, such as 27 and 0, read as 0. 0xFFFF gives a fixed text
    // instead of a number, and rows 0 and 13 have no note.
    const Case cases[] = {
        {6, 0xFFFF, "(BLACK)"},
        {6, 19, "(in-game value: 1)"},
        {6, 26, "(in-game value: 8)"},
        {6, 27, "(in-game value: 0)"},
        {6, 0, "(in-game value: 0)"},
        {4, 0xFFFF, "(1)"},
        {10, 1, "(in-game value: 1)"},
        {18, 0xFFFF, "(HEAVY)"},
        {0, 0xFFFF, ""},
        {13, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cheat_value_note(c.row, c.value), c.note) << c.row << " " << c.value;
}

TEST(SettingsTexts, RefreshRateChoices) {
    // The choice is the rate's place in the list, counted from 0. A rate that is not offered, such
    // as 75, falls back to choice 0, the same as 60.
    const std::pair<int, int> cases[] = {{60, 0}, {120, 1}, {144, 2}, {165, 3}, {180, 4}, {200, 5}, {240, 6}, {75, 0}};
    for (auto [hertz, choice] : cases) EXPECT_EQ(refresh_rate_choice(hertz), choice) << hertz;
}

}  // namespace
