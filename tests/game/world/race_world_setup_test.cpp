// The race world set-up against recording fakes of its neighbours: the first stage runs once
// while the track data loads, the views per game type, the fog row, the quiet demo race, the
// restart path, and the camera's start point behind a vehicle.
#include "game/world/race_world_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/world/race_start_phases.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_setup_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// The whole entry has to match. Fakes given an argument count are logged with their arguments, as
// in "assets(4,1,0)", so looking for plain "assets" would find nothing, while fakes given no count
// are logged by name alone.
bool has(const Log& log, const std::string& call) { return std::find(log.begin(), log.end(), call) != log.end(); }

// Runs the real set-up routine in a guest machine with its neighbours replaced by recording fakes.
// A test writes guest memory, calls set_up, then checks the call log and the memory left behind.
class WorldSetUp : public ::testing::Test {
protected:
    WorldSetUp() {
        test_support::GuestMachine::register_rows(game::race_world_setup_rows());
        test_support::GuestMachine::register_rows(game::memory_routine_rows());
        namespace r = game::routine;
        // These fakes take no argument count, so the tests look for their bare names.
        for (const auto& [name, address] : std::vector<std::pair<std::string, std::uint32_t>>{
                 {"init", r::init_state_begin},
                 {"projection", r::camera_projection_setup},
                 {"reset_state", r::game_state_reset},
                 {"desc_init", r::sprite_desc_table_init},
                 {"vehicles_setup", r::race_vehicles_setup},
                 {"ghosts", r::time_trial_ghosts_setup},
                 {"objects", r::track_texture_anims_bind},
                 {"grid", r::race_grid_place},
                 {"models", r::race_vehicle_models_setup},
                 {"hud", r::race_hud_setup},
                 {"ambient", r::player_sound_nodes_start},
                 {"pools", r::overlay_b_pools_init},
                 {"entries", r::race_model_entries_setup},
                 {"camera_reset", r::view_camera_reset},
             }) {
            calls_.add(name, address);
        }
        calls_.add("os", game::os::kRecvMesg);
        calls_.add("os_send", game::os::kSendMesg);
        // The answer 0 means that no sound block is handed out; the request itself still appears
        // in the log.
        calls_.add("alloc", r::sound_cmd_alloc).returns({0});
        calls_.add("fade", r::sound_cmd_post_level);
        calls_.add("layout", r::view_layout_setup, 1);
        // The standing answer 1 reports the track data as loaded, so a set-up finishes within one
        // call unless a test scripts other answers.
        calls_.add("assets", r::race_assets_load, 3).returns({1});
        calls_.add("fogcolour", r::view_set_fog_color, 7);
        calls_.add("fog", r::view_fog_setup, 1);
        calls_.add("respawn", r::vehicle_respawn, 2);
        calls_.add("clear", r::players_clear_input, 1);
        calls_.add("overlay_reset", r::overlay_b_vehicle_reset, 1);
        calls_.add("select", r::vehicle_model_select, 3);
        calls_.add("camera", r::view_camera_update);
        // Argument 2 is the address of three consecutive floats. They are copied out during the
        // call, so the test can compare them after the routine has returned.
        calls_.on("camera", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t point = runtime::arg_u32(rdram, ctx, 2);
            camera_ = {mem_f32(rdram, point), mem_f32(rdram, point + 4), mem_f32(rdram, point + 8)};
        });
        // The defaults behind later expectations: three players give three views, and track 4 is
        // the first argument in "assets(4,1,0)".
        write_u16(rdram(), game::g_player_count.address, 3);
        write_u8(rdram(), game::g_current_track.address, 4);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Clearing first leaves only this call's entries in the log. Scripted answers must survive the
    // clear, since tests set them beforehand, and guest memory carries over, so a set-up left half
    // done continues on the next call.
    std::uint32_t set_up(std::uint32_t hud = 1, std::uint32_t cancel = 0) {
        calls_.clear();
        return machine_.call().u32(hud).u32(cancel).call(game::routine::race_world_setup);
    }
    // Looks for the allocation rather than the level post, because the fake allocation answers 0.
    bool posted_sound() { return std::count(calls_.log().begin(), calls_.log().end(), std::string("alloc")) != 0; }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    // Stays empty until the camera fake runs, so comparing it with three values also fails if the
    // camera was never updated.
    std::vector<float> camera_;
};

TEST_F(WorldSetUp, TheFirstStageRunsOnceWhileTheTrackDataLoads) {
    // One answer for each of the next three set-ups: not loaded, not loaded, loaded.
    calls_["assets"].returns({0, 0, 1});
    EXPECT_EQ(set_up(), 0u);
    Log log = calls_.log();
    EXPECT_TRUE(has(log, "init") && has(log, "vehicles_setup") && has(log, "ghosts") && has(log, "assets(4,1,0)"));
    EXPECT_FALSE(has(log, "objects"));
    // The busy flag stays 1 between calls while loading goes on; it is back to 0 once the third
    // call has finished.
    EXPECT_EQ(mem_u8(rdram(), game::g_world_setup_busy.address), 1);

    EXPECT_EQ(set_up(), 0u);
    log = calls_.log();
    EXPECT_FALSE(has(log, "init") || has(log, "vehicles_setup")) << "the first stage is not repeated";
    EXPECT_TRUE(has(log, "assets(4,1,0)"));

    // The third answer is 1, so this call goes on to the second stage and returns 1.
    EXPECT_EQ(set_up(), 1u);
    log = calls_.log();
    EXPECT_FALSE(has(log, "init"));
    EXPECT_TRUE(has(log, "objects") && has(log, "grid") && has(log, "models") && has(log, "hud"));
    EXPECT_EQ(mem_u8(rdram(), game::g_world_setup_busy.address), 0);

    set_up(0);
    EXPECT_FALSE(has(calls_.log(), "hud")) << "a0 0 makes no HUD";
    // The second argument is the cancel flag; the result is 0 and not even the first stage's calls
    // are made.
    EXPECT_EQ(set_up(1, 1), 0u);
    EXPECT_TRUE(calls_.log().empty()) << "a cancel does nothing else";
}

TEST_F(WorldSetUp, ViewsAndFogFollowTheGameTypeAndTrack) {
    struct Row {
        std::int32_t type;
        std::int8_t fog_before;
        int views;
        int fog_after;
    };
    // Types 0 and 2 end on fog row 4, the fixture's track number, replacing 0 and 3. Types 4 and 6
    // keep the rows 19 and 25 already stored. Type 2 gets a single view despite three players.
    for (const Row& row : {Row{0, 0, 3, 4}, Row{2, 3, 1, 4}, Row{4, 19, 3, 19}, Row{6, 25, 3, 25}}) {
        SCOPED_TRACE(row.type);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(row.type));
        write_u8(rdram(), game::kFogColorByte, static_cast<std::uint8_t>(row.fog_before));
        // Each track colour takes three bytes, so row 19 starts 57 bytes into the table.
        const std::uint32_t colour = game::kTrackColours + 3u * static_cast<std::uint32_t>(row.fog_after);
        write_u8(rdram(), colour, 10);
        write_u8(rdram(), colour + 1, 20);
        write_u8(rdram(), colour + 2, 30);
        set_up();
        EXPECT_EQ(mem_s16(rdram(), game::g_view_count.address), row.views);
        EXPECT_TRUE(has(calls_.log(), "layout(" + std::to_string(row.views) + ")"));
        EXPECT_EQ(mem_u8(rdram(), game::kFogColorByte), row.fog_after);
        // The last argument is a view index, so this checks the highest view: 2 for three views, 0
        // for one.
        EXPECT_TRUE(has(calls_.log(), "fogcolour(1000,999,10,20,30,255," + std::to_string(row.views - 1) + ")"));
        // Comparing with the condition checks both ways: type 6 must make these calls and the
        // other types must not.
        EXPECT_EQ(has(calls_.log(), "pools"), row.type == 6);
        EXPECT_EQ(has(calls_.log(), "overlay_reset(2)"), row.type == 6);
    }
}

TEST_F(WorldSetUp, TheDemoRaceIsQuiet) {
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    // One view against three players: had the demo worked out its views from the player count,
    // this would become 3.
    write_u16(rdram(), game::g_view_count.address, 1);
    EXPECT_EQ(set_up(), 1u);
    EXPECT_FALSE(posted_sound());
    EXPECT_FALSE(has(calls_.log(), "layout(3)") || has(calls_.log(), "reset_state") || has(calls_.log(), "clear(0)"));
    EXPECT_EQ(mem_s16(rdram(), game::g_view_count.address), 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_rumble_enabled.address), 0);

    // The same machine with the mode cleared must post the sound and turn rumble on, which ties
    // the silence above to the mode.
    write_u32(rdram(), game::g_game_mode.address, 0);
    set_up();
    EXPECT_TRUE(posted_sound());
    EXPECT_EQ(mem_u8(rdram(), game::g_rumble_enabled.address), 1);
}

TEST_F(WorldSetUp, TheRestartPathPutsTheSameRaceBackAtOnce) {
    write_u32(rdram(), game::g_game_mode.address, game::race_phase::kResults);
    write_u16(rdram(), game::g_player_count.address, 2);
    write_u8(rdram(), game::g_race_entry_count.address, 4);
    write_u16(rdram(), game::g_view_count.address, 2);
    // Players 0 and 1 drive vehicles 2 and 3. Byte 7 of each 8-byte model entry starts at 6, so
    // that the change to 0 can be seen.
    for (std::uint32_t p = 0; p < 2; ++p) {
        write_u8(rdram(), game::player_record(p) + game::player_field::kIndex, static_cast<std::uint8_t>(p + 2));
        write_u8(rdram(), game::g_model_entries.address + 8 * (p + 2) + 7, 6);
    }
    // Race record k names vehicle k, for as many records as there are race entries.
    for (std::uint32_t k = 0; k < 4; ++k) {
        write_u16(rdram(), game::vehicle_race_record(k) + game::race::kVehicleNumber, static_cast<std::uint16_t>(k));
    }
    write_u8(rdram(), game::vehicle_record(2) + game::vehicle::kFinished, 1);
    write_f32(rdram(), game::kRestartFactor, 1.5f);
    // A restart finishes in one call, without asking for the track data.
    EXPECT_EQ(set_up(), 1u);
    const Log log = calls_.log();
    EXPECT_FALSE(has(log, "assets(4,1,0)") || has(log, "layout(2)") || has(log, "vehicles_setup"))
        << "track and views kept";
    EXPECT_TRUE(has(log, "select(2,0,1)") && has(log, "select(3,0,1)") && has(log, "select(2,0,1)"));
    EXPECT_TRUE(has(log, "respawn(0,3)") && has(log, "entries") && has(log, "hud"));
    EXPECT_EQ(mem_u8(rdram(), game::g_model_entries.address + 8 * 2 + 7), 0) << "a player slot becomes 0";
    EXPECT_EQ(mem_u8(rdram(), game::g_model_entries.address + 8 * 3 + 7), 0);
    EXPECT_EQ(mem_u8(rdram(), game::vehicle_record(2) + game::vehicle::kFinished), 0);
    // The list length equals the four race entries set above.
    EXPECT_EQ(runtime::mem_u16(rdram(), game::g_vehicle_list_b_count.address), 4);
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_schedule_row.address), 4);
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_schedule_col.address), -1);
    EXPECT_EQ(mem_f32(rdram(), game::g_race_setting_factor.address), 1.5f);
    EXPECT_EQ(mem_u8(rdram(), game::g_world_setup_busy.address), 0);
}

TEST_F(WorldSetUp, TheCameraStartsBehindAndAboveItsVehicle) {
    write_u16(rdram(), game::g_view_count.address, 1);
    // This byte of view 0's record picks the vehicle it follows, here vehicle 1.
    write_u8(rdram(), game::view_record(0) + 0x94, 1);
    const std::uint32_t v = game::vehicle_record(1);
    // Unit axes along z and x keep each offset in its own component, and all the values are exact
    // floats, so plain equality works.
    const float position[3] = {100.0f, 10.0f, -50.0f};
    const float forward[3] = {0.0f, 0.0f, 1.0f};
    const float right[3] = {1.0f, 0.0f, 0.0f};
    for (std::uint32_t a = 0; a < 3; ++a) {
        write_f32(rdram(), v + game::vehicle::kPosition + 4 * a, position[a]);
        write_f32(rdram(), v + game::vehicle::kForwardAxis + 4 * a, forward[a]);
        write_f32(rdram(), v + game::vehicle::kRightAxis + 4 * a, right[a]);
    }
    calls_.clear();
    // Calls the camera routine directly, so none of the set-up's other calls reach the log.
    machine_.call().call(game::routine::race_views_cameras_setup);
    // Comparing the whole log fixes the order, reset before update, and allows one of each for the
    // single view.
    EXPECT_EQ(calls_.log(), (Log{"camera_reset", "camera"}));
    // From (100, 10, -50) the point lies 20 along the right axis, 80 along the forward axis and 5
    // higher: 100 + 20, 10 + 5, -50 + 80.
    EXPECT_EQ(camera_, (std::vector<float>{120.0f, 15.0f, 30.0f}));
    // The vehicle records the index of the view that follows it, read as a signed byte.
    EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), v + game::vehicle::kOwnView)), 0);
    EXPECT_EQ(mem_u8(rdram(), v + game::vehicle::kCameraMode), 7);
}

}  // namespace
}  // namespace world_setup_test
