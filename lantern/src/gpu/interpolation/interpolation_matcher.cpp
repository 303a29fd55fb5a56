// Frame interpolation needs, for everything the current workload draws, the same thing in the
// previous workload. Draw calls are paired through a hash of their render state and the ids of
// their transform groups, and ambiguous candidates are settled greedily in order of how little
// the transform moved. A transform whose group carries an id is paired by that id regardless of
// what its draw calls did. Games draw hundreds of calls of one kind (particles, crowds,
// track-side objects), so nothing here compares every call of a kind with every other: what the
// rule compares is looked up by key (the call's hash, slot, group id, tile sampling), and the
// best-scored transform comes from an index over the distances the score adds.

#include "lantern/src/gpu/interpolation/interpolation_matcher.h"

#include "lantern/src/gpu/interpolation/transform_candidate_index.h"
#include "platform/thread_owned.h"

// The draw-call and vertex hashes are a few dozen bytes each, thousands per workload: compiled
// in, they cost less than the call into the library.
#ifndef XXH_INLINE_ALL
#define XXH_INLINE_ALL
#endif
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <unordered_map>

namespace Lantern {

namespace {

constexpr float MatrixTolerance = 0.000001f;
constexpr uint32_t GeometryLighting = 0x20000;
constexpr uint32_t GeometryTextureGen = 0x40000;

// A group index outside the list reads as a group that is never interpolated.
const TransformGroup& groupAt(const DrawData& data, const std::vector<uint32_t>& indices, uint32_t item) {
    static const TransformGroup unidentified = [] {
        TransformGroup group;
        group.id = 0;
        return group;
    }();
    if (item >= indices.size() || indices[item] >= data.matrixGroups.size()) return unidentified;
    return data.matrixGroups[indices[item]];
}

const TransformGroup& viewGroup(const DrawData& data, uint32_t transform) {
    return groupAt(data, data.viewProjTransformGroupIndices, transform);
}

int32_t idOf(const TransformGroup& group) { return int32_t(group.id); }

// Ids other than 0 and -1 pair by id unless ordered.
bool pairsById(const TransformGroup& group) { return idOf(group) != 0 && idOf(group) != -1 && group.order == 0; }

// Vertices [first, end) of the draw data were loaded under world transform `transform`.
void vertexRange(const DrawData& data, uint32_t transform, uint64_t& first, uint64_t& end) {
    const uint64_t vertexCount = data.srcWorldIndices.size();
    const auto& starts = data.worldTransformVertexIndices;
    first = transform < starts.size() ? std::min<uint64_t>(starts[transform], vertexCount) : vertexCount;
    end = transform + 1 < starts.size() ? std::min<uint64_t>(starts[transform + 1], vertexCount) : vertexCount;
    end = std::max(first, end);
}

uint64_t hashFloats(const std::vector<float>& values, uint64_t first, uint64_t end) {
    end = std::min<uint64_t>(end, values.size());
    if (first >= end) return XXH3_64bits(nullptr, 0);
    return XXH3_64bits(values.data() + first, (end - first) * sizeof(float));
}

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

// std::lroundf (halves away from zero) without the library call: below 2^30 the float's whole
// part converts exactly and its fraction is exact too; the rest goes to the library.
int64_t roundHalfAway(float value) {
    if (!(std::fabs(value) < 1073741824.0f)) return std::lroundf(value);
    int64_t whole = int64_t(value);
    const float fraction = value - float(whole);
    if (fraction >= 0.5f) whole++;
    if (fraction <= -0.5f) whole--;
    return whole;
}

int64_t positiveRemainder(int64_t value, int64_t period) {
    const int64_t remainder = value % period;
    return remainder < 0 ? remainder + period : remainder;
}

// positiveRemainder(x) == positiveRemainder(y), with one division or none: for a positive period
// the remainders are the residues, equal when the period divides x - y (a power of two, as tile
// masks make it, divides it when the low bits are 0). Coordinates too far off for x - y, and
// the odd negative period, take the remainders.
bool sameRemainder(int64_t x, int64_t y, int64_t period) {
    constexpr int64_t Near = int64_t(1) << 61;
    if (period <= 0 || x <= -Near || x >= Near || y <= -Near || y >= Near) {
        return positiveRemainder(x, period) == positiveRemainder(y, period);
    }
    const int64_t difference = x - y;
    if ((period & (period - 1)) == 0) return (difference & (period - 1)) == 0;
    return difference % period == 0;
}

float determinant3(const Matrix4& matrix) {
    const auto& m = matrix.m;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Row 3 of `world` as a point, through `view`, divided by w unless w is about 0.
std::array<float, 3> viewSpaceTranslation(const Matrix4& world, const Matrix4& view) {
    float result[4] = {};
    for (int column = 0; column < 4; column++) {
        result[column] = world.m[3][0] * view.m[0][column] + world.m[3][1] * view.m[1][column] +
                         world.m[3][2] * view.m[2][column] + view.m[3][column];
    }
    if (std::fabs(result[3]) >= 0.000001f) {
        for (int i = 0; i < 3; i++) result[i] /= result[3];
    }
    return {result[0], result[1], result[2]};
}

// Row `row` of the 3x3 part scaled to length 1, as the score's turn term compares rows; zero for
// a zero row.
std::array<float, 3> normalisedRow(const Matrix4& matrix, int row) {
    float length = 0.0f;
    for (int i = 0; i < 3; i++) length += matrix.m[row][i] * matrix.m[row][i];
    length = std::sqrt(length);
    std::array<float, 3> result = {};
    if (length > 0.0f) {
        // The three divisions in one instruction: each lane divides exactly as a float does.
        using Lanes = float __attribute__((vector_size(16)));
        const Lanes quotient = Lanes{matrix.m[row][0], matrix.m[row][1], matrix.m[row][2], 0.0f} / length;
        for (int i = 0; i < 3; i++) result[i] = quotient[i];
    }
    return result;
}

// What the pairing score compares of a transform, apart from its camera: where it is (for a
// previous transform, where it was heading), its rows scaled to length 1 and its determinant.
struct TransformShape {
    std::array<float, 3> translation = {};
    std::array<std::array<float, 3>, 3> rows = {};
    float determinant = 0.0f;
};

TransformShape shapeOf(const Matrix4& world, const TransformInterpolationState* state) {
    TransformShape shape;
    for (int i = 0; i < 3; i++) {
        shape.translation[i] = world.m[3][i] + (state != nullptr ? state->lastTranslationDelta[i] : 0.0f);
    }
    for (int row = 0; row < 3; row++) shape.rows[row] = normalisedRow(world, row);
    shape.determinant = determinant3(world);
    return shape;
}

// {translation, rotation, view-space distance, valid}: how far the transform is from where the
// previous one was heading, how much each row turned, and how far apart their cameras see them.
Float4 scoreShapes(const TransformShape& current, const std::array<float, 3>& p, const TransformShape& previous,
                   const std::array<float, 3>& q) {
    Float4 score = {FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    if ((current.determinant < 0.0f && previous.determinant > 0.0f) ||
        (current.determinant > 0.0f && previous.determinant < 0.0f)) {
        return score;
    }
    float distance = 0.0f;
    for (int i = 0; i < 3; i++) {
        const float d = current.translation[i] - previous.translation[i];
        distance += d * d;
    }
    score[0] = std::sqrt(distance);
    float turn = 0.0f;
    for (int row = 0; row < 3; row++) {
        float dot = 0.0f;
        for (int i = 0; i < 3; i++) dot += current.rows[row][i] * previous.rows[row][i];
        turn += 1.0f - dot;
    }
    score[1] = turn;
    score[2] = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    score[3] = 1.0f;
    return score;
}

// A bound on the length of the longest row of the 3x3 part once scaled to length 1, as the
// score's turn term scales them: rounding leaves a row whose squares add up to a normal number
// within a few units in the last place of 1 (the turn bound allows for that); 0 for a zero row;
// only rows so short that their squares lose precision are scaled here to see.
float longestRowBound(const Matrix4& matrix) {
    float longest = 0.0f;
    for (int row = 0; row < 3; row++) {
        float squares = 0.0f;
        for (int i = 0; i < 3; i++) squares += matrix.m[row][i] * matrix.m[row][i];
        if (squares == 0.0f || std::isnan(squares)) continue;
        if (squares >= 1.0e-30f) {
            longest = std::max(longest, 1.0f);
            continue;
        }
        const std::array<float, 3> r = normalisedRow(matrix, row);
        const double length = std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2]);
        longest = std::max(longest, float(length * (1.0 + 1.0e-6)));
    }
    return longest;
}

// Dense ids for the keys under which previous items are offered: an open-addressed table kept
// between workloads, so that a frame's thousands of keys cost no allocation.
template <typename Key, typename Hash>
class KeyIds {
public:
    void clear() {
        keys_.clear();
        slots_.assign(slots_.size(), UINT32_MAX);
    }
    uint32_t size() const { return uint32_t(keys_.size()); }
    uint32_t add(const Key& key) {
        if ((keys_.size() + 1) * 2 > slots_.size()) grow();
        uint32_t& slot = slotOf(key);
        if (slot == UINT32_MAX) {
            slot = uint32_t(keys_.size());
            keys_.push_back(key);
        }
        return slot;
    }
    // The key's id, or UINT32_MAX for a key nothing was offered under.
    uint32_t find(const Key& key) const {
        if (slots_.empty()) return UINT32_MAX;
        return const_cast<KeyIds*>(this)->slotOf(key);
    }

private:
    uint32_t& slotOf(const Key& key) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
            if (slots_[i] == UINT32_MAX || keys_[slots_[i]] == key) return slots_[i];
        }
    }
    void grow() {
        slots_.assign(std::max<size_t>(64, slots_.size() * 2), UINT32_MAX);
        const size_t mask = slots_.size() - 1;
        for (uint32_t id = 0; id < keys_.size(); id++) {
            size_t i = Hash{}(keys_[id]) & mask;
            while (slots_[i] != UINT32_MAX) i = (i + 1) & mask;
            slots_[i] = id;
        }
    }

    std::vector<Key> keys_;
    std::vector<uint32_t> slots_;  // ids, UINT32_MAX where free; a power of two long
};

uint64_t mixWords(std::initializer_list<uint64_t> words) {
    uint64_t hash = 0;
    for (uint64_t word : words) hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

struct CallKeyHash {
    size_t operator()(uint64_t key) const { return mixWords({key}); }
};

// Where a slot pairing looks: the call's key and slot count, the slot, and the group id both
// transforms must carry.
struct SlotKey {
    uint64_t key = 0;
    uint32_t slots = 0;
    uint32_t slot = 0;
    int32_t id = 0;
    bool operator==(const SlotKey&) const = default;
};
struct SlotKeyHash {
    size_t operator()(const SlotKey& k) const { return mixWords({k.key, k.slots, k.slot, uint32_t(k.id)}); }
};

// Where a tile pairing looks: the call's key, tile count and slot, everything of the tile that
// must be equal, and how the texture hash takes part.
struct TileKey {
    enum Family : uint32_t { AnyTexture, HashedAnyTexture, HashedTexture };
    uint64_t key = 0;
    uint64_t hash = 0;  // for HashedTexture
    uint32_t tileCount = 0;
    uint32_t slot = 0;
    uint32_t family = AnyTexture;
    std::array<uint32_t, 9> sampling = {};
    bool operator==(const TileKey&) const = default;
};
struct TileKeyHash {
    // Every tile of a frame is looked up once or twice: the sampling words are folded with
    // rotations before one multiply rather than multiplied in one by one.
    size_t operator()(const TileKey& k) const {
        const auto& m = k.sampling;
        const auto rotate = [](uint64_t word, int bits) { return word << bits | word >> (64 - bits); };
        const uint64_t sampling = (uint64_t(m[0]) << 32 | m[1]) ^ rotate(uint64_t(m[2]) << 32 | m[3], 13) ^
                                  rotate(uint64_t(m[4]) << 32 | m[5], 29) ^ rotate(uint64_t(m[6]) << 32 | m[7], 41) ^
                                  rotate(uint64_t(m[8]) << 32 | k.family, 53);
        return mixWords({k.key, k.hash ^ (uint64_t(k.tileCount) << 32 | k.slot), sampling});
    }
};

uint32_t floatKey(float value) {
    if (value == 0.0f) value = 0.0f;  // -0 samples as 0
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// What sameSampling compares, as a key; false for a tile no other tile samples alike (a shift
// that is not a number).
bool samplingKey(const RDPTile& tile, std::array<uint32_t, 9>& key) {
    if (std::isnan(tile.shifts) || std::isnan(tile.shiftt)) return false;
    key = {uint32_t(tile.fmt),    uint32_t(tile.siz),   uint32_t(tile.stride),
           uint32_t(tile.masks),  uint32_t(tile.maskt), floatKey(tile.shifts),
           floatKey(tile.shiftt), uint32_t(tile.cms),   uint32_t(tile.cmt)};
    return true;
}

// Previous items offered under keys, each key's in ascending order, so that the lowest one not
// taken yet is found by stepping past the taken ones (items are only ever taken, and an item
// offered twice under a key is taken for both).
class OfferedItems {
public:
    void clear() {
        offers_.clear();
        ranges_.clear();
    }
    void offer(uint32_t keyId, uint32_t item) { offers_.emplace_back(keyId, item); }
    void seal(uint32_t keyCount) {
        // Grouped by key, then each key's items in ascending order (they mostly come so) once.
        ranges_.assign(keyCount, Range{});
        for (const auto& offer : offers_) ranges_[offer.first].end++;
        uint32_t start = 0;
        for (Range& range : ranges_) {
            range.begin = range.cursor = start;
            start += range.end;
            range.end = range.begin;
        }
        grouped_.resize(offers_.size());
        for (const auto& offer : offers_) grouped_[ranges_[offer.first].end++] = offer.second;
        for (Range& range : ranges_) {
            const auto first = grouped_.begin() + range.begin, last = grouped_.begin() + range.end;
            if (!std::is_sorted(first, last)) std::sort(first, last);
        }
    }

    // The lowest item under the key that `taken` does not name, or UINT32_MAX.
    template <typename Taken>
    uint32_t lowestFree(uint32_t keyId, Taken&& taken) {
        Range& range = ranges_[keyId];
        while (range.cursor < range.end && taken(grouped_[range.cursor])) range.cursor++;
        return range.cursor < range.end ? grouped_[range.cursor] : UINT32_MAX;
    }

private:
    struct Range {
        uint32_t begin = 0;
        uint32_t end = 0;
        uint32_t cursor = 0;
    };
    std::vector<std::pair<uint32_t, uint32_t>> offers_;  // (key id, item) as offered
    std::vector<uint32_t> grouped_;                      // items by key; a repeat is stepped past as taken
    std::vector<Range> ranges_;
};

// A previous transform offered under a slot key, with the camera of the call that offered it.
struct SlotOffer {
    uint32_t keyId = 0;
    uint32_t previous = 0;
    uint32_t view = 0;
};

// A current transform in a slot that found offers, from the call `call` (in drawing order)
// of hash `key`.
struct SlotAsk {
    uint32_t current = 0;
    uint32_t keyId = 0;
    uint32_t view = 0;
    uint64_t key = 0;
    uint32_t call = 0;
};

// A current transform's best free candidate; `asks` is where its asks begin.
struct TransformChoice {
    // (score, current) in one word that orders as they do: a score is a finite float, and a
    // current transform waits in the heap once at most, so no two choices tie.
    uint64_t order = 0;
    uint32_t current = 0;
    uint32_t previous = 0;
    uint32_t asks = 0;

    TransformChoice() = default;
    TransformChoice(float score, uint32_t current, uint32_t previous, uint32_t asks)
        : order(uint64_t(orderedBits(score)) << 32 | current), current(current), previous(previous), asks(asks) {}
    bool operator>(const TransformChoice& other) const { return order > other.order; }

    static uint32_t orderedBits(float value) {
        constexpr uint32_t kSignBit = uint32_t(1) << 31;
        if (value == 0.0f) value = 0.0f;  // -0 ties with 0
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
    }
};

// An index that holds a previous transform, and where.
struct Holder {
    uint32_t previous = 0;
    uint32_t keyId = 0;
    uint32_t position = 0;
};

// A current transform as its candidates are scored.
struct CurrentShape {
    TransformShape shape;
    float rowBound = 0.0f;
};

// A hashed draw call found in its projection, with what the pairings read of it (the stages go
// over the calls several times, and a call's record is far larger).
struct ResolvedCall {
    uint64_t key = 0;
    DrawCallMatchTag tag;
    uint32_t view = 0;  // the projection's view-projection item
    uint32_t firstSlot = 0;
    uint32_t lastSlot = 0;
    uint32_t tileIndex = 0;
    uint32_t tileCount = 0;
    uint32_t lookAt = UINT32_MAX;  // the LookAt record it lights its texture generation with
};

// Scratch of the workload thread, kept between workloads so its storage is reused.
struct MatchScratch {
    std::vector<ResolvedCall> currentCalls;
    std::vector<ResolvedCall> previousCalls;
    KeyIds<SlotKey, SlotKeyHash> slotKeys;
    std::vector<SlotOffer> slotOffers;
    std::vector<SlotAsk> slotAsks;
    std::vector<uint32_t> seenUnder;               // per previous transform, the key it was last offered under
    std::vector<uint32_t> askStarts;               // per current transform with asks, its first; then the end
    std::vector<TransformCandidateIndex> indexes;  // per slot key
    std::vector<TransformCandidateIndex::Entry> entries;
    std::vector<TransformShape> previousShapes;  // per previous transform offered
    std::vector<Holder> holders;                 // by previous transform
    std::vector<uint32_t> holderStarts;
    std::vector<uint32_t> groupStarts;
    std::vector<SlotOffer> spareOffers;
    std::vector<SlotAsk> spareAsks;
    std::vector<Holder> spareHolders;
    std::vector<TransformChoice> choices;
    std::vector<CurrentShape> currentShapes;           // per current transform with asks
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // (current, previous transform) as taken
    std::vector<uint8_t> takenPrevious;
    std::vector<uint32_t> partners;  // per current transform, the previous one it pairs with
    KeyIds<TileKey, TileKeyHash> tileKeys;
    OfferedItems offeredTiles;
    std::vector<std::pair<uint32_t, uint32_t>> tileAsks;  // (current tile, key id)
    KeyIds<uint64_t, CallKeyHash> lookAtKeys;
    OfferedItems offeredLookAts;
    std::vector<std::pair<uint32_t, uint32_t>> lookAtAsks;
    std::vector<std::pair<int32_t, uint32_t>> previousIds;  // (id, transform) of the previous workload
};

thread_local platform::ThreadOwned<MatchScratch> scratch;

template <typename T>
void resetRecords(std::vector<T>& records, size_t count) {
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
    std::memcpy(matrix.m, workload.debuggerCamera.matrices + 32, sizeof(matrix.m));
    return matrix;
}

const WorkloadMatchRecord* InterpolationMatcher::recordOf(uint32_t workloadIndex) const {
    return workloadIndex < records.size() ? &records[workloadIndex] : nullptr;
}

void InterpolationMatcher::setup(WorkloadSlots& workloads, const uint32_t* indices, uint32_t count) {
    matched = 0;
    perspectiveGroups.clear();
    orthographicGroups.clear();
    workloadIndices.assign(indices, indices + count);
    for (uint32_t index : workloadIndices) {
        const Workload& workload = *workloads[index % workloads.size()];
        const uint32_t pairCount = std::min<uint32_t>(workload.framebufferPairCount, workload.framebufferPairs.size());
        for (uint32_t p = 0; p < pairCount; p++) {
            const FramebufferPair& pair = workload.framebufferPairs[p];
            const uint32_t projectionCount = std::min<uint32_t>(pair.projectionCount, pair.projections.size());
            for (uint32_t j = 0; j < projectionCount; j++) {
                const uint32_t kind = pair.projections[j].type;
                std::vector<ProjectionGroup>* groups = kind == kProjectionPerspective    ? &perspectiveGroups
                                                       : kind == kProjectionOrthographic ? &orthographicGroups
                                                                                         : nullptr;
                if (groups == nullptr) continue;
                const ProjectionKey key{index, p, j};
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
            for (const SceneLight& light : workload.sceneLights) projection.appendRecord(light);
        }
    }
    records.resize(RecordCount);
}

bool InterpolationMatcher::findProjectionGroup(const WorkloadSlots& workloads, const ProjectionGroup& group,
                                               const ProjectionKey& key) const {
    if (group.empty()) return false;
    const ProjectionKey& first = group.front();
    const Workload& firstWorkload = *workloads[first.workloadIndex % workloads.size()];
    const Workload& keyWorkload = *workloads[key.workloadIndex % workloads.size()];
    if (first.workloadIndex != key.workloadIndex || first.pairIndex != key.pairIndex) {
        const FramebufferPair& a = firstWorkload.framebufferPairs[first.pairIndex];
        const FramebufferPair& b = keyWorkload.framebufferPairs[key.pairIndex];
        if (a.colorImageAddress != b.colorImageAddress || a.colorImageFormat != b.colorImageFormat ||
            a.colorImagePixelSize != b.colorImagePixelSize || a.colorImageWidth != b.colorImageWidth) {
            return false;
        }
        const bool aDepth = a.depthRead != 0 || a.depthWrite != 0;
        const bool bDepth = b.depthRead != 0 || b.depthWrite != 0;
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
        } else if (pairsById(group)) {
            record.transformIds.emplace(id, t);
        }
    }
}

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
        record.usedWorldTransforms.assign(before != nullptr ? before->worldTransforms.size() : 0, false);
        record.usedTiles.assign(before != nullptr ? before->rdpTiles.size() : 0, false);
        record.usedLookAts.assign(before != nullptr ? before->rspLookAtVector.size() : 0, false);

        indexTransformIds(workload, record);
        if (!hasPrevious) continue;

        // Pair equal ids in order. The previous workload is indexed afresh: the other matcher
        // may not have matched it.
        // Kept as a sorted list, the order the id map walks in (ids ascending, then transforms).
        auto& previousIds = scratch->previousIds;
        previousIds.clear();
        const DrawData& previousData = workloads[record.previousWorkload]->drawData;
        for (uint32_t t = 0; t < previousData.worldTransforms.size(); t++) {
            const TransformGroup& group = worldGroup(previousData, t);
            if (pairsById(group)) previousIds.emplace_back(idOf(group), t);
        }
        std::sort(previousIds.begin(), previousIds.end());
        auto a = record.transformIds.begin();
        auto b = previousIds.begin();
        while (a != record.transformIds.end() && b != previousIds.end()) {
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
    if (!deltaUploads.empty()) {
        deltasUploaded = true;
        if (transferQueue != nullptr) transferQueue->submit(worker, deltaUploads);
    }
}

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
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const GroupCandidate& x, const GroupCandidate& y) { return x.score < y.score; });
    std::vector<bool> currentUsed(current.size(), false);
    std::vector<bool> previousUsed(before.size(), false);
    for (const GroupCandidate& candidate : candidates) {
        if (currentUsed[candidate.current] || previousUsed[candidate.previous]) continue;
        currentUsed[candidate.current] = true;
        previousUsed[candidate.previous] = true;
        matchDrawCalls(workloads, previous, current[candidate.current], before[candidate.previous], tilesChanged,
                       lookAtChanged);
    }
}

const Projection* InterpolationMatcher::projectionAt(const WorkloadSlots& workloads, const ProjectionKey& key) {
    const Workload& workload = *workloads[key.workloadIndex % workloads.size()];
    if (key.pairIndex >= workload.framebufferPairs.size()) return nullptr;
    const FramebufferPair& pair = workload.framebufferPairs[key.pairIndex];
    if (key.projectionIndex >= pair.projections.size()) return nullptr;
    return &pair.projections[key.projectionIndex];
}

const TransformGroup& InterpolationMatcher::worldGroup(const DrawData& data, uint32_t transform) {
    return groupAt(data, data.worldTransformGroupIndices, transform);
}

bool InterpolationMatcher::pairsBySlot(const TransformGroup& group) {
    const int32_t id = idOf(group);
    return id == -1 || (id != 0 && group.order == 1);
}

// That of the call's first vertex.
bool InterpolationMatcher::lookAtIndexOf(const DrawData& data, const DrawCall& call, uint32_t& index) {
    if (call.triangleCount == 0 || call.faceIndexStart >= data.srcFaceIndices.size()) return false;
    const uint32_t vertex = data.srcFaceIndices[call.faceIndexStart];
    if (vertex >= data.srcLookAtIndices.size()) return false;
    index = data.srcLookAtIndices[vertex];
    return index < data.rspLookAtVector.size();
}

bool InterpolationMatcher::lightsTextureGeneration(const DrawCall& call) {
    const uint32_t lookAtBits = GeometryLighting | GeometryTextureGen;
    return (call.geometryMode & lookAtBits) == lookAtBits;
}

bool InterpolationMatcher::sameSampling(const RDPTile& a, const RDPTile& b) {
    return a.fmt == b.fmt && a.siz == b.siz && a.stride == b.stride && a.masks == b.masks && a.maskt == b.maskt &&
           a.shifts == b.shifts && a.shiftt == b.shiftt && a.cms == b.cms && a.cmt == b.cmt;
}

const Matrix4& InterpolationMatcher::listItem(const std::vector<Matrix4>& list, uint32_t index) {
    static const Matrix4 identity = Matrix4::identity();
    return index < list.size() ? list[index] : identity;
}

namespace {

// Visits the group's draw calls in the order drawn, each with its projection's position in the
// group, its key and its tag: visit(q, k, call, hashed).
template <typename Visit>
void forEachHashedCall(const Workload& workload, const ProjectionGroup& group, Visit&& visit) {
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
            uint64_t tag = uint64_t(q) | (uint64_t(k) << 10);
            for (uint32_t slot = call.minWorldMatrix; slot <= call.maxWorldMatrix; slot++) {
                const TransformGroup& transformGroup = InterpolationMatcher::worldGroup(data, slot);
                groupHash = transformGroup.id ^ (groupHash * 33u);
                if (InterpolationMatcher::pairsBySlot(transformGroup)) tag |= DrawCallMatchTag::OrderedTransforms;
                if (transformGroup.tile != 0) tag |= DrawCallMatchTag::TiledGroups;
                if (transformGroup.tile == 2) tag |= DrawCallMatchTag::TileHashes;
            }
            const uint32_t words[7] = {call.combineW0(),  call.combineW1(),   call.otherModeL, call.otherModeH,
                                       call.geometryMode, call.triangleCount, groupHash};
            visit(q, k, call, HashedDrawCall{XXH3_64bits(words, sizeof(words)), DrawCallMatchTag{tag}});
        }
    }
}

}  // namespace

void InterpolationMatcher::hashDrawCalls(const Workload& workload, const ProjectionGroup& group,
                                         std::vector<HashedDrawCall>& hashes) const {
    hashes.clear();
    forEachHashedCall(workload, group, [&](uint32_t, uint32_t, const DrawCall&, const HashedDrawCall& hashed) {
        hashes.push_back(hashed);
    });
}

// What the stages of matchDrawCalls share: the two workloads' records and draw data, and both
// groups' draw calls in the order drawn.
struct InterpolationMatcher::GroupPair {
    uint32_t index = 0;  // the current workload's slot
    WorkloadMatchRecord& record;
    const WorkloadMatchRecord* previousRecord = nullptr;
    const DrawData& data;
    const DrawData& previousData;
    const std::vector<ResolvedCall>& currentCalls;
    const std::vector<ResolvedCall>& previousCalls;
};

namespace {

// The group's calls as hashDrawCalls gives them, each found in the projection its key names (which
// is where it was hashed unless the group spans workloads), in one pass over the call records.
void hashAndResolveCalls(const WorkloadSlots& workloads, const Workload& workload, const ProjectionGroup& group,
                         std::vector<ResolvedCall>& calls) {
    calls.clear();
    const Projection* projection = nullptr;
    uint32_t projectionOf = UINT32_MAX;
    forEachHashedCall(workload, group, [&](uint32_t q, uint32_t k, const DrawCall&, const HashedDrawCall& hashed) {
        if (q != projectionOf) {
            projectionOf = q;
            projection = InterpolationMatcher::projectionAt(workloads, group[q]);
        }
        if (projection == nullptr || k >= projection->drawCalls.size()) return;
        const DrawCall& call = projection->drawCalls[k];
        ResolvedCall resolved{hashed.key,          hashed.tag,          projection->transformsIndex,
                              call.minWorldMatrix, call.maxWorldMatrix, call.tileIndex,
                              call.tileCount};
        uint32_t lookAt = 0;
        if (InterpolationMatcher::lightsTextureGeneration(call) &&
            InterpolationMatcher::lookAtIndexOf(workload.drawData, call, lookAt)) {
            resolved.lookAt = lookAt;
        }
        calls.push_back(resolved);
    });
}

uint32_t slotCount(const ResolvedCall& call) { return call.lastSlot - call.firstSlot + 1; }

bool offersSlots(const ResolvedCall& call) {
    return call.tag.has(DrawCallMatchTag::OrderedTransforms) && call.lastSlot >= call.firstSlot;
}

bool offersTiles(const ResolvedCall& call) { return call.tag.has(DrawCallMatchTag::TiledGroups); }

}  // namespace

void InterpolationMatcher::matchDrawCalls(WorkloadSlots& workloads, const InterpolationMatcher* previous,
                                          const ProjectionGroup& current, const ProjectionGroup& before,
                                          bool& tilesChanged, bool& lookAtChanged) {
    if (current.empty() || before.empty()) return;
    const uint32_t index = current.front().workloadIndex % RecordCount;
    const uint32_t previousIndex = before.front().workloadIndex % RecordCount;
    if (records[index].enabled == 0) return;

    matchCameras(workloads, previous, current, before);

    const Workload& workload = *workloads[index];
    const Workload& previousWorkload = *workloads[previousIndex];
    hashAndResolveCalls(workloads, workload, current, scratch->currentCalls);
    hashAndResolveCalls(workloads, previousWorkload, before, scratch->previousCalls);
    const GroupPair pair{index,
                         records[index],
                         previous != nullptr ? previous->recordOf(previousIndex) : nullptr,
                         workload.drawData,
                         previousWorkload.drawData,
                         scratch->currentCalls,
                         scratch->previousCalls};

    matchTransformsBySlot(workloads, previous, pair);
    matchTilesOfCalls(pair, tilesChanged);
    matchLookAtsOfCalls(pair, lookAtChanged);
}

void InterpolationMatcher::matchCameras(WorkloadSlots& workloads, const InterpolationMatcher* previous,
                                        const ProjectionGroup& current, const ProjectionGroup& before) {
    const uint32_t index = current.front().workloadIndex % RecordCount;
    const uint32_t previousIndex = before.front().workloadIndex % RecordCount;
    WorkloadMatchRecord& record = records[index];
    const DrawData& data = workloads[index]->drawData;
    const DrawData& previousData = workloads[previousIndex]->drawData;
    const WorkloadMatchRecord* previousRecord = previous != nullptr ? previous->recordOf(previousIndex) : nullptr;
    bool groupMatched = false;
    TransformMatch groupMatch;
    for (uint32_t i = 0; i < current.size() && i < before.size(); i++) {
        const Projection* p = projectionAt(workloads, current[i]);
        const Projection* q = projectionAt(workloads, before[i]);
        if (p == nullptr || q == nullptr || p->transformsIndex >= record.viewProjTransforms.size()) continue;
        TransformMatch& item = record.viewProjTransforms[p->transformsIndex];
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
}

namespace {

// The slot pairing of one pair of projection groups (see matchTransformsBySlot), in its steps.
class SlotPairing {
public:
    SlotPairing(const WorkloadMatchRecord& record, const WorkloadMatchRecord* previousRecord, const DrawData& data,
                const DrawData& previousData, MatchScratch& scratch)
        : record_(record), previousRecord_(previousRecord), data_(data), previousData_(previousData), s_(scratch) {}

    // Previous transforms by where they are offered: the call's key and slot count, the slot and
    // the group id. Under one key only the first offer of a transform counts (calls of one hash
    // are compared in the order drawn). False when nothing is offered.
    bool collectOffers(const std::vector<ResolvedCall>& calls) {
        s_.slotKeys.clear();
        auto& offers = s_.slotOffers;
        offers.clear();
        for (const ResolvedCall& call : calls) {
            if (!offersSlots(call)) continue;
            const uint32_t slots = slotCount(call);
            for (uint32_t k = 0; k < slots; k++) {
                const uint32_t b = call.firstSlot + k;
                if (b >= previousData_.worldTransforms.size() || used(b)) continue;
                const int32_t id = idOf(InterpolationMatcher::worldGroup(previousData_, b));
                offers.push_back({s_.slotKeys.add({call.key, slots, k, id}), b, call.view});
            }
        }
        // Grouped by key, each key's in the order offered; then the repeats out.
        groupBy(offers, s_.spareOffers, s_.slotKeys.size(), [](const SlotOffer& offer) { return offer.keyId; });
        auto& seen = s_.seenUnder;
        seen.assign(previousData_.worldTransforms.size(), UINT32_MAX);
        size_t kept = 0;
        for (const SlotOffer& offer : offers) {
            if (seen[offer.previous] == offer.keyId) continue;
            seen[offer.previous] = offer.keyId;
            offers[kept++] = offer;
        }
        offers.resize(kept);
        return !offers.empty();
    }

    // Current transforms in the slots that find offers; each one's asks in the order calls are
    // compared (by hash, then as drawn), a key once.
    void collectAsks(const std::vector<ResolvedCall>& calls) {
        auto& asks = s_.slotAsks;
        asks.clear();
        for (uint32_t c = 0; c < calls.size(); c++) {
            const ResolvedCall& call = calls[c];
            if (!offersSlots(call)) continue;
            const uint32_t slots = slotCount(call);
            for (uint32_t k = 0; k < slots; k++) {
                const uint32_t a = call.firstSlot + k;
                if (a >= data_.worldTransforms.size() || record_.worldTransforms[a].matched != 0) continue;
                const TransformGroup& group = InterpolationMatcher::worldGroup(data_, a);
                if (!InterpolationMatcher::pairsBySlot(group)) continue;
                const uint32_t keyId = s_.slotKeys.find({call.key, slots, k, idOf(group)});
                if (keyId != UINT32_MAX) asks.push_back({a, keyId, call.view, call.key, c});
            }
        }
        groupBy(asks, s_.spareAsks, uint32_t(data_.worldTransforms.size()),
                [](const SlotAsk& ask) { return ask.current; });
        auto& starts = s_.askStarts;
        starts.clear();
        size_t kept = 0;
        for (size_t begin = 0; begin < asks.size();) {
            size_t end = begin;
            while (end < asks.size() && asks[end].current == asks[begin].current) end++;
            // A transform in more than one call is rare: order its few asks by hash.
            std::sort(asks.begin() + begin, asks.begin() + end, [](const SlotAsk& x, const SlotAsk& y) {
                return std::tie(x.key, x.call) < std::tie(y.key, y.call);
            });
            starts.push_back(uint32_t(kept));
            for (size_t i = begin; i < end; i++) {
                bool repeated = false;
                for (size_t j = starts.back(); j < kept; j++) repeated = repeated || asks[j].keyId == asks[i].keyId;
                if (!repeated) asks[kept++] = asks[i];
            }
            begin = end;
        }
        asks.resize(kept);
        starts.push_back(uint32_t(kept));
    }

    // An index per key over the transforms offered under it, and which indexes hold each one.
    void buildIndexes() {
        const auto& offers = s_.slotOffers;
        auto& indexes = s_.indexes;
        if (indexes.size() < s_.slotKeys.size()) indexes.resize(s_.slotKeys.size());
        // Every offered transform's shape, for scoring its candidates.
        s_.previousShapes.resize(std::max(s_.previousShapes.size(), previousData_.worldTransforms.size()));
        // Holders: the keys of each previous transform, grouped by transform.
        auto& holders = s_.holders;
        holders.clear();
        for (const SlotOffer& offer : offers) holders.push_back({offer.previous, offer.keyId, 0});
        groupBy(holders, s_.spareHolders, uint32_t(previousData_.worldTransforms.size()),
                [](const Holder& holder) { return holder.previous; });
        auto& holderStarts = s_.holderStarts;
        holderStarts.assign(previousData_.worldTransforms.size() + 1, 0);
        for (const Holder& holder : holders) holderStarts[holder.previous + 1]++;
        for (size_t i = 1; i < holderStarts.size(); i++) holderStarts[i] += holderStarts[i - 1];

        auto& entries = s_.entries;
        for (size_t begin = 0; begin < offers.size();) {
            entries.clear();
            size_t end = begin;
            for (; end < offers.size() && offers[end].keyId == offers[begin].keyId; end++) {
                const SlotOffer& offer = offers[end];
                const Matrix4& world = previousData_.worldTransforms[offer.previous];
                const TransformInterpolationState* state = carriedState(offer.previous);
                TransformShape& shape = s_.previousShapes[offer.previous];
                shape = shapeOf(world, state);
                TransformCandidateIndex::Entry entry;
                entry.expected = shape.translation;
                entry.viewed = viewSpaceTranslation(
                    world, InterpolationMatcher::listItem(previousData_.viewTransforms, offer.view));
                entry.rowLength = longestRowBound(world);
                entry.previous = offer.previous;
                entry.view = offer.view;
                entries.push_back(entry);
            }
            const uint32_t keyId = offers[begin].keyId;
            TransformCandidateIndex& index = indexes[keyId];
            index.build(entries);
            for (uint32_t position = 0; position < index.size(); position++) {
                holderOf(index.previousAt(position), keyId)->position = position;
            }
            begin = end;
        }
    }

    // Greedily by (score, current, previous): every current transform waits in a heap with its
    // best free candidate and is looked up again when that one was taken meanwhile. `match`
    // pairs two transforms.
    template <typename Match>
    void takeBestPairs(Match&& match) {
        auto& heap = s_.choices;
        heap.clear();
        const uint32_t transforms = uint32_t(s_.askStarts.size()) - 1;
        // A transform is looked up again each time its best candidate goes to another one.
        s_.currentShapes.resize(transforms);
        for (uint32_t t = 0; t < transforms; t++) {
            const Matrix4& world = data_.worldTransforms[s_.slotAsks[s_.askStarts[t]].current];
            s_.currentShapes[t] = {shapeOf(world, nullptr), longestRowBound(world)};
        }
        for (uint32_t t = 0; t < transforms; t++) push(t);
        auto& pairs = s_.pairs;
        pairs.clear();
        auto& taken = s_.takenPrevious;
        taken.assign(previousData_.worldTransforms.size(), 0);
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
            const TransformChoice choice = heap.back();
            heap.pop_back();
            if (used(choice.previous) || taken[choice.previous]) {
                push(choice.asks);
                continue;
            }
            taken[choice.previous] = 1;
            pairs.emplace_back(choice.current, choice.previous);
            for (uint32_t i = s_.holderStarts[choice.previous]; i < s_.holderStarts[choice.previous + 1]; i++) {
                s_.indexes[s_.holders[i].keyId].removeAt(s_.holders[i].position);
            }
        }
        // Pairing copies and decomposes a state and may write the transform's vertex deltas; in
        // the order of the transforms that walks through the records instead of jumping about
        // them in the order of the scores. Pairs touch nothing of each other's but the vertex
        // deltas, and then only when their vertex ranges overlap, which ascending range starts
        // rule out.
        const auto& starts = data_.worldTransformVertexIndices;
        if (!std::is_sorted(starts.begin(), starts.end())) {
            for (const auto& [current, before] : pairs) match(current, before);
            return;
        }
        // Each current transform pairs once at most: placed by transform, they come in order.
        auto& partner = s_.partners;
        partner.assign(data_.worldTransforms.size(), UINT32_MAX);
        for (const auto& [current, before] : pairs) partner[current] = before;
        for (uint32_t current = 0; current < partner.size(); current++) {
            if (partner[current] != UINT32_MAX) match(current, partner[current]);
        }
    }

private:
    // Stable grouping by a dense key below `count`, through `spare` (kept for its storage).
    template <typename T, typename KeyOf>
    void groupBy(std::vector<T>& items, std::vector<T>& spare, uint32_t count, KeyOf&& keyOf) {
        auto& starts = s_.groupStarts;
        starts.assign(size_t(count) + 1, 0);
        for (const T& item : items) starts[keyOf(item) + 1]++;
        for (size_t i = 1; i < starts.size(); i++) starts[i] += starts[i - 1];
        spare.resize(items.size());
        for (const T& item : items) spare[starts[keyOf(item)]++] = item;
        items.swap(spare);
    }

    // The holder of a previous transform under a key, or null when the key does not offer it.
    Holder* holderOf(uint32_t before, uint32_t keyId) {
        for (uint32_t i = s_.holderStarts[before]; i < s_.holderStarts[before + 1]; i++) {
            if (s_.holders[i].keyId == keyId) return &s_.holders[i];
        }
        return nullptr;
    }

    bool used(uint32_t before) const {
        return before < record_.usedWorldTransforms.size() && record_.usedWorldTransforms[before];
    }

    const TransformInterpolationState* carriedState(uint32_t before) const {
        if (previousRecord_ == nullptr || before >= previousRecord_->worldTransforms.size()) return nullptr;
        return &previousRecord_->worldTransforms[before].state;
    }

    void push(uint32_t transform) {
        TransformChoice choice;
        if (!bestCandidate(transform, choice)) return;
        s_.choices.push_back(choice);
        std::push_heap(s_.choices.begin(), s_.choices.end(), std::greater<>{});
    }

    // The best free candidate of the current transform whose asks begin at askStarts[t].
    bool bestCandidate(uint32_t t, TransformChoice& choice) {
        const auto& asks = s_.slotAsks;
        const uint32_t begin = s_.askStarts[t], end = s_.askStarts[t + 1];
        const uint32_t a = asks[begin].current;
        const Matrix4& world = data_.worldTransforms[a];
        const TransformShape& shape = s_.currentShapes[t].shape;
        const float rowBound = s_.currentShapes[t].rowBound;
        float bestScore = INFINITY;
        uint32_t bestPrevious = UINT32_MAX;
        for (uint32_t j = begin; j < end; j++) {
            TransformCandidateIndex::Query query;
            query.translation = shape.translation;
            query.viewed =
                viewSpaceTranslation(world, InterpolationMatcher::listItem(data_.viewTransforms, asks[j].view));
            query.rowLength = rowBound;
            auto score = [&](const TransformCandidateIndex::Entry& entry, float& sum) {
                // An earlier ask offered it already, with its own cameras.
                for (uint32_t earlier = begin; earlier < j; earlier++) {
                    if (holderOf(entry.previous, asks[earlier].keyId) != nullptr) return false;
                }
                return InterpolationMatcher::candidateScore(
                    scoreShapes(shape, query.viewed, s_.previousShapes[entry.previous], entry.viewed), sum);
            };
            s_.indexes[asks[j].keyId].nearest(query, score, bestScore, bestPrevious);
        }
        choice = TransformChoice(bestScore, a, bestPrevious, t);
        return bestPrevious != UINT32_MAX;
    }

    const WorkloadMatchRecord& record_;
    const WorkloadMatchRecord* previousRecord_;
    const DrawData& data_;
    const DrawData& previousData_;
    MatchScratch& s_;
};

}  // namespace

// Two calls of one key with as many slots, both ordered, offer each slot's transform to the
// other's when the two carry the same id. A transform offered several times is scored with the
// cameras of the first calls that offered it (calls compared by hash, then in the order drawn;
// the current call first). The pairs are taken greedily by score.
void InterpolationMatcher::matchTransformsBySlot(WorkloadSlots& workloads, const InterpolationMatcher* previous,
                                                 const GroupPair& pair) {
    SlotPairing pairing(pair.record, pair.previousRecord, pair.data, pair.previousData, *scratch);
    if (!pairing.collectOffers(pair.previousCalls)) return;
    pairing.collectAsks(pair.currentCalls);
    pairing.buildIndexes();
    pairing.takeBestPairs(
        [&](uint32_t current, uint32_t before) { matchTransform(workloads, previous, pair.index, current, before); });
}

// Tile k of a call pairs with tile k of a call of the same key and tile count, both with tiled
// groups, when the two sample alike and, when both calls ask for it, show the same texture.
// Current tiles are served in ascending order, each with the lowest free previous tile offered.
void InterpolationMatcher::matchTilesOfCalls(const GroupPair& pair, bool& tilesChanged) {
    WorkloadMatchRecord& record = pair.record;
    const DrawData& data = pair.data;
    const DrawData& previousData = pair.previousData;
    auto& keys = scratch->tileKeys;
    auto& offered = scratch->offeredTiles;
    auto& asks = scratch->tileAsks;
    keys.clear();
    offered.clear();
    asks.clear();
    bool offeredUnhashed = false, offeredHashed = false;
    for (const ResolvedCall& call : pair.previousCalls) {
        if (!offersTiles(call)) continue;
        const bool hashed = call.tag.has(DrawCallMatchTag::TileHashes);
        for (uint32_t k = 0; k < call.tileCount; k++) {
            const uint32_t b = call.tileIndex + k;
            TileKey key{call.key, 0, call.tileCount, k, TileKey::AnyTexture, {}};
            if (b >= previousData.rdpTiles.size() || !samplingKey(previousData.rdpTiles[b], key.sampling)) continue;
            if (!hashed) {
                offered.offer(keys.add(key), b);
                offeredUnhashed = true;
                continue;
            }
            offeredHashed = true;
            key.family = TileKey::HashedAnyTexture;
            offered.offer(keys.add(key), b);
            if (b < previousData.callTiles.size()) {
                key.family = TileKey::HashedTexture;
                key.hash = previousData.callTiles[b].hash;
                offered.offer(keys.add(key), b);
            }
        }
    }
    offered.seal(keys.size());
    if (keys.size() == 0) return;

    for (const ResolvedCall& call : pair.currentCalls) {
        if (!offersTiles(call)) continue;
        const bool hashed = call.tag.has(DrawCallMatchTag::TileHashes);
        for (uint32_t k = 0; k < call.tileCount; k++) {
            const uint32_t a = call.tileIndex + k;
            TileKey key{call.key, 0, call.tileCount, k, TileKey::AnyTexture, {}};
            if (a >= data.rdpTiles.size() || record.tiles[a].matched != 0 ||
                !samplingKey(data.rdpTiles[a], key.sampling)) {
                continue;
            }
            auto ask = [&](const TileKey& where) {
                const uint32_t keyId = keys.find(where);
                if (keyId != UINT32_MAX) asks.emplace_back(a, keyId);
            };
            if (offeredUnhashed) ask(key);  // calls that do not ask for equal textures
            if (!offeredHashed) continue;
            if (!hashed) {
                key.family = TileKey::HashedAnyTexture;
                ask(key);
            } else if (a < data.callTiles.size()) {
                key.family = TileKey::HashedTexture;
                key.hash = data.callTiles[a].hash;
                ask(key);
            }
        }
    }
    std::sort(asks.begin(), asks.end());
    auto taken = [&](uint32_t b) { return b < record.usedTiles.size() && record.usedTiles[b]; };
    for (size_t i = 0; i < asks.size();) {
        const uint32_t a = asks[i].first;
        uint32_t b = UINT32_MAX;
        for (; i < asks.size() && asks[i].first == a; i++) b = std::min(b, offered.lowestFree(asks[i].second, taken));
        if (b == UINT32_MAX || record.tiles[a].matched != 0) continue;
        if (matchTile(record, pair.previousRecord, data.rdpTiles[a], previousData.rdpTiles[b], a, b)) {
            tilesChanged = true;
        }
    }
}

// Calls of one key that both light their texture generation pair their LookAt records; current
// records are served in ascending order, each with the lowest free previous record offered.
void InterpolationMatcher::matchLookAtsOfCalls(const GroupPair& pair, bool& lookAtChanged) {
    WorkloadMatchRecord& record = pair.record;
    auto& keys = scratch->lookAtKeys;
    auto& offered = scratch->offeredLookAts;
    auto& asks = scratch->lookAtAsks;
    keys.clear();
    offered.clear();
    asks.clear();
    for (const ResolvedCall& call : pair.previousCalls) {
        if (call.lookAt != UINT32_MAX) offered.offer(keys.add(call.key), call.lookAt);
    }
    offered.seal(keys.size());
    if (keys.size() == 0) return;
    for (const ResolvedCall& call : pair.currentCalls) {
        if (call.lookAt == UINT32_MAX) continue;
        const uint32_t index = call.lookAt;
        const uint32_t keyId = keys.find(call.key);
        if (keyId != UINT32_MAX && record.lookAts[index].matched == 0) asks.emplace_back(index, keyId);
    }
    std::sort(asks.begin(), asks.end());
    auto taken = [&](uint32_t b) { return b < record.usedLookAts.size() && record.usedLookAts[b]; };
    for (size_t i = 0; i < asks.size();) {
        const uint32_t a = asks[i].first;
        uint32_t b = UINT32_MAX;
        for (; i < asks.size() && asks[i].first == a; i++) b = std::min(b, offered.lowestFree(asks[i].second, taken));
        if (b == UINT32_MAX || record.lookAts[a].matched != 0) continue;
        matchLookAt(record, pair.data.rspLookAtVector[a], pair.previousData.rspLookAtVector[b], a, b);
        lookAtChanged = true;
    }
}

bool InterpolationMatcher::matchTile(WorkloadMatchRecord& record, const WorkloadMatchRecord* previousRecord,
                                     const RDPTile& now, const RDPTile& then, uint32_t current, uint32_t before) {
    // The blend runs from where the earlier match said the tile was heading.
    TileMatch& tile = record.tiles[current];
    tile = TileMatch{};
    if (previousRecord != nullptr && before < previousRecord->tiles.size()) tile = previousRecord->tiles[before];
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
        if (clamp == 0) {
            const int64_t period = 4 * int64_t(mask);
            const int64_t x = roundHalfAway(c);
            const int64_t y = roundHalfAway(tileCoordinate(then, axis) + e);
            wraps = period == 0 ? x == y : sameRemainder(x, y, period);
        }
        tile.delta[axis] = (wraps || std::fabs(d) >= 2.0f * float(mask)) ? e : d;
        if (d != 0.0f) moved = true;
    }
    tile.matched = 1;
    if (before < record.usedTiles.size()) record.usedTiles[before] = true;
    return moved;
}

void InterpolationMatcher::matchLookAt(WorkloadMatchRecord& record, const RSPLookAt& now, const RSPLookAt& then,
                                       uint32_t current, uint32_t before) {
    LookAtMatch& lookAt = record.lookAts[current];
    lookAt = LookAtMatch{};
    for (int i = 0; i < 3; i++) {
        lookAt.deltaX[i] = now.x[i] - then.x[i];
        lookAt.deltaY[i] = now.y[i] - then.y[i];
    }
    lookAt.matched = 1;
    if (before < record.usedLookAts.size()) record.usedLookAts[before] = true;
}

Float4 InterpolationMatcher::scoreTransformPair(const Matrix4& currentWorld, const Matrix4& currentView,
                                                const Matrix4& previousWorld, const Matrix4& previousView,
                                                const TransformInterpolationState* previousState) const {
    return scoreShapes(shapeOf(currentWorld, nullptr), viewSpaceTranslation(currentWorld, currentView),
                       shapeOf(previousWorld, previousState), viewSpaceTranslation(previousWorld, previousView));
}

bool InterpolationMatcher::candidateScore(const Float4& score, float& sum) {
    if (score[3] == 0.0f) return false;
    sum = 0.0f;
    for (int i = 0; i < 3; i++) {
        if (score[i] < FLT_MAX) sum += score[i];
    }
    return true;
}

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
        item = previousRecord->worldTransforms[before];
    }
    const TransformGroup& group = worldGroup(data, current);
    const Matrix4& previousMatrix = previousData.worldTransforms[before];
    const Matrix4& currentMatrix = data.worldTransforms[current];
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
    if (count != previousEnd - previousFirst) return;

    bool positionsDiffer = false;
    if (group.vert != 0 || group.tc == 2) {
        positionsDiffer = hashFloats(data.srcPos, first * 3, end * 3) !=
                          hashFloats(previousData.srcPos, previousFirst * 3, previousEnd * 3);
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
        const bool write = !(group.tc == 2 && positionsDiffer) && texcoordsDiffer && count != 0;
        if (write && data.srcTcVel.size() >= end * 2 && data.srcTc.size() >= end * 2 &&
            previousData.srcTc.size() >= previousEnd * 2) {
            for (uint64_t v = 0; v < count; v++) {
                for (int axis = 0; axis < 2; axis++) {
                    float delta =
                        data.srcTc[(first + v) * 2 + axis] - previousData.srcTc[(previousFirst + v) * 2 + axis];
                    const float period = data.texcoordPeriod[axis];
                    if (period > 0.0f && std::fabs(delta) > period / 2.0f) {
                        delta -= float(roundHalfAway(delta / period)) * period;
                    }
                    data.srcTcVel[(first + v) * 2 + axis] = delta;
                }
            }
        }
    }
}

}  // namespace Lantern
