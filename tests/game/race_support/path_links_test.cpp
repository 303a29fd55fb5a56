// Node links, section lookup, the visited list and the path bounds over small networks placed
// by hand.
#include <gtest/gtest.h>

#include <utility>

#include "tests/game/race_support/route_fixture.h"

namespace race_support_test {
namespace path_links {

namespace pn = game::path_node;
namespace rr = game::route_record;
using test_support::RouteBlock;
using test_support::RoutePoint;

// A straight main path of 20 points along x (0, 100, .., 1900) with gates across it between
// points 4/5 and 14/15.
RouteBlock straight_track() {
    RouteBlock block;
    for (int i = 0; i < 20; ++i) block.main_path.push_back({static_cast<std::int16_t>(100 * i), 0, 0});
    for (const int g : {5, 15}) {
        test_support::RouteGate gate;
        gate.x = 100.0f * g - 50.0f;
        gate.direction_x = 1;
        gate.direction_z = 0;
        gate.radius_squared = 300 * 300;
        block.gates.push_back(gate);
    }
    block.gates[0].flags = rr::kFlagLoopBack | rr::kFlagLapLine;
    return block;
}

std::int32_t s8_at(RouteMachine& m, std::int32_t node, std::uint32_t field) {
    return runtime::mem_s8(m.rdram(), m.node_address(node) + field);
}
std::int32_t u16_at(RouteMachine& m, std::int32_t node, std::uint32_t field) {
    return runtime::mem_u16(m.rdram(), m.node_address(node) + field);
}

TEST(PathNodeLinks, EntriesAndExitsLinkToTheNearestPointOfAnotherPath) {
    RouteBlock block = straight_track();
    // Node 0 leaves near main point 3 and ends near node 1's point 2; node 1 runs beside the
    // main path far from it and ends near main point 17; node 2 is detached.
    block.nodes = {
        {0, {{310, 0, 20}, {320, 0, 400}, {600, 0, 980}}},
        {0, {{0, 0, 1000}, {300, 0, 1000}, {600, 0, 1000}, {900, 0, 1000}, {1700, 0, 30}}},
        {2, {{0, 0, 0}, {50, 0, 0}}},
    };
    RouteMachine m;
    m.load(block);
    EXPECT_EQ(s8_at(m, 0, pn::kEntryNode), -1);
    EXPECT_EQ(u16_at(m, 0, pn::kEntryPoint), 3);
    EXPECT_EQ(s8_at(m, 0, pn::kExitNode), 1);
    EXPECT_EQ(u16_at(m, 0, pn::kExitPoint), 2);
    EXPECT_EQ(s8_at(m, 1, pn::kExitNode), -1);
    EXPECT_EQ(u16_at(m, 1, pn::kExitPoint), 17);
    EXPECT_EQ(s8_at(m, 2, pn::kEntryNode), -1);
    EXPECT_EQ(u16_at(m, 2, pn::kEntryPoint), 0);
    EXPECT_EQ(s8_at(m, 2, pn::kExitNode), -1);
    EXPECT_EQ(u16_at(m, 2, pn::kExitPoint), 1);
    EXPECT_EQ(s8_at(m, 2, pn::kStartSection), -1);
}

TEST(PathNodeLinks, ALinkFindThroughTheRegistersKeepsTheMainPathOnTiesAndSkipsTheNodeBeingLinked) {
    RouteBlock block = straight_track();
    block.nodes = {{0, {{500, 0, 100}, {500, 0, 200}}}, {0, {{500, 0, -100}, {510, 0, -100}}}};
    RouteMachine m;
    m.load(block);
    constexpr std::uint32_t kPoint = 0x80200000u;
    constexpr std::uint32_t kOutNode = 0x80200010u;
    constexpr std::uint32_t kOutPoint = 0x80200014u;
    auto& ctx = m.machine.ctx();
    const auto find = [&](std::int16_t z, std::int32_t node) {
        test_support::place_guest_bytes(
            m.rdram(), kPoint, {0x01, 0xF4, 0, 0, static_cast<std::uint8_t>(z >> 8), static_cast<std::uint8_t>(z)});
        ctx.r[runtime::kA0] = runtime::sign_extend(kOutNode);
        ctx.r[runtime::kA3] = runtime::sign_extend(kPoint);
        ctx.r[runtime::kT0] = runtime::sign_extend(kOutPoint);
        ctx.r[runtime::kT1] = runtime::sign_extend(static_cast<std::uint32_t>(node));
        ctx.r[runtime::kT2] = 1;
        m.machine.call().call(game::routine::path_link_find);
        return std::pair{runtime::mem_s32(m.rdram(), kOutNode), runtime::mem_s32(m.rdram(), kOutPoint)};
    };
    // (500, 0, 50) is 50 from main point 5 and from node 0's first point: the main path wins.
    EXPECT_EQ(find(50, 1), std::pair(-1, 5));
    // (500, 0, -150) is 50 from node 1's first point and 150 from main point 5: linking node 1
    // skips node 1, linking node 0 finds it.
    EXPECT_EQ(find(-150, 1), std::pair(-1, 5));
    EXPECT_EQ(find(-150, 0), std::pair(1, 0));
}

TEST(PathSections, MainPathPositionsAndNodesThatStartBeforeAnyAnchor) {
    RouteBlock block = straight_track();
    // Node 0 leaves main point 8 (section 0) and never crosses a gate; node 1 leaves node 0's
    // point 1 and crosses gate 1 near x = 1450.
    block.nodes = {
        {0, {{800, 0, 10}, {900, 0, 300}, {1000, 0, 600}}},
        {0, {{900, 0, 320}, {1300, 0, 100}, {1600, 0, 100}, {1900, 0, 10}}},
    };
    RouteMachine m;
    m.load(block);
    ASSERT_EQ(m.anchor(0, rr::kMainSlot), 5);
    ASSERT_EQ(m.anchor(1, rr::kMainSlot), 15);
    struct Case {
        std::int32_t node, point, section;
    };
    const Case cases[] = {
        {-1, 0, 0}, {-1, 14, 0}, {-1, 15, 1}, {-1, 19, 1},  // before record 1's anchor: 0; from it: 1
        {0, 2, 0},                                          // node 0 has no anchor: its entry, main 8
        {1, 1, 0},                                          // before its anchor: back to node 0, then main
        {1, 2, 1},  {1, 3, 1},                              // at or after its anchor on record 1
    };
    constexpr std::uint32_t kOut = 0x80200000u;
    for (const Case& c : cases) {
        const std::uint32_t found =
            m.machine.call().s32(c.node).s32(c.point).u32(kOut).s32(0).call(game::routine::path_section_find);
        EXPECT_EQ(found, 1u) << c.node << ":" << c.point;
        EXPECT_EQ(runtime::mem_s32(m.rdram(), kOut), c.section) << c.node << ":" << c.point;
    }
    EXPECT_EQ(s8_at(m, 0, pn::kStartSection), 0);
    EXPECT_EQ(s8_at(m, 1, pn::kStartSection), 0);
}

TEST(PathSections, TheVisitedListRefusesRepeatsAndClosedNodesAndKeepsToItsSixteenDepthsDeviation) {
    RouteBlock block = straight_track();
    block.nodes = {{0, {{800, 0, 10}, {900, 0, 300}}}, {1, {{900, 0, 320}, {1000, 0, 400}}}};
    RouteMachine m;
    m.load(block);
    ASSERT_EQ(s8_at(m, 1, pn::kEntryNode), 0);
    struct Case {
        std::int32_t node, depth;
        bool go_on;
    };
    // Depth 0 node 0, depth 1 the main path, depth 2 node 0 again: refused. Node 1 (kind 1)
    // leaves the plain node 0: refused at any depth.
    const Case cases[] = {{0, 0, true}, {-1, 1, true}, {0, 2, false}, {-1, 2, false}, {1, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(m.machine.call().s32(c.node).s32(c.depth).call(game::routine::path_visit_node), c.go_on ? 1u : 0u)
            << c.node << " at " << c.depth;
    }
    EXPECT_EQ(s8_at(m, 1, pn::kStartSection), -1);
    // Depths past the visited list are refused instead of written: its sixteen depths end where
    // the lap clock digits begin.
    runtime::write_u32(m.machine.rdram(), game::g_lap_clock_digits.address, 0x12345678u);
    for (std::int32_t depth : {16, 23, 24}) {
        EXPECT_EQ(m.machine.call().s32(-1).s32(depth).call(game::routine::path_visit_node), 0u) << depth;
    }
    EXPECT_EQ(runtime::mem_u32(m.machine.rdram(), game::g_lap_clock_digits.address), 0x12345678u);
}

TEST(PathBounds, OnlyMainPointsAndKindOneNodesWidenTheBox) {
    RouteBlock block = straight_track();
    block.main_path[3].y = -40;
    block.main_path[7].z = 77;
    block.nodes = {
        {0, {{-5000, 900, 0}}},
        {1, {{100, 10, -300}, {2500, 0, 0}}},
        {2, {{0, -9000, 9000}}},
    };
    RouteMachine m;
    m.load(block);
    const std::int16_t low[] = {0, -40, -300};
    const std::int16_t high[] = {2500, 10, 77};
    for (std::uint32_t a = 0; a < 3; ++a) {
        EXPECT_EQ(runtime::mem_s16(m.rdram(), game::g_path_bounds_min.address + 2 * a), low[a]) << a;
        EXPECT_EQ(runtime::mem_s16(m.rdram(), game::g_path_bounds_max.address + 2 * a), high[a]) << a;
    }
}

TEST(PathBounds, AnEmptyPathLeavesTheStartingBox) {
    RouteMachine m;
    RouteBlock block;
    block.gates.resize(1);
    m.load(block);
    for (std::uint32_t a = 0; a < 3; ++a) {
        EXPECT_EQ(runtime::mem_s16(m.rdram(), game::g_path_bounds_min.address + 2 * a), 32767);
        EXPECT_EQ(runtime::mem_s16(m.rdram(), game::g_path_bounds_max.address + 2 * a), -32767);
    }
}

}  // namespace path_links
}  // namespace race_support_test
