// Projection of side-path positions onto the main path on a loaded circuit of 100 main points
// (C = 100) with side paths whose links each case sets by hand; expected points worked by hand.
#include <gtest/gtest.h>

#include <string>

#include "game/race_support/path_links.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/path_projection.h"
#include "tests/game/vehicle_simulation/loaded_track.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace vehicle_simulation_test::projection {
namespace {

using runtime::mem_s32;
namespace r = game::routine;

constexpr std::uint32_t kOut = 0x80600000u;

class Projection : public ::testing::Test {
protected:
    Projection() {
        test_support::GuestMachine::register_rows(game::path_projection_rows());
        test_support::GuestMachine::register_rows(game::path_link_rows());
        test_support::RouteBlock block = test_support::circle_route_block(100, 2);
        for (int n = 0; n < 4; ++n) block.nodes.push_back({0, std::vector<test_support::RoutePoint>(8)});
        load_track(rdram(), block);
        set_loop_start(rdram(), 0);
        // Unused nodes lead nowhere useful unless a case links them.
        for (int n = 0; n < 4; ++n) link_node(rdram(), n, 2, -1, 0, -1, 0);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    struct Result {
        std::int32_t done, node, point;
    };
    Result project(std::int32_t node, std::int32_t point, std::int32_t stop) {
        const std::uint32_t v0 =
            machine_.call().s32(node).s32(point).u32(kOut).u32(kOut + 4).u32(stop).call(r::path_position_project);
        return {static_cast<std::int32_t>(v0), mem_s32(rdram(), kOut), mem_s32(rdram(), kOut + 4)};
    }
    test_support::GuestMachine machine_;
};

TEST_F(Projection, ASidePathBackToTheMainPathMapsByProportionAndWrapsPastTheLoopClose) {
    struct Case {
        const char* what;
        std::int32_t loop_start, entry_point, exit_point, point, expected;
    };
    for (const Case c : {
             Case{"10 -> 20 over 8 points: point 4 is 10 + 11 x 4 / 8 = 15", 0, 10, 20, 4, 15},
             Case{"point 0 is the leaving point", 0, 10, 20, 0, 10},
             Case{"last point 7: 10 + 77 / 8 = 19", 0, 10, 20, 7, 19},
             Case{"90 -> 6 across the close: 90 + 17 x 4 / 8 = 98", 0, 90, 6, 4, 98},
             Case{"90 -> 6, point 7: 90 + 119 / 8 = 104, past C: 4", 0, 90, 6, 7, 4},
             Case{"loop closing at 5: 90 -> 6, 90 + 12 x 7 / 8 = 100, wraps to 5", 5, 90, 6, 7, 5},
         }) {
        set_loop_start(rdram(), c.loop_start);
        link_node(rdram(), 0, 0, -1, c.entry_point, -1, c.exit_point);
        const Result got = project(0, c.point, 0);
        EXPECT_EQ(got.done, 1) << c.what;
        EXPECT_EQ(got.node, -1) << c.what;
        EXPECT_EQ(got.point, c.expected) << c.what;
    }
}

TEST_F(Projection, TheStopFlagEndsAtTheFirstNodeOfNonZeroKind) {
    // Node 1 (kind 1) runs 10 -> 50 on the main path; node 0 (kind 0) leaves node 1 at its point 2
    // and rejoins it at point 6.
    link_node(rdram(), 1, 1, -1, 10, -1, 50);
    link_node(rdram(), 0, 0, 1, 2, 1, 6);
    // Node 0's point 4: 2 + 5 x 4 / 8 = 4 on node 1, then 10 + 41 x 4 / 8 = 30 on the main path.
    Result got = project(0, 4, 0);
    EXPECT_EQ(got.done, 1);
    EXPECT_EQ(got.node, -1);
    EXPECT_EQ(got.point, 30);
    got = project(0, 4, 1);
    EXPECT_EQ(got.done, 1);
    EXPECT_EQ(got.node, 1);
    EXPECT_EQ(got.point, 4);
    // A position on a node of non-zero kind is returned unchanged with the stop flag.
    got = project(1, 5, 1);
    EXPECT_EQ(got.done, 1);
    EXPECT_EQ(got.node, 1);
    EXPECT_EQ(got.point, 5);
}

TEST_F(Projection, AChainThatComesBackToANodeAlreadyEnteredFailsAndKeepsTheLastPosition) {
    // Node 0 returns into node 1, node 1 into node 0.
    link_node(rdram(), 0, 0, 1, 0, 1, 7);
    link_node(rdram(), 1, 0, 0, 0, 0, 7);
    const Result got = project(0, 4, 0);
    EXPECT_EQ(got.done, 0);
    // Node 0's point 4 went to node 1's point 0 + 8 x 4 / 8 = 4, then 4 again on node 0: refused.
    EXPECT_EQ(got.node, 0);
    EXPECT_EQ(got.point, 4);
}

TEST_F(Projection, ASidePathEndingOnAnotherMapsOntoTheOtherWayAtTheSameFraction) {
    // Node 1 (kind 1, 8 points) runs 20 -> 60 on the main path; node 0 (kind 0, 8 points) leaves
    // the main path at 30 and ends on node 1's point 6.
    link_node(rdram(), 1, 1, -1, 20, -1, 60);
    link_node(rdram(), 0, 0, -1, 30, 1, 6);
    // Stop flag set, node 0's point 2: ki = 2, mi = 30; the chain ends at (1, 6) with ko = 6;
    // (1, 6) leaves the main path at mx = 20 with kx = 6. mx < mi: s = 10, f = 100 + 20 - 30 = 90,
    // s < f: ki = 12. q = 12 x 6 / 18 = 4; back 6 - 4 = 2 points from (1, 6): (1, 4).
    Result got = project(0, 2, 1);
    EXPECT_EQ(got.done, 1);
    EXPECT_EQ(got.node, 1);
    EXPECT_EQ(got.point, 4);
    // Without it the chain runs on to main point 60: ko = 6 + 2, mx = 60, kx = 0; mx >= mi:
    // s = 30, w = 30 + 100 - 60 = 70, kx = 30; q = 2 x 30 / 10 = 6; back 24 from 60: 36.
    got = project(0, 2, 0);
    EXPECT_EQ(got.done, 1);
    EXPECT_EQ(got.node, -1);
    EXPECT_EQ(got.point, 36);
}

TEST_F(Projection, TheComparisonCountsTheWayBackAcrossTheLoopWithoutTheRunUp) {
    // The loop closes at 5. mx >= mi: node 0 leaves at 10 and ends on node 1's point 6; node 1
    // leaves at 95. ki = 2, ko = 6, kx = 6; s = 85, w = 10 + 100 - 95 = 15 < s: ki = 17.
    // q = 17 x 6 / 23 = 4; back 2 from (1, 6): (1, 4).
    set_loop_start(rdram(), 5);
    link_node(rdram(), 1, 1, -1, 95, -1, 98);
    link_node(rdram(), 0, 0, -1, 10, 1, 6);
    Result got = project(0, 2, 1);
    EXPECT_EQ(got.done, 1);
    EXPECT_EQ(got.node, 1);
    EXPECT_EQ(got.point, 4);
    // mx < mi: node 0 leaves at 95 and ends on node 1, which leaves at 10; s = 85,
    // f = 100 + 10 - 95 - 5 = 10 < s: kx = 6 + 10 = 16; q = 2 x 16 / 8 = 4; back 12 from (1, 6):
    // 6 points on node 1, then 6 back from main point 10 across the loop close: 99.
    link_node(rdram(), 1, 1, -1, 10, -1, 20);
    link_node(rdram(), 0, 0, -1, 95, 1, 6);
    got = project(0, 2, 1);
    EXPECT_EQ(got.done, 1);
    EXPECT_EQ(got.node, -1);
    EXPECT_EQ(got.point, 99);
}

TEST_F(Projection, WalkingBackWrapsRoundTheLoopButStopsAtTheStartOfTheRunUp) {
    struct Case {
        const char* what;
        std::int32_t loop_start, node, point, back, node_out, point_out;
    };
    for (const Case c : {
             Case{"3 back by 5 with L 0: 98", 0, -1, 3, 5, -1, 98},
             Case{"12 back by 5 with L 10: wraps to 97", 10, -1, 12, 5, -1, 97},
             Case{"in the run-up 3 back by 5 with L 10: 0", 10, -1, 3, 5, -1, 0},
             Case{"on node 0 (entry at main 40): 6 back by 2", 0, 0, 6, 2, 0, 4},
             Case{"node 0's point 3 back by 5: main 40 - 2", 0, 0, 3, 5, -1, 38},
         }) {
        set_loop_start(rdram(), c.loop_start);
        link_node(rdram(), 0, 1, -1, 40, -1, 50);
        machine_.call().s32(c.node).s32(c.point).s32(c.back).u32(kOut).u32(kOut + 4).call(r::path_walk_back);
        EXPECT_EQ(mem_s32(rdram(), kOut), c.node_out) << c.what;
        EXPECT_EQ(mem_s32(rdram(), kOut + 4), c.point_out) << c.what;
    }
}

TEST_F(Projection, TheTracesCountPointsAlongTheLinksAndRefuseABadNode) {
    // Node 1 leaves the main path at 20; node 0 leaves node 1 at its point 3 and exits onto the
    // main path at 70.
    link_node(rdram(), 1, 0, -1, 20, -1, 60);
    link_node(rdram(), 0, 0, 1, 3, -1, 70);
    machine_.call().s32(0).s32(5).u32(kOut).u32(kOut + 4).u32(0).call(r::path_entry_trace);
    EXPECT_EQ(mem_s32(rdram(), kOut), 20);
    EXPECT_EQ(mem_s32(rdram(), kOut + 4), 5 + 3);
    std::uint32_t v0 =
        machine_.call().s32(0).s32(5).u32(kOut).u32(kOut + 4).u32(kOut + 8).u32(0).u32(0).call(r::path_exit_trace);
    EXPECT_EQ(v0, 1u);
    EXPECT_EQ(mem_s32(rdram(), kOut), -1);
    EXPECT_EQ(mem_s32(rdram(), kOut + 4), 70);
    EXPECT_EQ(mem_s32(rdram(), kOut + 8), 8 - 5);
    // A node link past the node table is refused rather than read.
    link_node(rdram(), 0, 0, 9, 3, -1, 70);
    v0 = machine_.call().s32(0).s32(5).u32(kOut).u32(kOut + 4).u32(0).call(r::path_entry_trace);
    EXPECT_EQ(v0, 0u);
}

}  // namespace
}  // namespace vehicle_simulation_test::projection
