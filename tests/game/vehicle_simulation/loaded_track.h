#pragma once
// A track's route block written by the route writer and bound by the race set-up's real
// loaders (route table, anchors, node links, section lengths), for the race logic that reads
// the loaded paths. Tests then set a node's links or a header field by hand where the case
// needs a particular shape.
#include <cstdint>

#include "game/race_support/route_data.h"
#include "game/race_support/route_loading.h"
#include "game/symbols/main_section_globals.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/synthetic_game/route_block_writer.h"

namespace vehicle_simulation_test {

inline constexpr std::uint32_t kRouteBlockAddress = 0x80300000u;

// A square circuit: 40 main-path points 10 apart round a 100 x 100 square (points 0..9 along x
// at z 0, 10..19 up z at x 100, 20..29 back along x at z 100, 30..39 down z at x 0), gates at
// points 0, 10, 20 and 30 (record 0 the lap line, arming and loop-back record), and side path 0
// of five points outside the second side at x 120, z 20..60.
inline test_support::RouteBlock square_track() {
    test_support::RouteBlock block;
    for (std::int16_t k = 0; k < 40; ++k) {
        const std::int16_t step = static_cast<std::int16_t>(10 * (k % 10));
        const test_support::RoutePoint sides[] = {{step, 0, 0},
                                                  {100, 0, step},
                                                  {static_cast<std::int16_t>(100 - step), 0, 100},
                                                  {0, 0, static_cast<std::int16_t>(100 - step)}};
        block.main_path.push_back(sides[k / 10]);
    }
    for (int g = 0; g < 4; ++g) {
        const test_support::RoutePoint p = block.main_path[static_cast<std::size_t>(10 * g)];
        test_support::RouteGate gate;
        gate.x = p.x;
        gate.z = p.z;
        gate.radius_squared = 50 * 50;
        // Facing along the path: +x, +z, -x, -z.
        const float directions[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        gate.direction_x = directions[g][0];
        gate.direction_z = directions[g][1];
        block.gates.push_back(gate);
    }
    block.gates[0].flags = 0x1 | 0x2 | 0x4;
    test_support::RoutePathNode side{1, {}};
    for (std::int16_t k = 0; k < 5; ++k) side.points.push_back({120, 0, static_cast<std::int16_t>(20 + 10 * k)});
    block.nodes.push_back(side);
    return block;
}

inline void load_track(std::uint8_t* rdram, const test_support::RouteBlock& block) {
    runtime::write_f32(rdram, game::kMainAnchorStartDistance, 1.0e30f);
    runtime::write_f32(rdram, game::kRouteAnchorStartDistance, 1.0e30f);
    runtime::write_f32(rdram, game::kPathLinkStartDistance, 1.0e30f);
    runtime::write_f32(rdram, game::kRouteSpeedScale, 0.5f);
    test_support::place_guest_bytes(rdram, kRouteBlockAddress, test_support::write_route_block(block));
    runtime::write_u32(rdram, game::g_route_data_source.address, kRouteBlockAddress);
    game::load_route_table(rdram);
    game::load_path_nodes(rdram);
}

// Sets a node's kind and links: entry node and point, exit node and point (-1 = main path).
inline void link_node(std::uint8_t* rdram, std::int32_t node, std::uint8_t kind, std::int32_t entry,
                      std::int32_t entry_point, std::int32_t exit, std::int32_t exit_point) {
    const std::uint32_t at = game::path_node_address(rdram, node);
    runtime::write_u8(rdram, at + game::path_node::kKind, kind);
    runtime::write_u8(rdram, at + game::path_node::kEntryNode, static_cast<std::uint8_t>(entry));
    runtime::write_u16(rdram, at + game::path_node::kEntryPoint, static_cast<std::uint16_t>(entry_point));
    runtime::write_u8(rdram, at + game::path_node::kExitNode, static_cast<std::uint8_t>(exit));
    runtime::write_u16(rdram, at + game::path_node::kExitPoint, static_cast<std::uint16_t>(exit_point));
}

// The main-path point where the loop closes (anchor 0 of the loop-back record).
inline void set_loop_start(std::uint8_t* rdram, std::int32_t point) {
    write_s16(rdram, game::route_anchor_address(game::route_loop_back(rdram), game::route_record::kMainSlot), point);
}

}  // namespace vehicle_simulation_test
