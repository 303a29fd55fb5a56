// One vehicle's turn in the simulation step and the respawn, on plain guest memory with
// recording fakes at the guest addresses of what they call (each logs the vehicle whose race
// record it got): drop-out from the computer schedule, the order of a step and its motion
// paths, the step-time scale, crash flags, the settled latch, the player's rumble level, and
// the respawn's start slots, drop-out instead of a reset, and start gears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/vehicle_turn.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test::turn {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::mem_u8;
using Log = std::vector<std::string>;
namespace race = game::race;
namespace vehicle = game::vehicle;
namespace r = game::routine;

// Each test calls a routine on guest memory seeded by the fixture, then compares the ordered log
// of its calls, the fields it left in memory, or both. The fixture's constructor puts logging
// fakes at the callees' addresses and gives six vehicles an ordinary running state, so a test
// writes just the fields it is about. The helpers step() and respawn() clear the log, run one
// routine and return what it called. Guest memory is not cleared between calls within a test, so a
// loop over cases has to rewrite what an earlier case may have changed.
constexpr std::uint32_t kProfileCell = 0x80600000u;
constexpr std::uint32_t kProfile = 0x80600010u;
constexpr std::uint32_t kRumblePort = 1;

// Divides the distance of a0 from the start of the race record table by the record size: an
// address two records in gives "2". A remainder is dropped, so an address inside a record would
// log the same number as its start.
std::string vehicle_of_record(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    const auto record = static_cast<std::uint32_t>(ctx->r[runtime::kA0]);
    return std::to_string((record - game::g_vehicle_race_records.address) / game::kVehicleRaceRecordSize);
}

// The float arrives as raw bits in an integer register, so the bits are copied, not converted:
// 0x40000000 becomes 2.0, where a cast of the integer would give 1073741824.0.
float float_in(const runtime::GuestCpuContext* ctx, int reg) {
    const auto bits = static_cast<std::uint32_t>(ctx->r[reg]);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class VehicleTurn : public ::testing::Test {
protected:
    VehicleTurn() {
        test_support::GuestMachine::register_rows(game::vehicle_turn_rows());
        by_record("respawn_apply", r::vehicle_respawn_apply);
        by_record("interpolate", r::vehicle_pose_interpolate);
        by_record("driver", r::computer_driver_update);
        by_record("physics", r::vehicle_step_run);
        by_record("sound", r::vehicle_sound_update);
        by_record("place", r::vehicle_place);
        by_record("sounds_start", r::vehicle_sounds_start);
        // The trailing 1 makes the recorder log one argument, here the plain vehicle number and
        // not a record address: the entry reads reset_stages(3).
        calls_.add("reset_stages", r::vehicle_reset_stage_update, 1);
        calls_.add("record_reset", r::vehicle_race_record_reset, 1);
        // std::to_string prints six decimals, so a clock of 2 is logged as snapshot(3,2.000000)
        // and expected logs must spell it that way.
        calls_.add("snapshot", r::vehicle_pose_snapshot, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "snapshot(" + std::to_string(ctx->r[runtime::kA0]) + "," +
                   std::to_string(float_in(ctx, runtime::kA1)) + ")";
        });
        // The race record is in a1 here, behind the vehicle number. A copy of the context with a1
        // moved to a0 lets vehicle_of_record be reused without changing the registers of the
        // running call. Both numbers are logged, so a record that belongs to another vehicle would
        // show.
        calls_.add("locate", r::vehicle_route_locate, [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            runtime::GuestCpuContext shifted = *ctx;
            shifted.r[runtime::kA0] = ctx->r[runtime::kA1];
            return "locate(" + std::to_string(ctx->r[runtime::kA0]) + "," + vehicle_of_record(m, &shifted) + ")";
        });
        calls_.add("finish", r::vehicle_finish_record, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "finish(" + std::to_string(ctx->r[runtime::kA0]) + "," +
                   std::to_string(float_in(ctx, runtime::kA1)) + ")";
        });
        std::uint8_t* m = rdram();
        // The rumble tests depend on this mode: the same impact gives level 36 under 0x400000 and
        // 0 under 0x8.
        runtime::write_u32(m, game::g_game_mode.address, 0x400000u);
        runtime::write_u32(m, game::g_game_type.address, 1);
        for (std::uint32_t v = 0; v < 6; ++v) {
            const std::uint32_t rec = game::vehicle_race_record(v);
            write_s16(m, rec + race::kVehicleNumber, static_cast<std::int32_t>(v));
            // -1 means no respawn flight is under way. 0 already counts as a flight, so zeroed
            // memory would send each vehicle down the interpolation path.
            write_s16(m, rec + race::kRespawnState, -1);
            write_s16(m, rec + race::kRunning, 1);
            // Well above the speed of 5 below which a vehicle that is dropping out leaves the
            // race, so a test has to lower it on purpose.
            runtime::write_f32(m, rec + race::kSpeed, 20.0f);
            runtime::write_f32(m, rec + race::kTimeScaleFactor, 1.0f);
            runtime::write_f32(m, rec + race::kTimeScale, 1.0f);
            runtime::write_f32(m, rec + race::kStepSeconds, 0.5f);
            // Latch B starts out set; the settled latch test clears both latches itself before
            // each of its cases.
            runtime::write_u8(m, rec + race::kSettledLatchB, 1);
        }
        // Vehicle 0 is player 0's on port 1; the rumble thresholds are 100, 200, ... 3600.
        runtime::write_u8(m, game::player_record(0) + game::player_field::kPort, kRumblePort);
        // The profile is reached through two pointers: the player record holds the address of the
        // cell, and the cell holds the address of the profile. Both writes are needed for the
        // rumble setting to be found.
        runtime::write_u32(m, game::player_record(0) + game::player_field::kSaveContext, kProfileCell);
        runtime::write_u32(m, kProfileCell, kProfile);
        rumble_setting(2);
        runtime::write_u32(m, game::vehicle_record(0) + vehicle::kPlayerRecord, game::player_record(0));
        // Level k + 1 is reached at 100 x (k + 1), so the expected level of an impact is the
        // number of full hundreds in it, up to 36.
        for (std::uint32_t k = 0; k < 36; ++k)
            runtime::write_u32(m, game::g_rumble_levels.address + 4 * k, 100 * (k + 1));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    // A fake at `vram` logging the vehicle of the race record in a0.
    void by_record(const std::string& name, std::uint32_t vram) {
        // The name is captured by copy because the fake runs long after the constructor's
        // temporary string is gone.
        calls_.add(name, vram, [name](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            return name + "(" + vehicle_of_record(m, ctx) + ")";
        });
    }
    void rumble_setting(std::uint8_t setting) { runtime::write_u8(rdram(), kProfile + 0x2B, setting); }
    std::uint8_t rumble_level() {
        return mem_u8(rdram(), game::port_record(kRumblePort) + game::port_field::kRumbleRequest);
    }
    // The vehicle number goes in through s4, not through an argument register, so it is set in the
    // context before the call. Clearing the log first limits the result to this one step.
    Log step(std::uint32_t v) {
        calls_.clear();
        machine_.ctx().r[runtime::kS4] = v;
        machine_.call().call(r::vehicles_step);
        return calls_.log();
    }
    // The mode comes first and the vehicle second. Mode 0 is the race start; the tests use 2, and
    // once 3 with a higher bit set, for a put-back.
    Log respawn(std::uint32_t mode, std::uint32_t v) {
        calls_.clear();
        machine_.call().u32(mode).u32(v).call(r::vehicle_respawn);
        return calls_.log();
    }
    static std::uint32_t race_of(std::uint32_t v) { return game::vehicle_race_record(v); }
    static std::uint32_t vehicle_of(std::uint32_t v) { return game::vehicle_record(v); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// Writes the list as halfwords two bytes apart, with its count, the cursor and the schedule's base
// row. Places past the end of a shorter new list keep their old values, so the count alone marks
// where the list stops.
void set_computers(std::uint8_t* m, const std::vector<std::int16_t>& list, std::int16_t cursor, std::int16_t base) {
    for (std::uint32_t k = 0; k < list.size(); ++k) write_s16(m, game::g_cpu_vehicle_list.address + 2 * k, list[k]);
    write_s16(m, game::g_cpu_vehicle_count.address, static_cast<std::int32_t>(list.size()));
    write_s16(m, game::g_cpu_step_cursor.address, cursor);
    write_s16(m, game::g_cpu_schedule_base_row.address, base);
}

// Vehicle 4 stands at place 2, where the cursor is. Its removal moves 5 down into that place and
// takes one off the count, the cursor and the base row: 4, 2, 4 become 3, 1, 3. With the cursor
// back at 1, an advance by one lands on 5, which would otherwise be passed over.
TEST_F(VehicleTurn, AComputerDroppingOutAtPlaceTwoOfFourLeavesTheListClosedUnderTheCursor) {
    set_computers(rdram(), {2, 3, 4, 5}, 2, 4);
    runtime::write_u8(rdram(), vehicle_of(4) + vehicle::kState, 1);
    runtime::write_u8(rdram(), vehicle_of(4) + vehicle::kResetStage, 1);
    runtime::write_u8(rdram(), race_of(4) + race::kCrashed, 1);
    // Just under the limit of 5, so the vehicle leaves in this very step.
    runtime::write_f32(rdram(), race_of(4) + race::kSpeed, 4.9f);

    // The empty log shows that the turn ends with the drop-out, before even the reset stages and
    // the respawn check that open an ordinary step.
    EXPECT_TRUE(step(4).empty());
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_vehicle_count.address), 3);
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_step_cursor.address), 1);
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_schedule_base_row.address), 3);
    const std::int16_t closed[] = {2, 3, 5};
    for (std::uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(mem_s16(rdram(), game::g_cpu_vehicle_list.address + 2 * k), closed[k]);
    // State 1 is a vehicle dropping out, state 2 one that has dropped out. The crash flag, reset
    // stage, running flag and speed are cleared along with the change.
    EXPECT_EQ(mem_s8(rdram(), vehicle_of(4) + vehicle::kState), 2);
    EXPECT_EQ(mem_u8(rdram(), vehicle_of(4) + vehicle::kResetStage), 0);
    EXPECT_EQ(mem_u8(rdram(), race_of(4) + race::kCrashed), 0);
    EXPECT_EQ(mem_s16(rdram(), race_of(4) + race::kRunning), 0);
    EXPECT_EQ(mem_f32(rdram(), race_of(4) + race::kSpeed), 0.0f);
}

// The speed limit is strict: at 5.0 the vehicle drives on in state 1, at 4.9 it goes to state 2. A
// vehicle that is not running goes out at any speed, as the case with speed 6 and running 0 shows.
TEST_F(VehicleTurn, ADroppingOutVehicleKeepsDrivingUntilSlowOrStopped) {
    struct Case {
        float speed;
        std::int16_t running;
        bool out;
    };
    for (const Case c : {Case{6.0f, 1, false}, Case{5.0f, 1, false}, Case{4.9f, 1, true}, Case{6.0f, 0, true}}) {
        // The list is rebuilt for each case, because a case that ends in a drop-out takes vehicle
        // 3 off it and lowers the count.
        set_computers(rdram(), {3}, 0, 2);
        runtime::write_u8(rdram(), vehicle_of(3) + vehicle::kState, 1);
        runtime::write_f32(rdram(), race_of(3) + race::kSpeed, c.speed);
        write_s16(rdram(), race_of(3) + race::kRunning, c.running);
        const Log log = step(3);
        EXPECT_EQ(mem_s8(rdram(), vehicle_of(3) + vehicle::kState), c.out ? 2 : 1) << c.speed;
        EXPECT_EQ(log.empty(), c.out) << c.speed;
        // A vehicle still on its way out gets a full physics step, so the state change alone does
        // not stop it.
        EXPECT_EQ(std::count(log.begin(), log.end(), "physics(3)"), c.out || c.running == 0 ? 0 : 1) << c.speed;
    }
}

// Vehicle 0 is not in the computer list, so the count and the cursor stay, and just the base row
// moves: 9 becomes 2 and 7 becomes 0, while 5 stays because taking seven off would make it
// negative.
TEST_F(VehicleTurn, APlayerDroppingOutGivesUpSevenScheduleRowsOnlyWhenThereAreSeven) {
    for (const auto& [base, after] : {std::pair{5, 5}, std::pair{7, 0}, std::pair{9, 2}}) {
        set_computers(rdram(), {2, 3}, 1, static_cast<std::int16_t>(base));
        runtime::write_u8(rdram(), vehicle_of(0) + vehicle::kState, 1);
        runtime::write_f32(rdram(), race_of(0) + race::kSpeed, 1.0f);
        // A leftover rumble request of 9 makes the clearing visible; without it the final 0 would
        // prove nothing.
        runtime::write_u8(rdram(), game::port_record(kRumblePort) + game::port_field::kRumbleRequest, 9);
        step(0);
        EXPECT_EQ(mem_s16(rdram(), game::g_cpu_schedule_base_row.address), after) << base;
        EXPECT_EQ(mem_s16(rdram(), game::g_cpu_vehicle_count.address), 2) << base;
        EXPECT_EQ(mem_s16(rdram(), game::g_cpu_step_cursor.address), 1) << base;
        EXPECT_EQ(rumble_level(), 0) << base;
    }
}

// Flight comes before the running flag: with respawn state 0 the pose is interpolated though the
// vehicle is not running. With -1 and not running it is held, and neither physics nor a snapshot
// runs. A computer differs from a player by the driver call just before physics. In game type 2
// only vehicle 0 keeps its sound.
TEST_F(VehicleTurn, EachMotionPathRunsItsOwnCallsInOrder) {
    struct Case {
        const char* what;
        std::uint32_t v;
        std::int16_t respawn_state;
        std::int16_t running;
        std::int32_t game_type;
        Log calls;
    };
    const std::vector<Case> cases = {
        {"computer",
         3,
         -1,
         1,
         1,
         {"reset_stages(3)", "respawn_apply(3)", "driver(3)", "physics(3)", "snapshot(3,2.000000)", "sound(3)"}},
        {"player",
         0,
         -1,
         1,
         1,
         {"reset_stages(0)", "respawn_apply(0)", "physics(0)", "snapshot(0,2.000000)", "sound(0)"}},
        {"flight",
         3,
         0,
         0,
         1,
         {"reset_stages(3)", "respawn_apply(3)", "interpolate(3)", "snapshot(3,2.000000)", "sound(3)"}},
        {"held", 3, -1, 0, 1, {"reset_stages(3)", "respawn_apply(3)", "sound(3)"}},
        {"playback type, not vehicle 0: silent",
         3,
         -1,
         1,
         2,
         {"reset_stages(3)", "respawn_apply(3)", "driver(3)", "physics(3)", "snapshot(3,2.000000)"}},
        {"playback type, vehicle 0",
         0,
         -1,
         1,
         2,
         {"reset_stages(0)", "respawn_apply(0)", "physics(0)", "snapshot(0,2.000000)", "sound(0)"}},
    };
    for (const Case& c : cases) {
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        write_s16(rdram(), race_of(c.v) + race::kRespawnState, c.respawn_state);
        write_s16(rdram(), race_of(c.v) + race::kRunning, c.running);
        // This clock comes back as the second argument of the snapshot, the 2.000000 in the
        // expected logs.
        runtime::write_f32(rdram(), race_of(c.v) + race::kLastStepClock, 2.0f);
        EXPECT_EQ(step(c.v), c.calls) << c.what;
    }
}

// A put-back inside a step resets the race record first and then places the vehicle. There is no
// locate call, which belongs to the race start. The slot is 6 plus the vehicle number, so vehicle
// 3 gets 9.
TEST_F(VehicleTurn, AVehicleDueToBePutBackIsResetAndRespawnedUnlessItIsOut) {
    runtime::write_u8(rdram(), vehicle_of(3) + vehicle::kResetStage, 2);
    const Log log = step(3);
    const Log expected_start = {"reset_stages(3)", "respawn_apply(3)", "record_reset(3)", "place(3)",
                                "sounds_start(3)"};
    // Must stop the test on a short log, since begin() + 5 below would run past its end.
    ASSERT_GE(log.size(), expected_start.size());
    EXPECT_EQ(Log(log.begin(), log.begin() + 5), expected_start);
    EXPECT_EQ(mem_s16(rdram(), race_of(3) + race::kStartSlot), 9);
    EXPECT_EQ(mem_u8(rdram(), vehicle_of(3) + vehicle::kResetStage), 0);

    // Out of the race: no respawn, and the crashed flag is dropped.
    runtime::write_u8(rdram(), vehicle_of(3) + vehicle::kResetStage, 2);
    runtime::write_u8(rdram(), vehicle_of(3) + vehicle::kState, 3);
    runtime::write_u8(rdram(), race_of(3) + race::kCrashed, 1);
    const Log out = step(3);
    // The rest of the step may still log calls, so the check is for the missing placement and not
    // for an empty log.
    EXPECT_EQ(std::count(out.begin(), out.end(), "place(3)"), 0);
    EXPECT_EQ(mem_u8(rdram(), race_of(3) + race::kCrashed), 0);
}

// All factors are sums of powers of two, which a float holds exactly, so the results can be
// compared with EXPECT_EQ.
TEST_F(VehicleTurn, TheStepTimeIsScaledByTheTimeScaleCountAndBothFactors) {
    runtime::write_f32(rdram(), game::kTimeScaleStep, 0.25f);
    write_s16(rdram(), race_of(2) + race::kSecondSurfaceCodes, 2);
    runtime::write_f32(rdram(), race_of(2) + race::kTimeScaleFactor, 2.0f);
    runtime::write_f32(rdram(), race_of(2) + race::kTimeScale, 0.5f);
    step(2);
    // (1 + 0.25 x 2) x 2 x 0.5 = 1.5, and the step of 0.5 s becomes 0.75 s.
    EXPECT_EQ(mem_f32(rdram(), race_of(2) + race::kStepTimeScale), 1.5f);
    EXPECT_EQ(mem_f32(rdram(), race_of(2) + race::kStepSeconds), 0.75f);
}

// A crash sets the bits 0x70: 0x01 becomes 0x71. Without a crash, 0x60 is cleared while bit 0x10
// is off, so 0x6F becomes 0x0F. The third case differs from the second by that bit alone and keeps
// its flags, which makes 0x10 the bit that holds them.
TEST_F(VehicleTurn, CrashFlagsAreSetByACrashAndFadeOnlyWhenNotHeld) {
    struct Case {
        std::uint8_t crashed;
        std::uint32_t before;
        std::uint32_t after;
    };
    for (const Case c : {Case{1, 0x1, 0x71}, Case{0, 0x6F, 0x0F}, Case{0, 0x7F, 0x7F}}) {
        runtime::write_u8(rdram(), race_of(2) + race::kCrashed, c.crashed);
        runtime::write_u32(rdram(), race_of(2) + race::kFlags, c.before);
        step(2);
        EXPECT_EQ(mem_u32(rdram(), race_of(2) + race::kFlags), c.after) << std::hex << c.before;
    }
}

// Time counts from the blink clock of 10. The five-second limit is inclusive, so 15.0 fires, for
// driver slots 0 and 6 but not 3. The short limit of game types 5 and 6 is strict: 2.5 s fires and
// exactly 2.0 s does not. Frozen controls fire the latch after just half a second.
TEST_F(VehicleTurn, TheSettledLatchWaitsFiveSecondsSinceTheLastFlightForPlainAndPlayerVehicles) {
    struct Case {
        const char* what;
        std::int32_t game_type;
        std::uint8_t slot;
        std::uint8_t frozen;
        float clock;
        bool fires;
    };
    runtime::write_f32(rdram(), game::kSettleSecondsShort, 2.0f);
    for (const Case c : {Case{"4.5 s", 1, 0, 0, 14.5f, false}, Case{"5 s", 1, 0, 0, 15.0f, true},
                         Case{"5 s, player", 1, 6, 0, 15.0f, true}, Case{"5 s, slot 3", 1, 3, 0, 15.0f, false},
                         Case{"frozen", 1, 0, 1, 10.5f, true}, Case{"type 5 past the short time", 5, 0, 0, 12.5f, true},
                         Case{"type 6 at the short time", 6, 0, 0, 12.0f, false}}) {
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        runtime::write_u8(rdram(), game::g_controls_frozen.address, c.frozen);
        runtime::write_u8(rdram(), game::model_entry_address(2) + game::model_entry::kDriverSlot, c.slot);
        runtime::write_u8(rdram(), race_of(2) + race::kSettledLatchA, 0);
        runtime::write_u8(rdram(), race_of(2) + race::kSettledLatchB, 0);
        runtime::write_f32(rdram(), vehicle_of(2) + vehicle::kBlinkStartClock, 10.0f);
        runtime::write_f32(rdram(), race_of(2) + race::kLastStepClock, c.clock);
        step(2);
        EXPECT_EQ(mem_u8(rdram(), race_of(2) + race::kSettledLatchA), c.fires) << c.what;
        EXPECT_EQ(mem_u8(rdram(), race_of(2) + race::kSettledLatchB), c.fires) << c.what;
        // Firing also zeroes the blink clock; a latch that does not fire must leave it at 10 for
        // the next step to measure from.
        EXPECT_EQ(mem_f32(rdram(), vehicle_of(2) + vehicle::kBlinkStartClock), c.fires ? 0.0f : 10.0f) << c.what;
    }
    // During a flight the clock is noted instead, and the latch does not fire on time alone.
    runtime::write_u32(rdram(), game::g_game_type.address, 1);
    runtime::write_u8(rdram(), game::g_controls_frozen.address, 0);
    runtime::write_u8(rdram(), game::model_entry_address(2) + game::model_entry::kDriverSlot, 0);
    // The last case left the clock at 10, so 20 seconds have passed at clock 30, far over the
    // limit. The flight still keeps the latch off and moves the start of the wait to 30.
    write_s16(rdram(), race_of(2) + race::kRespawnState, 3);
    runtime::write_f32(rdram(), race_of(2) + race::kLastStepClock, 30.0f);
    step(2);
    EXPECT_EQ(mem_u8(rdram(), race_of(2) + race::kSettledLatchB), 0);
    EXPECT_EQ(mem_f32(rdram(), vehicle_of(2) + vehicle::kBlinkStartClock), 30.0f);
}

// The impact is the sum of the absolute force components, so signs do not cancel: 50 + 49 + 1 =
// 100 gives level 1. Setting 1 gives 32 where setting 2 gives 36, and 0 for an impact of 350 that
// would be level 3, which fits four levels off with a floor at 0. Setting 0 gives no rumble.
TEST_F(VehicleTurn, ThePlayersRumbleLevelIsTheFirstThresholdAboveTheImpactBySetting) {
    struct Case {
        float x, y, z;  // the last step's impact
        std::uint8_t setting;
        std::uint8_t level;
    };
    // Thresholds 100 .. 3600: an impact of 99.9 is below the first, 100 reaches it.
    for (const Case c :
         {Case{-50.0f, 49.0f, 0.9f, 2, 0}, Case{-50.0f, 49.0f, 1.0f, 2, 1}, Case{0.0f, -350.0f, 0.0f, 2, 3},
          Case{5000.0f, 0.0f, 0.0f, 2, 36}, Case{5000.0f, 0.0f, 0.0f, 1, 32}, Case{350.0f, 0.0f, 0.0f, 1, 0},
          Case{5000.0f, 0.0f, 0.0f, 0, 0}}) {
        rumble_setting(c.setting);
        runtime::write_f32(rdram(), race_of(0) + race::kNetForce, c.x);
        runtime::write_f32(rdram(), race_of(0) + race::kNetForce + 4, c.y);
        runtime::write_f32(rdram(), race_of(0) + race::kNetForce + 8, c.z);
        step(0);
        EXPECT_EQ(rumble_level(), c.level) << c.x << " " << c.y << " " << c.z << " setting " << int(c.setting);
    }
}

// The damage count is used up when it is added, so one hit is felt in one step. A reset stage of 1
// gives the top level whatever the impact and leaves the count at 8 for a later step.
TEST_F(VehicleTurn, TheArenaHalvesTheImpactAndAddsHitsOrAThrowBack) {
    runtime::write_u32(rdram(), game::g_game_type.address, 6);
    // 399 / 2 = 199, plus 8 hits x 100000 / 800 = 1000: 1199 lies between 1100 and 1200.
    runtime::write_f32(rdram(), race_of(0) + race::kNetForce, 399.0f);
    write_s16(rdram(), vehicle_of(0) + vehicle::kLastDamage, 8);
    step(0);
    EXPECT_EQ(rumble_level(), 11);
    EXPECT_EQ(mem_s16(rdram(), vehicle_of(0) + vehicle::kLastDamage), 0);

    // Thrown back: past every threshold, and the hits wait.
    write_s16(rdram(), vehicle_of(0) + vehicle::kLastDamage, 8);
    runtime::write_u8(rdram(), vehicle_of(0) + vehicle::kResetStage, 1);
    step(0);
    EXPECT_EQ(rumble_level(), 36);
    EXPECT_EQ(mem_s16(rdram(), vehicle_of(0) + vehicle::kLastDamage), 8);
}

// The impact of 5000 stays in the record for all three steps, so only the mode and the flight make
// the difference. The motor runs at 36 before the flight begins, which shows that the flight
// writes a 0 and does not merely skip the update.
TEST_F(VehicleTurn, RumbleOnlyInTheRaceModesAndAFlightStopsTheMotor) {
    runtime::write_f32(rdram(), race_of(0) + race::kNetForce, 5000.0f);
    runtime::write_u32(rdram(), game::g_game_mode.address, 0x8u);
    step(0);
    EXPECT_EQ(rumble_level(), 0);
    runtime::write_u32(rdram(), game::g_game_mode.address, 0x400000u);
    step(0);
    EXPECT_EQ(rumble_level(), 36);
    write_s16(rdram(), race_of(0) + race::kRespawnState, 0);
    step(0);
    EXPECT_EQ(rumble_level(), 0);
}

TEST_F(VehicleTurn, RespawnAtTheStartTakesTheEntrysSlotLocatesPlacesAndClears) {
    // Entry number 3 differs from vehicle number 4, so the slot checked below can only have come
    // from the entry.
    runtime::write_u8(rdram(), game::model_entry_address(4) + game::model_entry::kEntryNumber, 3);
    runtime::write_u8(rdram(), vehicle_of(4) + vehicle::kState, 0xFF);
    runtime::write_u8(rdram(), vehicle_of(4) + vehicle::kResetStage, 2);
    // Filled with 7 so that the clearing of these four words by the respawn can be seen.
    for (const std::uint32_t offset : {0x480u, 0x4E0u, 0x598u, 0x804u})
        runtime::write_u32(rdram(), race_of(4) + offset, 7);
    runtime::write_u16(rdram(), game::g_sim_enabled.address, 0);

    EXPECT_EQ(respawn(0, 4), (Log{"locate(0,4)", "place(4)", "sounds_start(4)"}));
    EXPECT_EQ(mem_s16(rdram(), race_of(4) + race::kStartSlot), 3);
    EXPECT_EQ(mem_s8(rdram(), vehicle_of(4) + vehicle::kState), 0);
    EXPECT_EQ(mem_u8(rdram(), vehicle_of(4) + vehicle::kResetStage), 0);
    EXPECT_EQ(mem_s16(rdram(), race_of(4) + race::kRunning), 0);
    for (const std::uint32_t offset : {0x480u, 0x4E0u, 0x598u, 0x804u})
        EXPECT_EQ(mem_u32(rdram(), race_of(4) + offset), 0u);
    EXPECT_EQ(runtime::mem_u16(rdram(), game::g_sim_enabled.address), 1);

    // A put-back goes to the vehicle's own reset slot; in game type 2 every slot is the same and
    // only vehicle 0 has sounds.
    respawn(2, 4);
    EXPECT_EQ(mem_s16(rdram(), race_of(4) + race::kStartSlot), 10);
    runtime::write_u32(rdram(), game::g_game_type.address, 2);
    // The bit above the low halfword must not change the mode's meaning: it is still a put-back,
    // without a locate call. The slot is the bare 6 without the vehicle number, and the race start
    // below gives 0 in place of the entry's 3.
    EXPECT_EQ(respawn(0x10000 | 3, 4), (Log{"place(4)"}));
    EXPECT_EQ(mem_s16(rdram(), race_of(4) + race::kStartSlot), 6);
    EXPECT_EQ(respawn(0, 4), (Log{"locate(0,4)", "place(4)"}));
    EXPECT_EQ(mem_s16(rdram(), race_of(4) + race::kStartSlot), 0);
    EXPECT_EQ(respawn(0, 0), (Log{"locate(0,0)", "place(0)", "sounds_start(0)"}));
}

// The vehicle is marked as finished at its step clock and enters state 1. Running is set back to 1
// so that it can roll out: in state 1 a vehicle that is not running would drop out at its next
// step.
TEST_F(VehicleTurn, AResetWhereResetsEliminateFinishesTheVehicleInsteadOfMovingIt) {
    runtime::write_u8(rdram(), game::g_reset_eliminates.address, 1);
    runtime::write_f32(rdram(), vehicle_of(3) + vehicle::kStepClock, 42.5f);
    runtime::write_u8(rdram(), race_of(3) + race::kCrashed, 1);
    write_s16(rdram(), race_of(3) + race::kRunning, 0);
    EXPECT_EQ(respawn(2, 3), (Log{"finish(3,42.500000)"}));
    EXPECT_EQ(mem_s8(rdram(), vehicle_of(3) + vehicle::kState), 1);
    EXPECT_EQ(mem_u8(rdram(), race_of(3) + race::kCrashed), 0);
    EXPECT_EQ(mem_s16(rdram(), race_of(3) + race::kRunning), 1);
    // The race start places it all the same.
    runtime::write_u8(rdram(), vehicle_of(2) + vehicle::kState, 0);
    EXPECT_EQ(respawn(0, 2), (Log{"locate(0,2)", "place(2)", "sounds_start(2)"}));
}

// Driver slot 6 marks the player's vehicle. The limit is inclusive: start speed 43 gives gear 1,
// and 44 gives gear 2.
TEST_F(VehicleTurn, APlayerVehicleIsPutBackInSecondGearFromStartSpeed44) {
    runtime::write_u8(rdram(), game::model_entry_address(1) + game::model_entry::kDriverSlot, 6);
    for (const auto& [speed, gear] : {std::pair{43, 1}, std::pair{44, 2}, std::pair{146, 2}}) {
        runtime::write_u32(rdram(), race_of(1) + race::kStartSpeed, static_cast<std::uint32_t>(speed));
        runtime::write_f32(rdram(), vehicle_of(1) + vehicle::kTrackDirection, 1.5f);
        respawn(2, 1);
        EXPECT_EQ(mem_s8(rdram(), race_of(1) + race::kGearSelector), gear) << speed;
        EXPECT_EQ(mem_f32(rdram(), vehicle_of(1) + vehicle::kTrackDirection), 0.0f) << speed;
    }
    // The race start leaves the gear to the start sequence; other driver slots keep theirs.
    runtime::write_u8(rdram(), race_of(1) + race::kGearSelector, 0);
    respawn(0, 1);
    EXPECT_EQ(mem_s8(rdram(), race_of(1) + race::kGearSelector), 0);
    runtime::write_u8(rdram(), game::model_entry_address(1) + game::model_entry::kDriverSlot, 3);
    respawn(2, 1);
    EXPECT_EQ(mem_s8(rdram(), race_of(1) + race::kGearSelector), 0);
}

}  // namespace
}  // namespace vehicle_simulation_test::turn
