#pragma once

// The previous transforms that draw calls of one kind offer a current transform, arranged so that
// the one with the lowest pairing score is found without scoring them all. The score adds how far
// the transform is from where the previous one was heading, how much it turned, and how far apart
// the two are as their cameras see them: the two distances are kept in a tree of boxes, and a box
// whose distances alone already exceed the best score found so far is skipped. Transforms taken
// by a pairing are removed as the pairing goes on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lantern {

class TransformCandidateIndex {
public:
    using Point = std::array<float, 3>;

    struct Entry {
        Point expected = {};     // the previous translation plus its last move
        Point viewed = {};       // the previous translation through the previous camera
        float rowLength = 0.0f;  // a bound on the longest of the previous rotation's normalised rows
        uint32_t previous = 0;   // the previous transform
        uint32_t view = 0;       // the previous camera's item
    };

    // A current transform, as the score compares it.
    struct Query {
        Point translation = {};
        Point viewed = {};
        float rowLength = 0.0f;  // a bound on the longest of its normalised rows
    };

    // Builds the index over `entries`, one per previous transform.
    void build(const std::vector<Entry>& entries);
    bool contains(uint32_t previous) const;
    // Takes a previous transform out; nothing when it is not held or already taken.
    void remove(uint32_t previous);

    // The entries by position, for a caller that keeps where each transform is and takes it
    // out by that position (as remove, without the look-up).
    uint32_t size() const { return uint32_t(entries_.size()); }
    uint32_t previousAt(uint32_t position) const { return entries_[position].previous; }
    void removeAt(uint32_t position);

    // Lowers (bestScore, bestPrevious) to the free entry with the lowest (score, previous
    // transform) when one beats it; false while there is no best. `score(entry, result)` gives the
    // pair's score, or false when the pair is not a candidate; it is called only for entries that
    // can still win. Start from infinity and UINT32_MAX.
    template <typename Score>
    bool nearest(const Query& query, Score&& score, float& bestScore, uint32_t& bestPrevious) const {
        Search<Score> search{*this, query, score, bestScore, bestPrevious};
        search.bounded = boundable(query.translation) && boundable(query.viewed);
        search.turn = turnBound(query.rowLength, longestRow_);
        for (uint32_t position : unbounded_) search.consider(position);
        if (!nodes_.empty()) search.visit(0);
        return bestPrevious != UINT32_MAX;
    }

    // Distances the tree can bound: finite, and small enough that their squares add up without
    // overflowing. Entries outside them are scored every time.
    static bool boundable(const Point& point);

private:
    struct Node {
        Point low[2] = {};  // expected, viewed
        Point high[2] = {};
        uint32_t begin = 0;
        uint32_t end = 0;
        uint32_t left = 0;  // 0 for a leaf
        uint32_t right = 0;
        uint32_t split = 0;  // the coordinate split on: 0-2 expected, 3-5 viewed
        float splitValue = 0.0f;
        uint32_t free = 0;  // entries not taken
        // The lowest previous transform of its entries when built: taking entries only raises
        // the lowest free one, so this stays a bound for it.
        uint32_t firstPrevious = UINT32_MAX;
    };

    template <typename Score>
    struct Search {
        const TransformCandidateIndex& index;
        const Query& query;
        Score& score;
        float& bestScore;
        uint32_t& bestPrevious;
        bool bounded = false;
        float turn = 0.0f;

        void consider(uint32_t position) {
            if (index.taken_[position]) return;
            const Entry& entry = index.entries_[position];
            float value = 0.0f;
            if (!score(entry, value)) return;
            if (value < bestScore || (value == bestScore && entry.previous < bestPrevious)) {
                bestScore = value;
                bestPrevious = entry.previous;
            }
        }

        // Whether a node can hold an entry that beats the best; its bound is computed only when
        // that decides.
        bool promising(const Node& node) const {
            if (node.free == 0) return false;
            if (!bounded || bestPrevious == UINT32_MAX) return true;
            const float bound = index.lowerBound(node, query, turn);
            if (bound > bestScore) return false;
            return !(bound >= bestScore && node.firstPrevious > bestPrevious);
        }

        // Visits the child on the query's side of the split first, the other one only while its
        // bound leaves it a chance.
        void visit(uint32_t nodeIndex) {
            const Node& node = index.nodes_[nodeIndex];
            if (node.free == 0) return;
            if (node.left == 0) {
                for (uint32_t position = node.begin; position < node.end; position++) consider(position);
                return;
            }
            const float value = node.split < 3 ? query.translation[node.split] : query.viewed[node.split - 3];
            const bool lowSide = value < node.splitValue;
            const uint32_t nearChild = lowSide ? node.left : node.right;
            const uint32_t farChild = lowSide ? node.right : node.left;
            visit(nearChild);
            if (promising(index.nodes_[farChild])) visit(farChild);
        }
    };

    // Bounds of entries in all six coordinates: expected, then viewed.
    struct Box {
        std::array<float, 6> low = {};
        std::array<float, 6> high = {};
    };

    uint32_t buildNode(uint32_t begin, uint32_t end, const Box& estimate);
    Box boxOf(uint32_t begin, uint32_t end) const;
    void removeFrom(uint32_t nodeIndex, uint32_t position);
    size_t firstPositionOf(uint32_t previous) const;
    float lowerBound(const Node& node, const Query& query, float turn) const;
    static float turnBound(float currentRow, float previousRow);

    std::vector<Entry> entries_;       // bounded entries in tree order, then the unbounded ones
    std::vector<uint8_t> taken_;       // per entry
    std::vector<uint32_t> unbounded_;  // positions of entries scored every time
    std::vector<Node> nodes_;
    // (previous transform, position), sorted; made by the first look-up by transform.
    mutable std::vector<std::pair<uint32_t, uint32_t>> positions_;
    mutable bool positionsSorted_ = false;
    float longestRow_ = 0.0f;
};

}  // namespace Lantern
