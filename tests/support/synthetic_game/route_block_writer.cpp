// Writes route blocks field by field in the order the loaders read them, so that a test can
// state a track in plain values and the game's loaders meet exactly the bytes of a real one.
#include "tests/support/synthetic_game/route_block_writer.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "runtime/base/guest_memory.h"

namespace test_support {

namespace {

// Wider writes are split down to u8(), so the most significant byte comes first on any host.
// Nothing is aligned or padded here: a caller that skips a field must emit zeros() for it, or
// every later field moves.
class BigEndian {
public:
    void u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v) {
        u8(v >> 8);
        u8(v);
    }
    void u32(std::uint32_t v) {
        u16(v >> 16);
        u16(v);
    }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    // The cast to unsigned keeps the two's complement bits, so a coordinate of -2 is stored as FF
    // FE.
    void point(const RoutePoint& p) {
        u16(static_cast<std::uint16_t>(p.x));
        u16(static_cast<std::uint16_t>(p.y));
        u16(static_cast<std::uint16_t>(p.z));
    }
    std::vector<std::uint8_t> bytes;
};

constexpr std::size_t kTableRecords = 10;

}  // namespace

// The parts follow each other without gaps: a table of 12 + 10 * 80 = 812 bytes, a 16-byte path
// header, 16 bytes per node, the point total, all points, then the four routes.
std::vector<std::uint8_t> write_route_block(const RouteBlock& block) {
    BigEndian out;
    // RouteTable: 12-byte header, ten 80-byte records.
    out.zeros(8);
    // A negative stored count means the real size is used, while 0 is a valid override. The
    // override changes this field alone; the records below still come from the gates.
    out.u16(static_cast<std::uint16_t>(block.stored_gate_count >= 0 ? block.stored_gate_count
                                                                    : static_cast<std::int32_t>(block.gates.size())));
    out.zeros(2);
    for (std::size_t i = 0; i < kTableRecords; ++i) {
        // A slot without a gate gets a default RouteGate, whose direction_z is 1, so unused
        // records are not all zero.
        const RouteGate gate = i < block.gates.size() ? block.gates[i] : RouteGate{};
        out.f32(gate.x);
        out.f32(gate.y);
        out.f32(gate.z);
        out.f32(gate.direction_x);
        out.f32(gate.direction_y);
        out.f32(gate.direction_z);
        out.u32(static_cast<std::uint32_t>(gate.radius_squared));
        out.u16(gate.flags);
        // The fields above take 30 bytes: six floats (24), the squared radius (4) and the flags
        // (2).
        out.zeros(80 - 30);
    }
    // PathHeader.
    out.u16(static_cast<std::uint16_t>(block.main_path.size()));
    out.zeros(6);
    out.u8(static_cast<std::uint32_t>(block.stored_node_count >= 0 ? block.stored_node_count
                                                                   : static_cast<std::int32_t>(block.nodes.size())));
    out.zeros(7);
    std::size_t total = block.main_path.size();
    for (const RoutePathNode& node : block.nodes) {
        out.u8(node.kind);
        out.zeros(9);
        out.u16(static_cast<std::uint16_t>(node.points.size()));
        out.zeros(4);
        total += node.points.size();
    }
    out.u16(static_cast<std::uint16_t>(
        block.stored_point_total >= 0 ? static_cast<std::size_t>(block.stored_point_total) : total));
    for (const RoutePoint& p : block.main_path) out.point(p);
    // Node points need a second pass because the node records lie together ahead of the point
    // total, and all points come after it, main path first.
    for (const RoutePathNode& node : block.nodes) {
        for (const RoutePoint& p : node.points) out.point(p);
    }
    // An empty route still gets its 8-byte header with a count of 0, so four headers are present
    // in any block.
    for (const std::vector<RouteEntry>& route : block.routes) {
        out.u16(static_cast<std::uint16_t>(route.size()));
        out.zeros(6);
        for (const RouteEntry& e : route) {
            out.point({e.x, e.y, e.z});
            out.u8(e.speed);
            out.u8(static_cast<std::uint8_t>(e.steer));
        }
    }
    return out.bytes;
}

void place_guest_bytes(std::uint8_t* rdram, std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        runtime::write_u8(rdram, address + static_cast<std::uint32_t>(i), bytes[i]);
    }
}

RouteBlock circle_route_block(int points, int gates, std::uint8_t speed, double radius) {
    RouteBlock block;
    const auto at = [](double angle, double radius) {
        return RoutePoint{static_cast<std::int16_t>(std::lround(radius * std::cos(angle))), 0,
                          static_cast<std::int16_t>(std::lround(radius * std::sin(angle)))};
    };
    for (int i = 0; i < points; ++i) {
        block.main_path.push_back(at(2 * std::numbers::pi * i / points, radius));
        const RoutePoint p = block.main_path.back();
        block.routes[0].push_back({p.x, p.y, p.z, speed, 0});
    }
    // The integer division puts each gate in the middle of a whole path segment: with 16 points
    // and 3 gates, the gates fall at 0.5, 5.5 and 10.5 sixteenths of the circle.
    for (int g = 0; g < gates; ++g) {
        // Halfway between two path points, facing along the path (counter-clockwise).
        const double angle = 2 * std::numbers::pi * (g * points / gates + 0.5) / points;
        RouteGate gate;
        gate.x = static_cast<float>(radius * std::cos(angle));
        gate.z = static_cast<float>(radius * std::sin(angle));
        // (-sin, cos) is the derivative of (cos, sin), so it points the way the path runs and
        // already has length 1.
        gate.direction_x = static_cast<float>(-std::sin(angle));
        gate.direction_z = static_cast<float>(std::cos(angle));
        gate.radius_squared = 200 * 200;
        block.gates.push_back(gate);
    }
    if (!block.gates.empty()) block.gates[0].flags = 0x1 | 0x2 | 0x4;
    return block;
}

}  // namespace test_support
