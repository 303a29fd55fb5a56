// The track block's binding, the region tree lookups and the list decoders: the decoders'
// worked examples (streams placed at odd addresses, as run bytes leave them), runs that claim
// more indices than the list holds, the tree's boundaries and truncated midpoints on a small
// hand-made tree, and the lookup against a search over every cell of the synthetic track.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "tests/game/system_services/track_machine.h"

namespace system_services_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using test_support::TrackGeometry;
using test_support::TrackRegionValues;

constexpr std::uint32_t kStream = kScratch + 0x201;  // odd on purpose
// The results lie well away from the stream, so a decoder that writes a little too far spoils the
// fill around kOut and not its own input.
constexpr std::uint32_t kOut = kScratch + 0x400;
constexpr std::uint32_t kQuadrant = kScratch + 0x500;

class TrackData : public ::testing::Test {
protected:
    std::uint8_t* rdram() { return m_.rdram(); }
    void bytes(std::uint32_t at, const std::vector<std::uint8_t>& b) {
        runtime::copy_to_guest(rdram(), at, b.data(), b.size());
    }
    std::vector<std::uint16_t> halfwords(std::uint32_t at, std::size_t n) {
        std::vector<std::uint16_t> out;
        for (std::size_t k = 0; k < n; ++k) out.push_back(mem_u16(rdram(), at + 2 * static_cast<std::uint32_t>(k)));
        return out;
    }
    // Lookup (or descent) of (x, z) from `start`: the node's index and the quadrant, or -1.
    std::pair<int, int> find(std::uint32_t routine, std::uint32_t start, int x, int z) {
        // The marker shows whether the routine wrote the quadrant at all. It stays 0xEEEE when no
        // cell is found, and the tests check for that.
        runtime::write_u16(rdram(), kQuadrant, 0xEEEE);
        const std::uint32_t node = m_.machine().call().u32(start).s32(x).s32(z).u32(kQuadrant).call(routine);
        if (node == 0) return {-1, mem_u16(rdram(), kQuadrant)};
        const std::uint32_t regions = mem_u32(rdram(), game::g_track_regions.address);
        // The routine returns the address of a node, and the distance from the first node divided
        // by the node size gives its index. A returned 0 has been sorted out above, as it would
        // give a meaningless index.
        return {static_cast<int>((node - regions) / game::kTrackRegionBytes), mem_u16(rdram(), kQuadrant)};
    }
    std::uint32_t node(int index) {
        return mem_u32(rdram(), game::g_track_regions.address) +
               game::kTrackRegionBytes * static_cast<std::uint32_t>(index);
    }

    TrackMachine m_;
};

// None of the arrays has a stored address; each one follows from the counts before it. For counts
// 2, 3, 4, 5, 1, 7 the offsets from the block are 16, 280, 340, 436, 476, 508 and 515. With counts
// of zero all the arrays start at the same place, right behind the header.
TEST_F(TrackData, BindingPlacesEachArrayBehindThePreviousOne) {
    struct Case {
        std::array<std::uint16_t, 6> counts;  // S, R, P, X, T, L
    };
    for (const Case& c : {Case{{0, 0, 0, 0, 0, 0}}, Case{{2, 3, 4, 5, 1, 7}}}) {
        std::vector<std::uint8_t> header;
        // The counts are stored with the high byte first, the guest's byte order, and the header
        // is then filled up to its 16 bytes.
        for (const std::uint16_t v : c.counts)
            header.insert(header.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        header.resize(16, 0);
        bytes(kTrackBlock, header);
        runtime::write_u32(rdram(), game::g_track_data_ptr.address, kTrackBlock);
        m_.machine().call().call(game::routine::track_data_bind);
        const std::uint32_t sections = kTrackBlock + 0x10;
        const std::uint32_t regions = sections + 132u * c.counts[0];
        const std::uint32_t polygons = regions + 20u * c.counts[1];
        const std::uint32_t vertices = polygons + 24u * c.counts[2];
        const std::uint32_t tagged = vertices + 8u * c.counts[3];
        const std::uint32_t lists = tagged + 32u * c.counts[4];
        EXPECT_EQ(mem_u32(rdram(), game::g_track_header.address), kTrackBlock);
        EXPECT_EQ(mem_u32(rdram(), game::g_track_sections.address), sections);
        EXPECT_EQ(mem_u32(rdram(), game::g_track_regions.address), regions);
        EXPECT_EQ(mem_u32(rdram(), game::g_track_polygons.address), polygons);
        EXPECT_EQ(mem_u32(rdram(), game::g_track_vertices.address), vertices);
        EXPECT_EQ(mem_u32(rdram(), game::g_track_tagged_polygons.address), tagged);
        EXPECT_EQ(mem_u16(rdram(), game::g_track_tagged_polygon_count.address), c.counts[4]);
        EXPECT_EQ(mem_u32(rdram(), game::g_track_vertex_lists.address), lists);
        // The vertex lists are counted in bytes, so the cell lists may start at an odd address, as
        // they do at offset 515 here.
        EXPECT_EQ(mem_u32(rdram(), game::g_track_cell_lists.address), lists + c.counts[5]);
    }
}

// An index takes two bytes. If the next byte is 0xE0 or more, its low five bits say how many
// consecutive indices follow; otherwise it begins the next index. Once the count is reached, the
// next two bytes are the surface that the routine returns.
TEST_F(TrackData, VertexListsDecodeWithTheirRunBytes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        int count;
        std::vector<std::uint16_t> indices;
        std::uint16_t surface;
    };
    // In the first stream 00 05 gives 5, E2 adds 6 and 7, 00 20 gives 32 and 12 34 is the surface.
    // In the second the list is full after 5, so E2 is no run byte but the first half of the
    // surface. In the last E7 claims seven more indices, one is taken, and the surface still
    // begins right behind the run byte.
    const Case cases[] = {
        {"a run after the first entry", {0x00, 0x05, 0xE2, 0x00, 0x20, 0x12, 0x34}, 4, {5, 6, 7, 32}, 0x1234},
        {"no run byte after the last entry", {0x00, 0x05, 0xE2, 0xAB}, 1, {5}, 0xE2AB},
        {"a byte below 224 is the next index", {0x01, 0x02, 0xDF, 0x00, 0x00, 0x07}, 2, {0x0102, 0xDF00}, 0x0007},
        {"no entries", {0x43, 0x21}, 0, {}, 0x4321},
        {"a run longer than the list stops at its count", {0x00, 0x05, 0xE7, 0x00, 0x09}, 2, {5, 6}, 0x0009},
    };
    for (const Case& c : cases) {
        bytes(kStream, c.stream);
        // The halfword behind the last index must still read 0xCCCC afterwards, which shows that
        // the decoder kept to its count.
        runtime::fill_guest(rdram(), kOut, 0xCC, 32);
        const std::uint32_t surface =
            m_.machine().call().u32(kStream).s32(c.count).u32(kOut).call(game::routine::index_list_decode);
        EXPECT_EQ(halfwords(kOut, c.indices.size()), c.indices) << c.name;
        EXPECT_EQ(mem_u16(rdram(), kOut + 2 * static_cast<std::uint32_t>(c.indices.size())), 0xCCCC)
            << c.name << ": written past the list";
        EXPECT_EQ(surface, c.surface) << c.name;
    }
}

// Each word has a run length in its top three bits and an index in the lower 13, so 0x4005 stands
// for 5, 6, 7. The output is filled from the back; the preferred index is taken out and put at the
// front, so with 6 preferred the result is 6, 7, 5.
TEST_F(TrackData, PackedCellListsPutThePreferredIndexFirst) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> words;
        int count;
        std::int32_t preferred;
        std::vector<std::uint16_t> indices;
    };
    const Case cases[] = {
        {"the preferred index first, the rest reversed", {0x40, 0x05}, 3, 6, {6, 7, 5}},
        {"no preferred index: reverse stream order", {0x40, 0x05, 0x00, 0x09}, 4, -1, {9, 7, 6, 5}},
        {"a run longer than the list stops at its count", {0xE0, 0x05}, 3, -1, {7, 6, 5}},
    };
    for (const Case& c : cases) {
        bytes(kStream, c.words);
        // The list starts one halfword into the filled area. A decoder that fills from the back is
        // most likely to overrun at the front, so the halfword before the list is checked as well.
        runtime::fill_guest(rdram(), kOut, 0xCC, 32);
        m_.machine()
            .call()
            .u32(kStream)
            .s32(c.count)
            .u32(kOut + 2)
            .s32(c.preferred)
            .call(game::routine::index_list_decode_packed);
        EXPECT_EQ(halfwords(kOut + 2, c.indices.size()), c.indices) << c.name;
        EXPECT_EQ(mem_u16(rdram(), kOut), 0xCCCC) << c.name << ": written before the list";
        EXPECT_EQ(mem_u16(rdram(), kOut + 2 + 2 * static_cast<std::uint32_t>(c.indices.size())), 0xCCCC)
            << c.name << ": written past the list";
    }
}

// The values are signed with 14 fraction bits: 16384 is 1.0, 1 is 2 to the power -14, and 32767
// stays just below 2. Each result is exact in a float, so the comparison needs no tolerance.
TEST_F(TrackData, FixedPointMatricesUnpackBy16384) {
    const std::int16_t in[9] = {16384, -16384, 8192, 0, 1, -1, 4096, -8192, 32767};
    // Taking 1 off the odd stream address gives an even one, as the halfwords need.
    for (std::uint32_t k = 0; k < 9; ++k)
        runtime::write_u16(rdram(), kStream - 1 + 2 * k, static_cast<std::uint16_t>(in[k]));
    m_.machine().call().u32(kOut).u32(kStream - 1).call(game::routine::mat3_unpack_fixed14);
    const float want[9] = {1.0f, -1.0f, 0.5f, 0.0f, 0x1p-14f, -0x1p-14f, 0.25f, -0.5f, 32767.0f / 16384.0f};
    for (std::uint32_t k = 0; k < 9; ++k) EXPECT_EQ(runtime::mem_f32(rdram(), kOut + 4 * k), want[k]) << k;
}

// A root [-7, 9) x [-8, 8) (midpoints 1 and 0) whose quadrant 2 ([-7, 1) x [-8, 0)) has a child
// whose x range [-7, 1) has the midpoint -3 (truncated toward zero), and whose quadrant 3 names
// child 0.
TrackGeometry small_tree() {
    TrackGeometry t;
    TrackRegionValues root;
    root.x_min = -7, root.x_max = 9, root.z_min = -8, root.z_max = 8;
    // The quadrant number has bit 0 set for x at or right of the midpoint and bit 1 set for z
    // below it. Quadrant 1 therefore leads to node 2, high x and high z, and quadrant 2 to node 1,
    // low x and low z.
    root.mask = 0b0110;  // quadrant 1 and 2 have children
    root.quadrants = {0, 2, 1, 0};
    TrackRegionValues low;
    low.parent = 0, low.x_min = -7, low.x_max = 1, low.z_min = -8, low.z_max = 0;
    TrackRegionValues high;
    high.parent = 0, high.x_min = 1, high.x_max = 9, high.z_min = 0, high.z_max = 8;
    t.regions = {root, low, high};
    return t;
}

// The lower bounds belong to a node and the upper ones do not, and a point on a midpoint goes to
// the upper side. For (1, 3) the root picks quadrant 1 and goes to node 2, whose midpoints are 5
// and 4; both values lie below them, so the answer is node 2, quadrant 2.
TEST_F(TrackData, RegionLookupFollowsBoundsAndTruncatedMidpoints) {
    m_.bind(small_tree());
    struct Case {
        const char* name;
        int start;  // node index, -1 = from the root (a0 = 0)
        int x, z;
        int node, quadrant;
    };
    const Case cases[] = {
        {"the root's last inside point", -1, 8, 7, 2, 1},
        {"x max is outside", -1, 9, 0, -1, 0xEEEE},
        {"z max is outside", -1, 0, 8, -1, 0xEEEE},
        {"x min and z min are inside", -1, -7, -8, 1, 2},
        {"on the root's x mid: an odd quadrant, then the child", -1, 1, 3, 2, 2},
        {"on the root's z mid: quadrant 0 or 1", -1, -1, 0, 0, 0},
        {"midpoint -3 of [-7, 1): x = -3 is right of it", -1, -3, -5, 1, 3},
        {"x = -4 is left of it", -1, -4, -5, 1, 2},
        {"a quadrant without a child bit is the node's own cell", 0, 5, -3, 0, 3},
        {"from a leaf elsewhere: up to the root and down", 2, -6, -7, 1, 2},
    };
    for (const Case& c : cases) {
        const std::uint32_t start = c.start < 0 ? 0 : node(c.start);
        const auto [n, q] = find(game::routine::track_region_lookup, start, c.x, c.z);
        EXPECT_EQ(n, c.node) << c.name;
        if (c.node >= 0) {
            EXPECT_EQ(q, c.quadrant) << c.name;
        } else {
            // A lookup that fails must leave the caller's quadrant as it was.
            EXPECT_EQ(q, 0xEEEE) << c.name << ": quadrant written without a cell";
        }
    }
}

// Index 0 is the root, which cannot be anyone's child, and following the link would start the
// descent over again. Both the lookup from the root and the plain descent have to answer that
// there is no cell.
TEST_F(TrackData, ASetChildBitNamingChildZeroFindsNoCell) {
    TrackGeometry t = small_tree();
    t.regions[0].mask |= 0b1000;  // quadrant 3 claims a child, index 0
    m_.bind(t);
    EXPECT_EQ(find(game::routine::track_region_lookup, 0, 5, -3).first, -1);
    EXPECT_EQ(find(game::routine::track_region_descend, node(0), 5, -3).first, -1);
}

// The expected answer comes from testing the point against the bounds of every cell, without using
// the tree's links. A point in no cell keeps the expected node at -1, so misses are compared too.
TEST_F(TrackData, RegionLookupAgreesWithASearchOverEveryCell) {
    const TrackGeometry track = test_support::synthetic_track(7, 200);
    m_.bind(track);
    const std::vector<test_support::TrackCellValues> cells = test_support::track_cells(track);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coordinate(-600, 600);
    std::uniform_int_distribution<int> any_node(0, static_cast<int>(track.regions.size()) - 1);
    for (int i = 0; i < 100000; ++i) {
        const int x = coordinate(rng), z = coordinate(rng);
        int want_node = -1, want_quadrant = 0;
        for (const auto& c : cells)
            if (c.x_lo <= x && x < c.x_hi && c.z_lo <= z && z < c.z_hi) {
                want_node = static_cast<int>(c.node);
                want_quadrant = static_cast<int>(c.quadrant);
            }
        // Every other lookup starts at a random node, because the answer must not depend on where
        // the search begins.
        const std::uint32_t start = i % 2 == 0 ? 0 : node(any_node(rng));
        const auto [n, q] = find(game::routine::track_region_lookup, start, x, z);
        ASSERT_EQ(n, want_node) << "(" << x << ", " << z << ")";
        if (n >= 0) {
            ASSERT_EQ(q, want_quadrant) << "(" << x << ", " << z << ")";
        }
    }
}

// At 0.25 the blend of 1 and 5 is 1 + 0.25 * 4 = 2, that of -2 and 6 is 0 and that of 3 and -7 is
// 0.5. All are exact, and the ends 0 and 1 must give back the inputs themselves.
TEST_F(TrackData, BlendsAndTurnsOfTheContactFrames) {
    const std::uint32_t a = kScratch, b = kScratch + 12, out = kScratch + 24, matrix = kScratch + 48;
    m_.vec(a, {1.0f, -2.0f, 3.0f});
    m_.vec(b, {5.0f, 6.0f, -7.0f});
    for (const float t : {0.0f, 1.0f, 0.25f}) {
        m_.machine().call().u32(a).u32(b).u32(std::bit_cast<std::uint32_t>(t)).u32(out).call(game::routine::vec3_lerp);
        const Vec3f want = t == 0.0f ? Vec3f{1, -2, 3} : t == 1.0f ? Vec3f{5, 6, -7} : Vec3f{2.0f, 0.0f, 0.5f};
        EXPECT_EQ(m_.vec(out), want) << t;
    }
    const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The turns change the matrix in place, so it has to be loaded anew before each one.
    const auto load = [&] {
        for (std::uint32_t k = 0; k < 9; ++k) runtime::write_f32(rdram(), matrix + 4 * k, m[k]);
    };
    const auto row = [&](std::uint32_t r) { return m_.vec(matrix + 12 * r); };
    struct Turn {
        std::uint32_t routine;
        float s, c;
        std::array<Vec3f, 3> rows;
    };
    // A turn about x mixes rows 1 and 2, a turn about z rows 0 and 1: the first of the pair
    // becomes c * first - s * second, the other s * first + c * second. Both need the old values,
    // and with s = 1 a row that was overwritten too early would show up with the wrong sign.
    const Turn turns[] = {
        {game::routine::mat3_rotate_x_sincos, 0.0f, 1.0f, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}},
        {game::routine::mat3_rotate_z_sincos, 0.0f, 1.0f, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}},
        // A quarter turn: the first row becomes minus the second, the second the old first.
        {game::routine::mat3_rotate_x_sincos, 1.0f, 0.0f, {{{1, 2, 3}, {-7, -8, -9}, {4, 5, 6}}}},
        {game::routine::mat3_rotate_z_sincos, 1.0f, 0.0f, {{{-4, -5, -6}, {1, 2, 3}, {7, 8, 9}}}},
        {game::routine::mat3_rotate_z_sincos, 0.0f, -1.0f, {{{-1, -2, -3}, {-4, -5, -6}, {7, 8, 9}}}},
    };
    for (const Turn& t : turns) {
        load();
        auto& ctx = m_.machine().ctx();
        // In the guest's calling convention the first two float arguments go in f12 and f14. They
        // also use up the places of a0 and a1, so the matrix address goes in a2, and the registers
        // are set by hand here.
        runtime::set_fpr_float(ctx, 12, t.s);
        runtime::set_fpr_float(ctx, 14, t.c);
        // The registers are 64 bits wide and hold a 32-bit address with its sign extended, so
        // 0x80000000 is kept as 0xFFFFFFFF80000000.
        ctx.r[runtime::kA2] = runtime::sign_extend(matrix);
        runtime::get_function(t.routine)(rdram(), &ctx);
        for (std::uint32_t r = 0; r < 3; ++r)
            EXPECT_EQ(row(r), t.rows[r]) << "row " << r << " s " << t.s << " c " << t.c;
    }
}

}  // namespace
}  // namespace system_services_test
