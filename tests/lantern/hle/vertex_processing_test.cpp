// Vertex loads and triangles against a double-precision reference of the console's maths: the
// fixed-point matrices as loaded, clip space, the viewport and the perspective divide, texture
// coordinates, culling, winding and modified vertices.
#include <gtest/gtest.h>

#include <cmath>

#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "tests/support/lantern_scene.h"

namespace {

using namespace test_support;

using Matrix = GuestMatrix;

Matrix multiply(const Matrix& a, const Matrix& b) {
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
    for (int i = 0; i < 16; ++i) out[i / 4][i % 4] = std::lround(m[i / 4][i % 4] * 65536.0) / 65536.0;
    return out;
}

Matrix perspective(double fovY, double aspect, double nearPlane, double farPlane) {
    const double f = 1.0 / std::tan(fovY / 2);
    return {{{f / aspect, 0, 0, 0},
             {0, f, 0, 0},
             {0, 0, (nearPlane + farPlane) / (nearPlane - farPlane), -1},
             {0, 0, 2 * nearPlane * farPlane / (nearPlane - farPlane), 0}}};
}

Matrix modelMatrix(double angle, double scale, double tx, double ty, double tz) {
    const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    return {{{c, 0, -s, 0}, {0, scale, 0, 0}, {s, 0, c, 0}, {tx, ty, tz, 1}}};
}

void expectNear(float actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, 1e-4 * std::max(1.0, std::fabs(expected))) << what;
}

TEST(VertexProcessing, ClipAndScreenPositionsMatchADoublePrecisionReference) {
    LanternScene scene;
    const Matrix projection = perspective(1.0, 4.0 / 3.0, 10.0, 5000.0);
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
    const Matrix mvp = multiply(quantized(model), quantized(projection));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        SCOPED_TRACE(i);
        const double in[4] = {double(vertices[i].x), double(vertices[i].y), double(vertices[i].z), 1.0};
        double clip[4] = {};
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) clip[j] += in[k] * mvp[k][j];
        }
        for (int j = 0; j < 4; ++j) expectNear(data.transformedPositions[i][j], clip[j], "clip");
        // Viewport scale 160, 120, 511/1024 and the same translate; screen y grows downward.
        expectNear(data.screenPositions[i][0], clip[0] / clip[3] * 160.0 + 160.0, "screen x");
        expectNear(data.screenPositions[i][1], clip[1] / -clip[3] * 120.0 + 120.0, "screen y");
        expectNear(data.screenPositions[i][2], clip[2] / clip[3] * (511.0 / 1024) + 511.0 / 1024, "depth");
        // 10.5 coordinates times 0.16 scales.
        EXPECT_FLOAT_EQ(data.srcTc[2 * i], float(vertices[i].s * 0x8000 / 2097152.0));
        EXPECT_FLOAT_EQ(data.srcTc[2 * i + 1], float(vertices[i].t * 0x4000 / 2097152.0));
    }
    EXPECT_EQ(scene.harness.workload().framebufferPairs[0].projections[0].type, Lantern::kProjectionPerspective);
    // The world transform is the model matrix as loaded.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(data.worldTransforms.back().m[i / 4][i % 4], float(quantized(model)[i / 4][i % 4]));
    }
}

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
        list.geometryMode(0, cull).vertex(scene::kVertices, 3, 0).triangle(0, 1, 2).end();
        EXPECT_TRUE(scene_.run());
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
    const Case cases[] = {
        {"no culling", 0, {0, 1, 2}, 1, true},
        {"back faces culled: recorded, but the back face grows nothing", kGCullBack, {0, 1, 2}, 1, false},
        {"front faces culled: the winding is reversed and the face is kept", kGCullFront, {2, 1, 0}, 1, true},
        {"both culled: nothing at all", kGCullBoth, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_.harness.state->drawCall.triangleCount = 0;
        scene_.harness.ring.workload(scene_.harness.ring.cursor).reset();
        const Lantern::Workload& frame = run(c.cull);
        EXPECT_EQ(frame.drawData.srcFaceIndices, c.faces);
        EXPECT_EQ(scene_.harness.state->drawCall.triangleCount, c.triangles);
        const Lantern::FramebufferPair& pair = frame.framebufferPairs[frame.currentFramebufferPairIndex()];
        EXPECT_EQ(!pair.drawColorArea.isNull(), c.grows);
        scene_.harness.state->drawCall.triangleCount = 0;
    }
}

TEST_F(Triangles, ModifyingAUsedVertexKeepsEarlierTrianglesOnTheOldCopy) {
    GbiWriter list = scene_.frameSetUp();
    list.vertex(scene::kVertices, 3, 0)
        .triangle(0, 1, 2)
        .modifyVertex(0, 0x10, 0xAABBCCDD)
        .modifyVertex(1, 0x18, (12 << 16) | 8)
        .triangle(0, 1, 2)
        .end();
    ASSERT_TRUE(scene_.run());
    const Lantern::DrawData& data = scene_.harness.workload().drawData;
    EXPECT_EQ(data.srcFaceIndices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 2}));
    EXPECT_EQ(data.srcCol[0], 10) << "the first triangle keeps the old colour";
    EXPECT_EQ((std::vector<std::uint8_t>(data.srcCol.begin() + 12, data.srcCol.begin() + 16)),
              (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(data.srcModifyPos, (std::vector<std::uint32_t>{2 * 4, (12 << 16) | 8}));
    EXPECT_FLOAT_EQ(data.screenPositions[4][0], 3.0f);
    EXPECT_FLOAT_EQ(data.screenPositions[4][1], 2.0f);
}

TEST_F(Triangles, LightingWithoutLightsAppendsOnlyTheAmbientRecord) {
    writeLight(scene_.rdram(), scene::kLights, {40, 50, 60}, {0, 0, 0});
    GbiWriter list = scene_.frameSetUp();
    list.geometryMode(0, kGLighting | kGTextureGen)
        .lightCount(0)
        .light(scene::kLights, 0)
        .vertex(scene::kVertices, 3, 0);
    list.geometryMode(kGLighting, 0).texture(0x8000, 0x8000, 0, 0, true).vertex(scene::kVertices, 3, 0).end();
    ASSERT_TRUE(scene_.run());
    const Lantern::DrawData& data = scene_.harness.workload().drawData;
    ASSERT_EQ(data.rspLightVector.size(), 1u);
    EXPECT_FLOAT_EQ(data.rspLightVector[0].col[0], 40 / 255.0f);
    EXPECT_EQ(data.srcLightCounts[0], 1);
    EXPECT_EQ(data.srcLookAtIndices[0] & 1, 1) << "texture generation with lighting";
    EXPECT_EQ(data.srcLookAtIndices[3], 0) << "texture generation without lighting is off";
    EXPECT_EQ(data.srcLightCounts[3], 0);
}

}  // namespace
