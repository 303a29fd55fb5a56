// The cheat menu frame by frame against recording fakes of the sprite, sound and mode
// routines, with the button codes at their address: the first frame's copies, every entry's
// kind of change, the fog override 0 to 8, locked entries, code entry restarted by each move,
// and the ways out.
#include "game/frontend/cheat_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/frontend/button_codes.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace frontend_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// The fake group address handed back by the create call. Its top bit is set and the log prints
// arguments as signed numbers, so expected lines cast it to a signed integer before turning it
// into text.
constexpr std::uint32_t kGroup = 0x80250040u;
constexpr std::uint32_t kLeft = 0x1000;
constexpr std::uint32_t kRight = 0x2000;

// Where each entry's live value is (the setting halfword for the five that are their own
// setting), as the port's cheat settings name them.
constexpr std::uint32_t kLiveValues[21] = {0x8017A4D8u, 0x8013FECCu, 0x8013FECDu, 0x801164AAu, 0x801403D0u, 0x801427A1u,
                                           0x80142B00u, 0x80140418u, 0x8014061Au, 0x8013F2FCu, 0x80142DB0u, 0x80143F1Cu,
                                           0x8017A634u, 0x801164BEu, 0x801164C0u, 0x801164C2u, 0x801164C4u, 0x801407B0u,
                                           0x801613ABu, 0x801407D0u, 0x801427A0u};
// These five entries, 3 and 13 to 16, have their addresses at 0x801164A4 + 2 x entry, as
// 0x801164AA for entry 3. They are halfwords where the others are bytes, so each read and write
// has to pick the width by this table.
constexpr bool kOwnSetting[21] = {false, false, false, true, false, false, false, false, false, false, false,
                                  false, false, true,  true, true,  true,  false, false, false, false};

// The button code routines run for real here while sprites, sound and mode requests are fakes, so
// a test can follow a code entry through to the unlocked entry.
class CheatMenu : public ::testing::Test {
protected:
    CheatMenu() {
        test_support::GuestMachine::register_rows(game::button_code_rows());
        test_support::GuestMachine::register_rows(game::cheat_menu_rows());
        calls_.add("helpers", game::routine::screen_helpers_create);
        calls_.add("helpers_release", game::routine::screen_helpers_release);
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kGroup});
        calls_.add("group_free", game::routine::sprite_desc_group_free, 1);
        calls_.add("sound", game::routine::sound_play, 4);
        calls_.add("adjust", game::routine::menu_sound_adjust, 1);
        calls_.add("mode", game::routine::mode_request, 1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Called without arguments this is an idle frame. Changes and exits are tested through the new
    // presses, cursor moves through the repeat word.
    Log frame(std::uint32_t pressed = 0, std::uint32_t repeat = 0, std::uint32_t held = 0) {
        calls_.clear();
        write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        write_u32(rdram(), game::g_menu_buttons_repeat.address, repeat);
        write_u32(rdram(), game::g_menu_buttons_held.address, held);
        machine_.call().call(game::routine::overlay_a_func_8039C910);
        return calls_.log();
    }
    std::uint16_t shown(std::uint32_t k) { return mem_u16(rdram(), game::kCheatValueHalfwords + 2 * k); }
    std::uint32_t live(std::uint32_t k) {
        return kOwnSetting[k] ? mem_u16(rdram(), kLiveValues[k]) : mem_u8(rdram(), kLiveValues[k]);
    }
    // Writes at the entry's own width, because a halfword written over a byte setting would also
    // alter its neighbour: 0x801427A0 and 0x801427A1 are entries 20 and 5.
    void set_live(std::uint32_t k, std::uint32_t value) {
        if (kOwnSetting[k]) {
            write_u16(rdram(), kLiveValues[k], static_cast<std::uint16_t>(value));
        } else {
            write_u8(rdram(), kLiveValues[k], static_cast<std::uint8_t>(value));
        }
    }
    void unlock(std::uint32_t k) { write_u8(rdram(), game::kCheatAvailableBytes + k, 1); }
    void set_cursor(std::int32_t k) { write_u32(rdram(), game::g_cheat_cursor.address, static_cast<std::uint32_t>(k)); }
    std::int32_t cursor() { return mem_s32(rdram(), game::g_cheat_cursor.address); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(CheatMenu, EntriesLiveWhereThePortsCheatSettingsLookForThem) {
    for (std::uint32_t k = 0; k < game::kCheatEntries; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(game::cheat_entry(k).value, kLiveValues[k]);
        EXPECT_EQ(game::cheat_entry(k).kind == game::CheatKind::toggle_setting, kOwnSetting[k]);
    }
}

TEST_F(CheatMenu, TheFirstFrameCopiesTheLiveValuesAndSetsUp) {
    // No copy made in this test produces a 7, so a 7 afterwards means the halfword was not
    // touched.
    for (std::uint32_t k = 0; k < game::kCheatEntries; ++k) write_u16(rdram(), game::kCheatValueHalfwords + 2 * k, 7);
    set_live(0, 1);
    set_live(10, 2);
    set_live(11, 2);
    set_live(18, 3);
    set_live(20, 5);  // the race's own colour of track 5
    // Entry 15 is its own setting, so this 1 takes the place of the 7, and the loop below over
    // untouched entries leaves 15 out.
    set_live(15, 1);
    const Log log = frame();
    EXPECT_EQ(log, (Log{"helpers",
                        "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kCheatMenuTemplate)) + ",1)"}));
    EXPECT_EQ(shown(0), 1);
    EXPECT_EQ(shown(1), 0);
    EXPECT_EQ(shown(10), 1) << "super tires: the byte 2 shows as 1";
    EXPECT_EQ(shown(11), 2);
    EXPECT_EQ(shown(18), 3);
    EXPECT_EQ(shown(20), 0) << "no override";
    for (std::uint32_t k : {3u, 13u, 14u, 16u}) EXPECT_EQ(shown(k), 7u) << "own settings are left as they are";
    EXPECT_EQ(mem_u32(rdram(), game::g_cheat_menu_group.address), kGroup);
    EXPECT_EQ(mem_u8(rdram(), game::g_cheat_menu_ready.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_code_record.address), game::kCodeRecords);
    EXPECT_EQ(frame(), Log{}) << "set up once";
}

TEST_F(CheatMenu, EveryEntrysKindOfChange) {
    struct Case {
        std::uint32_t entry;
        std::uint32_t before;
        std::uint32_t pressed;
        std::uint32_t after;
        std::uint16_t shown;
    };
    std::vector<Case> cases;
    for (std::uint32_t k : {0u, 1u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 17u, 19u}) {
        cases.push_back({k, 0, kRight, 1, 1});
        cases.push_back({k, 1, kLeft, 0, 0});
    }
    // The directions are swapped against the loop above, left from 0 and right from 1, so either
    // one flips the setting. The shown column is not compared for these entries.
    for (std::uint32_t k : {3u, 13u, 14u, 15u, 16u}) {
        cases.push_back({k, 0, kLeft, 1, 0});  // the halfword is the setting: no copy of it elsewhere
        cases.push_back({k, 1, kRight, 0, 0});
    }
    // Entry 10 moves between the live values 0 and 2, shown as 0 and 1. Entry 11 runs through 0 to
    // 2 and entry 18 through 0 to 3, wrapping at both ends: right from 3 gives 0, left from 0
    // gives 3.
    cases.insert(cases.end(), {{10, 0, kLeft, 2, 1},
                               {10, 0, kRight, 2, 1},
                               {10, 2, kLeft, 0, 0},
                               {10, 2, kRight, 0, 0},
                               {11, 0, kRight, 1, 1},
                               {11, 2, kRight, 0, 0},
                               {11, 0, kLeft, 2, 2},
                               {12, 1, kLeft, 0, 0},
                               {12, 2, kRight, 0, 0},
                               {18, 3, kRight, 0, 0},
                               {18, 0, kLeft, 3, 3},
                               {18, 1, kRight, 2, 2}});
    // The set-up frame comes first so that its helper and group calls stay out of the logs
    // compared below.
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry) + " from " + std::to_string(c.before));
        unlock(c.entry);
        set_cursor(static_cast<std::int32_t>(c.entry));
        // The live value is set without the menu's copy following, and the change must start from
        // the live one: in the second case of entry 11 the copy is still 1 while 2 is live, and
        // right gives 0.
        set_live(c.entry, c.before);
        const Log log = frame(c.pressed);
        EXPECT_EQ(log, (Log{"adjust(" + std::to_string(c.pressed) + ")"}));
        EXPECT_EQ(live(c.entry), c.after);
        if (!kOwnSetting[c.entry]) {
            EXPECT_EQ(shown(c.entry), c.shown);
        }
    }
}

TEST_F(CheatMenu, FogOverrideZeroToEight) {
    struct Case {
        std::uint8_t byte;
        std::uint32_t pressed;
        std::uint8_t byte_after;
        std::uint16_t shown;
    };
    // Bytes 19 to 26 stand for overrides 1 to 8, shown as byte - 18; any other byte shows 0. Right
    // from 5 goes to 1 and stores 19, left from 5 wraps to 8 and stores 26, and stepping off
    // either end stores 0. Byte 40 also shows 0, but right takes it to 0 instead of 19.
    const Case cases[] = {
        {0, kRight, 19, 1},  {5, kRight, 19, 1},  {18, kRight, 19, 1}, {5, kLeft, 26, 8},
        {19, kRight, 20, 2}, {25, kRight, 26, 8}, {26, kRight, 0, 0},  {26, kLeft, 25, 7},
        {19, kLeft, 0, 0},   {20, kLeft, 19, 1},  {40, kRight, 0, 0},
    };
    unlock(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.byte) + (c.pressed == kRight ? " right" : " left"));
        // Clearing the ready byte makes the next frame a first frame again, which copies the new
        // byte.
        write_u8(rdram(), game::g_cheat_menu_ready.address, 0);
        set_live(20, c.byte);
        frame();
        EXPECT_EQ(shown(20), c.byte >= 19 && c.byte <= 26 ? c.byte - 18 : 0) << "the first frame's copy";
        set_cursor(20);
        frame(c.pressed);
        EXPECT_EQ(mem_u8(rdram(), kLiveValues[20]), c.byte_after);
        EXPECT_EQ(shown(20), c.shown);
    }
}

TEST_F(CheatMenu, LockedEntriesIgnoreChangesButTakeTheirCode) {
    const std::uint32_t record = game::kCodeRecords + 4 * game::code_record::kBytes;
    write_u8(rdram(), record, 1);
    write_u32(rdram(), record + game::code_record::kPressMasks, kRight);
    frame();
    set_cursor(3);
    frame(0, 0x800);  // to entry 4: its code chosen
    EXPECT_EQ(mem_u32(rdram(), game::g_code_record.address), record);
    set_live(4, 0);
    // The lock is still on when the change is considered, and the same press then completes the
    // code. So this frame unlocks without changing, and the next right press turns the entry on.
    const Log log = frame(kRight);
    EXPECT_EQ(log, Log{}) << "no sound, no change";
    EXPECT_EQ(live(4), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::kCheatAvailableBytes + 4), 1u) << "the press completed the code";
    EXPECT_EQ(frame(kRight), (Log{"adjust(8192)"}));
    EXPECT_EQ(live(4), 1u);
}

TEST_F(CheatMenu, MovingTheCursorRestartsCodeEntry) {
    const std::uint32_t record0 = game::kCodeRecords;
    // Three equal steps let one press get to step 1 without completing the code, leaving progress
    // for the move to wipe out.
    write_u8(rdram(), record0, 3);
    for (std::uint32_t i = 0; i < 3; ++i) write_u32(rdram(), record0 + game::code_record::kPressMasks + 4 * i, 0x8000);
    const std::uint32_t record20 = record0 + 20 * game::code_record::kBytes;
    write_u8(rdram(), record20, 1);
    write_u32(rdram(), record20 + game::code_record::kPressMasks, 0x4000);
    frame();
    frame(0x8000);
    EXPECT_EQ(mem_s32(rdram(), game::g_code_step.address), 1);
    // 0x400 moves up and 0x800 down, with sounds 40 and 39. Up from entry 0 wraps to 20, and down
    // from 20 wraps to 0.
    EXPECT_EQ(frame(0, 0x400), (Log{"sound(40,0,1,0)"}));
    EXPECT_EQ(cursor(), 20) << "wrapped";
    EXPECT_EQ(mem_u32(rdram(), game::g_code_record.address), record0 + 20 * 164);
    EXPECT_EQ(mem_s32(rdram(), game::g_code_step.address), 0);
    EXPECT_EQ(frame(0, 0x800), (Log{"sound(39,0,1,0)"}));
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(mem_u32(rdram(), game::g_code_record.address), record0);
    EXPECT_EQ(mem_s32(rdram(), game::g_code_step.address), 0) << "back on entry 0 from its first step";
}

TEST_F(CheatMenu, LeavingForTheMainMenuOrOnAbortForTheTitle) {
    struct Case {
        const char* name;
        std::uint32_t pressed;
        bool abort;
        Log log;
    };
    const std::string freed = "group_free(" + std::to_string(static_cast<std::int32_t>(kGroup)) + ")";
    // The teardown order is the same on each way out: group freed, helpers released, then the mode
    // requested. An abort plays no sound and asks for mode 4 instead of 16. In the last case 0x4 |
    // 0x2000 is 8196, and the change is handled between the exit sound and the teardown.
    const Case cases[] = {
        {"start", 0x1, false, {"sound(46,0,1,0)", freed, "helpers_release", "mode(16)"}},
        {"back", 0x4, false, {"sound(38,0,1,0)", freed, "helpers_release", "mode(16)"}},
        {"abort", 0, true, {freed, "helpers_release", "mode(4)"}},
        {"back with a change",
         0x4 | kRight,
         false,
         {"sound(38,0,1,0)", "adjust(8196)", freed, "helpers_release", "mode(16)"}},
    };
    unlock(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The abort byte is cleared before the set-up frame, or the case after the abort would
        // start with it still pending.
        write_u8(rdram(), game::g_screen_abort.address, 0);
        frame();
        write_u8(rdram(), game::g_screen_abort.address, c.abort ? 1 : 0);
        EXPECT_EQ(frame(c.pressed), c.log);
        // Both are back at 0, so the next case's first frame sets the menu up anew.
        EXPECT_EQ(mem_u8(rdram(), game::g_cheat_menu_ready.address), 0u);
        EXPECT_EQ(mem_u32(rdram(), game::g_cheat_menu_group.address), 0u);
    }
}

}  // namespace
}  // namespace frontend_test
