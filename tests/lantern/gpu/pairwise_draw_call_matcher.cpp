// The draw-call pairing as first written: candidates gathered from every pair of calls with equal
// hashes into plain lists, sorted, made unique and walked in order. Slow, but each step is the
// rule read directly, which is what makes it a reference.

#include "tests/lantern/gpu/pairwise_draw_call_matcher.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace Lantern::testing {

namespace {

// A transform pair with the view items of the draw calls that offered it.
struct TransformOffer {
    uint32_t current = 0;
    uint32_t previous = 0;
    // The view items take no part in telling offers apart; they only feed the score.
    uint32_t currentView = 0;
    uint32_t previousView = 0;
};

// A scored pair of indices into the two workloads' world transforms; the lower score is taken
// first.
struct TransformCandidate {
    uint32_t current = 0;
    uint32_t previous = 0;
    float score = 0.0f;
};

// Sorts pairs and keeps the first offer of each.
void sortUnique(std::vector<TransformOffer>& offers) {
    // Stability matters: when two offers of one pair name different views, the one gathered first
    // stays in front, and unique keeps that one for scoring.
    std::stable_sort(offers.begin(), offers.end(), [](const TransformOffer& x, const TransformOffer& y) {
        return std::tie(x.current, x.previous) < std::tie(y.current, y.previous);
    });
    offers.erase(std::unique(offers.begin(), offers.end(),
                             [](const TransformOffer& x, const TransformOffer& y) {
                                 return x.current == y.current && x.previous == y.previous;
                             }),
                 offers.end());
}

// Equal pairs are identical here, so a plain sort will do. The resulting order, by current and
// then previous index, is the order in which the greedy walks take them.
void sortUnique(std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

// A multimap keeps entries of equal key in insertion order, so calls sharing a hash stay in the
// order of the hash list. That settles which offer counts as the first.
std::multimap<uint64_t, DrawCallMatchTag> byKey(const std::vector<HashedDrawCall>& hashes) {
    std::multimap<uint64_t, DrawCallMatchTag> calls;
    for (const HashedDrawCall& hashed : hashes) calls.emplace(hashed.key, hashed.tag);
    return calls;
}

}  // namespace

// Gathers all offers before taking any, so a pair's place depends on its score or indices and not
// on which draw call offered it. A current item and a previous item are each used once at most,
// tracked by the marks in the record.
void PairwiseDrawCallMatcher::matchDrawCalls(WorkloadSlots& workloads, const InterpolationMatcher* previous,
                                             const ProjectionGroup& current, const ProjectionGroup& before,
                                             bool& tilesChanged, bool& lookAtChanged) {
    // The front elements are read next, so both groups need at least one projection.
    if (current.empty() || before.empty()) return;
    // Workload numbers wrap around the slots; the same index selects the workload and its match
    // record.
    const uint32_t index = current.front().workloadIndex % RecordCount;
    const uint32_t previousIndex = before.front().workloadIndex % RecordCount;
    WorkloadMatchRecord& record = records[index];
    if (record.enabled == 0) return;
    Workload& workload = *workloads[index];
    const Workload& previousWorkload = *workloads[previousIndex];
    const DrawData& data = workload.drawData;
    const DrawData& previousData = previousWorkload.drawData;
    const WorkloadMatchRecord* previousRecord = previous != nullptr ? previous->recordOf(previousIndex) : nullptr;

    matchCameras(workloads, previous, current, before);

    // Draw calls of both groups by the hash of their state.
    std::vector<HashedDrawCall> hashes;
    // The key map copies keys and tags out, which lets the same vector serve the second group.
    hashDrawCalls(workload, current, hashes);
    const auto currentCalls = byKey(hashes);
    hashDrawCalls(previousWorkload, before, hashes);
    const auto previousCalls = byKey(hashes);

    // Candidates from calls with equal hashes.
    std::vector<TransformOffer> transformPairs;
    std::vector<std::pair<uint32_t, uint32_t>> tilePairs;
    std::vector<std::pair<uint32_t, uint32_t>> lookAtPairs;
    for (const auto& [key, tag] : currentCalls) {
        // The tag holds a position within the group, which the group turns into a projection of
        // the workload.
        const Projection* p = projectionAt(workloads, current[tag.projection()]);
        const DrawCall& call = p->drawCalls[tag.drawCall()];
        const auto range = previousCalls.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            const DrawCallMatchTag& previousTag = it->second;
            const Projection* q = projectionAt(workloads, before[previousTag.projection()]);
            const DrawCall& previousCall = q->drawCalls[previousTag.drawCall()];

            // Both ends are inclusive: matrices 3 to 5 are 3 slots. An inverted range such as 5 to
            // 2 wraps to a huge count, and two such ranges could even compare equal, hence the
            // separate check of the ends below.
            const uint32_t slots = uint32_t(call.maxWorldMatrix) - call.minWorldMatrix + 1;
            const uint32_t previousSlots = uint32_t(previousCall.maxWorldMatrix) - previousCall.minWorldMatrix + 1;
            if (call.maxWorldMatrix >= call.minWorldMatrix && slots == previousSlots &&
                tag.has(DrawCallMatchTag::OrderedTransforms) && previousTag.has(DrawCallMatchTag::OrderedTransforms)) {
                // Slots pair by position: ranges 3 to 5 and 7 to 9 offer (3,7), (4,8) and (5,9).
                // An index past either array drops only that slot.
                for (uint32_t k = 0; k < slots; k++) {
                    const uint32_t a = call.minWorldMatrix + k;
                    const uint32_t b = previousCall.minWorldMatrix + k;
                    if (a >= data.worldTransforms.size() || b >= previousData.worldTransforms.size()) continue;
                    const TransformGroup& group = worldGroup(data, a);
                    if (group.id == worldGroup(previousData, b).id && pairsBySlot(group)) {
                        transformPairs.push_back({a, b, p->transformsIndex, q->transformsIndex});
                    }
                }
            }

            if (call.tileCount == previousCall.tileCount && tag.has(DrawCallMatchTag::TiledGroups) &&
                previousTag.has(DrawCallMatchTag::TiledGroups)) {
                // Tile contents are compared only when both calls carry hashes; otherwise position
                // within the call is enough to make an offer.
                const bool byHash =
                    tag.has(DrawCallMatchTag::TileHashes) && previousTag.has(DrawCallMatchTag::TileHashes);
                for (uint32_t k = 0; k < call.tileCount; k++) {
                    const uint32_t a = call.tileIndex + k;
                    const uint32_t b = previousCall.tileIndex + k;
                    if (a >= data.rdpTiles.size() || b >= previousData.rdpTiles.size()) continue;
                    if (byHash) {
                        if (a >= data.callTiles.size() || b >= previousData.callTiles.size() ||
                            data.callTiles[a].hash != previousData.callTiles[b].hash) {
                            continue;
                        }
                    }
                    tilePairs.emplace_back(a, b);
                }
            }

            // Both indices are filled in by the lookups in the condition and are used only if each
            // lookup succeeds.
            uint32_t a = 0, b = 0;
            if (lightsTextureGeneration(call) && lightsTextureGeneration(previousCall) &&
                lookAtIndexOf(data, call, a) && lookAtIndexOf(previousData, previousCall, b)) {
                lookAtPairs.emplace_back(a, b);
            }
        }
    }
    // Several calls can offer the same pair; without this step it would be scored and tried
    // repeatedly.
    sortUnique(transformPairs);
    sortUnique(tilePairs);
    sortUnique(lookAtPairs);

    // Transforms, the least moved first.
    std::vector<TransformCandidate> candidates;
    for (const TransformOffer& offer : transformPairs) {
        const TransformInterpolationState* previousState = nullptr;
        // The previous transform was a current one in its own workload's record, so its index
        // finds the state kept there. Without such a record the state stays null and the pair is
        // still scored.
        if (previousRecord != nullptr && offer.previous < previousRecord->worldTransforms.size()) {
            previousState = &previousRecord->worldTransforms[offer.previous].state;
        }
        float sum = 0.0f;
        // A pair that candidateScore turns down is never a candidate, even if its transforms have
        // no other partner.
        if (candidateScore(scoreTransformPair(data.worldTransforms[offer.current],
                                              listItem(data.viewTransforms, offer.currentView),
                                              previousData.worldTransforms[offer.previous],
                                              listItem(previousData.viewTransforms, offer.previousView), previousState),
                           sum)) {
            candidates.push_back({offer.current, offer.previous, sum});
        }
    }
    // Equal scores keep the order of the sorted offers, so ties go to the lower current index,
    // then the lower previous one.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TransformCandidate& x, const TransformCandidate& y) { return x.score < y.score; });
    // With (1,7) at 0.2, (2,7) at 0.3 and (2,8) at 0.5, the first is taken, the second finds 7
    // used, and 2 ends up with 8.
    for (const TransformCandidate& candidate : candidates) {
        if (record.worldTransforms[candidate.current].matched != 0 || record.usedWorldTransforms[candidate.previous]) {
            continue;
        }
        matchTransform(workloads, previous, index, candidate.current, candidate.previous);
    }

    // Tiles, then LookAt records, each current one with the first free previous one.
    for (const auto& [a, b] : tilePairs) {
        // There is no score here, so index order decides: of (4,9), (4,10) and (5,9), tile 4 takes
        // 9 and tile 5 is left without a partner.
        if (record.tiles[a].matched != 0 || record.usedTiles[b]) continue;
        // A pair that differs in sampling is passed over without marking either tile, so both
        // remain free for later pairs.
        if (!sameSampling(data.rdpTiles[a], previousData.rdpTiles[b])) continue;
        // The flag is only raised, never cleared, so a value the caller already set survives a
        // call that changes nothing.
        if (matchTile(record, previousRecord, data.rdpTiles[a], previousData.rdpTiles[b], a, b)) tilesChanged = true;
    }
    // Unlike tiles, a free LookAt pair faces no further test, and taking one raises its flag
    // unconditionally.
    for (const auto& [a, b] : lookAtPairs) {
        if (record.lookAts[a].matched != 0 || record.usedLookAts[b]) continue;
        matchLookAt(record, data.rspLookAtVector[a], previousData.rspLookAtVector[b], a, b);
        lookAtChanged = true;
    }
}

}  // namespace Lantern::testing
