// The control assignment page frame by frame for two players with their own profiles: the value
// rule over every code and row, the conflicts (equal codes, 21 with 8, 22 with 9, 19 and 25
// free) and the cursor they confine, joining by confirm in a race, editing codes and the
// three-valued setting, the defaults row, leaving refused with conflicts, a lost Controller Pak,
// the action words, and the save only on change, at the save service.
#include "game/flow/control_assignment_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/flow/control_assignment_objects.h"
#include "game/flow/game_mode.h"
#include "game/flow/save_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace control_assignment_page_test {
namespace {

using Log = std::vector<std::string>;
using Row = std::array<std::int8_t, 10>;
namespace routine = game::routine;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

// These addresses form a chain for each player: the record points to a context, the context to a
// profile, and the profile to a handle and to a data cell that points to the save data. Players
// are 4 bytes apart in the contexts and cells, 0x40 in the profiles, 0x80 in the data and 0x50 in
// the handles.
constexpr std::uint32_t kContexts = 0x80403000u;
constexpr std::uint32_t kProfiles = 0x80403100u;
constexpr std::uint32_t kDataCells = 0x80403400u;
constexpr std::uint32_t kData = 0x80403500u;
constexpr std::uint32_t kHandles = 0x80403800u;
// A row without conflicts: no code occurs twice, 8 and 9 appear without 21 or 22, and row 2 holds
// 19, one of the two codes it accepts.
constexpr Row kDefaults{1, 2, 19, 9, 15, 16, 14, 8, 13, 7};
// Marked unavailable by the fixture along with code 23, so that a search through the codes has a
// gap to step over, as from 6 down to 4.
constexpr std::uint8_t kUnavailable = 5;

// Drives the whole page through its guest entry, one call per frame, with the object and save
// routines registered behind it. Players 0 and 1 have complete profiles and paks, while sound, box
// and scene calls are recorded instead of run. A test sets the page's state in memory, calls
// frame() with the pressed buttons, then checks the log of that frame and the memory it left.
class ControlAssignmentPage : public ::testing::Test {
protected:
    ControlAssignmentPage() {
        test_support::GuestMachine::register_rows(game::control_assignment_page_rows());
        test_support::GuestMachine::register_rows(game::control_assignment_objects_rows());
        test_support::GuestMachine::register_rows(game::save_data_rows());
        calls_.add("sound", routine::sound_play, 1);
        calls_.add("choice", routine::menu_sound_choice, 1);
        calls_.add("compare", routine::mem_compare, 3);
        // Compares for real, since the page decides from the result whether to save. It stops at
        // the first differing byte and returns the difference, or 0 when the ranges are equal.
        calls_.on("compare", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t a = runtime::arg_u32(rdram, ctx, 0), b = runtime::arg_u32(rdram, ctx, 1);
            std::int32_t d = 0;
            for (std::uint32_t i = 0; i < runtime::arg_u32(rdram, ctx, 2) && d == 0; ++i) {
                d = mem_u8(rdram, a + i) - mem_u8(rdram, b + i);
            }
            runtime::return_s32(ctx, d);
        });
        // Logs the address as an offset from kData, so an entry tells which player's save data is
        // meant: 0 for player 0, 128 for player 1.
        calls_.add("marked", routine::pak_note_request_save, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "marked(" + std::to_string(runtime::arg_u32(rdram, ctx, 1) - kData) + "," +
                   std::to_string(runtime::arg_u32(rdram, ctx, 2)) + ")";
        });
        calls_.add("box", routine::ui_box_create, 4);
        calls_.add("boxes_release", routine::ui_boxes_release, 1);
        calls_.add("group", routine::sprite_desc_group_create, 4);
        // Gives the page a fixed nonzero pointer for the group it asked for.
        calls_.on("group", [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0x80180000u); });
        calls_.add("group_free", routine::sprite_desc_group_free);
        calls_.add("state", routine::race_state_set, 1);
        // These calls happen in the course of building and drawing and would swamp the log. They
        // are recorded without arguments, so an entry is the bare name, and that name goes into
        // quiet_ for frame() to drop.
        for (const auto& [name, address] : {std::pair{"font", routine::font_select},
                                            {"recv", game::os::kRecvMesg},
                                            {"send", game::os::kSendMesg},
                                            {"def", routine::object_def_find},
                                            {"node", routine::scene_node_create},
                                            {"image", routine::image_asset_find},
                                            {"texture", routine::scene_node_set_texture},
                                            {"hide", routine::scene_node_set_flags},
                                            {"show", routine::scene_node_clear_flags},
                                            {"rotx", routine::mat3_post_rotate_x},
                                            {"rotz", routine::mat3_post_rotate_z},
                                            {"scale", routine::mat3_scale},
                                            {"views", routine::views_reset_all},
                                            {"node_free", routine::scene_node_free_recursive}}) {
            calls_.add(name, address);
            quiet_.push_back(name);
        }
        runtime::write_u16(rdram(), game::g_player_count.address, 2);
        runtime::write_u16(rdram(), game::g_view_count.address, 2);
        // Each code's word is 0x100 plus the code, so an action word in a player's record shows
        // which code it came from: code 3 gives 0x103.
        for (std::uint32_t c = 0; c < game::kControlCodes; ++c) {
            write_u8(rdram(), game::g_control_code_available.address + c, c == kUnavailable || c == 23 ? 0 : 1);
            write_u32(rdram(), game::g_control_code_words.address + 4 * c, 0x100 + c);
        }
        for (std::uint32_t p = 0; p < 4; ++p) {
            const std::uint32_t record = game::player_record(p);
            // Players 2 and 3 get port 5, outside the four ports, and no profile or pak.
            write_u8(rdram(), record + game::player_field::kPort, p < 2 ? p : 5);
            if (p >= 2) continue;
            const std::uint32_t profile = kProfiles + 0x40 * p;
            // Links the chain from the record down to the save data. A player's port equals the
            // player's number here, so tables indexed by port and by player line up.
            write_u32(rdram(), record + game::player_field::kSaveContext, kContexts + 4 * p);
            write_u32(rdram(), kContexts + 4 * p, profile);
            write_u32(rdram(), profile + 0x08, kHandles + 0x50 * p);
            write_u8(rdram(), kHandles + 0x50 * p + 0x10, static_cast<std::uint8_t>(p));
            write_u32(rdram(), profile + 0x2C, kDataCells + 4 * p);
            write_u32(rdram(), kDataCells + 4 * p, kData + 0x80 * p);
            // Needs the profile and data addresses linked just above only in the sense that it
            // fills the same blocks; it writes to them directly by player number.
            set_profile_row(p, kDefaults);
            // The port entries are 772 bytes apart. Byte +1 stands for the Controller Pak and +6
            // for the rumble pak, and the tests clear one of them to take that pak away.
            write_u8(rdram(), game::g_pak_ports.address + 772 * p + 1, 1);
            write_u8(rdram(), game::g_pak_ports.address + 772 * p + 6, 1);
        }
        // Covers the 17 object records of 64 bytes for all four players; -1 in word +4 is the
        // state before a player's objects are made.
        for (std::uint32_t k = 0; k < 4 * 17; ++k) {
            write_u32(rdram(), game::g_player_page_drum_rows.address + 64 * k + 4, 0xFFFFFFFFu);
        }
        // Tests start in the race; those about the front end switch the mode themselves.
        race();
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void race() { write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kRacing); }
    void front_end() { write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kRaceMenuPage4); }
    // Writes the codes into both the profile and the save data. Keeping the two equal means that
    // only a change made on the page makes a difference when a player leaves.
    void set_profile_row(std::uint32_t p, const Row& row) {
        for (std::uint32_t k = 0; k < 10; ++k) {
            write_u8(rdram(), kProfiles + 0x40 * p + 0x21 + k, static_cast<std::uint8_t>(row[k]));
            write_u8(rdram(), kData + 0x80 * p + game::save_data::kControls + k, static_cast<std::uint8_t>(row[k]));
        }
    }
    // Writes the live codes the page edits, ten bytes a player, and leaves the profile alone. A
    // live row that differs from the profile is an unsaved change.
    void set_row(std::uint32_t p, const Row& row) {
        for (std::uint32_t k = 0; k < 10; ++k) {
            write_u8(rdram(), game::g_control_mappings.address + 10 * p + k, static_cast<std::uint8_t>(row[k]));
        }
    }
    Row row(std::uint32_t p) {
        Row r{};
        for (std::uint32_t k = 0; k < 10; ++k) {
            r[k] = runtime::mem_s8(rdram(), game::g_control_mappings.address + 10 * p + k);
        }
        return r;
    }
    // Player p on a built page past their first frame, with `codes` and the cursor on `cursor`.
    void on_page(std::uint32_t p, const Row& codes, std::int32_t cursor) {
        // With the page built and the player started, the next frame skips the setup that would
        // put the cursor on row 0 and reload the codes from the profile, so the values given here
        // survive.
        write_u8(rdram(), game::g_assign_page_built.address, 1);
        write_u8(rdram(), game::g_player_page_state.address + p, 1);
        write_u8(rdram(), game::g_assign_started.address + p, 1);
        set_row(p, codes);
        // The marks and the conflict flag start clear, so whatever a test finds there was worked
        // out by the frame it ran.
        for (std::uint32_t k = 0; k < 10; ++k) write_u8(rdram(), game::g_player_page_arrows.address + 10 * p + k, 0);
        write_u8(rdram(), game::g_assign_conflict.address + p, 0);
        runtime::write_u16(rdram(), game::g_player_page_selected.address + 2 * p, static_cast<std::uint16_t>(cursor));
        runtime::write_u16(rdram(), game::g_player_page_row_limit.address, 13);
    }
    std::int32_t cursor(std::uint32_t p) { return mem_s16(rdram(), game::g_player_page_selected.address + 2 * p); }
    // Lists the rows marked as conflicting, in ascending order; the expected lists have to be
    // written in that order too.
    std::vector<int> marks(std::uint32_t p) {
        std::vector<int> out;
        for (std::uint32_t k = 0; k < 10; ++k) {
            if (mem_u8(rdram(), game::g_player_page_arrows.address + 10 * p + k) != 0)
                out.push_back(static_cast<int>(k));
        }
        return out;
    }
    // Both pressed words are rewritten each time, so a press lasts one frame. The log is cleared
    // before the call and covers this frame alone, without the quiet entries.
    Log frame(std::uint32_t p0, std::uint32_t p1 = 0) {
        write_u32(rdram(), game::player_record(0) + game::player_field::kPressed, p0);
        write_u32(rdram(), game::player_record(1) + game::player_field::kPressed, p1);
        calls_.clear();
        machine_.call().call(routine::race_menu_page_4);
        Log log;
        for (const std::string& entry : calls_.log()) {
            if (std::find(quiet_.begin(), quiet_.end(), entry) == quiet_.end()) log.push_back(entry);
        }
        return log;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::vector<std::string> quiet_;
};

TEST_F(ControlAssignmentPage, TheEntryBuildsOneBoxPerViewInTheRaceWritesTheLayoutAndWaitsForAPlayerInTheFrontEnd) {
    // The scales are 0.5, 1.5 and 2.5 for one, two and three views, so the layout's scale tells
    // which entry was chosen.
    for (std::uint32_t k = 0; k < 3; ++k) runtime::write_f32(rdram(), game::kAssignLayoutScales + 4 * k, 0.5f + k);
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The boxes for three views start at 96 x 2 and are 24 bytes apart. They hold left, top,
        // width and height, while the box call takes corners: 10 + 90 = 100 and 20 + 200 = 220.
        const std::uint32_t box = game::kPlayerPageLayouts + 96 * 2 + 24 * i;
        write_u32(rdram(), box, 10 + 100 * i);
        write_u32(rdram(), box + 4, 20);
        write_u32(rdram(), box + 8, 90);
        write_u32(rdram(), box + 12, 200);
    }
    runtime::write_u16(rdram(), game::g_view_count.address, 3);
    // A leftover mark for player 3, who has no view among the three, that the entry has to clear.
    write_u8(rdram(), game::g_assign_started.address + 3, 1);
    const Log log = frame(0);
    // Only the first four entries are compared. The group's third argument is a guest address
    // printed as a signed number, hence the minus sign.
    EXPECT_EQ(Log(log.begin(), log.begin() + 4),
              (Log{"box(10,20,100,220)", "box(110,20,200,220)", "box(210,20,300,220)", "group(0,0,-2146354928,41)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_assign_started.address + 3), 0) << "players past the views start afresh";
    EXPECT_EQ(mem_s16(rdram(), game::g_player_page_row_limit.address), 11) << "(200 - 24) / 16";
    const float expected[7] = {2.5f, 40.0f, -30.0f, 95.0f, -120.0f, 300.0f, 225.0f};
    for (std::uint32_t k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_assign_layout.address + 4 * (k + 1)), expected[k]) << k;
    }

    // Clearing the built flag makes the next frame enter the page again, this time in the front
    // end.
    write_u8(rdram(), game::g_assign_page_built.address, 0);
    front_end();
    runtime::write_u16(rdram(), game::g_view_count.address, 1);
    EXPECT_EQ(frame(0), Log{}) << "no player on the page yet: nothing built";
    EXPECT_EQ(mem_u8(rdram(), game::g_assign_page_built.address), 0);
    write_u8(rdram(), game::g_player_page_state.address, 1);
    // No box is made in the front end, and the group differs from the one in the race.
    EXPECT_EQ(frame(0), (Log{"group(0,0,-2146358600,81)"}));
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_assign_layout.address + 4), 0.5f);
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_assign_layout.address + 16), 120.0f);
    EXPECT_EQ(mem_s16(rdram(), game::g_player_page_row_limit.address), 13);
    // The fixture left -1 in this word, so 0 shows that creation reached player 0's first record.
    EXPECT_EQ(runtime::mem_s32(rdram(), game::assign_object_record(0, 0) + 4), 0) << "the player's objects were made";
}

TEST_F(ControlAssignmentPage, TheValueRuleOverEveryCodeAndRow) {
    on_page(0, kDefaults, 0);
    // Tries all 26 codes in ten rows. Rows 0 and 1 take any available code, row 2 takes only 19
    // and 25, and rows 3 to 9 take everything available except those two.
    for (std::int32_t r = 0; r < 10; ++r) {
        for (std::int32_t c = 0; c < 26; ++c) {
            // Starts again from the defaults, so one code at a time differs from a valid row.
            Row codes = kDefaults;
            codes[r] = static_cast<std::int8_t>(c);
            set_row(0, codes);
            runtime::write_u16(rdram(), game::g_player_page_selected.address, static_cast<std::uint16_t>(r));
            const bool free_code = c == 19 || c == 25;
            bool expected = c != 23 && c != kUnavailable;
            if (r == 2) expected = expected && free_code;
            if (r >= 3) expected = expected && !free_code;
            // The routine gets only the player; it finds the row through the cursor and the code
            // in the live row, which is why both are written first.
            EXPECT_EQ(machine_.call().u32(0).call(routine::assign_page_value_allowed), expected ? 1u : 0u)
                << "row " << r << " code " << c;
        }
    }
    EXPECT_EQ(machine_.call().u32(8).call(routine::assign_page_row_shown), 0u);
    EXPECT_EQ(machine_.call().u32(9).call(routine::assign_page_row_shown), 1u);
}

TEST_F(ControlAssignmentPage, ConflictsMarkBothRowsExceptForTheFreeCodes) {
    struct Case {
        const char* what;
        Row codes;
        std::vector<int> marks;
    };
    // In the defaults code 8 sits in row 7 and code 9 in row 3, so putting 21 in row 0 marks 0 and
    // 7, and 22 in row 1 marks 1 and 3. The pair is also tried with 21 in the later row, as the
    // order must not matter.
    const Case cases[] = {
        {"the defaults", kDefaults, {}},
        {"equal codes", {1, 2, 19, 15, 15, 16, 14, 8, 13, 7}, {3, 4}},
        {"21 with 8", {21, 2, 19, 9, 15, 16, 14, 8, 13, 7}, {0, 7}},
        {"8 with 21", {1, 2, 19, 9, 15, 16, 14, 8, 13, 21}, {7, 9}},
        {"22 with 9", {1, 22, 19, 9, 15, 16, 14, 8, 13, 7}, {1, 3}},
        {"19 twice is free", {19, 2, 19, 9, 15, 16, 14, 8, 13, 7}, {}},
        {"25 twice is free", {25, 2, 25, 9, 15, 16, 14, 8, 13, 7}, {}},
        {"three equal", {7, 2, 19, 7, 15, 16, 14, 8, 13, 7}, {0, 3, 9}},
    };
    for (const Case& c : cases) {
        // The cursor waits on row 11, the defaults row, which stays reachable whether or not there
        // are conflicts.
        on_page(0, c.codes, 11);
        frame(0);
        EXPECT_EQ(marks(0), c.marks) << c.what;
        EXPECT_EQ(mem_u8(rdram(), game::g_assign_conflict.address), c.marks.empty() ? 0 : 1) << c.what;
    }
}

TEST_F(ControlAssignmentPage, AConflictConfinesTheCursorAndRefusesTheWayOut) {
    on_page(0, {21, 2, 19, 9, 15, 16, 14, 8, 13, 7}, 11);
    // A frame without buttons first, so that the marks on rows 0 and 7 exist before the cursor has
    // to obey them.
    frame(0);
    std::vector<std::int32_t> visited;
    // From row 11 each press of next goes to the nearest permitted row and wraps past the end: 0,
    // then 7, then 11, then 0 again.
    for (int i = 0; i < 4; ++i) {
        frame(0x800);
        visited.push_back(cursor(0));
    }
    EXPECT_EQ(visited, (std::vector<std::int32_t>{0, 7, 11, 0})) << "only marked rows and the defaults row";
    // Back is answered with sound 42 alone: no comparison, no save and no page closing follows.
    EXPECT_EQ(frame(0x4), Log{"sound(42)"});
    EXPECT_EQ(mem_u8(rdram(), game::g_player_page_state.address), 1) << "still on the page";

    on_page(0, kDefaults, 7);
    frame(0x800);
    EXPECT_EQ(cursor(0), 9) << "row 8 skipped";
    // With the rumble pak in place row 10 is a stop of its own, so two presses lead from 9 through
    // 10 to 11.
    frame(0x800);
    frame(0x800);
    EXPECT_EQ(cursor(0), 11);
    write_u8(rdram(), game::g_pak_ports.address + 6, 0);
    frame(0x400);
    EXPECT_EQ(cursor(0), 9) << "row 10 skipped without a rumble pak";
    runtime::write_u16(rdram(), game::g_player_page_selected.address, 0);
    frame(0x400);
    EXPECT_EQ(cursor(0), 11) << "previous on row 0 wraps to 11";
}

TEST_F(ControlAssignmentPage, EditingStepsToAllowedCodesCyclesTheSettingAndRestoresTheDefaults) {
    struct Case {
        std::int32_t row;
        std::int8_t from;
        std::uint32_t press;
        std::int8_t to;
        const char* sound;
    };
    // Left (0x1000) steps down with sound 41 and right (0x2000) steps up with sound 44, passing
    // over codes the row refuses. In row 3, 18 goes to 20 because 19 is barred there, 6 goes to 4
    // over the unavailable 5, and 0 wraps to 25, which is barred, and ends on 24. In row 2 the
    // only move is between 19 and 25.
    const Case cases[] = {
        {3, 9, 0x1000, 8, "sound(41)"},   {3, 18, 0x2000, 20, "sound(44)"}, {3, 6, 0x1000, 4, "sound(41)"},
        {3, 0, 0x1000, 24, "sound(41)"},  {2, 19, 0x2000, 25, "sound(44)"}, {2, 25, 0x2000, 19, "sound(44)"},
        {0, 24, 0x2000, 25, "sound(44)"}, {0, 25, 0x2000, 0, "sound(44)"},
    };
    for (const Case& c : cases) {
        Row codes = kDefaults;
        codes[c.row] = c.from;
        on_page(0, codes, c.row);
        EXPECT_EQ(frame(c.press), Log{c.sound});
        EXPECT_EQ(row(0)[c.row], c.to) << "row " << c.row << " from " << int(c.from);
    }
    // The three-valued setting is the byte right after the ten codes, which fill +0x21 to +0x2A.
    const std::uint32_t flag = kProfiles + 0x2B;
    on_page(0, kDefaults, 10);
    // Three steps up go 1, 2 and back to 0, and one step down from 0 wraps to 2. The change lands
    // in the profile at once, unlike the codes, which stay in the live row until the player
    // leaves.
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        frame(0x2000);
        seen.push_back(mem_u8(rdram(), flag));
    }
    frame(0x1000);
    seen.push_back(mem_u8(rdram(), flag));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 2}));

    // Every row differs from the defaults, and no two codes clash, so confirm on row 11 has to
    // rewrite all ten.
    on_page(0, {3, 4, 25, 6, 7, 8, 9, 10, 11, 12}, 11);
    EXPECT_EQ(frame(0x2), Log{"sound(43)"});
    EXPECT_EQ(row(0), kDefaults);
}

TEST_F(ControlAssignmentPage, MendWithNoCodeAcceptedTheCodeSearchStopsAfterOneTurnLeavingTheCode) {
    // With no code available, each step of the search is refused. It has to give up after one turn
    // through the codes, or the frame would never return.
    for (std::uint32_t c = 0; c < game::kControlCodes; ++c)
        write_u8(rdram(), game::g_control_code_available.address + c, 0);
    on_page(0, kDefaults, 4);
    // The step's sound is played even though the code stays the same.
    EXPECT_EQ(frame(0x2000), Log{"sound(44)"}) << "the frame ends";
    EXPECT_EQ(row(0)[4], 15);
    frame(0x1000);
    EXPECT_EQ(row(0)[4], 15);
}

TEST_F(ControlAssignmentPage, RowTenOfAPlayerWithoutASaveContextEditsThePortsProfile) {
    // The third profile slot, which the fixture leaves unused, so a write there cannot be confused
    // with one to player 0 or 1.
    const std::uint32_t port_profile = kProfiles + 0x80;
    write_u32(rdram(), game::g_port_profile_ptrs.address, port_profile);
    // A zero context makes the page fall back to the profile pointer of the player's port, here
    // port 0.
    write_u32(rdram(), game::player_record(0) + game::player_field::kSaveContext, 0);
    on_page(0, kDefaults, 10);
    frame(0x2000);
    EXPECT_EQ(mem_u8(rdram(), port_profile + 0x2B), 1);
    EXPECT_EQ(mem_u8(rdram(), kProfiles + 0x2B), 0) << "the player's usual profile is not touched";
}

TEST_F(ControlAssignmentPage, JoiningByConfirmInTheRaceStartsOnTheNextFrameFromTheProfile) {
    on_page(0, kDefaults, 3);
    // Differs from the defaults in row 2 (25 for 19) and row 9 (6 for 7), so codes read from the
    // profile can be told from any others.
    set_profile_row(1, {1, 2, 25, 9, 15, 16, 14, 8, 13, 6});
    // The confirm only puts player 1 on the page; the started flag remains 0 until the next frame
    // does the setup.
    frame(0, 0x2);
    EXPECT_EQ(mem_u8(rdram(), game::g_player_page_state.address + 1), 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_assign_started.address + 1), 0);
    // The live row and the cursor get wrong values between the two frames, so the checks below
    // pass only if the setup overwrites both.
    set_row(1, kDefaults);
    runtime::write_u16(rdram(), game::g_player_page_selected.address + 2, 6);
    frame(0, 0);
    EXPECT_EQ(cursor(1), 0);
    EXPECT_EQ(row(1), (Row{1, 2, 25, 9, 15, 16, 14, 8, 13, 6})) << "the codes come from the profile";

    front_end();
    // Puts player 1 back off the page, so the same confirm is tried again with only the mode
    // changed.
    write_u8(rdram(), game::g_player_page_state.address + 1, 0);
    write_u8(rdram(), game::g_assign_started.address + 1, 0);
    frame(0, 0x2);
    EXPECT_EQ(mem_u8(rdram(), game::g_player_page_state.address + 1), 0) << "no joining in the front end";
}

TEST_F(ControlAssignmentPage, LeavingSavesOnlyAChangedRowAndRewritesTheActionWords) {
    // Only player 0 is on the page. Player 1's live codes differ from that player's profile, yet
    // no save may follow, because player 1 is not the one leaving.
    on_page(0, kDefaults, 0);
    set_row(1, {3, 4, 19, 6, 7, 8, 9, 10, 11, 12});
    const Log unchanged = frame(0x4);
    // Stops the test here on a wrong size, since the checks below index into the log.
    ASSERT_EQ(unchanged.size(), 4u);
    EXPECT_EQ(unchanged[0], "choice(4)");
    // Only the name is matched, as the arguments are guest addresses.
    EXPECT_EQ(unchanged[1].substr(0, 8), "compare(");
    EXPECT_EQ(Log(unchanged.begin() + 2, unchanged.end()), (Log{"boxes_release(0)", "state(1)"}))
        << "nothing stored; the last player gone closes the page back to the pause menu";
    // The ten action words start at +0x18 of the record. Player 1's first code is 3, for example,
    // so that word has to be 0x103.
    for (std::uint32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(mem_u32(rdram(), game::player_record(0) + 0x18 + 4 * k), 0x100u + kDefaults[k]) << k;
        EXPECT_EQ(mem_u32(rdram(), game::player_record(1) + 0x18 + 4 * k),
                  0x100u + static_cast<std::uint32_t>(row(1)[k]))
            << "every player's words, from their own port's row";
    }
    EXPECT_EQ(mem_u8(rdram(), game::g_assign_page_built.address), 0);

    // Only row 0 differs from the profile, 3 instead of 1, which is enough for the comparison to
    // ask for a save.
    const Row changed{3, 2, 19, 9, 15, 16, 14, 8, 13, 7};
    on_page(0, changed, 0);
    // The profile's setting now differs from the one in the save data, so the check below shows
    // that the store carries it along with the codes.
    write_u8(rdram(), kProfiles + 0x2B, 2);
    // Leaves by pause this time, where the first half used back; both ways out go through the
    // save.
    const Log log = frame(0x1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("marked(", 0) == 0; }), 1)
        << "one store through the player's own context";
    EXPECT_EQ(mem_u8(rdram(), game::g_port_controls_changed.address), 0) << "cleared once stored";
    // The store has to bring both copies up to date, or the next comparison would start from stale
    // codes.
    for (std::uint32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(runtime::mem_s8(rdram(), kProfiles + 0x21 + k), changed[k]);
        EXPECT_EQ(runtime::mem_s8(rdram(), kData + game::save_data::kControls + k), changed[k]);
    }
    EXPECT_EQ(mem_u8(rdram(), kData + game::save_data::kControlsFlag), 2) << "the profile's own setting kept";
    EXPECT_EQ(mem_u32(rdram(), game::player_record(0) + 0x18), 0x103u);
}

TEST_F(ControlAssignmentPage, ALostControllerPakInTheFrontEndLeavesWithoutSaving) {
    front_end();
    // The live row holds an unsaved change, 3 for 1, that leaving by button would have stored.
    on_page(0, {3, 2, 19, 9, 15, 16, 14, 8, 13, 7}, 0);
    write_u8(rdram(), game::g_pak_ports.address + 1, 0);
    // No button is pressed: the missing pak alone takes the player off the page, without a sound,
    // a comparison or a store.
    EXPECT_EQ(frame(0), Log{});
    EXPECT_EQ(mem_u8(rdram(), game::g_player_page_state.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_port_controls_changed.address), 0);
    EXPECT_EQ(runtime::mem_s8(rdram(), kProfiles + 0x21), 1) << "the profile keeps its codes";
    EXPECT_EQ(mem_u8(rdram(), game::g_assign_page_built.address), 0) << "the page closed";
}

}  // namespace
}  // namespace control_assignment_page_test
