#pragma once
// A track's route block in the game's format, for tests and the synthetic game: the route
// table (gates with their flags), the main path, the path nodes and the four driving routes,
// written big-endian as the ROM holds them. Derived fields (anchors, links, section times) are
// left for the loaders to fill; a test may set any raw field to build a damaged block.
#include <array>
#include <cstdint>
#include <vector>

namespace test_support {

struct RouteGate {
    float x = 0, y = 0, z = 0;
    float direction_x = 0, direction_y = 0, direction_z = 1;
    std::int32_t radius_squared = 0;
    std::uint16_t flags = 0;  // 0x1 lap line, 0x2 arming, 0x4 loop-back
};

struct RoutePoint {
    std::int16_t x = 0, y = 0, z = 0;
};

struct RouteEntry {
    std::int16_t x = 0, y = 0, z = 0;
    std::uint8_t speed = 1;
    std::int8_t steer = 0;
};

struct RoutePathNode {
    std::uint8_t kind = 0;
    std::vector<RoutePoint> points;
};

struct RouteBlock {
    std::vector<RouteGate> gates;  // up to 10 fit the table
    std::vector<RoutePoint> main_path;
    std::vector<RoutePathNode> nodes;
    std::array<std::vector<RouteEntry>, 4> routes;
    // Stored counts; when set they replace the real ones (a damaged block).
    std::int32_t stored_gate_count = -1;
    std::int32_t stored_node_count = -1;
    std::int32_t stored_point_total = -1;
};

// The block's bytes.
std::vector<std::uint8_t> write_route_block(const RouteBlock& block);

// Puts bytes at a guest address through the runtime's byte order.
void place_guest_bytes(std::uint8_t* rdram, std::uint32_t address, const std::vector<std::uint8_t>& bytes);

// A small closed circuit: a main path of `points` points on a circle of radius `radius` around
// the origin (counter-clockwise seen from above), with gates at evenly spread angles, each one a
// line across the path; route 0 follows the same circle with speed `speed`.
RouteBlock circle_route_block(int points, int gates, std::uint8_t speed = 10, double radius = 1000.0);

}  // namespace test_support
