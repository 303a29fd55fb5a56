// The present pace read from a present trace: starts rebuilt from the first start and the gaps,
// and the window's count, rate and 99th-percentile interval, on traces worked out by hand.
#include "bench/support/present_pace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bench_support::present_pace;
using bench_support::present_starts;

TEST(PresentPace, StartsAddEachGapToTheOneBeforeAndSkipLinesThatDoNotReadWhole) {
    // The first present's gap is 0; a torn last line (the trace cut off mid-write) is left out.
    const std::string trace = "1,0.000000,2.5,0\n2,33.000000,1.0,0\nnot a present\n3,67.000000,1.0,1000001003\n4,50.0";
    const std::vector<double> starts = present_starts(trace, 10.0);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_DOUBLE_EQ(starts[0], 10.0);
    EXPECT_DOUBLE_EQ(starts[1], 10.033);
    EXPECT_DOUBLE_EQ(starts[2], 10.1);
}

TEST(PresentPace, CountsOnlyPresentsInsideTheWindowAndIntervalsBetweenTwoOfThem) {
    // Presents at 0, 1, ..., 9 s and one more at 9.5: the window [2, 9.5] holds 2..9 and 9.5
    // (9 presents over 7.5 s); the interval into 2 from 1 lies partly outside and is not counted,
    // so the intervals are seven of 1000 ms and one of 500 ms.
    std::vector<double> starts;
    for (int i = 0; i < 10; ++i) starts.push_back(i);
    starts.push_back(9.5);
    const auto pace = present_pace(starts, 2.0, 9.5);
    ASSERT_TRUE(pace.has_value());
    EXPECT_EQ(pace->presents, 9u);
    EXPECT_DOUBLE_EQ(pace->per_second, 9.0 / 7.5);
    EXPECT_DOUBLE_EQ(pace->p99_interval_ms, 1000.0);
}

// A present at 0 s, then one after each of `intervals` (milliseconds).
std::vector<double> starts_after(const std::vector<double>& intervals) {
    std::vector<double> starts = {0.0};
    for (double ms : intervals) starts.push_back(starts.back() + ms * 1e-3);
    return starts;
}

std::vector<double> intervals_of(int count, double ms, std::vector<double> others) {
    std::vector<double> intervals(count, ms);
    intervals.insert(intervals.begin() + count / 2, others.begin(), others.end());
    return intervals;
}

TEST(PresentPace, TheNinetyNinthPercentileIsTheNearestRank) {
    struct Case {
        std::vector<double> intervals;
        double p99_ms;
    };
    // Sorted, rank ceil(0.99 n): 198 of 10 ms with 50 and 300 (n = 200, rank 198) is 10 ms; 99
    // of 10 with one 300 (n = 100, rank 99) is 10; 98 of 10 with two 300 is 300; 5 of 10 with one
    // 300 (n = 6, rank 6) is the 300.
    const std::vector<Case> cases = {{intervals_of(198, 10.0, {50.0, 300.0}), 10.0},
                                     {intervals_of(99, 10.0, {300.0}), 10.0},
                                     {intervals_of(98, 10.0, {300.0, 300.0}), 300.0},
                                     {intervals_of(5, 10.0, {300.0}), 300.0}};
    for (const Case& c : cases) {
        const auto pace = present_pace(starts_after(c.intervals), 0.0, 100.0);
        ASSERT_TRUE(pace.has_value());
        EXPECT_NEAR(pace->p99_interval_ms, c.p99_ms, 1e-6) << c.intervals.size() << " intervals";
    }
}

TEST(PresentPace, AWindowWithFewerThanTwoPresentsHasNoPace) {
    const std::vector<double> starts = {0.0, 1.0, 5.0};
    EXPECT_FALSE(present_pace(starts, 2.0, 4.0).has_value());
    EXPECT_FALSE(present_pace(starts, 0.5, 4.0).has_value());  // one present inside
    EXPECT_FALSE(present_pace({}, 0.0, 1.0).has_value());
}

}  // namespace
