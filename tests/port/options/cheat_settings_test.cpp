// The cheat settings: the settings file and its ".values" companion as tables of file texts,
// saving through staging files, and the exchange with guest memory checked byte by byte against
// the cheat table's addresses (bytes at address ^ 3, halfwords at address ^ 2).
#include "port/options/cheat_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using namespace velkor::options;

// Binary mode keeps every byte as stored, so line ends are compared exactly. A file that cannot be
// opened contributes no characters and gives an empty string, which then fails the caller's
// comparison instead of throwing.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Makes one "cheat-N=" line per character, with N taken from the character's position and the
// character copied as it is. "0002" therefore gives four lines ending in "cheat-3=2". The length
// is free and no digit is checked, so the tests can also build files that are too short or hold a
// bad value.
std::string cheat_lines(const std::string& bits) {
    std::string text;
    for (std::size_t row = 0; row < bits.size(); ++row) {
        text += "cheat-" + std::to_string(row) + "=" + bits[row] + "\n";
    }
    return text;
}

// One character for each of the 21 cheat rows, the character's index being the row number. Tests
// copy it and set single characters.
const std::string kAllOff(21, '0');

// Keeps the settings file of each test in a scratch folder of its own. Nothing exists at path()
// until a test writes it, and the companion and staging files are reached by adding a suffix to
// the same name.
class CheatSettingsFiles : public testing::Test {
protected:
    std::filesystem::path path() const { return scratch_ / "cheats.cfg"; }
    std::filesystem::path write(const std::string& text) const { return scratch_.write("cheats.cfg", text); }

    test_support::ScratchFolder scratch_;
};

// Each case writes the settings file alone, loads it through the path and checks menu, rows,
// values and revision together. The case with just a menu line also shows that the inversion of
// rows 7 and 16 does not switch them on when the file has no rows.
TEST_F(CheatSettingsFiles, LoadsWhatTheFileSays) {
    struct Case {
        const char* what;
        std::string text;
        bool menu;
        std::string selected;
    };
    std::string row_3_on = kAllOff;
    row_3_on[3] = '1';
    // The same text serves two cases. Without the format line the 1 in rows 7 and 16 means
    // "disabled" and both load as 0, giving 21 zeros; with "cheat-preferences=2" in front both
    // stay 1.
    std::string old_collisions = kAllOff;
    old_collisions[7] = '1';
    old_collisions[16] = '1';
    const Case cases[] = {
        {"menu line only", "show-cheat-menu=1\n", true, kAllOff},
        {"format 2", "cheat-preferences=2\nshow-cheat-menu=0\n" + cheat_lines(row_3_on), false, row_3_on},
        // Older files stored "disabled" for collisions and brakes.
        {"old file inverts rows 7 and 16", "show-cheat-menu=1\n" + cheat_lines(old_collisions), true,
         std::string("000000000000000000000")},
        {"format 2 keeps rows 7 and 16", "cheat-preferences=2\nshow-cheat-menu=1\n" + cheat_lines(old_collisions), true,
         old_collisions},
        {"empty lines are skipped", "cheat-preferences=2\nshow-cheat-menu=0\n\n" + cheat_lines(row_3_on) + "\n\n",
         false, row_3_on},
        {"CRLF line ends", "cheat-preferences=2\r\nshow-cheat-menu=1\r\n", true, kAllOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.text);
        std::unique_ptr<CheatStore> store = load_cheat_settings(path());
        const CheatSettings settings = store->snapshot();
        EXPECT_EQ(settings.menu, c.menu);
        std::string selected;
        // The flags are turned back into a string of digits so that a failure prints both rows
        // side by side and the wrong position can be read off.
        for (bool on : settings.selected) selected += on ? '1' : '0';
        EXPECT_EQ(selected, c.selected);
        // There is no ".values" file in this test, so the in-game values must stay at the unknown
        // mark whatever the flags say.
        EXPECT_EQ(settings.values, CheatSettings::filled_unknown());
        // A freshly loaded store stands at revision 1, which is why the first save elsewhere in
        // these tests is expected to give 2.
        EXPECT_EQ(store->snapshot_with_revision().second, 1u);
    }
}

// The parser is strict: a trailing space, a leading zero in a row number, a row out of order and a
// line after row 20 are each refused. The sentence tells which rule was broken, so it is compared
// in full and not just the exception type.
TEST_F(CheatSettingsFiles, RefusesADamagedFileWithItsSentence) {
    struct Case {
        std::string text;
        const char* sentence;
    };
    // One row short of 21. Every line is valid in itself, so the refusal has to come from the
    // count.
    std::string twenty = cheat_lines(std::string(20, '0'));
    // Rows 0 to 2 are valid and row 3 holds 2, which is neither off nor on. The bad value must be
    // reported before the shortage of rows.
    std::string row_3_two = cheat_lines("0002");
    const Case cases[] = {
        {"", "invalid cheat preference"},
        {"cheat-preferences=2\n", "invalid cheat preference"},
        {"show-cheat-menu=2\n", "invalid cheat preference"},
        {"show-cheat-menu=1 \n", "invalid cheat preference"},
        {"show-cheat-menu=1\n" + twenty, "incomplete cheat preferences"},
        {"show-cheat-menu=1\n" + row_3_two, "invalid cheat setting"},
        {"show-cheat-menu=1\ncheat-0=0\ncheat-1=0\ncheat-2=0\ncheat-03=1\n", "invalid cheat setting"},
        {"show-cheat-menu=1\ncheat-1=0\n", "invalid cheat setting"},
        {"show-cheat-menu=1\n" + cheat_lines(kAllOff) + "cheat-21=0\n", "extra cheat preferences"},
    };
    for (const Case& c : cases) {
        write(c.text);
        try {
            load_cheat_settings(path());
            // Reached when the load did not throw. ADD_FAILURE records the failure without
            // throwing, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.sentence) << c.text;
        }
    }
}

// The same path is tried twice: first with nothing there, which gives a store with the menu off,
// then as a folder, which is refused. Absence is a normal first start, while something that is not
// a file is an error.
TEST_F(CheatSettingsFiles, AMissingFileIsTheDefaultsAndAFolderIsNotAFile) {
    std::unique_ptr<CheatStore> store = load_cheat_settings(path());
    EXPECT_FALSE(store->snapshot().menu);
    std::filesystem::create_directory(path());
    // EXPECT_THROW looks at the type alone, so the inner handler compares the sentence and throws
    // the same exception on to it.
    EXPECT_THROW(
        {
            try {
                load_cheat_settings(path());
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "cheat preference is not a regular file");
                throw;
            }
        },
        std::runtime_error);
}

// The companion file is taken whole or not at all. A header that disagrees with the settings file,
// a wrong count or one bad number leaves all 21 values unknown, and the load itself still
// succeeds.
TEST_F(CheatSettingsFiles, TakesTheValuesOnlyWhenTheyMatchTheFlags) {
    // Menu on and row 0 on, the other twenty rows off. The header below has to repeat exactly
    // these flags to be accepted.
    const std::string settings = "cheat-preferences=2\nshow-cheat-menu=1\n" + cheat_lines("1" + std::string(20, '0'));
    // After the colon come 22 digits: the menu flag first, then the 21 rows. Here that is 1 for
    // the menu, 1 for row 0 and twenty zeros. The "other flags" case changes just the menu digit
    // to 0.
    const std::string header = "native-values=1:11" + std::string(20, '0') + "\n";
    std::string values;
    // Each row's value is its own number, except 22 for row 6 and 65535 for row 9. The last line
    // is "20", so cutting at the last "20\n" removes exactly row 20: one case stops there and
    // another puts 256 in its place. 65535 is accepted although 256 is not, because it is what an
    // unknown value is written as.
    for (int row = 0; row < 21; ++row) values += std::to_string(row == 6 ? 22 : (row == 9 ? 65535 : row)) + "\n";
    struct Case {
        const char* what;
        std::string values_text;
        bool taken;
    };
    const Case cases[] = {
        {"matching", header + values, true},
        {"other flags", "native-values=1:01" + std::string(20, '0') + "\n" + values, false},
        {"256", header + values.substr(0, values.rfind("20\n")) + "256\n", false},
        {"an extra value", header + values + "1\n", false},
        {"one missing", header + values.substr(0, values.rfind("20\n")), false},
        {"a sign", header + "-" + values, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each case, so that the companion text is the one thing that differs.
        write(settings);
        scratch_.write("cheats.cfg.values", c.values_text);
        const CheatSettings loaded = load_cheat_settings(path())->snapshot();
        if (c.taken) {
            EXPECT_EQ(loaded.values[6], 22);
            EXPECT_EQ(loaded.values[9], 65535);
            EXPECT_EQ(loaded.values[20], 20);
        } else {
            EXPECT_EQ(loaded.values, CheatSettings::filled_unknown());
        }
    }
}

// Goes through the whole cycle: load a file in the older form, change one row, save, compare both
// files byte for byte, and load them again. The older meaning of rows 7 and 16 must be converted
// once on loading and not a second time.
TEST_F(CheatSettingsFiles, SavesBothFilesInTheirFormAndBumpsTheRevision) {
    std::string old_row_7 = kAllOff;
    old_row_7[7] = '1';
    // An old file: its rows 7 and 16 said "disabled", so 1 there is "not selected" and 0 is selected.
    write("show-cheat-menu=1\n" + cheat_lines(old_row_7));
    std::unique_ptr<CheatStore> store = load_cheat_settings(path());
    CheatSettings settings = store->snapshot();
    EXPECT_FALSE(settings.selected[7]);
    EXPECT_TRUE(settings.selected[16]);
    settings.selected[17] = true;
    settings.values[17] = 2;
    std::string error;
    // save_cheat_settings does not get a lock from its arguments; the caller holds the store's
    // mutex, here from before the save until the end of the test.
    std::lock_guard lock(store->mutex());
    ASSERT_TRUE(save_cheat_settings(*store, settings, error)) << error;
    EXPECT_EQ(store->revision(), 2u);
    // Rows 16 and 17 are on: 16 because the older file had 0 there, 17 because the test selected
    // it. Row 7 is written as 0 although the older file had 1, since the format line now gives
    // every row its direct meaning.
    EXPECT_EQ(read_file(path()), "cheat-preferences=2\nshow-cheat-menu=1\n" + cheat_lines("000000000000000011000"));
    std::string values = "native-values=1:1000000000000000011000\n";
    // Row 17 is the one row with a known value. The others are still unknown and are written as
    // 65535, so the file keeps one line per row.
    for (int row = 0; row < 21; ++row) values += row == 17 ? "2\n" : "65535\n";
    EXPECT_EQ(read_file(scratch_ / "cheats.cfg.values"), values);
    // After a successful save neither staging name may remain.
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "cheats.cfg.pending"));
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "cheats.cfg.values.pending"));
    // What was saved loads back whole, values included.
    const CheatSettings again = load_cheat_settings(path())->snapshot();
    // Equal flags show that the format line was honoured on the second load; without it rows 7 and
    // 16 would come back reversed.
    EXPECT_EQ(again.selected, settings.selected);
    EXPECT_EQ(again.values, settings.values);
}

// Both staging names are already taken before the save, as they would be if a process had stopped
// halfway. The save has to replace them and still end with a complete settings file.
TEST_F(CheatSettingsFiles, StagingFilesLeftByAnInterruptedSaveNoLongerBlockSavingDeviation) {
    scratch_.write("cheats.cfg.pending", "half");
    scratch_.write("cheats.cfg.values.pending", "half");
    // Built directly from the path instead of being loaded, so it holds the defaults and the
    // settings file does not exist yet.
    CheatStore store(path());
    std::string error;
    std::lock_guard lock(store.mutex());
    EXPECT_TRUE(save_cheat_settings(store, CheatSettings{}, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "cheats.cfg.pending"));
    // The format line with its line end is exactly 20 characters long, so this compares the first
    // line and shows that "half" did not end up in the target.
    EXPECT_EQ(read_file(path()).substr(0, 20), "cheat-preferences=2\n");
}

// A failed save must report a sentence and change nothing in memory. Each case blocks a different
// step: no path at all, a target that is not a regular file, and a companion name occupied by a
// folder.
TEST_F(CheatSettingsFiles, ASaveThatCannotWriteLeavesTheStoreAndFilesAsTheyWere) {
    struct Case {
        const char* what;
        // Puts the obstacle in place just before the save. The link points at a name that does not
        // exist, so it must be recognised as a link and not be taken for an absent file.
        std::function<void()> prepare;
        std::filesystem::path store_path;
        const char* sentence;
    };
    const Case cases[] = {
        {"no path", [] {}, {}, "no cheat preference path"},
        {"target is a link", [this] { std::filesystem::create_symlink(scratch_ / "elsewhere", path()); }, path(),
         "cheat preference is not a regular file"},
        {"values file is a folder", [this] { std::filesystem::create_directory(scratch_ / "cheats.cfg.values"); },
         path(), "native cheat values are not writable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the obstacle of the case before. remove_all accepts a path that is not there and
        // removes a link itself, not what it points to.
        std::filesystem::remove_all(path());
        std::filesystem::remove_all(scratch_ / "cheats.cfg.values");
        c.prepare();
        CheatStore store(c.store_path);
        CheatSettings settings;
        // Differs from the default, so the check of kept.menu below can tell whether the refused
        // settings got into the store.
        settings.menu = true;
        std::string error;
        {
            // The lock lasts for the save alone and is gone before the store is asked for its
            // snapshot.
            std::lock_guard lock(store.mutex());
            EXPECT_FALSE(save_cheat_settings(store, settings, error));
        }
        EXPECT_EQ(error, c.sentence);
        const auto [kept, revision] = store.snapshot_with_revision();
        EXPECT_FALSE(kept.menu);
        // The revision must not move either, since it is what tells the guest side that there is
        // something new to write.
        EXPECT_EQ(revision, 1u);
    }
}

// Runs twice in the same folder. The first pass moves the refused file to ".damaged"; the second
// finds that name taken and has to use ".damaged-1" instead of overwriting the earlier copy.
TEST_F(CheatSettingsFiles, ADamagedFileIsKeptUntilTheFirstSaveMovesItAsideDeviation) {
    for (const char* aside : {"cheats.cfg.damaged", "cheats.cfg.damaged-1"}) {
        write("show-cheat-menu=7\n");
        std::unique_ptr<CheatStore> store = load_cheat_settings_or_defaults(path());
        EXPECT_EQ(store->refused_because(), "invalid cheat preference");
        EXPECT_FALSE(store->snapshot().menu);
        // Loading alone leaves the refused file untouched. It is moved when a save needs its
        // place.
        EXPECT_EQ(read_file(path()), "show-cheat-menu=7\n");
        std::string error;
        // Declared after the store, so it is released first at the end of the pass and the mutex
        // is still alive then.
        std::lock_guard lock(store->mutex());
        ASSERT_TRUE(save_cheat_settings(*store, CheatSettings{}, error)) << error;
        EXPECT_EQ(read_file(scratch_ / aside), "show-cheat-menu=7\n");
        // Once the file has been set aside the refusal is over, and later saves have nothing left
        // to preserve.
        EXPECT_FALSE(store->refused_because());
    }
}

// ----- guest memory -----

constexpr std::uint32_t kBase = 0x80000000u;

// Gives each test an untouched guest memory and a new current store, and goes through apply() and
// save() as the game side would. The apply state and the current store are shared by the whole
// process, so they are reset for each test.
class CheatSettingsGuest : public testing::Test {
protected:
    void SetUp() override {
        // Every store starts at revision 1, so the first save of each test gives revision 2 again.
        // An apply state kept from the test before could take that number for one it had already
        // written.
        cheat_apply_state() = {};
        set_current_cheat_store(std::make_unique<CheatStore>(scratch_ / "cheats.cfg"));
    }
    void TearDown() override { set_current_cheat_store(nullptr); }

    // Guest words lie in memory with their bytes reversed, so a single byte is found by flipping
    // the two lowest address bits: 0x801427A0 is offset 0x1427A0 and is read at 0x1427A3.
    std::uint8_t byte(std::uint32_t address) const { return rdram_[(address - kBase) ^ 3]; }
    // Flipping bit 1 finds the halfword inside its reversed word, and its low byte comes first:
    // 0x801164A4 is read from offsets 0x1164A6 and 0x1164A7. The address must be even.
    std::uint16_t halfword(std::uint32_t address) const {
        const std::uint32_t at = (address - kBase) ^ 2;
        return static_cast<std::uint16_t>(rdram_[at] | rdram_[at + 1] << 8);
    }
    // The guest keeps one halfword per cheat id in a table. Id 0x14 lies 0x28 bytes in, at
    // 0x801164CC. Ids are not row numbers: row 6 has id 0x14.
    std::uint16_t value_of_id(int id) const { return halfword(0x801164A4u + 2 * id); }

    // Stores the settings as the current revision and raises it by one. It returns nothing because
    // ASSERT_TRUE can only be used in a function without a result; a failure ends this helper, not
    // the test that called it.
    void save(const CheatSettings& settings) {
        CheatStore& store = *current_cheat_store();
        std::string error;
        std::lock_guard lock(store.mutex());
        ASSERT_TRUE(save_cheat_settings(store, settings, error)) << error;
    }
    // Returns what the call printed. The tests use this as their signal: a line means the guest
    // was written, an empty string means the call found nothing to do.
    std::string apply(bool force = false) {
        testing::internal::CaptureStdout();
        apply_cheat_settings(rdram_.data(), force);
        return testing::internal::GetCapturedStdout();
    }

    test_support::ScratchFolder scratch_;
    // Covers guest addresses up to 0x80200000, past the highest one used here. The fill 0xAA is
    // neither an on nor an off value in these tests, so a byte that was not written shows up.
    std::vector<std::uint8_t> rdram_ = std::vector<std::uint8_t>(0x200000, 0xAA);
};

// None of the three rows has a known in-game value, so each gets its on value. A selected cheat
// reaches up to three places: its own guest byte, a flag byte by id and a value halfword by id.
TEST_F(CheatSettingsGuest, FogColourAndSuperTiresReachTheirBytesAndHalfwords) {
    CheatSettings settings;
    settings.menu = true;
    settings.selected[6] = true;   // FOG COLOR, no in-game value known
    settings.selected[17] = true;  // SUPER TIRES
    settings.selected[7] = true;   // CAR COLLISIONS disabled: on value 0
    save(settings);
    EXPECT_EQ(apply(),
              "CHEAT_SETTINGS_DIRECT_APPLIED: revision=2 menu=1 selected=3; title/game thread; no input "
              "playback\n");
    EXPECT_EQ(byte(0x801427A0u), 19);
    EXPECT_EQ(value_of_id(0x14), 1);  // 19 - 18
    // The halfword is not always a copy of the byte: here the byte is 2 and the halfword 1, as 19
    // goes with 1 for the fog colour.
    EXPECT_EQ(byte(0x80142DB0u), 2);
    EXPECT_EQ(value_of_id(0x0A), 1);
    EXPECT_EQ(byte(0x8017A4D8u), 0);
    EXPECT_EQ(value_of_id(0x00), 0);
    EXPECT_EQ(byte(0x8013F2FCu), 1);  // BRAKES not selected: off value 1
    EXPECT_EQ(value_of_id(0x0F), 0);  // ALL TRACKS off, no guest byte
    // The flag bytes start at 0x8011648C with one per id, so id 0x14 is at 0x801164A0. The byte
    // after it, 0x801164A1, follows the menu: it is 1 here and 0 once the menu is turned off.
    EXPECT_EQ(byte(0x8011648Cu + 0x14), 1);
    EXPECT_EQ(byte(0x801164A1u), 1);
}

// The row is still selected, but the value the player had in the game is restored instead of the
// default 19. Both places follow it: the byte is 23 and the halfword 23 - 18 = 5.
TEST_F(CheatSettingsGuest, AKnownInGameValueWinsOverTheOnValue) {
    CheatSettings settings;
    settings.menu = true;
    settings.selected[6] = true;
    settings.values[6] = 23;
    save(settings);
    apply();
    EXPECT_EQ(byte(0x801427A0u), 23);
    EXPECT_EQ(value_of_id(0x14), 5);
}

TEST_F(CheatSettingsGuest, EachRevisionIsWrittenOnceUnlessForced) {
    CheatSettings settings;
    settings.menu = true;
    settings.selected[13] = true;
    save(settings);
    EXPECT_FALSE(apply().empty());
    // Stands for the game changing the byte after the cheats were applied. The second call must
    // leave it alone because the revision is unchanged; the forced one puts 1 back.
    rdram_[(0x80142B00u - kBase) ^ 3] = 0x55;
    EXPECT_EQ(apply(), "");
    EXPECT_EQ(byte(0x80142B00u), 0x55);
    EXPECT_FALSE(apply(true).empty());
    EXPECT_EQ(byte(0x80142B00u), 1);
}

// Row 13 stays selected throughout, so the zeros come from the menu and not from the row. The
// three saves give revisions 2, 3 and 4, of which the last one must not write.
TEST_F(CheatSettingsGuest, TurningTheMenuOffWritesTheOffValuesOnce) {
    CheatSettings settings;
    settings.menu = true;
    settings.selected[13] = true;
    save(settings);
    apply();
    settings.menu = false;
    save(settings);
    EXPECT_NE(apply().find("menu=0"), std::string::npos);
    EXPECT_EQ(byte(0x80142B00u), 0);
    EXPECT_EQ(byte(0x8011648Cu + 0x06), 0);
    EXPECT_EQ(byte(0x801164A1u), 0);
    // Saving equal settings still raises the revision, so the silence checked below cannot be
    // explained by an old revision number.
    save(settings);
    rdram_[(0x80142B00u - kBase) ^ 3] = 0x55;
    EXPECT_EQ(apply(), "");  // a new revision, but the menu stayed off
    EXPECT_EQ(byte(0x80142B00u), 0x55);
}

// Compares two readings of the game's values and carries a difference into the settings: the new
// value is stored and the row is selected or cleared by it. The result tells the caller whether
// the settings changed.
TEST_F(CheatSettingsGuest, GameChangesMergeIntoTheSettings) {
    NativeCheatValues before{};
    for (std::size_t row = 0; row < before.size(); ++row) before[row] = native_cheats[row].off;
    struct Case {
        int row;
        std::uint16_t after;
        bool selected;
    };
    // For row 17 the value 2 selects and 1 clears. Row 7 is selected by 0, because its cheat
    // disables something. Row 6 is selected by 21 although its default on value is 19, so a value
    // need not equal the on value to count.
    for (const Case c : {Case{17, 2, true}, Case{17, 1, false}, Case{7, 0, true}, Case{6, 21, true}}) {
        CheatSettings settings;
        settings.menu = true;
        NativeCheatValues after = before;
        after[static_cast<std::size_t>(c.row)] = c.after;
        EXPECT_TRUE(merge_native_cheat_values(settings, before, after));
        EXPECT_EQ(settings.selected[static_cast<std::size_t>(c.row)], c.selected) << c.row << " " << c.after;
        EXPECT_EQ(settings.values[static_cast<std::size_t>(c.row)], c.after);
        // With equal readings there is nothing to merge, so a caller that polls does not save
        // again and again.
        EXPECT_FALSE(merge_native_cheat_values(settings, after, after));
    }
    CheatSettings menu_off;
    // The same change that selected row 17 above is ignored here, because default settings have
    // the menu off.
    NativeCheatValues after = before;
    after[17] = 2;
    EXPECT_FALSE(merge_native_cheat_values(menu_off, before, after));
    EXPECT_FALSE(menu_off.selected[17]);
}

TEST_F(CheatSettingsGuest, ReadsTheGuestByteOrTheValueHalfword) {
    // Row 6 has a guest byte of its own, so its value must come from there and not from the
    // halfword table.
    rdram_[(0x801427A0u - kBase) ^ 3] = 22;
    // Id 0x03 is at 0x801164AA, which is offset 0x1164A8 after the flip. The low byte is set here
    // and the high byte on the next line; without the second write the fill would make the
    // halfword 0xAA01.
    rdram_[(0x801164A4u + 2 * 0x03 - kBase) ^ 2] = 1;  // TRACK ORIENTATION has no byte of its own
    rdram_[((0x801164A4u + 2 * 0x03 - kBase) ^ 2) + 1] = 0;
    const NativeCheatValues values = read_native_cheat_values(rdram_.data());
    EXPECT_EQ(values[6], 22);
    EXPECT_EQ(values[10], 1);
    // This row was not set up, so the fill comes back. 0xAA and not 0xAAAA shows that one byte was
    // read.
    EXPECT_EQ(values[13], 0xAA);
}

}  // namespace
