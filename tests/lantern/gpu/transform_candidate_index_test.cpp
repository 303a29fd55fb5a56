// The candidate index against a scan of every free entry, with a score made of exactly the
// distances the index bounds (so that its bounds are met with equality and ties abound): random
// clouds, points stacked on each other, entries far off or not a number, and entries taken out
// one by one as a pairing takes them.

#include "lantern/src/gpu/interpolation/transform_candidate_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace Lantern {
namespace {

using Point = TransformCandidateIndex::Point;
using Entry = TransformCandidateIndex::Entry;

float distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The two distances, summed as the pairing sums its score; a distance that is not below FLT_MAX
// counts nothing, as in the pairing.
float score(const TransformCandidateIndex::Query& query, const Entry& entry) {
    const float parts[2] = {distance(query.translation, entry.expected), distance(query.viewed, entry.viewed)};
    float sum = 0.0f;
    for (float part : parts) {
        if (part < std::numeric_limits<float>::max()) sum += part;
    }
    return sum;
}

struct Cloud {
    const char* name;
    uint32_t entries;
    float spread;   // 0 stacks every entry on one point
    uint32_t grid;  // coordinates on a grid of this many steps, for exact ties; 0 for none
    uint32_t odd;   // percent of entries far off or not a number
};

TEST(TransformCandidateIndex, FindsWhatScanningEveryFreeEntryFinds) {
    const Cloud clouds[] = {
        {"scattered", 300, 50.0f, 0, 0}, {"on a coarse grid", 300, 10.0f, 4, 0},
        {"stacked", 60, 0.0f, 0, 0},     {"far off and not a number", 200, 20.0f, 0, 10},
        {"a few", 5, 3.0f, 2, 0},
    };
    std::mt19937 random(7);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    for (const Cloud& cloud : clouds) {
        SCOPED_TRACE(cloud.name);
        auto coordinate = [&] {
            if (cloud.grid == 0) return uniform(-cloud.spread, cloud.spread);
            return cloud.spread * float(std::uniform_int_distribution<uint32_t>(0, cloud.grid)(random));
        };
        std::vector<Entry> entries;
        for (uint32_t i = 0; i < cloud.entries; i++) {
            Entry entry;
            for (int axis = 0; axis < 3; axis++) {
                entry.expected[axis] = coordinate();
                entry.viewed[axis] = coordinate();
            }
            if (std::uniform_int_distribution<uint32_t>(0, 99)(random) < cloud.odd) {
                const float odd[] = {1.0e30f, std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
                entry.expected[i % 3] = odd[i % 3];
            }
            entry.rowLength = 1.0f;
            entry.previous = 1000 - 3 * i;  // not in the order given
            entries.push_back(entry);
        }
        TransformCandidateIndex index;
        index.build(entries);
        std::vector<bool> taken(entries.size(), false);
        for (uint32_t round = 0; round < cloud.entries; round++) {
            TransformCandidateIndex::Query query;
            for (int axis = 0; axis < 3; axis++) {
                query.translation[axis] = coordinate();
                query.viewed[axis] = coordinate();
            }
            query.rowLength = 1.0f;
            float expectedScore = INFINITY;
            uint32_t expectedPrevious = UINT32_MAX;
            for (uint32_t i = 0; i < entries.size(); i++) {
                const float s = score(query, entries[i]);
                if (taken[i]) continue;
                if (s < expectedScore || (s == expectedScore && entries[i].previous < expectedPrevious)) {
                    expectedScore = s;
                    expectedPrevious = entries[i].previous;
                }
            }
            float bestScore = INFINITY;
            uint32_t bestPrevious = UINT32_MAX;
            const bool found = index.nearest(
                query,
                [&](const Entry& entry, float& sum) {
                    sum = score(query, entry);
                    return true;
                },
                bestScore, bestPrevious);
            ASSERT_TRUE(found);
            ASSERT_EQ(bestPrevious, expectedPrevious) << "round " << round;
            ASSERT_EQ(bestScore, expectedScore);
            // Take the one found, as a pairing would.
            index.remove(bestPrevious);
            taken[(1000 - bestPrevious) / 3] = true;
        }
        float bestScore = INFINITY;
        uint32_t bestPrevious = UINT32_MAX;
        EXPECT_FALSE(index.nearest(
            TransformCandidateIndex::Query{}, [](const Entry&, float& sum) { return (sum = 0.0f, true); }, bestScore,
            bestPrevious))
            << "every entry taken";
    }
}

TEST(TransformCandidateIndex, EntriesTheScoreRefusesAreSkippedAndTakingIsRemembered) {
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < 40; i++) {
        Entry entry;
        entry.expected = {float(i), 0, 0};
        entry.previous = i;
        entries.push_back(entry);
    }
    TransformCandidateIndex index;
    index.build(entries);
    EXPECT_TRUE(index.contains(39));
    EXPECT_FALSE(index.contains(40));
    index.remove(40);  // not held: nothing happens
    index.remove(10);
    index.remove(10);  // twice: still taken once
    TransformCandidateIndex::Query query;
    query.translation = {10.2f, 0, 0};
    float bestScore = INFINITY;
    uint32_t bestPrevious = UINT32_MAX;
    ASSERT_TRUE(index.nearest(
        query,
        [&](const Entry& entry, float& sum) {
            if (entry.previous == 11) return false;  // not a candidate
            sum = distance(query.translation, entry.expected);
            return true;
        },
        bestScore, bestPrevious));
    EXPECT_EQ(bestPrevious, 9u) << "10 is taken and 11 refused";
    EXPECT_TRUE(index.contains(10)) << "a taken entry is still one the index holds";
}

}  // namespace
}  // namespace Lantern
