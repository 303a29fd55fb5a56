// Stand-in for the GPU rendering subsystem's profiling timer and projection-matrix functions, which the interpreter uses before that subsystem exists.
#pragma once
#include <cstdint>
#include <vector>

#include "lantern/src/app/shader_records.h"

namespace Lantern {

// A stopwatch with an accumulated total and a ring of recent measurements in milliseconds.
class ProfilingTimer {
public:
    explicit ProfilingTimer(std::uint64_t historySize) : history_(historySize, 0.0) {}

    void start();
    std::int64_t end();
    void clear() { accumulated_ = 0.0; }
    void log() { addToHistory(accumulated_); }
    void addToHistory(double value);
    void logAndRestart();
    double getAverage() const;
    std::uint32_t getHistoryIndex() const { return historyIndex_; }
    std::uint64_t getHistorySize() const { return history_.size(); }
    const std::vector<double>& history() const { return history_; }

private:
    std::vector<double> history_;
    std::uint32_t historyIndex_ = 0;
    double accumulated_ = 0.0;
    std::int64_t startTime_ = 0;
};

// The fourth column is exactly (0, 0, 0, 1); NaN compares unequal.
bool isOrthographicProjection(const Matrix4& matrix);
bool isIdentityMatrix(const Matrix4& matrix);
// |m33| >= 1e-6 and |1 - m33| >= 1e-6.
bool hasUnusualW(const Matrix4& matrix);
// Estimates a view and a perspective projection whose product is `viewProjection`.
void splitViewProjection(const Matrix4& viewProjection, Matrix4& view, Matrix4& projection);

}  // namespace Lantern

namespace Lantern {

// A snapshot of the fourteen video-interface registers, in hardware order.
struct VIRegisters {
    std::uint32_t status = 0;
    std::uint32_t origin = 0;
    std::uint32_t width = 0;
    std::uint32_t intr = 0;
    std::uint32_t currentLine = 0;
    std::uint32_t burst = 0;
    std::uint32_t vSync = 0;
    std::uint32_t hSync = 0;
    std::uint32_t leap = 0;
    std::uint32_t hStart = 0;
    std::uint32_t vStart = 0;
    std::uint32_t vBurst = 0;
    std::uint32_t xScale = 0;
    std::uint32_t yScale = 0;

    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    bool isVideoEnabled() const;
    std::uint8_t framebufferSiz() const;
    std::uint32_t framebufferAddress() const;
    Size outputSize() const;
    bool differs(const VIRegisters& other) const;
};

// The last three distinct VI snapshots and the number of updates between changes.
class VIHistory {
public:
    struct Entry {
        VIRegisters registers;
        std::uint32_t width = 0;
    };
    void push(const VIRegisters& registers, std::uint32_t width);
    void pushInterval(std::uint32_t count);
    const Entry& current() const { return entries_[entryIndex_]; }
    const Entry& entry(int index) const { return entries_[index]; }
    std::uint32_t stableRate() const;

private:
    Entry entries_[3];
    std::uint32_t intervals_[3] = {};
    int entryIndex_ = 0;
    int intervalIndex_ = 0;
};

}  // namespace Lantern
