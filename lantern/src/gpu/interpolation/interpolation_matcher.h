#pragma once

// Pairs what one workload draws with what the workload before it drew, so that frames between
// two game frames can be blended: projections are grouped by target image and camera, groups
// are paired by their matrices, draw calls by a hash of their state, and transforms, texture
// tiles and LookAt records inside paired draw calls. Two matchers alternate: the current one
// is set up for the new workload and matched against the other, which still holds the
// previous workload's states. Runs on the workload thread only.

#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/gpu/interpolation/transform_interpolation_state.h"
#include "lantern/src/hle/workload.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Lantern {

class CommandWorker;

// The workload ring as the workload queue holds it.
using WorkloadSlots = std::array<std::unique_ptr<Workload>, 4>;

// The per-group record of the draw data under the name the interpolation gives it: the group
// id, the decompose switch and one mode per component.
using TransformGroup = MatrixGroup;

// Value of the draw-call multimap: where the call is and what its groups ask for.
struct DrawCallMatchTag {
    uint64_t value = 0;

    static constexpr uint64_t OrderedTransforms = 1ull << 30;  // a group of id -1, or ordered
    static constexpr uint64_t TiledGroups = 1ull << 31;        // a group with tile mode != 0
    static constexpr uint64_t TileHashes = 1ull << 32;         // a group with tile mode 2

    uint32_t projection() const { return uint32_t(value & 0x3FF); }
    uint32_t drawCall() const { return uint32_t((value >> 10) & 0xFFFFF); }
    bool has(uint64_t bit) const { return (value & bit) != 0; }
};

// A draw call under the hash of its state. Calls of equal hashes are compared in the order they
// were drawn, calls of different hashes in the order of their hashes.
struct HashedDrawCall {
    uint64_t key = 0;
    DrawCallMatchTag tag;
};

struct ProjectionKey {
    uint32_t workloadIndex = 0;
    uint32_t pairIndex = 0;
    uint32_t projectionIndex = 0;
};
using ProjectionGroup = std::vector<ProjectionKey>;

struct TransformMatch {
    TransformInterpolationState state;
    uint32_t previousIndex = 0;
    uint8_t matched = 0;
};

struct TileMatch {
    Float4 delta = {};     // uls, ult, lrs, lrt
    Float4 previous = {};  // the coordinates the tile is blended from
    uint8_t matched = 0;
};

struct LookAtMatch {
    Float4 deltaX = {};
    Float4 deltaY = {};
    uint8_t matched = 0;
};

// What the matcher keeps for one slot of the workload ring.
struct WorkloadMatchRecord {
    std::vector<TransformMatch> viewProjTransforms;
    std::vector<TransformMatch> worldTransforms;
    std::vector<TileMatch> tiles;
    std::vector<LookAtMatch> lookAts;
    std::vector<bool> usedWorldTransforms;  // of the previous workload
    std::vector<bool> usedTiles;
    std::vector<bool> usedLookAts;
    uint32_t previousWorkload = 0;
    uint8_t enabled = 0;

    std::multimap<int32_t, uint32_t> transformIds;  // id -> world transform index
    std::vector<uint32_t> unidentifiedTransforms;   // transforms of groups with id 0
    bool positionsChanged = false;
    bool texcoordsChanged = false;
};

class InterpolationMatcher {
public:
    static constexpr uint32_t RecordCount = 4;

    InterpolationMatcher() = default;
    InterpolationMatcher(const InterpolationMatcher&) = default;
    InterpolationMatcher(InterpolationMatcher&&) = default;
    InterpolationMatcher& operator=(const InterpolationMatcher&) = default;
    InterpolationMatcher& operator=(InterpolationMatcher&&) = default;
    virtual ~InterpolationMatcher() = default;

    void setup(WorkloadSlots& workloads, const uint32_t* workloadIndices, uint32_t count);
    void match(CommandWorker* worker, WorkloadSlots& workloads, InterpolationMatcher* previous,
               BufferTransferQueue* transferQueue, bool& deltasUploaded, bool& tilesChanged, bool& lookAtChanged);
    // A listed workload shows the inspector's free camera.
    bool anyWorkloadFlagged(const WorkloadSlots& workloads) const;

    // Steps, public for the frame interpolator and the tests.
    bool findProjectionGroup(const WorkloadSlots& workloads, const ProjectionGroup& group,
                             const ProjectionKey& key) const;
    void indexTransformIds(const Workload& workload, WorkloadMatchRecord& record) const;
    void matchProjections(WorkloadSlots& workloads, const InterpolationMatcher* previous,
                          const std::vector<ProjectionGroup>& current, const std::vector<ProjectionGroup>& before,
                          bool& tilesChanged, bool& lookAtChanged);
    // Pairs what a current projection group draws with what a previous one drew: the cameras,
    // then transforms, tiles and LookAt records of draw calls with equal hashes. Virtual so that
    // a reference pairing can take its place (the tests hold the straightforward one, which
    // compares every pair of calls that share a hash).
    virtual void matchDrawCalls(WorkloadSlots& workloads, const InterpolationMatcher* previous,
                                const ProjectionGroup& current, const ProjectionGroup& before, bool& tilesChanged,
                                bool& lookAtChanged);
    // The first stage of matchDrawCalls: each member's camera, the rest of the group following
    // the first one that pairs.
    void matchCameras(WorkloadSlots& workloads, const InterpolationMatcher* previous, const ProjectionGroup& current,
                      const ProjectionGroup& before);
    // The group's draw calls in the order drawn, with their keys; calls a tag cannot name are
    // left out.
    void hashDrawCalls(const Workload& workload, const ProjectionGroup& group,
                       std::vector<HashedDrawCall>& hashes) const;
    // {translation, rotation, view-space distance, valid}; invalid pairs keep FLT_MAX.
    Float4 scoreTransformPair(const Matrix4& currentWorld, const Matrix4& currentView, const Matrix4& previousWorld,
                              const Matrix4& previousView, const TransformInterpolationState* previousState) const;
    // The score's components summed as the pairing orders candidates, or nothing for an invalid pair.
    static bool candidateScore(const Float4& score, float& sum);
    void matchTransform(WorkloadSlots& workloads, const InterpolationMatcher* previous, uint32_t workloadIndex,
                        uint32_t current, uint32_t before);
    // Pairs tile `current` with tile `before` of the previous workload (both sampled alike);
    // true when the tile moved.
    static bool matchTile(WorkloadMatchRecord& record, const WorkloadMatchRecord* previousRecord, const RDPTile& now,
                          const RDPTile& then, uint32_t current, uint32_t before);
    static void matchLookAt(WorkloadMatchRecord& record, const RSPLookAt& now, const RSPLookAt& then, uint32_t current,
                            uint32_t before);

    // The rule's tests on single items, shared with the reference pairing.
    static const Projection* projectionAt(const WorkloadSlots& workloads, const ProjectionKey& key);
    static const TransformGroup& worldGroup(const DrawData& data, uint32_t transform);
    // Transforms of id -1 always pair by slot; other ids (except 0) only when ordered.
    static bool pairsBySlot(const TransformGroup& group);
    // The LookAt record a draw call lights its texture generation with, when it has one.
    static bool lookAtIndexOf(const DrawData& data, const DrawCall& call, uint32_t& index);
    static bool lightsTextureGeneration(const DrawCall& call);
    // Tiles pair only when they sample alike (address, palette and sampler may differ).
    static bool sameSampling(const RDPTile& a, const RDPTile& b);
    // The view item of a list, identity past its end.
    static const Matrix4& listItem(const std::vector<Matrix4>& list, uint32_t index);

    // The record of a slot of the ring, or null when this matcher holds none for it.
    const WorkloadMatchRecord* recordOf(uint32_t workloadIndex) const;

    uint8_t matched = 0;
    std::vector<ProjectionGroup> perspectiveGroups;
    std::vector<ProjectionGroup> orthographicGroups;
    std::vector<uint32_t> workloadIndices;
    std::vector<WorkloadMatchRecord> records;
    // The delta uploads of the last match, in submission order.
    std::vector<UploadRecord> deltaUploads;

private:
    struct GroupPair;
    // The later stages of matchDrawCalls, over the two groups' hashed calls.
    void matchTransformsBySlot(WorkloadSlots& workloads, const InterpolationMatcher* previous, const GroupPair& pair);
    void matchTilesOfCalls(const GroupPair& pair, bool& tilesChanged);
    void matchLookAtsOfCalls(const GroupPair& pair, bool& lookAtChanged);
};

// The camera that replaces the game's in one projection group of a workload.
bool cameraOverrideActive(const Workload& workload);
uint32_t cameraOverrideGroup(const Workload& workload);
Matrix4 cameraOverrideView(const Workload& workload);
Matrix4 cameraOverrideProjection(const Workload& workload);

}  // namespace Lantern
