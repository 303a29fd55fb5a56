/*
 * Runs the guest's matrix routines on matrices in scratch memory and compares the results with
 * references computed in double precision. The float forms are checked first, against formulas
 * written out here, and the conversion between float and fixed layouts is checked separately. The
 * fixed forms are then compared bit for bit with the float result passed through that conversion.
 * This makes the last test depend on what the earlier ones establish. Matrices are indexed row
 * then column, with translation in row 3.
 */
#include "game/system/c_library/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "game/symbols/boot_segment_routines.h"
#include "tests/game/system/system_library_fixture.h"

namespace game_system_test {
namespace {

constexpr std::uint32_t kIdentityFloat = game::routine::mtx_identity_float;
constexpr std::uint32_t kIdentity = game::routine::mtx_identity;
constexpr std::uint32_t kFloatToFixed = game::routine::mtx_float_to_fixed;
constexpr std::uint32_t kFixedToFloat = game::routine::mtx_fixed_to_float;
constexpr std::uint32_t kOrthoFloat = game::routine::mtx_ortho_float;
constexpr std::uint32_t kOrtho = game::routine::mtx_ortho;
constexpr std::uint32_t kPerspectiveFloat = game::routine::mtx_perspective_float;
constexpr std::uint32_t kPerspective = game::routine::mtx_perspective;
constexpr std::uint32_t kLookAtFloat = game::routine::mtx_look_at_float;
constexpr std::uint32_t kLookAt = game::routine::mtx_look_at;

// The scratch regions are 0x100 bytes apart and a matrix takes 64 bytes in either layout, so they
// do not overlap. The round-trip test also uses the region at 0x400.
constexpr std::uint32_t kMatrixF = kScratch;
constexpr std::uint32_t kMatrixFixed = kScratch + 0x100;
constexpr std::uint32_t kSecondFixed = kScratch + 0x200;
constexpr std::uint32_t kNormaliser = kScratch + 0x300;

using Reference = std::array<std::array<double, 4>, 4>;

class Matrix : public SystemLibraryTest {
protected:
    float element(std::uint32_t matrix, std::uint32_t row, std::uint32_t column) {
        return runtime::mem_f32(rdram(), matrix + game::mtxf_element(row, column));
    }
    // The tolerance is relative for elements larger than 1 and absolute below that, so an element
    // that should be 0 still has some slack. With relative at 1e-6, an element of 100 may be off
    // by 1e-4 and one of 0.00625 by 1e-6. It reads kMatrixF only, so the routine must have written
    // there.
    void expect_near(const Reference& reference, double relative, const char* name) {
        for (std::uint32_t i = 0; i < 4; ++i) {
            for (std::uint32_t j = 0; j < 4; ++j) {
                const double tolerance = relative * std::max(1.0, std::fabs(reference[i][j]));
                EXPECT_NEAR(element(kMatrixF, i, j), reference[i][j], tolerance)
                    << name << " [" << i << "][" << j << "]";
            }
        }
    }
    std::array<std::uint32_t, 16> fixed_words(std::uint32_t matrix) {
        std::array<std::uint32_t, 16> words;
        for (std::uint32_t i = 0; i < 16; ++i) words[i] = runtime::mem_u32(rdram(), matrix + 4 * i);
        return words;
    }
    // The fixed layout keeps all sixteen integer halves in the first 32 bytes and all the
    // fractions in the next 32. Element [2][1] has its integer at offset 18 and its fraction at
    // 50. For -1.5 these are 0xFFFE and 0x8000, which join to 0xFFFE8000.
    std::int32_t fixed_element(std::uint32_t matrix, std::uint32_t row, std::uint32_t column) {
        const std::uint32_t integer = runtime::mem_u16(rdram(), matrix + 8 * row + 2 * column);
        const std::uint32_t fraction = runtime::mem_u16(rdram(), matrix + 32 + 8 * row + 2 * column);
        return static_cast<std::int32_t>((integer << 16) | fraction);
    }
};

TEST_F(Matrix, IdentityInBothLayouts) {
    call().u32(kMatrixF).call(kIdentityFloat);
    for (std::uint32_t i = 0; i < 4; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) EXPECT_EQ(element(kMatrixF, i, j), i == j ? 1.0f : 0.0f);
    }
    // Filled with a non-zero pattern first, so that the zeros expected below must have been
    // written by the routine.
    runtime::fill_guest(rdram(), kMatrixFixed, 0xEE, 64);
    call().u32(kMatrixFixed).call(kIdentity);
    // Each word holds two neighbouring elements of a row. [0][0] is the high half of word 0 and
    // [1][1] the low half of word 2, which is why the ones alternate between 0x00010000 and
    // 0x00000001. The last eight words are the fractions.
    const std::array<std::uint32_t, 16> expected = {0x00010000, 0, 0x00000001, 0, 0, 0x00010000, 0, 0x00000001,
                                                    0,          0, 0,          0, 0, 0,          0, 0};
    EXPECT_EQ(fixed_words(kMatrixFixed), expected);
}

TEST_F(Matrix, FloatToFixedTruncatesTowardZeroIntoSplitHalves) {
    struct Case {
        float value;
        std::uint32_t fixed;
    };
    // Half a unit (1 / 131072) and -0.00001, about -0.66 of a unit, both go to 0, where rounding
    // down would make the second -1. The literal 32767.99998f is rounded to 32768 as a float, so
    // scaled by 65536 it is 2^31, just out of range, and the expected result is the largest
    // positive value.
    const Case cases[] = {
        {-1.5f, 0xFFFE8000u},
        {1.0f / 131072.0f, 0u},
        {-0.00001f, 0u},
        {1.0f, 0x00010000u},
        {-1.0f, 0xFFFF0000u},
        {0.5f, 0x00008000u},
        {32767.99998f, 0x7FFFFFFFu},
        {-32768.0f, 0x80000000u},
        {1.0f / 65536.0f, 1u},
        {-1.0f / 65536.0f, 0xFFFFFFFFu},
        {100.123f, static_cast<std::uint32_t>(6561661)},
    };
    for (const Case& c : cases) {
        for (std::uint32_t i = 0; i < 16; ++i) runtime::write_f32(rdram(), kMatrixF + 4 * i, 0.0f);
        // Column 1 falls in the low half of a word and column 2 in the high half, so the two
        // positions check both ways of packing a value.
        runtime::write_f32(rdram(), kMatrixF + game::mtxf_element(2, 1), c.value);
        runtime::write_f32(rdram(), kMatrixF + game::mtxf_element(1, 2), c.value);
        call().u32(kMatrixF).u32(kMatrixFixed).call(kFloatToFixed);
        EXPECT_EQ(static_cast<std::uint32_t>(fixed_element(kMatrixFixed, 2, 1)), c.fixed) << c.value;
        EXPECT_EQ(static_cast<std::uint32_t>(fixed_element(kMatrixFixed, 1, 2)), c.fixed) << c.value;
        // [2][0] shares its words with [2][1]. A negative value whose sign bits spread into the
        // high half would show up here.
        EXPECT_EQ(fixed_element(kMatrixFixed, 2, 0), 0) << c.value;
    }
}

TEST_F(Matrix, FixedToFloatInvertsTheConversionUpToTruncation) {
    for (std::uint32_t i = 0; i < 16; ++i) {
        const float value = (static_cast<float>(i) - 7.3f) * 17.123457f;  // magnitudes below 256
        runtime::write_f32(rdram(), kMatrixF + 4 * i, value);
    }
    call().u32(kMatrixF).u32(kMatrixFixed).call(kFloatToFixed);
    // Both conversions take the float matrix first, so here the first argument is the destination.
    call().u32(kScratch + 0x400).u32(kMatrixFixed).call(kFixedToFloat);
    for (std::uint32_t i = 0; i < 16; ++i) {
        const double original = runtime::mem_f32(rdram(), kMatrixF + 4 * i);
        // Below 256 a value cut to sixteen fraction bits needs at most 24 significant bits, so it
        // fits a float exactly and the results can be compared for equality.
        const double truncated = std::trunc(original * 65536.0) / 65536.0;
        EXPECT_EQ(runtime::mem_f32(rdram(), kScratch + 0x400 + 4 * i), static_cast<float>(truncated)) << i;
    }
}

// Scales all elements, [3][3] included, by s. For the screen box 0 to 320 by 0 to 240 with depth
// -1 to 1, [0][0] is 2 / 320 = 0.00625, [2][2] is -1, and both [3][0] and [3][1] are -1. Equal
// opposite bounds would divide by zero.
Reference ortho_reference(double l, double r, double b, double t, double n, double f, double s) {
    Reference m{};
    m[0][0] = 2 / (r - l) * s;
    m[1][1] = 2 / (t - b) * s;
    m[2][2] = -2 / (f - n) * s;
    m[3][0] = -(l + r) / (r - l) * s;
    m[3][1] = -(t + b) / (t - b) * s;
    m[3][2] = -(n + f) / (f - n) * s;
    m[3][3] = s;
    return m;
}

TEST_F(Matrix, OrthographicProjectionAgainstADoubleReference) {
    struct Case {
        const char* name;
        float l, r, b, t, n, f, s;
    };
    const Case cases[] = {
        {"screen", 0, 320, 0, 240, -1, 1, 1},
        {"centred", -160, 160, -120, 120, -10, 10, 1},
        {"odd box", -3.3f, 7.9f, 1.25f, 9.5f, 0.1f, 1000, 1},
        {"scaled", -1, 1, -1, 1, 1, 100, 0.5f},
    };
    for (const Case& c : cases) {
        call().u32(kMatrixF).f32(c.l).f32(c.r).f32(c.b).f32(c.t).f32(c.n).f32(c.f).f32(c.s).call(kOrthoFloat);
        // The bounds are stored as floats and widened here, so the reference starts from the same
        // rounded inputs as the guest, and a bound such as -3.3 adds no error of its own.
        expect_near(ortho_reference(c.l, c.r, c.b, c.t, c.n, c.f, c.s), 1e-6, c.name);
    }
    // Integral bounds and scale 1: each element is one float operation on exact values, so
    // it is the correctly rounded double result.
    call().u32(kMatrixF).f32(0).f32(320).f32(0).f32(240).f32(-1).f32(1).f32(1).call(kOrthoFloat);
    const Reference exact = ortho_reference(0, 320, 0, 240, -1, 1, 1);
    for (std::uint32_t i = 0; i < 4; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) EXPECT_EQ(element(kMatrixF, i, j), static_cast<float>(exact[i][j]));
    }
}

TEST_F(Matrix, OrthographicWithZeroScaleIsAllZero) {
    call().u32(kMatrixF).f32(0).f32(320).f32(0).f32(240).f32(-1).f32(1).f32(0).call(kOrthoFloat);
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Negative zero compares equal to zero, so elements that are a negative number times 0
        // pass as well.
        for (std::uint32_t j = 0; j < 4; ++j) EXPECT_EQ(element(kMatrixF, i, j), 0.0f);
    }
}

TEST_F(Matrix, PerspectiveProjectionAgainstADoubleReference) {
    struct Case {
        float fovy, aspect, n, f, s;
    };
    const Case cases[] = {{60, 4.0f / 3.0f, 10, 1000, 1}, {45, 1.7777778f, 1, 100, 1}, {90, 1, 0.5f, 50, 2}};
    for (const Case& c : cases) {
        // The second argument is the address for the normaliser; 0 is passed here because only the
        // matrix is checked.
        call().u32(kMatrixF).u32(0).f32(c.fovy).f32(c.aspect).f32(c.n).f32(c.f).f32(c.s).call(kPerspectiveFloat);
        // Half of the field of view in radians: dividing by 360 instead of 180 does the halving.
        // For 60 degrees the half angle is 30 degrees and the cotangent about 1.732.
        const double half_angle = c.fovy * 3.141592653589793 / 360.0;
        const double cot = std::cos(half_angle) / std::sin(half_angle);
        Reference m{};
        m[0][0] = cot / c.aspect * c.s;
        m[1][1] = cot * c.s;
        m[2][2] = (double(c.n) + c.f) / (double(c.n) - c.f) * c.s;
        m[2][3] = -1.0 * c.s;
        m[3][2] = 2.0 * c.n * c.f / (double(c.n) - c.f) * c.s;
        expect_near(m, 2e-6, "perspective");
    }
}

TEST_F(Matrix, PerspectiveNormaliser) {
    struct Case {
        float n, f;
        std::uint16_t normaliser;
    };
    // The values follow 131072 / (n + f), truncated and kept between 1 and 0xFFFF. For 10 and 1000
    // that is 131072 / 1010 = 129.8, giving 129; for 2 and 30 it is exactly 4096. A sum of 2 would
    // give 65536, which does not fit 16 bits, and 1 with 131072 would truncate to 0.
    const Case cases[] = {{1, 1, 0xFFFF}, {0.5f, 0.5f, 0xFFFF}, {10, 1000, 129}, {1, 131072, 1}, {2, 30, 4096}};
    for (const Case& c : cases) {
        // Preset to a value that no case expects, so a routine that failed to store the normaliser
        // would be caught.
        runtime::write_u16(rdram(), kNormaliser, 0x5A5A);
        call().u32(kMatrixF).u32(kNormaliser).f32(60).f32(1).f32(c.n).f32(c.f).f32(1).call(kPerspectiveFloat);
        EXPECT_EQ(runtime::mem_u16(rdram(), kNormaliser), c.normaliser) << c.n << " " << c.f;
    }
}

TEST_F(Matrix, LookAtBuildsAnOrthonormalView) {
    // An eye at the origin looking along -z with y up is already the view frame, so the result
    // must be the identity exactly.
    call().u32(kMatrixF).f32(0).f32(0).f32(0).f32(0).f32(0).f32(-1).f32(0).f32(1).f32(0).call(kLookAtFloat);
    for (std::uint32_t i = 0; i < 4; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) EXPECT_EQ(element(kMatrixF, i, j), i == j ? 1.0f : 0.0f) << i << j;
    }
    const double eye[3] = {10, 5, -3}, target[3] = {1, 2, 3}, up[3] = {0, 1, 0};
    call().u32(kMatrixF).f32(10).f32(5).f32(-3).f32(1).f32(2).f32(3).f32(0).f32(1).f32(0).call(kLookAtFloat);
    auto normalised = [](std::array<double, 3> v) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return std::array<double, 3>{v[0] / length, v[1] / length, v[2] / length};
    };
    auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    // The look axis points from the target back to the eye, here along (9, 3, -6). The operand
    // order in the two cross products below fixes the handedness; swapping one pair would flip
    // that axis.
    const auto look = normalised({eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]});
    const auto right = normalised(cross({up[0], up[1], up[2]}, look));
    const auto view_up = normalised(cross(look, right));
    Reference m{};
    const std::array<double, 3> columns[3] = {right, view_up, look};
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k) m[k][c] = columns[c][k];
        // The axes fill the columns, and row 3 holds the eye's position along each axis, negated,
        // so that the eye itself maps to the origin.
        m[3][c] = -(eye[0] * columns[c][0] + eye[1] * columns[c][1] + eye[2] * columns[c][2]);
    }
    m[3][3] = 1;
    expect_near(m, 2e-6, "look-at");
}

// The fixed forms read their stack arguments before making room for the float matrix.
TEST_F(Matrix, FixedFormsConvertWhatTheFloatFormsBuild) {
    // The float form and its conversion give the expected words, then the fixed form runs with the
    // same arguments. The uneven box and the scale of 0.75 make a misplaced argument change the
    // result.
    call().u32(kMatrixF).f32(-3.3f).f32(7.9f).f32(1.25f).f32(9.5f).f32(0.1f).f32(1000).f32(0.75f).call(kOrthoFloat);
    call().u32(kMatrixF).u32(kSecondFixed).call(kFloatToFixed);
    call().u32(kMatrixFixed).f32(-3.3f).f32(7.9f).f32(1.25f).f32(9.5f).f32(0.1f).f32(1000).f32(0.75f).call(kOrtho);
    EXPECT_EQ(fixed_words(kMatrixFixed), fixed_words(kSecondFixed)) << "ortho";

    call().u32(kMatrixF).u32(kNormaliser).f32(60).f32(1.5f).f32(10).f32(1000).f32(1).call(kPerspectiveFloat);
    call().u32(kMatrixF).u32(kSecondFixed).call(kFloatToFixed);
    // Cleared after the float form has stored 129, so the value checked at the end of this block
    // must come from the fixed form.
    runtime::write_u16(rdram(), kNormaliser, 0);
    call().u32(kMatrixFixed).u32(kNormaliser).f32(60).f32(1.5f).f32(10).f32(1000).f32(1).call(kPerspective);
    EXPECT_EQ(fixed_words(kMatrixFixed), fixed_words(kSecondFixed)) << "perspective";
    EXPECT_EQ(runtime::mem_u16(rdram(), kNormaliser), 129);

    call().u32(kMatrixF).f32(10).f32(5).f32(-3).f32(1).f32(2).f32(3).f32(0).f32(1).f32(0).call(kLookAtFloat);
    call().u32(kMatrixF).u32(kSecondFixed).call(kFloatToFixed);
    call().u32(kMatrixFixed).f32(10).f32(5).f32(-3).f32(1).f32(2).f32(3).f32(0).f32(1).f32(0).call(kLookAt);
    EXPECT_EQ(fixed_words(kMatrixFixed), fixed_words(kSecondFixed)) << "look-at";
}

}  // namespace
}  // namespace game_system_test
