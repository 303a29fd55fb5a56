#pragma once

// Small builders of workloads for the frame-interpolation tests: transform groups, cameras,
// world transforms with their vertices, projections and draw calls, written straight into the
// draw data the way the display-list interpreter leaves it. Also a double-precision reference
// of a transform built from a rotation, a scale and a translation.

#include "lantern/src/gpu/interpolation/frame_interpolator.h"
#include "lantern/src/gpu/interpolation/interpolation_matcher.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace Lantern::testing {

// A transform's parts in double precision; matrices are built as scale x rotation x
// translation for row vectors.
struct Parts {
    std::array<double, 4> rotation = {0, 0, 0, 1};  // x, y, z, w
    std::array<double, 3> scale = {1, 1, 1};
    std::array<double, 3> translation = {0, 0, 0};
};

inline std::array<double, 4> axisAngle(double x, double y, double z, double angle) {
    const double length = std::sqrt(x * x + y * y + z * z);
    const double s = std::sin(angle / 2) / length;
    return {x * s, y * s, z * s, std::cos(angle / 2)};
}

inline std::array<std::array<double, 4>, 4> composeDouble(const Parts& p) {
    const auto [x, y, z, w] = p.rotation;
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                            {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                            {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    std::array<std::array<double, 4>, 4> m = {};
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++) m[row][column] = p.scale[row] * r[row][column];
    }
    for (int i = 0; i < 3; i++) m[3][i] = p.translation[i];
    m[3][3] = 1;
    return m;
}

inline Matrix4 toFloat(const std::array<std::array<double, 4>, 4>& m) {
    Matrix4 result;
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) result.m[row][column] = float(m[row][column]);
    }
    return result;
}

inline Matrix4 matrixOf(const Parts& p) { return toFloat(composeDouble(p)); }

// Parts at a weight: translation and scale linearly, rotation along the short great arc.
inline Parts blendDouble(const Parts& a, const Parts& b, double weight) {
    Parts result;
    for (int i = 0; i < 3; i++) {
        result.translation[i] = a.translation[i] + (b.translation[i] - a.translation[i]) * weight;
        result.scale[i] = a.scale[i] + (b.scale[i] - a.scale[i]) * weight;
    }
    std::array<double, 4> target = b.rotation;
    double d = 0;
    for (int i = 0; i < 4; i++) d += a.rotation[i] * target[i];
    if (d <= 0) {
        for (double& v : target) v = -v;
        d = -d;
    }
    const double theta = std::acos(std::min(1.0, d));
    double f = weight;
    if (std::sin(theta) != 0) f = std::sin(weight * theta) / std::sin(theta);
    double length = 0;
    for (int i = 0; i < 4; i++) {
        result.rotation[i] = a.rotation[i] + f * (target[i] - a.rotation[i]);
        length += result.rotation[i] * result.rotation[i];
    }
    for (double& v : result.rotation) v /= std::sqrt(length);
    return result;
}

inline Matrix4 translation(float x, float y, float z) {
    Matrix4 m = Matrix4::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

inline MatrixGroup group(int32_t id, uint8_t mode = 1) {
    MatrixGroup g;
    g.id = uint32_t(id);
    g.modeFlag = 1;
    g.pos = g.rot = g.sca = g.skew = g.persp = mode;
    g.vert = g.tc = 0;
    g.tile = 0;
    g.lookat = 0;
    g.order = 0;
    g.aspect = 0;
    return g;
}

// Four workloads of a ring, reset.
struct Scene {
    WorkloadSlots slots;

    Scene() {
        for (auto& workload : slots) {
            workload = std::make_unique<Workload>();
            workload->reset();
            workload->addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
        }
    }

    Workload& operator[](uint32_t index) { return *slots[index]; }

    static uint32_t addGroup(Workload& w, const MatrixGroup& g) {
        w.drawData.matrixGroups.push_back(g);
        return uint32_t(w.drawData.matrixGroups.size() - 1);
    }

    // A camera (view, projection) with its viewport; returns its view-projection index.
    static uint32_t addCamera(Workload& w, const Matrix4& view, const Matrix4& projection, uint32_t groupIndex,
                              uint16_t origin = 0x800) {
        DrawData& d = w.drawData;
        d.viewTransforms.push_back(view);
        d.projTransforms.push_back(projection);
        d.viewProjTransforms.push_back(multiply(view, projection));
        d.viewProjTransformGroupIndices.push_back(groupIndex);
        d.rspViewportVector.push_back({{160, 120, 511}, {160, 120, 511}});
        d.viewportClipRatios.insert(d.viewportClipRatios.end(), {1, 1, -1, -1});
        d.viewportOrigins.push_back(origin);
        return uint32_t(d.viewTransforms.size() - 1);
    }

    // A world transform and the vertices loaded under it (x, y, z and s, t each).
    static uint32_t addWorld(Workload& w, const Matrix4& matrix, uint32_t groupIndex,
                             const std::vector<std::array<float, 3>>& positions = {},
                             const std::vector<std::array<float, 2>>& texcoords = {}) {
        DrawData& d = w.drawData;
        const uint32_t index = uint32_t(d.worldTransforms.size());
        d.worldTransforms.push_back(matrix);
        d.worldTransformGroupIndices.push_back(groupIndex);
        d.worldTransformVertexIndices.push_back(uint32_t(d.srcWorldIndices.size()));
        for (size_t v = 0; v < positions.size(); v++) {
            d.srcPos.insert(d.srcPos.end(), positions[v].begin(), positions[v].end());
            const std::array<float, 2> tc = v < texcoords.size() ? texcoords[v] : std::array<float, 2>{0, 0};
            d.srcTc.insert(d.srcTc.end(), tc.begin(), tc.end());
            d.srcVel.insert(d.srcVel.end(), {0, 0, 0});
            d.srcTcVel.insert(d.srcTcVel.end(), {0, 0});
            d.srcWorldIndices.push_back(uint16_t(index));
        }
        return index;
    }

    static Projection& addProjection(Workload& w, uint32_t kind, uint32_t viewProjIndex) {
        FramebufferPair& pair = w.framebufferPairs[w.currentFramebufferPairIndex()];
        pair.addProjection(viewProjIndex, kind);
        return pair.projections[pair.projectionCount - 1];
    }

    static DrawCall& addDrawCall(Workload& w, uint32_t firstTransform, uint32_t lastTransform, uint32_t triangles = 1,
                                 uint32_t combine = 0) {
        DrawCall call;
        call.minWorldMatrix = uint16_t(firstTransform);
        call.maxWorldMatrix = uint16_t(lastTransform);
        call.triangleCount = triangles;
        call.combine = combine;
        call.scissorRect = SubpixelRect(0, 0, 320 * 4, 240 * 4);
        FramebufferPair& pair = w.framebufferPairs[w.currentFramebufferPairIndex()];
        pair.addDrawCall(call);
        w.drawCallCount++;
        Projection& projection = pair.projections[pair.projectionCount - 1];
        return projection.drawCalls[projection.drawCallCount - 1];
    }
};

// Frame `frame` of a crowd: `draws` draw calls under one camera, each with its own transform
// turning a little and moving along x, a tile and three vertices; a tenth of the transforms carry
// ids of their own. The draws share their render state in `kinds` kinds, as particles, crowds
// and track-side objects do.
inline void addCrowd(Workload& w, uint32_t frame, uint32_t draws, uint32_t kinds) {
    const uint32_t camera = Scene::addCamera(w, translation(0, 0, -10.0f - float(frame)), Matrix4::identity(),
                                             Scene::addGroup(w, group(-1)));
    Scene::addProjection(w, kProjectionPerspective, camera);
    MatrixGroup anonymous = group(-1, 2);
    anonymous.tile = 1;
    const uint32_t anonymousIndex = Scene::addGroup(w, anonymous);
    for (uint32_t d = 0; d < draws; d++) {
        uint32_t groupIndex = anonymousIndex;
        if (d % 10 == 0) groupIndex = Scene::addGroup(w, group(int32_t(100 + d), 2));
        Matrix4 world = translation(float(d % 50) + 0.1f * float(frame), float(d / 50), 0);
        world.m[0][0] = std::cos(0.01f * float(frame + d));
        world.m[0][1] = std::sin(0.01f * float(frame + d));
        world.m[1][0] = -world.m[0][1];
        world.m[1][1] = world.m[0][0];
        const uint32_t t = Scene::addWorld(w, world, groupIndex, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        DrawCall& call = Scene::addDrawCall(w, t, t, 1 + d % kinds);
        call.tileIndex = uint32_t(w.drawData.rdpTiles.size());
        call.tileCount = 1;
        RDPTile tile = {};
        tile.masks = 32;
        tile.uls = float(frame * 4);
        w.drawData.rdpTiles.push_back(tile);
        w.drawData.callTiles.push_back({});
    }
}

// Sets up and matches `current` against the matcher that holds the workload before it.
inline void matchWorkload(Scene& scene, InterpolationMatcher& current, InterpolationMatcher* previous, uint32_t index,
                          bool* tiles = nullptr, bool* lookAts = nullptr, bool* deltas = nullptr) {
    current.setup(scene.slots, &index, 1);
    bool uploaded = false, tilesChanged = false, lookAtChanged = false;
    current.match(nullptr, scene.slots, previous, nullptr, uploaded, tilesChanged, lookAtChanged);
    if (tiles != nullptr) *tiles = tilesChanged;
    if (lookAts != nullptr) *lookAts = lookAtChanged;
    if (deltas != nullptr) *deltas = uploaded;
}

}  // namespace Lantern::testing
