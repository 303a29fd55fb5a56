// The sound engine's vector routines through their guest entries: the worked cases exactly,
// and seeded transforms against a double-precision reference within single-precision
// tolerance (a point through a transform and back through its inverse comes home).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "game/sound/sound_vector_math.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

using game::SoundMat34;
using game::SoundVec3;

class SoundVectors : public ::testing::Test {
protected:
    // Each block of 64 bytes is large enough for a matrix of 12 floats, 48 bytes, and is reused
    // from call to call. Results are read back into host values at once, so a nested call such as
    // transform(invert(m), moved) does not lose them.
    SoundVectors() : a_(machine_.allocate(64)), b_(machine_.allocate(64)), out_(machine_.allocate(64)) {}
    std::uint8_t* rdram() { return machine_.rdram(); }

    SoundVec3 transform(const SoundMat34& m, const SoundVec3& v) {
        game::write_mat34(rdram(), a_, m);
        game::write_vec3(rdram(), b_, v);
        // The output address comes last here, while the inverse and the cross product take it
        // first.
        machine_.call().u32(a_).u32(b_).u32(out_).call(game::sound_vec3_transform);
        return game::read_vec3(rdram(), out_);
    }
    SoundMat34 invert(const SoundMat34& m) {
        game::write_mat34(rdram(), a_, m);
        machine_.call().u32(out_).u32(a_).call(game::sound_mat34_invert);
        return game::read_mat34(rdram(), out_);
    }
    SoundVec3 cross(const SoundVec3& x, const SoundVec3& y) {
        game::write_vec3(rdram(), a_, x);
        game::write_vec3(rdram(), b_, y);
        machine_.call().u32(out_).u32(a_).u32(b_).call(game::sound_vec3_cross);
        return game::read_vec3(rdram(), out_);
    }

    // Members are built in this order: machine_ has to exist before the addresses below are
    // allocated from it.
    SoundMachine machine_;
    std::uint32_t a_, b_, out_;
};

TEST_F(SoundVectors, TheWorkedCases) {
    game::write_vec3(rdram(), a_, {3.0f, 0.0f, 4.0f});
    machine_.call().u32(a_).call(game::sound_vec3_normalize);
    // The routine works in place and returns the old length in the first float register.
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 0), 5.0f);
    EXPECT_EQ(game::read_vec3(rdram(), a_), (SoundVec3{0.6f, 0.0f, 0.8f}));
    EXPECT_EQ(cross({1, 0, 0}, {0, 1, 0}), (SoundVec3{0, 0, 1}));
    EXPECT_EQ(invert({1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3}), (SoundMat34{1, 0, 0, 0, 1, 0, 0, 0, 1, -1, -2, -3}));
    const SoundMat34 quarter_turn{0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
    const SoundMat34 inverse = invert(quarter_turn);
    // The inverse of a pure rotation is its transpose, hence the swapped indices. Negative zeros
    // in the result compare equal to 0.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(inverse[3 * r + c], quarter_turn[3 * c + r]) << r << c;
    }
}

TEST_F(SoundVectors, SeededTransformsAgreeWithADoubleReference) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> angle(-3.14159f, 3.14159f);
    std::uniform_real_distribution<float> span(-500.0f, 500.0f);
    for (int trial = 0; trial < 200; ++trial) {
        // A rotation about a random axis, scaled, with a translation.
        const double yaw = angle(random), pitch = angle(random), scale = 0.5 + std::fabs(angle(random));
        const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
        // Rows of a turn by pitch about x, then by yaw about z, times the scale. The scale lies
        // between 0.5 and about 3.64, so no matrix here is singular.
        const double r[9] = {scale * cy, -scale * sy * cp, scale * sy * sp,
                             scale * sy, scale * cy * cp,  -scale * cy * sp,
                             0,          scale * sp,       scale * cp};
        SoundMat34 m{};
        for (int k = 0; k < 9; ++k) m[k] = static_cast<float>(r[k]);
        for (int k = 9; k < 12; ++k) m[k] = span(random);
        const SoundVec3 v{span(random), span(random), span(random)};

        const SoundVec3 moved = transform(m, v);
        for (int i = 0; i < 3; ++i) {
            // The reference works from the floats in m, not from r, so rounding r to single
            // precision adds no error. Entries 0 to 8 are the rows and 9 to 11 the translation.
            const double expected =
                double{m[3 * i]} * v[0] + double{m[3 * i + 1]} * v[1] + double{m[3 * i + 2]} * v[2] + m[9 + i];
            ASSERT_NEAR(moved[i], expected, 1e-3 * (1.0 + std::fabs(expected))) << trial;
        }
        // The bound is twice as wide, as rounding from two transforms and the inversion adds up.
        const SoundVec3 home = transform(invert(m), moved);
        for (int i = 0; i < 3; ++i) ASSERT_NEAR(home[i], v[i], 2e-3 * (1.0 + std::fabs(v[i]))) << trial;

        const SoundVec3 x{span(random), span(random), span(random)};
        const SoundVec3 c = cross(v, x);
        const double terms[3][2] = {{double{v[1]} * x[2], double{v[2]} * x[1]},
                                    {double{v[2]} * x[0], double{v[0]} * x[2]},
                                    {double{v[0]} * x[1], double{v[1]} * x[0]}};
        for (int i = 0; i < 3; ++i) {
            // Each single-precision product and the difference round once each.
            const double bound = 3e-7 * (std::fabs(terms[i][0]) + std::fabs(terms[i][1])) + 1e-6;
            // The bound follows the size of the products, not of their difference, because two
            // large products can nearly cancel and keep their rounding error: products of 250000
            // allow 0.15.
            ASSERT_NEAR(c[i], terms[i][0] - terms[i][1], bound) << trial;
        }
    }
}

}  // namespace
}  // namespace sound_test
