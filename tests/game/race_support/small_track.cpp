// The block is laid out as the binding leaves it: header, region node, polygons, points, corner
// lists and cell lists, each array's address in its global.
#include "tests/game/race_support/small_track.h"

#include <cmath>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/guest_memory.h"

namespace race_support_test {

namespace {

constexpr std::uint32_t kHeader = SmallTrack::kBase;
constexpr std::uint32_t kRegion = kHeader + 0x10;
constexpr std::uint32_t kPolygons = kRegion + 0x20;
constexpr std::uint32_t kPoints = kPolygons + 0x1000;
constexpr std::uint32_t kCornerLists = kPoints + 0x1000;
constexpr std::uint32_t kCellLists = kCornerLists + 0x1000;

// A coordinate in whole 1/32 steps as its s16 high part and 5-bit fraction.
std::int32_t fixed32(double v) { return static_cast<std::int32_t>(std::lround(v * 32.0)); }

}  // namespace

std::uint16_t SmallTrack::add(const SmallPolygon& polygon) {
    polygons_.push_back(polygon);
    return static_cast<std::uint16_t>(polygons_.size() - 1);
}

std::uint32_t SmallTrack::polygon_address(std::uint16_t index) const {
    return kPolygons + game::kTrackPolygonBytes * index;
}

void SmallTrack::bind(std::uint8_t* rdram) const {
    using runtime::write_u16;
    using runtime::write_u32;
    using runtime::write_u8;
    std::uint32_t points = 0;
    std::uint32_t corner_bytes = 0;
    const auto point = [&](double x, double y, double z) {
        const std::uint32_t at = kPoints + game::kTrackVertexBytes * points;
        const std::int32_t f[3] = {fixed32(x), fixed32(y), fixed32(z)};
        for (int k = 0; k < 3; ++k) write_u16(rdram, at + 2 * k, static_cast<std::uint16_t>(f[k] >> 5));
        write_u16(rdram, at + 6, static_cast<std::uint16_t>((f[0] & 31) << 10 | (f[1] & 31) << 5 | (f[2] & 31)));
        return static_cast<std::uint16_t>(points++);
    };
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        const SmallPolygon& p = polygons_[i];
        const std::uint32_t at = kPolygons + game::kTrackPolygonBytes * static_cast<std::uint32_t>(i);
        const auto n = static_cast<std::uint16_t>(p.corners.size() + 1);
        write_u16(rdram, at, p.flags);
        write_u16(rdram, at + 2, static_cast<std::uint16_t>(n | p.marks));
        for (std::uint32_t k = 0; k < 9; ++k)
            write_u16(rdram, at + 4 + 2 * k, static_cast<std::uint16_t>(std::lround(p.rows[k] * 16384.0)));
        write_u16(rdram, at + 22, static_cast<std::uint16_t>(corner_bytes));
        const auto list_entry = [&](std::uint16_t index) {
            write_u16(rdram, kCornerLists + corner_bytes, index);
            corner_bytes += 2;
        };
        list_entry(point(p.origin[0], p.origin[1], p.origin[2]));
        for (const auto& c : p.corners) list_entry(point(c[0], 0.0, c[1]));
        write_u16(rdram, kCornerLists + corner_bytes, p.attribute);
        corner_bytes += 2;
    }
    std::uint32_t cell_bytes = 1;  // offset 0 means "no list"
    std::array<std::uint16_t, 4> offsets{};
    for (std::uint32_t q = 0; q < 4; ++q) {
        if (lists_[q].empty()) continue;
        offsets[q] = static_cast<std::uint16_t>(cell_bytes);
        write_u8(rdram, kCellLists + cell_bytes, static_cast<std::uint8_t>(lists_[q].size()));
        ++cell_bytes;
        // The words follow the count byte, so they lie at odd addresses: written a byte at a time.
        for (const std::uint16_t index : lists_[q]) {
            write_u8(rdram, kCellLists + cell_bytes, static_cast<std::uint8_t>(index >> 8));
            write_u8(rdram, kCellLists + cell_bytes + 1, static_cast<std::uint8_t>(index));
            cell_bytes += 2;
        }
    }
    write_u16(rdram, kHeader + game::track_header::kRegionCount, 1);
    write_u16(rdram, kHeader + game::track_header::kPolygonCount, static_cast<std::uint16_t>(polygons_.size()));
    write_u16(rdram, kHeader + game::track_header::kVertexCount, static_cast<std::uint16_t>(points));
    write_u16(rdram, kRegion + game::track_region::kParent, 0xFFFF);
    write_u8(rdram, kRegion + game::track_region::kMask, 0);
    write_u16(rdram, kRegion + game::track_region::kXMin, static_cast<std::uint16_t>(-64));
    write_u16(rdram, kRegion + game::track_region::kXMax, 64);
    write_u16(rdram, kRegion + game::track_region::kZMin, static_cast<std::uint16_t>(-64));
    write_u16(rdram, kRegion + game::track_region::kZMax, 64);
    for (std::uint32_t q = 0; q < 4; ++q)
        write_u16(rdram, kRegion + game::track_region::kQuadrants + 2 * q, offsets[q]);
    write_u32(rdram, game::g_track_header.address, kHeader);
    write_u32(rdram, game::g_track_regions.address, kRegion);
    write_u32(rdram, game::g_track_polygons.address, kPolygons);
    write_u32(rdram, game::g_track_vertices.address, kPoints);
    write_u32(rdram, game::g_track_vertex_lists.address, kCornerLists);
    write_u32(rdram, game::g_track_cell_lists.address, kCellLists);
    write_u32(rdram, game::g_track_sections.address, 0);
}

SmallPolygon square(std::uint16_t flags) {
    SmallPolygon p;
    p.flags = flags;
    p.origin = {8, 0, 8};
    p.corners = {{16, 0}, {16, 16}, {0, 16}};
    p.attribute = 0x0123;
    return p;
}

SmallPolygon corner_square() {
    SmallPolygon p;
    p.origin = {0, 0, 0};
    p.corners = {{6, 0}, {6, 6}, {0, 6}};
    return p;
}

SmallTrackTest::SmallTrackTest() {
    register_ground_rows();
    store_ground_constants(rdram());
}

void SmallTrackTest::vec(std::uint32_t at, const Vec3f& v) {
    for (std::uint32_t k = 0; k < 3; ++k) runtime::write_f32(rdram(), at + 4 * k, v[k]);
}

Vec3f SmallTrackTest::vec(std::uint32_t at) {
    return {runtime::mem_f32(rdram(), at), runtime::mem_f32(rdram(), at + 4), runtime::mem_f32(rdram(), at + 8)};
}

int SmallTrackTest::query(const Vec3f& p) {
    vec(kPoint, p);
    const std::uint32_t got =
        m_.call().u32(kPoint).u32(kProjected).u32(kMatrixOut).call(game::routine::track_grid_query);
    return got == 0 ? -1 : static_cast<int>((got - track_.polygon_address(0)) / game::kTrackPolygonBytes);
}

}  // namespace race_support_test
