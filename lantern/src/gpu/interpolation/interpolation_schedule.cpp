// The display and the game run on different clocks; counting both in whole rates (rather than
// adding float frame times) keeps the schedule exact over any number of frames, so a 30 Hz game
// on a 60 Hz display gets weights of exactly 0.5 and 1 forever.

#include "lantern/src/gpu/interpolation/interpolation_schedule.h"

#include <algorithm>

namespace Lantern {

uint32_t InterpolationSchedule::begin(uint32_t targetRate, uint32_t sourceRate, bool interpolated) {
    interpolated = interpolated && sourceRate > 0 && targetRate > sourceRate;
    if (!interpolated || targetRate != targetRate_ || sourceRate != sourceRate_) {
        targetAccumulator_ = 0;
        sourceAccumulator_ = 0;
        targetRate_ = targetRate;
        sourceRate_ = sourceRate;
    }
    interpolated_ = interpolated;
    if (!interpolated) return 1;
    targetAccumulator_ += targetRate;
    uint32_t frames = uint32_t((targetAccumulator_ - std::min(sourceAccumulator_, targetAccumulator_)) / sourceRate);
    if (behind_ && frames > 1) {
        sourceAccumulator_ += sourceRate;
        frames--;
        behind_ = false;
    }
    return frames;
}

float InterpolationSchedule::weightNow() const {
    const double value =
        (double(targetRate_) - double(targetAccumulator_) + double(sourceAccumulator_)) / double(targetRate_);
    return float(std::clamp(value, 0.0, 1.0));
}

FrameWeights InterpolationSchedule::nextFrame() {
    if (!interpolated_) return {};
    FrameWeights weights;
    weights.previousWeight = weightNow();
    sourceAccumulator_ += sourceRate_;
    weights.weight = weightNow();
    return weights;
}

void InterpolationSchedule::skipFrame() {
    if (interpolated_) sourceAccumulator_ += sourceRate_;
}

}  // namespace Lantern
