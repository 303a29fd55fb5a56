// The texels a texture rectangle shows. The console gives each pixel of a rectangle the
// coordinate s0 + dsdx (x - x0), t0 + dtdy (y - y0) and reads the texel it lies in; the GPU reads
// the floor of the coordinate interpolated from the rectangle's corners at its sample points
// inside the pixel: the pixel's upper-left corner at the console's size (the rectangle is placed
// half a pixel on), points further in when the picture is upscaled. The test models that
// interpolation over the corners' coordinates the renderer records and compares the texels with
// hand-worked ones at several such points, growing and falling (mirrored) along either axis.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "tests/support/renderer/lantern_scene.h"

namespace {

using namespace test_support;

struct SamplingCase {
    const char* name;
    std::int16_t s, t, dsdx, dtdy;  // 10.5 and s5.10
    std::uint32_t height;           // pixel rows of the rectangle, 16 columns wide
    std::vector<int> columns;       // the texel column of each pixel column, by hand
    std::vector<int> rows;          // the texel row of each pixel row
};

std::vector<int> counting(int from, int count, int step) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(from + i * step);
    return values;
}

// Each texel row twice, falling from `top`.
std::vector<int> twiceFalling(int top, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(top - i / 2);
    return values;
}

TEST(RectangleSampling, EachPixelShowsTheTexelOfItsUpperLeftCornersCoordinate) {
    const SamplingCase cases[] = {
        {"growing", 0, 0, 1024, 1024, 16, counting(0, 16, 1), counting(0, 16, 1)},
        {"mirrored vertically (a bottom-up image)", 0, 15 << 5, 1024, -1024, 16, counting(0, 16, 1),
         counting(15, 16, -1)},
        {"mirrored horizontally", 15 << 5, 0, -1024, 1024, 16, counting(15, 16, -1), counting(0, 16, 1)},
        {"mirrored from texel 40 on", 55 << 5, 40 << 5, -1024, -1024, 16, counting(55, 16, -1), counting(40, 16, -1)},
        // Half a texel a line from 9.5 down: 9.5, 9.0, 8.5, ... each texel row fills two lines.
        {"half a texel a line, mirrored", 0, 9 * 32 + 16, 1024, -512, 20, counting(0, 16, 1), twiceFalling(9, 20)},
    };
    for (const SamplingCase& c : cases) {
        SCOPED_TRACE(c.name);
        LanternScene scene;
        constexpr std::uint32_t kLeft = 10, kTop = 20, kWidth = 16;
        scene.frameSetUp()
            .otherModeH(20, 2, 0)  // one cycle: the lower-right edge is exclusive
            .otherModeH(12, 2, 0)  // point sampling
            .texRect(kLeft << 2, kTop << 2, (kLeft + kWidth) << 2, (kTop + c.height) << 2, 0, c.s, c.t, c.dsdx, c.dtdy)
            .end();
        ASSERT_TRUE(scene.run());
        const Lantern::DrawData& data = scene.harness.workload().drawData;
        ASSERT_EQ(data.triTcFloats.size(), 12u);
        // Vertex 0 is the upper-left corner, 1 the upper-right, 2 the lower-left.
        const float leftS = data.triTcFloats[0], topT = data.triTcFloats[1];
        const float rightS = data.triTcFloats[2], bottomT = data.triTcFloats[5];
        for (const float within : {0.0f, 0.25f, 0.5f, 0.75f, 0.875f}) {
            std::vector<int> columns, rows;
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                columns.push_back(static_cast<int>(std::floor(leftS + (rightS - leftS) * (x + within) / kWidth)));
            }
            for (std::uint32_t y = 0; y < c.height; ++y) {
                rows.push_back(static_cast<int>(std::floor(topT + (bottomT - topT) * (y + within) / c.height)));
            }
            EXPECT_EQ(columns, c.columns) << "sampled at " << within << " of each pixel";
            EXPECT_EQ(rows, c.rows) << "sampled at " << within << " of each pixel";
        }
    }
}

// Each rectangle appends its six corners (two triangles) to the three rectangle lists, after
// those of the rectangles before it: unit positions, the corners' texture coordinates (s and t
// in texels, from s0 and t0 across the width and height at dsdx and dtdy), and no colour.
TEST(RectangleSampling, RectanglesAppendTheirCornersAfterTheEarlierOnes) {
    LanternScene scene;
    scene.frameSetUp()
        .otherModeH(20, 2, 0)
        .otherModeH(12, 2, 0)
        .texRect(10 << 2, 20 << 2, 26 << 2, 36 << 2, 0, 0, 0, 1024, 1024)
        .texRect(40 << 2, 20 << 2, 48 << 2, 24 << 2, 0, 3 << 5, 5 << 5, 2048, 512)
        .end();
    ASSERT_TRUE(scene.run());
    const Lantern::DrawData& data = scene.harness.workload().drawData;
    ASSERT_EQ(data.triPosFloats.size(), 2u * 6 * 4);
    ASSERT_EQ(data.triTcFloats.size(), 2u * 6 * 2);
    ASSERT_EQ(data.triColorFloats.size(), 2u * 6 * 4);
    // Upper-left, upper-right, lower-left, lower-right, then upper-right and lower-left again.
    const float unit[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, -1}};
    // 16 x 16 pixels at one texel each from (0, 0); 8 x 4 pixels at two texels across and half a
    // texel down each from (3, 5).
    const float left[2] = {0, 3}, right[2] = {16, 19}, top[2] = {0, 5}, bottom[2] = {16, 7};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r == 0 ? "first rectangle" : "second rectangle");
        for (int i = 0; i < 6; ++i) {
            const float* position = &data.triPosFloats[(6 * r + i) * 4];
            EXPECT_EQ(position[0], unit[i][0]);
            EXPECT_EQ(position[1], unit[i][1]);
            EXPECT_EQ(position[2], 0.0f);
            EXPECT_EQ(position[3], 1.0f);
            const float* coordinate = &data.triTcFloats[(6 * r + i) * 2];
            EXPECT_FLOAT_EQ(coordinate[0], unit[i][0] < 0 ? left[r] : right[r]) << "corner " << i;
            EXPECT_FLOAT_EQ(coordinate[1], unit[i][1] > 0 ? top[r] : bottom[r]) << "corner " << i;
            for (int c = 0; c < 4; ++c) EXPECT_EQ(data.triColorFloats[(6 * r + i) * 4 + c], 0.0f);
        }
    }
}

}  // namespace
