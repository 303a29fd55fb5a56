// The weight schedule of interpolated frames: frame counts and weights for common rate pairs,
// the restarts when a rate changes or a workload is not interpolated, the frame dropped after
// waiting for presentation, and frames that are generated but not rendered.

#include "lantern/src/gpu/interpolation/interpolation_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lantern {
namespace {

// The weights of one workload's frames.
std::vector<FrameWeights> run(InterpolationSchedule& schedule, uint32_t display, uint32_t game,
                              bool interpolated = true) {
    std::vector<FrameWeights> frames(schedule.begin(display, game, interpolated));
    for (FrameWeights& frame : frames) frame = schedule.nextFrame();
    return frames;
}

void expectWeights(const std::vector<FrameWeights>& frames, const std::vector<std::pair<float, float>>& expected) {
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(frames[i].previousWeight, expected[i].first);
        EXPECT_FLOAT_EQ(frames[i].weight, expected[i].second);
    }
}

TEST(InterpolationSchedule, RatePairsGiveEvenlySpacedFrames) {
    struct Case {
        uint32_t display, game;
        std::vector<std::vector<std::pair<float, float>>> workloads;
    };
    const Case cases[] = {
        {60, 30, {{{0.0f, 0.5f}, {0.5f, 1.0f}}, {{0.0f, 0.5f}, {0.5f, 1.0f}}}},
        {90, 30, {{{0.0f, 1 / 3.0f}, {1 / 3.0f, 2 / 3.0f}, {2 / 3.0f, 1.0f}}}},
        // 50 on 20: two and three frames by turns, weights on the display's clock.
        {50,
         20,
         {{{0.0f, 0.4f}, {0.4f, 0.8f}}, {{0.0f, 0.2f}, {0.2f, 0.6f}, {0.6f, 1.0f}}, {{0.0f, 0.4f}, {0.4f, 0.8f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.display << " on " << c.game);
        InterpolationSchedule schedule;
        for (const auto& expected : c.workloads) expectWeights(run(schedule, c.display, c.game), expected);
    }
}

TEST(InterpolationSchedule, WithoutInterpolationOneFrameAtTheCurrentWeight) {
    struct Case {
        const char* name;
        uint32_t display, game;
        bool interpolated;
    };
    const Case cases[] = {
        {"game rate unknown", 60, 0, true},
        {"display not faster", 30, 30, true},
        {"repeat or not drawn by this workload", 60, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterpolationSchedule schedule;
        expectWeights(run(schedule, c.display, c.game, c.interpolated), {{0.0f, 1.0f}});
        EXPECT_EQ(schedule.targetAccumulator(), 0u);
        EXPECT_EQ(schedule.sourceAccumulator(), 0u);
    }
}

TEST(InterpolationSchedule, ChangingEitherRateOrSkippingInterpolationRestartsTheClocks) {
    // 50 on 20 leaves the clocks mid-cycle (A 50, B 40); a restart begins the cycle afresh.
    struct Case {
        const char* name;
        uint32_t display, game;
        bool interpolated;
    };
    const Case cases[] = {
        {"display rate changes", 60, 20, true},
        {"game rate changes", 50, 25, true},
        {"a workload not interpolated", 50, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterpolationSchedule schedule;
        run(schedule, 50, 20);
        ASSERT_EQ(schedule.sourceAccumulator(), 40u);
        run(schedule, c.display, c.game, c.interpolated);
        if (!c.interpolated) {
            EXPECT_EQ(schedule.targetAccumulator(), 0u);
            EXPECT_EQ(schedule.sourceAccumulator(), 0u);
            expectWeights(run(schedule, 50, 20), {{0.0f, 0.4f}, {0.4f, 0.8f}});
        } else {
            EXPECT_EQ(schedule.targetAccumulator(), c.display);
            EXPECT_EQ(schedule.sourceAccumulator(), c.display / c.game * c.game);
        }
    }
}

TEST(InterpolationSchedule, AfterWaitingForPresentationTheNextWorkloadDropsAFrame) {
    InterpolationSchedule schedule;
    run(schedule, 90, 30);
    schedule.markBehind();
    expectWeights(run(schedule, 90, 30), {{1 / 3.0f, 2 / 3.0f}, {2 / 3.0f, 1.0f}});
    // Once applied, the drop does not repeat.
    expectWeights(run(schedule, 90, 30), {{0.0f, 1 / 3.0f}, {1 / 3.0f, 2 / 3.0f}, {2 / 3.0f, 1.0f}});

    // A workload of a single frame keeps the drop for the next one with more.
    InterpolationSchedule single;
    single.markBehind();
    EXPECT_EQ(single.begin(50, 30, true), 1u);
    single.nextFrame();
    EXPECT_EQ(single.begin(50, 30, true), 1u) << "two frames, less the drop";
    single.nextFrame();
    EXPECT_EQ(single.begin(50, 30, true), 2u);
}

TEST(InterpolationSchedule, FramesNotRenderedStillAdvanceTheGameClock) {
    // Of three frames only the first is rendered (a newer workload arrived, or the budget ran
    // out); the next workload starts where the display clock is, not with stale weights.
    InterpolationSchedule schedule;
    ASSERT_EQ(schedule.begin(90, 30, true), 3u);
    schedule.nextFrame();
    schedule.skipFrame();
    schedule.skipFrame();
    expectWeights(run(schedule, 90, 30), {{0.0f, 1 / 3.0f}, {1 / 3.0f, 2 / 3.0f}, {2 / 3.0f, 1.0f}});

    // Had the skipped frames not been counted, the next workload would yield five frames, the
    // first of them clamped to weight 0: the picture would jump back a game frame.
    InterpolationSchedule uncounted;
    uncounted.begin(90, 30, true);
    uncounted.nextFrame();
    EXPECT_EQ(uncounted.begin(90, 30, true), 5u);
}

}  // namespace
}  // namespace Lantern
