// The segment trace against a search over every polygon of the 2,000-polygon synthetic track in
// double precision (the crossing and edge formulas, no cells), on seeded segments of every kind:
// long and short, starting on cell boundaries and corners, along the axes and straight up. Cases
// the two precisions cannot agree on (a hit within a hair of an edge, a plane or a cell boundary,
// or two hits at the same distance) are counted, not compared. Hand-made cells show the walk's
// edge cases and, on floors flagged for the trough and the warped contact, the section frames a
// resolved hit gives, worked by hand; damaged blocks show the walk ends without a write outside
// its outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "game/system_services/track/track_section_contact.h"
#include "tests/game/system_services/track_machine.h"
#include "tests/game/system_services/track_reference.h"

namespace system_services_test {
namespace {

using test_support::TrackGeometry;
using test_support::TrackPolygonValues;

struct SegmentMaker {
    std::mt19937 rng;
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    static float inside(float v) { return std::clamp(v, -511.5f, 511.5f); }
    std::pair<Vec3f, Vec3f> next() {
        Vec3f s{uniform(-511, 511), uniform(-60, 60), uniform(-511, 511)};
        Vec3f e{uniform(-511, 511), uniform(-60, 60), uniform(-511, 511)};
        const auto grid = [&] { return static_cast<float>(64 * static_cast<int>(rng() % 15) - 448); };
        switch (rng() % 6) {
            case 0:
                break;
            case 1:  // short
                for (int k = 0; k < 3; ++k) e[k] = inside(s[k] + uniform(-30, 30));
                break;
            case 2:  // on a cell's lower x boundary, going toward negative x
                s[0] = grid();
                e[0] = inside(s[0] - uniform(1, 200));
                break;
            case 3: {  // through a cell corner toward negative x and z
                s[0] = grid();
                s[2] = grid();
                const float d = uniform(1, 150);
                e = {inside(s[0] - d), uniform(-60, 60), inside(s[2] - d)};
                break;
            }
            case 4:  // along an axis
                if (rng() % 2 == 0)
                    e[0] = s[0];
                else
                    e[2] = s[2];
                break;
            default:  // straight up or down
                e[0] = s[0];
                e[2] = s[2];
                break;
        }
        return {s, e};
    }
};

class SegmentTrace : public ::testing::Test {
protected:
    static const TrackGeometry& track() {
        static const TrackGeometry t = test_support::synthetic_track(20261217);
        return t;
    }
    SegmentTrace() { m_.bind(track()); }

    void compare_with_search(std::uint32_t seed, int segments, float radius) {
        SegmentMaker maker{std::mt19937(seed)};
        int ambiguous = 0, hits = 0, wrong = 0;
        for (int i = 0; i < segments; ++i) {
            const auto [s, e] = maker.next();
            const std::uint32_t ignored = i % 4 == 0 ? static_cast<std::uint32_t>(maker.rng() % 15) : 0xFFFFu;
            const TrackExpectation want = search_every_polygon(track(), s, e, radius, ignored);
            const int got = m_.collide(s, e, radius, false, ignored);
            if (want.ambiguous) {
                ++ambiguous;
                continue;
            }
            if (want.polygon >= 0) ++hits;
            if (got != want.polygon) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "segment " << i << " (" << s[0] << ", " << s[1] << ", " << s[2] << ") -> (" << e[0]
                                  << ", " << e[1] << ", " << e[2] << "): trace " << got << ", every polygon "
                                  << want.polygon;
                continue;
            }
            if (got >= 0) {
                const Vec3f at = m_.vec(kScratch + 12);
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], want.point[k], 1e-2) << "segment " << i;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_LT(ambiguous, segments / 50) << "too many segments could not be compared";
        EXPECT_GT(hits, segments / 20) << "the segments hardly meet the track";
    }

    TrackMachine m_;
};

TEST_F(SegmentTrace, FindsTheNearestHitAsASearchOverEveryPolygonDoes) { compare_with_search(1, 100000, 0.0f); }

TEST_F(SegmentTrace, GrazingHitsAgreeWithTheSearchToo) { compare_with_search(2, 20000, 0.5f); }

TEST_F(SegmentTrace, AMissLeavesTheEndAndTheMatrixAlone) {
    runtime::fill_guest(m_.rdram(), kScratch + 24, 0x5A, 36);
    // Straight up along the track's edge, where most spots hold no polygon.
    int misses = 0;
    for (float x = -511.5f; x < -300; x += 7.0f) {
        if (m_.collide({x, -59.0f, -511.5f}, {x, 59.0f, -511.5f}, 0.0f) >= 0) continue;
        ++misses;
        EXPECT_EQ(m_.vec(kScratch + 12), (Vec3f{x, 59.0f, -511.5f}));
        EXPECT_EQ(runtime::mem_u32(m_.rdram(), kScratch + 24), 0x5A5A5A5Au);
    }
    EXPECT_GT(misses, 0);
}

TEST_F(SegmentTrace, AStartOutsideTheTreeFindsNothing) {
    EXPECT_EQ(m_.collide({600.0f, 0, 0}, {0, 0, 0}, 0.5f), -1);
    EXPECT_EQ(m_.collide({0, 0, -513.0f}, {0, 0, 0}, 0.5f), -1);
}

TEST_F(SegmentTrace, ResolvedContactsUseTheSectionFrames) {
    // Find hits on polygons flagged for the trough and the warped contact, then check the frame
    // is what the contact routine gives at the hit point.
    SegmentMaker maker{std::mt19937(3)};
    int trough = 0, warped = 0;
    for (int i = 0; i < 200000 && (trough < 3 || warped < 3); ++i) {
        const auto [s, e] = maker.next();
        const int got = m_.collide(s, e, 0.5f, true);
        if (got < 0) continue;
        const TrackPolygonValues& p = track().polygons[static_cast<std::size_t>(got)];
        if ((p.flags & 0x3000) == 0) continue;
        const Vec3f hit = m_.vec(kScratch + 12);
        std::array<float, 9> frame;
        for (std::uint32_t k = 0; k < 9; ++k) frame[k] = runtime::mem_f32(m_.rdram(), kScratch + 24 + 4 * k);
        const std::uint32_t point = kScratch + 0x100, out = kScratch + 0x110, matrix = kScratch + 0x120;
        m_.vec(point, hit);
        // The frame starts from the polygon's own matrix, as the trace leaves it before resolving.
        for (std::uint32_t k = 0; k < 9; ++k)
            runtime::write_f32(m_.rdram(), matrix + 4 * k, static_cast<float>(p.matrix[k]) * 0x1p-14f);
        if ((p.flags & 0x2000) != 0) {
            game::guest_vehicle_track_contact(m_.rdram(), p.surface, point, out, matrix, 250.0f);
            ++trough;
        } else {
            game::guest_vehicle_wheel_contact(m_.rdram(), p.surface, point, out, matrix);
            for (std::uint32_t row = 0; row < 3; ++row) {
                float v[3], l = 0;
                for (std::uint32_t k = 0; k < 3; ++k) v[k] = runtime::mem_f32(m_.rdram(), matrix + 12 * row + 4 * k);
                for (float x : v) l += x * x;
                l = std::sqrt(l);
                for (std::uint32_t k = 0; k < 3; ++k)
                    runtime::write_f32(m_.rdram(), matrix + 12 * row + 4 * k, v[k] / l);
            }
            ++warped;
        }
        for (std::uint32_t k = 0; k < 9; ++k)
            EXPECT_NEAR(frame[k], runtime::mem_f32(m_.rdram(), matrix + 4 * k), 1e-5f) << "element " << k;
    }
    EXPECT_GE(trough, 3);
    EXPECT_GE(warped, 3);
}

}  // namespace
}  // namespace system_services_test

namespace system_services_test {
namespace {

// One 10 x 10 floor polygon at the origin, facing up, its surface value 0x42.
TrackGeometry floor_square() {
    TrackGeometry t;
    test_support::TrackRegionValues root;
    root.x_min = -64, root.x_max = 64, root.z_min = -64, root.z_max = 64;
    root.quadrants = {0, 1, 0, 0};  // the square lies in quadrant 1 (x >= 0, z >= 0)
    t.regions = {root};
    t.cell_lists = {0x00, 0x01, 0x00, 0x00};
    test_support::TrackPolygonValues p;
    p.flags = 3;
    p.count_word = 4;
    p.matrix = {16384, 0, 0, 0, 16384, 0, 0, 0, 16384};
    t.polygons = {p};
    t.vertices = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 0, 10, 0}, {0, 0, 10, 0}};
    t.vertex_lists = {0x00, 0x00, 0xE3, 0x00, 0x42};
    return t;
}

TEST(TrackPolygonTest, CrossingsPlanesAndGrazesThroughItsRegisters) {
    TrackMachine m;
    m.bind(floor_square());
    constexpr std::uint32_t kStart = kScratch, kEnd = kScratch + 12, kHit = kScratch + 24, kSurface = kScratch + 36,
                            kGraze = kScratch + 40, kMatrix = kScratch + 52;
    struct Case {
        const char* name;
        Vec3f start, end;
        float radius_squared;
        std::uint32_t graze_off;  // s6
        int result;
        Vec3f hit;
    };
    const Case cases[] = {
        {"straight through the middle", {5, 5, 5}, {5, -5, 5}, 0, 0, 1, {5, 0, 5}},
        {"ending exactly on the plane", {5, 5, 5}, {5, 0, 5}, 0, 0, 1, {5, 0, 5}},
        {"starting behind the plane", {5, -1, 5}, {5, -5, 5}, 0, 0, 0, {}},
        {"ending in front of the plane", {5, 5, 5}, {5, 1, 5}, 0, 0, 0, {}},
        {"just outside an edge, within the radius", {10.25f, 5, 5}, {10.25f, -5, 5}, 0.25f, 0, -1, {10.25f, 0, 5}},
        {"just outside an edge, radius 0", {10.25f, 5, 5}, {10.25f, -5, 5}, 0, 0, 0, {}},
        {"just outside an edge, graze test off", {10.25f, 5, 5}, {10.25f, -5, 5}, 0.25f, 1, 0, {}},
    };
    for (const Case& c : cases) {
        m.vec(kStart, c.start);
        m.vec(kEnd, c.end);
        m.vec(kHit, {-1, -1, -1});
        auto& ctx = m.machine().ctx();
        ctx.r[runtime::kA3] = runtime::sign_extend(m.polygons());
        ctx.r[runtime::kS1] = runtime::sign_extend(kStart);
        ctx.r[runtime::kS2] = runtime::sign_extend(kEnd);
        ctx.r[runtime::kS3] = runtime::sign_extend(kHit);
        ctx.r[runtime::kS5] = runtime::sign_extend(kSurface);
        ctx.r[runtime::kS6] = c.graze_off;
        ctx.r[runtime::kS7] = runtime::sign_extend(kGraze);
        ctx.r[runtime::kFp] = runtime::sign_extend(kMatrix);
        runtime::set_fpr_float(ctx, 24, c.radius_squared);
        runtime::get_function(game::routine::track_polygon_test)(m.rdram(), &ctx);
        EXPECT_EQ(static_cast<std::int32_t>(ctx.r[runtime::kV0]), c.result) << c.name;
        EXPECT_EQ(runtime::mem_u16(m.rdram(), kSurface), 0x42) << c.name;
        EXPECT_EQ(runtime::mem_f32(m.rdram(), kMatrix + 16), 1.0f) << c.name;
        EXPECT_EQ(m.vec(kHit), (c.result != 0 ? c.hit : Vec3f{-1, -1, -1})) << c.name;
        if (c.result == -1) {
            EXPECT_EQ(m.vec(kGraze), (Vec3f{-0.25f, 0, 0})) << c.name;
        }
    }
}

TEST(TrackPolygonTest, TheSightLineStopsAtTheFirstObstruction) {
    TrackMachine m;
    m.bind(floor_square());
    // Through the square from above: shortened to the surface; beside it: untouched.
    EXPECT_EQ(m.collide({2, 3, 2}, {8, -3, 8}, 0.5f, false, 0xFFFF), 0);
    EXPECT_EQ(m.vec(kScratch + 12), (Vec3f{5, 0, 5}));
    EXPECT_EQ(m.collide({20, 3, 2}, {28, -3, 8}, 0.5f, false, 0xFFFF), -1);
    EXPECT_EQ(m.vec(kScratch + 12), (Vec3f{28, -3, 8}));
    // The ignored kind lets the line pass.
    EXPECT_EQ(m.collide({2, 3, 2}, {8, -3, 8}, 0.5f, false, 3), -1);
}

}  // namespace
}  // namespace system_services_test

namespace system_services_test {
namespace {

namespace ts = game::track_section;
using Section = std::array<float, 33>;

// A section standing at `origin`, its orientation the world's axes, with the fields a test sets.
Section level_section(float x, float y, float z) {
    Section s{};
    s[0] = x, s[1] = y, s[2] = z;
    s[3] = s[7] = s[11] = 1.0f;
    return s;
}

// Two floors on hand-made sections, one in each of the root's quadrants 1 and 3:
// - polygon 0, flagged for the trough contact, names section 0: a 10 x 10 floor at height 6.5
//   over x, z in [0, 10], its own matrix turned a quarter about y (its plane's rows are the
//   world's z and x), so that a frame taken from the section shows;
// - polygon 1, flagged for the warped contact, names section 2: a 10 x 10 floor at height 1 over
//   x in [0, 10], z in [-45, -35], its matrix the world's axes.
// Section 0 is a level trough (level 10, floor half-width 4, length 40, its next the same), so
// its floor lies at 10 - 4 - 2.5 = 3.5 and polygon 0 stands 3 above it. Section 2 is a warped
// piece 40 long from z = -60 whose across vector banks from the world's x to (0.8, 0.6, 0) at
// section 3, 8 wide, its edges 4 either side of its centre line, without bulge.
TrackGeometry contact_floors() {
    TrackGeometry t;
    Section trough = level_section(0, 0, 0);
    trough[ts::kLevelOrWidth / 4] = 10, trough[ts::kHalfWidthOrAlong / 4] = 4, trough[ts::kLength / 4] = 40;
    Section warped = level_section(0, 0, -60);
    warped[ts::kAcross / 4] = 1;
    warped[ts::kAlongLeft / 4 + 2] = warped[ts::kAlongRight / 4 + 2] = 1;
    warped[ts::kLevelOrWidth / 4] = 8, warped[ts::kHalfWidthOrAlong / 4] = 40;
    warped[ts::kLeftEdge / 4] = -4, warped[ts::kRightEdge / 4] = 4;
    Section banked = warped;
    banked[2] = -20;
    banked[ts::kAcross / 4] = 0.8f, banked[ts::kAcross / 4 + 1] = 0.6f;
    t.sections = {trough, trough, warped, banked};

    test_support::TrackRegionValues root;
    root.x_min = -64, root.x_max = 64, root.z_min = -64, root.z_max = 64;
    root.quadrants = {0, 1, 0, 4};
    t.regions = {root};
    t.cell_lists = {0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01};
    test_support::TrackPolygonValues trough_floor;
    trough_floor.flags = 0x2000;
    trough_floor.count_word = 4;
    trough_floor.matrix = {0, 0, -16384, 0, 16384, 0, 16384, 0, 0};
    trough_floor.list_offset = 0;
    test_support::TrackPolygonValues warped_floor;
    warped_floor.flags = 0x1000;
    warped_floor.count_word = 4;
    warped_floor.matrix = {16384, 0, 0, 0, 16384, 0, 0, 0, 16384};
    warped_floor.list_offset = 5;
    t.polygons = {trough_floor, warped_floor};
    const std::uint16_t minus_ten = static_cast<std::uint16_t>(-10);
    // Heights 6.5 and 1: the low parts word holds y's fraction in bits 9-5 (16 / 32 = 0.5).
    t.vertices = {{0, 6, 0, 16 << 5},
                  {0, 0, 10, 0},
                  {minus_ten, 0, 10, 0},
                  {minus_ten, 0, 0, 0},
                  {0, 1, static_cast<std::uint16_t>(-45), 0},
                  {10, 0, 0, 0},
                  {10, 0, 10, 0},
                  {0, 0, 10, 0}};
    t.vertex_lists = {0x00, 0x00, 0xE3, 0x00, 0x00, 0x00, 0x04, 0xE3, 0x00, 0x02};
    return t;
}

std::array<float, 9> frame_at(TrackMachine& m) {
    std::array<float, 9> f{};
    for (std::uint32_t k = 0; k < 9; ++k) f[k] = runtime::mem_f32(m.rdram(), kScratch + 24 + 4 * k);
    return f;
}

TEST(ContactSectionTrace, ResolvingGivesTheSectionsFramesAtTheHitWorkedByHand) {
    TrackMachine m;
    m.bind(contact_floors());
    const float r = 1.0f / std::sqrt(0.9f);  // the warped frame's rows before the trace normalises them
    struct Case {
        const char* name;
        Vec3f start, end;
        int polygon;
        Vec3f hit;
        std::array<float, 9> frame;
    };
    const Case cases[] = {
        // Local x 8 lies 4 past the floor's edge and 3 above its level: the roll toward the wall,
        // e / dist = 0.8 and K / dist = 0.6, about the section's forward axis. Worked at the end
        // point (8, 0, 5) instead, K would be -3.5 and the roll another.
        {"trough, past the floor's edge",
         {8, 10, 5},
         {8, 0, 5},
         0,
         {8, 6.5f, 5},
         {-0.6f, 0.8f, 0, -0.8f, -0.6f, 0, 0, 0, 1}},
        // Local x 2 lies on the floor, 3 above its level: the section's axes with across and up
        // turned over.
        {"trough, above the floor", {2, 10, 5}, {2, 0, 5}, 0, {2, 6.5f, 5}, {-1, 0, 0, 0, -1, 0, 0, 0, 1}},
        // Halfway along section 2, local x 2: across (0.9, 0.3, 0) halfway through the banking,
        // along (0, 0, 1), up their cross product (-0.3, 0.9, 0); each row then made unit length.
        {"warped, halfway through the banking",
         {2, 5, -40},
         {2, -5, -40},
         1,
         {2, 1, -40},
         {0.9f * r, 0.3f * r, 0, -0.3f * r, 0.9f * r, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.collide(c.start, c.end, 0.0f, true), c.polygon) << c.name;
        EXPECT_EQ(m.vec(kScratch + 12), c.hit) << c.name;
        const std::array<float, 9> frame = frame_at(m);
        for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(frame[k], c.frame[k], 1e-6f) << c.name << " element " << k;
    }
    // Without resolving, the same hit gives the polygon's own matrix.
    EXPECT_EQ(m.collide({8, 10, 5}, {8, 0, 5}, 0.0f, false), 0);
    EXPECT_EQ(frame_at(m), (std::array<float, 9>{0, 0, -1, 0, 1, 0, 1, 0, 0}));
}

}  // namespace
}  // namespace system_services_test
