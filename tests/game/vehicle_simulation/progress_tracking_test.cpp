// Path tracking and progress distance on the loaded square circuit (loaded_track.h) with
// sections of 100 and a lap of 400, side path 0 leaving at 11 and rejoining at 17. Thresholds
// (squared): near 100, side near 100, lost 200, tracked 2500.
// The readiness test is a recording fake; the projection and path walking are the real ones.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/path_projection.h"
#include "game/vehicle_simulation/progress_tracking.h"
#include "tests/game/vehicle_simulation/loaded_track.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test::progress {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
namespace race = game::race;
namespace vehicle = game::vehicle;
namespace r = game::routine;

// The vehicle's number differs from its place in the race list, entry 0, so using the list index
// as the vehicle number would update the wrong records.
constexpr std::uint32_t kVehicle = 2;

class Progress : public ::testing::Test {
protected:
    Progress() {
        test_support::GuestMachine::register_rows(game::progress_tracking_rows());
        test_support::GuestMachine::register_rows(game::path_projection_rows());
        test_support::GuestMachine::register_rows(game::vector_math_rows());
        calls_.add("ready", r::vehicle_ready_test, 1).returns({1});
        load_track(rdram(), square_track());
        link_node(rdram(), 0, 1, -1, 11, -1, 17);
        for (std::int32_t g = 0; g < 4; ++g) {
            runtime::write_f32(rdram(), game::route_record_address(g) + game::route_record::kLength, 100.0f);
        }
        runtime::write_f32(rdram(), game::g_lap_length.address, 400.0f);
        runtime::write_f32(rdram(), game::g_lap_line_distance.address, 0.0f);
        runtime::write_f32(rdram(), game::kProgressSearchStart, 1.0e30f);
        // The thresholds are squared distances and the points lie 10 apart. Near is therefore 10
        // units, one point's spacing, lost is about 14 and tracked is 50.
        runtime::write_f32(rdram(), game::kProgressNear, 100.0f);
        runtime::write_f32(rdram(), game::kProgressNearSide, 100.0f);
        runtime::write_f32(rdram(), game::kProgressLost, 200.0f);
        runtime::write_f32(rdram(), game::kProgressTracked, 2500.0f);
        runtime::write_u8(rdram(), game::g_race_record_count.address, 1);
        // Only the number is taken from list entry 0. The position, laps and sections are in the
        // race record of vehicle 2, which rec() returns.
        write_s16(rdram(), game::vehicle_race_record(0) + race::kVehicleNumber, kVehicle);
        // No case works out to 123, so finding it afterwards means that the progress was not
        // written.
        runtime::write_f32(rdram(), veh() + vehicle::kProgress, 123.0f);
        tracked(-1, 0, 0);
        section(0, 1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t rec() { return game::vehicle_race_record(kVehicle); }
    static std::uint32_t veh() { return game::vehicle_record(kVehicle); }
    void at(float x, float z) {
        runtime::write_f32(rdram(), rec() + race::kLivePosition, x);
        runtime::write_f32(rdram(), rec() + race::kLivePosition + 4, 0.0f);
        runtime::write_f32(rdram(), rec() + race::kLivePosition + 8, z);
    }
    // Node -1 means the main path. The main point is kept apart from the tracked point because the
    // two can differ: on a side path it is the projected point, and when the new position is
    // refused it keeps its old value.
    void tracked(std::int32_t node, std::int32_t point, std::int32_t main) {
        write_s16(rdram(), veh() + vehicle::kTrackedNode, node);
        write_s16(rdram(), veh() + vehicle::kTrackedPoint, point);
        write_s16(rdram(), veh() + vehicle::kTrackedMainPoint, main);
    }
    void section(std::int32_t current, std::int32_t next) {
        write_s16(rdram(), rec() + race::kCurrentRoute, current);
        write_s16(rdram(), rec() + race::kNextRoute, next);
    }
    void update() { machine_.call().call(r::vehicles_progress_update); }
    float progress() { return mem_f32(rdram(), veh() + vehicle::kProgress); }
    std::vector<std::int32_t> position() {
        return {mem_s16(rdram(), veh() + vehicle::kTrackedNode), mem_s16(rdram(), veh() + vehicle::kTrackedPoint),
                mem_s16(rdram(), veh() + vehicle::kTrackedMainPoint)};
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// The other tests count ten points and 100 units to a section, which holds only if the gates are
// at points 0, 10, 20 and 30.
TEST_F(Progress, TheLoadedSquareHasItsGatesAtEveryTenthPoint) {
    for (std::int32_t g = 0; g < 4; ++g)
        EXPECT_EQ(game::route_anchor(rdram(), g, game::route_record::kMainSlot), 10 * g);
}

TEST_F(Progress, ProgressCountsLapsSectionsThePathAndTheOffsetAlongIt) {
    struct Case {
        const char* what;
        std::int32_t laps, current, next, lap_line, loop_back;
        float line_distance, x, z;
        std::int32_t tracked_main, found;
        float expected;
    };
    // Laps 0 and 1 both add nothing, and lap 2 adds one lap of 400. The third case adds up as 150
    // + 200 + 100 + 30 = 480. All terms are whole numbers that a float holds exactly, so the test
    // can compare with EXPECT_EQ.
    for (const Case c : {
             // Points 3 and 4 lie equally near: the first examined wins; 30 along plus 5 ahead.
             Case{"laps 0 on the first side", 0, 0, 1, 0, 0, 0.0f, 35.0f, 2.0f, 0, 3, 35.0f},
             // 400 x 1 + 0, sections 0 and 1, 20 along from 20, 4 ahead (the path runs to -x).
             Case{"lap 2 on the third side", 2, 2, 3, 0, 0, 0.0f, 76.0f, 100.0f, 20, 22, 624.0f},
             // Before the lap line (record 2): 150 + sections 2, 3 + section 0 + 30 along.
             Case{"between the loop's end and the lap line", 1, 1, 2, 2, 0, 150.0f, 100.0f, 30.0f, 10, 13, 480.0f},
         }) {
        write_s16(rdram(), game::g_route_table_data.address + game::route_table::kLapLine, c.lap_line);
        write_s16(rdram(), game::g_route_table_data.address + game::route_table::kLoopBack, c.loop_back);
        runtime::write_f32(rdram(), game::g_lap_line_distance.address, c.line_distance);
        runtime::write_u8(rdram(), rec() + race::kLaps, static_cast<std::uint8_t>(c.laps));
        section(c.current, c.next);
        tracked(-1, c.tracked_main, c.tracked_main);
        at(c.x, c.z);
        update();
        // On the main path the point found is stored both as the tracked point and as the main
        // point.
        EXPECT_EQ(position(), (std::vector<std::int32_t>{-1, c.found, c.found})) << c.what;
        EXPECT_EQ(progress(), c.expected) << c.what;
    }
}

TEST_F(Progress, AVehicleOnTheSidePathGetsItsMainPathPointWithoutTheOffset) {
    section(1, 2);
    tracked(-1, 12, 12);
    // The vehicle is 21 units from the main path's side at x = 100, beyond the lost threshold, so
    // the search cannot settle for a main point and goes on to the side path.
    at(121.0f, 40.0f);
    update();
    // The quick and section scans find main point 14 at 441; the side path's point 2 lies at 1,
    // within the side threshold. It projects to 11 + (7 x 2) / 5 = 13: 100 + 30.
    EXPECT_EQ(position(), (std::vector<std::int32_t>{0, 2, 13}));
    // The projection divides in whole numbers, 14 / 5 = 2, so progress on the side path moves in
    // steps of whole main points. Side point 3 would give 11 + 21 / 5 = 15 and so 150, with 14
    // passed over.
    EXPECT_EQ(progress(), 130.0f);
}

TEST_F(Progress, DrivingBackPastTheSectionStartKeepsTheProgressUntilTheVehicleIsBack) {
    section(1, 2);
    tracked(-1, 10, 10);
    // Point 7 is exactly 10 units away, 100 squared, so the near threshold includes its own value.
    at(80.0f, 0.0f);
    update();
    // The whole-path scan from 10 stops at point 7, the first within the near threshold (8 lies
    // nearer but comes later); it is behind the section's first point 10.
    EXPECT_EQ(position(), (std::vector<std::int32_t>{-1, 7, 10}));
    // The main point stayed at 10 as well, so the next update searches from the section's start
    // again and not from point 7.
    EXPECT_EQ(progress(), 123.0f);
    at(100.0f, 20.0f);
    update();
    EXPECT_EQ(position(), (std::vector<std::int32_t>{-1, 12, 12}));
    // Progress may fall: the new 120 replaces the kept 123 once the vehicle is back in its
    // section.
    EXPECT_EQ(progress(), 120.0f);
}

TEST_F(Progress, AVehicleFarFromEveryPointIsFoundButNotTracked) {
    // Even point 20 is 900 away on both axes, 1,620,000 squared against the tracked limit of 2500.
    // The point found is still stored, but the main point and progress are not.
    at(1000.0f, 1000.0f);
    tracked(-1, 5, 5);
    update();
    // The nearest point is 20 at (100, 100), far past the tracked threshold.
    EXPECT_EQ(position(), (std::vector<std::int32_t>{-1, 20, 5}));
    EXPECT_EQ(progress(), 123.0f);
}

TEST_F(Progress, FinishedUnreadyAndOffThePathVehiclesKeepTheirPositionAndProgress) {
    // This spot would give point 3 in an ordinary update, so a position that stays at 0 shows that
    // the vehicle was skipped.
    at(35.0f, 0.0f);
    runtime::write_u8(rdram(), veh() + vehicle::kFinished, 1);
    update();
    EXPECT_EQ(position(), (std::vector<std::int32_t>{-1, 0, 0}));
    runtime::write_u8(rdram(), veh() + vehicle::kFinished, 0);
    calls_["ready"].returns({0});
    // Clearing drops the calls logged so far, so the log below holds this update's call alone. Its
    // argument is the vehicle number 2, not the list index 0.
    calls_.clear();
    update();
    EXPECT_EQ(calls_.log(), std::vector<std::string>{"ready(2)"});
    EXPECT_EQ(position(), (std::vector<std::int32_t>{-1, 0, 0}));
    calls_["ready"].returns({1});
    // The path has 40 points, so main point 400 is off its end and the vehicle is left as it is.
    tracked(-1, 0, 400);
    update();
    EXPECT_EQ(position(), (std::vector<std::int32_t>{-1, 0, 400}));
    EXPECT_EQ(progress(), 123.0f);
}

TEST_F(Progress, WithNoThresholdToStopTheScansTheTrackedPointIsTheNearestOfAll) {
    // Nothing is near enough and everything is lost: every scan runs to its end.
    runtime::write_f32(rdram(), game::kProgressNear, -1.0f);
    // A squared distance is never below 0, so none is within -1 and each one is beyond it. No scan
    // can stop early, and the result must be the true nearest point.
    runtime::write_f32(rdram(), game::kProgressNearSide, -1.0f);
    runtime::write_f32(rdram(), game::kProgressLost, -1.0f);
    std::mt19937 random(44);
    // The range reaches outside the 100-unit square on every side and past the side path near x =
    // 120, so either path can win.
    std::uniform_real_distribution<float> coordinate(-30.0f, 150.0f);
    for (int n = 0; n < 300; ++n) {
        const float x = coordinate(random);
        const float z = coordinate(random);
        // The search starts from a random main point, because with full scans the result must not
        // depend on where it begins.
        tracked(-1, 0, static_cast<std::int32_t>(random() % 40));
        at(x, z);
        update();
        // Brute force over every point in double precision from the truncated position.
        const double px = static_cast<std::int32_t>(x);
        // The cast cuts towards zero, so -12.7 becomes -12. Measuring from the untruncated
        // position could favour another point than the routine does.
        const double pz = static_cast<std::int32_t>(z);
        double best = 1.0e300;
        const auto consider = [&](game::PathPosition q) {
            best = std::min(best, (q.x - px) * (q.x - px) + (q.z - pz) * (q.z - pz));
        };
        for (std::int32_t k = 0; k < 40; ++k) consider(game::main_point(rdram(), k));
        for (std::int32_t k = 0; k < 5; ++k) consider(game::node_point(rdram(), 0, k));
        const std::int32_t node = mem_s16(rdram(), veh() + vehicle::kTrackedNode);
        const std::int32_t point = mem_s16(rdram(), veh() + vehicle::kTrackedPoint);
        const game::PathPosition found =
            node < 0 ? game::main_point(rdram(), point) : game::node_point(rdram(), node, point);
        // Distances are compared and not point numbers, because two points can be equally near, as
        // 3 and 4 are from x = 35, and either is then right. Both sides use the same double
        // expression, so the equality is exact.
        EXPECT_EQ((found.x - px) * (found.x - px) + (found.z - pz) * (found.z - pz), best) << x << ", " << z;
    }
}

}  // namespace
}  // namespace vehicle_simulation_test::progress
