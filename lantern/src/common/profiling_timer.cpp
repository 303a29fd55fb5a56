// Time comes from the renderer's steady clock in nanoseconds; intervals are whole
// microseconds, stored as milliseconds.

#include "lantern/src/common/profiling_timer.h"

#include "lantern/src/common/timing.h"

#include <numeric>

namespace Lantern {

ProfilingTimer::ProfilingTimer(uint64_t historySize) : history_(historySize, 0.0) {}

void ProfilingTimer::start() { startTime_ = Timer::current(); }

// Needs a start before it: the interval is measured from startTime_, which this call zeroes.
// logAndRestart reads that zero as no interval being open. An elapsed 16667 microseconds adds
// 16.667 to the total.
int64_t ProfilingTimer::end() {
    const int64_t elapsed = Timer::deltaMicroseconds(startTime_, Timer::current());
    startTime_ = 0;
    accumulated_ += double(elapsed) / 1000.0;
    return elapsed;
}

void ProfilingTimer::addToHistory(double value) {
    if (history_.empty()) return;
    // Once the ring is full this overwrites the oldest value; with three slots the index runs 0,
    // 1, 2, 0.
    history_[historyIndex_] = value;
    historyIndex_ = uint32_t((historyIndex_ + 1) % history_.size());
}

void ProfilingTimer::logAndRestart() {
    if (startTime_ == 0) {
        accumulated_ = 0.0;
        startTime_ = Timer::current();
    }
    // One reading ends this interval and begins the next, so no time is lost between them.
    const int64_t now = Timer::current();
    accumulated_ += double(Timer::deltaMicroseconds(startTime_, now)) / 1000.0;
    addToHistory(accumulated_);
    accumulated_ = 0.0;
    startTime_ = now;
}

// Divides by the full ring size, so unwritten slots count as zero: 10 and 10 in four slots average
// 5.
double ProfilingTimer::getAverage() const {
    if (history_.empty()) return 0.0;
    return std::accumulate(history_.begin(), history_.end(), 0.0) / double(history_.size());
}

}  // namespace Lantern
