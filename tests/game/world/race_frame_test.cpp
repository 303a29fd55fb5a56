// The race frame against recording fakes: the per-type step, respawns that begin and end (with
// and without a view), the trigger routine's vehicles, gate crossings inside and outside the
// disc with the clock at the crossing, and the lead sound's once-per-lead rule.
#include "game/world/race_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Gives a float's bit pattern as a signed decimal, the form a float argument takes when a fake
// logs it as an integer. 1.0f, for instance, becomes 1065353216.
std::string bits_of(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return std::to_string(static_cast<std::int32_t>(u));
}

// The routines called by the code under test are replaced by fakes that append to one shared log,
// so a test can check both which calls were made and their order.
class RaceFrame : public ::testing::Test {
protected:
    // Passing false leaves the real race_progress_update in place, which the RaceProgress tests
    // need; otherwise it is only logged as one step of the frame.
    explicit RaceFrame(bool fake_progress = true) {
        test_support::GuestMachine::register_rows(game::race_frame_rows());
        namespace r = game::routine;
        // Fakes added without an argument count log just their name. Those given a count, further
        // down, also log that many arguments, as in "play(45,0,1,1)".
        for (const auto& [name, at] :
             std::vector<std::pair<const char*, std::uint32_t>>{{"vehicles", r::vehicles_frame_update},
                                                                {"type4", r::game_type4_update},
                                                                {"ovl1", r::overlay_b_func_8038FCE0},
                                                                {"ovl2", r::overlay_b_frame_update},
                                                                {"nearest", r::path_progress_mark_update},
                                                                {"pace", r::computer_pace_update},
                                                                {"effects", r::vehicle_effects_update},
                                                                {"track", r::vehicle_track_update},
                                                                {"setup1", r::race_setup_1},
                                                                {"watch", r::vehicles_reset_watch},
                                                                {"hud", r::race_hud_setup},
                                                                {"steer", r::vehicles_path_steer},
                                                                {"positions", r::race_positions_update}}) {
            calls_.add(name, at);
        }
        if (fake_progress) calls_.add("progress", r::race_progress_update);
        calls_.add("spawn", r::vehicle_objects_spawn, 1);
        calls_.add("setup2", r::race_setup_2, 1);
        calls_.add("stop", r::vehicle_sounds_stop, 1);
        calls_.add("eventreset", r::vehicle_event_record_reset, 1);
        calls_.add("play", r::sound_play, 4);
        // All ten arguments are logged as signed integers, floats included, so expected strings
        // have to build their float parts with bits_of.
        calls_.add("playat", r::sound_play_at, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            std::string s = "playat(";
            for (int k = 0; k < 10; ++k) {
                s += std::to_string(runtime::arg_s32(rdram, ctx, k)) + (k < 9 ? "," : ")");
            }
            return s;
        });
        // Logs the number found in the halfword the first argument points to, because "v0" reads
        // better than an address. The third argument is a float and prints as 1.000000.
        calls_.add("effect", r::effect_object_spawn, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "effect(v" + std::to_string(runtime::mem_s16(rdram, runtime::arg_u32(rdram, ctx, 0))) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," +
                   std::to_string(runtime::arg_f32_bits(rdram, ctx, 2)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 3)) + ")";
        });
        calls_.add("offset", r::view_offset_clear, 1);
        calls_.add("checkpoint", r::vehicle_checkpoint_update, 2);
        calls_.add("length", r::vec3_length);
        // This fake must also return the true length, since the progress routine adds the result
        // to the distance driven.
        calls_.on("length", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t v = runtime::arg_u32(rdram, ctx, 0);
            const float x = mem_f32(rdram, v), y = mem_f32(rdram, v + 4), z = mem_f32(rdram, v + 8);
            runtime::return_f32(ctx, std::sqrt(x * x + y * y + z * z));
        });
        write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
        write_u16(rdram(), game::g_player_count.address, 2);
        // Defaults for six vehicles: 0xFF as own view means no view, and respawn state 0xFFFF (-1)
        // leaves the vehicle open to gate tests. Selection is 7 here; tests that want the trigger
        // or a gate crossing write 6.
        for (std::uint32_t v = 0; v < 6; ++v) {
            write_u16(rdram(), game::vehicle_race_record(v) + game::race::kVehicleNumber,
                      static_cast<std::uint16_t>(v));
            write_u8(rdram(), game::vehicle_record(v) + game::vehicle::kOwnView, 0xFF);
            write_u8(rdram(), game::model_entry_address(v) + game::model_entry::kSelection, 7);
            write_u16(rdram(), game::vehicle_race_record(v) + game::race::kRespawnState, 0xFFFF);
        }
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // The log is cleared first, so what comes back belongs to this one call. State in guest memory
    // is kept, which lets a test run several frames in a row.
    Log run(std::uint32_t routine) {
        calls_.clear();
        machine_.call().call(routine);
        return calls_.log();
    }
    void type(std::int32_t t) { write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(t)); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// Whole logs are compared, so an extra, missing or reordered step fails as well as a wrong one.
TEST_F(RaceFrame, EachGameTypeTakesItsOwnStepAndTheHudFollowsUnlessTextIsOff) {
    struct Row {
        std::int32_t type;
        std::uint8_t text_off;
        Log steps;
    };
    // These four steps close the frame for every type; only the part between "vehicles" and them
    // depends on the type.
    const Log tail = {"effects", "track", "setup1", "watch"};
    // Types 0 and 3 share their steps. The row for type 6 is the one with the byte set, so it is
    // also the one that expects no "hud".
    const std::vector<Row> rows = {
        {0, 0, {"pace", "progress"}},    {3, 0, {"pace", "progress"}}, {4, 0, {"type4"}},
        {5, 0, {"nearest", "progress"}}, {6, 1, {"ovl1", "ovl2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        type(row.type);
        write_u8(rdram(), game::g_race_restart.address, row.text_off);
        Log expected = {"vehicles"};
        expected.insert(expected.end(), row.steps.begin(), row.steps.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        if (row.text_off == 0) expected.push_back("hud");
        EXPECT_EQ(run(game::routine::race_frame_update), expected);
    }
}

TEST_F(RaceFrame, RespawnsBeginAndEndOnceWithOrWithoutAView) {
    // Type 4 has a single faked step, which keeps the log down to the respawn work.
    type(4);
    // Six vehicles were prepared, but the count of 3 limits the walk to vehicles 0 to 2.
    write_u8(rdram(), game::g_race_record_count.address, 3);
    // A non-zero byte here drops the "hud" call from the end of the frame.
    write_u8(rdram(), game::g_race_restart.address, 1);
    // Vehicle 0: a player whose respawn begins with view 1; vehicle 1: a computer whose respawn
    // begins without a view; vehicle 2: a respawn that ends with view 2.
    const std::uint32_t v0 = game::vehicle_record(0), v1 = game::vehicle_record(1), v2 = game::vehicle_record(2);
    // The phase is a signed byte: a negative value begins a respawn and a positive one ends it.
    // Vehicle 0 uses -1, vehicle 1 uses 0x80 (-128) and vehicle 2 uses 1, so the test is on the
    // sign and not on one value.
    write_u8(rdram(), v0 + game::vehicle::kRespawnPhase, 0xFF);
    write_u8(rdram(), v0 + game::vehicle::kOwnView, 1);
    write_u8(rdram(), v0 + game::vehicle::kCameraMode, 2);
    // Driver kind 2 gets the plain sound, "play"; kind 1, given to vehicle 1 below, gets the
    // positioned one, "playat".
    write_u8(rdram(), game::vehicle_race_record(0) + game::race::kDriverKind, 2);
    const std::uint32_t view1 = game::view_record(1);
    // These three floats are the view's point that is frozen as its fixed look point when the
    // respawn begins; the z value 3.0 is checked afterwards.
    write_f32(rdram(), view1 + 0x24, 1.0f);
    write_f32(rdram(), view1 + 0x28, 2.0f);
    write_f32(rdram(), view1 + 0x2C, 3.0f);
    write_u8(rdram(), v1 + game::vehicle::kRespawnPhase, 0x80);
    write_u8(rdram(), v1 + game::vehicle::kCameraMode, 6);
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kDriverKind, 1);
    write_u8(rdram(), v2 + game::vehicle::kRespawnPhase, 1);
    write_u8(rdram(), v2 + game::vehicle::kOwnView, 2);
    write_u8(rdram(), v2 + game::vehicle::kReturnCameraMode, 3);
    // One flag word per vehicle, so +8 is vehicle 2. Ending the respawn clears bit 0x20 and keeps
    // the others: 0x21 becomes 0x1.
    write_u32(rdram(), game::g_vehicle_effect_flags.address + 8, 0x21);

    const Log log = run(game::routine::race_frame_update);
    const std::string range = bits_of(400.0f), one = bits_of(1.0f);
    const std::string at1 = std::to_string(static_cast<std::int32_t>(game::vehicle_race_record(1) + 0x22C));
    // Each vehicle is finished before the next one starts. A beginning respawn runs effect, sound
    // stop, new sound, event reset and spawn; an ending one only clears the view offset before its
    // spawn. "setup1" and "watch" wait until all vehicles are done.
    const Log expected = {"vehicles",
                          "type4",
                          "effects",
                          "track",
                          "effect(v0,1,1.000000,0)",
                          "stop(" + std::to_string(static_cast<std::int32_t>(game::vehicle_race_record(0))) + ")",
                          "play(45,0,1,1)",
                          "eventreset(0)",
                          "spawn(0)",
                          "effect(v1,1,1.000000,0)",
                          "stop(" + std::to_string(static_cast<std::int32_t>(game::vehicle_race_record(1))) + ")",
                          "playat(" + at1 + "," + std::to_string(static_cast<std::int32_t>(game::kSoundOrigin)) + "," +
                              range + ",0," + one + ",0,45,1,0,128)",
                          "eventreset(1)",
                          "spawn(1)",
                          "offset(2)",
                          "spawn(2)",
                          "setup1",
                          "watch"};
    EXPECT_EQ(log, expected);
    // The count goes up for the computer's vehicle 1 too, not only for the player's.
    EXPECT_EQ(mem_u16(rdram(), game::player_record(0) + game::player_field::kRespawnCount), 1);
    EXPECT_EQ(mem_u16(rdram(), game::player_record(1) + game::player_field::kRespawnCount), 1);
    // The camera switches to mode 4 and the old mode, 2, is saved as the return mode. Vehicle 2
    // shows the way back: its saved 3 becomes the camera mode again.
    EXPECT_EQ(mem_u8(rdram(), v0 + game::vehicle::kCameraMode), 4);
    EXPECT_EQ(mem_u8(rdram(), v0 + game::vehicle::kReturnCameraMode), 2);
    EXPECT_EQ(mem_f32(rdram(), view1 + game::view_field::kFixedLookPoint + 8), 3.0f);
    EXPECT_EQ(mem_u8(rdram(), v1 + game::vehicle::kCameraMode), 6) << "no view: no camera change";
    EXPECT_EQ(mem_u8(rdram(), v2 + game::vehicle::kCameraMode), 3) << "the saved mode comes back";
    EXPECT_EQ(mem_u32(rdram(), game::g_vehicle_effect_flags.address + 8), 0x1u);
    // The phase acts as a one-shot signal that the frame consumes. The next frame therefore
    // repeats only the spawn call, which is made for every vehicle on every frame.
    for (const std::uint32_t v : {v0, v1, v2}) EXPECT_EQ(mem_u8(rdram(), v + game::vehicle::kRespawnPhase), 0);

    // The signal was cleared: the next frame does nothing of it.
    EXPECT_EQ(run(game::routine::race_frame_update),
              (Log{"vehicles", "type4", "effects", "track", "spawn(0)", "spawn(1)", "spawn(2)", "setup1", "watch"}));

    // In the demo race the respawn is not counted; without sound effects nothing plays.
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    write_u8(rdram(), game::g_sound_effects_enabled.address, 0);
    // The signal has to be raised again, since the first frame reset it to 0.
    write_u8(rdram(), v0 + game::vehicle::kRespawnPhase, 0xFF);
    const Log quiet = run(game::routine::race_frame_update);
    // rfind with position 0 is a prefix test, so it catches "play(" and "playat(" alike.
    EXPECT_EQ(std::count_if(quiet.begin(), quiet.end(), [](const std::string& s) { return s.rfind("play", 0) == 0; }),
              0);
    // Still 1 from the first frame; a counted respawn would have made it 2.
    EXPECT_EQ(mem_u16(rdram(), game::player_record(0) + game::player_field::kRespawnCount), 1);
}

// "setup2" is the trigger call here. Counting single entries instead of comparing whole logs keeps
// the test independent of the frame's other steps.
TEST_F(RaceFrame, TheTimeTrialRunsTheTriggerForVehicleZeroOnlyAndKeepsALoadedGhostsRespawnQuiet) {
    write_u8(rdram(), game::g_race_record_count.address, 3);
    write_u8(rdram(), game::g_race_restart.address, 1);
    for (std::uint32_t v = 0; v < 3; ++v) {
        // Vehicles 0 and 1 get selection 6, which takes the trigger in type 0, and vehicle 2 gets
        // 3, which does not.
        write_u8(rdram(), game::model_entry_address(v) + game::model_entry::kSelection, v == 2 ? 3 : 6);
    }
    type(0);
    Log log = run(game::routine::race_frame_update);
    EXPECT_EQ(std::count(log.begin(), log.end(), "setup2(0)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "setup2(1)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "setup2(2)"), 0) << "selection 3 takes no trigger";
    // The selections stay as they were; only the type changes, so the trigger lost by vehicle 1 is
    // due to the type.
    type(2);
    log = run(game::routine::race_frame_update);
    EXPECT_EQ(std::count(log.begin(), log.end(), "setup2(0)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "setup2(1)"), 0) << "a ghost takes no trigger";

    // A player-driven vehicle's respawn: a loaded ghost (ghost byte >= 0) makes no sound, a live
    // player's run (-1) does. The chain as the time trial binds it: the vehicle's word holds the
    // cell of its save file slot, the slot's +0x28 the cell of its ghost record.
    constexpr std::uint32_t kCell = 0x80302000u, kSlot = 0x80300000u, kGhostCell = 0x80303000u, kGhost = 0x80301000u;
    // The handles are one word per vehicle, so +4 belongs to vehicle 1. Both the slot and the
    // ghost record are reached through a cell that holds their address, which is why four writes
    // are needed.
    write_u32(rdram(), game::g_player_save_handles.address + 4, kCell);
    write_u32(rdram(), kCell, kSlot);
    write_u32(rdram(), kSlot + 0x28, kGhostCell);
    write_u32(rdram(), kGhostCell, kGhost);
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kDriverKind, 2);
    for (const std::uint8_t own : {0, 0xFF}) {
        // Byte 5 of the ghost record is read as signed: 0 is a loaded ghost and silences the
        // respawn, 0xFF is -1 and lets it sound.
        write_u8(rdram(), kGhost + 5, own);
        // Written again on each pass because the frame resets the phase once it has handled it.
        write_u8(rdram(), game::vehicle_record(1) + game::vehicle::kRespawnPhase, 0xFF);
        log = run(game::routine::race_frame_update);
        EXPECT_EQ(std::count(log.begin(), log.end(), "play(45,1,1,1)"), own == 0 ? 0 : 1);
    }
}

// Runs the real progress routine with one vehicle and one gate, so crossings can be worked out by
// hand.
class RaceProgress : public RaceFrame {
protected:
    RaceProgress() : RaceFrame(false) {
        write_u16(rdram(), game::g_race_vehicle_count.address, 1);
        write_u8(rdram(), game::model_entry_address(0) + game::model_entry::kSelection, 6);
        // Gate 2 at (100, 0, 50) facing +z, its disc of radius 10 (squared 100).
        const std::uint32_t gate = game::route_record_address(2);
        // Only the non-zero parts of the gate are written: centre x and z, and the z part of its
        // direction. The height and the other direction parts rely on memory being zero.
        write_f32(rdram(), gate + 0x0, 100.0f);
        write_f32(rdram(), gate + 0x8, 50.0f);
        write_f32(rdram(), gate + 0x14, 1.0f);
        // The squared radius is stored as an integer, not as a float like the fields before it.
        write_u32(rdram(), gate + 0x18, 100);
        write_u16(rdram(), race0() + game::race::kNextRoute, 2);
        // The side is a signed byte, -1 behind the plane and 1 in front. Starting at -1 matches a
        // vehicle placed at z below 50.
        write_u8(rdram(), race0() + game::race::kGateSide, 0xFF);
        write_f32(rdram(), game::g_frame_seconds.address, 0.05f);
        type(1);
    }
    std::uint32_t race0() { return game::vehicle_race_record(0); }
    // Sets x and z only, so the vehicle stays at height 0, level with the gate. The clock is the
    // vehicle's own step time, from which a crossing is timed back.
    void place(float x, float z, float clock) {
        const std::uint32_t v = game::vehicle_record(0);
        write_f32(rdram(), v + game::vehicle::kPosition, x);
        write_f32(rdram(), v + game::vehicle::kPosition + 8, z);
        write_f32(rdram(), v + game::vehicle::kStepClock, clock);
    }
};

TEST_F(RaceProgress, ACrossingInsideTheDiscReportsTheClockAtThePlaneOnce) {
    // The signed distance to the plane is (47 - 50) * 1 = -3, which agrees with the stored side,
    // so no crossing is reported.
    place(100.0f, 47.0f, 2.0f);
    EXPECT_EQ(run(game::routine::race_progress_update), (Log{"length"})) << "still on the side it was";
    EXPECT_EQ(mem_f32(rdram(), game::g_checkpoint_distance.address), -3.0f);
    // The previous position was still the origin, so the first step counts the whole way from
    // there to (100, 0, 47).
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::vehicle_record(0) + game::vehicle::kDistanceDriven),
                    std::sqrt(100.0f * 100.0f + 47.0f * 47.0f));

    // From -3 to +1 in a frame of 0.05 s: the plane was crossed a quarter of the frame ago.
    place(104.0f, 51.0f, 2.5f);
    // The share of the frame that lies after the crossing is 1 / (1 + 3) = 0.25.
    const float t = 1.0f / (1.0f - -3.0f);
    // 2.5 - 0.05 * 0.25 = 2.4875. The log holds the float's exact bits, so this has to round just
    // as the routine does.
    const float at = 2.5f - 0.05f * t;
    EXPECT_EQ(
        run(game::routine::race_progress_update),
        (Log{"length", "checkpoint(" + std::to_string(static_cast<std::int32_t>(race0())) + "," + bits_of(at) + ")"}));
    EXPECT_EQ(mem_s8(rdram(), race0() + game::race::kGateSide), 1);
    // The second step moved 4 in x and 4 in z, adding sqrt(16 + 16) to the distance already
    // driven.
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::vehicle_record(0) + game::vehicle::kDistanceDriven),
                    std::sqrt(100.0f * 100.0f + 47.0f * 47.0f) + std::sqrt(32.0f));

    // The distance is now +3 and the side already 1, so the same gate is not reported a second
    // time.
    place(104.0f, 53.0f, 2.6f);
    EXPECT_EQ(run(game::routine::race_progress_update), (Log{"length"})) << "staying on one side reports nothing";
}

TEST_F(RaceProgress, ACrossingOutsideTheDiscOnlyFlipsTheSide) {
    for (const float x : {110.0f, 90.0f}) {  // on the rim: 10 * 10 is not below 100
        SCOPED_TRACE(x);
        // The first pass leaves the side at 1, so it is put back to -1 for the second x.
        write_u8(rdram(), race0() + game::race::kGateSide, 0xFF);
        // A first frame at distance -1 gives the next one a real change from one side to the
        // other.
        place(x, 49.0f, 1.0f);
        run(game::routine::race_progress_update);
        place(x, 51.0f, 1.1f);
        // No checkpoint is logged, yet the side turns to 1.
        EXPECT_EQ(run(game::routine::race_progress_update), (Log{"length"}));
        EXPECT_EQ(mem_s8(rdram(), race0() + game::race::kGateSide), 1);
    }
    // A held vehicle or one in a respawn flight takes no gate test at all.
    write_u8(rdram(), race0() + game::race::kGateSide, 0xFF);
    // State 3 instead of -1 marks the vehicle as held. It now stands in front of the plane, inside
    // the disc, and the side still stays at -1.
    write_u16(rdram(), race0() + game::race::kRespawnState, 3);
    place(100.0f, 51.0f, 1.2f);
    run(game::routine::race_progress_update);
    EXPECT_EQ(mem_s8(rdram(), race0() + game::race::kGateSide), -1);
}

TEST_F(RaceProgress, TheLeadSoundPlaysOncePerLeadAndNotWithin3Seconds) {
    type(0);
    write_u16(rdram(), game::g_player_vehicle_count.address, 1);
    write_u8(rdram(), game::player_record(0) + game::player_field::kIndex, 0);
    // This local hides the fixture's place() for the rest of the test; it is the address of the
    // rank byte, where 0 is the lead.
    const std::uint32_t place = game::vehicle_record(0) + game::vehicle::kPlace;
    // Plays one frame at the given time and rank and returns how often the lead sound, number 16,
    // was started.
    auto frame = [&](float now, std::uint8_t rank) {
        write_f32(rdram(), game::g_frame_elapsed.address, now);
        write_u8(rdram(), place, rank);
        const Log log = run(game::routine::race_progress_update);
        return std::count(log.begin(), log.end(), "play(16,0,1,1)");
    };
    EXPECT_EQ(frame(10.0f, 0), 1) << "taking the lead";
    EXPECT_EQ(frame(10.5f, 0), 0) << "keeping it";
    EXPECT_EQ(mem_u8(rdram(), game::g_player_leading.address), 1);
    EXPECT_EQ(frame(11.0f, 1), 0) << "losing it";
    EXPECT_EQ(mem_u8(rdram(), game::g_player_leading.address), 0);
    // Only 2 s after the sound at 10.0, so the new lead stays silent.
    EXPECT_EQ(frame(12.0f, 0), 0) << "taken again within 3 s of the last sound";
    // The lead is given up again, so that the one at 14.0 counts as newly taken.
    EXPECT_EQ(frame(12.5f, 1), 0);
    EXPECT_EQ(frame(13.5f, 1), 0) << "3.5 s after: the pause ends";
    // Once more than 3 s have passed, the stored time goes back to 0, which means no pause is
    // running.
    EXPECT_EQ(mem_f32(rdram(), game::g_lead_sound_time.address), 0.0f);
    EXPECT_EQ(frame(14.0f, 0), 1);
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    // Losing the lead first makes the one at 30.0 a new lead, 16 s after the last sound, so only
    // the demo race can be what keeps it silent.
    EXPECT_EQ(frame(20.0f, 1), 0);
    EXPECT_EQ(frame(30.0f, 0), 0) << "never in the demo race";
    // In the demo race the leading flag is not set either, even though the rank is 0.
    EXPECT_EQ(mem_u8(rdram(), game::g_player_leading.address), 0);
}

}  // namespace
}  // namespace world_test
