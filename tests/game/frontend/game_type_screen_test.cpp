// The game type screen frame by frame against recording fakes of its neighbours (sounds, scene
// nodes, matrices, the sprite group, the save data, the pak ports, the progress table and the
// mode request): which types the cursor can reach for each player count and progress flag, the
// choice and the way back, a pulled pak and an abort, the return path after a race, a table that
// offers nothing, and the boards and marker worked out by hand.
#include "game/frontend/game_type_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/symbols/boot_segment_globals.h"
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

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace pe = game::panel_entry;

constexpr std::uint32_t kScreenMode = 0x40;
// The group fake returns this address. Its top bit is set and the log prints arguments as signed
// numbers, so expected log lines cast it to int32 before turning it into text.
constexpr std::uint32_t kGroup = 0x80500000u;
constexpr std::uint32_t kFirstNode = 100;
constexpr std::uint32_t kRaisedImage = 0x80281000u;
constexpr std::uint32_t kLoweredImage = 0x80282000u;

// Save entries, their cells and note handles for the four players.
constexpr std::uint32_t kEntries = 0x80600000u;
// A save entry is reached in two steps: the player record holds the address of a cell, and the
// cell holds the address of the entry. Note handles are reached through a cell in the same way.
constexpr std::uint32_t kEntryCells = 0x80601000u;
constexpr std::uint32_t kHandles = 0x80602000u;
constexpr std::uint32_t kHandleCells = 0x80603000u;

// Words around the screen's globals that nothing may touch.
constexpr std::uint32_t kGuardWords[] = {0x803B42D0u, 0x803B4674u, 0x803B46A8u, 0x803BAC14u, 0x803BAC1Cu};
constexpr std::uint32_t kGuard = 0x5AFEC0DEu;

// Layout: scale 1, spacing 40, x 10, top 100, depth 300, marker depth 150.
constexpr float kLayout[6] = {1.0f, 40.0f, 10.0f, 100.0f, 300.0f, 150.0f};
// Board tilt base 0.25, rise rate 2, rise limit 0.75, spin 6; the decorations' constants.
constexpr float kScene[11] = {0.25f, 2.0f, 0.75f, 6.0f, 0.1f, -50.0f, -120.0f, 0.5f, -100.0f, 120.0f, 100.0f};

using Row = std::array<std::uint8_t, 7>;
using Table = std::array<Row, 4>;

const Table kAllOffered{{{1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}}};
// One player may choose everything but 6; two skip 2 and 3; three skip 0, 2, 4; four only 1, 5, 6.
const Table kMixed{{{1, 1, 1, 1, 1, 1, 0}, {1, 1, 0, 0, 1, 1, 1}, {0, 1, 0, 1, 0, 1, 1}, {0, 1, 0, 0, 0, 1, 1}}};

// Each test gets guest memory in which the neighbouring routines are named fakes and the screen's
// own routines are registered. A test sets memory and the fakes' answers, runs frame(), then reads
// globals or the call log.
class GameTypeScreen : public ::testing::Test {
protected:
    GameTypeScreen() {
        test_support::GuestMachine::register_rows(game::game_type_screen_rows());
        calls_.add("flush", game::routine::pak_notes_flush_all, 1);
        calls_.add("helpers", game::routine::screen_helpers_create);
        calls_.add("release", game::routine::screen_helpers_release);
        calls_.add("def", game::routine::object_def_find, 4).returns({0x401});
        calls_.add("add", game::routine::scene_node_add, 4);
        // The counter is read at call time, so a test can set next_node_ back to kFirstNode before
        // it opens the screen again and get the same numbers: model i on node 100 + i.
        calls_.on("add",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, next_node_++); });
        calls_.add("colour", game::routine::scene_node_set_colour, 2);
        calls_.add("find", game::routine::image_asset_find, 1);
        calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t name = runtime::arg_u32(rdram, ctx, 0);
            runtime::return_u32(ctx, name == game::kGameTypeBoardRaisedImage ? kRaisedImage : kLoweredImage);
        });
        calls_.add("texture", game::routine::scene_node_set_texture, 2);
        calls_.add("copy", game::routine::mat3_copy);
        calls_.add("tilt", game::routine::mat3_post_rotate_x);
        calls_.add("turn", game::routine::mat3_post_rotate_z);
        calls_.add("scale", game::routine::mat3_scale);
        calls_.add("views", game::routine::views_reset_all);
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kGroup});
        calls_.add("ungroup", game::routine::sprite_desc_group_free, 1);
        calls_.add("clear_input", game::routine::players_clear_input);
        calls_.add("saved_type", game::routine::save_game_type_get, 1).returns({0});
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        calls_.add("free", game::routine::scene_node_free_single, 1);
        calls_.add("mode", game::routine::mode_request, 1);
        calls_.add("choice", game::routine::menu_sound_choice, 1);
        calls_.add("move", game::routine::menu_sound_move, 1);
        calls_.add("pak", game::routine::pak_port_flag_0, 1);
        // Reports a change for the one port equal to changed_port_. The comparison is made at call
        // time, so a test can open the screen with quiet ports and pull a pak afterwards.
        calls_.on("pak", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0) == changed_port_ ? 1 : 0);
        });
        calls_.add("progress", game::routine::grid_column_any_w19, 1);
        calls_.on("progress", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, progress_ ? 1 : 0);
        });

        write_u32(rdram(), game::g_game_mode.address, kScreenMode);
        // With 1 here the screen shows itself. A value such as 0x80 would make it request another
        // mode and skip its set-up.
        write_u32(rdram(), game::g_game_mode_return.address, 1);
        // A tenth of a second per frame gives round steps: the rise rate 2 becomes 0.2 a frame and
        // a speed of 180 becomes 18.
        write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
        write_u8(rdram(), game::g_resource_slot_count.address, 5);
        for (std::uint32_t i = 0; i < 6; ++i) write_f32(rdram(), game::kGameTypeLayout + 4 * i, kLayout[i]);
        for (std::uint32_t i = 0; i < 11; ++i) write_f32(rdram(), game::kGameTypeBoardTilt + 4 * i, kScene[i]);
        for (std::uint32_t k = 0; k < 8; ++k)
            write_u32(rdram(), game::kGameTypeModelNames + 4 * k, 0x80290000u + 16 * k);
        // Records 0 to 6 are the boards and share kind 0. From record 7 on the kind is i - 6, so
        // the marker at 7 has kind 1 and record 8 has kind 2. Node -1 marks a record without a
        // node.
        for (std::uint32_t i = 0; i < game::kGameTypeModels; ++i) {
            write_u32(rdram(), model(i) + pe::kKind, i < 7 ? 0 : i - 6);
            write_u32(rdram(), model(i) + pe::kNode, static_cast<std::uint32_t>(-1));
        }
        for (std::uint32_t word : kGuardWords) write_u32(rdram(), word, kGuard);
        set_players(1);
        set_table(kAllOffered);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t model(std::uint32_t i) { return game::g_game_type_models.address + pe::kBytes * i; }

    // Rows are packed, seven bytes each, one row per player count. Type 2 for three players is
    // byte 7 x 2 + 2 = 16.
    void set_table(const Table& table) {
        for (std::uint32_t row = 0; row < 4; ++row) {
            for (std::uint32_t type = 0; type < 7; ++type) {
                write_u8(rdram(), game::g_game_type_availability.address + 7 * row + type, table[row][type]);
            }
        }
    }
    // `count` players, each with a save entry; player p's note (when it has one) on port p.
    void set_players(std::int16_t count, std::uint32_t with_notes = 0xF) {
        // Entries, handles and cells are written for all four players whatever the count, so a
        // case can check that the screen stops at the player count. Bit p of with_notes decides
        // whether player p's entry holds a handle cell or 0: 0x1 gives a note to player 0 alone.
        runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(count));
        for (std::uint32_t p = 0; p < 4; ++p) {
            const std::uint32_t entry = kEntries + 0x100 * p;
            const std::uint32_t handle = kHandles + 0x100 * p;
            write_u32(rdram(), kEntryCells + 4 * p, entry);
            write_u32(rdram(), game::player_record(p) + game::player_field::kSaveContext, kEntryCells + 4 * p);
            write_u32(rdram(), kHandleCells + 4 * p, handle);
            write_u8(rdram(), handle + game::handle_field::kPort, static_cast<std::uint8_t>(p));
            write_u32(rdram(), entry + game::save_entry::kNoteHandle,
                      (with_notes >> p & 1) != 0 ? kHandleCells + 4 * p : 0);
        }
    }

    // One frame with these new presses of all ports.
    void frame(std::uint32_t pressed = 0) {
        // The press word is rewritten on each call, so a press lasts one frame and a plain frame()
        // means no buttons.
        write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        machine_.call().call(game::routine::overlay_a_func_80399D10);
    }
    // Runs the set-up frame and empties the log, so that later log checks see only what follows.
    // The records kept per routine survive this: the set-up test still reads the calls of add, def
    // and group afterwards.
    void open_screen() {
        frame();
        calls_.clear();
    }
    std::int32_t cursor() { return mem_s32(rdram(), game::g_game_type_cursor.address); }
    std::uint32_t lookup(std::int32_t type) {
        return machine_.call().s32(type).call(game::routine::fe_player_count_table_lookup);
    }
    Log picked(const std::vector<std::string>& names) {
        Log out;
        for (const std::string& call : calls_.log()) {
            // A logged call without arguments has no bracket. find() then gives npos and substr()
            // returns the whole text, so a name such as release still matches.
            const std::string name = call.substr(0, call.find('('));
            if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(call);
        }
        return out;
    }
    bool guards_intact() {
        for (std::uint32_t word : kGuardWords) {
            if (mem_u32(rdram(), word) != kGuard) return false;
        }
        return true;
    }
    // Leaving has to undo all of this: no record keeps a node, and the ready byte, the models word
    // and the group are 0. Tests that loop over cases depend on it to open the screen again in the
    // same fixture.
    bool torn_down() {
        for (std::uint32_t i = 0; i < game::kGameTypeModels; ++i) {
            if (mem_s32(rdram(), model(i) + pe::kNode) != -1) return false;
        }
        return runtime::mem_u8(rdram(), game::g_game_type_ready.address) == 0 &&
               mem_u32(rdram(), game::g_game_type_models_ready.address) == 0 &&
               mem_u32(rdram(), game::g_game_type_group.address) == 0;
    }

    // Declared before the fakes, so it is built before them and destroyed after them.
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t next_node_ = kFirstNode;
    std::uint32_t changed_port_ = 99;
    bool progress_ = true;
};

// The types the model offers: the table's row, without type 5 unless a player has the flag.
std::vector<std::int32_t> offered(const Table& table, int players, bool progress) {
    // players counts from 1 and the rows from 0. For two players of kMixed without the flag this
    // gives 0, 1, 4 and 6; with the flag, 5 joins between 4 and 6.
    std::vector<std::int32_t> types;
    for (std::int32_t t = 0; t < 7; ++t) {
        if (table[players - 1][t] != 0 && (t != 5 || progress)) types.push_back(t);
    }
    return types;
}

TEST_F(GameTypeScreen, CursorVisitsExactlyTheOfferedTypesForEachPlayerCountAndProgressFlag) {
    set_table(kMixed);
    for (int players = 1; players <= 4; ++players) {
        for (bool progress : {false, true}) {
            SCOPED_TRACE(std::to_string(players) + " players, progress " + std::to_string(progress));
            progress_ = progress;
            set_players(static_cast<std::int16_t>(players), 0);
            const std::vector<std::int32_t> types = offered(kMixed, players, progress);
            for (std::int32_t t = 0; t < 7; ++t) {
                EXPECT_EQ(lookup(t) != 0, std::find(types.begin(), types.end(), t) != types.end()) << "type " << t;
            }
            // Starts each round from type 0; the screen stays open after the first round. For
            // three and four players type 0 is not offered, so the frame itself has to move the
            // cursor on to type 1.
            write_u32(rdram(), game::g_game_type_cursor.address, 0);
            frame();
            // The cursor settles on the first offered type, then steps round them both ways.
            EXPECT_EQ(cursor(), types.front());
            std::vector<std::int32_t> forward{cursor()}, backward{cursor()};
            // As many presses as there are types make one full round, so the last position has to
            // be the starting one again.
            for (std::size_t i = 0; i < types.size(); ++i) {
                frame(0x800);
                forward.push_back(cursor());
            }
            for (std::size_t i = 0; i < types.size(); ++i) {
                frame(0x400);
                backward.push_back(cursor());
            }
            // The parentheses copy the whole list, while the braces make a list of one element.
            // With types 1, 5 and 6 the wanted paths are 1, 5, 6, 1 forwards and 1, 6, 5, 1
            // backwards.
            std::vector<std::int32_t> want_forward(types), want_backward{types.front()};
            want_forward.push_back(types.front());
            for (auto it = types.rbegin(); it != types.rend(); ++it) want_backward.push_back(*it);
            EXPECT_EQ(forward, want_forward);
            EXPECT_EQ(backward, want_backward);
        }
    }
}

TEST_F(GameTypeScreen, SetUpStartsOnTheSavedTypeWhenItIsOneToSixAndOffered) {
    struct Case {
        std::uint32_t saved;
        std::int32_t cursor;
    };
    // Two players: types 2 and 3 are not offered, so a saved 2 starts on 4.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 4}, {4, 4}, {6, 6}, {7, 0}, {0xFFFFFFFFu, 0}, {200, 0}};
    set_table(kMixed);
    // The row for two players offers type 0, so the saved values 7, 200 and 0xFFFFFFFF, which are
    // outside one to six, end on it.
    set_players(2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        calls_["saved_type"].returns({c.saved});
        // Clearing the ready byte makes the next frame do the set-up again without leaving the
        // screen, so each case reads its own saved type.
        write_u8(rdram(), game::g_game_type_ready.address, 0);
        frame();
        EXPECT_EQ(cursor(), c.cursor);
    }
    // The saved type is read from player 0's save entry cell.
    EXPECT_EQ(calls_["saved_type"].calls().back().args[0], kEntryCells);
}

TEST_F(GameTypeScreen, SetUpCreatesTheModelsTheGroupAndTheHelpersOnce) {
    open_screen();
    // A second frame on an open screen must create nothing again. The log was emptied after the
    // set-up, so helpers may not appear in it.
    frame();
    EXPECT_EQ(calls_.log().end(), std::find(calls_.log().begin(), calls_.log().end(), "helpers"));
    for (std::uint32_t i = 0; i < game::kGameTypeModels; ++i) {
        EXPECT_EQ(mem_s32(rdram(), model(i) + pe::kNode), static_cast<std::int32_t>(kFirstNode + i)) << i;
    }
    const auto& adds = calls_["add"].calls();
    ASSERT_EQ(adds.size(), game::kGameTypeModels);
    // Boards (kind 0) and the marker (kind 1) are raised nodes; each node keeps its record's matrix.
    for (std::uint32_t i = 0; i < game::kGameTypeModels; ++i) {
        EXPECT_EQ(adds[i].args[1], model(i) + pe::kMatrix);
        EXPECT_EQ(static_cast<std::int32_t>(adds[i].args[2]), -1);
        EXPECT_EQ(adds[i].args[3], i <= 7 ? 0x42000u : 0u) << i;
    }
    // Definitions are looked up in record order, so index 7 is the marker. Its name is entry 1 of
    // the name table, 0x80290000 + 16, and its slot is the slot count 5 less 1.
    const auto& defs = calls_["def"].calls();
    EXPECT_EQ(defs[7].args[0], 0x80290010u);  // the marker's kind 1
    EXPECT_EQ(defs[7].args[2], 4u);           // the last loaded slot
    EXPECT_EQ(mem_u32(rdram(), game::g_game_type_group.address), kGroup);
    EXPECT_EQ(calls_["group"].calls()[0].args[2], game::kGameTypeTemplate);
    EXPECT_EQ(calls_["flush"].calls()[0].args[0], 1u);
    EXPECT_EQ(mem_f32(rdram(), model(12) + pe::kPosition + 4), 115.0f);
    // The expected -120, -100 and 100 in these lines equal entries 6, 8 and 10 of kScene, so look
    // here when that table changes.
    EXPECT_EQ(mem_f32(rdram(), model(8) + pe::kPosition), -120.0f);
    EXPECT_EQ(mem_f32(rdram(), model(9) + pe::kPosition), -100.0f);
    EXPECT_EQ(mem_f32(rdram(), model(11) + pe::kPosition + 8), 100.0f);
}

TEST_F(GameTypeScreen, ChoosingStoresTheTypeAndRequestsItsNextScreen) {
    struct Case {
        std::int32_t type;
        std::uint32_t button;
        std::uint32_t mode;
    };
    // Both 0x1 and 0x2 choose. Of the types tried, 3 goes to 0x4000 and the others to 0x80. The
    // last case presses 0x2 and 0x4 together and still gets 0x80, so choosing wins over going
    // back.
    const Case cases[] = {{0, 0x2, 0x80}, {1, 0x1, 0x80}, {3, 0x2, 0x4000}, {3, 0x1, 0x4000},
                          {5, 0x2, 0x80}, {6, 0x2, 0x80}, {4, 0x6, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        next_node_ = kFirstNode;
        // 99 is not a type, so even a stored 0 shows up as a write.
        write_u32(rdram(), game::g_game_type.address, 99);
        calls_["saved_type"].returns({static_cast<std::uint32_t>(c.type)});
        open_screen();
        frame(c.button);
        EXPECT_EQ(mem_s32(rdram(), game::g_game_type.address), c.type);
        // The order is checked as well as the calls: first the sound, then the group and the
        // helpers are let go, and the mode request comes last.
        EXPECT_EQ(picked({"choice", "mode", "release", "ungroup"}),
                  (Log{"choice(" + std::to_string(c.button) + ")",
                       "ungroup(" + std::to_string(static_cast<std::int32_t>(kGroup)) + ")", "release",
                       "mode(" + std::to_string(c.mode) + ")"}));
        // The free records add up over the cases, because clearing empties the log and not these
        // records. The total is therefore compared as a multiple of the model count.
        EXPECT_EQ(calls_["free"].calls().size() % game::kGameTypeModels, 0u);
        EXPECT_TRUE(torn_down());
        EXPECT_EQ(mem_u32(rdram(), game::g_game_type_exit.address), 0u);
        calls_.clear();
    }
}

TEST_F(GameTypeScreen, BackReturnsToTheSaveSelectionWithoutStoringAType) {
    write_u32(rdram(), game::g_game_type.address, 4);
    calls_["saved_type"].returns({2});
    open_screen();
    // 0x4 | 0x800 is 2052. Going back wins over the cursor step of the same frame: there is no
    // move sound and the cursor stays on 2.
    frame(0x4 | 0x800);
    EXPECT_EQ(picked({"choice", "move", "mode"}), (Log{"choice(2052)", "mode(32)"}));
    EXPECT_EQ(mem_s32(rdram(), game::g_game_type.address), 4);
    EXPECT_EQ(cursor(), 2);
    EXPECT_TRUE(torn_down());
}

TEST_F(GameTypeScreen, ReadsTheCombinedPressesOfAllPortsNotAPlayersOwn) {
    open_screen();
    // Each player's own record is filled with a press that would choose and a repeat that would
    // step, while the combined word written by frame() stays 0.
    for (std::uint32_t p = 0; p < 4; ++p) {
        write_u32(rdram(), game::player_record(p) + game::player_field::kPressed, 0x2);
        write_u32(rdram(), game::player_record(p) + game::player_field::kRepeat, 0x800);
    }
    frame(0);
    EXPECT_EQ(cursor(), 0);
    EXPECT_TRUE(picked({"mode", "choice", "move"}).empty());
    frame(0x800);
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(picked({"move"}), Log{"move(2048)"});
}

TEST_F(GameTypeScreen, APulledPakOfAnyPlayersNoteSendsTheGameBackBeforeTheChoiceIsStored) {
    struct Case {
        std::int16_t players;
        std::uint32_t notes;  // players whose save has a note
        std::uint32_t changed_port;
        bool back;
    };
    const Case cases[] = {
        {4, 0xF, 3, true},   // the last player's pak
        {2, 0x3, 0, true},   // the first player's
        {2, 0x1, 1, false},  // player 1 plays without a note: its port is not asked
        {2, 0x3, 2, false},  // a port no player's note is on
        {1, 0xF, 1, false},  // only the players that play count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed_port);
        next_node_ = kFirstNode;
        set_players(c.players, c.notes);
        write_u32(rdram(), game::g_game_type.address, 99);
        // The ports are quiet during the set-up frame, so the change first appears on an open
        // screen, in the same frame as the press.
        changed_port_ = 99;
        open_screen();
        changed_port_ = c.changed_port;
        frame(0x2);
        // A change that counts asks for mode 0x20 and leaves the stored type at 99. Otherwise the
        // press goes through: type 0 is stored and 0x80 is requested.
        EXPECT_EQ(picked({"mode"}), Log{c.back ? "mode(32)" : "mode(128)"});
        EXPECT_EQ(mem_s32(rdram(), game::g_game_type.address), c.back ? 99 : 0);
        EXPECT_TRUE(torn_down());
        calls_.clear();
    }
}

TEST_F(GameTypeScreen, AnAbortFromOutsideDropsTheScreenForTheTitle) {
    write_u32(rdram(), game::g_game_type.address, 99);
    open_screen();
    // The abort arrives together with a choosing press and wins: mode 4 is requested and the
    // stored type keeps its 99.
    write_u8(rdram(), game::g_screen_abort.address, 1);
    frame(0x2);
    EXPECT_EQ(picked({"mode"}), Log{"mode(4)"});
    EXPECT_EQ(mem_s32(rdram(), game::g_game_type.address), 99);
    EXPECT_TRUE(torn_down());
}

TEST_F(GameTypeScreen, OnTheWayBackFromARaceTheScreenPassesOnWithoutShowing) {
    struct Case {
        std::uint32_t resume;
        Log requests;
        bool shown;
        std::uint32_t resume_after;
    };
    const Case cases[] = {
        {0x4000, {"mode(16384)"}, false, 0x4000},
        {0x80, {"mode(128)"}, false, 0x80},
        {0x100, {"mode(128)"}, false, 0x100},
        {kScreenMode, {}, true, 1},
        {1, {}, true, 1},
    };
    // The passing cases come first because a shown screen leaves its ready byte set and nothing in
    // this loop clears it. 0x4000 and 0x80 are requested as they are, 0x100 becomes 0x80, and the
    // return word stays as found. A resume of 0x40 shows the screen and puts the word back to 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resume);
        write_u32(rdram(), game::g_game_mode_return.address, c.resume);
        frame();
        EXPECT_EQ(picked({"mode"}), c.requests);
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_game_type_ready.address) != 0, c.shown);
        EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), c.resume_after);
        calls_.clear();
    }
}

TEST_F(GameTypeScreen, ATableOfferingNothingLeavesTheCursorAndTheScreenRunning) {
    Table none{};
    set_table(none);
    calls_["saved_type"].returns({4});
    // With nothing offered, a search for the next type would never find an end by itself, so it
    // has to stop after a limited number of tries. The cursor keeps the saved 4 although 4 is not
    // offered.
    for (std::uint32_t buttons : {0u, 0x800u, 0x400u, 0x800u, 0u}) frame(buttons);
    EXPECT_EQ(cursor(), 4);
    // Each frame asks about each type a bounded number of times.
    EXPECT_LT(calls_["progress"].calls().size(), 5u * 4u * 7u);
    EXPECT_TRUE(picked({"mode"}).empty());
    // Out-of-range player counts offer nothing and read no other memory.
    set_table(kAllOffered);
    for (std::int16_t players : {0, -1, 5, 300}) {
        set_players(players);
        // The whole table holds 1, so an unchecked index would be noticed: 0 players and type 7
        // give 7 x (0 - 1) + 7 = 0, a byte inside the table, and the answer would be 1.
        for (std::int32_t t = -1; t <= 7; ++t) EXPECT_EQ(lookup(t), 0u) << players << " " << t;
    }
    EXPECT_TRUE(guards_intact());
}

TEST_F(GameTypeScreen, BoardsStackByOfferedLinesAndTheMarkerFollowsTheCursorBoard) {
    set_table(kMixed);
    set_players(2, 0);  // types 2 and 3 are hidden
    calls_["saved_type"].returns({4});
    frame();  // set-up: everything snaps
    // One line is 40 high. Hidden types 2 and 3 take no line and share the height of the next
    // offered board, so 2, 3 and 4 are all at 100 - 2 x 40 = 20.
    const float heights[7] = {100.0f, 60.0f, 20.0f, 20.0f, 20.0f, -20.0f, -60.0f};
    for (std::uint32_t t = 0; t < 7; ++t) {
        EXPECT_EQ(mem_f32(rdram(), model(t) + pe::kPosition + 4), heights[t]) << t;
        EXPECT_EQ(mem_f32(rdram(), model(t) + pe::kPosition), 10.0f);
        EXPECT_EQ(mem_f32(rdram(), model(t) + pe::kPosition + 8), 300.0f);
        EXPECT_EQ(mem_f32(rdram(), model(t) + pe::kValue), t == 4 ? 0.75f : 0.0f) << t;
    }
    const Log visibility = picked({"show", "hide"});
    EXPECT_EQ(visibility, (Log{"show(100,0,15)", "show(101,0,15)", "hide(102,1,15)", "hide(103,1,15)", "show(104,0,15)",
                               "show(105,0,15)", "show(106,0,15)"}));
    const std::uint32_t marker = model(game::kGameTypeMarkerModel);
    EXPECT_EQ(mem_f32(rdram(), marker + pe::kPosition), -70.0f);
    EXPECT_EQ(mem_f32(rdram(), marker + pe::kPosition + 4), 10.0f);  // 20 x 150 / 300
    EXPECT_EQ(mem_f32(rdram(), marker + pe::kPosition + 8), 150.0f);
    EXPECT_EQ(mem_u32(rdram(), game::g_game_type_refresh.address), 0u);

    // The cursor moves on to 5 and things ease: the boards' tilt by 0.2 a frame, the marker by at
    // least 180 a second.
    calls_.clear();
    frame(0x800);  // cursor 5: the move is read after this frame's placement
    // The frame with the press still placed everything for type 4, so this one is the first easing
    // step: board 5 rises from 0 to 0.2 and board 4 sinks from 0.75 to 0.55.
    frame();
    EXPECT_EQ(cursor(), 5);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), model(5) + pe::kValue), 0.2f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), model(4) + pe::kValue), 0.55f);
    // The marker's target is -20 x 0.5 = -10, 20 below; 6 x 20 = 120 is raised to the slowest 180.
    EXPECT_FLOAT_EQ(mem_f32(rdram(), marker + pe::kPosition + 4), -8.0f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_game_type_marker_speed.address), 180.0f);
    // Textures follow the tilt against the base 0.25: board 4 still raised, 5 not yet.
    const auto& textures = calls_["texture"].calls();
    ASSERT_GE(textures.size(), 7u);
    // The latest frame's seven texture calls are the last seven records, in board order, so last +
    // t is board t. Tilt 0.55 lies above the base 0.25 and tilt 0.2 below it.
    const std::size_t last = textures.size() - 7;
    EXPECT_EQ(textures[last + 4].args[1], kRaisedImage);
    EXPECT_EQ(textures[last + 5].args[1], kLoweredImage);
    // Four more frames: 18 a frame until within one step, then on the target at the slowest speed.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_FLOAT_EQ(mem_f32(rdram(), marker + pe::kPosition + 4), -10.0f);
    EXPECT_TRUE(guards_intact());
}

}  // namespace
}  // namespace frontend_test
