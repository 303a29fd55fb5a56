#pragma once

// How many frames one game frame yields on a faster display, and at which weights between the
// previous game frame (0) and the current one (1). Two accumulators advance by whole rates:
// the target one by the display rate per interpolated workload, the source one by the game
// rate per generated frame, rendered or not, so the weights stay on the display's clock even
// when frames are dropped.

#include <cstdint>

namespace Lantern {

struct FrameWeights {
    float previousWeight = 0.0f;
    float weight = 1.0f;
};

class InterpolationSchedule {
public:
    // Starts a workload and returns how many frames it yields: one when it is not interpolated
    // (which also restarts the clocks), else as many as the display clock has gained on the
    // game's, less one to let presentation catch up after a wait for the present thread.
    uint32_t begin(uint32_t targetRate, uint32_t sourceRate, bool interpolated);
    // The workload thread had to wait for the present thread before reusing a render target.
    void markBehind() { behind_ = true; }
    // Weights of the next generated frame; advances the source clock.
    FrameWeights nextFrame();
    // A generated frame that is not rendered still advances the source clock.
    void skipFrame();

    uint64_t targetAccumulator() const { return targetAccumulator_; }
    uint64_t sourceAccumulator() const { return sourceAccumulator_; }

private:
    float weightNow() const;

    uint64_t targetAccumulator_ = 0;
    uint64_t sourceAccumulator_ = 0;
    uint32_t targetRate_ = 0;
    uint32_t sourceRate_ = 0;
    bool interpolated_ = false;
    bool behind_ = false;
};

}  // namespace Lantern
