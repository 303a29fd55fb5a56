// The matcher's pairs against those of the pairwise matcher, which compares every two calls that
// share a hash: on the interpolation scenes and on seeded random workloads of many shapes (shared
// hashes, shared and repeated ids, tiles with and without texture hashes, LookAt records, draws
// reordered, appearing and vanishing, transforms shared by calls, mirrored and far-off transforms,
// exact ties), over four frames through two alternating matchers, so that states carried from
// frame to frame take part. Every record of every frame must come out the same.

#include "lantern/src/gpu/interpolation/interpolation_matcher.h"
#include "tests/lantern/gpu/interpolation_scene.h"
#include "tests/lantern/gpu/pairwise_draw_call_matcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace Lantern {
namespace {

using testing::group;
using testing::PairwiseDrawCallMatcher;
using testing::Scene;
using testing::translation;

constexpr uint32_t Frames = 4;

// What a workload shape asks of the random frames; shares are in percent.
struct Shape {
    const char* name;
    uint32_t seed;
    uint32_t objects;     // objects that may be drawn, one draw call each
    uint32_t kinds;       // render states they share
    uint32_t cameras;     // 1 to 4: perspective, orthographic, the first one again, another one
    uint32_t maxSlots;    // transforms per call
    uint32_t ids;         // distinct ids handed out (shared between objects when few)
    uint32_t identified;  // groups with an id and order 0 (paired by id)
    uint32_t ordered;     // groups with an id and order 1 (paired by slot)
    uint32_t anonymous;   // groups of id 0; the rest have id -1
    uint32_t tiled;       // calls with tiles, half of them asking for equal textures
    uint32_t lookAts;     // calls that light their texture generation
    uint32_t shuffled;    // calls moved elsewhere in the order each frame
    uint32_t vanishing;   // objects left out of a frame
    uint32_t sharing;     // calls that draw with the transforms of the call before
    uint32_t mirrored;    // transforms whose determinant is negative
    uint32_t odd;         // transforms far off, infinite or not a number
    uint32_t repeated;    // calls of the first camera drawn again through the third, some of
                          // another kind
    float spacing;        // of the grid the objects stand on; 0 puts them all in one place
    float speed;          // of their moves per frame
    // All alike and moving alike under the first camera, which stands still, so that scores tie
    // (or nearly, when taken through the third camera).
    bool uniform = false;
};

const Shape Shapes[] = {
    // name, seed, objects, kinds, cameras, slots, ids; shares of identified, ordered, anonymous, tiled,
    // lookAts, shuffled, vanishing, sharing, mirrored, odd, repeated; spacing, speed, uniform
    {"crowd of one kind", 1, 300, 1, 1, 1, 8, 5, 5, 5, 30, 10, 10, 5, 0, 0, 0, 0, 1.0f, 0.3f},
    {"few kinds, ties on a still lattice", 2, 200, 3, 1, 1, 4, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 1.0f, 0.0f},
    {"half steps on a lattice, ties", 11, 200, 2, 1, 1, 4, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 1.0f, 0.5f, true},
    {"everything in one place", 3, 120, 2, 2, 2, 4, 10, 10, 10, 40, 20, 20, 10, 10, 10, 0, 0, 0.0f, 0.0f},
    {"many kinds, reordered", 4, 250, 40, 2, 2, 30, 10, 10, 10, 40, 20, 60, 10, 10, 5, 0, 0, 2.0f, 0.5f},
    {"multi-slot calls, shared ids", 5, 150, 5, 3, 4, 3, 15, 25, 5, 30, 10, 20, 15, 20, 5, 0, 20, 1.5f, 0.2f},
    {"appearing and vanishing", 6, 200, 6, 4, 2, 10, 10, 10, 10, 30, 20, 20, 40, 10, 5, 0, 20, 1.0f, 1.5f},
    {"far-off and invalid transforms", 7, 150, 4, 2, 2, 6, 10, 10, 5, 30, 10, 10, 10, 10, 10, 15, 0, 1.0f, 0.4f},
    {"tiles and LookAt records everywhere", 8, 150, 4, 3, 3, 6, 5, 10, 5, 90, 60, 20, 10, 10, 0, 0, 30, 1.0f, 0.3f},
    {"mirrored crowd", 9, 150, 2, 1, 1, 4, 0, 0, 0, 10, 0, 10, 10, 0, 50, 0, 0, 0.5f, 0.2f},
    {"fast movers", 10, 200, 4, 2, 2, 8, 10, 10, 5, 30, 10, 30, 10, 10, 5, 0, 0, 1.0f, 7.0f},
    {"drawn twice through a near camera", 12, 200, 2, 3, 1, 4, 0, 0, 0, 30, 20, 10, 5, 0, 0, 0, 60, 1.0f, 0.5f, true},
};

// One thing that can be drawn, the same in every frame but for where it is.
struct Object {
    uint32_t kind = 0;
    uint32_t camera = 0;
    uint32_t slots = 1;
    MatrixGroup group;
    std::array<float, 3> position = {};
    std::array<float, 3> velocity = {};
    float angle = 0.0f;
    float spin = 0.0f;
    bool mirrored = false;
    float odd = 0.0f;  // a translation that is no ordinary number, or 0
    uint32_t tiles = 0;
    RDPTile tile = {};
    float scroll = 0.0f;
    uint64_t tileHash = 0;
    bool lookAt = false;
};

class RandomFrames {
public:
    explicit RandomFrames(const Shape& shape) : shape_(shape), random_(shape.seed) { makeObjects(); }

    // Writes frame `frame` into workload `w`.
    void write(Workload& w, uint32_t frame) {
        std::vector<uint32_t> order;
        for (uint32_t i = 0; i < objects_.size(); i++) {
            if (!chance(shape_.vanishing)) order.push_back(i);
        }
        for (uint32_t i = 0; i < order.size(); i++) {
            if (chance(shape_.shuffled)) std::swap(order[i], order[pick(uint32_t(order.size()))]);
        }
        w.drawData.texcoordPeriod = {64.0f, 64.0f};
        std::vector<std::pair<uint32_t, uint32_t>> drawn;  // (object, first transform) of the first camera
        for (uint32_t camera = 0; camera < shape_.cameras; camera++) {
            const uint32_t view = addCamera(w, camera, frame);
            Scene::addProjection(w, camera == 1 ? kProjectionOrthographic : kProjectionPerspective, view);
            int32_t lastFirst = -1, lastSlots = 0;
            for (uint32_t i : order) {
                Object& object = objects_[i];
                if (object.camera != camera) continue;
                uint32_t first = 0;
                if (lastFirst >= 0 && lastSlots == int32_t(object.slots) && chance(shape_.sharing)) {
                    first = uint32_t(lastFirst);
                } else {
                    first = addTransforms(w, object, frame);
                }
                lastFirst = int32_t(first);
                lastSlots = int32_t(object.slots);
                addCall(w, object, frame, first);
                if (camera == 0) drawn.emplace_back(i, first);
            }
            if (camera != 2) continue;
            for (const auto& [i, first] : drawn) {
                if (!chance(shape_.repeated)) continue;
                Object again = objects_[i];
                if (chance(50)) again.kind = (again.kind + 1) % shape_.kinds;
                addCall(w, again, frame, first);
            }
        }
    }

private:
    bool chance(uint32_t percent) { return pick(100) < percent; }
    uint32_t pick(uint32_t count) { return std::uniform_int_distribution<uint32_t>(0, count - 1)(random_); }
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }

    void makeObjects() {
        const uint32_t side = 20;
        for (uint32_t i = 0; i < shape_.objects; i++) {
            Object o;
            o.kind = pick(shape_.kinds);
            o.camera = pick(shape_.cameras);
            o.slots = 1 + pick(shape_.maxSlots);
            const uint32_t roll = pick(100);
            int32_t id = -1;
            uint8_t order = 0;
            if (roll < shape_.identified) {
                id = int32_t(1 + pick(shape_.ids));
            } else if (roll < shape_.identified + shape_.ordered) {
                id = int32_t(1 + pick(shape_.ids));
                order = 1;
            } else if (roll < shape_.identified + shape_.ordered + shape_.anonymous) {
                id = 0;
            }
            o.group = group(id, uint8_t(1 + pick(2)));
            o.group.order = order;
            o.group.vert = uint8_t(pick(3));
            o.group.tc = uint8_t(pick(3));
            o.position = {float(i % side) * shape_.spacing, float(i / side) * shape_.spacing, 0.0f};
            o.velocity = {shape_.speed * float(int32_t(pick(3)) - 1), shape_.speed * float(pick(2)), 0.0f};
            o.angle = 0.5f * float(pick(4));
            o.spin = 0.05f * float(pick(3));
            if (shape_.uniform) {
                o.camera = 0;
                o.velocity = {-shape_.speed, 0.0f, 0.0f};
                o.angle = o.spin = 0.0f;
            }
            o.mirrored = chance(shape_.mirrored);
            if (chance(shape_.odd)) {
                const float odd[] = {1.0e30f, -1.0e25f, std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
                o.odd = odd[pick(4)];
            }
            if (chance(shape_.tiled)) {
                o.tiles = 1 + pick(2);
                o.group.tile = uint8_t(1 + pick(2));
                o.tile.fmt = int32_t(pick(2)) * 2;
                o.tile.siz = 2;
                o.tile.masks = int32_t(pick(2)) * 32;
                o.tile.maskt = 32;
                o.tile.cms = int32_t(pick(2));
                o.tile.shifts = float(pick(2));
                o.tile.uls = uniform(0.0f, 128.0f);
                o.tile.ult = uniform(0.0f, 128.0f);
                o.scroll = float(pick(3)) * 4.0f;
                o.tileHash = 1 + pick(3);
            } else {
                o.group.tile = 0;
            }
            o.lookAt = chance(shape_.lookAts);
            objects_.push_back(o);
        }
    }

    uint32_t addCamera(Workload& w, uint32_t camera, uint32_t frame) {
        // Camera 2 is camera 0 but for a difference too small to part their projections' group,
        // which still changes the last bits of scores taken through it.
        const float moving = shape_.uniform ? 0.0f : 1.0f;
        const float z = camera == 3 ? 5.0f : -10.0f - 0.5f * float(frame) * moving;
        const MatrixGroup cameraGroup = group(camera == 3 ? 9 : -1, 2);
        Matrix4 view = translation(0.1f * float(frame) * moving + 0.3f, 0, z);
        if (camera == 2) view.m[0][0] += frame % 2 == 0 ? -4.0e-7f : 4.0e-7f;
        return Scene::addCamera(w, view, Matrix4::identity(), Scene::addGroup(w, cameraGroup));
    }

    uint32_t addTransforms(Workload& w, const Object& object, uint32_t frame) {
        const uint32_t groupIndex = Scene::addGroup(w, object.group);
        uint32_t first = 0;
        for (uint32_t slot = 0; slot < object.slots; slot++) {
            const float angle = object.angle + object.spin * float(frame) + 0.3f * float(slot);
            Matrix4 m = translation(object.position[0] + object.velocity[0] * float(frame) + float(slot),
                                    object.position[1] + object.velocity[1] * float(frame), object.position[2]);
            m.m[0][0] = std::cos(angle);
            m.m[0][1] = std::sin(angle);
            m.m[1][0] = -m.m[0][1];
            m.m[1][1] = m.m[0][0];
            if (object.mirrored) m.m[2][2] = -1.0f;
            if (object.odd != 0.0f) m.m[3][slot % 3] = object.odd;
            const float s = float(frame) * 3.0f + float(slot);
            const uint32_t t =
                Scene::addWorld(w, m, groupIndex, {{float(frame), 0, 0}, {0, float(slot), 1}}, {{s, 1}, {2, s}});
            if (slot == 0) first = t;
        }
        return first;
    }

    void addCall(Workload& w, const Object& object, uint32_t frame, uint32_t first) {
        DrawData& d = w.drawData;
        DrawCall& call = Scene::addDrawCall(w, first, first + object.slots - 1, 1 + object.kind % 3, object.kind);
        call.tileIndex = uint32_t(d.rdpTiles.size());
        call.tileCount = object.tiles;
        for (uint32_t k = 0; k < object.tiles; k++) {
            RDPTile tile = object.tile;
            tile.uls += object.scroll * float(frame) + float(k);
            tile.lrs = tile.uls + 31;
            tile.ult += float(k);
            d.rdpTiles.push_back(tile);
            DrawCallTile callTile;
            callTile.hash = object.tileHash + (frame == 3 && k == 1 ? 1 : 0);
            d.callTiles.push_back(callTile);
        }
        if (object.lookAt) {
            call.geometryMode = 0x20000 | 0x40000;
            call.faceIndexStart = uint32_t(d.srcFaceIndices.size());
            const uint32_t vertex = uint32_t(d.srcLookAtIndices.size());
            d.srcFaceIndices.insert(d.srcFaceIndices.end(), {vertex, vertex, vertex});
            d.srcLookAtIndices.push_back(uint16_t(d.rspLookAtVector.size()));
            const float turn = 0.1f * float(frame) + float(object.kind);
            d.rspLookAtVector.push_back({{std::cos(turn), std::sin(turn), 0}, {0, std::cos(turn), uniform(0, 1)}});
        }
    }

    const Shape& shape_;
    std::mt19937 random_;
    std::vector<Object> objects_;
};

// Float members compared bit for bit, so that not-a-number compares too.
template <typename T>
bool sameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameDecomposition(const DecomposedMatrix& a, const DecomposedMatrix& b) {
    return sameBits(a.rotation, b.rotation) && sameBits(a.scale, b.scale) && sameBits(a.skew, b.skew) &&
           sameBits(a.translation, b.translation) && sameBits(a.perspective, b.perspective) && a.flipped == b.flipped &&
           a.valid == b.valid;
}

bool sameTransform(const TransformMatch& a, const TransformMatch& b) {
    if (a.matched != b.matched || (a.matched != 0 && a.previousIndex != b.previousIndex)) return false;
    const TransformInterpolationState& x = a.state;
    const TransformInterpolationState& y = b.state;
    return sameDecomposition(x.slots[0], y.slots[0]) && sameDecomposition(x.slots[1], y.slots[1]) &&
           sameBits(x.lastTranslationDelta, y.lastTranslationDelta) && x.currentSlot == y.currentSlot &&
           x.translationOk == y.translationOk && x.rotationOk == y.rotationOk && x.scaleOk == y.scaleOk &&
           x.skewOk == y.skewOk && x.perspectiveOk == y.perspectiveOk && x.decompositionUsable == y.decompositionUsable;
}

// What the two matchers' records say about one workload, and how many pairs they made.
struct Comparison {
    std::string difference;
    uint32_t transforms = 0, tiles = 0, lookAts = 0;
};

Comparison compareRecords(const WorkloadMatchRecord& a, const WorkloadMatchRecord& b, const DrawData& dataA,
                          const DrawData& dataB) {
    Comparison result;
    std::ostringstream out;
    auto differ = [&](const char* what, size_t index) {
        if (result.difference.empty()) {
            out << what << " " << index;
            result.difference = out.str();
        }
    };
    if (a.enabled != b.enabled || a.previousWorkload != b.previousWorkload) differ("record", 0);
    if (a.worldTransforms.size() != b.worldTransforms.size()) differ("world transform count", 0);
    for (size_t i = 0; i < std::min(a.worldTransforms.size(), b.worldTransforms.size()); i++) {
        if (!sameTransform(a.worldTransforms[i], b.worldTransforms[i])) differ("world transform", i);
        result.transforms += a.worldTransforms[i].matched;
    }
    for (size_t i = 0; i < std::min(a.viewProjTransforms.size(), b.viewProjTransforms.size()); i++) {
        if (!sameTransform(a.viewProjTransforms[i], b.viewProjTransforms[i])) differ("camera", i);
    }
    for (size_t i = 0; i < std::min(a.tiles.size(), b.tiles.size()); i++) {
        const TileMatch& x = a.tiles[i];
        const TileMatch& y = b.tiles[i];
        if (x.matched != y.matched || !sameBits(x.delta, y.delta) || !sameBits(x.previous, y.previous)) {
            differ("tile", i);
        }
        result.tiles += x.matched;
    }
    for (size_t i = 0; i < std::min(a.lookAts.size(), b.lookAts.size()); i++) {
        const LookAtMatch& x = a.lookAts[i];
        const LookAtMatch& y = b.lookAts[i];
        if (x.matched != y.matched || !sameBits(x.deltaX, y.deltaX) || !sameBits(x.deltaY, y.deltaY)) {
            differ("LookAt record", i);
        }
        result.lookAts += x.matched;
    }
    if (a.usedWorldTransforms != b.usedWorldTransforms) differ("previous world transforms taken", 0);
    if (a.usedTiles != b.usedTiles) differ("previous tiles taken", 0);
    if (a.usedLookAts != b.usedLookAts) differ("previous LookAt records taken", 0);
    if (a.positionsChanged != b.positionsChanged || a.texcoordsChanged != b.texcoordsChanged) differ("changes", 0);
    if (dataA.srcVel.size() != dataB.srcVel.size() ||
        std::memcmp(dataA.srcVel.data(), dataB.srcVel.data(), dataA.srcVel.size() * sizeof(float)) != 0 ||
        dataA.srcTcVel.size() != dataB.srcTcVel.size() ||
        std::memcmp(dataA.srcTcVel.data(), dataB.srcTcVel.data(), dataA.srcTcVel.size() * sizeof(float)) != 0) {
        differ("vertex deltas", 0);
    }
    return result;
}

using SceneWriter = std::function<void(Workload&, uint32_t frame)>;

// Four frames written by `write` (into two scenes, one per matcher pair), matched in turn by the
// matcher and by the pairwise matcher; every frame's records must agree. Returns the pairs the
// matcher made over the frames.
Comparison matchBoth(const SceneWriter& writeA, const SceneWriter& writeB) {
    Scene ours, theirs;
    InterpolationMatcher matchers[2];
    PairwiseDrawCallMatcher references[2];
    Comparison total;
    for (uint32_t frame = 0; frame < Frames; frame++) {
        writeA(ours[frame], frame);
        writeB(theirs[frame], frame);
        InterpolationMatcher& matcher = matchers[frame % 2];
        InterpolationMatcher& reference = references[frame % 2];
        bool tiles[2] = {}, lookAts[2] = {}, deltas[2] = {};
        testing::matchWorkload(ours, matcher, frame == 0 ? nullptr : &matchers[(frame + 1) % 2], frame, &tiles[0],
                               &lookAts[0], &deltas[0]);
        testing::matchWorkload(theirs, reference, frame == 0 ? nullptr : &references[(frame + 1) % 2], frame, &tiles[1],
                               &lookAts[1], &deltas[1]);
        Comparison c = compareRecords(matcher.records[frame], reference.records[frame], ours[frame].drawData,
                                      theirs[frame].drawData);
        if (tiles[0] != tiles[1] || lookAts[0] != lookAts[1] || deltas[0] != deltas[1]) c.difference += " (flags)";
        if (matcher.deltaUploads.size() != reference.deltaUploads.size()) c.difference += " (uploads)";
        if (!c.difference.empty()) {
            total.difference = "frame " + std::to_string(frame) + ": " + c.difference;
            return total;
        }
        total.transforms += c.transforms;
        total.tiles += c.tiles;
        total.lookAts += c.lookAts;
    }
    return total;
}

TEST(InterpolationMatcherPairs, RandomWorkloadsPairAsComparingEveryCallOfAHash) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        RandomFrames a(shape), b(shape);
        const Comparison result = matchBoth([&](Workload& w, uint32_t frame) { a.write(w, frame); },
                                            [&](Workload& w, uint32_t frame) { b.write(w, frame); });
        EXPECT_EQ(result.difference, "");
        // The shape must give the matchers something to pair.
        EXPECT_GT(result.transforms, shape.objects / 4);
        if (shape.tiled >= 20) {
            EXPECT_GT(result.tiles, 0u);
        }
        if (shape.lookAts >= 20) {
            EXPECT_GT(result.lookAts, 0u);
        }
    }
}

TEST(InterpolationMatcherPairs, TheCrowdPairsAsComparingEveryCallOfAHash) {
    for (const uint32_t kinds : {1u, 16u, 250u}) {
        SCOPED_TRACE(kinds);
        const SceneWriter crowd = [&](Workload& w, uint32_t frame) { testing::addCrowd(w, frame, 600, kinds); };
        const Comparison result = matchBoth(crowd, crowd);
        EXPECT_EQ(result.difference, "");
        EXPECT_EQ(result.transforms, 3 * 600u) << "every transform pairs, by id or by slot";
    }
}

}  // namespace
}  // namespace Lantern
