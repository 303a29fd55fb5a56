#pragma once

// The renderer's stopwatch: an accumulated total and a fixed ring of recent measurements in
// milliseconds, for timing a step or the interval between repeating events and plotting them.

#include <cstdint>
#include <vector>

namespace Lantern {

class ProfilingTimer {
public:
    explicit ProfilingTimer(uint64_t historySize);

    void start();
    // Adds the time since start to the total; returns the elapsed microseconds.
    int64_t end();
    void clear() { accumulated_ = 0.0; }
    void log() { addToHistory(accumulated_); }
    void addToHistory(double value);
    // Stores the time since the previous call (about 0 on the first) and restarts.
    void logAndRestart();
    double getAverage() const;
    uint32_t getHistoryIndex() const { return historyIndex_; }
    uint64_t getHistorySize() const { return history_.size(); }
    const double* history() const { return history_.data(); }

private:
    std::vector<double> history_;
    uint32_t historyIndex_ = 0;
    double accumulated_ = 0.0;
    int64_t startTime_ = 0;
};

}  // namespace Lantern
