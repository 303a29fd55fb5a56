// The main menu frame by frame against recording fakes of the scene, sprite, sound and mode
// routines, with its own routines and the button codes at their addresses: the set-up, which
// entries show and where, the player count against the controllers, what each entry asks for,
// entry 7 by the held button, the environment switch, the resume guard, leaving, the cheat
// code and the easing of the pointer and the marker worked by hand.
#include "game/frontend/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/frontend/button_codes.h"
#include "game/frontend/main_menu_scene.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace frontend_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace mm = game::menu_model;

constexpr std::uint32_t kGroup = 0x80250000u;
constexpr std::uint32_t kFirstNode = 100;
// Layout: scale, line step, column x, top y, depth, marker depth.
constexpr float kScale = 1.0f, kLineStep = 20.0f, kColumnX = 10.0f, kTopY = 100.0f, kDepth = 200.0f,
                kMarkerDepth = 100.0f;
// RATE, TILT, SIGN, MAX, SPIN, PTR, then the set-up's music value and the pass-through's.
constexpr float kRate = 2.0f, kTilt = 0.5f, kSign = 1.0f, kMax = 1.0f, kSpin = 6.0f, kPointer = 0.25f;
// These two differ so that the log tells which path posted the sound level: level(0.5,3) comes
// from the set-up and level(0.5,4) from passing straight on.
constexpr float kSetupMusic = 3.0f, kPassMusic = 4.0f;

// Float arguments travel in the registers f12 and f14 under the MIPS calling convention, so
// counting integer arguments would miss them. The stream prints them without trailing zeros, which
// is why the log reads level(0.5,3).
std::string describe_floats(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    std::ostringstream text;
    text << "level(" << runtime::fpr_float(*ctx, 12) << "," << runtime::fpr_float(*ctx, 14) << ")";
    return text.str();
}

// Two kinds of fakes stand round the menu. Those in calls_ form one ordered log that frame()
// empties and returns; the quiet ones in fakes_ stay out of that log, and some are read through
// their own pointers. Tests set guest memory, run a frame and compare the log and the globals.
class MainMenu : public ::testing::Test {
protected:
    MainMenu() {
        for (auto rows : {game::button_code_rows(), game::main_menu_rows(), game::main_menu_scene_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        // The switch is read from the environment once and then remembered, so it has to be
        // forgotten here or a value from an earlier test would carry over. Unsetting the variable
        // keeps the surroundings of the test run out of it.
        game::main_menu_forget_all_tracks_switch();
        environment_.unset("VELKOR_REMASTER_ALL_TRACKS");
        calls_.add("level", game::routine::sound_level_post, describe_floats);
        calls_.add("music", game::routine::sound_cmd_post, 2);
        calls_.add("mode", game::routine::mode_request, 1);
        calls_.add("helpers", game::routine::screen_helpers_create);
        calls_.add("helpers_release", game::routine::screen_helpers_release);
        calls_.add("views_reset", game::routine::views_reset_all);
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kGroup});
        calls_.add("group_free", game::routine::sprite_desc_group_free, 1);
        calls_.add("clear_input", game::routine::players_clear_input);
        calls_.add("choice", game::routine::menu_sound_choice, 1);
        calls_.add("adjust", game::routine::menu_sound_adjust, 1);
        calls_.add("move", game::routine::menu_sound_move, 1);
        calls_.add("sound_1", game::routine::sound_cmd_post_1);
        calls_.add("sound_7", game::routine::sound_cmd_post_7);
        calls_.add("free", game::routine::scene_node_free_single, 1);
        std::uint32_t next = kFirstNode;
        adds_ = &quiet(game::routine::scene_node_add);
        // The lambda owns a copy of the counter and advances it, so node numbers start at 100 for
        // each fixture and go on rising if the scene is set up again.
        adds_->on_call([next](std::uint8_t*, runtime::GuestCpuContext* ctx) mutable { ctx->r[runtime::kV0] = next++; });
        for (std::uint32_t vram :
             {game::routine::object_def_find, game::routine::scene_node_set_colour, game::routine::mat3_copy,
              game::routine::mat3_scale, game::routine::mat3_post_rotate_x, game::routine::mat3_post_rotate_z,
              game::routine::mat3_scale_rows}) {
            quiet(vram);
        }
        // The routine's result is its own first argument, so a texture can be recognised by the
        // name that was looked up for it.
        quiet(game::routine::image_asset_find).on_call([](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            ctx->r[runtime::kV0] = ctx->r[runtime::kA0];  // the entry stands for the name looked up
        });
        textures_ = &quiet(game::routine::scene_node_set_texture);
        hidden_ = &quiet(game::routine::scene_node_set_flags);
        shown_ = &quiet(game::routine::scene_node_clear_flags);
        write_game_data();
    }

    test_support::FakeGuestFunction& quiet(std::uint32_t vram) {
        // The fakes are held by pointer so that their addresses stay the same when the vector
        // grows. adds_, textures_, hidden_ and shown_ point at them from the constructor on.
        fakes_.push_back(std::make_unique<test_support::FakeGuestFunction>(vram));
        return *fakes_.back();
    }

    void write_game_data() {
        // All ten entries are on in the table. Entries 6 and 7 still stay hidden by default,
        // because 6 goes by the cheat menu's byte and 7 also needs button 0x100.
        for (std::uint32_t e = 0; e < 10; ++e) write_u8(rdram(), game::kMainMenuAvailability + e, 1);
        const float layout[] = {kScale, kLineStep, kColumnX, kTopY, kDepth, kMarkerDepth};
        for (std::uint32_t i = 0; i < 6; ++i) write_f32(rdram(), game::kMainMenuLayout + 4 * i, layout[i]);
        const float motion[] = {kRate, kTilt, kSign, kMax, kSpin, kPointer, kSetupMusic};
        for (std::uint32_t i = 0; i < 7; ++i) write_f32(rdram(), game::kMainMenuConstants + 4 * i, motion[i]);
        // The pass-through value stands apart from the seven floats before it: 0x3C is float index
        // 15 of the same block.
        write_f32(rdram(), game::kMainMenuConstants + 0x3C, kPassMusic);
        // The name table has room for eight models, right before the records.
        for (std::uint32_t m = 0; m < 8; ++m)
            write_u32(rdram(), game::kMainMenuModelNames + 4 * m, 0x80260000u + 16 * m);
        // The model number is the record's index modulo 8, so it stays inside the name table:
        // records 8 and 16 use model 0 again. Node -1 marks a record without a node.
        for (std::uint32_t k = 0; k < mm::kCount; ++k) {
            write_u32(rdram(), game::menu_model_record(k) + mm::kModel, k % 8);
            write_u32(rdram(), game::menu_model_record(k) + mm::kNode, 0xFFFFFFFFu);
        }
        write_u32(rdram(), game::g_game_mode.address, 0x10);
        write_u32(rdram(), game::g_game_mode_return.address, 1);
        write_u8(rdram(), game::g_resource_slot_count.address, 4);
        // Volume 5 of 10 is the 0.5 that the level calls show.
        write_u8(rdram(), game::g_settings.address + 12, 5);  // volume 5 of 10
        // A hundredth of a second per frame keeps the easing steps small: a speed of 180 moves 1.8
        // a frame.
        write_f32(rdram(), game::g_frame_seconds.address, 0.01f);
        set_controllers(1);
        set_players(1);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // Each controller state takes 16 bytes and a first byte of 1 counts as present. The ports from
    // count on are set to 0, so a smaller count also removes controllers set earlier.
    void set_controllers(std::uint32_t count) {
        for (std::uint32_t p = 0; p < 4; ++p)
            write_u8(rdram(), game::g_controller_states.address + 16 * p, p < count ? 1 : 0);
    }
    void set_players(std::int32_t count) { runtime::write_u16(rdram(), game::g_player_count.address, count); }
    std::int32_t players() { return mem_s16(rdram(), game::g_player_count.address); }
    std::int32_t cursor() { return mem_s32(rdram(), game::g_main_menu_cursor.address); }
    void set_cursor(std::int32_t entry) { write_u32(rdram(), game::g_main_menu_cursor.address, entry); }
    float record_float(std::uint32_t k, std::uint32_t offset) {
        return mem_f32(rdram(), game::menu_model_record(k) + offset);
    }

    // One frame with these buttons; the calls it made.
    Log frame(std::uint32_t pressed = 0, std::uint32_t held = 0) {
        // The log is emptied before the frame, so the returned copy holds this frame's calls
        // alone. The quiet fakes are not cleared here.
        calls_.clear();
        write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        write_u32(rdram(), game::g_menu_buttons_held.address, held);
        machine_.call().call(game::routine::overlay_a_func_80390418);
        return calls_.log();
    }
    static bool has(const Log& log, const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    // Collects the hide calls since the fixture was built, not those of the last frame, so the
    // tests ask for it after a single frame.
    std::vector<std::int32_t> hidden_nodes() const {
        std::vector<std::int32_t> nodes;
        for (const auto& call : hidden_->calls()) nodes.push_back(static_cast<std::int32_t>(call.args[0]));
        return nodes;
    }

    test_support::ScopedEnvironment environment_;
    // Declared before calls_ and fakes_, so guest memory is built before the fakes and destroyed
    // after them.
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::vector<std::unique_ptr<test_support::FakeGuestFunction>> fakes_;
    test_support::FakeGuestFunction* adds_ = nullptr;
    test_support::FakeGuestFunction* textures_ = nullptr;
    test_support::FakeGuestFunction* hidden_ = nullptr;
    test_support::FakeGuestFunction* shown_ = nullptr;
};

TEST_F(MainMenu, TheFirstFrameSetsUpTheSceneOnce) {
    const Log first = frame();
    // kMainMenuTemplate is an address that the log prints as a signed number, hence the cast
    // before it becomes text.
    const std::string group = "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kMainMenuTemplate)) + ",1)";
    const Log expected_start = {"level(0.5,3)", "music(6,1)", "helpers", "views_reset", group, "clear_input"};
    ASSERT_GE(first.size(), expected_start.size());
    // Only the first six calls are compared in order. The log may go on after them, and the size
    // check above keeps the iterator within it.
    EXPECT_EQ(Log(first.begin(), first.begin() + 6), expected_start);
    EXPECT_EQ(mem_u32(rdram(), game::g_main_menu_group.address), kGroup);
    EXPECT_EQ(mem_u8(rdram(), game::g_main_menu_ready.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_main_menu_models_live.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_main_menu_snap.address), 0u) << "cleared by the first animation";
    EXPECT_EQ(mem_u32(rdram(), game::g_code_record.address), 0x803B41D4u) << "the cheat-menu code";
    ASSERT_EQ(adds_->calls().size(), mm::kCount);
    for (std::uint32_t k = 0; k < mm::kCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(mem_s32(rdram(), game::menu_model_record(k) + mm::kNode), static_cast<std::int32_t>(kFirstNode + k));
        const auto& call = adds_->calls()[k];
        EXPECT_EQ(call.args[1], game::menu_model_record(k) + mm::kMatrix) << "the node keeps the record's transform";
        EXPECT_EQ(call.args[2], 0xFFFFFFFFu);
        // The remainder picks records 0, 1, 8, 9, 16 and 17, the ones that use model 0 or 1.
        EXPECT_EQ(call.args[3], k % 8 <= 1 ? 0x42000u : 0u) << "model numbers 0 and 1 are lit";
    }
    EXPECT_EQ(record_float(11, mm::kPosition + 4), 115.0f);
    EXPECT_EQ(record_float(11, mm::kPosition + 8), 200.0f);

    const Log second = frame();
    EXPECT_FALSE(has(second, "helpers"));
    // Adding the node a second time would have given it a number above 100, since the counter does
    // not go back.
    EXPECT_EQ(mem_s32(rdram(), game::menu_model_record(0) + mm::kNode), static_cast<std::int32_t>(kFirstNode));
}

TEST_F(MainMenu, MusicStaysOffFromSettingThirteen) {
    write_u8(rdram(), game::g_settings.address + 14, 13);
    const Log log = frame();
    EXPECT_FALSE(has(log, "music(6,1)"));
    // The set-up goes on as usual; the setting leaves out the music command alone.
    EXPECT_TRUE(has(log, "helpers"));
}

TEST_F(MainMenu, HiddenEntriesTakeNoLine) {
    write_u8(rdram(), game::kMainMenuAvailability + 3, 0);
    frame();
    // Entries 3, 6 (cheat menu locked) and 7 (button 0x100 not held) are hidden.
    EXPECT_EQ(hidden_nodes(), (std::vector<std::int32_t>{kFirstNode + 3, kFirstNode + 6, kFirstNode + 7}));
    // Lines step down by 20 and only shown entries use one up, so entry 4 takes the 40 that entry
    // 3 would have had. The zeros at 3, 6 and 7 are fillers that the loop skips, while the 0 of
    // entry 8 is a real height.
    const float expected_y[10] = {100, 80, 60, 0, 40, 20, 0, 0, 0, -20};
    for (std::uint32_t e : {0u, 1u, 2u, 4u, 5u, 8u, 9u}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(record_float(e, mm::kPosition), kColumnX);
        EXPECT_EQ(record_float(e, mm::kPosition + 4), expected_y[e]);
        EXPECT_EQ(record_float(e, mm::kPosition + 8), kDepth);
    }
    EXPECT_EQ(record_float(0, mm::kAngle), kMax) << "the cursor entry snaps up on the first frame";
    EXPECT_EQ(record_float(1, mm::kAngle), 0.0f);
    // With the values above this is (10 + 160) x 1 = 170.
    EXPECT_EQ(record_float(mm::kPlayerCountSign, mm::kPosition), (kColumnX + 160.0f * kScale) * kSign);
    EXPECT_EQ(record_float(mm::kPlayerCountSign, mm::kAngle), kMax);
}

TEST_F(MainMenu, PlayerCountAgainstControllers) {
    struct Case {
        const char* name;
        std::uint32_t controllers;
        std::int32_t players;
        std::int32_t cursor;
        std::uint32_t pressed;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"no controller on port 0 forces one player", 0, 3, 0, 0, 1},
        {"no controller: right wraps to one", 0, 1, 0, 0x2000, 1},
        {"no controller: left falls back to one", 0, 1, 0, 0x1000, 1},
        {"more players than controllers is cut down", 2, 4, 0, 0, 2},
        {"right past the controllers wraps to one", 2, 2, 0, 0x2000, 1},
        {"right within the controllers adds one", 4, 3, 0, 0x2000, 4},
        {"left below one goes to the controllers", 3, 1, 0, 0x1000, 3},
        {"left takes one away", 3, 3, 0, 0x1000, 2},
        {"left and right change nothing off entry 0", 3, 2, 1, 0x2000, 2},
    };
    // All cases share one open menu and each sets the controllers, the count and the cursor anew.
    // With 3 controllers and 1 player, left gives 0, which is below one, so the count goes to 3.
    // With no controller the same step would end on 0 and is held at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_controllers(c.controllers);
        set_players(c.players);
        set_cursor(c.cursor);
        const Log log = frame(c.pressed);
        EXPECT_EQ(players(), c.expected);
        EXPECT_EQ(mem_u32(rdram(), game::g_controllers_present.address), c.controllers);
        // The adjust sound follows the press and not the result: it is expected even in the last
        // case, where the cursor is on entry 1 and the count does not change.
        if (c.pressed != 0) {
            EXPECT_TRUE(has(log, "adjust(" + std::to_string(c.pressed) + ")"));
        }
    }
}

TEST_F(MainMenu, ControllersAreCountedFromPortZeroUntilTheFirstGap) {
    set_controllers(4);
    // A state of 2 does not count as present, so port 1 is the gap and the controllers on ports 2
    // and 3 are not counted.
    write_u8(rdram(), game::g_controller_states.address + 16 * 1, 2);
    frame();
    EXPECT_EQ(mem_u32(rdram(), game::g_controllers_present.address), 1u);
}

TEST_F(MainMenu, ConfirmingAnEntryLeavesForItsMode) {
    // Entry 6 needs this byte and entry 7 needs button 0x100 held; without them the menu would
    // move the cursor off these entries before the press is tested.
    write_u8(rdram(), game::kCheatMenuByte, 1);
    struct Case {
        std::int32_t entry;
        Log leaving;
    };
    const Case cases[] = {
        {0, {"mode(32)"}},           {1, {"mode(8192)"}},      {2, {"mode(512)"}},
        {3, {"mode(2048)"}},         {4, {"mode(4096)"}},      {5, {}},
        {6, {"mode(134217728)"}},    {7, {"mode(268435456)"}}, {8, {}},
        {9, {"sound_1", "sound_7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        set_cursor(c.entry);
        // Each confirmation tears the menu down, so this frame builds it again with the cursor
        // already on the entry to test.
        frame(0, 0x100);  // set up (again)
        const Log log = frame(0x2, 0x100);
        EXPECT_EQ(log.front(), "choice(2)");
        const auto released = std::find(log.begin(), log.end(), "helpers_release");
        ASSERT_NE(released, log.end());
        // Skips the release itself and the 18 frees after it, so that what is left is exactly what
        // the entry asked for. Entries 5 and 8 ask for nothing and entry 9 only posts two sounds.
        EXPECT_EQ(Log(released + 1 + 18, log.end()), c.leaving) << "after the release and the 18 nodes freed";
        EXPECT_EQ(mem_u8(rdram(), game::g_main_menu_ready.address), 0u);
        EXPECT_EQ(mem_u32(rdram(), game::g_main_menu_action.address), 0u);
        EXPECT_EQ(cursor(), c.entry) << "the cursor survives the tear-down";
    }
}

TEST_F(MainMenu, StartConfirmsEntryZeroAndWinsOverEveryOtherButton) {
    set_controllers(2);
    frame();
    set_cursor(4);
    // The three buttons add up to 1 + 8192 + 2048 = 10241. With two controllers the 0x2000 could
    // have raised the player count and the 0x800 could have moved the cursor, yet the count stays
    // 1 and the cursor goes from 4 to 0.
    const Log log = frame(0x1 | 0x2000 | 0x800);
    EXPECT_EQ(log.front(), "choice(10241)");
    EXPECT_FALSE(has(log, "adjust(10241)"));
    EXPECT_EQ(players(), 1);
    EXPECT_EQ(cursor(), 0);
    EXPECT_TRUE(has(log, "mode(32)"));
}

TEST_F(MainMenu, BackLeavesForTheTitle) {
    frame();
    // Decimal 4 stands for two things here: button 0x4 in the sound call and mode 4 in the
    // request.
    const Log log = frame(0x4);
    EXPECT_EQ(log.front(), "choice(4)");
    EXPECT_EQ(log.back(), "mode(4)");
}

TEST_F(MainMenu, EntrySevenOnlyWhileButton0x100IsHeld) {
    write_u8(rdram(), game::kCheatMenuByte, 1);
    set_cursor(6);
    frame();
    frame(0x800, 0x100);
    EXPECT_EQ(cursor(), 7);
    frame(0, 0x100);
    EXPECT_EQ(cursor(), 7) << "stays while held";
    // Nothing is pressed or held in this frame. Entry 7 is no longer offered, so the cursor has to
    // leave it without a move.
    frame();
    EXPECT_EQ(cursor(), 8) << "moved on by the repair once released";
    set_cursor(6);
    frame(0x800, 0);
    EXPECT_EQ(cursor(), 8) << "skipped without the button";
    // Going back from 8 passes over 7 as well and stops on 6, which the cheat menu's byte keeps
    // on.
    frame(0x400, 0);
    EXPECT_EQ(cursor(), 6);
}

TEST_F(MainMenu, CursorMovesWrapRoundTheList) {
    frame();
    set_cursor(0);
    frame(0x400);
    EXPECT_EQ(cursor(), 9);
    frame(0x800);
    EXPECT_EQ(cursor(), 0);
}

TEST_F(MainMenu, CursorSearchesEndAfterOnePassKeepingTheCursor) {
    // With the table at 0, the cheat menu locked and no button held, none of the ten entries is
    // offered, so a search without a limit would never end.
    for (std::uint32_t e = 0; e < 10; ++e) write_u8(rdram(), game::kMainMenuAvailability + e, 0);
    set_cursor(4);
    frame();
    EXPECT_EQ(cursor(), 4) << "the repair found no entry";
    frame(0x800);
    EXPECT_EQ(cursor(), 4);
    frame(0x400);
    EXPECT_EQ(cursor(), 4);
    write_u8(rdram(), game::kMainMenuAvailability + 2, 1);
    // From 4 the search runs through 5 to 9, wraps round to 0 and 1 and stops on 2, six entries of
    // which it skips on the way being without a shown line apart from entry 2 itself.
    frame(0x800);
    EXPECT_EQ(cursor(), 2) << "one pass round finds the only entry";
}

TEST_F(MainMenu, AllTracksSwitchOnlyForExactlyOne) {
    struct Case {
        const char* value;  // nullptr: not set
        bool on;
    };
    const Case cases[] = {{"1", true}, {nullptr, false}, {"0", false}, {"11", false}, {"", false}, {"1 ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "(unset)" : c.value);
        if (c.value == nullptr) {
            environment_.unset("VELKOR_REMASTER_ALL_TRACKS");
        } else {
            environment_.set("VELKOR_REMASTER_ALL_TRACKS", c.value);
        }
        // The remembered answer is dropped for each case so that the variable is read again. The
        // three values below are cleared too, or a case that should stay off would still see what
        // the first case turned on.
        game::main_menu_forget_all_tracks_switch();
        write_u8(rdram(), game::kCheatMenuByte, 0);
        write_u8(rdram(), game::kCheatAvailableBytes + 15, 0);
        // Cheat values are halfwords, so cheat 15 is at byte offset 30, while its available flag
        // is a single byte at offset 15.
        runtime::write_u16(rdram(), game::kCheatValueHalfwords + 30, 0);
        frame();
        EXPECT_EQ(mem_u8(rdram(), game::kCheatMenuByte), c.on ? 1u : 0u);
        EXPECT_EQ(mem_u8(rdram(), game::kCheatAvailableBytes + 15), c.on ? 1u : 0u);
        EXPECT_EQ(runtime::mem_u16(rdram(), game::kCheatValueHalfwords + 30), c.on ? 1u : 0u);
    }
}

TEST_F(MainMenu, AllTracksSwitchTurnsCheatFifteenBackOnEveryFrame) {
    environment_.set("VELKOR_REMASTER_ALL_TRACKS", "1");
    game::main_menu_forget_all_tracks_switch();
    frame();
    runtime::write_u16(rdram(), game::kCheatValueHalfwords + 30, 0);  // turned off in the cheat menu
    // Removing the variable shows that the second frame works from the remembered answer: cheat 15
    // comes back on although the environment no longer asks for it.
    environment_.unset("VELKOR_REMASTER_ALL_TRACKS");                 // read once: no longer looked at
    frame();
    EXPECT_EQ(runtime::mem_u16(rdram(), game::kCheatValueHalfwords + 30), 1u);
}

TEST_F(MainMenu, ResumeGuardPassesStraightOnToTheSaveSelection) {
    write_u32(rdram(), game::g_game_mode_return.address, 0x40);
    Log log = frame();
    // The whole log is compared, so passing on must not create helpers, a group or nodes, and the
    // ready byte stays 0.
    EXPECT_EQ(log, (Log{"level(0.5,4)", "music(6,1)", "mode(32)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_main_menu_ready.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_main_menu_reached.address), 1u);

    write_u32(rdram(), game::g_game_mode_return.address, 0x40000);
    EXPECT_EQ(frame(), (Log{"mode(32)"})) << "a race chain's mode plays no music";

    // 0x10 is also what g_game_mode holds, so this counts as the menu's own mode: the return word
    // goes back to 1 and the set-up runs.
    write_u32(rdram(), game::g_game_mode_return.address, 0x10);
    log = frame();
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), 1u);
    EXPECT_TRUE(has(log, "helpers")) << "the menu's own mode: shown";
}

TEST_F(MainMenu, AbortTearsEverythingDownAndLeavesForTheTitle) {
    frame();
    write_u8(rdram(), game::g_screen_abort.address, 1);
    // The reached byte is set back to 0 first, so the check after the frame shows that the abort
    // path does not write it.
    write_u8(rdram(), game::g_main_menu_reached.address, 0);
    const Log log = frame();
    EXPECT_EQ(mem_u8(rdram(), game::g_main_menu_reached.address), 0u);
    EXPECT_TRUE(has(log, "group_free(" + std::to_string(static_cast<std::int32_t>(kGroup)) + ")"));
    EXPECT_EQ(log.back(), "mode(4)");
    // rfind with position 0 tests for a prefix, so the group_free call is not counted among the 18
    // node frees.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("free(", 0) == 0; }), 18);
    for (std::uint32_t k = 0; k < mm::kCount; ++k)
        EXPECT_EQ(mem_s32(rdram(), game::menu_model_record(k) + mm::kNode), -1);
    EXPECT_EQ(mem_u32(rdram(), game::g_main_menu_group.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_main_menu_models_live.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_main_menu_ready.address), 0u);
}

TEST_F(MainMenu, TheButtonCodeUnlocksTheCheatMenuEntry) {
    const std::uint32_t record = game::kCodeRecords + 21 * game::code_record::kBytes;
    // The first byte of a code record is the number of presses, here 2, and the press masks follow
    // as words. Record 21 is the code that opens the cheat menu.
    write_u8(rdram(), record, 2);
    write_u32(rdram(), record + game::code_record::kPressMasks, 0x10000);
    write_u32(rdram(), record + game::code_record::kPressMasks + 4, 0x20000);
    write_f32(rdram(), game::g_frame_elapsed.address, 5.0f);
    frame();
    // The first of the two presses alone must not unlock anything; the byte turns to 1 with the
    // second.
    frame(0x10000);
    EXPECT_EQ(mem_u8(rdram(), game::kCheatMenuByte), 0u);
    frame(0x20000);
    EXPECT_EQ(mem_u8(rdram(), game::kCheatMenuByte), 1u);
    set_cursor(5);
    frame(0x800);
    EXPECT_EQ(cursor(), 6) << "entry 6 now shows";
}

TEST_F(MainMenu, PointerAndMarkerEaseTowardsTheirTargets) {
    set_controllers(2);
    frame();  // snap: everything at its target
    const std::uint32_t pointer = mm::kPointer;
    const std::uint32_t marker = mm::kPlayerCountMarker;
    // The pointer beside entry 0: y = 100 x Z / D = 50; x = -60 S + column x x Z / D.
    EXPECT_EQ(record_float(pointer, mm::kPosition), -60.0f + 10.0f * 100.0f / 200.0f);
    EXPECT_EQ(record_float(pointer, mm::kPosition + 4), 50.0f);
    EXPECT_EQ(record_float(pointer, mm::kPosition + 8), kMarkerDepth);
    // The marker over number 1: x = 72 + 22.5 + 5 = 99.5, y = top y x Z / D = 50.
    EXPECT_EQ(record_float(marker, mm::kPosition), 99.5f);
    EXPECT_EQ(record_float(marker, mm::kPosition + 4), 50.0f);
    // The pointer turns even in the frame that snaps the positions: 6 x 0.01 = 0.06.
    EXPECT_EQ(record_float(pointer, mm::kAngle), kSpin * 0.01f);

    // Entry 1 chosen: the pointer's target is 40, 10 away; it wants 60 a second, slower than
    // the least speed, so it moves 180 x 0.01 = 1.8.
    frame(0x800);
    EXPECT_FLOAT_EQ(record_float(pointer, mm::kPosition + 4), 48.2f);
    EXPECT_EQ(mem_f32(rdram(), game::g_main_menu_pointer_speed.address), 180.0f);
    EXPECT_FLOAT_EQ(record_float(1, mm::kAngle), kRate * 0.01f) << "the new cursor entry tilts up at RATE";
    EXPECT_FLOAT_EQ(record_float(0, mm::kAngle), kMax - kRate * 0.01f);

    // Two players: the marker's target is 122, 22.5 away: 135 a second, raised to 180.
    set_cursor(0);
    frame(0x2000);
    EXPECT_EQ(players(), 2);
    EXPECT_FLOAT_EQ(record_float(marker, mm::kPosition), 99.5f + 1.8f);

    // A long frame reaches the target, and the speed falls back to the least.
    write_f32(rdram(), game::g_frame_seconds.address, 1.0f);
    write_f32(rdram(), game::g_main_menu_marker_speed.address, 400.0f);
    frame();
    EXPECT_EQ(record_float(marker, mm::kPosition), 122.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_main_menu_marker_speed.address), 180.0f);
}

TEST_F(MainMenu, EntryAvailabilityIsTheTableByteWithTheCheatAndHeldExceptions) {
    write_u8(rdram(), game::kMainMenuAvailability + 2, 0xFF);
    write_u8(rdram(), game::kMainMenuAvailability + 6, 1);
    // Any byte other than 0 offers the entry, and the lookup returns the table's value itself.
    // That is why 0xFF comes back as -1 and why entry 7 returns 3 rather than 1.
    write_u8(rdram(), game::kMainMenuAvailability + 7, 3);
    auto enabled = [&](std::uint32_t entry, std::uint32_t held) {
        write_u32(rdram(), game::g_menu_buttons_held.address, held);
        return static_cast<std::int32_t>(machine_.call().u32(entry).call(game::routine::fe_menu_entry_enabled));
    };
    EXPECT_EQ(enabled(2, 0), -1) << "sign-extended";
    EXPECT_EQ(enabled(6, 0), 0) << "the cheat menu's byte, not the table's";
    write_u8(rdram(), game::kCheatMenuByte, 1);
    EXPECT_EQ(enabled(6, 0), 1);
    EXPECT_EQ(enabled(7, 0), 0);
    EXPECT_EQ(enabled(7, 0x100), 3);
    // Both sides of the ten entries are tried: 10 is the first index past the table and 0xFFFFFFFF
    // is -1 as a signed number.
    EXPECT_EQ(enabled(10, 0x100), 0) << "past the table: no entry";
    EXPECT_EQ(enabled(0xFFFFFFFFu, 0), 0);
}

// The synthetic game's data as a play run finds it: the first overlay and the main section's
// button mask table.
TEST_F(MainMenu, RunsOnTheSyntheticGamesDataAndItsButtonCode) {
    const test_support::SyntheticGame& game = test_support::synthetic_game();
    // This overwrites the hand-made availability, layout and constants of the fixture, so the
    // expectations below rest on the synthetic game's own values.
    runtime::copy_to_guest(rdram(), test_support::SyntheticRom::kFirstOverlay.destination, game.first_overlay.data(),
                           game.first_overlay.size());
    // The section image is laid out from its load address, so a global's place in it is its
    // address less that destination.
    const std::uint32_t map_offset = game::g_button_map.address - test_support::SyntheticRom::kMainSection.destination;
    runtime::copy_to_guest(rdram(), game::g_button_map.address, game.main_section.data() + map_offset, 19 * 4);
    // Raw pad bits as the console reports them, and the game bits the menus read for them.
    const std::pair<std::uint32_t, std::uint32_t> buttons[] = {{0x1000, 0x1},    {0x8000, 0x2},   {0x4000, 0x4},
                                                               {0x2000, 0x100},  {0x0800, 0x400}, {0x0400, 0x800},
                                                               {0x0200, 0x1000}, {0x0100, 0x2000}};
    // Works the table by hand: game bit k is set when the raw button shares a bit with mask k. Raw
    // 0x1000 has to hit mask 0 alone to give 0x1.
    for (const auto& [raw, bit] : buttons) {
        std::uint32_t mapped = 0;
        for (std::uint32_t k = 0; k < 19; ++k) {
            if ((raw & mem_u32(rdram(), game::g_button_map.address + 4 * k)) != 0) mapped |= 1u << k;
        }
        EXPECT_EQ(mapped, bit) << std::hex << raw;
    }

    write_f32(rdram(), game::g_frame_elapsed.address, 3.0f);
    frame();
    EXPECT_EQ(hidden_nodes(), (std::vector<std::int32_t>{kFirstNode + 6, kFirstNode + 7}));
    EXPECT_EQ(mem_u8(rdram(), game::g_main_menu_ready.address), 1u);
    // The byte is checked before each press, so the unlock must come with the third press and not
    // earlier.
    for (std::uint32_t pressed : {0x8u, 0x10u, 0x8u}) {
        EXPECT_EQ(mem_u8(rdram(), game::kCheatMenuByte), 0u);
        frame(pressed);
    }
    EXPECT_EQ(mem_u8(rdram(), game::kCheatMenuByte), 1u) << "the cheat menu's code: C-up, C-down, C-up";
}

}  // namespace
}  // namespace frontend_test
