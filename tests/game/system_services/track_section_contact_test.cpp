// The section contact frames against the formulas written out in double precision, on seeded
// points around seeded sections of both kinds, and the cases where a branch decides: the last
// section blending with the first, the flat floor below and above its level, the floor's very
// edge, a level section, and a section turned upside down. Small hand-made sections give the
// heights and frames of both kinds worked by hand: a trough's wall and a rising trough, a warped
// piece's bulge, banking and edges, and the last piece running into the first.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "tests/game/system_services/track_machine.h"

namespace system_services_test {
namespace {

using Section = std::array<float, 33>;
using Rows = std::array<double, 9>;
namespace ts = game::track_section;

constexpr std::uint32_t kPoint = kScratch + 0x40;
constexpr std::uint32_t kVector = kScratch + 0x50;
constexpr std::uint32_t kFrame = kScratch + 0x60;
constexpr float kMinArc = 0.01f;

double field(const Section& s, std::uint32_t offset) { return s[offset / 4]; }

std::array<double, 3> local_of(const Section& s, const std::array<double, 3>& p) {
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) out[i] += (p[k] - s[k]) * field(s, ts::kOrientation + 12 * i + 4 * k);
    return out;
}

void turn(Rows& m, int first, int second, double s, double c) {
    for (int k = 0; k < 3; ++k) {
        const double a = m[3 * first + k], b = m[3 * second + k];
        m[3 * first + k] = c * a - s * b;
        m[3 * second + k] = c * b + s * a;
    }
}

struct Contact {
    double y;
    Rows frame;
};

Contact trough_formulas(const Section& sec, const Section& next, const std::array<double, 3>& p, double limit) {
    Contact out{0.0, {}};
    for (int k = 0; k < 9; ++k) out.frame[k] = field(sec, ts::kOrientation + 4 * k);
    const auto l = local_of(sec, p);
    const double length = field(sec, ts::kLength);
    const double r = std::clamp(l[2], 0.0, length) / length;
    const double h =
        field(sec, ts::kLevelOrWidth) + (field(next, ts::kLevelOrWidth) - field(sec, ts::kLevelOrWidth)) * r;
    const double w = field(sec, ts::kHalfWidthOrAlong) +
                     (field(next, ts::kHalfWidthOrAlong) - field(sec, ts::kHalfWidthOrAlong)) * r;
    double x = l[0] + field(sec, ts::kOffsetOrSkew);
    const double floor_level = h - w - 2.5;
    double k;
    if (out.frame[4] < 0) {
        turn(out.frame, 0, 1, 0, -1);
        k = floor_level - l[1] + 5.0;
        x = -x;
    } else {
        k = l[1] - floor_level;
    }
    double e;
    if (x < -w) {
        e = x + w;
    } else if (x > w) {
        e = x - w;
    } else {
        out.y = k > 0 ? floor_level - k : floor_level + k;
        if (k > 0) turn(out.frame, 0, 1, 0, -1);
        return out;
    }
    const double dist = std::sqrt(k * k + e * e);
    if (dist < kMinArc) {
        out.y = floor_level;
        return out;
    }
    out.y = floor_level - dist;
    if (!(limit > out.y)) return out;
    const double rise = (field(next, ts::kLevelOrWidth) - field(next, ts::kHalfWidthOrAlong)) -
                        (field(sec, ts::kLevelOrWidth) - field(sec, ts::kHalfWidthOrAlong));
    const double narrowing = field(next, ts::kHalfWidthOrAlong) - field(sec, ts::kHalfWidthOrAlong);
    const double q = std::sqrt(length * length + rise * rise);
    if (std::fabs(rise) > 1.0) turn(out.frame, 1, 2, -rise / q, length / q);
    turn(out.frame, 0, 1, -e / dist, -k / dist);
    if (std::fabs(narrowing) > 1.0) {
        const double g = narrowing * std::fabs(e) / dist;
        const double q2 = std::sqrt(g * g + length * length);
        turn(out.frame, 1, 2, -g / q2, length / q2);
    }
    if (std::fabs(rise) > 1.0) turn(out.frame, 1, 2, rise / q, length / q);
    return out;
}

struct Warped {
    std::array<double, 3> vector;
    Rows frame;
};

Warped warped_formulas(const Section& sec, const Section& next, const std::array<double, 3>& p) {
    const auto l = local_of(sec, p);
    const auto f = [](const Section& s, std::uint32_t o) { return field(s, o); };
    const auto v = [](const Section& s, std::uint32_t o, int k) {
        return field(s, o + 4 * static_cast<std::uint32_t>(k));
    };
    const auto lerp = [](double a, double b, double t) { return a + t * (b - a); };
    const double d = f(sec, ts::kHalfWidthOrAlong) + l[0] * (f(sec, ts::kLength) - f(sec, ts::kOffsetOrSkew));
    const double u = (l[2] - l[0] * f(sec, ts::kOffsetOrSkew)) / d;
    const double a = l[0] > 0 ? 0.5 + 0.5 * l[0] / (f(sec, ts::kRightEdge) + l[2] * f(sec, ts::kRightEdgeSlope))
                              : 0.5 - 0.5 * l[0] / (f(sec, ts::kLeftEdge) + l[2] * f(sec, ts::kLeftEdgeSlope));
    Warped out{};
    std::array<double, 3> n{}, r{};
    for (int k = 0; k < 3; ++k) {
        n[k] = lerp(lerp(v(sec, ts::kAlongLeft, k), v(sec, ts::kAlongRight, k), a),
                    lerp(v(next, ts::kAlongLeft, k), v(next, ts::kAlongRight, k), a), u);
        r[k] = lerp(v(sec, ts::kAcross, k), v(next, ts::kAcross, k), u);
    }
    const std::array<double, 3> up{n[1] * r[2] - n[2] * r[1], n[2] * r[0] - n[0] * r[2], n[0] * r[1] - n[1] * r[0]};
    const double hs = lerp(f(sec, ts::kBulgeLeft), f(sec, ts::kBulgeRight), a);
    const double hn = lerp(f(next, ts::kBulgeLeft), f(next, ts::kBulgeRight), a);
    const double b = hs * u - (2 * hs - hn) * u * u + (hs - hn) * u * u * u;
    std::array<double, 3> q{};
    for (int k = 0; k < 3; ++k) {
        const double p1 = v(sec, ts::kOrigin, k) + f(sec, ts::kLevelOrWidth) * (a - 0.5) * v(sec, ts::kAcross, k);
        const double p2 = v(next, ts::kOrigin, k) + f(next, ts::kLevelOrWidth) * (a - 0.5) * v(next, ts::kAcross, k);
        q[k] = lerp(p1, p2, u) - d * b * up[k];
    }
    for (int k = 0; k < 3; ++k) {
        out.frame[k] = r[k];
        out.frame[3 + k] = up[k];
        out.frame[6 + k] = n[k];
    }
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) out.vector[i] += (p[k] - q[k]) * out.frame[3 * i + k];
    return out;
}

class SectionContact : public ::testing::Test {
protected:
    SectionContact() : track_(test_support::synthetic_track(5, 10)) {}

    void bind_sections(const std::vector<Section>& sections) {
        track_.sections = sections;
        m_.bind(track_);
        runtime::write_f32(m_.rdram(), game::kTrackMinArcDistance, kMinArc);
    }
    // A section turned by `yaw` about y, tilted by `pitch`, with the fields the caller fills.
    static Section oriented(std::mt19937& rng, double yaw, double pitch) {
        std::uniform_real_distribution<float> any(-50, 50);
        Section s{};
        s[0] = any(rng), s[1] = any(rng) / 5, s[2] = any(rng);
        const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
        const double rows[9] = {cy, 0, -sy, sy * sp, cp, cy * sp, sy * cp, -sp, cy * cp};
        for (int k = 0; k < 9; ++k) s[3 + k] = static_cast<float>(rows[k]);
        return s;
    }
    float run_trough(std::uint32_t index, const std::array<double, 3>& p, float limit) {
        m_.vec(kPoint, {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
        m_.vec(kVector, {0, 0, 0});
        m_.machine()
            .call()
            .u32(0xDEAD)
            .u32(index)
            .u32(kPoint)
            .u32(kVector)
            .u32(kFrame)
            .u32(std::bit_cast<std::uint32_t>(limit))
            .call(game::routine::vehicle_track_contact);
        return runtime::mem_f32(m_.rdram(), kVector + 4);
    }
    void run_warped(std::uint32_t index, const std::array<double, 3>& p) {
        m_.vec(kPoint, {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
        m_.machine().call().u32(0xDEAD).u32(index).u32(kPoint).u32(kVector).u32(kFrame).call(
            game::routine::vehicle_wheel_contact);
    }
    void expect_frame(const Rows& want, double tolerance, const std::string& what) {
        for (std::uint32_t k = 0; k < 9; ++k)
            EXPECT_NEAR(runtime::mem_f32(m_.rdram(), kFrame + 4 * k), want[k], tolerance) << what << " element " << k;
    }

    test_support::TrackGeometry track_;
    TrackMachine m_;
};

TEST_F(SectionContact, TroughFramesFollowTheFormulas) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> level(0, 20), half(2, 8), length(20, 60), offset(-1, 1), angle(-0.4f, 0.4f);
    std::vector<Section> sections;
    for (int i = 0; i < 6; ++i) {
        Section s = oriented(rng, angle(rng) * 4, angle(rng));
        s[ts::kLevelOrWidth / 4] = level(rng);
        s[ts::kHalfWidthOrAlong / 4] = half(rng);
        s[ts::kOffsetOrSkew / 4] = offset(rng);
        s[ts::kLength / 4] = length(rng);
        sections.push_back(s);
    }
    bind_sections(sections);
    std::uniform_real_distribution<double> across(-14, 14), up(-12, 12), along(-5, 65);
    int compared = 0;
    for (int i = 0; i < 6000; ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>(i % 6);
        const Section& sec = sections[index];
        const Section& next = sections[(index + 1) % 6];
        std::array<double, 3> p{};
        const double l[3] = {across(rng), up(rng), along(rng)};
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 3; ++r) p[k] += l[r] * field(sec, ts::kOrientation + 12 * r + 4 * k);
        for (int k = 0; k < 3; ++k) p[k] += sec[k];
        const float limit = i % 3 == 0 ? -1000.0f : 250.0f;
        const Contact want = trough_formulas(sec, next, p, limit);
        const float y = run_trough(index, p, limit);
        ++compared;
        EXPECT_NEAR(y, want.y, 2e-3 * (1 + std::fabs(want.y))) << "point " << i;
        expect_frame(want.frame, 2e-3, "point " + std::to_string(i));
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(compared, 6000);
}

TEST_F(SectionContact, TroughBranchesOnTheFloor) {
    std::mt19937 rng(3);
    Section level = oriented(rng, 0, 0);
    level[0] = level[1] = level[2] = 0;
    level[ts::kLevelOrWidth / 4] = 10, level[ts::kHalfWidthOrAlong / 4] = 4, level[ts::kLength / 4] = 40;
    Section upside = level;
    for (int k = 3; k < 9; ++k) upside[k] = -upside[k];  // rows 0 and 1 negated: up's y below 0
    bind_sections({level, level, upside});
    // Floor level F = 10 - 4 - 2.5 = 3.5.
    struct Case {
        const char* name;
        std::uint32_t section;
        std::array<double, 3> point;
        float y;
        bool flipped;  // rows 0 and 1 negated against the section's
    };
    const Case cases[] = {
        {"below the floor: F + K, the section's frame", 0, {1, 2.0, 5}, 3.5f + (2.0f - 3.5f), false},
        {"above the floor: F - K, across and up turned over", 0, {1, 5.0, 5}, 3.5f - (5.0f - 3.5f), true},
        {"exactly at x = w is still the floor", 0, {4, 2.0, 5}, 2.0f, false},
        {"the last section, upside down, blends with the first", 2, {-1, 2.0, 5}, 0.0f, false},
    };
    for (const Case& c : cases) {
        const float y = run_trough(c.section, c.point, 250.0f);
        if (c.section == 2) {
            // Upside down: rows 0 and 1 are turned over first, K = F - ly + 5, x negated; the
            // point (local x 1, y -2) is on the floor with K = 3.5 + 2 + 5 > 0.
            const Contact want = trough_formulas(upside, level, c.point, 250.0f);
            EXPECT_NEAR(y, want.y, 1e-5) << c.name;
            expect_frame(want.frame, 1e-6, c.name);
            continue;
        }
        EXPECT_FLOAT_EQ(y, c.y) << c.name;
        Rows want{};
        for (int k = 0; k < 9; ++k) want[k] = field(level, ts::kOrientation + 4 * k) * (c.flipped && k < 6 ? -1 : 1);
        expect_frame(want, 0.0, c.name);
    }
    // A level section (W and dw 0): only the roll toward the wall, about the forward axis.
    run_trough(0, {8, 6.5, 5}, 250.0f);  // e = 4, K = 3: dist 5
    expect_frame({-0.6, 0.8, 0, -0.8, -0.6, 0, 0, 0, 1}, 1e-6, "roll only");
}

TEST_F(SectionContact, WarpedFramesFollowTheFormulas) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> small(-0.1f, 0.1f), edge(5, 10), angle(-0.4f, 0.4f), width(4, 12);
    std::vector<Section> sections;
    for (int i = 0; i < 5; ++i) {
        Section s = oriented(rng, angle(rng) * 4, angle(rng));
        for (int k = 0; k < 3; ++k) {
            s[ts::kAcross / 4 + k] = s[3 + k] + small(rng);
            s[ts::kAlongLeft / 4 + k] = s[9 + k] + small(rng);
            s[ts::kAlongRight / 4 + k] = s[9 + k] + small(rng);
        }
        s[ts::kLevelOrWidth / 4] = width(rng);
        s[ts::kHalfWidthOrAlong / 4] = 60;
        s[ts::kOffsetOrSkew / 4] = small(rng) / 2;
        s[ts::kLength / 4] = 1.2f;
        s[ts::kLeftEdge / 4] = edge(rng), s[ts::kLeftEdgeSlope / 4] = small(rng) / 10;
        s[ts::kRightEdge / 4] = edge(rng), s[ts::kRightEdgeSlope / 4] = small(rng) / 10;
        s[ts::kBulgeLeft / 4] = small(rng) * 3, s[ts::kBulgeRight / 4] = small(rng) * 3;
        sections.push_back(s);
    }
    bind_sections(sections);
    std::uniform_real_distribution<double> across(-9, 9), up(-5, 5), along(0, 60);
    for (int i = 0; i < 5000; ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>(i % 5);
        const Section& sec = sections[index];
        const Section& next = sections[(index + 1) % 5];
        std::array<double, 3> p{};
        const double l[3] = {i % 7 == 0 ? 0.0 : across(rng), up(rng), along(rng)};
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 3; ++r) p[k] += l[r] * field(sec, ts::kOrientation + 12 * r + 4 * k);
        for (int k = 0; k < 3; ++k) p[k] += sec[k];
        const Warped want = warped_formulas(sec, next, p);
        run_warped(index, p);
        for (std::uint32_t k = 0; k < 3; ++k)
            EXPECT_NEAR(runtime::mem_f32(m_.rdram(), kVector + 4 * k), want.vector[k],
                        2e-3 * (1 + std::fabs(want.vector[k])))
                << "point " << i << " component " << k;
        expect_frame(want.frame, 1e-4, "point " + std::to_string(i));
        if (::testing::Test::HasFailure()) break;
    }
}

TEST_F(SectionContact, TroughWallHeightsAndARisingSectionWorkedByHand) {
    std::mt19937 rng(5);
    Section level = oriented(rng, 0, 0);
    level[0] = level[1] = level[2] = 0;
    level[ts::kLevelOrWidth / 4] = 10, level[ts::kHalfWidthOrAlong / 4] = 4, level[ts::kLength / 4] = 40;
    // A short piece whose level rises by 3 over its length of 4 into the next: W = 3, q = 5.
    Section rising = level;
    rising[ts::kLength / 4] = 4;
    Section risen = level;
    risen[ts::kLevelOrWidth / 4] = 13;
    bind_sections({level, level, rising, risen});
    // Level: floor F = 3.5; local x 8 is 4 past the floor's edge and y 6.5 is 3 above F: the wall
    // lies 5 away, so the height is 3.5 - 5.
    EXPECT_FLOAT_EQ(run_trough(0, {8, 6.5, 5}, 250.0f), -1.5f);
    // Below the floor and past its edge: K = -1.5, e = -2 (x -6 against w 4): 2.5 away.
    EXPECT_FLOAT_EQ(run_trough(0, {-6, 2.0, 5}, 250.0f), 1.0f);
    // Rising, halfway along (r 0.5): h 11.5, w 4, F 5. Local x 7 (e 3) and y 9 (K 4): 5 away,
    // height 0. The frame is pitched up by the rise (sine 0.6, cosine 0.8), rolled toward the
    // wall (sine -0.6, cosine -0.8) and pitched back.
    EXPECT_NEAR(run_trough(2, {7, 9, 2}, 250.0f), 0.0f, 1e-6f);
    expect_frame({-0.8, 0.48, 0.36, -0.48, -0.152, -0.864, -0.36, -0.864, 0.352}, 1e-6, "rising");
    // With a limit not above the height, the frame stays the section's.
    EXPECT_NEAR(run_trough(2, {7, 9, 2}, 0.0f), 0.0f, 1e-6f);
    expect_frame({1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0, "limit");
}

TEST_F(SectionContact, WarpedHeightsAndFramesWorkedByHand) {
    // Three warped pieces 40 long along z, their orientation the world's axes, 8 wide with their
    // edges 4 either side of the centre line (the left one at a negative coordinate), the along
    // vectors the world's z: section 0 from z = 0 bulges (0.4 at both edges) into section 1 from
    // z = 40, whose across vector banks into section 2's (0.8, 0.6, 0) at z = 80; section 2, the
    // last, runs into section 0.
    const auto piece = [](float z, float across_x, float across_y, float bulge) {
        Section s{};
        s[2] = z;
        s[3] = s[7] = s[11] = 1;
        s[ts::kAcross / 4] = across_x, s[ts::kAcross / 4 + 1] = across_y;
        s[ts::kAlongLeft / 4 + 2] = s[ts::kAlongRight / 4 + 2] = 1;
        s[ts::kLevelOrWidth / 4] = 8, s[ts::kHalfWidthOrAlong / 4] = 40;
        s[ts::kLeftEdge / 4] = -4, s[ts::kRightEdge / 4] = 4;
        s[ts::kBulgeLeft / 4] = s[ts::kBulgeRight / 4] = bulge;
        return s;
    };
    bind_sections({piece(0, 1, 0, 0.4f), piece(40, 1, 0, 0), piece(80, 0.8f, 0.6f, 0)});
    const Rows axes{1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Rows banking{0.9, 0.3, 0, -0.3, 0.9, 0, 0, 0, 1};  // across halfway, up = along x across
    struct Case {
        const char* name;
        std::uint32_t section;
        std::array<double, 3> point;
        std::array<double, 3> vector;
        Rows frame;
    };
    const Case cases[] = {
        // u 0 and u 1: the bulge is 0 at both ends.
        {"the bulging piece's start", 0, {0, 1, 0}, {0, 1, 0}, axes},
        {"the bulging piece's end", 0, {0, 1, 40}, {0, 1, 0}, axes},
        // u 0.5, a 0.5: b = 0.4 x 0.5 - 0.8 x 0.25 + 0.4 x 0.125 = 0.05; the surface point sinks
        // by 40 x 0.05 = 2.
        {"the bulge's middle", 0, {0, 0, 20}, {0, 2, 0}, axes},
        // u 0.5, a 0.75: the surface point halfway between (2, 0, 40) and (1.6, 1.2, 80).
        {"halfway through the banking", 1, {2, 1, 60}, {0.3, 0.3, 0}, banking},
        // a 0: halfway between (-4, 0, 40) and (-3.2, -2.4, 80).
        {"the left edge, banking", 1, {-4, 0, 60}, {0, 1.2, 0}, banking},
        // The last piece runs into the first: u 0.5 between z 80 and z 0 (the surface point at
        // z 40), across halfway back to the world's x, and section 0's bulge at its start end
        // (hn 0.4): b = 0.4 x 0.25 - 0.4 x 0.125 = 0.05, the surface point moved by
        // -2 x (-0.3, 0.9, 0).
        {"the last piece into the first", 2, {0, 1, 100}, {0.3, 2.7, 60}, banking},
    };
    for (const Case& c : cases) {
        run_warped(c.section, c.point);
        for (std::uint32_t k = 0; k < 3; ++k)
            EXPECT_NEAR(runtime::mem_f32(m_.rdram(), kVector + 4 * k), c.vector[k], 1e-4) << c.name << " " << k;
        expect_frame(c.frame, 1e-6, c.name);
    }
}

TEST_F(SectionContact, ASectionIndexPastTheSectionsChangesNothing) {
    std::mt19937 rng(1);
    bind_sections({oriented(rng, 0, 0)});
    runtime::fill_guest(m_.rdram(), kFrame, 0x77, 36);
    m_.vec(kVector, {1, 2, 3});
    const std::uint64_t before = game::track_data_fault_count();
    run_warped(1, {0, 0, 0});
    m_.machine()
        .call()
        .u32(0)
        .u32(7)
        .u32(kPoint)
        .u32(kVector)
        .u32(kFrame)
        .u32(std::bit_cast<std::uint32_t>(250.0f))
        .call(game::routine::vehicle_track_contact);
    EXPECT_EQ(game::track_data_fault_count() - before, 2u);
    EXPECT_EQ(runtime::mem_u32(m_.rdram(), kFrame + 32), 0x77777777u);
    EXPECT_EQ(m_.vec(kVector), (Vec3f{1, 2, 3}));
}

}  // namespace
}  // namespace system_services_test
