// Where a vehicle put back on the track restarts, on the loaded square circuit (loaded_track.h):
// the nearest point to where it was, kept inside its current route section; side path 0 leaves
// the main path at 11 and rejoins it at 17. The overlay's reset is a recording fake; the
// projection and the random generator are the real ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/random_numbers.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/vehicle_simulation/path_projection.h"
#include "game/vehicle_simulation/placement_route_search.h"
#include "tests/game/vehicle_simulation/loaded_track.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test::restart {
namespace {

using runtime::mem_s32;
namespace race = game::race;
namespace r = game::routine;

constexpr std::uint32_t kVehicle = 0;
// The routine writes its answer as two words here: the path at kOut, where -1 means the main path
// and 0 the side path, and the point index on that path at kOut + 4.
constexpr std::uint32_t kOut = 0x80600000u;

// Each test gets its own machine with the square loaded, then sets only what its rule depends on:
// the section, the old position, the anchors, the node kind or the game type. restart() runs the
// real routine and returns the pair {path, index}.
class RouteRestart : public ::testing::Test {
protected:
    RouteRestart() {
        test_support::GuestMachine::register_rows(game::placement_route_search_rows());
        test_support::GuestMachine::register_rows(game::path_projection_rows());
        test_support::GuestMachine::register_rows(game::random_number_rows());
        calls_.add("overlay reset", r::overlay_b_vehicle_reset, 1);
        load_track(rdram(), square_track());
        link_node(rdram(), 0, 1, -1, 11, -1, 17);
        // The nearest-point search reads its starting distance from guest memory. It has to lie
        // above every distance on the track, or no point would ever count as nearer.
        runtime::write_f32(rdram(), game::kNearestPointStart, 1.0e30f);
        write_s16(rdram(), rec() + race::kVehicleNumber, kVehicle);
        section(1, 2);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t rec() { return game::vehicle_race_record(kVehicle); }
    // Both records matter because a section ends where the next one starts: 1 and 2 give points
    // 10..19, while 3 and 0 give 30..39, up to the end of the path.
    void section(std::int32_t current, std::int32_t next) {
        write_s16(rdram(), rec() + race::kCurrentRoute, current);
        write_s16(rdram(), rec() + race::kNextRoute, next);
    }
    // Only x and z are set, at offsets 0 and 8; the height at offset 4 is left alone.
    void was_at(float x, float z) {
        runtime::write_f32(rdram(), rec() + race::kReferencePosition, x);
        runtime::write_f32(rdram(), rec() + race::kReferencePosition + 8, z);
    }
    // Anchors go into route records 1 and 2, so they bear on a restart only while section(1, 2) is
    // in force. -1 stands for no anchor.
    void node_anchors(std::int32_t current, std::int32_t next) {
        write_s16(rdram(), game::route_anchor_address(1, game::route_record::kFirstNodeSlot), current);
        write_s16(rdram(), game::route_anchor_address(2, game::route_record::kFirstNodeSlot), next);
    }
    std::vector<std::int32_t> restart() {
        // Neither 0x5555 is a path or index that a test expects, so a result word the routine
        // failed to write shows up as a mismatch.
        runtime::write_u32(rdram(), kOut, 0x5555);
        runtime::write_u32(rdram(), kOut + 4, 0x5555);
        // The routine takes its inputs in saved registers, not argument registers: the race record
        // in s0 and the two result addresses in s2 and s3. Addresses with bit 31 set must be
        // sign-extended, as a 64-bit MIPS register holds them.
        machine_.ctx().r[runtime::kS0] = runtime::sign_extend(rec());
        machine_.ctx().r[runtime::kS2] = runtime::sign_extend(kOut);
        machine_.ctx().r[runtime::kS3] = runtime::sign_extend(kOut + 4);
        machine_.call().call(r::vehicle_route_restart);
        return {mem_s32(rdram(), kOut), mem_s32(rdram(), kOut + 4)};
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(RouteRestart, OnTheMainPathTheNearestPointIsKeptInsideTheCurrentSection) {
    struct Case {
        const char* what;
        std::int32_t current, next;
        float x, z;
        std::int32_t index;
    };
    // The 40 points stand 10 apart round a square of side 100, so (100, 31) is 1 from point 13 at
    // (100, 30). In the last case point 2 is exact but outside 30..39; point 39 at (0, 10) is the
    // closest one allowed.
    for (const Case c : {
             Case{"near 13 in section 10..19", 1, 2, 100.0f, 31.0f, 13},
             Case{"near 5, before the section: its nearest point, 10", 1, 2, 50.0f, 0.0f, 10},
             Case{"near 2 in the last section 30..39 (the next record is 0): 39", 3, 0, 20.0f, 0.0f, 39},
         }) {
        section(c.current, c.next);
        was_at(c.x, c.z);
        EXPECT_EQ(restart(), (std::vector<std::int32_t>{-1, c.index})) << c.what;
    }
}

TEST_F(RouteRestart, FarFromTheMainPathASidePathPointIsTakenWithinTheSectionsAnchorsOnIt) {
    struct Case {
        const char* what;
        std::int32_t current_anchor, next_anchor, start_section;
        std::vector<std::int32_t> expected;
    };
    // Main point 14 lies at 2500 (past 1600); the side path's point 2 at 900.
    for (const Case& c : {
             Case{"no anchors, the node starts in the current section", -1, -1, 1, {0, 2}},
             Case{"no anchors, the node starts elsewhere: the section's main point", -1, -1, 2, {-1, 14}},
             Case{"only the current anchor, 3: not before it", 3, -1, 1, {0, 3}},
             Case{"anchors 0 and 1: the nearest of the node's points 0..1", 0, 1, 1, {0, 1}},
             Case{"only the next anchor: unchanged", -1, 3, 1, {0, 2}},
         }) {
        // Anchors and start section are both rewritten for every case, so no case inherits them
        // from the one before.
        node_anchors(c.current_anchor, c.next_anchor);
        runtime::write_u8(rdram(), game::path_node_address(rdram(), 0) + game::path_node::kStartSection,
                          static_cast<std::uint8_t>(c.start_section));
        // Distances are compared squared: main point 14 at (100, 40) is 50 away, hence 2500,
        // against a limit of 1600, which is 40 squared.
        was_at(150.0f, 40.0f);
        EXPECT_EQ(restart(), c.expected) << c.what;
    }
}

TEST_F(RouteRestart, APlainSidePathProjectsToTheMainPathAndADetachedOneIsKeptAsFound) {
    node_anchors(-1, -1);
    was_at(150.0f, 40.0f);
    // Kind 0: 11 + (7 x 2) / 5 = 13 on the main path.
    link_node(rdram(), 0, 0, -1, 11, -1, 17);
    // The division truncates, 14 / 5 = 2. The nearest main point from here is 14, so 13 can only
    // come from the projection along the side path.
    EXPECT_EQ(restart(), (std::vector<std::int32_t>{-1, 13}));
    // Kind 2 needs no section at all.
    link_node(rdram(), 0, 2, -1, 11, -1, 17);
    // Section 30..39 does not contain the side path's ends 11 and 17, and the point found is still
    // kept.
    section(3, 0);
    EXPECT_EQ(restart(), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(RouteRestart, GameTypesOneAndFourTakeTheNearestMainPointAndFiveTheFarthestReached) {
    // Point 14 lies outside section 30..39 and the side path is nearer, so an answer of {-1, 14}
    // shows that these types ignore both.
    section(3, 0);
    was_at(150.0f, 40.0f);
    for (const std::uint32_t type : {1u, 4u}) {
        runtime::write_u32(rdram(), game::g_game_type.address, type);
        EXPECT_EQ(restart(), (std::vector<std::int32_t>{-1, 14})) << type;
    }
    runtime::write_u32(rdram(), game::g_game_type.address, 5);
    // 27 is neither the nearest point nor inside the section, so only this field can produce it.
    write_s16(rdram(), rec() + race::kFarthestMainPoint, 27);
    EXPECT_EQ(restart(), (std::vector<std::int32_t>{-1, 27}));
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(RouteRestart, InFreeRoamTheRestartIsTheMainPointFarthestFromTheOtherVehicles) {
    runtime::write_u32(rdram(), game::g_game_type.address, 6);
    runtime::write_u16(rdram(), game::g_player_count.address, 2);
    // Vehicle 1 drives at the origin: point 20, the far corner, is farthest.
    const std::uint32_t other = game::vehicle_race_record(1);
    write_s16(rdram(), other + race::kRespawnState, -1);
    EXPECT_EQ(restart(), (std::vector<std::int32_t>{-1, 20}));
    // The log is not cleared between restarts, so this check has to come before the next one adds
    // its own entry.
    EXPECT_EQ(calls_.log(), std::vector<std::string>{"overlay reset(0)"});
    // Being placed, its target counts: at the far corner, the origin is farthest.
    write_s16(rdram(), other + race::kRespawnState, 0);
    // The other vehicle's live position is still the origin; if that were used, the answer would
    // stay 20.
    runtime::write_f32(rdram(), other + race::kTargetPosition, 100.0f);
    runtime::write_f32(rdram(), other + race::kTargetPosition + 8, 100.0f);
    EXPECT_EQ(restart(), (std::vector<std::int32_t>{-1, 0}));
    // Alone, every point scores the starting value and the random start is taken: state 1 steps
    // to 1103527590, whose bits 16..30 are 16838; 40 x 16838 / 32768 = 20.55.
    runtime::write_u16(rdram(), game::g_player_count.address, 1);
    runtime::write_u32(rdram(), game::g_rand_state.address, 1);
    EXPECT_EQ(restart(), (std::vector<std::int32_t>{-1, 20}));
    // The index 20 also came out of the first restart above, so the generator's state is the proof
    // that a draw was made, and exactly one.
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_rand_state.address), 1103527590u);
}

}  // namespace
}  // namespace vehicle_simulation_test::restart
