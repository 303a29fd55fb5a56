// The scene's math routines: against a double-precision reference where an approximation is
// involved, against the cases worked out by hand, and bit for bit against the same routines
// compiled for the real MIPS FPU (oracle/scene_math_oracle.c, run under emulation at build
// time).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/core_services/view_records.h"
#include "game/render/node_matrices.h"
#include "game/render/trigonometry.h"
#include "game/render/view_matrices.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/render/render_machine.h"

namespace render_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;

#ifdef VELKOR_SCENE_MATH_ORACLE
// The build supplies the path of the oracle's output. Without it the pointer is null and the
// MipsOracle fixture skips its test.
constexpr const char* kOracle = VELKOR_SCENE_MATH_ORACLE;
#else
constexpr const char* kOracle = nullptr;
#endif

// The three blocks lie 0x100 apart, so a 64-byte matrix or a 48-byte transform in one cannot run
// into the next.
constexpr std::uint32_t kMatrix = kScratch + 0x100;
constexpr std::uint32_t kOut = kScratch + 0x200;
constexpr std::uint32_t kTransform = kScratch + 0x300;

// Copies the bit pattern without converting the value, so signed zeros and the last bit survive.
// bits_of does the reverse.
float from_bits(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
std::uint32_t bits_of(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Element [r][c] of a fixed-point matrix as a number.
double mtx_element(const std::uint8_t* rdram, std::uint32_t mtx, std::uint32_t r, std::uint32_t c) {
    // The first 32 bytes hold the integer halves and the next 32 the fractions, two columns to a
    // word with the even column in the upper half. Element [1][2] therefore takes the upper halves
    // of the words at 12 and 44.
    const std::uint32_t integer = mem_u32(rdram, mtx + 8 * r + 4 * (c / 2));
    const std::uint32_t fraction = mem_u32(rdram, mtx + 32 + 8 * r + 4 * (c / 2));
    const std::uint32_t high = c % 2 == 0 ? integer >> 16 : integer & 0xFFFFu;
    const std::uint32_t low = c % 2 == 0 ? fraction >> 16 : fraction & 0xFFFFu;
    // The halves are joined before the sign is applied: FFFE and 8000 make 0xFFFE8000, which is
    // -98304, or -1.5 after the division.
    return static_cast<std::int32_t>(high << 16 | low) / 65536.0;
}

class SceneMathTest : public RenderTest {
protected:
    // The routine takes x in f16, which is not an argument register of the usual calling
    // convention, so the registers are set by hand and the function is called directly. The flag
    // in a0 selects the cosine.
    float arc(float x, bool cosine) {
        runtime::set_fpr_float(ctx(), 16, x);
        ctx().r[runtime::kA0] = cosine ? 1 : 0;
        game::acos_asin(rdram(), &ctx());
        return runtime::fpr_float(ctx(), 0);
    }
    // The row stride is a parameter because a packed 3x3 uses 12 bytes a row, while the rows of a
    // 4x4 float matrix lie 16 apart.
    void write_mat3(std::uint32_t at, const float m[3][3], std::uint32_t row_bytes) {
        for (std::uint32_t r = 0; r < 3; ++r) {
            for (std::uint32_t c = 0; c < 3; ++c) write_f32(rdram(), at + row_bytes * r + 4 * c, m[r][c]);
        }
    }
    void set_camera(std::uint32_t view, float x, float y, float z) {
        const std::uint32_t at =
            game::g_view_records.address + game::kViewRecordSize * view + game::kViewCameraPosition;
        write_f32(rdram(), at, x);
        write_f32(rdram(), at + 4, y);
        write_f32(rdram(), at + 8, z);
    }
    // Nine packed floats fill the bytes up to 0x24, where the position begins. The facing builder
    // is later given a pointer to that position alone.
    void set_transform(const float m[3][3], float x, float y, float z) {
        write_mat3(kTransform, m, 12);
        write_f32(rdram(), kTransform + 0x24, x);
        write_f32(rdram(), kTransform + 0x28, y);
        write_f32(rdram(), kTransform + 0x2C, z);
    }
};

TEST_F(SceneMathTest, ArcSineAndCosineFollowTheReference) {
    // The values lie on both sides of the points where the method may change: 2.0e-4 and -1.0e-5
    // are smaller in size than kArcSmall (about 2.44e-4), and 0.4999 sits just below 0.5.
    for (float x : {-1.0f, -0.999f, -0.75f, -0.5f, -0.3f, -1.0e-5f, 0.0f, 2.0e-4f, 0.1f, 0.4999f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_NEAR(arc(x, false), std::asin(static_cast<double>(x)), 2e-6) << x;
        EXPECT_NEAR(arc(x, true), std::acos(static_cast<double>(x)), 2e-6) << x;
    }
    EXPECT_FLOAT_EQ(arc(3.0f, false), SceneConstants::kArcAtOne) << "beyond 1 the reduced result stands";
    // Unlike acos_asin, arc_sine reads its argument from f12.
    runtime::set_fpr_float(ctx(), 12, 0.25f);
    game::arc_sine(rdram(), &ctx());
    EXPECT_NEAR(runtime::fpr_float(ctx(), 0), std::asin(0.25), 2e-6);
}

TEST_F(SceneMathTest, SmallRoutinesKeepTheirOrder) {
    runtime::set_fpr_float(ctx(), 12, 3.0f);
    runtime::set_fpr_float(ctx(), 14, 4.0f);
    game::vec2_length(rdram(), &ctx());
    EXPECT_EQ(runtime::fpr_float(ctx(), 0), 5.0f);

    const float m[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    write_mat3(kMatrix, m, 12);
    for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram(), kOut + 4 * i, 1.0f);
    // Input and output are the same vector on purpose. A routine that read all its inputs before
    // writing would give 12, 15, 18, so the expected values pin the order of reads and writes.
    call().u32(kOut).u32(kOut).u32(kMatrix).call(game::vec3_mul_mat3);
    // out[0] = 12; out[1] = 2*12 + 5 + 8 = 37 with the new out[0]; out[2] = 3*12 + 6*37 + 9.
    EXPECT_EQ(mem_f32(rdram(), kOut), 12.0f);
    EXPECT_EQ(mem_f32(rdram(), kOut + 4), 37.0f);
    EXPECT_EQ(mem_f32(rdram(), kOut + 8), 267.0f);
}

TEST_F(SceneMathTest, RotationsInsideTheBandLeaveTheMatrix) {
    const float m[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    write_mat3(kMatrix, m, 12);
    // The angle lies inside kBand, -1.0e-6 to 1.0e-6, so both calls must leave every element
    // exactly as it was. The angle and the matrix address are set once and serve both calls, so
    // the first must leave those registers as they are.
    runtime::set_fpr_float(ctx(), 12, 5.0e-7f);
    ctx().r[runtime::kA1] = runtime::sign_extend(kMatrix);
    game::mat3_rotate_z(rdram(), &ctx());
    game::mat3_post_rotate_y(rdram(), &ctx());
    for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem_f32(rdram(), kMatrix + 4 * i), m[i / 3][i % 3]);

    // A quarter turn makes row 0 the negated old row 1 and row 1 the old row 0. The comparison
    // needs a tolerance because the cosine of this float is not exactly zero.
    runtime::set_fpr_float(ctx(), 12, 1.5707964f);
    game::mat3_rotate_z(rdram(), &ctx());
    for (std::uint32_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(mem_f32(rdram(), kMatrix + 4 * j), -m[1][j], 1e-5);
        EXPECT_NEAR(mem_f32(rdram(), kMatrix + 12 + 4 * j), m[0][j], 1e-5);
    }
    // The previous turn changed the matrix, so it is restored first. Turning about y from the
    // right mixes columns 0 and 2 only, which is why the middle column is compared exactly.
    write_mat3(kMatrix, m, 12);
    runtime::set_fpr_float(ctx(), 12, 0.7f);
    game::mat3_post_rotate_y(rdram(), &ctx());
    for (std::uint32_t r = 0; r < 3; ++r) EXPECT_EQ(mem_f32(rdram(), kMatrix + 12 * r + 4), m[r][1]);
}

TEST_F(SceneMathTest, RotationToFixedPointSplitsIntegerAndFraction) {
    // The nines in the last row and column must not reach the result: the routine converts only
    // the rotation and fills the rest as an identity matrix does.
    const float m[4][4] = {{1.5f, -1.5f, 0, 9}, {0, 1, 0, 9}, {0, 0, 1, 9}, {9, 9, 9, 9}};
    for (std::uint32_t r = 0; r < 4; ++r) {
        for (std::uint32_t c = 0; c < 4; ++c) write_f32(rdram(), kMatrix + 16 * r + 4 * c, m[r][c]);
    }
    call().u32(kMatrix).u32(kOut).call(game::mat4_rotation_to_mtx);
    // 1.5 is 0001.8000 and -1.5 is FFFE.8000, so the first integer word is 0001FFFE and the
    // matching fraction word is 80008000.
    EXPECT_EQ(mem_u32(rdram(), kOut), 0x0001FFFEu);
    EXPECT_EQ(mem_u32(rdram(), kOut + 32), 0x80008000u);
    const double identity[4][4] = {{1.5, -1.5, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (std::uint32_t r = 0; r < 4; ++r) {
        for (std::uint32_t c = 0; c < 4; ++c) EXPECT_EQ(mtx_element(rdram(), kOut, r, c), identity[r][c]) << r << c;
    }
}

TEST_F(SceneMathTest, VerticalBillboardFacesTheCamera) {
    // Offsets 8 and 40 are elements [0][2] and [2][2] of the float matrix. With both zero there is
    // no horizontal direction to normalise, and the result falls back to a fixed facing.
    write_f32(rdram(), game::g_view_camera_mtxf.address + 8, 0.0f);
    write_f32(rdram(), game::g_view_camera_mtxf.address + 40, 0.0f);
    call().u32(kOut).call(game::mat4_billboard_y);
    EXPECT_EQ(mem_f32(rdram(), kOut), -1.0f);
    EXPECT_EQ(mem_f32(rdram(), kOut + 40), -1.0f);
    EXPECT_EQ(mem_u32(rdram(), kOut + 8), 0u);
    // Compared as bits because -0.0 and 0.0 are equal as floats.
    EXPECT_EQ(mem_u32(rdram(), kOut + 32), 0x80000000u) << "-0.0";
    EXPECT_EQ(mem_f32(rdram(), kOut + 20), 1.0f);

    // 0.6 and 0.8 already have length 1, so normalising keeps them and the expected elements are
    // these numbers with only their signs changed.
    write_f32(rdram(), game::g_view_camera_mtxf.address + 8, 0.6f);
    write_f32(rdram(), game::g_view_camera_mtxf.address + 40, 0.8f);
    call().u32(kOut).call(game::mat4_billboard_y);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), kOut), -0.8f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), kOut + 8), 0.6f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), kOut + 32), -0.6f);
}

TEST_F(SceneMathTest, ReflectionLookAtPointsBackAtTheEye) {
    const auto look_at = [&](float tz, float uy) {
        call().u32(kOut).f32(0).f32(0).f32(0).f32(0).f32(0).f32(tz).f32(0).f32(uy).f32(0).call(
            game::lookat_reflect_set);
    };
    // The filler shows which bytes the routine leaves alone: bytes 11 to 15, 22, 23 and 27 to 31
    // must still hold 0xAA.
    for (std::uint32_t i = 0; i < 32; ++i) runtime::write_u8(rdram(), kOut + i, 0xAA);
    look_at(-10.0f, 1.0f);
    // A component of +1 is stored as 0x7F, since a signed byte cannot hold 128. The two directions
    // sit at bytes 8 to 10 and 24 to 26.
    const std::uint8_t expected[32] = {0, 0,    0, 0, 0, 0,    0,    0,    0x7F, 0,    0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                                       0, 0x80, 0, 0, 0, 0x80, 0xAA, 0xAA, 0,    0x7F, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    for (std::uint32_t i = 0; i < 32; ++i) EXPECT_EQ(mem_u8(rdram(), kOut + i), expected[i]) << "byte " << i;
    // Turning the up vector over reverses the first direction, so its x component goes from 0x7F
    // to 0x80.
    look_at(-10.0f, -1.0f);
    EXPECT_EQ(mem_u8(rdram(), kOut + 8), 0x80) << "a component of -1 gives -128";
}

// The last field is the expected outcome. The far builder's result is not read, so its cases
// always expect true.
struct NodeCase {
    const char* name;
    int kind;  // 0 plain, 1 far, 2 facing
    float position[3];
    float camera[3];
    std::uint32_t depth;
    bool built;
};

TEST_F(SceneMathTest, NodeMatricesAgreeWithTheReference) {
    // The matrix is not symmetric, so a result with rows and columns exchanged by mistake differs
    // at the 0.8 elements.
    const float rotation[3][3] = {{0.6f, 0.0f, -0.8f}, {0.0f, 1.0f, 0.0f}, {0.8f, 0.0f, 0.6f}};
    // Translations are stored times 16 in a signed 16-bit integer half: 2048 * 16 = 32768 does not
    // fit and the build is refused, while -2047.9 * 16 = -32766.4 does. The limit applies to the
    // size of the component, so -2048 is refused too. Far nodes are scaled down instead, so none
    // of them is refused.
    const NodeCase cases[] = {
        {"PlainRelativeToCamera", 0, {100.5f, -20.25f, 300.0f}, {10.0f, 5.0f, -7.0f}, 0, true},
        {"PlainBelowTheTop", 0, {100.5f, -20.25f, 300.0f}, {10.0f, 5.0f, -7.0f}, 1, true},
        {"PlainAtTheLimit", 0, {2048.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, false},
        {"PlainInsideTheLimit", 0, {-2047.9f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, true},
        {"FarAtSixteenHundred", 1, {1600.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, true},
        {"FarAtThirtyTwoHundred", 1, {3200.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, true},
        {"FarBeyondTheLimit", 1, {1000.0f, 3000.0f, -2000.0f}, {0.0f, 0.0f, 0.0f}, 0, true},
        {"FacingIsTransposed", 2, {-5.0f, 6.0f, 7.0f}, {1.0f, 1.0f, 1.0f}, 0, true},
        {"FacingAtTheLimit", 2, {0.0f, -2048.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, false},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_camera(1, c.camera[0], c.camera[1], c.camera[2]);
        set_transform(rotation, c.position[0], c.position[1], c.position[2]);
        // The marker lets a refused build prove that it left the first output word alone.
        for (std::uint32_t i = 0; i < 64; i += 4) runtime::write_u32(rdram(), kOut + i, 0xDEADBEEFu);
        const float weight = 0.75f;
        bool built = true;
        // The facing builder takes the rotation as a matrix with 16-byte rows and the position
        // through a separate pointer, so the rotation is written again in that layout.
        if (c.kind == 2) {
            for (std::uint32_t r = 0; r < 3; ++r) {
                for (std::uint32_t col = 0; col < 3; ++col)
                    write_f32(rdram(), kMatrix + 16 * r + 4 * col, rotation[r][col]);
            }
            built = call()
                        .u32(1)
                        .u32(kMatrix)
                        .u32(kTransform + 0x24)
                        .u32(kOut)
                        .f32(weight)
                        .u32(c.depth)
                        .call(game::node_mtx_build_facing) != 0;
        } else if (c.kind == 1) {
            call().u32(1).u32(kTransform).u32(kOut).f32(weight).u32(c.depth).call(game::node_mtx_build_far);
        } else {
            built = call().u32(1).u32(kTransform).u32(kOut).f32(weight).u32(c.depth).call(game::node_mtx_build) != 0;
        }
        EXPECT_EQ(built, c.built);
        if (!c.built) {
            EXPECT_EQ(mem_u32(rdram(), kOut), 0xDEADBEEFu) << "nothing written";
            continue;
        }
        double t[3];
        // The camera position is subtracted only at depth 0. Below the top the position is used as
        // it stands.
        for (int a = 0; a < 3; ++a) t[a] = c.depth == 0 ? double{c.position[a]} - c.camera[a] : c.position[a];
        double k = 1.0;
        if (c.kind == 1) {
            const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
            // Beyond 1600 the rotation and the translation shrink by the same factor. At 3200 k is
            // 0.5, so the node lands at distance 1600 with its rotation halved. Exactly 1600 stays
            // unscaled.
            if (length > 1600.0) k = 1600.0 / length;
        }
        for (std::uint32_t r = 0; r < 3; ++r) {
            for (std::uint32_t col = 0; col < 3; ++col) {
                // The facing case expects the given rotation with rows and columns exchanged.
                const double expected = (c.kind == 2 ? rotation[col][r] : rotation[r][col]) * k;
                EXPECT_NEAR(mtx_element(rdram(), kOut, r, col), expected, 1.0 / 65536) << r << col;
            }
            EXPECT_EQ(mtx_element(rdram(), kOut, r, 3), 0.0);
            // The translation is a single-precision product: 24 bits of it are exact.
            const double expected = 16.0 * t[r] * k;
            // The fixed bound of two units governs small values. The relative one takes over above
            // about 127, where 127 * 2.4e-7 reaches 2 / 65536.
            EXPECT_NEAR(mtx_element(rdram(), kOut, 3, r), expected, std::max(2.0 / 65536, std::fabs(expected) * 2.4e-7))
                << "translation " << r;
        }
        // The weight passes straight into the last element, and 0.75 is exact in 16.16.
        EXPECT_EQ(mtx_element(rdram(), kOut, 3, 3), 0.75);
    }
}

TEST_F(SceneMathTest, NegativeElementsTruncateBeforeTheSplit) {
    const float rotation[3][3] = {{-1.5f, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    set_camera(0, 0, 0, 0);
    set_transform(rotation, 0, 0, 0);
    ASSERT_NE(call().u32(0).u32(kTransform).u32(kOut).f32(1.0f).u32(0).call(game::node_mtx_build), 0u);
    // The whole value is converted first: -1.5 * 65536 = -98304 = 0xFFFE8000, which splits into
    // FFFE and 8000. Splitting the float first would put -1, or FFFF, in the integer half.
    EXPECT_EQ(mem_u32(rdram(), kOut) >> 16, 0xFFFEu);
    EXPECT_EQ(mem_u32(rdram(), kOut + 32) >> 16, 0x8000u);
}

// --- The MIPS oracle ---

std::vector<std::uint32_t> hex_words(std::istringstream& in, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) {
        std::string text;
        in >> text;
        // The number is parsed as base 16. A line that ends too early leaves the text empty, and
        // stoul then throws, so the test fails instead of comparing partial data.
        out.push_back(static_cast<std::uint32_t>(std::stoul(text, nullptr, 16)));
    }
    return out;
}

class MipsOracle : public SceneMathTest {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the null path is never opened.
        if (kOracle == nullptr) GTEST_SKIP() << "mips-linux-gnu-gcc or qemu-mips not found";
    }
};

TEST_F(MipsOracle, SceneMathAgreesBitForBit) {
    std::ifstream file(kOracle);
    std::vector<std::string> differences;
    int lines = 0;
    // Each line holds an operation, its inputs, a colon and the expected words. The count is
    // raised in the loop header, so a line left through continue is counted as well.
    for (std::string line; std::getline(file, line); ++lines) {
        std::istringstream in(line);
        std::string op, colon;
        in >> op;
        std::vector<std::uint32_t> expected, actual;
        if (op == "arc0" || op == "arc1") {
            const float x = from_bits(hex_words(in, 1)[0]);
            in >> colon;
            expected = hex_words(in, 1);
            // The digit in the operation's name is the cosine flag.
            actual = {bits_of(arc(x, op == "arc1"))};
        } else if (op == "rotation") {
            const auto m = hex_words(in, 9);
            in >> colon;
            expected = hex_words(in, 16);
            // Only the upper 3x3 is refreshed. Whatever the fourth row and column still hold does
            // not matter, as the conversion ignores them.
            for (std::uint32_t i = 0; i < 9; ++i)
                runtime::write_u32(rdram(), kMatrix + 16 * (i / 3) + 4 * (i % 3), m[i]);
            call().u32(kMatrix).u32(kOut).call(game::mat4_rotation_to_mtx);
            for (std::uint32_t i = 0; i < 16; ++i) actual.push_back(mem_u32(rdram(), kOut + 4 * i));
        } else if (op == "node0" || op == "node1" || op == "node2") {
            const auto m = hex_words(in, 9);
            const auto pos = hex_words(in, 3);
            const auto cam = hex_words(in, 3);
            const std::uint32_t weight = hex_words(in, 1)[0];
            // The depth is read as a decimal number, unlike the words before it, which are
            // hexadecimal bit patterns.
            std::uint32_t depth = 0;
            in >> depth >> colon;
            // The first of the 17 words is the builder's result and the other 16 are the output
            // matrix.
            expected = hex_words(in, 17);
            float rotation[3][3];
            for (std::uint32_t i = 0; i < 9; ++i) rotation[i / 3][i % 3] = from_bits(m[i]);
            set_transform(rotation, from_bits(pos[0]), from_bits(pos[1]), from_bits(pos[2]));
            set_camera(2, from_bits(cam[0]), from_bits(cam[1]), from_bits(cam[2]));
            // Cleared before each case so that words a refused build leaves unwritten hold zero
            // and not the previous line's matrix.
            for (std::uint32_t i = 0; i < 64; i += 4) runtime::write_u32(rdram(), kOut + i, 0);
            // Stays 1 for the far builder, whose result is not read, so its oracle lines must
            // begin with 1 too.
            std::uint32_t ok = 1;
            if (op == "node0") {
                // The weight is passed as its raw word, which keeps the bit pattern of the file.
                ok = call().u32(2).u32(kTransform).u32(kOut).u32(weight).u32(depth).call(game::node_mtx_build);
            } else if (op == "node1") {
                call().u32(2).u32(kTransform).u32(kOut).u32(weight).u32(depth).call(game::node_mtx_build_far);
            } else {
                for (std::uint32_t i = 0; i < 9; ++i)
                    runtime::write_u32(rdram(), kMatrix + 16 * (i / 3) + 4 * (i % 3), m[i]);
                ok = call()
                         .u32(2)
                         .u32(kMatrix)
                         .u32(kTransform + 0x24)
                         .u32(kOut)
                         .u32(weight)
                         .u32(depth)
                         .call(game::node_mtx_build_facing);
            }
            actual.push_back(ok);
            for (std::uint32_t i = 0; i < 16; ++i) actual.push_back(mem_u32(rdram(), kOut + 4 * i));
        } else if (op == "lookat") {
            const auto v = hex_words(in, 9);
            in >> colon;
            expected = hex_words(in, 6);
            auto c = call().u32(kOut);
            for (std::uint32_t word : v) c.u32(word);
            c.call(game::lookat_reflect_set);
            // Only the two directions of three bytes each are compared, at 8 and at 24.
            for (std::uint32_t offset : {8u, 9u, 10u, 24u, 25u, 26u}) actual.push_back(mem_u8(rdram(), kOut + offset));
        } else if (op == "billboard") {
            const auto v = hex_words(in, 2);
            in >> colon;
            expected = hex_words(in, 9);
            runtime::write_u32(rdram(), game::g_view_camera_mtxf.address + 8, v[0]);
            runtime::write_u32(rdram(), game::g_view_camera_mtxf.address + 40, v[1]);
            call().u32(kOut).call(game::mat4_billboard_y);
            // Steps through three words in each 16-byte row and leaves out the fourth column.
            for (std::uint32_t i = 0; i < 9; ++i) actual.push_back(mem_u32(rdram(), kOut + 16 * (i / 3) + 4 * (i % 3)));
        } else {
            // An unknown operation counts as a difference, so a changed file format fails the test
            // and is not skipped silently.
            differences.push_back("unknown line: " + line);
            continue;
        }
        // Whole words are compared, so even 0.0 against -0.0 is a difference.
        if (actual != expected) differences.push_back(line);
    }
    // A file that is empty or cannot be opened produces no differences at all, so the line count
    // is what makes the test fail then.
    EXPECT_GT(lines, 1400);
    EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first: " << differences.front();
}

}  // namespace
}  // namespace render_test
