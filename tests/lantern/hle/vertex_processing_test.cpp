// Vertex loads and triangles against a double-precision reference of the console's maths: the
// fixed-point matrices as loaded, clip space, the viewport and the perspective divide, texture
// coordinates, culling, winding and modified vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "tests/support/renderer/lantern_scene.h"

namespace {

using namespace test_support;

using Matrix = GuestMatrix;

// With row vectors, as used here, the left matrix applies first: multiply(model, projection) takes
// a vertex from model space to clip space.
Matrix multiply(const Matrix& a, const Matrix& b) {
    // Must start at zero, since the inner loop adds to it.
    Matrix out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) out[i][j] += a[i][k] * b[k][j];
        }
    }
    return out;
}

// What the console holds after the matrix went through 16.16 fixed point.
Matrix quantized(const Matrix& m) {
    Matrix out{};
    // Rounds each element to the nearest 1/65536: 0.7 becomes 45875 / 65536, about 0.699997. The
    // reference works with these values because the renderer reads its matrices from fixed point,
    // and the exact ones would add an error of their own.
    for (int i = 0; i < 16; ++i) out[i / 4][i % 4] = std::lround(m[i / 4][i % 4] * 65536.0) / 65536.0;
    return out;
}

Matrix perspective(double fovY, double aspect, double nearPlane, double farPlane) {
    // The angle is in radians; 1.0 gives f = 1 / tan(0.5), about 1.83.
    const double f = 1.0 / std::tan(fovY / 2);
    // Laid out for row vectors: the -1 at the end of the third row makes w = -z, so points in
    // front of the viewer have negative z and positive w. At z = -nearPlane, z / w comes to -1,
    // and at z = -farPlane to 1.
    return {{{f / aspect, 0, 0, 0},
             {0, f, 0, 0},
             {0, 0, (nearPlane + farPlane) / (nearPlane - farPlane), -1},
             {0, 0, 2 * nearPlane * farPlane / (nearPlane - farPlane), 0}}};
}

Matrix modelMatrix(double angle, double scale, double tx, double ty, double tz) {
    // The scale is folded into the sine and cosine. The matrix turns about the y axis, scales
    // evenly, and then translates by its last row.
    const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    return {{{c, 0, -s, 0}, {0, scale, 0, 0}, {s, 0, c, 0}, {tx, ty, tz, 1}}};
}

void expectNear(float actual, double expected, const char* what) {
    // The tolerance is 1e-4 up to a magnitude of 1 and relative beyond it: 0.03 for an expected
    // 300. Single-precision results could not hold a fixed bound at large clip values.
    EXPECT_NEAR(actual, expected, 1e-4 * std::max(1.0, std::fabs(expected))) << what;
}

// The vertex's clip position (in the reference's double precision) and its screen position
// under the scene's viewport (scale 160, 120, 511/1024 and the same translate; screen y grows
// downward) against draw-data vertex `index`.
void expectTransformed(const Lantern::DrawData& data, std::size_t index, const GuestVertex& vertex, const Matrix& mvp) {
    const double in[4] = {double(vertex.x), double(vertex.y), double(vertex.z), 1.0};
    double clip[4] = {};
    for (int j = 0; j < 4; ++j) {
        // Row vector times matrix: component k of the vertex scales row k, so the translation in
        // row 3 enters through the 1.0.
        for (int k = 0; k < 4; ++k) clip[j] += in[k] * mvp[k][j];
    }
    for (int j = 0; j < 4; ++j) expectNear(data.transformedPositions[index][j], clip[j], "clip");
    expectNear(data.screenPositions[index][0], clip[0] / clip[3] * 160.0 + 160.0, "screen x");
    // The negated w turns y over: clip y / w = 1 is the top of the screen at 0, and -1 is the
    // bottom at 240.
    expectNear(data.screenPositions[index][1], clip[1] / -clip[3] * 120.0 + 120.0, "screen y");
    // z / w from -1 to 1 maps to 0 up to 1022 / 1024, so depth stays just below 1.
    expectNear(data.screenPositions[index][2], clip[2] / clip[3] * (511.0 / 1024) + 511.0 / 1024, "depth");
}

TEST(VertexProcessing, ClipAndScreenPositionsMatchADoublePrecisionReference) {
    LanternScene scene;
    const Matrix projection = perspective(1.0, 4.0 / 3.0, 10.0, 5000.0);
    // The translation of -400 in z keeps the three vertices in front of the viewer with w well
    // above zero, so the divides in expectTransformed are well conditioned.
    const Matrix model = modelMatrix(0.7, 1.5, 30.0, -20.0, -400.0);
    writeFixedMatrix(scene.rdram(), scene::kProjection, projection);
    writeFixedMatrix(scene.rdram(), scene::kModel, model);
    const std::vector<GuestVertex> vertices = {{-100, -50, 30, 64, 96, 0, 0, 0, 0},
                                               {120, 80, -60, -32, 640, 0, 0, 0, 0},
                                               {0, 150, 10, 2000, -300, 0, 0, 0, 0}};
    writeVertices(scene.rdram(), scene::kVertices, vertices);
    scene.frameSetUp().texture(0x8000, 0x4000, 0, 0, true).vertex(scene::kVertices, 3, 0).end();
    ASSERT_TRUE(scene.run());

    const Lantern::DrawData& data = scene.harness.workload().drawData;
    ASSERT_EQ(data.transformedPositions.size(), 3u);
    // Each matrix is rounded before the product, as each is loaded by itself; rounding the product
    // would give other low digits.
    const Matrix mvp = multiply(quantized(model), quantized(projection));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        SCOPED_TRACE(i);
        expectTransformed(data, i, vertices[i], mvp);
        // 10.5 coordinates times 0.16 scales.
        EXPECT_FLOAT_EQ(data.srcTc[2 * i], float(vertices[i].s * 0x8000 / 2097152.0));
        // 2097152 is 32 * 65536, for the five fraction bits of the coordinate and the sixteen of
        // the scale. The first vertex has t = 96, which is 3 texels, times a quarter: 0.75.
        EXPECT_FLOAT_EQ(data.srcTc[2 * i + 1], float(vertices[i].t * 0x4000 / 2097152.0));
    }
    EXPECT_EQ(scene.harness.workload().framebufferPairs[0].projections[0].type, Lantern::kProjectionPerspective);
    // The world transform is the model matrix as loaded.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(data.worldTransforms.back().m[i / 4][i % 4], float(quantized(model)[i / 4][i % 4]));
    }
}

// A second load into the same slots, under another texture scale, appends its vertices after the
// first load's in every per-vertex list, and leaves the first load's entries as they were.
TEST(VertexProcessing, ASecondLoadAppendsAfterTheFirstInEveryList) {
    LanternScene scene;
    const Matrix projection = perspective(1.0, 4.0 / 3.0, 10.0, 5000.0);
    const Matrix model = modelMatrix(-0.4, 2.0, -15.0, 25.0, -300.0);
    writeFixedMatrix(scene.rdram(), scene::kProjection, projection);
    writeFixedMatrix(scene.rdram(), scene::kModel, model);
    // The first three vertices belong to the first load and the last two to the second, so
    // position i in this list is also the expected index in the draw data.
    const std::vector<GuestVertex> vertices = {{-100, -50, 30, 64, 96, 0, 0, 0, 0},
                                               {120, 80, -60, -32, 640, 0, 0, 0, 0},
                                               {0, 150, 10, 2000, -300, 0, 0, 0, 0},
                                               {40, -90, 5, -700, 12, 0, 0, 0, 0},
                                               {-75, 20, -45, 300, -1500, 0, 0, 0, 0}};
    writeVertices(scene.rdram(), scene::kVertices, vertices);
    // Texture scales of each load, as 0.16 fractions.
    const std::uint32_t scales[2][2] = {{0x8000, 0x4000}, {0x2000, 0xC000}};
    // Both loads write from slot 0. The second reads from 3 * 16 bytes on, as a vertex takes 16
    // bytes in memory, and so replaces slots 0 and 1 while the recorded vertices 0 and 1 must
    // remain.
    scene.frameSetUp()
        .texture(uint16_t(scales[0][0]), uint16_t(scales[0][1]), 0, 0, true)
        .vertex(scene::kVertices, 3, 0)
        .texture(uint16_t(scales[1][0]), uint16_t(scales[1][1]), 0, 0, true)
        .vertex(scene::kVertices + 3 * 16, 2, 0)
        .end();
    ASSERT_TRUE(scene.run());

    const Lantern::DrawData& data = scene.harness.workload().drawData;
    ASSERT_EQ(data.transformedPositions.size(), 5u);
    ASSERT_EQ(data.screenPositions.size(), 5u);
    // Two floats a vertex, where the position lists have one element each.
    ASSERT_EQ(data.srcTc.size(), 10u);
    const Matrix mvp = multiply(quantized(model), quantized(projection));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        SCOPED_TRACE(i);
        expectTransformed(data, i, vertices[i], mvp);
        // Vertex 3 is the first under the second scale: s = -700 is -21.875 texels, times 0x2000 /
        // 65536 = 0.125 gives about -2.734. Under the first scale it would be -10.94.
        const std::uint32_t* scale = scales[i < 3 ? 0 : 1];
        EXPECT_FLOAT_EQ(data.srcTc[2 * i], float(vertices[i].s * double(scale[0]) / 2097152.0));
        EXPECT_FLOAT_EQ(data.srcTc[2 * i + 1], float(vertices[i].t * double(scale[1]) / 2097152.0));
    }
}

// Puts one triangle in guest memory before each test. Tests draw it through run(), or write other
// vertices or lists over the same scene.
class Triangles : public ::testing::Test {
protected:
    Triangles() {
        // Triangle 0-1-2 faces away from the viewer once y is flipped onto the screen.
        writeVertices(
            scene_.rdram(), scene::kVertices,
            {{-50, 50, 0, 0, 0, 10, 20, 30, 40}, {50, 50, 0, 0, 0, 0, 0, 0, 0}, {0, -50, 0, 0, 0, 0, 0, 0, 0}});
    }
    const Lantern::Workload& run(std::uint32_t cull) {
        GbiWriter list = scene_.frameSetUp();
        // The first argument of geometryMode is the bits to clear, the second the bits to set.
        list.geometryMode(0, cull).vertex(scene::kVertices, 3, 0).triangle(0, 1, 2).end();
        // An ASSERT would not compile here, as it returns without a value; the check is recorded
        // and the caller goes on with the workload.
        EXPECT_TRUE(scene_.run());
        // A reference to the harness's own workload, not a copy: resetting that workload empties
        // what the caller holds.
        return scene_.harness.workload();
    }
    LanternScene scene_;
};

TEST_F(Triangles, CullingDecidesWhatIsRecordedAndWhatGrowsThePairArea) {
    struct Case {
        const char* name;
        std::uint32_t cull;
        std::vector<std::uint32_t> faces;
        std::uint32_t triangles;
        bool grows;
    };
    // The triangle faces away, so culling front faces keeps it, with its indices in reverse order.
    // Culling back faces still records it but leaves the pair's area null.
    const Case cases[] = {
        {"no culling", 0, {0, 1, 2}, 1, true},
        {"back faces culled: recorded, but the back face grows nothing", kGCullBack, {0, 1, 2}, 1, false},
        {"front faces culled: the winding is reversed and the face is kept", kGCullFront, {2, 1, 0}, 1, true},
        {"both culled: nothing at all", kGCullBoth, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one scene, so the open draw call's count and the workload are cleared
        // first; otherwise the indices and area of the case before would count towards this one.
        scene_.harness.state->drawCall.triangleCount = 0;
        scene_.harness.ring.workload(scene_.harness.ring.cursor).reset();
        const Lantern::Workload& frame = run(c.cull);
        EXPECT_EQ(frame.drawData.srcFaceIndices, c.faces);
        // Read from the state, not the workload: the list ends with the draw call still open, and
        // its triangles are counted there.
        EXPECT_EQ(scene_.harness.state->drawCall.triangleCount, c.triangles);
        const Lantern::FramebufferPair& pair = frame.framebufferPairs[frame.currentFramebufferPairIndex()];
        EXPECT_EQ(!pair.drawColorArea.isNull(), c.grows);
        // Repeated after the checks because no further pass clears the count when the last case is
        // done.
        scene_.harness.state->drawCall.triangleCount = 0;
    }
}

TEST_F(Triangles, TheDrawnAreaIsTheCornersTruncatedDownAndCeiledUpInQuarterPixels) {
    // On screen, every corner between two pixels on both axes.
    writeFixedMatrix(scene_.rdram(), scene::kProjection,
                     {{{1.0 / 128, 0, 0, 0}, {0, 1.0 / 128, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    writeFixedMatrix(scene_.rdram(), scene::kModel, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    writeVertices(scene_.rdram(), scene::kVertices,
                  {{-51, 50, 0, 0, 0, 0, 0, 0, 0}, {49, 50, 0, 0, 0, 0, 0, 0, 0}, {3, -47, 0, 0, 0, 0, 0, 0, 0}});
    const Lantern::Workload& frame = run(0);
    const Lantern::DrawData& data = frame.drawData;
    ASSERT_EQ(data.screenPositions.size(), 3u);
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const auto& p : data.screenPositions) {
        // Guards the test's own input: on a whole pixel, rounding up and truncating agree, and the
        // check could not tell them apart.
        ASSERT_NE(std::floor(p[0]), p[0]);
        ASSERT_NE(std::floor(p[1]), p[1]);
        // The low edges are cut to a quarter pixel, but the high edges go up to a whole pixel and
        // are then expressed in quarters. Here left is 96.25 * 4 = 385 and top 73.125 * 4 = 292.5,
        // cut to 292; right is 222 * 4 = 888 for 221.25, and bottom 165 * 4 = 660 for 164.0625.
        left = std::min(left, std::trunc(double(p[0]) * 4));
        top = std::min(top, std::trunc(double(p[1]) * 4));
        right = std::max(right, std::ceil(double(p[0])) * 4);
        bottom = std::max(bottom, std::ceil(double(p[1])) * 4);
    }
    const Lantern::FramebufferPair& pair = frame.framebufferPairs[frame.currentFramebufferPairIndex()];
    EXPECT_EQ(pair.drawColorArea, Lantern::SubpixelRect(int(left), int(top), int(right), int(bottom)));
}

TEST_F(Triangles, TextureBoundsTakeTheTruncatedLowAndCeiledHighOfEveryCorner) {
    // Against double-precision rounding, saturated to 32 bits, NaN as 0; the triangle form must
    // give what its three corners give one at a time.
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* name;
        float corners[3][2];
    };
    // From 2^23 on a float has no fraction bits, and from 2^24 on it steps by two, so these values
    // lie where a rounding trick based on float arithmetic would first go wrong. The infinities
    // and 3e9 lie outside 32 bits.
    const Case cases[] = {
        {"fractions of both signs", {{1.5f, -1.5f}, {-0.25f, 3.0f}, {2.75f, 0.5f}}},
        {"whole texels", {{0.0f, 31.0f}, {-4.0f, 7.0f}, {16.0f, -2.0f}}},
        {"minus zero and tiny fractions", {{-0.0f, 1e-6f}, {-1e-6f, -0.0f}, {0.0f, 0.0f}}},
        {"around 2^23 and 2^24", {{8388607.5f, -8388607.5f}, {8388608.0f, 16777216.0f}, {-16777218.0f, 1.0f}}},
        {"saturating", {{3e9f, -3e9f}, {inf, -inf}, {0.0f, 0.0f}}},
        {"not a number", {{nan, 2.5f}, {-2.5f, nan}, {0.5f, 0.5f}}},
    };
    // Truncation is towards zero, not down: the first case has t from -1.5 to 3, and its low bound
    // is -1, not -2. The clamp comes before the cast because converting an out-of-range double to
    // an integer is undefined.
    auto model = [](float value, bool up) {
        if (std::isnan(value)) return std::int32_t(0);
        const double rounded = up ? std::ceil(double(value)) : std::trunc(double(value));
        return std::int32_t(std::clamp(rounded, -2147483648.0, 2147483647.0));
    };
    Lantern::RenderState& state = *scene_.harness.state;
    std::vector<Lantern::DrawCallTile>& tiles = scene_.harness.workload().drawData.callTiles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lantern::DrawCallTile start;
        start.valid = 1;
        // An empty range turned inside out, so the first corner replaces both the minimum and the
        // maximum.
        start.minS = start.minT = INT32_MAX;
        start.maxS = start.maxT = INT32_MIN;
        // Two equal tiles: the form taking a whole triangle extends tile 0, and the form taking
        // one corner at a time extends tile 1. tileCount stays 1 so that each form works on its
        // own tile.
        tiles.assign({start, start});
        state.drawCall.tileIndex = 0;
        state.drawCall.tileCount = 1;
        const float* const corners[3] = {c.corners[0], c.corners[1], c.corners[2]};
        state.rdp->extendTextureBounds(corners);
        state.drawCall.tileIndex = 1;
        for (const auto& corner : c.corners) state.rdp->extendTextureBounds(corner[0], corner[1]);

        std::int32_t minS = INT32_MAX, minT = INT32_MAX, maxS = INT32_MIN, maxT = INT32_MIN;
        for (const auto& corner : c.corners) {
            minS = std::min(minS, model(corner[0], false));
            minT = std::min(minT, model(corner[1], false));
            maxS = std::max(maxS, model(corner[0], true));
            maxT = std::max(maxT, model(corner[1], true));
        }
        // Both tiles are held to the same model, which also shows that the two forms agree.
        for (const Lantern::DrawCallTile& tile : tiles) {
            EXPECT_EQ(tile.minS, minS);
            EXPECT_EQ(tile.minT, minT);
            EXPECT_EQ(tile.maxS, maxS);
            EXPECT_EQ(tile.maxT, maxT);
        }
    }
    // The tiles were put in by hand and belong to no drawing command, so the draw call is left
    // without any.
    state.drawCall.tileCount = 0;
}

TEST_F(Triangles, ModifyingAUsedVertexKeepsEarlierTrianglesOnTheOldCopy) {
    GbiWriter list = scene_.frameSetUp();
    // Slots 0 and 1 are already used by the first triangle when they are modified. Offset 0x10
    // replaces the colour, and 0x18 the screen x and y, held as two 16-bit halves.
    list.vertex(scene::kVertices, 3, 0)
        .triangle(0, 1, 2)
        .modifyVertex(0, 0x10, 0xAABBCCDD)
        .modifyVertex(1, 0x18, (12 << 16) | 8)
        .triangle(0, 1, 2)
        .end();
    ASSERT_TRUE(scene_.run());
    const Lantern::DrawData& data = scene_.harness.workload().drawData;
    // Each modified slot gets a copy at the end of the lists: slot 0 becomes vertex 3 and slot 1
    // vertex 4. Slot 2 was not touched, so both triangles share vertex 2.
    EXPECT_EQ(data.srcFaceIndices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 2}));
    EXPECT_EQ(data.srcCol[0], 10) << "the first triangle keeps the old colour";
    // Colours take four bytes a vertex, so bytes 12 to 15 are those of vertex 3, the copy.
    EXPECT_EQ((std::vector<std::uint8_t>(data.srcCol.begin() + 12, data.srcCol.begin() + 16)),
              (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}));
    // One record of two words: twice the index of the new vertex 4, then the position word as the
    // command gave it.
    EXPECT_EQ(data.srcModifyPos, (std::vector<std::uint32_t>{2 * 4, (12 << 16) | 8}));
    // The position is in quarter pixels: 12 / 4 = 3 across and 8 / 4 = 2 down.
    EXPECT_FLOAT_EQ(data.screenPositions[4][0], 3.0f);
    EXPECT_FLOAT_EQ(data.screenPositions[4][1], 2.0f);
}

TEST_F(Triangles, LightingWithoutLightsAppendsOnlyTheAmbientRecord) {
    writeLight(scene_.rdram(), scene::kLights, {40, 50, 60}, {0, 0, 0});
    GbiWriter list = scene_.frameSetUp();
    // Lighting and texture generation are set together for the first load, with a light count of
    // 0, which leaves the ambient light alone.
    list.geometryMode(0, kGLighting | kGTextureGen)
        .lightCount(0)
        .light(scene::kLights, 0)
        .vertex(scene::kVertices, 3, 0);
    // Clears lighting only; texture generation stays set for the second load, whose vertices are
    // entries 3 to 5 of the per-vertex lists.
    list.geometryMode(kGLighting, 0).texture(0x8000, 0x8000, 0, 0, true).vertex(scene::kVertices, 3, 0).end();
    ASSERT_TRUE(scene_.run());
    const Lantern::DrawData& data = scene_.harness.workload().drawData;
    ASSERT_EQ(data.rspLightVector.size(), 1u);
    EXPECT_FLOAT_EQ(data.rspLightVector[0].col[0], 40 / 255.0f);
    // The ambient record is included in the count, so a vertex lit by no directional light has 1,
    // while the 0 of entry 3 below means lighting was off.
    EXPECT_EQ(data.srcLightCounts[0], 1);
    EXPECT_EQ(data.srcLookAtIndices[0] & 1, 1) << "texture generation with lighting";
    EXPECT_EQ(data.srcLookAtIndices[3], 0) << "texture generation without lighting is off";
    EXPECT_EQ(data.srcLightCounts[3], 0);
}

}  // namespace
