// The route loaders over written blocks: which records the header names, what a fresh table
// resets, how the block's lists are bound (with and without path nodes), what the race set-up
// clears, and how damaged blocks are bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "game/core_services/resource_slots.h"
#include "tests/game/race_support/route_fixture.h"

namespace race_support_test {
namespace route_loading {

using game::path_header::kMainPoints;
using game::path_header::kNodes;
namespace rt = game::route_table;
namespace rr = game::route_record;

// Makes one gate per flag word, in the same order, so a position in the list is the record index
// and the list's length is the record count.
test_support::RouteBlock block_with_flags(const std::vector<std::uint16_t>& flags) {
    test_support::RouteBlock block = test_support::circle_route_block(40, static_cast<int>(flags.size()));
    for (std::size_t i = 0; i < flags.size(); ++i) block.gates[i].flags = flags[i];
    return block;
}

TEST(RouteTableLoad, TheFirstRecordWithEachFlagIsNamedAndMissingFlagsNameRecordZero) {
    struct Case {
        std::vector<std::uint16_t> flags;
        std::int16_t loop_back, lap_line, arming;
    };
    // Bit 1 marks the lap line, 2 arming and 4 loop-back, and one record may carry several. In {0,
    // 2, 0, 5, 1} record 3 holds 5 = 4 + 1, so it is both the loop-back and the first lap line;
    // the 1 on record 4 comes too late, and arming is record 1.
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0},    {{0, 4, 4}, 1, 0, 0},       {{2, 1, 4, 1}, 2, 1, 0},
        {{0, 0, 7, 7}, 2, 2, 2}, {{0, 2, 0, 5, 1}, 3, 3, 1},
    };
    for (const Case& c : cases) {
        RouteMachine m;
        test_support::place_guest_bytes(m.rdram(), kBlockAddress,
                                        test_support::write_route_block(block_with_flags(c.flags)));
        runtime::write_u32(m.rdram(), game::g_route_data_source.address, kBlockAddress);
        // Only the table loader runs here, because the path loader would go on to replace the
        // start time of 90 checked below with one worked out from the sections.
        m.machine.call().call(game::routine::track_route_table_load);
        EXPECT_EQ(m.header(rt::kLoopBack), c.loop_back) << c.flags.size();
        EXPECT_EQ(m.header(rt::kLapLine), c.lap_line) << c.flags.size();
        EXPECT_EQ(m.header(rt::kArming), c.arming) << c.flags.size();
        EXPECT_EQ(m.header(rt::kStartTime), 90);
        EXPECT_EQ(m.header(rt::kCount), static_cast<std::int16_t>(c.flags.size()));
    }
}

TEST(RouteTableLoad, ReloadClearsAnchorsAndTimesAndTheFirstTwoFinishFlagsOnly) {
    RouteMachine m;
    m.load(test_support::circle_route_block(40, 4));
    // These two values must differ from their reset values first, or the checks after the reload
    // would pass even if it cleared nothing.
    ASSERT_NE(m.anchor(1, rr::kMainSlot), 0);
    ASSERT_NE(m.record_s16(1, rr::kLapPassTime), 45);
    // The flags are set after the load and just before the reload, so a 0 found later can only
    // come from the reload itself.
    for (std::uint32_t v = 0; v < 6; ++v) runtime::write_u8(m.rdram(), game::g_vehicle_finished_flags.address + v, 1);
    m.machine.call().call(game::routine::route_table_reload);
    for (std::int32_t r = 0; r < 4; ++r) {
        for (std::int32_t s = 0; s < rr::kAnchorCount; ++s) EXPECT_EQ(m.anchor(r, s), 0) << r << " " << s;
        EXPECT_EQ(m.record_s16(r, rr::kFirstPassTime), 45);
        EXPECT_EQ(m.record_s16(r, rr::kLapPassTime), 45);
    }
    const std::uint8_t expected[] = {0, 0, 1, 1, 1, 1};
    for (std::uint32_t v = 0; v < 6; ++v) {
        EXPECT_EQ(runtime::mem_u8(m.rdram(), game::g_vehicle_finished_flags.address + v), expected[v]) << v;
    }
}

// Walks the block by hand from its start and compares each address the loaders bind. The point
// total is 12 main points plus 3 and 1 node points, 16 in all.
TEST(PathNodesLoad, BindsNodesPointsAndDrivingRoutesInBlockOrder) {
    test_support::RouteBlock block = test_support::circle_route_block(12, 2);
    block.nodes.push_back({0, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
    block.nodes.push_back({1, {{-1, -2, -3}}});
    block.routes[1] = {{10, 20, 30, 5, -1}, {11, 21, 31, 6, 2}};
    RouteMachine m;
    m.load(block);
    std::uint8_t* rdram = m.rdram();
    // A header of 16 bytes follows the table, then the nodes at 16 bytes each, then 2 more bytes
    // before the points.
    const std::uint32_t nodes = kBlockAddress + rt::kSize + 16;
    const std::uint32_t points = nodes + 2 * 16 + 2;
    EXPECT_EQ(runtime::mem_u32(rdram, game::g_path_nodes_source.address), nodes);
    EXPECT_EQ(runtime::mem_u32(rdram, game::g_path_header_data.address + kNodes), nodes);
    EXPECT_EQ(runtime::mem_u32(rdram, game::g_path_points_source.address), points);
    EXPECT_EQ(runtime::mem_u32(rdram, game::g_path_header_data.address + kMainPoints), points);
    EXPECT_EQ(runtime::mem_u16(rdram, game::g_path_point_total.address), 16);
    // Main and node points form one run of 6-byte points (three 16-bit values). Node 0 therefore
    // starts behind the 12 main points, at +72, and node 1 behind 12 + 3 points, at +90.
    EXPECT_EQ(runtime::mem_u32(rdram, nodes + game::path_node::kPoints), points + 6 * 12);
    EXPECT_EQ(runtime::mem_u32(rdram, nodes + 16 + game::path_node::kPoints), points + 6 * 15);
    const game::PathPosition last = game::node_point(rdram, 0, 2);
    EXPECT_EQ(last.x, 7);
    EXPECT_EQ(last.z, 9);
    // The four route lists follow the last point, each an 8-byte head and 8 bytes per entry. From
    // the points, route 0 is at +96, route 1 at 96 + 8 + 96 = +200, route 2 at 200 + 8 + 16 = +224
    // and route 3 at +232. An empty list still has its head and a bound entry address.
    std::uint32_t lists = points + 6 * 16;
    const std::uint16_t counts[] = {12, 2, 0, 0};
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(runtime::mem_u16(rdram, game::route_list_address(k)), counts[k]) << k;
        EXPECT_EQ(runtime::mem_u16(rdram, game::g_route_list_counts.address + 2 * k), counts[k]) << k;
        EXPECT_EQ(runtime::mem_u32(rdram, game::g_route_list_nodes.address + 4 * k), lists + 8) << k;
        EXPECT_EQ(runtime::mem_u32(rdram, game::route_list_address(k) + game::route_list::kNodes), lists + 8) << k;
        lists += 8 + 8 * counts[k];
    }
    // Steer is a signed byte; this is the second entry of route 1, written with 2, next to the
    // entry holding -1.
    EXPECT_EQ(runtime::mem_s8(rdram, game::route_entry_address(rdram, 1, 1) + game::route_list::kNodeSteer), 2);
}

TEST(PathNodesLoad, ATrackWithoutNodesHasNoNodeAddressAndRoutesRightBehindTheMainPoints) {
    RouteMachine m;
    m.load(test_support::circle_route_block(20, 2));
    std::uint8_t* rdram = m.rdram();
    EXPECT_EQ(runtime::mem_u32(rdram, game::g_path_nodes_source.address), 0u);
    EXPECT_EQ(runtime::mem_u32(rdram, game::g_path_header_data.address + kNodes), 0u);
    // With no nodes the 2 bytes before the points follow the header directly, so the main points
    // start 18 bytes behind the table and route 0's entries 6 * 20 + 8 = 128 bytes after that.
    const std::uint32_t points = kBlockAddress + rt::kSize + 16 + 2;
    EXPECT_EQ(runtime::mem_u32(rdram, game::g_route_list_nodes.address), points + 6 * 20 + 8);
    for (std::int32_t r = 0; r < 2; ++r) {
        // A slot without a node holds -1 and not 0, since 0 is a valid anchor at the first point
        // of a path.
        for (std::int32_t s = rr::kFirstNodeSlot; s < rr::kAnchorCount; ++s) EXPECT_EQ(m.anchor(r, s), -1);
    }
}

TEST(PathNodesLoad, KeptTrackDataLeavesTheBindingAsItWas) {
    RouteMachine m;
    m.load(test_support::circle_route_block(20, 2));
    const std::uint32_t points = runtime::mem_u32(m.rdram(), game::g_path_points_source.address);
    // With this flag set the path loader must keep what is bound. The source address is moved as
    // well, because loading again from the same place would give the same address and show no
    // difference.
    runtime::write_u8(m.rdram(), game::g_race_restart.address, 1);
    runtime::write_u32(m.rdram(), game::g_route_data_source.address, kBlockAddress + 0x1000);
    m.machine.call().call(game::routine::track_path_nodes_load);
    EXPECT_EQ(runtime::mem_u32(m.rdram(), game::g_path_points_source.address), points);
    EXPECT_EQ(game::main_point_count(m.rdram()), 20);
}

TEST(PathsSetup, ClearsTheDriversValuesAndNotesTheRaceClock) {
    RouteMachine m;
    std::uint8_t* rdram = m.rdram();
    // Three different non-zero values for each of the six drivers, so that an entry left out by
    // the clearing shows up along with the array it belongs to.
    for (std::uint32_t i = 0; i < 6; ++i) {
        runtime::write_f32(rdram, game::g_driver_steer.address + 4 * i, 1.5f);
        runtime::write_f32(rdram, game::g_driver_brake.address + 4 * i, 2.5f);
        runtime::write_f32(rdram, game::g_driver_throttle.address + 4 * i, 3.5f);
    }
    runtime::write_f32(rdram, game::g_race_clock.address, 12.25f);
    test_support::place_guest_bytes(rdram, kBlockAddress,
                                    test_support::write_route_block(test_support::circle_route_block(20, 2)));
    runtime::write_u32(rdram, game::g_route_data_source.address, kBlockAddress);
    m.machine.call().call(game::routine::track_route_table_load);
    m.machine.call().call(game::routine::track_paths_setup);
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(runtime::mem_f32(rdram, game::g_driver_steer.address + 4 * i), 0.0f);
        EXPECT_EQ(runtime::mem_f32(rdram, game::g_driver_brake.address + 4 * i), 0.0f);
        EXPECT_EQ(runtime::mem_f32(rdram, game::g_driver_throttle.address + 4 * i), 0.0f);
    }
    EXPECT_EQ(runtime::mem_f32(rdram, game::g_route_choice_time.address), 12.25f);
    EXPECT_EQ(runtime::mem_s16(rdram, game::g_route_choice_turn.address), -1);
    // This test never calls the path loader itself, so a count of 20 shows that the set-up routine
    // loads the path as well as clearing the values.
    EXPECT_EQ(game::main_point_count(rdram), 20);
}

// Counts past the format and lists past the resource holding the block: one record, and the
// loaders bound what they read (more than ten records keep ten; a path that does not fit is
// refused whole and left empty).
TEST(RouteDataBounds, DamagedBlocksGiveOneRecordAndNothingIsReadPastThem) {
    // A count of -1 keeps the one the block really has, as in the cases that still end with three
    // records. The two loaders refuse separately: a refused path leaves the table's three records
    // in place, and only the case without room for the table gives two reports.
    struct Case {
        const char* name;
        std::int32_t gate_count, node_count, point_total;
        std::uint32_t cut;  // bytes the resource lacks
        bool path_kept;
        std::int16_t records;
        std::size_t reports;  // one per loader that refuses
    };
    // Twelve records do not harm the path, since the table has a fixed size and the path's offset
    // does not depend on the count. For the cuts, count back from the end: three empty lists take
    // 24 bytes and route 0 takes 8 + 8 * 30 = 248, 272 together. Cutting 4 ends inside the last
    // list's head, 200 inside route 0's entries, 400 inside the 180 bytes of main points, and 700
    // reaches into the table.
    const Case cases[] = {
        {"twelve records", 12, -1, -1, 0, true, 10, 1},
        {"sixteen nodes", -1, 16, -1, 0, false, 3, 1},
        {"point total past the block", -1, -1, 5000, 0, false, 3, 1},
        {"last route cut short", -1, -1, -1, 4, false, 3, 1},
        {"route 0 cut short", -1, -1, -1, 200, false, 3, 1},
        {"points cut short", -1, -1, -1, 400, false, 3, 1},
        {"no room for the table", -1, -1, -1, 700, false, 0, 2},
    };
    for (const Case& c : cases) {
        test_support::RouteBlock block = test_support::circle_route_block(30, 3);
        block.stored_gate_count = c.gate_count;
        block.stored_node_count = c.node_count;
        block.stored_point_total = c.point_total;
        std::vector<std::uint8_t> bytes = test_support::write_route_block(block);
        RouteMachine m;
        // The block lies in resource slot 3, whose data is `cut` bytes shorter than the block.
        const std::uint32_t slot = game::resource_slot_address(3);
        // The slot's size is taken before the filler is appended below; computed afterwards it
        // would count the filler as part of the resource and the cuts would no longer cut
        // anything.
        runtime::write_u32(m.rdram(), slot + game::resource_slot::kData, kBlockAddress);
        runtime::write_u32(m.rdram(), slot + game::resource_slot::kBlockSize,
                           static_cast<std::uint32_t>(bytes.size()) - c.cut);
        // What lies behind the resource would be read as more points and routes.
        bytes.resize(bytes.size() + 64, 0x7F);
        testing::internal::CaptureStdout();
        m.load_bytes(bytes);
        const std::string out = testing::internal::GetCapturedStdout();
        std::size_t records = 0;
        // Each search starts one character past the last hit, so every report in the output is
        // counted, and none gives 0.
        for (std::size_t at = out.find("ROUTE_DATA_BOUNDED"); at != std::string::npos;
             at = out.find("ROUTE_DATA_BOUNDED", at + 1)) {
            ++records;
        }
        EXPECT_EQ(records, c.reports) << c.name << ": " << out;
        EXPECT_EQ(m.header(rt::kCount), c.records) << c.name;
        EXPECT_EQ(game::main_point_count(m.rdram()), c.path_kept ? 30 : 0) << c.name;
        // A refused path must read as empty everywhere. A count left over from a partial load
        // would send later readers to points that were never bound.
        if (!c.path_kept) {
            EXPECT_EQ(runtime::mem_u16(m.rdram(), game::g_path_point_total.address), 0) << c.name;
            EXPECT_EQ(game::route_entry_count(m.rdram(), 0), 0) << c.name;
            EXPECT_EQ(game::path_node_count(m.rdram()), 0) << c.name;
        }
    }
}

// With no route data loaded the path's addresses are 0: placing a vehicle at main-path point 0
// read guest address 0. A point outside RAM (at 0, or running past the end of RAM) reads as the
// origin, with one record until the path is loaded again; a loaded point reads as written.
TEST(PathPoints, APointOutsideRamReadsAsTheOriginWithOneRecordPerLoad) {
    RouteMachine m;
    // The height is always expected to be 0, which holds both for the flat circle and for the
    // origin.
    const auto expect_point = [&](std::int32_t index, std::int16_t x, std::int16_t z) {
        const game::PathPosition p = game::main_point(m.rdram(), index);
        EXPECT_EQ(p.x, x) << index;
        EXPECT_EQ(p.y, 0) << index;
        EXPECT_EQ(p.z, z) << index;
    };
    // The function pointer parameter picks the double overload of std::cos or std::sin. Rounding
    // matters: point 5 of 20 lies at a quarter turn, where the cosine is a tiny non-zero number,
    // and gives x = 0 and z = 1000, which cannot be mistaken for the origin.
    const auto circle = [](int k, double (*f)(double)) {
        return static_cast<std::int16_t>(std::lround(1000.0 * f(2 * std::numbers::pi * k / 20)));
    };
    const std::uint32_t main_points = game::g_path_header_data.address + kMainPoints;
    // The second round shows that loading allows a new record; if the first one silenced later
    // ones for good, its captured output would be empty.
    for (int load = 0; load < 2; ++load) {
        m.load(test_support::circle_route_block(20, 2));
        const std::uint32_t loaded = runtime::mem_u32(m.rdram(), main_points);
        expect_point(5, circle(5, std::cos), circle(5, std::sin));
        testing::internal::CaptureStdout();
        // At 0x807FFFFC point 0 starts inside RAM, but its 6 bytes run to 0x80800002, past the end
        // at 0x80800000; point 1 begins beyond it. A check of the start address alone would let
        // point 0 through.
        for (const std::uint32_t points : {0u, 0x807FFFFCu}) {
            runtime::write_u32(m.rdram(), main_points, points);
            expect_point(0, 0, 0);
            expect_point(1, 0, 0);
        }
        const std::string records = testing::internal::GetCapturedStdout();
        // Four bad reads must give exactly one line: the message starts the output, and the first
        // line break is also its last character.
        EXPECT_EQ(records.find("ROUTE_DATA_BOUNDED: a path point"), 0u) << records;
        EXPECT_EQ(records.find('\n'), records.size() - 1) << records;
        // Putting the address back without a load must be enough for points to read as written
        // again, so a bad read may not leave the path marked as unusable.
        runtime::write_u32(m.rdram(), main_points, loaded);
        expect_point(5, circle(5, std::cos), circle(5, std::sin));
    }
}

}  // namespace route_loading
}  // namespace race_support_test
