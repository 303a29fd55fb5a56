// Placement of a vehicle and the route search under it, on a small loaded track written
// straight into guest memory: a main path of 100 points and driving route 0 of 100 entries,
// point k at z = 10 k, two gates (record 1's anchors at 50), path node 0 of 10 points leaving
// the main path and joining it again at point 60. The neighbours outside this topic are
// recording fakes; the search routines are the real ones.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core_services/arctangent.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/placement_route_search.h"
#include "game/vehicle_simulation/vehicle_placement.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test::placement {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u8;
namespace race = game::race;
namespace vehicle = game::vehicle;
namespace r = game::routine;

// The areas lie 0x1000 bytes apart, which leaves room for 100 main points of 6 bytes (600) and 100
// route entries of 8 bytes (800). A much larger kPoints would run one area into the next.
constexpr std::uint32_t kMainPoints = 0x80610000u;
constexpr std::uint32_t kRouteEntries = 0x80611000u;
constexpr std::uint32_t kNodes = 0x80612000u;
constexpr std::uint32_t kNodePoints = 0x80613000u;
constexpr std::uint32_t kScratch = 0x80614000u;
constexpr std::uint32_t kCell = 0x80615000u;
constexpr std::int32_t kPoints = 100;
constexpr std::uint32_t kVehicle = 1;

// Fixture that runs the real placement and search routines on vehicle 1. The constructor writes
// the track, the tuning values and the record's starting state; a test then changes what it needs,
// calls reset_at() for the clocks and position, and place() for the routine itself. Results are
// read back from the race record, not from a return value.
class Placement : public ::testing::Test {
protected:
    Placement() {
        test_support::GuestMachine::register_rows(game::vehicle_placement_rows());
        test_support::GuestMachine::register_rows(game::placement_route_search_rows());
        test_support::GuestMachine::register_rows(game::arctangent_rows());
        calls_.add("dynamics_reset", r::vehicle_dynamics_reset);
        calls_.add("route_reset", r::vehicle_route_reset, 2);
        calls_.add("checkpoint", r::vehicle_checkpoint_update);
        calls_.add("timer", r::frame_timer_expired);
        // An address of 0 means that there is no ground cell under the vehicle; a test that wants
        // one returns kCell instead.
        calls_.add("grid", r::track_grid_query).returns({0});
        calls_.add("align", r::vehicle_ground_align, 3);
        calls_.add("restart", r::vehicle_route_restart);
        write_track();
        std::uint8_t* m = rdram();
        write_s16(m, rec() + race::kVehicleNumber, kVehicle);
        write_s16(m, rec() + race::kNextRoute, 1);
        runtime::write_u32(m, game::g_game_type.address, 0);
        // The two factors differ, so an expected distance also shows which of them was applied:
        // the reset cases below come out with the second, 1.0.
        runtime::write_f32(m, game::kResetDistanceFactors, 2.0f);
        runtime::write_f32(m, game::kResetDistanceFactors + 4, 1.0f);
        // 1.0e9 exceeds any distance on this track, even squared (990 x 990 = 980100), so neither
        // limit shuts out an entry.
        runtime::write_f32(m, game::kRouteNodeReach, 1.0e9f);
        runtime::write_f32(m, game::kNearestEntryStart, 1.0e9f);
        runtime::write_f32(m, game::kRaceBlendTime, 1.0f);
        runtime::write_f32(m, game::kRouteSpeedFactor, 0.8f);
        runtime::write_f32(m, game::kPathSpeedFactor, 1.0f);
        runtime::write_f32(m, game::kStartSpeedCut, 150.0f);
        runtime::write_f32(m, game::kRollingStartSpeedFactor, 1.0f);
        // The first float of each 92-byte wheel record is set to 0.5 because the rolling start
        // divides by it: 50 / 0.5 gives the 100 expected at offset 0x48.
        for (std::uint32_t k = 0; k < 4; ++k) runtime::write_f32(m, rec() + race::kWheelRecords + 92 * k, 0.5f);
        identity(rec() + race::kLiveOrientation);
        identity(rec() + race::kPublishedOrientation);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t rec() { return game::vehicle_race_record(kVehicle); }
    static std::uint32_t veh() { return game::vehicle_record(kVehicle); }
    void identity(std::uint32_t at) {
        // In a 3 x 3 matrix stored as nine floats, the indices 0, 4 and 8 are the diagonal.
        for (std::uint32_t i = 0; i < 9; ++i) runtime::write_f32(rdram(), at + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
    }
    void write_track() {
        std::uint8_t* m = rdram();
        const std::uint32_t table = game::g_route_table_data.address;
        write_s16(m, table + game::route_table::kCount, 2);
        write_s16(m, table + game::route_table::kLoopBack, 0);
        write_s16(m, table + game::route_table::kLapLine, 0);
        // Slot 0 holds a gate's anchor on the main path, the slots up to 4 those on driving
        // routes, and slot 5 the one on path node 0. -1 means that the gate has no anchor there,
        // so at first neither gate can be met inside the node.
        for (std::int32_t slot = 0; slot < game::route_record::kAnchorCount; ++slot) {
            write_s16(m, game::route_anchor_address(0, slot), slot < 5 ? 0 : -1);
            write_s16(m, game::route_anchor_address(1, slot), slot < 5 ? 50 : -1);
        }
        runtime::write_u16(m, game::g_path_header_data.address + game::path_header::kMainCount, kPoints);
        runtime::write_u32(m, game::g_path_header_data.address + game::path_header::kMainPoints, kMainPoints);
        runtime::write_u8(m, game::g_path_header_data.address + game::path_header::kNodeCount, 1);
        runtime::write_u32(m, game::g_path_header_data.address + game::path_header::kNodes, kNodes);
        runtime::write_u16(m, game::route_list_address(0) + game::route_list::kCount, kPoints);
        runtime::write_u32(m, game::route_list_address(0) + game::route_list::kNodes, kRouteEntries);
        // Points are signed 16-bit x, y, z, and a route entry adds a speed byte at offset 6. The
        // speed 2 k stays within a byte up to k = 99 (198), and it differs for each entry, so a
        // wrong entry shows up as a wrong distance. Only z is written; the expected positions take
        // x and y as 0.
        for (std::int32_t k = 0; k < kPoints; ++k) {
            write_s16(m, kMainPoints + 6 * k + 4, 10 * k);
            write_s16(m, kRouteEntries + 8 * k + 4, 10 * k);
            runtime::write_u8(m, kRouteEntries + 8 * k + 6, static_cast<std::uint8_t>(2 * k));
        }
        // Node 0: ten points beside the main path, out to x = 50, back in at main point 60.
        runtime::write_u8(m, kNodes + game::path_node::kKind, 1);
        // 0xFF says that no further node follows, so the exit point 60 counts on the main path. A
        // real node number here would chain the walk into that node.
        runtime::write_u8(m, kNodes + game::path_node::kExitNode, 0xFF);
        runtime::write_u16(m, kNodes + game::path_node::kExitPoint, 60);
        runtime::write_u16(m, kNodes + game::path_node::kPointCount, 10);
        runtime::write_u32(m, kNodes + game::path_node::kPoints, kNodePoints);
        for (std::int32_t k = 0; k < 10; ++k) write_s16(m, kNodePoints + 6 * k, 50);
    }
    // The log is cleared first, so a check on it sees only the calls of the latest placement.
    void place() {
        calls_.clear();
        machine_.call().u32(rec()).call(r::vehicle_place);
    }
    // A reset begun at `began` and placed at `now`, the vehicle last near route entry `near`.
    void reset_at(float began, float now, std::int32_t near) {
        runtime::write_f32(rdram(), rec() + race::kResetClock, began);
        runtime::write_f32(rdram(), rec() + race::kLastStepClock, now);
        // The position lies 1 past the entry, so the nearest one is never in doubt: for entry 20,
        // z is 201, which is 1 from entry 20 and 9 from entry 21. Only z is set, so x and y keep
        // their values.
        runtime::write_f32(rdram(), rec() + race::kReferencePosition + 8, 10.0f * static_cast<float>(near) + 1.0f);
    }
    // Points are 10 apart, so dividing by 10 gives the index of the path point chosen: 280 is
    // point 28.
    float target_z() { return mem_f32(rdram(), rec() + race::kTargetPosition + 8); }

    // Declared before calls_, so the machine is built first and destroyed last, and the recorded
    // fakes never outlive it.
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(Placement, AtTheStartTheVehicleKeepsItsPoseWithItsSlotOffsetAndRollsInARollingStart) {
    // A start offset is three floats, 12 bytes per slot, so this is the z of slot 2, the slot
    // given to the vehicle on the next line.
    runtime::write_f32(rdram(), game::kStartOffsets + 12 * 2 + 8, -4.0f);
    write_s16(rdram(), rec() + race::kStartSlot, 2);
    runtime::write_f32(rdram(), rec() + race::kReferencePosition, 7.0f);
    // Offset 16 is the middle element of the 3 x 3 matrix. One recognisable element is enough to
    // show that the orientation was copied to the start of the flight.
    runtime::write_f32(rdram(), rec() + race::kTargetOrientation + 16, 1.0f);
    runtime::write_u32(rdram(), game::g_game_mode.address, 0x8);
    write_s16(rdram(), rec() + race::kCurrentRoute, 1);  // route 0's anchor: entry 50, speed byte 100
    place();
    // Nothing but the dynamics reset may be called at the start: a call to the grid, the ground
    // alignment or the route restart would appear in this log.
    EXPECT_EQ(calls_.log(), std::vector<std::string>{"dynamics_reset"});
    EXPECT_EQ(mem_f32(rdram(), rec() + race::kFlightStartPosition), 7.0f);
    EXPECT_EQ(mem_f32(rdram(), rec() + race::kFlightStartOrientation + 16), 1.0f);
    EXPECT_EQ(mem_f32(rdram(), rec() + race::kStartOffset + 8), -4.0f);
    EXPECT_EQ(mem_s16(rdram(), rec() + race::kRespawnState), -1);
    EXPECT_EQ(mem_s16(rdram(), rec() + race::kRunning), 1);
    EXPECT_EQ(mem_s32(rdram(), rec() + race::kStartSpeed), 50);
    EXPECT_EQ(mem_f32(rdram(), rec() + race::kLocalVelocity + 8), 50.0f);
    // The fourth contact velocity (3 x 12 = 36 bytes on) and the fourth wheel are checked, so a
    // loop that stops short of the last wheel fails here.
    EXPECT_EQ(mem_f32(rdram(), rec() + race::kContactVelocities + 36 + 8), 50.0f);
    EXPECT_EQ(mem_f32(rdram(), rec() + race::kWheelRecords + 92 * 3 + 0x48), 100.0f);

    // Game types 4 to 6 start without offsets; a standing start does not roll.
    runtime::write_u32(rdram(), game::g_game_type.address, 5);
    runtime::write_u32(rdram(), game::g_game_mode.address, 0x400000);
    // The first placement left 50 in this field, so it is put back to 0 to show that a standing
    // start brings in no speed. The start offset is not put back: it still holds -4, and the check
    // for 0 proves that the routine clears it.
    runtime::write_u32(rdram(), rec() + race::kStartSpeed, 0);
    place();
    EXPECT_EQ(mem_f32(rdram(), rec() + race::kStartOffset + 8), 0.0f);
    EXPECT_EQ(mem_s32(rdram(), rec() + race::kStartSpeed), 0);
}

TEST_F(Placement, WhereResetsEliminateOnlyAnIssuedResetIsPlaced) {
    runtime::write_u8(rdram(), game::g_reset_eliminates.address, 1);
    reset_at(9.0f, 10.0f, 20);
    // -1 differs from the 0 that a finished reset writes, so the first check can tell an untouched
    // record from a placed one. The empty log shows that the routine returned before even the
    // dynamics reset.
    write_s16(rdram(), rec() + race::kRespawnState, -1);
    place();
    EXPECT_TRUE(calls_.log().empty());
    EXPECT_EQ(mem_s16(rdram(), rec() + race::kRespawnState), -1);
    // The flag is used up by the placement: it reads 0 afterwards, so one issued reset allows one
    // placement.
    runtime::write_u8(rdram(), rec() + race::kResetIssued, 1);
    place();
    EXPECT_EQ(mem_u8(rdram(), rec() + race::kResetIssued), 0);
    EXPECT_EQ(mem_s16(rdram(), rec() + race::kRespawnState), 0);
}

TEST_F(Placement, AResetGoesAheadByTrackSpeedAndTimeTakenCutAt146) {
    struct Case {
        const char* what;
        std::int32_t near;  // speed byte 2 near, x 0.8
        float began, now;
        float z;  // 10 x (near + distance) + 3 lift... along z
    };
    // Blend time 1: T = 1 + now - began. F = 1 (not settled). d = speed x T / 20.
    for (const Case c : {Case{"entry 20: speed 32, T 5: 8 ahead", 20, 6.0f, 10.0f, 280.0f},
                         Case{"entry 45: speed 72, T 10: 36 ahead", 45, 1.0f, 10.0f, 810.0f},
                         Case{"entry 49: speed 78.4 -> 78", 49, 6.0f, 10.0f, 490.0f + 190.0f}}) {
        // Each placement leaves 58 here, so the field is set again; otherwise the later cases
        // would pass the check on a value left by the one before.
        runtime::write_u32(rdram(), rec() + race::kStartSpeed, 1);
        reset_at(c.began, c.now, c.near);
        place();
        EXPECT_EQ(target_z(), c.z) << c.what;
        // The path points lie at y = 0, so this is the height at which a reset vehicle is set
        // above the path.
        EXPECT_EQ(mem_f32(rdram(), rec() + race::kTargetPosition + 4), 3.0f) << c.what;
        EXPECT_EQ(mem_s32(rdram(), rec() + race::kStartSpeed), 58) << c.what;
        EXPECT_EQ(mem_s16(rdram(), rec() + race::kRespawnState), 0) << c.what;
        EXPECT_EQ(mem_u8(rdram(), rec() + race::kRoutePlaced), 1) << c.what;
    }
    // Speed byte 196 x 0.8 = 156.8 lies past 150: 146, and 146 x 5 / 20 = 36 ahead.
    write_s16(rdram(), rec() + race::kCurrentRoute, 1);
    // Entry 98 is past the second gate at 50, so the next gate is record 0 at entry 0, beyond the
    // end of the route.
    write_s16(rdram(), rec() + race::kNextRoute, 0);
    reset_at(6.0f, 10.0f, 98);
    place();
    // 98 + 36 = 134 runs past the 100 entries and goes on from the loop-back anchor 0, at entry
    // 34. Without the cut, 156 x 5 / 20 = 39 would give entry 37.
    EXPECT_EQ(target_z(), 10.0f * static_cast<float>((98 + 36) - 100 + 0));
}

TEST_F(Placement, OnTheLastLapAResetGoesAtMostHalfWayToTheLine) {
    // The next gate is the lap line, 30 entries on; the distance would be 100 (speed byte 125).
    write_s16(rdram(), game::g_race_laps.address, 3);
    runtime::write_u8(rdram(), rec() + race::kLaps, 2);
    write_s16(rdram(), game::g_route_table_data.address + game::route_table::kLapLine, 1);
    runtime::write_f32(rdram(), game::kRouteSpeedFactor, 1.0f);
    // Entry 20 normally has speed byte 40; with 100 and a factor of 1, the full distance is 100
    // entries, far more than half the gap to the line.
    runtime::write_u8(rdram(), kRouteEntries + 8 * 20 + 6, 100);
    runtime::write_u32(rdram(), rec() + race::kStartSpeed, 1);
    reset_at(1.0f, 20.0f, 20);  // T = 20: d = 100 x 20 / 20
    place();
    // The line is at entry 50, so the gap from entry 20 is 30 and half of it is 15: entry 35.
    EXPECT_EQ(target_z(), 10.0f * 35);
    // Not the last lap: the whole distance, 100 on from entry 20 and round past the end.
    runtime::write_u8(rdram(), rec() + race::kLaps, 0);
    // The clocks and the reference position from reset_at() still stand, so only the lap count
    // differs between the two placements. 20 + 100 = 120 wraps to entry 20, one full round on.
    place();
    EXPECT_EQ(target_z(), 200.0f);
}

TEST_F(Placement, APlayerOnAnInPlaceTrackIsDroppedWhereItStoodAtMostEveryTwoSeconds) {
    runtime::write_u8(rdram(), game::model_entry_address(kVehicle) + game::model_entry::kDriverSlot, 6);
    runtime::write_u8(rdram(), game::g_respawn_in_place_enabled.address, 1);
    runtime::write_u32(rdram(), game::g_game_type.address, 1);
    calls_["restart"].on_call([](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
        // The fake answers through the caller's registers: S2 and S3 hold the addresses of the
        // section and the index. It gives the main path (-1) and point 5, which is where the
        // vehicle goes when it is not dropped in place. If the routine kept these addresses in
        // other registers, the hook would write to the wrong spot.
        runtime::write_u32(m, runtime::guest_address(ctx->r[runtime::kS2]), static_cast<std::uint32_t>(-1));
        runtime::write_u32(m, runtime::guest_address(ctx->r[runtime::kS3]), 5);
    });
    runtime::write_f32(rdram(), rec() + race::kLivePosition + 4, 2.0f);
    // 123 is no multiple of 10, so the in-place result cannot be mistaken for a path point.
    runtime::write_f32(rdram(), rec() + race::kLivePosition + 8, 123.0f);
    struct Case {
        float now;
        std::uint16_t cell_flags;  // 0: no cell
        bool in_place;
    };
    // The cases depend on their order, as the time of the last in-place drop carries over in guest
    // memory. At 11.0 only one second has passed since the drop at 10.0, so the path is used. 12.5
    // is in place again, which shows that the refused attempt did not restart the wait. At 15.0
    // enough time has passed, but the cell flag 0x2000 forbids it; 0x1000 does not.
    for (const Case c : {Case{10.0f, 0, true}, Case{11.0f, 0, false}, Case{12.5f, 0, true}, Case{15.0f, 0x2000, false},
                         Case{17.5f, 0x1000, true}}) {
        runtime::write_u16(rdram(), kCell, c.cell_flags);
        calls_["grid"].returns({c.cell_flags == 0 ? 0u : kCell});
        reset_at(c.now - 1.0f, c.now, 0);
        place();
        if (c.in_place) {
            // The vehicle stood at y = 2 and is dropped from 10 above that.
            EXPECT_EQ(mem_f32(rdram(), rec() + race::kTargetPosition + 4), 12.0f) << c.now;
            EXPECT_EQ(target_z(), 123.0f) << c.now;
        } else {
            // Game type 1 goes no distance: main path point 5, 3 above it.
            EXPECT_EQ(mem_f32(rdram(), rec() + race::kTargetPosition + 4), 3.0f) << c.now;
            EXPECT_EQ(target_z(), 50.0f) << c.now;
        }
        EXPECT_EQ(mem_s16(rdram(), rec() + race::kRespawnState), 0) << c.now;
    }
}

// A quaternion and its negative describe the same orientation, but a blend between two of them
// takes the short way only if their dot product is not negative. 200 degrees one way is 160 the
// other, so exactly one of the two angles needs its target negated.
TEST_F(Placement, TheFlightTurnsTheShorterWayToTheTargetOrientation) {
    // The ground turns the target 160 or 200 degrees about y from the live identity.
    for (const auto& [degrees, negated] : {std::pair{160.0, true}, std::pair{200.0, false}}) {
        const double a = degrees * 3.14159265358979323846 / 180.0;
        // The angle is captured by value because the hook stays in calls_ after the loop variable
        // it came from is gone. It writes the turned matrix to the address in the caller's S0,
        // which stands in for the ground's effect on the target.
        calls_["align"].on_call([a](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
            const float turn[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
            for (std::uint32_t i = 0; i < 9; ++i)
                runtime::write_f32(m, runtime::guest_address(ctx->r[runtime::kS0]) + 4 * i, turn[i]);
        });
        reset_at(9.0f, 10.0f, 20);
        place();
        // The quaternion is stored unscaled, with w first: for the identity, w is 1 + 1 + 1 + 1 =
        // 4.
        EXPECT_EQ(mem_f32(rdram(), rec() + race::kPlacementQuaternion), 4.0f);
        // 1 - m00 + m11 - m22 is positive; the stored sign says which way the blend turns.
        EXPECT_EQ(mem_f32(rdram(), rec() + race::kTargetQuaternion + 8) < 0.0f, negated) << degrees;
    }
}

// The search routines on the same track.
class RouteSearch : public Placement {
protected:
    // Calls the locate routine and returns the section and index it writes through its two
    // pointers. With path true, section -1 is the main path and 0 or more a path node; with path
    // false, the section is a driving route.
    std::pair<std::int32_t, std::int32_t> offset(bool path, std::int32_t section, std::int32_t index, std::int32_t d) {
        machine_.call()
            .s32(path)
            .s32(section)
            .s32(index)
            .s32(d)
            .u32(kScratch)
            .u32(kScratch + 4)
            .call(r::path_offset_locate);
        return {mem_s32(rdram(), kScratch), mem_s32(rdram(), kScratch + 4)};
    }
    // The count of points from a position on to the anchor of the given gate record, returned in
    // the result register and read as signed.
    std::int32_t gap(bool path, std::int32_t section, std::int32_t index, std::int32_t record) {
        return static_cast<std::int32_t>(
            machine_.call().s32(path).s32(section).s32(index).s32(record).call(r::route_gap_compute));
    }
};

TEST_F(RouteSearch, PositionsFurtherOnFollowNodesToTheirExitAndWrapAtTheLoopBack) {
    using P = std::pair<std::int32_t, std::int32_t>;
    // Anchor 10 instead of 0 makes a wrap visible: a walk that went on from point 0 would end 10
    // points too early.
    write_s16(rdram(), game::route_anchor_address(0, 0), 10);  // the loop-back record's main anchor
    EXPECT_EQ(offset(true, 0, 3, 0), (P{0, 3}));
    // Index 9 is the last of the node's ten points, so the walk still ends inside it.
    EXPECT_EQ(offset(true, 0, 3, 6), (P{0, 9}));
    EXPECT_EQ(offset(true, 0, 3, 7), (P{-1, 60}));  // exactly the node's end: its exit
    EXPECT_EQ(offset(true, -1, 90, 5), (P{-1, 95}));
    EXPECT_EQ(offset(true, -1, 90, 15), (P{-1, 15}));   // past the end: on from anchor 10
    // From anchor 10 to the end, a round is 90 points: 90 + 205 = 295, less three rounds (270)
    // leaves 25.
    EXPECT_EQ(offset(true, -1, 90, 205), (P{-1, 25}));  // round more than once
    EXPECT_EQ(offset(false, 0, 99, 1), (P{0, 0}));      // the route's loop-back anchor is 0
}

TEST_F(RouteSearch, GapsCountToTheGatesAnchorThroughNodesAndPastTheEnd) {
    // Standing on the anchor counts as 0, not as a whole round to the next time past it.
    EXPECT_EQ(gap(false, 0, 50, 1), 0);
    EXPECT_EQ(gap(false, 0, 20, 1), 30);
    // The anchor at 50 lies behind point 70: 50 - 70 = -20, plus the path's 100 points gives 80.
    EXPECT_EQ(gap(true, -1, 70, 1), 80);                 // past the end, the loop-back record is 0
    EXPECT_EQ(gap(true, 0, 4, 1), 6 + (50 - 60 + 100));  // node 0 has no anchor: its rest, then on
    // Slot 5 gives gate 1 an anchor in node 0 at point 8. Now the count ends inside the node, 8 -
    // 4 = 4, and no longer follows the exit to the main path.
    write_s16(rdram(), game::route_anchor_address(1, 5), 8);
    EXPECT_EQ(gap(true, 0, 4, 1), 4);
}

TEST_F(RouteSearch, AWalkThatWouldNotEndStopsAndKeepsThePosition) {
    // Node 0 exits into itself.
    runtime::write_u8(rdram(), kNodes + game::path_node::kExitNode, 0);
    runtime::write_u16(rdram(), kNodes + game::path_node::kExitPoint, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(offset(true, 0, 3, 500), (std::pair<std::int32_t, std::int32_t>{0, 3}));
    // The gate cannot be met from here: record 1 has no anchor in node 0, and the exit leads back
    // to the node's own first point. The call only has to return, so its value is not checked.
    gap(true, 0, 3, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ROUTE_DATA_BOUNDED"), std::string::npos);
    // A loop-back anchor at the end of the path never brings the count back.
    write_s16(rdram(), game::route_anchor_address(0, 0), kPoints);
    testing::internal::CaptureStdout();
    EXPECT_EQ(offset(true, -1, 90, 20), (std::pair<std::int32_t, std::int32_t>{-1, 90}));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ROUTE_DATA_BOUNDED"), std::string::npos);
}

// The point is passed as three signed 16-bit numbers in scratch memory. Entry 0 is also the answer
// for an empty route, so the result alone does not tell a caller whether the route has entries.
TEST_F(RouteSearch, TheNearestRouteEntryIsTheFirstOfEqualsAndZeroForAnEmptyRoute) {
    const auto nearest = [this](std::int16_t z, std::int32_t route) {
        write_s16(rdram(), kScratch, 0);
        write_s16(rdram(), kScratch + 2, 0);
        write_s16(rdram(), kScratch + 4, z);
        return static_cast<std::int32_t>(machine_.call().u32(kScratch).s32(route).call(r::point_list_nearest));
    };
    EXPECT_EQ(nearest(301, 0), 30);
    // 305 is 5 from both entry 30 and entry 31; a later entry replaces an earlier one only if it
    // is strictly nearer.
    EXPECT_EQ(nearest(305, 0), 30);  // halfway: the first of the two
    EXPECT_EQ(nearest(-50, 0), 0);
    EXPECT_EQ(nearest(300, 1), 0);  // route 1 has no entries
}

}  // namespace
}  // namespace vehicle_simulation_test::placement
