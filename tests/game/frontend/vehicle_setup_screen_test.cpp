// The vehicle set-up screen frame by frame, with its real set-up, teardown, items and record
// slots, against recording fakes of everything else (sounds, mode request, boxes, nodes, views,
// profile, validity tables, text measures, projection, panel scene and previews): resources and
// views per memory, track, player count and game type; confirming, cancelling and leaving; the
// ten-frame start; the return path after a race; a pulled pak and an abort; the cursor and list
// window; a refused reset; the saved values the set-up repairs; a teardown that frees all it made;
// and the boxes behind the waiting and record texts worked out by hand.
#include "game/frontend/vehicle_setup_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/frontend/vehicle_setup_lifetime.h"
#include "game/frontend/vehicle_setup_records.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_setup_screen_test {
namespace {

using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// The mode under which the frame routine runs this screen; the return path compares against the
// same value.
constexpr std::uint32_t kScreenMode = 0x100;
// The box fake hands out this address and then steps of 0x40, so box 2 is 0x80400180 and a logged
// address tells which box was meant.
constexpr std::uint32_t kFirstBox = 0x80400100u;
constexpr std::uint32_t kGroup = 0x80410000u;
// The panel and node fakes draw from one rising count that starts here, so no two live nodes share
// a number.
constexpr std::uint32_t kFirstNode = 200;

// Profiles: a cell per player holding the profile record; the record's name at +20 and its pak
// link at +8 (0 = none).
constexpr std::uint32_t kCells = 0x80600000u;
// One profile every 64 bytes, which leaves 43 characters plus the terminator for the name at +20.
constexpr std::uint32_t kProfiles = 0x80601000u;
// The chain for a profile on a pak: the profile's link points here, this word points at
// kPakHandles, and the byte at +16 there is the port.
constexpr std::uint32_t kPakLinks = 0x80602000u;
constexpr std::uint32_t kPakHandles = 0x80603000u;

// The text bank and the strings the boxes measure.
constexpr std::uint32_t kMessageTable = 0x80610000u;
// Message n has its text at kStrings + 64 * n, so a text may hold at most 63 characters.
constexpr std::uint32_t kStrings = 0x80611000u;

// The point the projection fake answers with.
constexpr std::int16_t kScreenX = 160;
// Every projected point lands on (160, 100), so the expected boxes differ only by the widths and
// line counts of their texts.
constexpr std::int16_t kScreenY = 100;
constexpr std::int32_t kLine = 10;

// An address as the call log prints it (signed).
std::string logged_word(std::uint32_t word) { return std::to_string(static_cast<std::int32_t>(word)); }

// Runs the real screen in guest memory while fakes log each outside call and supply the answers.
// The first frame of a test normally performs the set-up, later ones handle input; tests adjust
// the answers through the members at the end of the class.
class VehicleSetupScreen : public ::testing::Test {
protected:
    VehicleSetupScreen() {
        // Both tables are needed, because the screen's frames also run the item routines.
        for (auto rows : {game::vehicle_setup_screen_rows(), game::vehicle_setup_item_rows()})
            test_support::GuestMachine::register_rows(rows);
        add_fakes();
        write_u32(rdram(), game::g_game_mode.address, kScreenMode);
        // 1 is also what the screen leaves in this word once it has dealt with a return, so a
        // frame starts with no return to handle.
        write_u32(rdram(), game::g_game_mode_return.address, 1);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u8(rdram(), game::g_resource_slot_count.address, 8);
        write_u32(rdram(), game::g_fe_records_allowed.address, 1);
        // One byte for each of four players, all armed; a test disarms player 0 by clearing the
        // first byte alone.
        write_u32(rdram(), game::g_fe_reset_armed.address, 0x01010101u);
        // The order is shifted by three, so position and vehicle number never agree: position 0
        // holds vehicle 3 and position 10 holds vehicle 0.
        for (std::uint32_t k = 0; k < 13; ++k) {
            write_u8(rdram(), game::kFeVehicleOrder + k, static_cast<std::uint8_t>((k + 3) % 13));
            write_u8(rdram(), game::kFeVehicleFeatures + k, 7);
        }
        for (std::uint32_t p = 0; p < 4; ++p) {
            write_u32(rdram(), game::player_record(p) + game::player_field::kSaveContext, kCells + 4 * p);
            write_u32(rdram(), kCells + 4 * p, kProfiles + 64 * p);
            write_u32(rdram(), kProfiles + 64 * p + 8, 0);
            name_player(p, "P");
        }
        // -1 marks an entry without a node, while the number 0 would look like a real one. Each
        // player has 44 panel entries of 64 bytes, which makes the 2816 between players.
        for (std::uint32_t kind = 0; kind < 4; ++kind) {
            for (std::uint32_t e = 0; e < 44; ++e)
                write_u32(rdram(), game::g_fe_panel_scenes.address + 2816 * kind + 64 * e + 4, 0xFFFFFFFFu);
            write_u32(rdram(), game::g_fe_player_nodes.address + 8 * kind, 0xFFFFFFFFu);
            write_u32(rdram(), game::g_fe_player_nodes.address + 8 * kind + 4, 0xFFFFFFFFu);
        }
        for (std::uint32_t r = 0; r < 11; ++r)
            write_u32(rdram(), game::g_fe_preview_nodes.address + 52 * r, 0xFFFFFFFFu);
        write_u32(rdram(), game::g_fe_part_anchor_node.address, 0xFFFFFFFFu);
        write_u32(rdram(), game::g_text_bank.address + 4, kMessageTable);
        // Only the lengths matter. At 6 units a character message 31 is 72 wide, 151 is 48, and
        // 224 and 225 are 30.
        for (std::uint32_t n : {31u, 151u, 224u, 225u}) message(n, std::string(n == 31 ? 12 : n == 151 ? 8 : 5, 'm'));
        text(game::kFeAllReadyText, "ready");
        // 24 wide, narrower than the record name used in the label test; text B is 120 wide.
        text(game::kFeRecordLabelTextA, "aaaa");
        text(game::kFeRecordLabelTextB, "bbbbbbbbbbbbbbbbbbbb");
        set_players(1);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    void add_fakes() {
        calls_.add("sound", game::routine::sound_play, 1);
        calls_.add("mode", game::routine::mode_request, 1);
        calls_.add("choice", game::routine::menu_sound_choice);
        calls_.add("adjust", game::routine::menu_sound_adjust);
        calls_.add("rect", game::routine::ui_box_set_rect, 5);
        calls_.add("box", game::routine::ui_box_create, 5);
        // The counter is never reset within a test, so a screen that is set up again gets new box
        // addresses.
        calls_.on("box", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, kFirstBox + 0x40 * boxes_made_++);
        });
        calls_.add("unbox", game::routine::ui_box_free, 1);
        calls_.add("save_vehicle", game::routine::func_800CCA04, 2);
        calls_.add("set", game::routine::save_table_byte_set, 4);
        calls_.add("get", game::routine::save_table_byte_get, 3);
        // An option no test has saved reads as 0.
        calls_.on("get", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t option = runtime::arg_u32(rdram, ctx, 2);
            runtime::return_u32(ctx, saved_options_.count(option) != 0 ? saved_options_[option] : 0);
        });
        calls_.add("toggle", game::routine::menu_option_toggle, 2);
        calls_.add("setting1", game::routine::save_type_setting1_get, 1);
        calls_.on("setting1",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, saved_vehicle_); });
        calls_.add("setting2", game::routine::save_type_setting2_get, 1);
        calls_.on("setting2",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, saved_item_one_); });
        // The five validity tables share one fake: the second argument is the value asked about,
        // and 0 means it is refused.
        const std::pair<const char*, std::uint32_t> tables[] = {{"w5", game::routine::grid_byte_get_w5},
                                                                {"w6", game::routine::grid_byte_get_w6},
                                                                {"w8", game::routine::grid_byte_get_w8},
                                                                {"w9", game::routine::grid_byte_get_w9},
                                                                {"w13", game::routine::grid_byte_get_w13}};
        for (const auto& [name, vram] : tables) {
            // The fake outlives the loop, so it captures its own copy of the name.
            const std::string table = name;
            calls_.add(table, vram, 2);
            calls_.on(table, [this, table](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                // Looking up a table without refusals creates an empty set, so every value is
                // allowed by default.
                runtime::return_u32(ctx, refused_[table].count(runtime::arg_s32(rdram, ctx, 1)) != 0 ? 0 : 1);
            });
        }
        calls_.add("stop", game::routine::sound_stop, 1);
        calls_.add("parts", game::routine::model_parts_apply_by_name, 3);
        calls_.add("level", game::routine::sound_level_post);
        calls_.add("entrants", game::routine::race_entrants_setup);
        calls_.add("free_buffer", game::routine::save_buffer_free, 1);
        calls_.add("apply", game::routine::player_settings_apply, 1);
        calls_.add("project", game::routine::project_point_to_screen, 1);
        // The fifth argument is the address for the answer, written as two halfwords, x then y.
        calls_.on("project", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t out = runtime::arg_u32(rdram, ctx, 4);
            runtime::write_u16(rdram, out, static_cast<std::uint16_t>(kScreenX));
            runtime::write_u16(rdram, out + 2, static_cast<std::uint16_t>(kScreenY));
        });
        calls_.add("font", game::routine::font_select_locked, 1);
        calls_.add("width", game::routine::text_width);
        // Six units a character; the limit of 64 ends the count when a string has no terminator.
        calls_.on("width", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            std::uint32_t length = 0;
            const std::uint32_t string = runtime::arg_u32(rdram, ctx, 0);
            while (length < 64 && runtime::mem_u8(rdram, string + length) != 0) ++length;
            runtime::return_u32(ctx, 6 * length);
        });
        calls_.add("line", game::routine::text_line_height).returns({kLine});
        // This flag has the opposite sense to the one faked below as usable: 1 reports the pulled
        // port.
        calls_.add("pak", game::routine::pak_port_flag_0, 1);
        calls_.on("pak", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0) == pulled_port_ ? 1 : 0);
        });
        calls_.add("pak_usable", game::routine::pak_port_flag_1, 1).returns({1});
        calls_.add("open", game::routine::save_file_open_for, 1).returns({1});
        calls_.add("load", game::routine::resource_load, 1);
        calls_.add("unload", game::routine::resource_unload_id, 1);
        calls_.add("transform", game::routine::transform_slot_alloc);
        calls_.add("init_state", game::routine::init_state_begin);
        calls_.add("projection", game::routine::camera_projection_setup);
        calls_.add("layout", game::routine::menu_view_layout_setup, 1);
        calls_.add("models", game::routine::vehicle_models_load, 1);
        calls_.add("objects", game::routine::course_objects_load, 1);
        calls_.add("helpers", game::routine::screen_helpers_create);
        calls_.add("def", game::routine::object_def_find, 1).returns({0x401});
        calls_.add("node", game::routine::scene_node_add, 4);
        // The number is returned before the count moves on, so the node the caller holds is the
        // one entered in live_nodes_.
        calls_.on("node", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, next_node_);
            live_nodes_.insert(static_cast<std::int32_t>(next_node_++));
        });
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kGroup});
        calls_.add("views_reset", game::routine::views_reset_all);
        calls_.add("views_update", game::routine::views_update);
        calls_.add("clear_input", game::routine::players_clear_input);
        calls_.add("free_node", game::routine::scene_node_free_single, 1);
        // Erasing must find exactly one entry, which catches a second release as well as a number
        // no fake has handed out.
        calls_.on("free_node", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            EXPECT_EQ(live_nodes_.erase(runtime::arg_s32(rdram, ctx, 0)), 1u) << "a node freed twice or never made";
        });
        calls_.add("ungroup", game::routine::sprite_desc_group_free, 1);
        calls_.add("release", game::routine::screen_helpers_release);
        calls_.add("camera_reset", game::routine::camera_reset);
        // The player number is read from the top of the guest stack, not from an argument
        // register, so the log line needs its own formatter.
        calls_.add("copy", game::routine::mat3_copy, 2);
        // The panel scene: one node per panel entry of the player, as the real one makes them.
        calls_.add(
            "panel", game::routine::fe_panel_nodes_create, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                return "panel(" +
                       std::to_string(runtime::mem_u32(rdram, runtime::guest_address(ctx->r[runtime::kSp]))) + ")";
            });
        // Fills all 44 entries of the player and sets the active word, so that the real teardown
        // finds the same state it would after the real call.
        calls_.on("panel", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t player = runtime::mem_u32(rdram, runtime::guest_address(ctx->r[runtime::kSp]));
            for (std::uint32_t e = 0; e < 44; ++e) {
                write_u32(rdram, game::g_fe_panel_scenes.address + 2816 * player + 64 * e + 4, next_node_);
                live_nodes_.insert(static_cast<std::int32_t>(next_node_++));
            }
            write_u32(rdram, game::g_fe_panel_active.address + 4 * player, 1);
        });
        // This routine gets its player in the low byte of fp, so the usual argument logging would
        // not show it.
        calls_.add("animate", game::routine::fe_panel_animate, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "animate(" + std::to_string(ctx->r[runtime::kFp] & 0xFF) + ")";
        });
        calls_.add("previews", game::routine::fe_vehicle_previews_update);
    }

    void set_players(std::int16_t players) {
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(players));
    }
    void name_player(std::uint32_t player, const std::string& name) {
        for (std::uint32_t i = 0; i <= name.size(); ++i)
            write_u8(rdram(), kProfiles + 64 * player + 20 + i,
                     i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    }
    void text(std::uint32_t at, const std::string& value) {
        for (std::uint32_t i = 0; i <= value.size(); ++i)
            write_u8(rdram(), at + i, i < value.size() ? static_cast<std::uint8_t>(value[i]) : 0);
    }
    // The screen finds a message through the table by number, so both the pointer and the text are
    // written.
    void message(std::uint32_t number, const std::string& value) {
        write_u32(rdram(), kMessageTable + 4 * number, kStrings + 64 * number);
        text(kStrings + 64 * number, value);
    }
    // Pressed and repeat are separate words: confirm and back are read from the first, cursor
    // moves, changes and resets from the second. Both are overwritten, so a plain press clears the
    // repeat.
    void press(std::uint32_t player, std::uint32_t pressed, std::uint32_t repeat = 0) {
        write_u32(rdram(), game::player_record(player) + game::player_field::kPressed, pressed);
        write_u32(rdram(), game::player_record(player) + game::player_field::kRepeat, repeat);
    }
    void release_all() {
        for (std::uint32_t p = 0; p < 4; ++p) press(p, 0, 0);
    }
    // Input is released after the call, so each press lasts for exactly one frame and must be
    // given again for the next.
    void frame() {
        machine_.call().call(game::routine::overlay_a_func_803A1EAC);
        release_all();
    }
    // Matches the name followed by a bracket, or the bare name for calls logged without arguments.
    // Without the bracket, set would also find setting1 and pak would find pak_usable.
    Log logged(const std::string& name) const {
        Log found;
        for (const std::string& line : calls_.log())
            if (line.rfind(name + "(", 0) == 0 || line == name) found.push_back(line);
        return found;
    }
    // Modes are logged in decimal, so 0x80 is looked up as mode(128).
    bool requested(std::uint32_t mode) const {
        const Log modes = logged("mode");
        return std::find(modes.begin(), modes.end(), "mode(" + std::to_string(static_cast<std::int32_t>(mode)) + ")") !=
               modes.end();
    }
    std::int32_t cursor(std::uint32_t player) { return mem_s32(rdram(), game::g_fe_item_cursor.address + 4 * player); }
    std::int32_t window(std::uint32_t player) { return mem_s32(rdram(), game::g_fe_item_window.address + 4 * player); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::map<std::string, std::set<std::int32_t>> refused_;
    std::map<std::uint32_t, std::uint32_t> saved_options_;
    // The vehicle the set-up reads from the profile unless a test changes it; the confirm test
    // expects this 5 in the model entry.
    std::uint32_t saved_vehicle_ = 5;
    std::uint32_t saved_item_one_ = 4;
    // No port byte is ever set to 99, so every pak counts as present.
    std::uint32_t pulled_port_ = 99;
    std::uint32_t boxes_made_ = 0;
    std::uint32_t next_node_ = kFirstNode;
    // Node numbers handed out and not yet freed; a complete teardown leaves it empty.
    std::set<std::int32_t> live_nodes_;
};

struct ResourceCase {
    const char* name;
    bool expanded;
    std::int8_t track;
    // Compared with the loads and the unloads alike, so the teardown must release in the order of
    // loading.
    Log expected;
};

TEST_F(VehicleSetupScreen, ResourcesLoadedBySetUpAreTheOnesTheTeardownUnloads) {
    const ResourceCase cases[] = {
        {"expanded memory", true, 3, {"62", "80", "61"}},
        {"small memory, early track", false, 3, {"62", "81"}},
        {"small memory, late track", false, 7, {"62", "80"}},
    };
    // All cases run on one machine: leaving tears the screen down, so the next case's first frame
    // sets it up again.
    for (const ResourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        write_u8(rdram(), game::g_ram_expanded.address, c.expanded ? 1 : 0);
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(c.track));
        frame();
        press(0, 0x4);
        frame();
        Log loads, unloads;
        // Cuts the number out of the log line: load(62) has 8 characters, and 2 of them from
        // position 5 give 62. Unload has a longer name, hence 7 and 8 below.
        for (const std::string& line : logged("load")) loads.push_back(line.substr(5, line.size() - 6));
        for (const std::string& line : logged("unload")) unloads.push_back(line.substr(7, line.size() - 8));
        EXPECT_EQ(loads, c.expected);
        EXPECT_EQ(unloads, c.expected);
        EXPECT_TRUE(requested(0x80));
    }
}

struct ViewCase {
    std::int16_t players;
    std::int32_t game_type;
    bool expanded;
    std::int16_t views;
    // Views in the record game type are one for the player plus one for each slot: 1 + 3 with
    // expanded memory, 1 + 1 without.
    std::uint8_t record_slots;
};

TEST_F(VehicleSetupScreen, ViewsFollowPlayersAndTheRecordGameType) {
    // Three players get four views, the same as four players do.
    const ViewCase cases[] = {{1, 0, true, 1, 0}, {2, 0, true, 2, 0}, {3, 0, true, 4, 0},
                              {4, 1, true, 4, 0}, {1, 2, true, 4, 3}, {1, 2, false, 2, 1}};
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, game type " + std::to_string(c.game_type));
        calls_.clear();
        // Cleared first, so a count left by an earlier case can't pass for this one's result.
        write_u8(rdram(), game::g_fe_record_slot_count.address, 0);
        set_players(c.players);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        write_u8(rdram(), game::g_ram_expanded.address, c.expanded ? 1 : 0);
        game::fe_vehicle_setup_init(rdram(), &machine_.ctx());
        EXPECT_EQ(mem_s16(rdram(), game::g_view_count.address), c.views);
        EXPECT_EQ(logged("layout"), Log{"layout(" + std::to_string(c.views) + ")"});
        EXPECT_EQ(mem_u8(rdram(), game::g_fe_record_slot_count.address), c.record_slots);
        game::fe_vehicle_setup_teardown(rdram(), &machine_.ctx());
        // Whatever the case asked for, the teardown goes back to a single view.
        EXPECT_EQ(mem_s16(rdram(), game::g_view_count.address), 1);
    }
}

TEST_F(VehicleSetupScreen, AConfirmedPlayerCancelsWithBackAndASecondBackLeavesToThePreviousScreen) {
    // With two players a single confirmation does not make everyone ready, so player 0 can still
    // take it back.
    set_players(2);
    frame();
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_setup_done.address), 1u);
    press(0, 0x2);
    frame();
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_player_ready.address), 1u);
    // The model entry: ready mark, the vehicle and its three colours (items 7, 8, 9).
    const std::uint32_t entry = game::g_model_entries.address;
    EXPECT_EQ(mem_u8(rdram(), entry + 6), 160u);
    // The saved vehicle, handed on to the model entry at the moment of confirming.
    EXPECT_EQ(mem_u8(rdram(), entry + 1), 5u);
    press(0, 0x4);
    frame();
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_player_ready.address), 0u);
    // The first back only withdraws the confirmation; the request to leave must wait for the
    // second.
    EXPECT_FALSE(requested(0x80));
    calls_.clear();
    press(0, 0x4);
    frame();
    // The previews are still updated in the frame that leaves, ahead of the sound and the mode
    // request.
    EXPECT_EQ(calls_.log().front(), "previews");
    EXPECT_EQ(logged("sound"), Log{"sound(38)"});
    EXPECT_EQ(logged("mode"), Log{"mode(128)"});
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_setup_done.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_fe_ready_frames.address), 0u);
}

TEST_F(VehicleSetupScreen, OnceEveryoneIsReadyBackNoLongerCancels) {
    frame();
    press(0, 0x2);
    frame();
    // One player means one confirmation is everyone, so this back falls in the wait before the
    // start and must change nothing.
    press(0, 0x4);
    frame();
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_player_ready.address), 1u);
    EXPECT_FALSE(requested(0x80));
}

TEST_F(VehicleSetupScreen, TheRaceStartsTenFramesAfterTheLastConfirmation) {
    set_players(2);
    write_u32(rdram(), game::g_game_type.address, 3);
    frame();
    // Player 0 confirms with 0x1 and player 1 with 0x2, so both buttons are covered.
    press(0, 0x1);
    frame();
    for (int i = 0; i < 3; ++i) frame();
    press(1, 0x2);
    frame();
    int waited = 0;
    // The limit of 20 ends the loop if the start never comes.
    while (!requested(0x40000) && waited < 20) {
        frame();
        ++waited;
    }
    // Player 0 confirmed four frames before player 1, so a count from there would have given 6.
    EXPECT_EQ(waited, 10) << "counted from player 1's confirmation, not player 0's";
    const Log& log = calls_.log();
    const auto at = std::find(log.begin(), log.end(), "mode(262144)");
    ASSERT_NE(at, log.end());
    // The sound level must be posted directly before the mode request, with no logged call between
    // them.
    EXPECT_EQ(*(at - 1), "level");
    EXPECT_EQ(log.back(), "apply(0)");
    EXPECT_EQ(logged("entrants").size(), 1u) << "game type 3 draws the entrants";
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_setup_done.address), 0u);
}

TEST_F(VehicleSetupScreen, TheReturnPathRunsTheScreenOnlyForItsOwnMode) {
    write_u32(rdram(), game::g_game_mode_return.address, kScreenMode);
    frame();
    // The return word is used up by the frame, so the next frame runs as an ordinary one.
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_setup_done.address), 1u);
    // Returns the screen to its state before set-up, so the second half shows that no set-up takes
    // place.
    game::fe_vehicle_setup_teardown(rdram(), &machine_.ctx());

    calls_.clear();
    write_u32(rdram(), game::g_game_type.address, 2);
    // A handle left over in slot 1; no records are laid out here, so choosing the defaults has to
    // replace it with 0.
    write_u32(rdram(), game::g_player_save_handles.address + 4, 0x80500000u);
    write_u32(rdram(), game::g_game_mode_return.address, 0x40000);
    frame();
    // For another mode the frame passes the request on and stops: no set-up and no previews.
    EXPECT_EQ(logged("mode"), Log{"mode(262144)"});
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_setup_done.address), 0u);
    EXPECT_TRUE(logged("previews").empty());
    EXPECT_EQ(mem_u32(rdram(), game::g_player_save_handles.address + 4), 0u) << "the default slots were chosen";
}

TEST_F(VehicleSetupScreen, APulledPakOrAnAbortTearsTheScreenDown) {
    set_players(2);
    // Player 1's profile, not player 0's, is the one on a pak, so the check has to cover every
    // player. The chain ends at port 3.
    write_u32(rdram(), kProfiles + 64 + 8, kPakLinks);
    write_u32(rdram(), kPakLinks, kPakHandles);
    write_u8(rdram(), kPakHandles + 16, 3);
    // The screen is set up while the pak is still present, so the next frame sees it go.
    frame();
    calls_.clear();
    pulled_port_ = 3;
    frame();
    EXPECT_EQ(logged("mode"), Log{"mode(32)"});
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_setup_done.address), 0u);

    pulled_port_ = 99;
    calls_.clear();
    // The pulled pak tore the screen down, so this frame sets it up again before the abort is
    // tried.
    frame();
    write_u8(rdram(), game::g_screen_abort.address, 1);
    frame();
    EXPECT_EQ(logged("mode"), Log{"mode(4)"});
    EXPECT_EQ(mem_u32(rdram(), game::g_fe_ready_frames.address), 0u);
}

TEST_F(VehicleSetupScreen, TheCursorWrapsBothWaysAndTheWindowStaysWithinTheList) {
    frame();
    const std::int32_t count = mem_s32(rdram(), game::g_fe_item_count.address);
    // With more than three items the last window position, count - 3, is at least 1, so the checks
    // below don't meet the lower limit.
    ASSERT_GT(count, 3);
    press(0, 0, 0x400);
    frame();
    // Up from item 0 goes round to the last item, and the window moves as far down as the list
    // allows.
    EXPECT_EQ(cursor(0), count - 1);
    EXPECT_EQ(window(0), count - 3);
    press(0, 0, 0x800);
    frame();
    EXPECT_EQ(cursor(0), 0);
    EXPECT_EQ(window(0), 1);
    EXPECT_EQ(logged("sound"), (Log{"sound(40)", "sound(39)"}));

    // A list of two items: the window still never falls below 1.
    write_u32(rdram(), game::g_fe_item_count.address, 2);
    press(0, 0, 0x400);
    frame();
    EXPECT_EQ(cursor(0), 1);
    EXPECT_EQ(window(0), 1);
}

TEST_F(VehicleSetupScreen, AResetThatIsNotArmedIsRefusedAndLeavesTheWindowAlone) {
    frame();
    // 7 serves as a marker: it stays if the window is left alone and is replaced as soon as the
    // window is worked out again.
    write_u32(rdram(), game::g_fe_item_window.address, 7);
    // Clears the byte of player 0 only.
    write_u8(rdram(), game::g_fe_reset_armed.address, 0);
    write_u32(rdram(), game::g_fe_item_cursor.address, 2);
    calls_.clear();
    press(0, 0, 0x80);
    frame();
    // The refusal has its own sound, and the item's adjustment is never reached.
    EXPECT_EQ(logged("sound"), Log{"sound(42)"});
    EXPECT_TRUE(logged("adjust").empty());
    EXPECT_EQ(window(0), 7);

    // A normal change on the same item is accepted and brings the window back to 1, which shows
    // that the marker above would not have survived one.
    press(0, 0, 0x2000);
    frame();
    EXPECT_EQ(logged("adjust").size(), 1u);
    EXPECT_EQ(window(0), 1);
}

TEST_F(VehicleSetupScreen, AChangedVehicleIsWrittenToTheProfileButNotTheOneTheSetUpRead) {
    frame();
    EXPECT_TRUE(logged("save_vehicle").empty()) << "the set-up frame only remembers the vehicle";
    press(0, 0, 0x2000);  // item 0 under the cursor
    frame();
    // Read back from memory instead of fixed here, so the test checks that the profile gets the
    // value on screen, whatever the step chose.
    const std::uint32_t vehicle = mem_u8(rdram(), game::g_fe_vehicle_choice.address);
    EXPECT_EQ(logged("save_vehicle"), Log{"save_vehicle(" + logged_word(kCells) + "," + std::to_string(vehicle) + ")"});
}

TEST_F(VehicleSetupScreen, SetUpRepairsSavedValuesTheValidityTablesRefuse) {
    // The tables refuse 1 and 0, so the search goes down from the saved vehicle and wraps from 0
    // to 12.
    saved_vehicle_ = 1;
    refused_["w13"] = {1, 0};
    saved_options_[1] = 5;
    // Everything from 0 to 8 is refused, so the search down from 5 finds nothing and the option
    // ends at 0.
    refused_["w9"] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    saved_options_[2] = 4;
    // The saved 4 and the 3 below it are refused, which leaves 2.
    refused_["w5"] = {4, 3};
    saved_options_[4] = 2;
    saved_item_one_ = 7;
    // Item one goes down in steps of two: 7 and 5 are refused and 3 is taken. 6 is not refused,
    // but the search never asks for it.
    refused_["w8"] = {7, 5};
    game::fe_vehicle_setup_init(rdram(), &machine_.ctx());
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_vehicle_choice.address), 12u) << "1, then 0, then round to 12";
    EXPECT_EQ(mem_u8(rdram(), game::item_byte_at(game::kRowDefaultsColumn1, 0, 6)), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::item_byte_at(game::kRowDefaultsColumn2, 0, 6)), 2u);
    EXPECT_EQ(mem_u8(rdram(), game::item_byte_at(game::kRowDefaultsColumn4, 0, 6)), 1u) << "two values outside type 4";
    EXPECT_EQ(mem_u8(rdram(), game::player_record(0) + game::player_field::kByte42), 3u);
    const Log sets = logged("set");
    // The two repaired options are also written back to the profile, not just to the screen's own
    // values.
    EXPECT_NE(std::find(sets.begin(), sets.end(), "set(" + logged_word(kCells) + ",6,1,0)"), sets.end());
    EXPECT_NE(std::find(sets.begin(), sets.end(), "set(" + logged_word(kCells) + ",6,2,2)"), sets.end());
    // The vehicle order starts at 3, so vehicle 12 sits at position 9.
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_vehicle_pos.address), 9u);
    // Each 12-byte carousel entry holds at +8 its distance from the chosen position, counted round
    // the 13: position 9 has 0, and position 8, one before it, has 12. The byte at +9 is the
    // vehicle from the order table.
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_carousel.address + 12 * 9 + 8), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_carousel.address + 12 * 8 + 8), 12u);
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_carousel.address + 12 * 0 + 9), 3u);
}

TEST_F(VehicleSetupScreen, ItemOneSearchThatFindsNothingAboveZeroKeepsTheSavedValueMend) {
    saved_item_one_ = 5;
    // From 5 the search in steps of two meets only 3 and 1; with both refused it would pass below
    // zero, so the saved 5 stays even though the table refuses it.
    refused_["w8"] = {5, 3, 1};
    game::fe_vehicle_setup_init(rdram(), &machine_.ctx());
    EXPECT_EQ(mem_u8(rdram(), game::player_record(0) + game::player_field::kByte42), 5u);
    EXPECT_EQ(mem_u8(rdram(), game::item_byte_at(game::kItemOneValues, 0, 11)), 5u);
}

TEST_F(VehicleSetupScreen, TeardownFreesEverythingTheSetUpMade) {
    set_players(2);
    write_u32(rdram(), game::g_game_type.address, 2);
    frame();
    // Each player has 44 panel nodes and two more made one at a time, 92 in all for two players.
    EXPECT_EQ(live_nodes_.size(), 2u * (44 + 2));
    EXPECT_EQ(logged("panel"), (Log{"panel(0)", "panel(1)"}));
    game::fe_vehicle_setup_teardown(rdram(), &machine_.ctx());
    EXPECT_TRUE(live_nodes_.empty());
    // All four boxes are freed, though only two players take part, and their words are cleared so
    // that they can't be freed again.
    EXPECT_EQ(logged("unbox").size(), 4u);
    for (std::uint32_t b = 0; b < 4; ++b) EXPECT_EQ(mem_u32(rdram(), game::g_fe_player_boxes.address + 4 * b), 0u);
    EXPECT_EQ(logged("ungroup"), Log{"ungroup(" + std::to_string(static_cast<std::int32_t>(kGroup)) + ")"});
    EXPECT_EQ(mem_u32(rdram(), game::g_fe_setup_group.address), 0u);
    for (std::uint32_t p = 0; p < 2; ++p) {
        EXPECT_EQ(mem_u32(rdram(), game::g_fe_panel_active.address + 4 * p), 0u);
        EXPECT_EQ(mem_s32(rdram(), game::g_fe_player_nodes.address + 8 * p), -1);
    }
    // A second teardown finds nothing left to free.
    calls_.clear();
    // Works only because the first teardown cleared the box words and set the node words to -1; a
    // stale number would also trip the check in the free_node fake.
    game::fe_vehicle_setup_teardown(rdram(), &machine_.ctx());
    EXPECT_TRUE(logged("free_node").empty());
    EXPECT_TRUE(logged("unbox").empty());
}

TEST_F(VehicleSetupScreen, WaitingBoxNamesTheOnePlayerStillChoosing) {
    set_players(2);
    // 12 characters make 72, against 48 for the message, so the box must take its width from the
    // name.
    name_player(1, "Zed-Ninefold");  // 12 characters: wider than message 151
    frame();
    press(0, 0x2);
    frame();
    // The confirming frame's calls are dropped, so the first rect in the log belongs to a frame
    // with player 0 already ready.
    calls_.clear();
    frame();
    // Two lines: top = 100 - 10 - 5 = 85; width 72 around x 160.
    const std::string box = std::to_string(static_cast<std::int32_t>(kFirstBox));
    // The text area is widened by 4 on each side: 160 - 36 - 4 = 120 and 160 + 36 + 4 = 200
    // across, 85 - 4 = 81 and 85 + 20 + 4 = 109 down.
    EXPECT_EQ(logged("rect").front(), "rect(" + box + ",120,81,200,109)");
    EXPECT_EQ(logged("font").front(), "font(12)");

    press(1, 0x2);
    frame();
    calls_.clear();
    // Both are ready but the ten frames have not passed, so the screen still runs and draws its
    // boxes.
    frame();
    // Nobody left: one line of the ready text (30 wide), top = 100 - 10 + 10 - 5 = 95.
    EXPECT_EQ(logged("rect").front(), "rect(" + box + ",141,91,179,109)");
}

TEST_F(VehicleSetupScreen, RecordLabelBoxesMeasureTheRecordNameOrTheEmptyText) {
    write_u32(rdram(), game::g_game_type.address, 2);
    // One loaded record on this track in slot 1 (named "abcdefgh": 48 wide, wider than text A).
    constexpr std::uint32_t kHandle = 0x80620000u;
    constexpr std::uint32_t kRecord = 0x80621000u;
    // The record's other fields stay zero, and so does the current track, which is why the record
    // counts as being on this track.
    write_u32(rdram(), kHandle, kRecord);
    text(kRecord + game::record_entry::kName, "abcdefgh");
    write_u32(rdram(), game::g_recording_list.address + 8, kHandle);
    write_u8(rdram(), game::g_record_selection_kind.address, 1);
    write_f32(rdram(), kRecord + game::record_entry::kResult, 50.0f);
    frame();
    // The set-up must have chosen the record already, otherwise the rects below would measure an
    // empty slot.
    ASSERT_EQ(mem_u32(rdram(), game::g_player_save_handles.address + 4), kHandle);
    calls_.clear();
    frame();
    const Log rects = logged("rect");
    // Box 0 is the waiting text; boxes 1 to 3 belong to the record slots.
    ASSERT_EQ(rects.size(), 4u);
    const auto box = [](std::uint32_t b) { return std::to_string(static_cast<std::int32_t>(kFirstBox + 0x40 * b)); };
    // Slot 1: width 48 kept (text A is 24), two lines: top 95.
    EXPECT_EQ(rects[1], "rect(" + box(1) + ",132,91,188,119)");
    // Slots 2 and 3 are empty: message 224 (30 wide), one line.
    EXPECT_EQ(rects[2], "rect(" + box(2) + ",141,91,179,109)");
    // The two empty slots share text and place, so their boxes differ only in the address.
    EXPECT_EQ(rects[3], "rect(" + box(3) + ",141,91,179,109)");
}

}  // namespace
}  // namespace vehicle_setup_screen_test
