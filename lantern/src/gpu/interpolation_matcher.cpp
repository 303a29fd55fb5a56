// Frame interpolation needs, for everything the current workload draws, the same thing in the
// previous workload. Comparing every draw with every other would cost too much at a few
// thousand draws a frame, so draw calls are paired through a hash of their render state and the
// ids of their transform groups, and ambiguous candidates are settled greedily in order of how
// little the transform moved. A transform whose group carries an id is paired by that id
// regardless of what its draw calls did.

#include "lantern/src/gpu/interpolation_matcher.h"

#include <xxhash.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <tuple>

namespace Lantern {

namespace {

// Limit on the matrix difference below which two projections count as one. findProjectionGroup
// applies it to the projection matrix and to the view matrix separately, so a small difference in
// one cannot be traded against the other.
constexpr float MatrixTolerance = 0.000001f;
constexpr uint32_t GeometryLighting = 0x20000;
constexpr uint32_t GeometryTextureGen = 0x40000;

// A group index outside the list reads as a group that is never interpolated.
const TransformGroup& groupAt(const DrawData& data, const std::vector<uint32_t>& indices, uint32_t item) {
    // Static because the function returns a reference, which has to outlive the call. Its id of 0
    // keeps such an item out of both the id pairing and the slot pairing.
    static const TransformGroup unidentified = [] {
        TransformGroup group;
        group.id = 0;
        return group;
    }();
    // Two look-ups can go out of range: the item in the index list, then the group number stored
    // there. The first test must come first, since the second one reads indices[item].
    if (item >= indices.size() || indices[item] >= data.matrixGroups.size()) return unidentified;
    return data.matrixGroups[indices[item]];
}

const TransformGroup& worldGroup(const DrawData& data, uint32_t transform) {
    return groupAt(data, data.worldTransformGroupIndices, transform);
}

const TransformGroup& viewGroup(const DrawData& data, uint32_t transform) {
    return groupAt(data, data.viewProjTransformGroupIndices, transform);
}

// The id is compared as a signed number, so a stored 0xFFFFFFFF reads as -1, the id that pairs by
// slot.
int32_t idOf(const TransformGroup& group) { return int32_t(group.id); }

// Transforms of id -1 always pair by slot; other ids (except 0) only when ordered.
bool pairsBySlot(const TransformGroup& group) {
    // Slot pairing is the counterpart of the id pairing in match: an id other than 0 and -1 goes
    // through the id list when its order is 0 and through draw calls when its order is 1. Changing
    // one condition without the other would let a transform be offered twice or not at all.
    const int32_t id = idOf(group);
    return id == -1 || (id != 0 && group.order == 1);
}

// Turns a key into its projection, wrapping the workload index around the slots. It gives nullptr
// when the framebuffer pair or the projection is out of range, so a key kept from an earlier setup
// can be tested here before use.
const Projection* projectionAt(const WorkloadSlots& workloads, const ProjectionKey& key) {
    const Workload& workload = *workloads[key.workloadIndex % workloads.size()];
    if (key.pairIndex >= workload.framebufferPairs.size()) return nullptr;
    const FramebufferPair& pair = workload.framebufferPairs[key.pairIndex];
    if (key.projectionIndex >= pair.projections.size()) return nullptr;
    return &pair.projections[key.projectionIndex];
}

// An index past the list reads as the identity, which lets a transform without a view still be
// scored: through the identity a translation of (1, 2, 3) stays (1, 2, 3) with w equal to 1.
const Matrix4& listItem(const std::vector<Matrix4>& list, uint32_t index) {
    static const Matrix4 identity = Matrix4::identity();
    return index < list.size() ? list[index] : identity;
}

// Vertices [first, end) of the draw data were loaded under world transform `transform`.
void vertexRange(const DrawData& data, uint32_t transform, uint64_t& first, uint64_t& end) {
    // The start of the next transform is the end of this one, and the last runs to the end of the
    // vertices. With starts 0, 4, 10 and 12 vertices, transform 0 covers [0, 4), transform 2
    // covers [10, 12), and transform 3 gives the empty range [12, 12).
    const uint64_t vertexCount = data.srcWorldIndices.size();
    const auto& starts = data.worldTransformVertexIndices;
    first = transform < starts.size() ? std::min<uint64_t>(starts[transform], vertexCount) : vertexCount;
    end = transform + 1 < starts.size() ? std::min<uint64_t>(starts[transform + 1], vertexCount) : vertexCount;
    // Starts that go down would put the end before the beginning, and callers subtract the two as
    // unsigned numbers. Raising the end to the beginning makes such a range empty rather than
    // enormous.
    end = std::max(first, end);
}

// Fingerprint of a range of floats, used to tell whether vertex data changed between two frames.
// It works on the bytes, so 0.0 and -0.0 count as different. A range that is empty after clamping
// to the array hashes as zero bytes, so two empty ranges compare equal.
uint64_t hashFloats(const std::vector<float>& values, uint64_t first, uint64_t end) {
    end = std::min<uint64_t>(end, values.size());
    if (first >= end) return XXH3_64bits(nullptr, 0);
    return XXH3_64bits(values.data() + first, (end - first) * sizeof(float));
}

// The LookAt record a draw call lights its texture generation with: that of its first vertex.
bool lookAtIndexOf(const DrawData& data, const DrawCall& call, uint32_t& index) {
    // Follows the call's first face index to a vertex and that vertex to its LookAt index,
    // checking each step before the next read. The index is written before its own range check, so
    // the caller may use it only when the result is true.
    if (call.triangleCount == 0 || call.faceIndexStart >= data.srcFaceIndices.size()) return false;
    const uint32_t vertex = data.srcFaceIndices[call.faceIndexStart];
    if (vertex >= data.srcLookAtIndices.size()) return false;
    index = data.srcLookAtIndices[vertex];
    return index < data.rspLookAtVector.size();
}

// Even axes are the s coordinates and odd axes the t coordinates. The tile step of matchDrawCalls
// picks the mask and clamp by axis % 2 and depends on this order.
float tileCoordinate(const RDPTile& tile, int axis) {
    switch (axis) {
        case 0:
            return tile.uls;
        case 1:
            return tile.ult;
        case 2:
            return tile.lrs;
        default:
            return tile.lrt;
    }
}

// The four corner coordinates are left out on purpose of the comparison: they are what may move
// between frames, and a scrolling tile has to pair with its earlier self. Everything else about
// the tile must be equal.
bool sameSampling(const RDPTile& a, const RDPTile& b) {
    return a.fmt == b.fmt && a.siz == b.siz && a.stride == b.stride && a.masks == b.masks && a.maskt == b.maskt &&
           a.shifts == b.shifts && a.shiftt == b.shiftt && a.cms == b.cms && a.cmt == b.cmt;
}

// The % operator keeps the sign of the value, so -3 % 128 is -3 while the wrapped position is 125.
// Without the correction, equal positions on either side of zero would look different. The period
// must be positive, and the caller handles 0 itself.
int64_t positiveRemainder(int64_t value, int64_t period) {
    const int64_t remainder = value % period;
    return remainder < 0 ? remainder + period : remainder;
}

// Determinant of the upper 3x3 part, expanded along the first row. scoreTransformPair uses only
// its sign, which is negative when the matrix mirrors.
float determinant3(const Matrix4& matrix) {
    const auto& m = matrix.m;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Row 3 of `world` as a point, through `view`, divided by w unless w is about 0.
std::array<float, 3> viewSpaceTranslation(const Matrix4& world, const Matrix4& view) {
    // Row vector times matrix, with the fourth component of the translation taken as 1, which is
    // why row 3 of the view is added unscaled.
    float result[4] = {};
    for (int column = 0; column < 4; column++) {
        result[column] = world.m[3][0] * view.m[0][column] + world.m[3][1] * view.m[1][column] +
                         world.m[3][2] * view.m[2][column] + view.m[3][column];
    }
    // Dividing by a w near 0 would give huge or infinite coordinates and spoil the score, so the
    // point is then left undivided.
    if (std::fabs(result[3]) >= 0.000001f) {
        for (int i = 0; i < 3; i++) result[i] /= result[3];
    }
    return {result[0], result[1], result[2]};
}

// A transform pair with the view items of the draw calls that offered it.
struct TransformOffer {
    // The indices of the two world transforms identify the offer. The view items only say through
    // which cameras the pair is compared, and take no part in sorting or in finding duplicates.
    uint32_t current = 0;
    uint32_t previous = 0;
    uint32_t currentView = 0;
    uint32_t previousView = 0;
};

// Sorts pairs and keeps the first offer of each.
void sortUnique(std::vector<TransformOffer>& offers) {
    // The sort has to be stable because the comparison ignores the views and unique keeps the
    // first of equal neighbours. If pair (3, 7) is offered first with view 0 and later with view
    // 2, view 0 is kept, so the score does not depend on how the sort moves equal items.
    std::stable_sort(offers.begin(), offers.end(), [](const TransformOffer& x, const TransformOffer& y) {
        return std::tie(x.current, x.previous) < std::tie(y.current, y.previous);
    });
    offers.erase(std::unique(offers.begin(), offers.end(),
                             [](const TransformOffer& x, const TransformOffer& y) {
                                 return x.current == y.current && x.previous == y.previous;
                             }),
                 offers.end());
}

// These pairs carry nothing beyond the two indices, so equal ones are interchangeable and a plain
// sort is enough. The tiles and LookAt records are later taken in this order, lowest current index
// first.
void sortUnique(std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

struct TransformCandidate {
    uint32_t current = 0;
    uint32_t previous = 0;
    float score = 0.0f;
};

// Scratch of the workload thread, kept between workloads so its storage is reused.
struct MatchScratch {
    // Keyed by the hash of a call's state. Several calls of a frame often share one state, hence a
    // multimap: each of them must remain a candidate.
    std::multimap<uint64_t, DrawCallMatchTag> currentCalls;
    std::multimap<uint64_t, DrawCallMatchTag> previousCalls;
    // Candidate pairs in the order they were offered; sorted and made unique before use (a
    // sorted vector costs far less than a tree when thousands of draws share one state).
    std::vector<TransformOffer> transformPairs;
    std::vector<std::pair<uint32_t, uint32_t>> tilePairs;
    std::vector<std::pair<uint32_t, uint32_t>> lookAtPairs;
    std::vector<TransformCandidate> candidates;
    WorkloadMatchRecord previousIds;
};

// One copy per thread, so matching on two threads does not share storage. Within a thread the
// functions hold references into it, so nothing called from their loops may refill the member
// being walked. Each member is cleared before it is filled and carries no meaning from one use to
// the next.
thread_local MatchScratch scratch;

template <typename T>
void resetRecords(std::vector<T>& records, size_t count) {
    // Every record goes back to its default, not only the new ones. A plain resize would keep the
    // matched marks of the workload that used this record before.
    records.assign(count, T{});
}

}  // namespace

bool cameraOverrideActive(const Workload& workload) { return workload.debuggerCamera.enabled != 0; }

// The free camera's 32-bit value names the perspective group it replaces: it is cleared to the
// first group whenever the camera is taken from the game's projection.
uint32_t cameraOverrideGroup(const Workload& workload) { return workload.debuggerCamera.mode; }

Matrix4 cameraOverrideView(const Workload& workload) {
    Matrix4 matrix;
    std::memcpy(matrix.m, workload.debuggerCamera.matrices, sizeof(matrix.m));
    return matrix;
}

Matrix4 cameraOverrideProjection(const Workload& workload) {
    Matrix4 matrix;
    // The projection lies in the same array as the view, starting 32 elements in. As with the
    // view, exactly the size of one matrix is copied.
    std::memcpy(matrix.m, workload.debuggerCamera.matrices + 32, sizeof(matrix.m));
    return matrix;
}

// Takes an index already reduced by RecordCount. The result is nullptr while the records have not
// been sized, which callers treat as having no history.
const WorkloadMatchRecord* InterpolationMatcher::recordOf(uint32_t workloadIndex) const {
    return workloadIndex < records.size() ? &records[workloadIndex] : nullptr;
}

// Collects the projections of the given workloads into groups that show the same camera on the
// same image, perspective and orthographic ones apart. It has to run before match, which pairs
// whole groups and reads the workload list kept here.
void InterpolationMatcher::setup(WorkloadSlots& workloads, const uint32_t* indices, uint32_t count) {
    matched = 0;
    perspectiveGroups.clear();
    orthographicGroups.clear();
    workloadIndices.assign(indices, indices + count);
    for (uint32_t index : workloadIndices) {
        const Workload& workload = *workloads[index % workloads.size()];
        // The count says how many entries are in use and the vector how many exist. Taking the
        // smaller keeps the loop inside both, here and for the projections below.
        const uint32_t pairCount = std::min<uint32_t>(workload.framebufferPairCount, workload.framebufferPairs.size());
        for (uint32_t p = 0; p < pairCount; p++) {
            const FramebufferPair& pair = workload.framebufferPairs[p];
            const uint32_t projectionCount = std::min<uint32_t>(pair.projectionCount, pair.projections.size());
            for (uint32_t j = 0; j < projectionCount; j++) {
                const uint32_t kind = pair.projections[j].type;
                std::vector<ProjectionGroup>* groups = kind == kProjectionPerspective    ? &perspectiveGroups
                                                       : kind == kProjectionOrthographic ? &orthographicGroups
                                                                                         : nullptr;
                // Projections of any other kind join no group, so their draw calls are never
                // offered for pairing.
                if (groups == nullptr) continue;
                const ProjectionKey key{index, p, j};
                // A projection is compared only with the first member of each group and joins the
                // first group that accepts it. Because the first member stays the reference, small
                // differences cannot add up along a group.
                auto found = std::find_if(groups->begin(), groups->end(), [&](const ProjectionGroup& group) {
                    return findProjectionGroup(workloads, group, key);
                });
                if (found != groups->end()) {
                    found->push_back(key);
                } else {
                    groups->push_back({key});
                }
            }
        }
    }
    for (const ProjectionGroup& group : perspectiveGroups) {
        for (const ProjectionKey& key : group) {
            Workload& workload = *workloads[key.workloadIndex % workloads.size()];
            Projection& projection = workload.framebufferPairs[key.pairIndex].projections[key.projectionIndex];
            // Each projection sits in a single group, so with distinct workload indices one setup
            // appends every light to it once.
            for (const SceneLight& light : workload.sceneLights) projection.appendRecord(light);
        }
    }
    // Sizes the records without clearing those that exist. match resets each one it is about to
    // fill.
    records.resize(RecordCount);
}

bool InterpolationMatcher::findProjectionGroup(const WorkloadSlots& workloads, const ProjectionGroup& group,
                                               const ProjectionKey& key) const {
    if (group.empty()) return false;
    const ProjectionKey& first = group.front();
    const Workload& firstWorkload = *workloads[first.workloadIndex % workloads.size()];
    const Workload& keyWorkload = *workloads[key.workloadIndex % workloads.size()];
    // Two projections of the same framebuffer pair share its images, so only keys from different
    // pairs need the image comparison.
    if (first.workloadIndex != key.workloadIndex || first.pairIndex != key.pairIndex) {
        const FramebufferPair& a = firstWorkload.framebufferPairs[first.pairIndex];
        const FramebufferPair& b = keyWorkload.framebufferPairs[key.pairIndex];
        if (a.colorImageAddress != b.colorImageAddress || a.colorImageFormat != b.colorImageFormat ||
            a.colorImagePixelSize != b.colorImagePixelSize || a.colorImageWidth != b.colorImageWidth) {
            return false;
        }
        const bool aDepth = a.depthRead != 0 || a.depthWrite != 0;
        const bool bDepth = b.depthRead != 0 || b.depthWrite != 0;
        // The depth addresses matter only when both sides read or write depth. A pass that leaves
        // depth alone can still join a group that uses it.
        if (aDepth && bDepth && a.depthImageAddress != b.depthImageAddress) return false;
    }
    const Projection* p = projectionAt(workloads, first);
    const Projection* q = projectionAt(workloads, key);
    if (p == nullptr || q == nullptr) return false;
    const DrawData& pd = firstWorkload.drawData;
    const DrawData& qd = keyWorkload.drawData;
    return matrixDifference(listItem(pd.projTransforms, p->transformsIndex),
                            listItem(qd.projTransforms, q->transformsIndex)) <= MatrixTolerance &&
           matrixDifference(listItem(pd.viewTransforms, p->transformsIndex),
                            listItem(qd.viewTransforms, q->transformsIndex)) <= MatrixTolerance;
}

bool InterpolationMatcher::anyWorkloadFlagged(const WorkloadSlots& workloads) const {
    return std::any_of(workloadIndices.begin(), workloadIndices.end(),
                       [&](uint32_t index) { return cameraOverrideActive(*workloads[index % workloads.size()]); });
}

// Sorts the world transforms by the way they will be paired. Id -1 is skipped, as it pairs by slot
// through draw calls; id 0 is listed as unidentified; other ids with order 0 enter the id list,
// and those with any other order are left out of it. The old lists are cleared first, so the
// record can be reused.
void InterpolationMatcher::indexTransformIds(const Workload& workload, WorkloadMatchRecord& record) const {
    record.transformIds.clear();
    record.unidentifiedTransforms.clear();
    const DrawData& data = workload.drawData;
    for (uint32_t t = 0; t < data.worldTransforms.size(); t++) {
        const TransformGroup& group = worldGroup(data, t);
        const int32_t id = idOf(group);
        if (id == -1) continue;
        if (id == 0) {
            record.unidentifiedTransforms.push_back(t);
        } else if (group.order == 0) {
            record.transformIds.emplace(id, t);
        }
    }
}

// Pairs this matcher's workloads with those of the previous one, by id first and by draw calls
// second. The order matters: an id pairing marks both transforms as taken, and the draw call pass
// then leaves them alone. Without a previous matcher the records are still reset and marked as
// having no partner.
void InterpolationMatcher::match(CommandWorker* worker, WorkloadSlots& workloads, InterpolationMatcher* previous,
                                 BufferTransferQueue* transferQueue, bool& deltasUploaded, bool& tilesChanged,
                                 bool& lookAtChanged) {
    deltasUploaded = false;
    tilesChanged = false;
    lookAtChanged = false;
    deltaUploads.clear();
    records.resize(RecordCount);

    for (uint32_t i = 0; i < workloadIndices.size(); i++) {
        const uint32_t index = workloadIndices[i] % RecordCount;
        Workload& workload = *workloads[index];
        WorkloadMatchRecord& record = records[index];
        const DrawData& data = workload.drawData;
        // Workloads pair by their position in the two lists. With three current and two previous
        // workloads, the third has no partner and its record stays disabled, which makes
        // matchDrawCalls return at once for it.
        const bool hasPrevious = previous != nullptr && i < previous->workloadIndices.size();
        record.enabled = hasPrevious ? 1 : 0;
        record.previousWorkload = hasPrevious ? previous->workloadIndices[i] % RecordCount : 0;
        record.positionsChanged = false;
        record.texcoordsChanged = false;
        resetRecords(record.viewProjTransforms, data.viewProjTransforms.size());
        resetRecords(record.worldTransforms, data.worldTransforms.size());
        resetRecords(record.tiles, data.rdpTiles.size());
        resetRecords(record.lookAts, data.rspLookAtVector.size());
        const DrawData* before = hasPrevious ? &workloads[record.previousWorkload]->drawData : nullptr;
        // These marks are indexed by the items of the previous workload, so they take its sizes.
        // They keep the pairing one to one: a previous item that is taken cannot serve a second
        // current one.
        record.usedWorldTransforms.assign(before != nullptr ? before->worldTransforms.size() : 0, false);
        record.usedTiles.assign(before != nullptr ? before->rdpTiles.size() : 0, false);
        record.usedLookAts.assign(before != nullptr ? before->rspLookAtVector.size() : 0, false);

        indexTransformIds(workload, record);
        if (!hasPrevious) continue;

        // Pair equal ids in order. The previous workload is indexed afresh: the other matcher
        // may not have matched it.
        WorkloadMatchRecord& previousIds = scratch.previousIds;
        indexTransformIds(*workloads[record.previousWorkload], previousIds);
        auto a = record.transformIds.begin();
        auto b = previousIds.transformIds.begin();
        // Walks both id lists side by side, which needs them sorted by id. Ids 5, 6, 9 against 5,
        // 7, 9 pair the fives, step past 6 and then past 7, and pair the nines. Both sides advance
        // after a pair, so an entry is used at most once and any surplus stays unmatched.
        while (a != record.transformIds.end() && b != previousIds.transformIds.end()) {
            if (a->first < b->first) {
                ++a;
            } else if (b->first < a->first) {
                ++b;
            } else {
                matchTransform(workloads, previous, index, a->second, b->second);
                ++a;
                ++b;
            }
        }
    }

    if (previous != nullptr) {
        matchProjections(workloads, previous, perspectiveGroups, previous->perspectiveGroups, tilesChanged,
                         lookAtChanged);
        matchProjections(workloads, previous, orthographicGroups, previous->orthographicGroups, tilesChanged,
                         lookAtChanged);
    }
    matched = 1;

    // The deltas go to the GPU once per workload; the vertex pass scales them per frame.
    using namespace rhi::RenderBufferFlag;
    for (uint32_t index : workloadIndices) {
        const WorkloadMatchRecord& record = records[index % RecordCount];
        Workload& workload = *workloads[index % RecordCount];
        DrawData& data = workload.drawData;
        if (record.positionsChanged) {
            // The record points at the workload's own array and covers all of it, not just the
            // ranges that changed. The end is counted in floats, as the element size is that of
            // one float.
            UploadRecord upload;
            upload.data = data.srcVel.data();
            upload.end = data.srcVel.size();
            upload.elementSize = sizeof(float);
            upload.flags = FORMATTED;
            upload.formats = {rhi::RenderFormat::R32_FLOAT};
            upload.destination = &workload.drawBuffers[DrawBuffer::srcVel];
            deltaUploads.push_back(std::move(upload));
        }
        if (record.texcoordsChanged) {
            UploadRecord upload;
            upload.data = data.srcTcVel.data();
            upload.end = data.srcTcVel.size();
            upload.elementSize = sizeof(float);
            upload.flags = FORMATTED;
            upload.formats = {rhi::RenderFormat::R32_FLOAT};
            upload.destination = &workload.drawBuffers[DrawBuffer::srcTcVel];
            deltaUploads.push_back(std::move(upload));
        }
    }
    // The flag reports that there are deltas, also when no queue was given. In that case the
    // records simply stay in deltaUploads.
    if (!deltaUploads.empty()) {
        deltasUploaded = true;
        if (transferQueue != nullptr) transferQueue->submit(worker, deltaUploads);
    }
}

// Scores each current group against each previous one by how much the matrices of their first
// members differ, then takes pairs from the lowest score up. There is no upper limit on the score:
// two groups left over at the end are paired even when their cameras are far apart.
void InterpolationMatcher::matchProjections(WorkloadSlots& workloads, const InterpolationMatcher* previous,
                                            const std::vector<ProjectionGroup>& current,
                                            const std::vector<ProjectionGroup>& before, bool& tilesChanged,
                                            bool& lookAtChanged) {
    struct GroupCandidate {
        uint32_t current;
        uint32_t previous;
        float score;
    };
    std::vector<GroupCandidate> candidates;
    for (uint32_t c = 0; c < current.size(); c++) {
        const Projection* p = current[c].empty() ? nullptr : projectionAt(workloads, current[c].front());
        if (p == nullptr) continue;
        const DrawData& pd = workloads[current[c].front().workloadIndex % RecordCount]->drawData;
        for (uint32_t b = 0; b < before.size(); b++) {
            const Projection* q = before[b].empty() ? nullptr : projectionAt(workloads, before[b].front());
            if (q == nullptr) continue;
            const DrawData& qd = workloads[before[b].front().workloadIndex % RecordCount]->drawData;
            const float score = matrixDifference(listItem(pd.projTransforms, p->transformsIndex),
                                                 listItem(qd.projTransforms, q->transformsIndex)) +
                                matrixDifference(listItem(pd.viewTransforms, p->transformsIndex),
                                                 listItem(qd.viewTransforms, q->transformsIndex));
            candidates.push_back({c, b, score});
        }
    }
    // Stable, so that equal scores keep the order of the groups and the result is the same from
    // run to run.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const GroupCandidate& x, const GroupCandidate& y) { return x.score < y.score; });
    std::vector<bool> currentUsed(current.size(), false);
    std::vector<bool> previousUsed(before.size(), false);
    for (const GroupCandidate& candidate : candidates) {
        // For scores 0-1: 0.0, 1-1: 0.05, 0-0: 0.1 and 1-0: 0.2, the first pair takes current 0
        // and previous 1, the next two are skipped because one side is taken, and the last joins
        // current 1 with previous 0.
        if (currentUsed[candidate.current] || previousUsed[candidate.previous]) continue;
        currentUsed[candidate.current] = true;
        previousUsed[candidate.previous] = true;
        matchDrawCalls(workloads, previous, current[candidate.current], before[candidate.previous], tilesChanged,
                       lookAtChanged);
    }
}

void InterpolationMatcher::hashDrawCalls(const Workload& workload, const ProjectionGroup& group,
                                         std::multimap<uint64_t, DrawCallMatchTag>& hashes) const {
    const DrawData& data = workload.drawData;
    // A tag holds 10 bits of projection and 20 of draw call: calls past those limits cannot be
    // told apart from earlier ones and are left unmatched rather than mistaken for them.
    const uint32_t projectionLimit = std::min<uint32_t>(group.size(), 1u << 10);
    for (uint32_t q = 0; q < projectionLimit; q++) {
        const FramebufferPair& pair = workload.framebufferPairs[group[q].pairIndex];
        const Projection& projection = pair.projections[group[q].projectionIndex];
        const uint32_t callCount =
            std::min<uint32_t>({projection.drawCallCount, uint32_t(projection.drawCalls.size()), 1u << 20});
        for (uint32_t k = 0; k < callCount; k++) {
            const DrawCall& call = projection.drawCalls[k];
            uint32_t groupHash = 0;
            // The projection's place in the group fills the low 10 bits and the call number the 20
            // above them: projection 3 and call 5 give 3 + 5 * 1024 = 5123. The flags added below
            // must stay clear of these 30 bits.
            uint64_t tag = uint64_t(q) | (uint64_t(k) << 10);
            for (uint32_t slot = call.minWorldMatrix; slot <= call.maxWorldMatrix; slot++) {
                const TransformGroup& transformGroup = worldGroup(data, slot);
                // Multiplying before mixing in the next id makes the order of the slots count: ids
                // 2 then 3 give 3 ^ 66 = 65, while 3 then 2 give 2 ^ 99 = 97. A call whose slot
                // range is empty keeps 0.
                groupHash = transformGroup.id ^ (groupHash * 33u);
                // A flag is set as soon as one slot of the call has the property. It only says
                // that looking is worthwhile, so matchDrawCalls tests each slot again before
                // offering it.
                if (pairsBySlot(transformGroup)) tag |= DrawCallMatchTag::OrderedTransforms;
                if (transformGroup.tile != 0) tag |= DrawCallMatchTag::TiledGroups;
                if (transformGroup.tile == 2) tag |= DrawCallMatchTag::TileHashes;
            }
            // An array of equal 32-bit words has no padding, so equal calls give equal bytes to
            // hash. Only state that stays the same from frame to frame belongs here; a value that
            // changes with animation would keep a call from finding its partner.
            const uint32_t words[7] = {call.combineW0(),  call.combineW1(),   call.otherModeL, call.otherModeH,
                                       call.geometryMode, call.triangleCount, groupHash};
            hashes.emplace(XXH3_64bits(words, sizeof(words)), DrawCallMatchTag{tag});
        }
    }
}

void InterpolationMatcher::matchDrawCalls(WorkloadSlots& workloads, const InterpolationMatcher* previous,
                                          const ProjectionGroup& current, const ProjectionGroup& before,
                                          bool& tilesChanged, bool& lookAtChanged) {
    if (current.empty() || before.empty()) return;
    const uint32_t index = current.front().workloadIndex % RecordCount;
    const uint32_t previousIndex = before.front().workloadIndex % RecordCount;
    WorkloadMatchRecord& record = records[index];
    if (record.enabled == 0) return;
    Workload& workload = *workloads[index];
    const Workload& previousWorkload = *workloads[previousIndex];
    const DrawData& data = workload.drawData;
    const DrawData& previousData = previousWorkload.drawData;
    // What the earlier match stored for the previous workload. It supplies the history: how each
    // previous item had moved and how its matrix decomposed.
    const WorkloadMatchRecord* previousRecord = previous != nullptr ? previous->recordOf(previousIndex) : nullptr;

    // 1. The groups' cameras, member by member; once one pairs, the rest of the group follows it.
    bool groupMatched = false;
    TransformMatch groupMatch;
    for (uint32_t i = 0; i < current.size() && i < before.size(); i++) {
        const Projection* p = projectionAt(workloads, current[i]);
        const Projection* q = projectionAt(workloads, before[i]);
        if (p == nullptr || q == nullptr || p->transformsIndex >= record.viewProjTransforms.size()) continue;
        TransformMatch& item = record.viewProjTransforms[p->transformsIndex];
        // Members of a group have the same matrices within the tolerance, so the first result,
        // history included, is copied to the rest instead of being worked out again.
        if (groupMatched) {
            item = groupMatch;
            continue;
        }
        const TransformGroup& group = viewGroup(data, p->transformsIndex);
        const TransformGroup& previousGroup = viewGroup(previousData, q->transformsIndex);
        const int32_t id = idOf(group);
        uint8_t position = group.pos, rotation = group.rot, scale = group.sca, skew = group.skew;
        uint8_t decompose = group.modeFlag;
        bool counts = false;
        // Cameras without an id of their own get mode 1 for every part and no decomposition, so
        // interpolate blends the rows of the matrix. Of these only id -1 counts as a pair; with id
        // 0 the item is reset just below and the next member is tried.
        if (id == 0 || id == -1) {
            position = rotation = scale = skew = 1;
            decompose = 0;
            counts = id == -1;
        } else {
            counts = idOf(previousGroup) == id;
        }
        if (!counts) {
            item = TransformMatch{};
            continue;
        }
        if (previousRecord != nullptr && q->transformsIndex < previousRecord->viewProjTransforms.size()) {
            // The partner's state is copied before the checks because they read it:
            // checkTranslation compares the new move with the last one, and storeDecomposition
            // writes the other slot so that the previous decomposition survives.
            item = previousRecord->viewProjTransforms[q->transformsIndex];
        }
        const Matrix4& previousView = listItem(previousData.viewTransforms, q->transformsIndex);
        const Matrix4& currentView = listItem(data.viewTransforms, p->transformsIndex);
        item.state.checkTranslation(previousView, currentView, position);
        item.state.checkRotation(previousView, currentView, rotation, scale, skew);
        item.state.storeDecomposition(currentView, decompose);
        item.previousIndex = q->transformsIndex;
        item.matched = 1;
        groupMatch = item;
        groupMatched = true;
    }

    // 2. Draw calls of both groups by the hash of their state.
    auto& currentCalls = scratch.currentCalls;
    auto& previousCalls = scratch.previousCalls;
    currentCalls.clear();
    previousCalls.clear();
    hashDrawCalls(workload, current, currentCalls);
    hashDrawCalls(previousWorkload, before, previousCalls);

    // 3. Candidates from calls with equal hashes.
    auto& transformPairs = scratch.transformPairs;
    auto& tilePairs = scratch.tilePairs;
    auto& lookAtPairs = scratch.lookAtPairs;
    transformPairs.clear();
    tilePairs.clear();
    lookAtPairs.clear();
    for (const auto& [key, tag] : currentCalls) {
        const Projection* p = projectionAt(workloads, current[tag.projection()]);
        const DrawCall& call = p->drawCalls[tag.drawCall()];
        const auto range = previousCalls.equal_range(key);
        // Every current call meets every previous call of the same hash, so three equal calls on
        // each side make nine combinations. Which of them hold is decided later by score and by
        // the taken marks.
        for (auto it = range.first; it != range.second; ++it) {
            const DrawCallMatchTag& previousTag = it->second;
            const Projection* q = projectionAt(workloads, before[previousTag.projection()]);
            const DrawCall& previousCall = q->drawCalls[previousTag.drawCall()];

            const uint32_t slots = uint32_t(call.maxWorldMatrix) - call.minWorldMatrix + 1;
            const uint32_t previousSlots = uint32_t(previousCall.maxWorldMatrix) - previousCall.minWorldMatrix + 1;
            // Only the current range is tested for being in order. An inverted previous range has
            // a size of 0 or one wrapped to a huge number, neither of which can equal the size of
            // a valid current range.
            if (call.maxWorldMatrix >= call.minWorldMatrix && slots == previousSlots &&
                tag.has(DrawCallMatchTag::OrderedTransforms) && previousTag.has(DrawCallMatchTag::OrderedTransforms)) {
                for (uint32_t k = 0; k < slots; k++) {
                    const uint32_t a = call.minWorldMatrix + k;
                    const uint32_t b = previousCall.minWorldMatrix + k;
                    if (a >= data.worldTransforms.size() || b >= previousData.worldTransforms.size()) continue;
                    const TransformGroup& group = worldGroup(data, a);
                    // The call-wide flag may come from another slot, so this slot's own group must
                    // pair by slot and carry the same id on both sides.
                    if (idOf(group) == idOf(worldGroup(previousData, b)) && pairsBySlot(group)) {
                        transformPairs.push_back({a, b, p->transformsIndex, q->transformsIndex});
                    }
                }
            }

            if (call.tileCount == previousCall.tileCount && tag.has(DrawCallMatchTag::TiledGroups) &&
                previousTag.has(DrawCallMatchTag::TiledGroups)) {
                const bool byHash =
                    tag.has(DrawCallMatchTag::TileHashes) && previousTag.has(DrawCallMatchTag::TileHashes);
                for (uint32_t k = 0; k < call.tileCount; k++) {
                    const uint32_t a = call.tileIndex + k;
                    const uint32_t b = previousCall.tileIndex + k;
                    if (a >= data.rdpTiles.size() || b >= previousData.rdpTiles.size()) continue;
                    if (byHash) {
                        // When both calls ask for it, the tiles must also show the same contents.
                        // Tiles in the same place of two calls but with different hashes are not
                        // offered.
                        if (a >= data.callTiles.size() || b >= previousData.callTiles.size() ||
                            data.callTiles[a].hash != previousData.callTiles[b].hash) {
                            continue;
                        }
                    }
                    tilePairs.emplace_back(a, b);
                }
            }

            const uint32_t lookAtBits = GeometryLighting | GeometryTextureGen;
            uint32_t a = 0, b = 0;
            if ((call.geometryMode & lookAtBits) == lookAtBits &&
                (previousCall.geometryMode & lookAtBits) == lookAtBits && lookAtIndexOf(data, call, a) &&
                lookAtIndexOf(previousData, previousCall, b)) {
                lookAtPairs.emplace_back(a, b);
            }
        }
    }

    sortUnique(transformPairs);
    sortUnique(tilePairs);
    sortUnique(lookAtPairs);

    // 4. Transforms, the least moved first.
    auto& candidates = scratch.candidates;
    candidates.clear();
    const WorkloadMatchRecord* carried = previousRecord;
    for (const TransformOffer& offer : transformPairs) {
        const std::pair<uint32_t, uint32_t> pair{offer.current, offer.previous};
        const std::pair<uint32_t, uint32_t> views{offer.currentView, offer.previousView};
        const TransformInterpolationState* previousState = nullptr;
        if (carried != nullptr && pair.second < carried->worldTransforms.size()) {
            previousState = &carried->worldTransforms[pair.second].state;
        }
        const Float4 score =
            scoreTransformPair(data.worldTransforms[pair.first], listItem(data.viewTransforms, views.first),
                               previousData.worldTransforms[pair.second],
                               listItem(previousData.viewTransforms, views.second), previousState);
        // A fourth component of 0 means one matrix mirrors and the other does not; such a pair is
        // dropped before it can compete.
        if (score[3] == 0.0f) continue;
        float sum = 0.0f;
        for (int i = 0; i < 3; i++) {
            // The comparison is false for infinity and for NaN too, so neither enters the sum. A
            // NaN score would break the ordering the sort below depends on.
            if (score[i] < FLT_MAX) sum += score[i];
        }
        candidates.push_back({pair.first, pair.second, sum});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TransformCandidate& x, const TransformCandidate& y) { return x.score < y.score; });
    for (const TransformCandidate& candidate : candidates) {
        // Either side may already be taken, by its id, by an earlier pair of groups or by a better
        // candidate in this list. Since the list runs from the lowest score up, the first pair to
        // reach a transform is its closest one still free.
        if (record.worldTransforms[candidate.current].matched != 0 || record.usedWorldTransforms[candidate.previous]) {
            continue;
        }
        matchTransform(workloads, previous, index, candidate.current, candidate.previous);
    }

    // 5. Tiles: the blend runs from where the earlier match said the tile was heading.
    for (const auto& [a, b] : tilePairs) {
        TileMatch& tile = record.tiles[a];
        if (tile.matched != 0 || record.usedTiles[b]) continue;
        const RDPTile& now = data.rdpTiles[a];
        const RDPTile& then = previousData.rdpTiles[b];
        // The test comes before anything is marked, so a previous tile refused here remains free
        // for a later pair.
        if (!sameSampling(now, then)) continue;
        tile = TileMatch{};
        if (previousRecord != nullptr && b < previousRecord->tiles.size()) tile = previousRecord->tiles[b];
        // A copy, because the loop below overwrites the tile's delta one axis at a time. Without a
        // history it is zero on all axes.
        const Float4 earlier = tile.delta;
        bool moved = false;
        for (int axis = 0; axis < 4; axis++) {
            const bool sAxis = (axis % 2) == 0;
            const int32_t mask = sAxis ? now.masks : now.maskt;
            const int32_t clamp = sAxis ? now.cms : now.cmt;
            const float c = tileCoordinate(now, axis);
            const float d = c - tileCoordinate(then, axis);
            const float e = earlier[axis];
            tile.previous[axis] = c - e;
            bool wraps = false;
            // A repeating tile that passes its period jumps back although it moves on evenly. With
            // mask 32 the period is 128: from 126 with an earlier delta of 4 the expected place is
            // 130, which equals the new place 2 modulo 128, so the delta stays 4 instead of
            // becoming -124.
            if (clamp == 0) {
                const int64_t period = 4 * int64_t(mask);
                const int64_t x = std::lroundf(c);
                const int64_t y = std::lroundf(tileCoordinate(then, axis) + e);
                wraps = period == 0 ? x == y : positiveRemainder(x, period) == positiveRemainder(y, period);
            }
            // Besides a wrap, a jump of at least twice the mask also keeps the earlier delta. With
            // mask 32 a move of 64 or more is treated as a jump, and one of 10 becomes the new
            // delta.
            tile.delta[axis] = (wraps || std::fabs(d) >= 2.0f * float(mask)) ? e : d;
            if (d != 0.0f) moved = true;
        }
        tile.matched = 1;
        record.usedTiles[b] = true;
        if (moved) tilesChanged = true;
    }

    // 6. LookAt records.
    for (const auto& [a, b] : lookAtPairs) {
        LookAtMatch& lookAt = record.lookAts[a];
        if (lookAt.matched != 0 || record.usedLookAts[b]) continue;
        const RSPLookAt& now = data.rspLookAtVector[a];
        const RSPLookAt& then = previousData.rspLookAtVector[b];
        // Unlike tiles, LookAt records take nothing from the earlier match: the deltas are the
        // plain difference between the two frames.
        lookAt = LookAtMatch{};
        for (int i = 0; i < 3; i++) {
            lookAt.deltaX[i] = now.x[i] - then.x[i];
            lookAt.deltaY[i] = now.y[i] - then.y[i];
        }
        lookAt.matched = 1;
        record.usedLookAts[b] = true;
        lookAtChanged = true;
    }
}

// Rates how far a pair is from being the same object moving on. The first three components are the
// distance from the expected place, the turn and the distance as seen by each frame's camera; the
// fourth is 1 for a usable pair. Lower is closer.
Float4 InterpolationMatcher::scoreTransformPair(const Matrix4& currentWorld, const Matrix4& currentView,
                                                const Matrix4& previousWorld, const Matrix4& previousView,
                                                const TransformInterpolationState* previousState) const {
    Float4 score = {FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    const float currentDeterminant = determinant3(currentWorld);
    const float previousDeterminant = determinant3(previousWorld);
    // An object does not turn into its mirror image between frames, so opposite signs refuse the
    // pair. A determinant of 0 has no sign and is accepted with either.
    if ((currentDeterminant < 0.0f && previousDeterminant > 0.0f) ||
        (currentDeterminant > 0.0f && previousDeterminant < 0.0f)) {
        return score;
    }
    float distance = 0.0f;
    for (int i = 0; i < 3; i++) {
        // The transform is expected to repeat its last move. Previously at 10 after a move of 2,
        // it is expected at 12, so a current place of 12.5 is off by 0.5 rather than by 2.5.
        const float expected =
            previousWorld.m[3][i] + (previousState != nullptr ? previousState->lastTranslationDelta[i] : 0.0f);
        const float d = currentWorld.m[3][i] - expected;
        distance += d * d;
    }
    score[0] = std::sqrt(distance);
    float turn = 0.0f;
    for (int row = 0; row < 3; row++) {
        float a[3], b[3], la = 0.0f, lb = 0.0f;
        for (int i = 0; i < 3; i++) {
            a[i] = currentWorld.m[row][i];
            b[i] = previousWorld.m[row][i];
            la += a[i] * a[i];
            lb += b[i] * b[i];
        }
        la = std::sqrt(la);
        lb = std::sqrt(lb);
        float dot = 0.0f;
        // Rows are normalised first so that scale does not count as turning. A row of length 0
        // contributes a dot of 0 instead of a division by zero.
        for (int i = 0; i < 3; i++) dot += (la > 0.0f ? a[i] / la : 0.0f) * (lb > 0.0f ? b[i] / lb : 0.0f);
        // Each row adds one minus the cosine of its angle, so the turn runs from 0 for the same
        // orientation to about 6 when all three rows are reversed. A quarter turn about one axis
        // leaves one row in place and adds 1 for each of the other two, giving 2.
        turn += 1.0f - dot;
    }
    score[1] = turn;
    // Each transform goes through its own frame's camera, so an object that travels with the
    // camera stays close here even when its world position changes a lot.
    const auto p = viewSpaceTranslation(currentWorld, currentView);
    const auto q = viewSpaceTranslation(previousWorld, previousView);
    score[2] = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    score[3] = 1.0f;
    return score;
}

// Records one decided pair and works out its vertex deltas. It does not ask whether either side is
// already taken, so the caller must; it does need the record's previous workload to be set.
void InterpolationMatcher::matchTransform(WorkloadSlots& workloads, const InterpolationMatcher* previous,
                                          uint32_t workloadIndex, uint32_t current, uint32_t before) {
    const uint32_t index = workloadIndex % RecordCount;
    WorkloadMatchRecord& record = records[index];
    Workload& workload = *workloads[index];
    const Workload& previousWorkload = *workloads[record.previousWorkload];
    DrawData& data = workload.drawData;
    const DrawData& previousData = previousWorkload.drawData;
    if (current >= record.worldTransforms.size() || before >= previousData.worldTransforms.size()) return;

    TransformMatch& item = record.worldTransforms[current];
    const WorkloadMatchRecord* previousRecord =
        previous != nullptr ? previous->recordOf(record.previousWorkload) : nullptr;
    if (previousRecord != nullptr && before < previousRecord->worldTransforms.size()) {
        // The whole match of the partner is copied to bring its history along, then its index and
        // mark are replaced below. This must precede the checks, which compare against that
        // history.
        item = previousRecord->worldTransforms[before];
    }
    const TransformGroup& group = worldGroup(data, current);
    const Matrix4& previousMatrix = previousData.worldTransforms[before];
    const Matrix4& currentMatrix = data.worldTransforms[current];
    // In mode 2 a transform without history has a last move of 0, so a first move of length 1
    // gives a reach of 1 / 0.000001, far over both limits, and is not blended. The move is stored
    // all the same, and the next frame is judged against it.
    item.state.checkTranslation(previousMatrix, currentMatrix, group.pos);
    item.state.checkRotation(previousMatrix, currentMatrix, group.rot, group.sca, group.skew);
    item.state.setFlag(group.persp);
    item.state.storeDecomposition(currentMatrix, group.modeFlag);
    item.previousIndex = before;
    item.matched = 1;
    if (before < record.usedWorldTransforms.size()) record.usedWorldTransforms[before] = true;

    uint64_t first = 0, end = 0, previousFirst = 0, previousEnd = 0;
    vertexRange(data, current, first, end);
    vertexRange(previousData, before, previousFirst, previousEnd);
    const uint64_t count = end - first;
    // Deltas are taken vertex by vertex, so they need equally many on both sides. With different
    // counts the transform stays matched and only the vertex deltas are skipped.
    if (count != previousEnd - previousFirst) return;

    bool positionsDiffer = false;
    // Mode 2 of the texture coordinates depends on whether the positions changed, so the positions
    // are compared for it even when their own deltas are not wanted.
    if (group.vert != 0 || group.tc == 2) {
        positionsDiffer = hashFloats(data.srcPos, first * 3, end * 3) !=
                          hashFloats(previousData.srcPos, previousFirst * 3, previousEnd * 3);
        // Equal hashes leave the deltas as they are. The size checks cover the whole range up
        // front, so the loop can index all three arrays without further tests.
        if (group.vert != 0 && positionsDiffer && data.srcVel.size() >= end * 3 && data.srcPos.size() >= end * 3 &&
            previousData.srcPos.size() >= previousEnd * 3) {
            for (uint64_t i = 0; i < count * 3; i++) {
                data.srcVel[first * 3 + i] = data.srcPos[first * 3 + i] - previousData.srcPos[previousFirst * 3 + i];
            }
            record.positionsChanged = true;
        }
    }
    if (group.tc != 0) {
        const bool texcoordsDiffer = hashFloats(data.srcTc, first * 2, end * 2) !=
                                     hashFloats(previousData.srcTc, previousFirst * 2, previousEnd * 2);
        record.texcoordsChanged = true;
        // In mode 2 a change of the positions rules out texture deltas for this transform; other
        // modes only need the coordinates to differ.
        const bool write = !(group.tc == 2 && positionsDiffer) && texcoordsDiffer && count != 0;
        if (write && data.srcTcVel.size() >= end * 2 && data.srcTc.size() >= end * 2 &&
            previousData.srcTc.size() >= previousEnd * 2) {
            for (uint64_t v = 0; v < count; v++) {
                for (int axis = 0; axis < 2; axis++) {
                    float delta =
                        data.srcTc[(first + v) * 2 + axis] - previousData.srcTc[(previousFirst + v) * 2 + axis];
                    const float period = data.texcoordPeriod[axis];
                    // A move of more than half a period is taken to be a wrap, and whole periods
                    // are removed to get the short way round. With period 32, going from 31 to 1
                    // gives -30; -30 / 32 rounds to -1, and the delta becomes 2. A period of 0 or
                    // less turns this off.
                    if (period > 0.0f && std::fabs(delta) > period / 2.0f) {
                        delta -= float(std::lroundf(delta / period)) * period;
                    }
                    data.srcTcVel[(first + v) * 2 + axis] = delta;
                }
            }
        }
    }
}

}  // namespace Lantern
