// Walking the paths over a hand-made network: a main path of 10 points whose loop-back record
// anchors at point 3 (points 0 .. 2 are the run-up), a node that rejoins the main path and one
// that joins the first node, and driving routes that close at their loop-back anchors.
#include <gtest/gtest.h>

#include "tests/game/race_support/route_fixture.h"

namespace race_support_test {
namespace path_walking {

namespace rr = game::route_record;

class PathWalking : public testing::Test {
protected:
    PathWalking() {
        test_support::RouteBlock block;
        // Main path along x, 100 apart, with a bend in y at point 5.
        for (int i = 0; i < 10; ++i) block.main_path.push_back({static_cast<std::int16_t>(100 * i), 0, 0});
        block.main_path[5].y = 300;
        block.nodes = {{0, {{0, 0, 500}, {0, 0, 600}, {0, 0, 700}}}, {0, {{0, 0, 900}, {0, 0, 901}}}};
        for (int i = 0; i < 6; ++i) block.routes[2].push_back({static_cast<std::int16_t>(i), 0, 0, 1, 0});
        block.gates = {test_support::RouteGate{}, test_support::RouteGate{}};
        m.load(block);
        std::uint8_t* rdram = m.rdram();
        // The network as the tests need it, written over the derived fields: record 1 loops back.
        runtime::write_u16(rdram, game::g_route_table_data.address + game::route_table::kLoopBack, 1);
        runtime::write_u16(rdram, game::route_anchor_address(1, rr::kMainSlot), 3);
        runtime::write_u16(rdram, game::route_anchor_address(1, rr::kFirstRouteSlot + 2), 4);
        const std::uint32_t node0 = m.node_address(0);
        const std::uint32_t node1 = m.node_address(1);
        runtime::write_u8(rdram, node0 + game::path_node::kExitNode, 0xFF);
        runtime::write_u16(rdram, node0 + game::path_node::kExitPoint, 7);
        runtime::write_u8(rdram, node1 + game::path_node::kExitNode, 0);
        runtime::write_u16(rdram, node1 + game::path_node::kExitPoint, 1);
    }

    RouteMachine m;
};

TEST_F(PathWalking, StepsForwardAndContinuesWhereEachPathEnds) {
    constexpr std::uint32_t kOutNode = 0x80200000u;
    constexpr std::uint32_t kOutPoint = 0x80200004u;
    struct Case {
        std::int32_t node, point, next_node, next_point;
    };
    const Case cases[] = {
        {-1, 0, -1, 1}, {-1, 8, -1, 9}, {-1, 9, -1, 3},  // the last main point lands on the loop-back anchor
        {0, 0, 0, 1},   {0, 2, -1, 7},                   // a node's last point: its exit on the main path
        {1, 0, 1, 1},   {1, 1, 0, 1},                    // ... or on another node
    };
    for (const Case& c : cases) {
        runtime::write_u32(m.rdram(), kOutNode, 0x55);
        m.machine.call().s32(c.node).s32(c.point).u32(kOutNode).u32(kOutPoint).call(game::routine::path_step_node);
        EXPECT_EQ(runtime::mem_s32(m.rdram(), kOutNode), c.next_node) << c.node << ":" << c.point;
        EXPECT_EQ(runtime::mem_s32(m.rdram(), kOutPoint), c.next_point) << c.node << ":" << c.point;
    }
    // On the main path the node output may be left out.
    m.machine.call().s32(-1).s32(9).u32(0).u32(kOutPoint).call(game::routine::path_step_node);
    EXPECT_EQ(runtime::mem_s32(m.rdram(), kOutPoint), 3);
}

TEST_F(PathWalking, DrivingRouteEntriesAndRouteRecordsCloseAtTheLoopBack) {
    struct Case {
        std::int32_t entry, route, next;
    };
    for (const Case& c : {Case{0, 2, 1}, Case{4, 2, 5}, Case{5, 2, 4}}) {
        EXPECT_EQ(
            static_cast<std::int32_t>(m.machine.call().s32(c.entry).s32(c.route).call(game::routine::path_next_node)),
            c.next)
            << c.entry;
    }
    EXPECT_EQ(m.machine.call().s32(0).call(game::routine::route_next_index), 1u);
    EXPECT_EQ(m.machine.call().s32(1).call(game::routine::route_next_index), 1u);
}

TEST_F(PathWalking, MainPathDistances) {
    const double bend = 2 * std::sqrt(100.0 * 100 + 300 * 300);  // from point 4 over 5 to 6
    struct Case {
        std::int32_t from, to;
        double distance;
    };
    const Case cases[] = {
        {4, 4, 0.0},
        {0, 3, 300.0},
        {3, 7, 100 + bend + 100},
        {8, 4, 100 + 600 + 100},  // to the end, across to the loop-back anchor 3, on to 4
        {9, 3, 600.0},            // the closing segment alone: 900 to 300
        {8, 2, -1.0},             // ends in the run-up, before the loop-back anchor
    };
    for (const Case& c : cases) {
        m.machine.call().s32(c.from).s32(c.to).call(game::routine::path_distance);
        EXPECT_NEAR(runtime::fpr_float(m.machine.ctx(), 0), c.distance, 1e-3) << c.from << " to " << c.to;
    }
}

}  // namespace path_walking
}  // namespace race_support_test
