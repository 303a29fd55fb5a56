// Pairing what a workload draws with what the workload before it drew: projection groups,
// transforms by id, by slot and by score, texture tiles with their scroll deltas, LookAt
// records, cameras, and the vertex and texcoord deltas queued for upload.

#include "lantern/src/gpu/interpolation/interpolation_matcher.h"
#include "tests/lantern/gpu/interpolation_scene.h"
#include "tests/lantern/gpu/pairwise_draw_call_matcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Lantern {
namespace {

using testing::group;
using testing::matchWorkload;
using testing::Scene;
using testing::translation;

// Two workloads (slots 0 and 1), each with one perspective camera of id -1.
struct TwoFrames : ::testing::Test {
    Scene scene;
    // Each matcher keeps the result for one workload: first for slot 0, second for slot 1, which
    // looks up its partners in first.
    InterpolationMatcher first, second;
    // View-projection index of each workload's camera, kept so that a test can hang more
    // projections on the same camera.
    uint32_t camera[2] = {};

    // The projection has to exist before a test adds draw calls, because Scene::addDrawCall
    // appends to the last projection of the current framebuffer pair. A test that replaces the
    // scene must call this again by hand.
    void SetUp() override {
        for (uint32_t i = 0; i < 2; i++) {
            Workload& w = scene[i];
            const uint32_t cameraGroup = Scene::addGroup(w, group(-1));
            camera[i] = Scene::addCamera(w, Matrix4::identity(), Matrix4::identity(), cameraGroup);
            Scene::addProjection(w, kProjectionPerspective, camera[i]);
        }
    }

    // Slot 0 goes first, since matching slot 1 reads the records that first has filled in by then.
    void matchBoth() {
        matchWorkload(scene, first, nullptr, 0);
        matchWorkload(scene, second, &first, 1);
    }

    // Records are indexed by workload slot, not by position in the list given to setup, so slot 1
    // is found at 1 although second was set up with a single workload.
    const WorkloadMatchRecord& record() { return second.records[1]; }
};

TEST_F(TwoFrames, TransformsPairByIdEvenWhenTheirDrawCallsChanged) {
    // Id 7 in both frames, drawn with different combiners; id 9 has no partner; id 0 never pairs.
    for (uint32_t i = 0; i < 2; i++) {
        Workload& w = scene[i];
        // A fresh workload already has a transform at index 0, so this one gets index 1 in both
        // frames and the id 0 transform below gets index 2.
        const uint32_t seven = Scene::addWorld(w, translation(float(i), 0, 0), Scene::addGroup(w, group(7)));
        Scene::addDrawCall(w, seven, seven, 1, 100 + i);
        const uint32_t zero = Scene::addWorld(w, translation(0, 0, 0), Scene::addGroup(w, group(0)));
        Scene::addDrawCall(w, zero, zero);
    }
    const uint32_t nine = Scene::addWorld(scene[1], translation(0, 0, 0), Scene::addGroup(scene[1], group(9)));
    matchBoth();

    const WorkloadMatchRecord& r = record();
    ASSERT_EQ(r.enabled, 1);
    EXPECT_EQ(r.previousWorkload, 0u);
    EXPECT_EQ(r.worldTransforms[1].matched, 1);
    EXPECT_EQ(r.worldTransforms[1].previousIndex, 1u);
    EXPECT_EQ(r.worldTransforms[2].matched, 0) << "id 0 is never interpolated";
    EXPECT_EQ(r.worldTransforms[nine].matched, 0) << "no partner";
    // The id 9 transform, at index 3, failed to pair too but is not listed: the list is for
    // transforms whose id cannot identify them, not for those left without a partner.
    EXPECT_EQ(r.unidentifiedTransforms, std::vector<uint32_t>{2});
    EXPECT_EQ(r.transformIds.count(7), 1u);
}

TEST_F(TwoFrames, SlotPairingNeedsEqualDrawCallsAndAnOrderedGroup) {
    struct Case {
        const char* name;
        int32_t id;
        uint8_t order;
        // Combine value of the earlier frame's call. The later frame uses 5, so 6 is what makes
        // the two calls differ.
        uint32_t previousCombine;
        bool matched;
    };
    const Case cases[] = {
        {"id -1 pairs by slot even with order 0", -1, 0, 5, true},
        {"an ordered id pairs by slot", 12, 1, 5, true},
        {"id -1 in a changed draw call has no partner", -1, 0, 6, false},
        {"id 0 never pairs", 0, 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the draw data must start empty each time; otherwise the
        // new transforms would no longer sit at indices 1 and 2.
        scene = Scene();
        SetUp();
        for (uint32_t i = 0; i < 2; i++) {
            Workload& w = scene[i];
            MatrixGroup g = group(c.id);
            g.order = c.order;
            const uint32_t index = Scene::addGroup(w, g);
            const uint32_t a = Scene::addWorld(w, translation(1, 0, 0), index);
            const uint32_t b = Scene::addWorld(w, translation(2, 0, 0), index);
            // One call spans both transforms. They share a group and therefore an id, so the id
            // alone cannot tell them apart; their place in the call's range can, which gives 1 to
            // 1 and 2 to 2.
            Scene::addDrawCall(w, a, b, 2, i == 0 ? c.previousCombine : 5);
        }
        first = {};
        second = {};
        matchBoth();
        EXPECT_EQ(record().worldTransforms[1].matched == 1, c.matched);
        EXPECT_EQ(record().worldTransforms[2].matched == 1, c.matched);
        if (c.matched) {
            EXPECT_EQ(record().worldTransforms[1].previousIndex, 1u);
            EXPECT_EQ(record().worldTransforms[2].previousIndex, 2u);
        }
    }
}

TEST_F(TwoFrames, AMirroredTransformIsNeverPairedByScore) {
    Matrix4 mirrored = translation(1, 0, 0);
    // Negating one axis turns the determinant from 1 to -1 while the translation stays the same,
    // so the two frames differ in handedness and not in position.
    mirrored.m[0][0] = -1.0f;
    for (uint32_t i = 0; i < 2; i++) {
        Workload& w = scene[i];
        const uint32_t t = Scene::addWorld(w, i == 0 ? translation(1, 0, 0) : mirrored, Scene::addGroup(w, group(-1)));
        Scene::addDrawCall(w, t, t);
    }
    matchBoth();
    EXPECT_EQ(record().worldTransforms[1].matched, 0);
}

TEST_F(TwoFrames, TheNearestCandidateWinsWhenDrawCallsRepeat) {
    // Two identical draws per frame whose transforms swapped places: scoring pairs each with
    // the one that barely moved.
    for (uint32_t i = 0; i < 2; i++) {
        Workload& w = scene[i];
        const uint32_t g = Scene::addGroup(w, group(-1));
        const uint32_t a = Scene::addWorld(w, translation(i == 0 ? 0.0f : 50.1f, 0, 0), g);
        const uint32_t b = Scene::addWorld(w, translation(i == 0 ? 50.0f : 0.1f, 0, 0), g);
        // Both calls have the same combine value and triangle count, so either call of the earlier
        // frame is a candidate for either call of the later one and the distance has to decide.
        Scene::addDrawCall(w, a, a);
        Scene::addDrawCall(w, b, b);
    }
    matchBoth();
    // Transform 1 now sits at 50.1, which is 50.1 away from the earlier transform 1 but 0.1 away
    // from the earlier transform 2. Pairing in drawing order would send both objects across the
    // scene.
    EXPECT_EQ(record().worldTransforms[1].previousIndex, 2u);
    EXPECT_EQ(record().worldTransforms[2].previousIndex, 1u);
}

TEST_F(TwoFrames, ATransformDrawnTwiceIsScoredThroughTheCamerasOfTheCallsComparedFirst) {
    // Transform A (at x 10) is drawn through two cameras of one group, in calls of two kinds;
    // so are B0 (9.5) and B1 (10.5) the frame before. Through the first camera A is as far from
    // both; through the second, which differs from the first by less than the group allows,
    // B1 is nearer. Calls are compared in the order of their hashes, and a pair is scored with
    // the cameras of the calls that offered it first: when those are the first camera's, the
    // tie goes to the lower index, B0.
    const uint32_t kinds[2] = {1, 2};
    // Finds the hash of a call of the given kind by building a throwaway scene with one such call.
    // The test needs to know which kind sorts first, and asking the matcher keeps it valid if the
    // hash function changes.
    auto keyOf = [&](uint32_t kind) {
        Scene probe;
        const uint32_t g = Scene::addGroup(probe[0], group(-1));
        Scene::addProjection(probe[0], kProjectionPerspective,
                             Scene::addCamera(probe[0], Matrix4::identity(), Matrix4::identity(), g));
        const uint32_t t = Scene::addWorld(probe[0], Matrix4::identity(), g);
        Scene::addDrawCall(probe[0], t, t, 1, kind);
        std::vector<HashedDrawCall> hashes;
        InterpolationMatcher().hashDrawCalls(probe[0], {{0, 0, 0}}, hashes);
        // The probe holds a single call, so its key is entry 0; at() throws if nothing was hashed
        // instead of reading past the end.
        return hashes.at(0).key;
    };
    // The kind with the smaller key is compared first, so its calls are the ones that fix the
    // cameras used for scoring.
    const uint32_t firstKind = keyOf(kinds[0]) < keyOf(kinds[1]) ? kinds[0] : kinds[1];
    const uint32_t secondKind = firstKind == kinds[0] ? kinds[1] : kinds[0];
    for (uint32_t i = 0; i < 2; i++) {
        Workload& w = scene[i];
        Matrix4 near = Matrix4::identity();
        // The scale is just under 1 in the earlier frame and just over 1 in the later one. Through
        // this camera A lands near 10.000004, B0 near 9.499996 and B1 near 10.499996, so B1 is
        // closer by about 0.000015. Through the fixture's identity camera both are exactly 0.5
        // away.
        near.m[0][0] += i == 0 ? -4.0e-7f : 4.0e-7f;
        const uint32_t nearCamera = Scene::addCamera(w, near, Matrix4::identity(), Scene::addGroup(w, group(-1)));
        const uint32_t g = Scene::addGroup(w, group(-1));
        std::vector<uint32_t> transforms;
        if (i == 0) {
            transforms = {Scene::addWorld(w, translation(9.5f, 0, 0), g),
                          Scene::addWorld(w, translation(10.5f, 0, 0), g)};
        } else {
            transforms = {Scene::addWorld(w, translation(10.0f, 0, 0), g)};
        }
        // These calls land in the projection made by SetUp, because the one for nearCamera has not
        // been added yet. Moving that addProjection above this line would put both kinds under the
        // same camera.
        for (uint32_t t : transforms) Scene::addDrawCall(w, t, t, 1, firstKind);
        Scene::addProjection(w, kProjectionPerspective, nearCamera);
        for (uint32_t t : transforms) Scene::addDrawCall(w, t, t, 1, secondKind);
    }
    // A second matcher, run over the same scene, that must come to the same choice; this checks
    // that the expected tie-break does not belong to one implementation alone.
    testing::PairwiseDrawCallMatcher references[2];
    matchBoth();
    matchWorkload(scene, references[0], nullptr, 0);
    matchWorkload(scene, references[1], &references[0], 1);
    // Were the cameras in separate groups, the two kinds of call would not meet in one comparison
    // and the result below would say nothing about their order.
    ASSERT_EQ(second.perspectiveGroups.size(), 1u) << "the two cameras share a group";
    EXPECT_EQ(record().worldTransforms[1].previousIndex, 1u);
    EXPECT_EQ(references[1].records[1].worldTransforms[1].previousIndex, 1u);
}

TEST_F(TwoFrames, TheScoreAddsMoveTurnAndViewDistance) {
    const Matrix4 view = translation(0, 0, -10);
    TransformInterpolationState moving;
    moving.lastTranslationDelta = {1, 0, 0, 0};
    // The object goes from x 1 to x 3 under an unchanged view, and its previous step was 1 along
    // x.
    const Float4 score = first.scoreTransformPair(translation(3, 0, 0), view, translation(1, 0, 0), view, &moving);
    EXPECT_EQ(score[3], 1.0f);
    EXPECT_FLOAT_EQ(score[0], 1.0f) << "2 moved, 1 expected from the last move";
    EXPECT_FLOAT_EQ(score[1], 0.0f);
    // The view distance is the plain 3 - 1 = 2; unlike the move in score[0], it is not reduced by
    // the step expected from the last frame.
    EXPECT_FLOAT_EQ(score[2], 2.0f);
}

TEST_F(TwoFrames, TilesScrollingThroughTheirWrapKeepTheirDelta) {
    // A tile with masks 32 (period 128) scrolls by 8 per frame: 116, 124, then 4. Three frames
    // through alternating matchers; the last difference (-120) is the wrap, not a move back.
    struct Case {
        const char* name;
        // Wrap mode along s; 1 is the clamped tile of the table. Its jump of -120 is still refused
        // because 120 is at least 2 x 32 = 64, the limit modelled in the next test.
        int32_t cms;
        uint64_t previousHash;
        uint8_t tileMode;
        bool matched;
        float delta;
    };
    const Case cases[] = {
        {"wrapping tile", 0, 42, 1, true, 8},
        {"clamped tile: no wrap test, but -120 is still too far", 1, 42, 1, true, 8},
        {"hash mode with equal hashes", 0, 42, 2, true, 8},
        {"hash mode with another texture", 0, 43, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene three;
        // Two matchers are enough for three frames: matchers[0] can be set up again for frame 2,
        // since by then frame 1 has taken what it needed from frame 0.
        InterpolationMatcher matchers[2];
        const float uls[3] = {116, 124, 4};
        for (uint32_t i = 0; i < 3; i++) {
            Workload& w = three[i];
            const uint32_t camera =
                Scene::addCamera(w, Matrix4::identity(), Matrix4::identity(), Scene::addGroup(w, group(-1)));
            Scene::addProjection(w, kProjectionPerspective, camera);
            MatrixGroup g = group(-1);
            g.tile = c.tileMode;
            const uint32_t t = Scene::addWorld(w, Matrix4::identity(), Scene::addGroup(w, g));
            // The reference is to the call stored in the projection, so the tile range set below
            // reaches the scene and not a local copy.
            DrawCall& call = Scene::addDrawCall(w, t, t);
            // Read before the tile is pushed, so that it is the index the new tile will get.
            call.tileIndex = uint32_t(w.drawData.rdpTiles.size());
            call.tileCount = 1;
            RDPTile tile = {};
            tile.masks = 32;
            tile.cms = c.cms;
            tile.uls = uls[i];
            tile.lrs = uls[i] + 31;
            w.drawData.rdpTiles.push_back(tile);
            DrawCallTile callTile;
            // The first two frames share a hash, so they pair in hash mode even when it is 43.
            // What the last case breaks is the step from frame 1 to frame 2.
            callTile.hash = i == 2 ? 42 : c.previousHash;
            w.drawData.callTiles.push_back(callTile);
        }
        bool tilesChanged = false;
        matchWorkload(three, matchers[0], nullptr, 0);
        matchWorkload(three, matchers[1], &matchers[0], 1, &tilesChanged);
        // Frame 1 left a delta of 124 - 116 = 8. Now 124 + 8 = 132 equals 4 modulo 128, so the
        // move is taken as the wrap and the 8 is kept.
        matchWorkload(three, matchers[0], &matchers[1], 2, &tilesChanged);
        const TileMatch& tile = matchers[0].records[2].tiles[0];
        EXPECT_EQ(tile.matched == 1, c.matched);
        if (!c.matched) continue;
        EXPECT_TRUE(tilesChanged);
        EXPECT_FLOAT_EQ(tile.delta[0], c.delta);
        EXPECT_FLOAT_EQ(tile.delta[2], c.delta);
        // For a matched tile this is 4 - 8 = -4, not the 124 that frame 1 really had. Blending
        // from 124 would sweep the texture backwards through almost a whole period.
        EXPECT_FLOAT_EQ(tile.previous[0], 4 - c.delta) << "drawn from where the scroll was heading";

        // Halfway between the frames the tile is drawn half a step back.
        FrameInterpolator interpolator;
        InterpolationPassParameters parameters{&three.slots, &matchers[0], &matchers[1], 0.5f, 0.0f, 1.0f};
        interpolator.processTiles(parameters);
        // With weight 0.5 and delta 8 the edges come out at 0 and 31, so the tile keeps its width
        // of 31.
        EXPECT_FLOAT_EQ(three[2].drawData.interpolatedRdpTiles[0].uls, 4 - 0.5f * c.delta);
        EXPECT_FLOAT_EQ(three[2].drawData.interpolatedRdpTiles[0].lrs, 35 - 0.5f * c.delta);
    }
}

TEST(InterpolationMatcherTiles, TheWrapTestRoundsHalvesAwayFromZeroOnAnyPeriod) {
    // One coordinate (uls) of a tile paired with `then`, the earlier match having left delta e.
    // Whether the move is the wrap is decided on lroundf of the two coordinates, equal modulo
    // 4 x masks: a model of that rule gives the delta the pairing must keep.
    struct Case {
        const char* name;
        int32_t masks;
        // Coordinate in the later frame, coordinate in the earlier frame, and the delta that the
        // earlier frame's own match had stored.
        float now, then, earlier;
    };
    const Case cases[] = {
        {"a half rounds up: 3 against 2", 32, 2.5f, 0.0f, 2.4f},
        {"a negative half rounds down: -3 against -2", 32, -2.5f, 0.0f, -2.4f},
        {"just below a half rounds to 0", 32, 0.49999997f, 0.0f, 0.0f},
        {"halves on both sides", 32, 3.5f, 1.5f, 2.5f},
        {"a period that is not a power of two", 3, 13.0f, 12.0f, -11.0f},
        {"not a power of two, off by one", 3, 13.0f, 12.0f, -10.0f},
        {"a wrap upwards", 32, 130.0f, 129.0f, -127.0f},
        {"a wrap from below zero", 32, -126.0f, -127.0f, 129.0f},
        {"no period: plain equality", 0, 5.0f, 5.0f, 0.0f},
        {"far off, where floats are whole", 1 << 20, 1.5e9f, 1.5e9f, 4194304.0f},
    };
    // The % operator keeps the sign of its left side, so a negative coordinate needs the second
    // step: -126 % 128 is -126, and adding 128 gives 2.
    auto residue = [](long value, long period) { return ((value % period) + period) % period; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long period = 4L * c.masks;
        // Rounding the sum, not its parts, is what counts: 2.5 rounds to 3 while 0 + 2.4 rounds to
        // 2, so that case is no wrap. For 0.49999997 adding 0.5 and truncating would give 1 in
        // float arithmetic, where lroundf gives 0.
        const long x = std::lroundf(c.now), y = std::lroundf(c.then + c.earlier);
        // A period of 0 must be handled apart, as a remainder by zero is undefined. For masks 3
        // the period is 12: 13 and 12 - 11 = 1 share residue 1, a wrap, while 12 - 10 = 2 does not
        // match.
        const bool wraps = period == 0 ? x == y : residue(x, period) == residue(y, period);
        const float d = c.now - c.then;
        // The earlier delta survives a wrap and also a jump of half a period or more. With masks 0
        // that limit is 0, so the earlier delta is kept whatever the difference.
        const float expected = (wraps || std::fabs(d) >= 2.0f * float(c.masks)) ? c.earlier : d;

        WorkloadMatchRecord record, previous;
        record.tiles.resize(1);
        // matchTile marks the tile as used by index, so the list has to be sized beforehand.
        record.usedTiles.assign(1, false);
        previous.tiles.resize(1);
        previous.tiles[0].delta = {c.earlier, 0.0f, 0.0f, 0.0f};
        RDPTile now = {}, then = {};
        now.masks = then.masks = c.masks;
        now.uls = c.now;
        then.uls = c.then;
        // The return value tells whether the coordinate moved, not whether a delta was stored. In
        // the far-off case both coordinates are 1.5e9, so it is false although the delta kept is
        // 4194304.
        EXPECT_EQ(InterpolationMatcher::matchTile(record, &previous, now, then, 0, 0), d != 0.0f);
        EXPECT_EQ(record.tiles[0].delta[0], expected);
        // The start position comes from the earlier delta even when a new one is stored. In the
        // first case the new delta is 2.5, yet previous is 2.5 - 2.4, about 0.1.
        EXPECT_EQ(record.tiles[0].previous[0], c.now - c.earlier);
        EXPECT_TRUE(record.usedTiles[0]);
    }
}

TEST_F(TwoFrames, TilesOfDifferentSamplingDoNotPair) {
    for (uint32_t i = 0; i < 2; i++) {
        Workload& w = scene[i];
        MatrixGroup g = group(-1);
        g.tile = 1;
        const uint32_t t = Scene::addWorld(w, Matrix4::identity(), Scene::addGroup(w, g));
        DrawCall& call = Scene::addDrawCall(w, t, t);
        call.tileIndex = 0;
        call.tileCount = 1;
        RDPTile tile = {};
        // This is the sole difference between the two frames' tiles; position, masks and hash are
        // equal.
        tile.fmt = int32_t(i);  // another texel format
        w.drawData.rdpTiles.push_back(tile);
        w.drawData.callTiles.push_back({});
    }
    matchBoth();
    EXPECT_EQ(record().tiles[0].matched, 0);
}

TEST_F(TwoFrames, LookAtRecordsOfTextureGeneratingDrawsPair) {
    for (uint32_t i = 0; i < 2; i++) {
        Workload& w = scene[i];
        const uint32_t t = Scene::addWorld(w, Matrix4::identity(), Scene::addGroup(w, group(-1)), {{0, 0, 0}});
        w.drawData.srcLookAtIndices.push_back(0);
        // One triangle that names the single vertex three times, to go with the draw call's
        // triangle count of 1.
        w.drawData.srcFaceIndices.insert(w.drawData.srcFaceIndices.end(), {0, 0, 0});
        // Between the frames x goes from 1 to 2 and y from 2 to 4, which gives the deltas of 1 and
        // 2 checked below.
        w.drawData.rspLookAtVector.push_back({{1.0f + i, 0, 0}, {0, 2.0f + 2 * i, 0}});
        DrawCall& call = Scene::addDrawCall(w, t, t);
        call.geometryMode = 0x20000 | 0x40000;
    }
    bool lookAtChanged = false;
    matchWorkload(scene, first, nullptr, 0);
    matchWorkload(scene, second, &first, 1, nullptr, &lookAtChanged);
    ASSERT_TRUE(lookAtChanged);
    const LookAtMatch& lookAt = record().lookAts[0];
    ASSERT_EQ(lookAt.matched, 1);
    EXPECT_FLOAT_EQ(lookAt.deltaX[0], 1.0f);
    EXPECT_FLOAT_EQ(lookAt.deltaY[1], 2.0f);

    FrameInterpolator interpolator;
    InterpolationPassParameters parameters{&scene.slots, &second, &first, 0.25f, 0.0f, 1.0f};
    interpolator.processVectorPairs(parameters);
    // At weight 0.25 the remaining three quarters of the delta are taken off the current value: 2
    // - 0.75 = 1.25, and for y 4 - 1.5 = 2.5.
    EXPECT_FLOAT_EQ(scene[1].drawData.interpolatedLookAtVector[0].x[0], 2.0f - 0.75f * 1.0f);
    EXPECT_FLOAT_EQ(scene[1].drawData.interpolatedLookAtVector[0].y[1], 4.0f - 0.75f * 2.0f);
}

TEST_F(TwoFrames, VertexAndTexcoordDeltasAreQueuedOncePerWorkload) {
    // Set on the later workload alone. The step in s is 2 - 62 = -60, and adding the period of 64
    // gives 4; a period of 0 leaves t without wrapping.
    scene[1].drawData.texcoordPeriod = {64.0f, 0.0f};
    for (uint32_t i = 0; i < 2; i++) {
        Workload& w = scene[i];
        MatrixGroup g = group(5);
        g.vert = 1;
        g.tc = 1;
        const uint32_t index = Scene::addGroup(w, g);
        const float x = i == 0 ? 1.0f : 3.0f;
        const float s = i == 0 ? 62.0f : 2.0f;  // crosses the period: a step of +4, not -60
        Scene::addWorld(w, Matrix4::identity(), index, {{x, 0, 0}, {x, 1, 0}}, {{s, 0}, {s, 8}});
        MatrixGroup other = group(6);
        // This group turns on vertex deltas but leaves tc at 0, so its texcoord deltas must stay
        // at the zeros that addWorld wrote.
        other.vert = 1;
        // No draw calls are added in this test, so the transforms can pair through ids 5 and 6
        // alone.
        Scene::addWorld(w, Matrix4::identity(), Scene::addGroup(w, other), {{x * 2, 0, 0}});
    }
    bool uploaded = false;
    matchWorkload(scene, first, nullptr, 0);
    matchWorkload(scene, second, &first, 1, nullptr, nullptr, &uploaded);

    const DrawData& d = scene[1].drawData;
    // Three floats per vertex: the two vertices of id 5 move by 3 - 1 = 2 and the one of id 6 by 6
    // - 2 = 4.
    EXPECT_EQ(d.srcVel, (std::vector<float>{2, 0, 0, 2, 0, 0, 4, 0, 0}));
    EXPECT_EQ(d.srcTcVel, (std::vector<float>{4, 0, 4, 0, 0, 0}));
    ASSERT_TRUE(uploaded);
    ASSERT_EQ(second.deltaUploads.size(), 2u) << "one record per list, not per transform";
    EXPECT_EQ(second.deltaUploads[0].destination, &scene[1].drawBuffers[DrawBuffer::srcVel]);
    // The upload record points into the workload's own vector instead of holding a copy, so srcVel
    // must not be resized or freed while the record is in use.
    EXPECT_EQ(second.deltaUploads[0].data, d.srcVel.data());
    // The end is counted in floats: 3 vertices x 3 here, and 3 x 2 for the texcoords.
    EXPECT_EQ(second.deltaUploads[0].end, 9u);
    EXPECT_EQ(second.deltaUploads[1].destination, &scene[1].drawBuffers[DrawBuffer::srcTcVel]);
    EXPECT_EQ(second.deltaUploads[1].end, 6u);
}

TEST_F(TwoFrames, NoDeltasWithoutVertexModesOrWhenNothingMoved) {
    for (uint32_t i = 0; i < 2; i++) {
        Workload& w = scene[i];
        MatrixGroup still = group(5);
        still.vert = 1;
        Scene::addWorld(w, Matrix4::identity(), Scene::addGroup(w, still), {{1, 1, 1}});
        // These vertices do move, from x 0 to x 1, but the group's vert mode is 0, so the move
        // must not produce a delta.
        Scene::addWorld(w, Matrix4::identity(), Scene::addGroup(w, group(6)), {{float(i), 0, 0}});
    }
    // Starts as true so that the check below proves the match reported false, not that the
    // variable was left alone.
    bool uploaded = true;
    matchWorkload(scene, first, nullptr, 0);
    matchWorkload(scene, second, &first, 1, nullptr, nullptr, &uploaded);
    EXPECT_FALSE(uploaded);
    EXPECT_TRUE(second.deltaUploads.empty());
    EXPECT_EQ(scene[1].drawData.srcVel, (std::vector<float>{0, 0, 0, 0, 0, 0}));
}

TEST_F(TwoFrames, AWorkloadWithoutAPredecessorIsNotEnabled) {
    const uint32_t t = Scene::addWorld(scene[0], Matrix4::identity(), Scene::addGroup(scene[0], group(7)));
    Scene::addDrawCall(scene[0], t, t);
    matchWorkload(scene, first, nullptr, 0);
    EXPECT_EQ(first.records[0].enabled, 0);
    EXPECT_EQ(first.records[0].worldTransforms[t].matched, 0);
    // The matcher counts as matched even though there was nothing to pair with; enabled is what
    // tells the two situations apart.
    EXPECT_EQ(first.matched, 1);
}

TEST_F(TwoFrames, CamerasPairByGroupIdAndCarryTheirState) {
    struct Case {
        const char* name;
        int32_t previousId;
        int32_t id;
        bool matched;
    };
    const Case cases[] = {
        {"id -1 always pairs", -1, -1, true},
        {"equal ids pair", 3, 3, true},
        {"different ids do not", 3, 4, false},
        {"id 0 never pairs", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A local scene without the fixture's cameras, so the camera added below has index 1 in
        // both frames.
        Scene s;
        InterpolationMatcher a, b;
        for (uint32_t i = 0; i < 2; i++) {
            Workload& w = s[i];
            // The view moves by 1 along x between the frames. Mode 2 is passed for every part; the
            // camera of id 3 follows it and records that step, while id -1 does not and keeps 0.
            const uint32_t camera = Scene::addCamera(w, translation(float(i), 0, 0), Matrix4::identity(),
                                                     Scene::addGroup(w, group(i == 0 ? c.previousId : c.id, 2)));
            Scene::addProjection(w, kProjectionPerspective, camera);
            Scene::addDrawCall(w, 0, 0);
        }
        matchWorkload(s, a, nullptr, 0);
        matchWorkload(s, b, &a, 1);
        const TransformMatch& camera = b.records[1].viewProjTransforms[1];
        EXPECT_EQ(camera.matched == 1, c.matched);
        if (c.matched) {
            EXPECT_EQ(camera.previousIndex, 1u);
            // Cameras of id -1 blend every part; others follow their group's modes.
            EXPECT_FLOAT_EQ(camera.state.lastTranslationDelta[0], c.id == -1 ? 0.0f : 1.0f);
        }
    }
}

TEST_F(TwoFrames, DrawCallsBeyondWhatATagCanNameStayUnmatched) {
    // 1025 projections share one camera; only the last one draws. Its tag cannot name it, so
    // it must not be taken for projection 0, which draws nothing.
    for (uint32_t i = 0; i < 2; i++) {
        Workload& w = scene[i];
        // Starts at 1 because SetUp has already added projection 0. The last index is therefore
        // 1024, and the draw call below goes to that projection.
        for (uint32_t p = 1; p < 1025; p++) Scene::addProjection(w, kProjectionPerspective, camera[i]);
        const uint32_t t = Scene::addWorld(w, translation(1, 0, 0), Scene::addGroup(w, group(-1)));
        Scene::addDrawCall(w, t, t);
    }
    matchBoth();
    ASSERT_EQ(second.perspectiveGroups.size(), 1u);
    // All projections are still in the group, so the limit lies in the tag and not in the
    // grouping.
    ASSERT_EQ(second.perspectiveGroups[0].size(), 1025u);
    // The transform is identical in both frames and would pair under a projection that a tag can
    // name; going unmatched is the accepted outcome here.
    EXPECT_EQ(record().worldTransforms[1].matched, 0);
}

TEST(InterpolationMatcherSetup, ProjectionsGroupByCameraAndKind) {
    Scene scene;
    Workload& w = scene[0];
    const uint32_t g = Scene::addGroup(w, group(-1));
    const uint32_t a = Scene::addCamera(w, Matrix4::identity(), Matrix4::identity(), g);
    // Has its own index but the same matrices as a, so the two can share a group only if cameras
    // are compared by content.
    const uint32_t same = Scene::addCamera(w, Matrix4::identity(), Matrix4::identity(), g);
    const uint32_t moved = Scene::addCamera(w, translation(0, 0, 1), Matrix4::identity(), g);
    Scene::addProjection(w, kProjectionPerspective, a);
    Scene::addProjection(w, kProjectionPerspective, same);
    Scene::addProjection(w, kProjectionPerspective, moved);
    Scene::addProjection(w, kProjectionOrthographic, a);
    Scene::addProjection(w, kProjectionRectangle, a);
    Scene::addDrawCall(w, 0, 0);
    // A second pair on another colour image starts its own group for the same camera.
    w.addFramebufferPair(0x300000, 0, 2, 320, 0x200000);
    // Goes to the new framebuffer pair, which is now the current one, as its first projection.
    Scene::addProjection(w, kProjectionPerspective, a);
    SceneLight light;
    light.position[0] = 7;
    w.sceneLights.push_back(light);

    InterpolationMatcher matcher;
    const uint32_t index = 0;
    matcher.setup(scene.slots, &index, 1);
    // The groups are a with same, then moved, then a again on the second pair. The orthographic
    // projection has a list of its own, and the rectangle one appears in neither.
    ASSERT_EQ(matcher.perspectiveGroups.size(), 3u);
    EXPECT_EQ(matcher.perspectiveGroups[0].size(), 2u);
    EXPECT_EQ(matcher.perspectiveGroups[0][1].projectionIndex, 1u);
    EXPECT_EQ(matcher.perspectiveGroups[1].size(), 1u);
    EXPECT_EQ(matcher.perspectiveGroups[2][0].pairIndex, 1u);
    ASSERT_EQ(matcher.orthographicGroups.size(), 1u);
    // One record for each slot of the ring, although a single workload was set up.
    EXPECT_EQ(matcher.records.size(), 4u);
    // Perspective projections receive the workload's scene lights; others do not.
    EXPECT_EQ(w.framebufferPairs[0].projections[0].sceneLightCount, 1u);
    EXPECT_EQ(w.framebufferPairs[0].projections[3].sceneLightCount, 0u);
}

TEST(InterpolationMatcherSetup, AWorkloadIsFlaggedWhileTheFreeCameraIsOn) {
    Scene scene;
    InterpolationMatcher matcher;
    const uint32_t index = 2;
    matcher.setup(scene.slots, &index, 1);
    EXPECT_FALSE(matcher.anyWorkloadFlagged(scene.slots));
    // Switched on after setup and seen by the next query without another setup, so the flag is
    // read from the workload at the time of the call.
    scene[2].debuggerCamera.enabled = 1;
    EXPECT_TRUE(matcher.anyWorkloadFlagged(scene.slots));
}

}  // namespace
}  // namespace Lantern
