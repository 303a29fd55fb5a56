// The race settings screen frame by frame against recording fakes of its neighbours (the set-up
// and teardown, the display driver, the save-data calls, sounds, the map and preview drivers):
// each item kind's wrap and step, the mirror setting with the secret buttons held, the
// direction swap, game types 2 and 3, track steps round the selectable tracks, the list window,
// the item rules, leaving forward and back, a pulled pak, an abort and the return path.
#include "game/frontend/race_settings_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/frontend/race_settings_records.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/save_handle_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace frontend_test {
namespace {

using runtime::mem_s16;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// The constructor puts this value in g_game_mode. The return path test also puts it in
// g_game_mode_return, where the screen recognises its own mode.
constexpr std::uint32_t kScreenMode = 0x80;
constexpr std::uint32_t kLinks = 0x80600000u;    // player p's save link cell at +0x100 p
constexpr std::uint32_t kEntries = 0x80601000u;  // its save entry
// Handles and save data are reached through one more pointer than entries: an entry field holds
// the address of a cell, and the cell holds the address of the block. Cells are 4 bytes apart per
// player.
constexpr std::uint32_t kHandleCells = 0x80602000u;
constexpr std::uint32_t kHandles = 0x80603000u;
constexpr std::uint32_t kDataCells = 0x80604000u;
constexpr std::uint32_t kSaveData = 0x80605000u;  // 0x800 bytes a player

// The value the fake save data holds for setting n of track t.
std::int32_t stored(std::int32_t track, std::int32_t n) { return (track * 3 + n) % 7; }

// Drives the screen's frame routine over guest memory while recording fakes stand in for its
// neighbours. A test writes the state, runs one or more frames, then reads memory back or compares
// the call log. Both the order and the arguments of logged calls count as results. The fakes do
// little beyond logging, so whatever they would normally change has to be written by the test.
class RaceSettingsScreen : public ::testing::Test {
protected:
    RaceSettingsScreen() {
        test_support::GuestMachine::register_rows(game::race_settings_screen_rows());
        calls_.add("setup", game::routine::fe_race_settings_setup);
        // Setup raises the ready flag and teardown clears it, so the flag carries over between
        // frames. A frame after a teardown sets up again unless the test raises the flag itself.
        calls_.on("setup", [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            write_u8(rdram, game::g_settings_ready.address, 1);
        });
        calls_.add("teardown", game::routine::fe_race_settings_teardown);
        calls_.on("teardown", [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            write_u8(rdram, game::g_settings_ready.address, 0);
        });
        calls_.add("display", game::routine::fe_race_settings_display_update);
        // The request is only logged and g_game_mode keeps 0x80, so a test can run further frames
        // after the screen has asked to leave.
        calls_.add("mode", game::routine::mode_request, 1);
        calls_.add("choice", game::routine::menu_sound_choice, 1);
        calls_.add("adjust", game::routine::menu_sound_adjust, 1);
        calls_.add("sound", game::routine::sound_play, 4);
        calls_.add("init", game::routine::init_state_begin);
        // Logged as the address of the player's save link, the setting number and the value.
        calls_.add("store", game::routine::audio_bus_mix, 3);
        calls_.add("load", game::routine::reverb_setup, 2);
        // The answer depends on g_current_track at the moment of the call, so settings loaded
        // before the track changes come out with the old track's values.
        calls_.on("load", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::int32_t track = mem_s8(rdram, game::g_current_track.address);
            runtime::return_s32(ctx, stored(track, runtime::arg_s32(rdram, ctx, 1)));
        });
        calls_.add("choice_store", game::routine::menu_text_input, 3);
        calls_.add("pak", game::routine::pak_port_flag_0, 1);
        // Answers 1 for a single port. The players' ports are 0 to 3, so the default of 99 reports
        // no change anywhere.
        calls_.on("pak", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0) == changed_port_ ? 1 : 0);
        });
        calls_.add("owned", game::routine::grid_column_any_w19, 1);
        // Bit t of owned_ stands for track t. The default 0x7FFFF sets bits 0 to 18, one for each
        // of the 19 tracks made available below.
        calls_.on("owned", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, (owned_ >> runtime::arg_u32(rdram, ctx, 0) & 1) != 0 ? 1 : 0);
        });
        calls_.add("map_release", game::routine::fe_course_map_release);
        calls_.add("map_build", game::routine::fe_course_map_build);
        calls_.add("previews", game::routine::fe_track_previews_update);
        calls_.add("map", game::routine::fe_course_map_update);
        calls_.add("backdrop", game::routine::fe_backdrop_colour_update, 1);
        calls_.add("view_reset", game::routine::view_reset, 1);
        calls_.add("views", game::routine::views_update);

        write_u32(rdram(), game::g_game_mode.address, kScreenMode);
        // With 1 here a frame takes the ordinary path. Other values send it through the return
        // path covered by TheFirstFrameSetsUpAndTheReturnPathPassesOn.
        write_u32(rdram(), game::g_game_mode_return.address, 1);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u32(rdram(), game::g_fe_records_allowed.address, 1);
        for (std::uint32_t t = 0; t < 19; ++t) write_u8(rdram(), game::kTrackAvailable + t, 1);
        set_players(2);
        set_game_type(0);
        write_u8(rdram(), game::g_current_track.address, 1);
        // Equal to the current track, so the first frame of a test finds no track change and
        // stores no choice.
        write_u16(rdram(), game::g_settings_last_track.address, 1);
        write_u8(rdram(), game::g_settings_ready.address, 1);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // Builds the pointer chains for all four players whatever the count, so a test that only needs
    // another count can write g_player_count alone. For player 1 the record leads to link
    // 0x80600100, then entry 0x80601100. From there cell 0x80602004 leads to handle 0x80603100
    // with port 1, and cell 0x80604004 leads to save data at 0x80605800.
    void set_players(std::int16_t count) {
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(count));
        for (std::uint32_t p = 0; p < 4; ++p) {
            write_u32(rdram(), game::player_record(p) + game::player_field::kSaveContext, link(p));
            write_u32(rdram(), link(p), kEntries + 0x100 * p);
            write_u32(rdram(), kEntries + 0x100 * p + game::save_entry::kNoteHandle, kHandleCells + 4 * p);
            write_u32(rdram(), kHandleCells + 4 * p, kHandles + 0x100 * p);
            write_u8(rdram(), kHandles + 0x100 * p + game::handle_field::kPort, static_cast<std::uint8_t>(p));
            write_u32(rdram(), kEntries + 0x100 * p + game::save_entry::kSaveData, kDataCells + 4 * p);
            write_u32(rdram(), kDataCells + 4 * p, kSaveData + 0x800 * p);
        }
    }
    static std::uint32_t link(std::uint32_t p) { return kLinks + 0x100 * p; }
    // Every kind in the table of game type `type`.
    void set_game_type(std::int32_t type, std::uint32_t offered = 0x1FFFFF) {
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
        // The table has 21 words per game type, one per kind, and bit k of `offered` becomes word
        // k. Type 3, kind 20 lies at byte 4 * (21 * 3 + 20) = 332. Rows of other types keep their
        // contents.
        for (std::uint32_t k = 0; k < 21; ++k) {
            write_u32(rdram(), game::kSettingsItemTable + 4 * (21 * static_cast<std::uint32_t>(type) + k),
                      offered >> k & 1);
        }
    }
    // The list as the display driver would leave it.
    void set_list(std::vector<std::int16_t> kinds, std::int16_t cursor = 0, std::int16_t first = 0) {
        for (std::uint32_t i = 0; i < kinds.size(); ++i) {
            write_u16(rdram(), game::g_settings_items.address + 2 * i, static_cast<std::uint16_t>(kinds[i]));
        }
        // As the display driver is a fake, nothing rebuilds the list during a frame, and these
        // rows stay until the next set_list. An empty list sets only the count to 0 and leaves the
        // old kinds in the array.
        write_u16(rdram(), game::g_settings_item_count.address, static_cast<std::uint16_t>(kinds.size()));
        write_u16(rdram(), game::g_settings_cursor.address, static_cast<std::uint16_t>(cursor));
        write_u16(rdram(), game::g_settings_first_row.address, static_cast<std::uint16_t>(first));
    }
    void set_setting(std::int32_t n, std::int32_t value) {
        write_u8(rdram(), game::g_settings.address + static_cast<std::uint32_t>(n), static_cast<std::uint8_t>(value));
    }
    // Settings are signed bytes: -3 is written as 0xFD and reads back as -3, while the largest
    // value in the step cases, 100, still fits.
    std::int32_t setting(std::int32_t n) {
        return mem_s8(rdram(), game::g_settings.address + static_cast<std::uint32_t>(n));
    }
    // All three button words are rewritten on each call, so no button carries over from an earlier
    // frame. `pressed` drives leaving, `repeat` moves the cursor or steps a value, and `held`
    // carries the cursor button that turns a repeated direction into an adjustment.
    void frame(std::uint32_t pressed = 0, std::uint32_t held = 0, std::uint32_t repeat = 0) {
        write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        write_u32(rdram(), game::g_menu_buttons_held.address, held);
        write_u32(rdram(), game::g_menu_buttons_repeat.address, repeat);
        machine_.call().call(game::routine::overlay_a_func_8038E5DC);
    }
    // An adjustment of the row under the cursor: a cursor button held, the direction repeating.
    void adjust(std::int32_t direction) { frame(0, 0x80, direction < 0 ? 0x1000 : 0x2000); }
    // One adjustment of the single row `kind` from `value`.
    std::int32_t adjusted(std::int32_t kind, std::int32_t setting_number, std::int32_t value, std::int32_t direction) {
        // set_list also puts the cursor back on row 0, so the one row given is the row adjusted.
        set_list({static_cast<std::int16_t>(kind)});
        set_setting(setting_number, value);
        adjust(direction);
        return setting(setting_number);
    }
    // Keeps the chosen calls in the order they were logged, so comparing with an expected list
    // checks order as well as arguments. The name is the text before the bracket; a call logged
    // without arguments has no bracket and is compared whole.
    Log picked(const std::vector<std::string>& names) {
        Log out;
        for (const std::string& call : calls_.log()) {
            const std::string name = call.substr(0, call.find('('));
            if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(call);
        }
        return out;
    }
    // The kind is the second argument; the first is passed as 0.
    std::uint32_t enabled(std::int32_t kind) {
        return machine_.call().u32(0).s32(kind).call(game::routine::fe_race_settings_item_enabled);
    }
    std::uint32_t selectable(std::int32_t track) {
        return machine_.call().s32(track).call(game::routine::fe_track_selectable);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t changed_port_ = 99;
    std::uint32_t owned_ = 0x7FFFF;
};

// The stores of settings 21..40 into player p's save data.
Log stores_of(std::uint32_t p, const std::vector<std::int32_t>& values) {
    // Addresses are logged as signed numbers, so player 0's link 0x80600000 appears as -2141192192
    // and player 1's as -2141191936. values[0] belongs to setting 21, so the vector must hold 20
    // entries.
    Log out;
    for (std::int32_t n = 21; n <= 40; ++n) {
        out.push_back("store(" + std::to_string(static_cast<std::int32_t>(0x80600000u + 0x100 * p)) + "," +
                      std::to_string(n) + "," + std::to_string(values[static_cast<std::size_t>(n - 21)]) + ")");
    }
    return out;
}

// `setting` is the index into g_settings that the kind changes, which differs from the kind: kind
// 2 changes setting 21.
struct StepCase {
    std::int32_t kind, setting, from, direction, to;
};

// The cases fix each row's range by stepping over its ends. Kind 9 moves in fives from 5 to 50, so
// 50 goes up to 5 and 20 to 25. Kind 4 is a switch: 7 counts as set and becomes 0 even when
// lowered. Kinds 0 and 13 have tests of their own.
TEST_F(RaceSettingsScreen, EachKindWrapsAndStepsItsOwnSetting) {
    const StepCase cases[] = {
        {1, 25, 1, +1, 0},
        {1, 25, 0, -1, 1},
        {2, 21, 8, +1, 1},
        {2, 21, 1, -1, 8},
        {3, 32, 2, +1, 0},
        {4, 33, 0, +1, 1},
        {4, 33, 1, +1, 0},
        {4, 33, 7, -1, 0},
        {5, 34, 100, +1, 1},
        {5, 34, 1, -1, 100},
        {6, 35, 20, +1, 1},
        {7, 36, 50, +1, 1},
        {7, 36, 17, -1, 16},
        {8, 37, 0, -1, 1},
        {9, 38, 50, +1, 5},
        {9, 38, 5, -1, 50},
        {9, 38, 20, +1, 25},
        {10, 39, 1, -1, 20},
        {11, 40, 3, +1, 2},
        {14, 29, 3, +1, 0},
        {15, 30, 0, -1, 4},
        {16, 23, 3, +1, 0},
        {17, 22, 5, +1, 0},
        {18, 24, 0, -1, 5},
        {19, 26, 2, +1, 0},
        {20, 31, 0, +1, 1},
        {12, 27, 1, -1, 0},
        // A stored value outside the range continues at the end it went past.
        {2, 21, 40, +1, 1},
        {2, 21, -3, -1, 8},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " from " + std::to_string(c.from));
        EXPECT_EQ(adjusted(c.kind, c.setting, c.from, c.direction), c.to);
    }
}

TEST_F(RaceSettingsScreen, AnAdjustmentPlaysItsSoundReinitialisesAndStoresTheFirstPlayersSettings) {
    // Every setting holds its own number, so a value stored under the wrong setting would show.
    // Kind 5 changes setting 34, which goes from 34 to 33; the other nineteen must be stored
    // unchanged.
    for (std::int32_t n = 21; n <= 40; ++n) set_setting(n, n);
    set_list({5});
    calls_.clear();
    adjust(-1);
    std::vector<std::int32_t> values;
    for (std::int32_t n = 21; n <= 40; ++n) values.push_back(n == 34 ? 33 : n);
    // 4096 is 0x1000, the button that lowers. The sound and the reinitialisation come before the
    // twenty stores, and player 1 gets no store although two players are set.
    Log expected{"adjust(4096)", "init"};
    const Log stores = stores_of(0, values);
    expected.insert(expected.end(), stores.begin(), stores.end());
    EXPECT_EQ(picked({"adjust", "init", "store"}), expected);
}

TEST_F(RaceSettingsScreen, MirrorBecomesTwoOnlyWithTheSecretButtonsHeld) {
    // The mask 0x3C000 is bits 14 to 17, read from player 0's record and not from the menu button
    // words. With all four held, either direction gives 2. The later 0x1C000 lacks bit 17.
    write_u32(rdram(), game::player_record(0) + game::player_field::kHeld, 0x3C000);
    EXPECT_EQ(adjusted(13, 28, 0, +1), 2);
    EXPECT_EQ(adjusted(13, 28, 1, -1), 2);
    write_u32(rdram(), game::player_record(0) + game::player_field::kHeld, 0x1C000);
    // Without all four bits it toggles, 2 counting as set.
    EXPECT_EQ(adjusted(13, 28, 2, +1), 0);
    EXPECT_EQ(adjusted(13, 28, 0, +1), 1);
    // The map is built again for the new mirroring.
    calls_.clear();
    adjusted(13, 28, 0, +1);
    EXPECT_EQ(picked({"map_release", "map_build"}), (Log{"map_release", "map_build"}));
}

TEST_F(RaceSettingsScreen, TheMapDirectionFlipsTheSweepPhaseAndRebuildsTheMap) {
    // The new phase is 1 - phase, so 0.25 becomes 0.75. The exact comparison holds because the
    // preview update, which would advance the phase, is a fake here.
    runtime::write_f32(rdram(), game::g_sweep_phase.address, 0.25f);
    calls_.clear();
    EXPECT_EQ(adjusted(12, 27, 0, +1), 1);
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_sweep_phase.address), 0.75f);
    EXPECT_EQ(picked({"map_release", "map_build"}), (Log{"map_release", "map_build"}));
}

TEST_F(RaceSettingsScreen, TheSwappedDirectionRaisesOnTheLowerButton) {
    // Only the value 2 swaps the buttons: 5 lowered gives 6. With 1 the usual sense returns and 5
    // lowered gives 4.
    write_u8(rdram(), game::kMirrorSecondFlag, 2);
    EXPECT_EQ(adjusted(6, 35, 5, -1), 6);
    EXPECT_EQ(adjusted(6, 35, 5, +1), 4);
    write_u8(rdram(), game::kMirrorSecondFlag, 1);
    EXPECT_EQ(adjusted(6, 35, 5, -1), 4);
}

TEST_F(RaceSettingsScreen, NothingChangesWithoutARepeatedDirection) {
    set_list({6});
    set_setting(35, 5);
    calls_.clear();
    frame(0, 0x80, 0);        // a cursor button alone
    // The held word is 0x2000 and 0x80 together, but the repeat word has only 0x800. That button
    // normally moves the cursor with a sound, yet no sound is expected here either.
    frame(0, 0x2080, 0x800);  // a direction held in a frame without its repeat
    EXPECT_EQ(setting(35), 5);
    EXPECT_TRUE(picked({"adjust", "sound", "store", "init"}).empty());
}

TEST_F(RaceSettingsScreen, GameTypeTwoNeverChangesTheEntrantsRow) {
    set_game_type(2);
    calls_.clear();
    EXPECT_EQ(adjusted(2, 21, 4, +1), 4);
    EXPECT_TRUE(picked({"adjust", "store", "init"}).empty());
    // Another row still steps from 4 to 5, so the refusal belongs to kind 2 and not to the whole
    // game type.
    EXPECT_EQ(adjusted(6, 35, 4, +1), 5);
}

TEST_F(RaceSettingsScreen, GameTypeThreeChangesOnlyThePenaltyOfTheFirstCourseEntry) {
    set_game_type(3);
    write_u8(rdram(), game::kCoursePlayer, 1);
    // Kind 6 is refused and the adjustable flag reads 0; kind 20 below is accepted and sets it to
    // 1. The flag therefore follows the row under the cursor.
    EXPECT_EQ(adjusted(6, 35, 4, +1), 4);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_settings_adjustable.address), 0);
    EXPECT_EQ(adjusted(20, 31, 0, +1), 1);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_settings_adjustable.address), 1);
    // The penalty also goes to the save block of the player the course names.
    EXPECT_EQ(runtime::mem_u8(rdram(), kSaveData + 0x800 + 0x6F9), 1);
    // The course names player 1, whose byte is at 0x80605000 + 0x800 + 0x6F9 = 0x80605EF9. The
    // same offset in player 0's block must stay 0.
    EXPECT_EQ(runtime::mem_u8(rdram(), kSaveData + 0x6F9), 0);
    // At entry index 1 the penalty row is refused too: the value stays 1, where a switch would
    // have given 0.
    write_u8(rdram(), game::kCourseEntryIndex, 1);
    EXPECT_EQ(adjusted(20, 31, 1, +1), 1);
}

// `owned` is a bit mask by track number, as in owned_.
struct TrackCase {
    const char* name;
    std::int32_t type;
    std::uint32_t owned;
    std::int32_t from, direction, to;
};

// The search skips tracks that are not selectable and wraps at the ends of the game type's range.
// The mask 0b101001 owns tracks 0, 3 and 5, so a step up from 0 passes 1 and 2 and stops at 3.
// With nothing owned the search must still end after one round, leaving track 3 as it was.
TEST_F(RaceSettingsScreen, TrackStepsGoRoundTheSelectableTracksOnce) {
    const TrackCase cases[] = {
        {"next course", 0, 0x7FFFF, 2, +1, 3},
        {"last course wraps to the first", 0, 0x7FFFF, 5, +1, 0},
        {"first course wraps to the last", 1, 0x7FFFF, 0, -1, 5},
        {"unowned courses are skipped", 0, 0b101001, 0, +1, 3},
        {"type 4 wraps within 14..17", 4, 0x7FFFF, 17, +1, 14},
        {"type 6 wraps within 6..13", 6, 0x7FFFF, 6, -1, 13},
        {"type 5 has one track", 5, 0x7FFFF, 18, +1, 18},
        {"one selectable track stays", 0, 0b000100, 2, -1, 2},
        {"no selectable track keeps the start", 0, 0, 3, +1, 3},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_game_type(c.type);
        owned_ = c.owned;
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(c.from));
        // Starting with both track numbers equal means the frame sees only the change made by the
        // step itself.
        write_u16(rdram(), game::g_settings_last_track.address, static_cast<std::uint16_t>(c.from));
        // Kind 0 is the track row.
        set_list({0});
        adjust(c.direction);
        EXPECT_EQ(mem_s8(rdram(), game::g_current_track.address), c.to);
    }
}

TEST_F(RaceSettingsScreen, ATrackStepLoadsTheNewTracksSettingsAndStoresTheChoice) {
    write_u8(rdram(), game::g_ram_expanded.address, 0);
    set_list({0});
    calls_.clear();
    adjust(+1);
    ASSERT_EQ(mem_s8(rdram(), game::g_current_track.address), 2);
    // For setting 21 the fake gives (2 * 3 + 21) % 7 = 6 on track 2 but 3 on track 1. The two
    // tracks differ for every setting, so loading before the step would fail here.
    for (std::int32_t n = 21; n <= 40; ++n) EXPECT_EQ(setting(n), stored(2, n)) << n;
    EXPECT_EQ(mem_u32(rdram(), game::g_settings_panel_snap.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_preview_track.address), 2u);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_last_track.address), 2);
    // The choice is stored once for each of the two players, under game type 0 with track number
    // 2.
    EXPECT_EQ(picked({"choice_store"}), (Log{"choice_store(-2141192192,0,2)", "choice_store(-2141191936,0,2)"}));
}

struct ChoiceCase {
    std::int32_t type, track;
    std::int32_t stored;  // -1: nothing stored
};

// Track 15 in type 4 is stored as 15 - 14 = 1, and track 13 in type 6 as 13 - 6 = 7. Nothing is
// stored for a track outside the type's range, such as track 3 in type 4, nor in the cases of
// types 3, 5 and 7.
TEST_F(RaceSettingsScreen, TheTrackChoiceIsStoredRelativeToTheGameTypesFirstTrack) {
    const ChoiceCase cases[] = {{0, 4, 4},  {2, 5, 5},   {4, 15, 1}, {6, 13, 7}, {1, 7, -1},
                                {3, 2, -1}, {5, 18, -1}, {4, 3, -1}, {7, 1, -1}};
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.track));
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.type));
        // Only the current track is written, so it differs from g_settings_last_track and the next
        // frame treats it as a change. Each case needs a track other than the one before it, or no
        // change would be seen.
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(c.track));
        set_list({6});
        calls_.clear();
        frame();
        const Log stores = picked({"choice_store"});
        if (c.stored < 0) {
            EXPECT_TRUE(stores.empty());
        } else {
            EXPECT_EQ(
                stores,
                (Log{"choice_store(-2141192192," + std::to_string(c.type) + "," + std::to_string(c.stored) + ")",
                     "choice_store(-2141191936," + std::to_string(c.type) + "," + std::to_string(c.stored) + ")"}));
        }
        EXPECT_EQ(mem_u32(rdram(), game::g_preview_track.address), static_cast<std::uint32_t>(c.track));
        // The log is not cleared between the two frames, so an equal count shows that the second
        // frame added no store.
        frame();
        EXPECT_TRUE(picked({"choice_store"}).size() == stores.size()) << "stored once per change";
    }
}

// The window of four rows the screen keeps around the cursor, worked out on its own.
std::int32_t window(std::int32_t first, std::int32_t cursor, std::int32_t count) {
    // The first two steps keep the cursor on the second or third visible row, and the last two
    // keep the window inside the list. With 10 rows, cursor 9 and first row 5, the value goes 5,
    // 7, 6 and stays 6, showing rows 6 to 9. The limit at 0 must come last, because count - 4 is
    // negative for a list shorter than four rows.
    first = std::min(first, cursor - 1);
    first = std::max(first, cursor - 2);
    first = std::min(first, count - 4);
    return std::max(first, 0);
}

// Eleven moves down and three up cross both ends of each list. With 10 rows the cursor reaches 1
// after the eleventh move, then goes to 0, 9 and 8; on the wrap to 9 the window jumps from row 0
// to row 6.
TEST_F(RaceSettingsScreen, TheCursorWrapsAndTheWindowFollowsIt) {
    for (const std::int16_t count : {1, 3, 10}) {
        SCOPED_TRACE(count);
        std::vector<std::int16_t> kinds;
        for (std::int16_t k = 0; k < count; ++k) kinds.push_back(k);
        set_list(kinds);
        std::int32_t cursor = 0;
        std::int32_t first = 0;
        // Down through the list and round, then back up past the top.
        const std::vector<std::int32_t> moves{+1, +1, +1, +1, +1, +1, +1, +1, +1, +1, +1, -1, -1, -1};
        for (const std::int32_t move : moves) {
            frame(0, 0, move < 0 ? 0x400 : 0x800);
            cursor += move;
            if (cursor < 0) cursor = count - 1;
            if (cursor >= count) cursor = 0;
            first = window(first, cursor, count);
            ASSERT_EQ(mem_s16(rdram(), game::g_settings_cursor.address), cursor);
            ASSERT_EQ(mem_s16(rdram(), game::g_settings_first_row.address), first);
        }
    }
    // Moving up plays sound 40 and moving down plays 39.
    calls_.clear();
    frame(0, 0, 0x400);
    frame(0, 0, 0x800);
    EXPECT_EQ(picked({"sound"}), (Log{"sound(40,0,1,0)", "sound(39,0,1,0)"}));
}

TEST_F(RaceSettingsScreen, AnEmptyListKeepsTheCursorOnRowZeroAndChangesNothing) {
    // With a count of 0, wrapping to count - 1 would give -1, so the cursor has to be held at 0.
    // The adjustment that follows must not act on a kind left in the array.
    set_list({});
    frame(0, 0, 0x400);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_cursor.address), 0);
    frame(0, 0x80, 0x2000);
    EXPECT_TRUE(picked({"adjust", "store"}).empty());
}

TEST_F(RaceSettingsScreen, LeavingForwardStoresEveryPlayersSettingsAfterTheTeardown) {
    for (std::int32_t n = 21; n <= 40; ++n) set_setting(n, 40 - n);
    set_list({6});
    calls_.clear();
    frame(0x3);
    std::vector<std::int32_t> values;
    for (std::int32_t n = 21; n <= 40; ++n) values.push_back(40 - n);
    // The mode is requested before the teardown, and the stores follow it: all twenty settings of
    // player 0, then those of player 1. Players 2 and 3 have links too, but the count of 2 leaves
    // them out.
    Log expected{"choice(3)", "mode(256)", "teardown"};
    for (std::uint32_t p = 0; p < 2; ++p) {
        const Log stores = stores_of(p, values);
        expected.insert(expected.end(), stores.begin(), stores.end());
    }
    EXPECT_EQ(picked({"choice", "mode", "teardown", "store"}), expected);
    // The frame that leaves does not go on to update the previews or the map.
    EXPECT_TRUE(picked({"previews", "map"}).empty());
}

TEST_F(RaceSettingsScreen, WithoutTheMemoryExpansionTrackFiveRefusesToLeaveForward) {
    write_u8(rdram(), game::g_ram_expanded.address, 0);
    write_u8(rdram(), game::g_current_track.address, 5);
    write_u16(rdram(), game::g_settings_last_track.address, 5);
    set_list({0, 6}, 0);
    calls_.clear();
    // The forward button and a cursor move arrive in the same frame, and both are refused. The
    // list has two rows, so an accepted move would have put the cursor on row 1. The previews and
    // map still run because the screen stays open.
    frame(0x2, 0, 0x800);
    EXPECT_TRUE(picked({"choice", "mode", "teardown", "sound"}).empty());
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_cursor.address), 0) << "the cursor stays on the track row";
    EXPECT_EQ(picked({"previews", "map"}), (Log{"previews", "map"}));
}

TEST_F(RaceSettingsScreen, LeavingBackGoesToTheGameTypeOrTheProgressScreen) {
    calls_.clear();
    frame(0x4);
    // Going back tears down before asking for the mode, the reverse of leaving forward. Mode 64 is
    // 0x40; for game type 3 the request is 16384, which is 0x4000.
    EXPECT_EQ(picked({"sound", "teardown", "mode"}), (Log{"sound(38,0,1,0)", "teardown", "mode(64)"}));
    set_game_type(3);
    // The teardown of the previous frame cleared the flag; raising it lets this frame start on a
    // screen that is already set up.
    write_u8(rdram(), game::g_settings_ready.address, 1);
    calls_.clear();
    frame(0x4);
    EXPECT_EQ(picked({"mode"}), (Log{"mode(16384)"}));
}

TEST_F(RaceSettingsScreen, APulledPakOrAnAbortEndsTheScreenBeforeAnyInput) {
    // Port 1 belongs to the second of the two players, so the check is not limited to the first.
    // The forward buttons are pressed in the same frame and must have no effect.
    changed_port_ = 1;
    calls_.clear();
    frame(0x3);
    EXPECT_EQ(picked({"teardown", "mode", "choice", "store"}), (Log{"teardown", "mode(32)"}));
    changed_port_ = 99;
    write_u8(rdram(), game::g_screen_abort.address, 1);
    calls_.clear();
    frame(0x3);
    // Setup appears first because the teardown of the pulled pak frame cleared the ready flag. The
    // abort is acted on after that, again ahead of the forward buttons.
    EXPECT_EQ(picked({"setup", "teardown", "mode", "choice"}), (Log{"setup", "teardown", "mode(4)"}));
}

TEST_F(RaceSettingsScreen, TheFirstFrameSetsUpAndTheReturnPathPassesOn) {
    write_u8(rdram(), game::g_settings_ready.address, 0);
    calls_.clear();
    frame();
    // The display update comes right after the setup, so the list exists before the rest of the
    // frame runs.
    EXPECT_EQ(picked({"setup", "display", "previews", "map", "backdrop", "view_reset", "views"}),
              (Log{"setup", "display", "previews", "map", "backdrop(0)", "view_reset(1)", "views"}));
    write_u32(rdram(), game::g_game_mode_return.address, 0x4000);
    calls_.clear();
    frame();
    // The whole log is compared here: with 0x4000 as the return value the frame asks for mode 256
    // and calls no other fake.
    EXPECT_EQ(calls_.log(), (Log{"mode(256)"}));
    // With its own mode as the return value the screen stays: it resets the word to 1 and carries
    // on with a normal frame.
    write_u32(rdram(), game::g_game_mode_return.address, kScreenMode);
    calls_.clear();
    frame();
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), 1u);
    EXPECT_EQ(picked({"display"}), (Log{"display"}));
}

TEST_F(RaceSettingsScreen, ItemRulesReplaceTheTablesWordInOrder) {
    struct Rule {
        const char* name;
        std::int32_t type, players, track, kind;
        // Pairs of setting number and value, written before the query. A case that lists none runs
        // with the settings left by the cases before it.
        std::vector<std::pair<std::int32_t, std::int32_t>> settings;
        std::uint32_t table, expected;
    };
    // Except in the row named for the table's word, `table` is the opposite of `expected`, so the
    // answer has to come from a rule and not from the table. In type 4, setting 32 picks the kind:
    // 1 offers kind 5 and refuses kind 6, and 2 offers kind 7.
    const Rule rules[] = {
        {"type 0 kind 17 two players", 0, 2, 1, 17, {}, 0, 1},
        {"type 0 kind 17 three players", 0, 3, 1, 17, {}, 1, 0},
        {"type 4 kind 5 follows setting 32", 4, 2, 14, 5, {{32, 1}}, 0, 1},
        {"type 4 kind 6 follows setting 32", 4, 2, 14, 6, {{32, 1}}, 1, 0},
        {"type 4 kind 7", 4, 2, 14, 7, {{32, 2}}, 0, 1},
        {"type 6 kind 9 follows setting 37", 6, 2, 6, 9, {{37, 0}}, 0, 1},
        {"type 6 kind 10", 6, 2, 6, 10, {{37, 0}}, 1, 0},
        {"kind 19 not for one player", 1, 1, 1, 19, {}, 1, 0},
        {"kind 12 only on courses", 0, 2, 8, 12, {}, 1, 0},
        {"kind 12 on a course even when the table says no", 0, 2, 3, 12, {}, 0, 1},
        {"the table's word", 1, 2, 1, 8, {}, 0, 0},
        {"no records allowed", 1, 2, 1, 1, {}, 1, 0},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.name);
        set_game_type(r.type, r.table != 0 ? 0x1FFFFF : 0);
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(r.players));
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(r.track));
        for (const auto& [n, v] : r.settings) set_setting(n, v);
        // This is keyed on the case's name, so renaming that row means changing the string here as
        // well.
        write_u32(rdram(), game::g_fe_records_allowed.address, std::string(r.name) == "no records allowed" ? 0 : 1);
        EXPECT_EQ(enabled(r.kind), r.expected);
    }
    // Track 5 without the memory expansion offers only the track row.
    set_game_type(0);
    // The table again offers every kind, so the refusal of kind 6 comes from the track rule. Kinds
    // 21 and -1 lie outside the table's 0 to 20 and also give 0.
    write_u8(rdram(), game::g_ram_expanded.address, 0);
    write_u8(rdram(), game::g_current_track.address, 5);
    EXPECT_EQ(enabled(0), 1u);
    EXPECT_EQ(enabled(6), 0u);
    EXPECT_EQ(enabled(21), 0u);
    EXPECT_EQ(enabled(-1), 0u);
}

TEST_F(RaceSettingsScreen, ATrackIsSelectableWhenAvailableOwnedAndInTheTypesRange) {
    set_game_type(0);
    EXPECT_EQ(selectable(0), 1u);
    // Track 6 is available and owned but lies beyond the 0 to 5 of type 0, so the range alone
    // refuses it.
    EXPECT_EQ(selectable(6), 0u);
    write_u8(rdram(), game::kTrackAvailable + 2, 0);
    EXPECT_EQ(selectable(2), 0u);
    // Every bit but 3 is set, so track 3 fails on ownership alone. Bits 18 and 19 stay set for the
    // type 5 checks, where 18 is accepted and 19 is refused although the fake reports it as owned.
    owned_ = ~(1u << 3);
    EXPECT_EQ(selectable(3), 0u);
    set_game_type(5);
    EXPECT_EQ(selectable(18), 1u);
    EXPECT_EQ(selectable(19), 0u);
    EXPECT_EQ(selectable(-1), 0u);
}

}  // namespace
}  // namespace frontend_test
