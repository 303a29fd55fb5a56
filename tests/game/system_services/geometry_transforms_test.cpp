// The geometry transforms with values worked by hand: the row products (also over their own
// input), projection with the near plane and the screen clamps, unprojection with the mirror
// and flip switches, and the round trip through a turned camera.
#include "game/system_services/views/geometry_transforms.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <fstream>
#include <sstream>
#include <string>

#include "game/render/viewport_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::write_f32;
using runtime::write_u16;
using Vec = std::array<float, 3>;
using Screen = std::array<std::int16_t, 2>;
namespace vp = game::viewport;

// Runs the guest's vector, projection and unprojection routines on small scenes and compares what
// they leave in guest memory. The fixture sets up viewport record 1 and a camera; project and
// unproject write their inputs to fixed addresses, call the routine and read the result back. Both
// use kScreen and kOut, so a later call replaces an earlier result. The last test reads operands
// and expected words from a text file and compares bit patterns instead of hand-worked numbers.
constexpr std::uint32_t kIn = 0x80280000u;
constexpr std::uint32_t kOut = 0x80280100u;
constexpr std::uint32_t kMatrix = 0x80280200u;
constexpr std::uint32_t kCamera = 0x80280300u;
constexpr std::uint32_t kScreen = 0x80280400u;

class GeometryTransforms : public ::testing::Test {
protected:
    GeometryTransforms() {
        test_support::GuestMachine::register_rows(game::geometry_transform_rows());
        // Record 1 goes with the 1 that project and unproject pass as first argument. The numbers
        // make the scale 320 x 0.5 = 160 across and 240 x 0.5 = 120 down.
        const std::uint32_t r = game::viewport_record(1);
        write_f32(rdram(), r + vp::kFactorX, 0.5f);
        write_f32(rdram(), r + vp::kFactorY, 0.5f);
        write_f32(rdram(), r + vp::kWidth, 320.0f);
        write_f32(rdram(), r + vp::kHeight, 240.0f);
        write_f32(rdram(), r + vp::kCentreX, 160.0f);
        write_f32(rdram(), r + vp::kCentreY, 120.0f);
        write_f32(rdram(), game::kScreenClampX, 32767.0f);
        write_f32(rdram(), game::kScreenClampY, 32767.0f);
        camera({1, 0, 0, 0, 1, 0, 0, 0, 1}, {10, 0, 0});
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void vec(std::uint32_t at, const Vec& v) {
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram(), at + 4 * i, v[i]);
    }
    Vec vec(std::uint32_t at) { return {mem_f32(rdram(), at), mem_f32(rdram(), at + 4), mem_f32(rdram(), at + 8)}; }
    void camera(const std::array<float, 9>& m, const Vec& at) {
        for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), kCamera + 4 * i, m[i]);
        // Nine matrix floats stored by rows take 36 bytes, so the position follows at 0x24.
        vec(kCamera + 0x24, at);
    }
    Screen project(const Vec& point, std::uint32_t camera_out = kOut) {
        vec(kIn, point);
        machine_.call()
            .u32(1)
            .u32(kIn)
            .u32(kCamera)
            .u32(camera_out)
            .u32(kScreen)
            .call(game::routine::project_point_to_screen);
        return {mem_s16(rdram(), kScreen), mem_s16(rdram(), kScreen + 2)};
    }
    // The casts keep the bits of negative coordinates, and the depth travels as its bit pattern in
    // an integer argument.
    Vec unproject(const Screen& s, float depth) {
        write_u16(rdram(), kScreen, static_cast<std::uint16_t>(s[0]));
        write_u16(rdram(), kScreen + 2, static_cast<std::uint16_t>(s[1]));
        machine_.call()
            .u32(1)
            .u32(kScreen)
            .u32(kCamera)
            .u32(std::bit_cast<std::uint32_t>(depth))
            .u32(kOut)
            .call(game::routine::unproject_screen_point);
        return vec(kOut);
    }

    test_support::GuestMachine machine_;
};

TEST_F(GeometryTransforms, RowProductsAlsoOverTheirOwnInput) {
    // The rows are (1, 2, 3), (4, 5, 6) and (7, 8, 9), so (1, 1, 2) gives 1 + 2 + 6 = 9, 4 + 5 +
    // 12 = 21 and 7 + 8 + 18 = 33.
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), kMatrix + 4 * i, static_cast<float>(i + 1));
    vec(kIn, {1, 1, 2});
    machine_.call().u32(kIn).u32(kOut).u32(kMatrix).call(game::routine::vec3_transform_mat3);
    EXPECT_EQ(vec(kOut), (Vec{9, 21, 33}));
    // In place: row 1 sees x = 9, row 2 sees x = 9 and y = 4 x 9 + 5 + 12 = 53.
    machine_.call().u32(kIn).u32(kIn).u32(kMatrix).call(game::routine::vec3_transform_mat3);
    EXPECT_EQ(vec(kIn), (Vec{9, 53, 7 * 9 + 8 * 53 + 18}));
}

TEST_F(GeometryTransforms, ProjectionKeepsTheNearPlaneAndClampsTheScreen) {
    struct Case {
        Vec point;
        Screen screen;
        Vec camera_space;
    };
    // Camera at x = 10 looking down z: screen = centre + size x 0.5 x (q / z), y upward.
    for (const Case& c : {Case{{20, 5, 10}, {320, 60}, {10, 5, 10}}, Case{{10, 0, -5}, {160, 120}, {0, 0, 2.5f}},
                          Case{{11, 1, 1}, {224, 72}, {1, 1, 2.5f}}, Case{{10010, 0, 10}, {32767, 120}, {10000, 0, 10}},
                          Case{{-9990, -10000, 10}, {-32768, 32767}, {-10000, -10000, 10}}}) {
        // For (11, 1, 1) the depth 1 is raised to 2.5, so sx = 160 + 160 / 2.5 = 224 and sy = 120
        // - 120 / 2.5 = 72. For x = 10010 the sum is 160 + 160 x 1000 = 160160, which stops at
        // 32767.
        EXPECT_EQ(project(c.point), c.screen) << c.point[0];
        EXPECT_EQ(vec(kOut), c.camera_space) << c.point[0];
    }
    vec(kOut, {7, 7, 7});
    project({20, 5, 10}, 0);
    EXPECT_EQ(vec(kOut), (Vec{7, 7, 7})) << "no camera-space output asked";
}

TEST_F(GeometryTransforms, AClampAboveTheHalfwordStillGivesTheLargestHalfword) {
    // With this clamp 40000 passes the float limit, so the expected 32767 has to come from the
    // step down to a halfword.
    write_f32(rdram(), game::kScreenClampX, 50000.0f);
    // sx = 160 + 160 x 249 = 40000.
    EXPECT_EQ(project({2500, 0, 10})[0], 32767);
}

TEST_F(GeometryTransforms, UnprojectionUndoesProjectionAndHonoursTheSwitches) {
    EXPECT_EQ(unproject({320, 60}, 10), (Vec{20, 5, 10}));
    struct Case {
        std::uint8_t mirror, flip;
        Vec world;
    };
    // Camera space (10, 5, 10) before the switches; the camera sits at x = 10.
    for (const Case& c : {Case{1, 0, {0, 5, 10}}, Case{0, 1, {0, -5, 10}}, Case{1, 1, {20, -5, 10}}}) {
        // Mirror negates camera-space x, flip negates both x and y. With both set x is negated
        // twice, giving 10 + 10 = 20, while y ends at -5.
        runtime::write_u8(rdram(), game::g_mirror_mode.address, c.mirror);
        runtime::write_u8(rdram(), game::g_camera_roll_flag.address, c.flip);
        EXPECT_EQ(unproject({320, 60}, 10), c.world) << int{c.mirror} << int{c.flip};
    }
    // Left on, either switch would negate axes on the way back and spoil the round trip below.
    runtime::write_u8(rdram(), game::g_mirror_mode.address, 0);
    runtime::write_u8(rdram(), game::g_camera_roll_flag.address, 0);
    // A camera turned a quarter about z, at the origin: the round trip returns the point.
    camera({0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 0});
    // The rows (0, 1, 0) and (-1, 0, 0) turn the point into (-10, -5, 10), so sx = 160 - 160 = 0
    // and sy = 120 + 60 = 180.
    const Screen s = project({5, -10, 10});
    EXPECT_EQ(s, (Screen{0, 180}));
    // The depth is read from kOut before unproject writes its own result there. Going back takes
    // the transposed matrix: applying the rows a second time would give (-5, 10, 10).
    EXPECT_EQ(unproject(s, vec(kOut)[2]), (Vec{5, -10, 10}));
}

// Bit for bit what the MIPS FPU gives for the same sums (the oracle program's lines).
TEST_F(GeometryTransforms, RowProductsAndProjectionMatchMipsBitForBit) {
#ifndef VELKOR_GEOMETRY_ORACLE
    GTEST_SKIP() << "mips-linux-gnu-gcc or qemu-mips not found";
#else
    std::ifstream in(VELKOR_GEOMETRY_ORACLE);
    int rows = 0, projections = 0;
    // Each word is the hexadecimal bit pattern of a float, so no decimal rounding comes between
    // the file and the test.
    const auto f = [](std::istringstream& line) {
        std::string word;
        line >> word;
        return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    };
    const auto bits = [&](std::uint32_t at) { return std::bit_cast<std::uint32_t>(mem_f32(rdram(), at)); };
    for (std::string text; std::getline(in, text);) {
        std::istringstream line(text);
        std::string kind;
        line >> kind;
        if (kind == "T") {
            // Braced initialisers are evaluated left to right, which keeps the words in file
            // order. Function arguments would give no such guarantee.
            Vec v{f(line), f(line), f(line)};
            for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), kMatrix + 4 * k, f(line));
            vec(kIn, v);
            machine_.call().u32(kIn).u32(kOut).u32(kMatrix).call(game::routine::vec3_transform_mat3);
            for (std::uint32_t k = 0; k < 3; ++k)
                ASSERT_EQ(bits(kOut + 4 * k), std::bit_cast<std::uint32_t>(f(line))) << text;
            ++rows;
        } else {
            const Vec point{f(line), f(line), f(line)};
            std::array<float, 9> m;
            for (float& e : m) e = f(line);
            const Vec at{f(line), f(line), f(line)};
            camera(m, at);
            const std::uint32_t r = game::viewport_record(1);
            for (const std::uint32_t field :
                 {vp::kFactorX, vp::kFactorY, vp::kWidth, vp::kHeight, vp::kCentreX, vp::kCentreY})
                write_f32(rdram(), r + field, f(line));
            const Screen s = project(point);
            for (std::uint32_t k = 0; k < 3; ++k)
                ASSERT_EQ(bits(kOut + 4 * k), std::bit_cast<std::uint32_t>(f(line))) << text;
            const float sx = f(line), sy = f(line);
            // The file's screen values are floats before the limit, so the expected halfword is
            // worked out here: 40000 becomes 32767, and -12.7 is cut towards zero to -12.
            const auto pinned = [](float v) {
                return v < -32768.0f ? -32768 : v > 32767.0f ? 32767 : static_cast<int>(v);
            };
            ASSERT_EQ(s[0], pinned(sx)) << text;
            ASSERT_EQ(s[1], pinned(sy)) << text;
            ++projections;
        }
    }
    // A file that does not open or ends early would otherwise pass with few or no comparisons.
    EXPECT_EQ(rows, 2000);
    EXPECT_EQ(projections, 2000);
#endif
}

}  // namespace
}  // namespace system_services_test
