#pragma once

// Pairs what one workload draws with what the workload before it drew, so that frames between
// two game frames can be blended: projections are grouped by target image and camera, groups
// are paired by their matrices, draw calls by a hash of their state, and transforms, texture
// tiles and LookAt records inside paired draw calls. Two matchers alternate: the current one
// is set up for the new workload and matched against the other, which still holds the
// previous workload's states. Runs on the workload thread only.

#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/gpu/transform_interpolation_state.h"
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
    void matchDrawCalls(WorkloadSlots& workloads, const InterpolationMatcher* previous, const ProjectionGroup& current,
                        const ProjectionGroup& before, bool& tilesChanged, bool& lookAtChanged);
    void hashDrawCalls(const Workload& workload, const ProjectionGroup& group,
                       std::multimap<uint64_t, DrawCallMatchTag>& hashes) const;
    // {translation, rotation, view-space distance, valid}; invalid pairs keep FLT_MAX.
    Float4 scoreTransformPair(const Matrix4& currentWorld, const Matrix4& currentView, const Matrix4& previousWorld,
                              const Matrix4& previousView, const TransformInterpolationState* previousState) const;
    void matchTransform(WorkloadSlots& workloads, const InterpolationMatcher* previous, uint32_t workloadIndex,
                        uint32_t current, uint32_t before);

    // The record of a slot of the ring, or null when this matcher holds none for it.
    const WorkloadMatchRecord* recordOf(uint32_t workloadIndex) const;

    uint8_t matched = 0;
    std::vector<ProjectionGroup> perspectiveGroups;
    std::vector<ProjectionGroup> orthographicGroups;
    std::vector<uint32_t> workloadIndices;
    std::vector<WorkloadMatchRecord> records;
    // The delta uploads of the last match, in submission order.
    std::vector<UploadRecord> deltaUploads;
};

// The camera that replaces the game's in one projection group of a workload.
bool cameraOverrideActive(const Workload& workload);
uint32_t cameraOverrideGroup(const Workload& workload);
Matrix4 cameraOverrideView(const Workload& workload);
Matrix4 cameraOverrideProjection(const Workload& workload);

}  // namespace Lantern
