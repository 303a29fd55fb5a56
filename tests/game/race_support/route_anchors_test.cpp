// Gate anchors against a brute-force crossing search written here in double precision over
// seeded random tracks, the edge cases of the search, section and lap lengths against a
// double-precision path length, and section times worked by hand on a square circuit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/game/race_support/route_fixture.h"

namespace race_support_test {
namespace route_anchors {

namespace rt = game::route_table;
namespace rr = game::route_record;
using test_support::RouteBlock;
using test_support::RouteGate;
using test_support::RoutePoint;

// The model: the first consecutive pair of visits (a closed path visits point 0 again at the
// end) that both lie within the radius on different sides of the gate line; the later one is
// the anchor. Without one, the nearest point (earliest on ties) or -1 for an open path.
struct Model {
    const RouteGate& gate;
    double distance(const RoutePoint& p) const {
        const double dx = p.x - double{gate.x};
        const double dz = p.z - double{gate.z};
        return dx * dx + dz * dz;
    }
    int side(const RoutePoint& p) const {
        return (p.x - double{gate.x}) * gate.direction_x + (p.z - double{gate.z}) * gate.direction_z < 0 ? -1 : 1;
    }
    int closed(const std::vector<RoutePoint>& path) const {
        const auto n = static_cast<int>(path.size());
        for (int j = 1; j <= n; ++j) {
            const RoutePoint& a = path[static_cast<std::size_t>(j - 1)];
            const RoutePoint& b = path[static_cast<std::size_t>(j % n)];
            if (distance(a) <= gate.radius_squared && distance(b) <= gate.radius_squared && side(a) != side(b)) {
                return j % n;
            }
        }
        int nearest = 0;
        for (int j = 1; j < n; ++j) {
            if (distance(path[static_cast<std::size_t>(j)]) < distance(path[static_cast<std::size_t>(nearest)])) {
                nearest = j;
            }
        }
        return nearest;
    }
    int open(const std::vector<RoutePoint>& path) const {
        int reference = 0;
        for (std::size_t j = 0; j < path.size(); ++j) {
            if (distance(path[j]) > gate.radius_squared) continue;
            if (reference == 0) {
                reference = side(path[j]);
            } else if (side(path[j]) != reference) {
                return static_cast<int>(j);
            }
        }
        return -1;
    }
};

std::vector<RoutePoint> as_points(const std::vector<test_support::RouteEntry>& route) {
    std::vector<RoutePoint> points;
    for (const auto& e : route) points.push_back({e.x, e.y, e.z});
    return points;
}

// A wobbly closed loop, routes that follow it at an offset, nodes cutting across it, and gates
// placed on random path points with random directions and radii.
RouteBlock random_track(std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    RouteBlock block;
    const int n = 30 + static_cast<int>(unit(random) * 60);
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / n;
        const double radius = 2000 + 600 * unit(random);
        block.main_path.push_back({static_cast<std::int16_t>(radius * std::cos(angle)),
                                   static_cast<std::int16_t>(unit(random) * 100),
                                   static_cast<std::int16_t>(radius * std::sin(angle))});
    }
    for (int k = 0; k < 4; ++k) {
        const int offset = static_cast<int>(unit(random) * 300) - 150;
        for (int i = 0; i < n; i += 1 + k % 2) {
            const RoutePoint& p = block.main_path[static_cast<std::size_t>(i)];
            block.routes[static_cast<std::size_t>(k)].push_back(
                {static_cast<std::int16_t>(p.x + offset), p.y, static_cast<std::int16_t>(p.z - offset), 10, 0});
        }
    }
    for (int m = 0; m < 3; ++m) {
        test_support::RoutePathNode node;
        node.kind = static_cast<std::uint8_t>(m == 2 ? 1 : 0);
        const int from = static_cast<int>(unit(random) * n);
        const int to = (from + n / 2) % n;
        const RoutePoint& a = block.main_path[static_cast<std::size_t>(from)];
        const RoutePoint& b = block.main_path[static_cast<std::size_t>(to)];
        for (int s = 0; s <= 20; ++s) {
            node.points.push_back({static_cast<std::int16_t>(a.x + (b.x - a.x) * s / 20), a.y,
                                   static_cast<std::int16_t>(a.z + (b.z - a.z) * s / 20)});
        }
        block.nodes.push_back(node);
    }
    const int gates = 1 + static_cast<int>(unit(random) * 10);
    for (int g = 0; g < gates && g < 10; ++g) {
        const RoutePoint& p = block.main_path[static_cast<std::size_t>(unit(random) * n)];
        const double heading = unit(random) * 2 * M_PI;
        RouteGate gate;
        gate.x = static_cast<float>(p.x + 50 * (unit(random) - 0.5));
        gate.z = static_cast<float>(p.z + 50 * (unit(random) - 0.5));
        gate.direction_x = static_cast<float>(std::cos(heading));
        gate.direction_z = static_cast<float>(std::sin(heading));
        gate.radius_squared = static_cast<std::int32_t>(std::pow(100 + unit(random) * 600, 2));
        block.gates.push_back(gate);
    }
    return block;
}

TEST(RouteAnchors, EveryAnchorOfSeededTracksMatchesABruteForceCrossingSearch) {
    std::mt19937 random(4611);
    for (int track = 0; track < 40; ++track) {
        const RouteBlock block = random_track(random);
        RouteMachine m;
        m.load(block);
        for (std::size_t r = 0; r < block.gates.size(); ++r) {
            const Model model{block.gates[r]};
            const auto record = static_cast<std::int32_t>(r);
            EXPECT_EQ(m.anchor(record, rr::kMainSlot), model.closed(block.main_path)) << track << " record " << r;
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_EQ(m.anchor(record, rr::kFirstRouteSlot + static_cast<std::int32_t>(k)),
                          model.closed(as_points(block.routes[k])))
                    << track << " record " << r << " route " << k;
            }
            for (std::size_t n = 0; n < 15; ++n) {
                const int expected = n < block.nodes.size() ? model.open(block.nodes[n].points) : -1;
                EXPECT_EQ(m.anchor(record, rr::kFirstNodeSlot + static_cast<std::int32_t>(n)), expected)
                    << track << " record " << r << " node " << n;
            }
        }
    }
}

// One gate across the x axis at x = 0 facing +x, radius 10 (squared 100), and paths placed
// around it by hand.
TEST(RouteAnchors, EdgeCasesOfTheCrossingSearch) {
    RouteGate gate;
    gate.direction_x = 1;
    gate.direction_z = 0;
    gate.radius_squared = 100;
    struct Case {
        const char* name;
        std::vector<RoutePoint> main_path;
        std::int16_t anchor;
    };
    const Case cases[] = {
        {"crossing inside the radius", {{-50, 0, 0}, {-5, 0, 0}, {5, 0, 0}, {50, 0, 0}}, 2},
        {"no crossing: the nearest point", {{-50, 0, 0}, {-20, 0, 0}, {30, 0, 40}, {-40, 0, 40}}, 1},
        {"crossing outside the radius: the nearest point", {{-50, 0, 0}, {-11, 0, 0}, {12, 0, 0}, {50, 0, 0}}, 1},
        {"crossing from the last point to point 0", {{5, 0, 0}, {50, 0, 0}, {-50, 0, 50}, {-5, 0, 0}}, 0},
        {"ties keep the earlier point", {{-50, 0, 0}, {-20, 0, 0}, {20, 0, 40}, {20, 0, 0}}, 1},
        {"a point on the gate line is on the positive side", {{-50, 0, 0}, {-3, 0, 0}, {0, 0, 0}, {50, 0, 0}}, 2},
        {"on the line, then positive: no crossing there", {{-50, 0, 50}, {0, 0, 0}, {3, 0, 0}, {50, 0, 50}}, 1},
    };
    for (const Case& c : cases) {
        RouteBlock block;
        block.gates = {gate};
        block.main_path = c.main_path;
        test_support::RoutePathNode open_node{0, c.main_path};
        block.nodes = {open_node, {game::path_node::kKindDetached, c.main_path}};
        RouteMachine m;
        m.load(block);
        EXPECT_EQ(m.anchor(0, rr::kMainSlot), c.anchor) << c.name;
        EXPECT_EQ(m.machine.call().s32(0).call(game::routine::route_anchor_main), static_cast<std::uint32_t>(c.anchor))
            << c.name;
        // An open path has no closing visit and no fallback: -1 without a crossing on it.
        const int open = Model{gate}.open(c.main_path);
        EXPECT_EQ(m.anchor(0, rr::kFirstNodeSlot), open) << c.name;
        // A detached node anchors at point 0 on record 0 and nowhere on other records.
        EXPECT_EQ(m.anchor(0, rr::kFirstNodeSlot + 1), 0) << c.name;
    }
}

TEST(RouteAnchors, ADetachedNodeHasNoAnchorPastRecordZero) {
    RouteBlock block = test_support::circle_route_block(40, 3);
    block.nodes = {{2, {block.main_path[5], block.main_path[6], block.main_path[7]}}};
    RouteMachine m;
    m.load(block);
    EXPECT_EQ(m.anchor(0, rr::kFirstNodeSlot), 0);
    EXPECT_EQ(m.anchor(1, rr::kFirstNodeSlot), -1);
    EXPECT_EQ(m.anchor(2, rr::kFirstNodeSlot), -1);
}

// Double-precision main-path length from one anchor to the next, the way the circuit runs:
// forwards, or to the end, across the closing segment to the loop-back anchor and on.
double model_distance(const std::vector<RoutePoint>& path, int from, int to, int loop_back) {
    const auto length = [&path](std::size_t a, std::size_t b) {
        return std::sqrt(std::pow(path[b].x - path[a].x, 2) + std::pow(path[b].y - path[a].y, 2) +
                         std::pow(path[b].z - path[a].z, 2));
    };
    const auto n = static_cast<int>(path.size());
    if (to < from && to < loop_back) return -1.0;
    double total = 0;
    for (int i = from; i < (to < from ? n : to); ++i) {
        total += length(static_cast<std::size_t>(i), static_cast<std::size_t>(i + 1 == n ? loop_back : i + 1));
    }
    if (to < from) {
        for (int i = loop_back; i < to; ++i)
            total += length(static_cast<std::size_t>(i), static_cast<std::size_t>(i + 1));
    }
    return total;
}

TEST(RouteLengths, SectionAndLapLengthsMatchADoublePrecisionPathLength) {
    struct Case {
        int gates, loop_back, lap_line;
    };
    const Case cases[] = {{1, 0, 0}, {4, 0, 0}, {4, 1, 2}, {6, 2, 0}, {6, 0, 5}, {10, 3, 3}};
    std::mt19937 random(77);
    for (const Case& c : cases) {
        RouteBlock block = test_support::circle_route_block(90, c.gates);
        // Shake the path so the segments differ in length.
        for (std::size_t i = 1; i < block.main_path.size(); ++i) {
            block.main_path[i].y = static_cast<std::int16_t>(random() % 200);
        }
        for (RouteGate& gate : block.gates) gate.flags = 0;
        block.gates[static_cast<std::size_t>(c.loop_back)].flags |= rr::kFlagLoopBack;
        block.gates[static_cast<std::size_t>(c.lap_line)].flags |= rr::kFlagLapLine;
        RouteMachine m;
        m.load(block);
        const int loop_anchor = m.anchor(c.loop_back, rr::kMainSlot);
        double lap_length = 0;
        double lap_line_distance = 0;
        bool passed = false;
        for (int r = 0; r < c.gates; ++r) {
            const int next = r + 1 == c.gates ? c.loop_back : r + 1;
            const double expected =
                model_distance(block.main_path, m.anchor(r, rr::kMainSlot), m.anchor(next, rr::kMainSlot), loop_anchor);
            const float stored = runtime::mem_f32(m.rdram(), game::route_record_address(r) + rr::kLength);
            EXPECT_NEAR(stored, expected, 1e-4 * std::max(1.0, std::abs(expected))) << c.gates << " record " << r;
            if (r > 0 && r == c.lap_line) passed = true;
            if (!passed) lap_line_distance += expected;
            if (r >= c.loop_back) lap_length += expected;
        }
        EXPECT_NEAR(runtime::mem_f32(m.rdram(), game::g_lap_length.address), lap_length, 1e-3 * lap_length + 1e-3);
        EXPECT_NEAR(runtime::mem_f32(m.rdram(), game::g_lap_line_distance.address), lap_line_distance,
                    1e-3 * lap_line_distance + 1e-3);
    }
}

// A square circuit of 40 points 100 apart (side 1000), starting mid-side; driving route 0 on the
// same points with speed rating 10, so with the speed scale 0.5 every segment takes 20.
RouteBlock square_circuit(const std::vector<int>& gate_points) {
    RouteBlock block;
    for (int i = 0; i < 40; ++i) {
        const int s = (i + 5) % 40;  // start in the middle of the first side
        const int side = s / 10;
        const int along = (s % 10) * 100;
        const int corners[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
        const int step[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const RoutePoint p{static_cast<std::int16_t>(corners[side][0] + step[side][0] * along), 0,
                           static_cast<std::int16_t>(corners[side][1] + step[side][1] * along)};
        block.main_path.push_back(p);
        block.routes[0].push_back({p.x, p.y, p.z, 10, 0});
    }
    // Each gate sits halfway between point g - 1 and point g, facing along the path there.
    for (const int g : gate_points) {
        const RoutePoint& a = block.main_path[static_cast<std::size_t>(g - 1)];
        const RoutePoint& b = block.main_path[static_cast<std::size_t>(g)];
        RouteGate gate;
        gate.x = (a.x + b.x) / 2.0f;
        gate.z = (a.z + b.z) / 2.0f;
        gate.direction_x = static_cast<float>((b.x - a.x) / 100);
        gate.direction_z = static_cast<float>((b.z - a.z) / 100);
        gate.radius_squared = 80 * 80;
        block.gates.push_back(gate);
    }
    return block;
}

TEST(RouteSectionTimes, TwoSectionsOfASquareWorkedByHand) {
    RouteBlock block = square_circuit({1, 11});
    block.gates[0].flags = rr::kFlagLapLine | rr::kFlagArming | rr::kFlagLoopBack;
    RouteMachine m;
    m.load(block);
    ASSERT_EQ(m.anchor(0, rr::kFirstRouteSlot), 1);
    ASSERT_EQ(m.anchor(1, rr::kFirstRouteSlot), 11);
    // Section 0: entries 1 .. 11, ten segments: 200. Section 1: entries 11 .. 39 (28 segments),
    // then from 39 on to the loop-back entry 1 (200 units): 600.
    EXPECT_EQ(m.record_s16(0, rr::kFirstPassTime), 200);
    EXPECT_EQ(m.record_s16(1, rr::kFirstPassTime), 600);
    EXPECT_EQ(m.record_s16(1, rr::kLapPassTime), 600);
    // The lap's 800 over 30 gives 26.67 more to the start and to the lap line's lap time.
    EXPECT_EQ(m.header(rt::kStartTime), 236);
    EXPECT_EQ(m.record_s16(0, rr::kLapPassTime), 226);
    // Lengths: 1000 and, backwards across the closing segment, 2800 + 200.
    EXPECT_FLOAT_EQ(runtime::mem_f32(m.rdram(), game::route_record_address(0) + rr::kLength), 1000.0f);
    EXPECT_FLOAT_EQ(runtime::mem_f32(m.rdram(), game::route_record_address(1) + rr::kLength), 3000.0f);
    EXPECT_FLOAT_EQ(runtime::mem_f32(m.rdram(), game::g_lap_length.address), 4000.0f);
}

TEST(RouteSectionTimes, ArmingAwayFromRecordZeroTimesItsSectionThenTheLoop) {
    // Records: 0 (run-up), 1 arming, 2 loop-back and lap line, 3.
    RouteBlock block = square_circuit({1, 6, 11, 21});
    block.gates[1].flags = rr::kFlagArming;
    block.gates[2].flags = rr::kFlagLoopBack | rr::kFlagLapLine;
    RouteMachine m;
    m.load(block);
    // First pass: record 1 (entries 6 .. 11: 100) until the lap line comes next; arming is not
    // record 0, so once more around from the lap line: record 2 (11 .. 21: 200) and record 3
    // (21 .. 39: 360, then from entry 39 at (400, 0) straight to the loop-back entry 11 at
    // (1000, 600): 848.53 / 5 = 169.71, so 529). Record 0 keeps the loader's 45.
    EXPECT_EQ(m.record_s16(0, rr::kFirstPassTime), 45);
    EXPECT_EQ(m.record_s16(1, rr::kFirstPassTime), 100);
    EXPECT_EQ(m.record_s16(2, rr::kFirstPassTime), 200);
    EXPECT_EQ(m.record_s16(3, rr::kFirstPassTime), 529);
    // Lap pass from record 2: 200 + 529 = 729, bonus 24.3 on the lap line; the start estimate is
    // record 0's first pass + 10 + the bonus.
    EXPECT_EQ(m.record_s16(2, rr::kLapPassTime), 224);
    EXPECT_EQ(m.record_s16(3, rr::kLapPassTime), 529);
    EXPECT_EQ(m.record_s16(1, rr::kLapPassTime), 45);
    EXPECT_EQ(m.header(rt::kStartTime), 79);
}

TEST(RouteSectionTimes, ALapLineOffTheLoopStopsTheWalkWithOneRecord) {
    RouteBlock block = square_circuit({1, 11, 21, 31});
    block.gates[0].flags = rr::kFlagLapLine;
    block.gates[2].flags = rr::kFlagLoopBack;
    RouteMachine m;
    testing::internal::CaptureStdout();
    m.load(block);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ROUTE_DATA_BOUNDED: section walk"), std::string::npos) << out;
    EXPECT_EQ(out.find("ROUTE_DATA_BOUNDED", out.find("ROUTE_DATA_BOUNDED") + 1), std::string::npos) << out;
}

}  // namespace route_anchors
}  // namespace race_support_test
