// Pairing every current transform with every previous one that a draw call of the same kind
// offers it grows with the square of the draws of that kind, and particles, crowds and track-side
// objects draw hundreds of one kind. The pairing only needs the best free candidate of each
// transform, so candidates sit in a tree of boxes, and a box is opened only when the distances the
// score adds could still beat the best candidate found. The bound is computed with the same float
// steps as the score, on the box's nearest point, so that it never exceeds the score of anything
// inside: the pairs found are exactly those of comparing them all, ties included.

#include "lantern/src/gpu/interpolation/transform_candidate_index.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

namespace {

constexpr uint32_t LeafSize = 4;
// Beyond this, the squares of three differences could overflow.
constexpr float LargestBoundedCoordinate = 1.0e18f;

}  // namespace

bool TransformCandidateIndex::boundable(const Point& point) {
    return std::all_of(point.begin(), point.end(),
                       [](float value) { return std::fabs(value) <= LargestBoundedCoordinate; });
}

float TransformCandidateIndex::turnBound(float currentRow, float previousRow) {
    // Each of the three rows adds 1 - dot, and a dot is at most the product of the two rows'
    // lengths, which rounding leaves a little above 1. A turn term that is not a number adds
    // nothing, so the bound never exceeds 0.
    const double product = double(currentRow) * double(previousRow) * (1.0 + 1.0e-5);
    const double bound = 3.0 * (1.0 - product) - 1.0e-5;
    return float(std::min(0.0, bound) - 1.0e-6);
}

void TransformCandidateIndex::build(const std::vector<Entry>& entries) {
    entries_.clear();
    unbounded_.clear();
    nodes_.clear();
    positions_.clear();
    longestRow_ = 0.0f;
    std::vector<Entry> outside;
    for (const Entry& entry : entries) {
        longestRow_ = std::fmax(longestRow_, entry.rowLength);
        if (boundable(entry.expected) && boundable(entry.viewed)) {
            entries_.push_back(entry);
        } else {
            outside.push_back(entry);
        }
    }
    const uint32_t boundedCount = uint32_t(entries_.size());
    entries_.insert(entries_.end(), outside.begin(), outside.end());
    taken_.assign(entries_.size(), 0);
    for (uint32_t position = boundedCount; position < entries_.size(); position++) unbounded_.push_back(position);
    if (boundedCount != 0) buildNode(0, boundedCount, boxOf(0, boundedCount));
    positionsSorted_ = false;
}

namespace {

float coordinate(const TransformCandidateIndex::Entry& entry, int dimension) {
    return dimension < 3 ? entry.expected[dimension] : entry.viewed[dimension - 3];
}

}  // namespace

uint32_t TransformCandidateIndex::buildNode(uint32_t begin, uint32_t end, const Box& estimate) {
    const uint32_t index = uint32_t(nodes_.size());
    nodes_.emplace_back();
    Node node;
    node.begin = begin;
    node.end = end;
    node.free = end - begin;
    if (end - begin > LeafSize) {
        // Split the widest side at its median; the children's boxes are made from theirs.
        int split = 0;
        for (int dimension = 1; dimension < 6; dimension++) {
            if (estimate.high[dimension] - estimate.low[dimension] > estimate.high[split] - estimate.low[split]) {
                split = dimension;
            }
        }
        const uint32_t middle = begin + (end - begin) / 2;
        std::nth_element(entries_.begin() + begin, entries_.begin() + middle, entries_.begin() + end,
                         [&](const Entry& x, const Entry& y) { return coordinate(x, split) < coordinate(y, split); });
        Box lower = estimate, upper = estimate;
        lower.high[split] = upper.low[split] = coordinate(entries_[middle], split);
        node.split = uint32_t(split);
        node.splitValue = coordinate(entries_[middle], split);
        node.left = buildNode(begin, middle, lower);
        node.right = buildNode(middle, end, upper);
        const Node& left = nodes_[node.left];
        const Node& right = nodes_[node.right];
        for (int space = 0; space < 2; space++) {
            for (int axis = 0; axis < 3; axis++) {
                node.low[space][axis] = std::min(left.low[space][axis], right.low[space][axis]);
                node.high[space][axis] = std::max(left.high[space][axis], right.high[space][axis]);
            }
        }
        node.firstPrevious = std::min(left.firstPrevious, right.firstPrevious);
    } else {
        const Box box = boxOf(begin, end);
        for (int space = 0; space < 2; space++) {
            for (int axis = 0; axis < 3; axis++) {
                node.low[space][axis] = box.low[space * 3 + axis];
                node.high[space][axis] = box.high[space * 3 + axis];
            }
        }
        for (uint32_t position = begin; position < end; position++) {
            node.firstPrevious = std::min(node.firstPrevious, entries_[position].previous);
        }
    }
    nodes_[index] = node;
    return index;
}

TransformCandidateIndex::Box TransformCandidateIndex::boxOf(uint32_t begin, uint32_t end) const {
    Box box;
    box.low.fill(INFINITY);
    box.high.fill(-INFINITY);
    for (uint32_t position = begin; position < end; position++) {
        for (int dimension = 0; dimension < 6; dimension++) {
            box.low[dimension] = std::min(box.low[dimension], coordinate(entries_[position], dimension));
            box.high[dimension] = std::max(box.high[dimension], coordinate(entries_[position], dimension));
        }
    }
    return box;
}

// The first of `positions_` not below (previous, 0), halving without branches on the keys: the
// pairing looks one up for every transform it takes, in an order branches cannot guess.
size_t TransformCandidateIndex::firstPositionOf(uint32_t previous) const {
    if (!positionsSorted_) {
        positions_.clear();
        for (uint32_t position = 0; position < entries_.size(); position++) {
            positions_.emplace_back(entries_[position].previous, position);
        }
        std::sort(positions_.begin(), positions_.end());
        positionsSorted_ = true;
    }
    if (positions_.empty()) return 0;
    size_t first = 0, length = positions_.size();
    while (length > 1) {
        const size_t half = length / 2;
        first += positions_[first + half].first < previous ? half : 0;
        length -= half;
    }
    return first + (positions_[first].first < previous ? 1 : 0);
}

bool TransformCandidateIndex::contains(uint32_t previous) const {
    const size_t at = firstPositionOf(previous);
    return at < positions_.size() && positions_[at].first == previous;
}

void TransformCandidateIndex::remove(uint32_t previous) {
    const size_t at = firstPositionOf(previous);
    if (at < positions_.size() && positions_[at].first == previous) removeAt(positions_[at].second);
}

void TransformCandidateIndex::removeAt(uint32_t position) {
    if (taken_[position]) return;
    if (nodes_.empty() || position >= nodes_[0].end) {
        taken_[position] = 1;
        return;
    }
    removeFrom(0, position);
}

void TransformCandidateIndex::removeFrom(uint32_t nodeIndex, uint32_t position) {
    taken_[position] = 1;
    while (true) {
        Node& node = nodes_[nodeIndex];
        node.free--;
        if (node.left == 0) return;
        nodeIndex = position < nodes_[node.left].end ? node.left : node.right;
    }
}

float TransformCandidateIndex::lowerBound(const Node& node, const Query& query, float turn) const {
    // The score's steps, in its order, on the nearest point of the box: every step only grows
    // with the distance, rounding included.
    float distance = 0.0f;
    for (int axis = 0; axis < 3; axis++) {
        const float value = query.translation[axis];
        const float d = value - std::clamp(value, node.low[0][axis], node.high[0][axis]);
        distance += d * d;
    }
    float v[3];
    for (int axis = 0; axis < 3; axis++) {
        const float value = query.viewed[axis];
        v[axis] = value - std::clamp(value, node.low[1][axis], node.high[1][axis]);
    }
    float sum = 0.0f;
    sum += std::sqrt(distance);
    sum += turn;
    sum += std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return sum;
}

}  // namespace Lantern
