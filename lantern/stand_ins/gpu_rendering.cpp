// Stand-in for the GPU rendering and presentation half: the bodies that need complete types, the
// video-interface snapshot's decoding and the projection-matrix checks the interpreter relies on.

#include "lantern/stand_ins/gpu_rendering.h"

#include "lantern/src/app/buffer_transfer_queue.h"
#include "lantern/src/app/command_worker.h"
#include "lantern/src/app/imgui_layer.h"
#include "lantern/src/app/timing.h"

#include <cmath>
#include <cstring>
#include <numeric>

namespace Lantern {

ProfilingTimer::ProfilingTimer(uint32_t historyLength) : history_(historyLength, 0.0) {}

void ProfilingTimer::start() { startMicroseconds_ = Timer::current() / 1000; }

int64_t ProfilingTimer::end() {
    const int64_t elapsed = Timer::current() / 1000 - startMicroseconds_;
    total_ += double(elapsed) / 1000.0;
    startMicroseconds_ = 0;
    return elapsed;
}

void ProfilingTimer::log() { addToHistory(total_); }

void ProfilingTimer::addToHistory(double value) {
    if (history_.empty()) return;
    history_[index_] = value;
    index_ = (index_ + 1) % uint32_t(history_.size());
}

void ProfilingTimer::logAndRestart() {
    const int64_t now = Timer::current();
    if (lastRestart_ != 0) addToHistory(double(now - lastRestart_) / 1e6);
    lastRestart_ = now;
}

double ProfilingTimer::getAverage() const {
    if (history_.empty()) return 0.0;
    return std::accumulate(history_.begin(), history_.end(), 0.0) / double(history_.size());
}

BufferTransferQueueSlot::~BufferTransferQueueSlot() { reset(); }

void BufferTransferQueueSlot::create(CommandWorker* worker) {
    queue = std::make_unique<BufferTransferQueue>(worker->device);
}

void BufferTransferQueueSlot::reset() { queue.reset(); }

PresentQueue::PresentQueue() = default;

PresentQueue::~PresentQueue() { inspectorLayer.reset(); }

void PresentQueue::setup(const PresentQueueSetup& record) { setupRecord = record; }

bool isOrthographicProjection(const Matrix4& matrix) {
    const auto& m = matrix.m;
    return m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f;
}

bool isIdentityMatrix(const Matrix4& matrix) {
    const Matrix4 identity = Matrix4::identity();
    for (int i = 0; i < 16; ++i) {
        if (matrix.m[i / 4][i % 4] != identity.m[i / 4][i % 4]) return false;
    }
    return true;
}

bool hasUnusualW(const Matrix4& matrix) {
    const float w = matrix.m[3][3];
    return std::fabs(w) >= 1e-6f && std::fabs(1.0f - w) >= 1e-6f;
}

void splitViewProjection(const Matrix4& viewProjection, Matrix4& view, Matrix4& projection) {
    const auto& m = viewProjection.m;
    view = Matrix4::identity();
    projection = Matrix4::identity();
    projection.m[2][3] = -1.0f;
    projection.m[3][3] = 0.0f;
    for (int i = 0; i < 4; ++i) view.m[i][2] = -m[i][3];
    projection.m[2][2] = m[0][2] / view.m[0][2];
    projection.m[3][2] = m[3][2] - projection.m[2][2] * view.m[3][2];
    projection.m[0][0] = std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0]);
    projection.m[1][1] = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1] + m[2][1] * m[2][1]);
    for (int i = 0; i < 4; ++i) {
        view.m[i][0] = m[i][0] / projection.m[0][0];
        view.m[i][1] = m[i][1] / projection.m[1][1];
    }
    for (int i = 0; i < 16; ++i) {
        if (std::isnan(view.m[i / 4][i % 4]) || std::isnan(projection.m[i / 4][i % 4])) {
            view = Matrix4::identity();
            projection = viewProjection;
            return;
        }
    }
}

namespace {

std::uint32_t field10(std::uint32_t value, int shift) { return (value >> shift) & 0x3FF; }
std::uint32_t pixelType(const VIRegisters& r) { return r.status & 3; }

}  // namespace

bool VIRegisters::isVideoEnabled() const { return pixelType(*this) != 0 && field10(hStart, 16) != 0; }

std::uint8_t VIRegisters::framebufferSiz() const {
    const std::uint32_t type = pixelType(*this);
    return type == 2 ? 2 : type == 3 ? 3 : 0;
}

std::uint32_t VIRegisters::framebufferAddress() const {
    const std::uint32_t type = pixelType(*this);
    if (type != 2 && type != 3) return origin;
    const std::uint32_t line = (type == 2 ? 2u : 4u) * width;
    const bool serrate = (status & 0x40) != 0;
    const std::uint32_t lines = (serrate && (currentLine & 1) != 0) ? 2 : 1;
    return origin < line * lines ? origin : origin - line * lines;
}

VIRegisters::Size VIRegisters::outputSize() const {
    std::uint32_t w = width;
    const bool serrate = (status & 0x40) != 0;
    if (serrate && (xScale & 0xFFF) != 0) {
        const float hVisible = static_cast<float>(static_cast<std::int32_t>(field10(hStart, 0)) -
                                                  static_cast<std::int32_t>(field10(hStart, 16)));
        if (static_cast<float>(w) / 1.875f > hVisible / (1024.0f / static_cast<float>(xScale & 0xFFF))) w >>= 1;
    }
    if (w == 0 || width == 0 || (yScale & 0xFFF) == 0) return {};
    const float vVisible = static_cast<float>(static_cast<std::int32_t>(field10(vStart, 0)) -
                                              static_cast<std::int32_t>(field10(vStart, 16)));
    const float ratio = static_cast<float>(w) / static_cast<float>(width);
    long h = std::lroundf(vVisible / (ratio * 2.0f * 1024.0f / static_cast<float>(yScale & 0xFFF)));
    if (h <= 0) return {};
    h = 4 * std::lroundf((static_cast<float>(h) + 2.0f) * 0.25f);
    return {w, static_cast<std::uint32_t>(h)};
}

bool VIRegisters::differs(const VIRegisters& other) const { return std::memcmp(this, &other, sizeof(*this)) != 0; }

void VIHistory::push(const VIRegisters& registers, std::uint32_t width) {
    entryIndex_ = (entryIndex_ + 1) % 3;
    entries_[entryIndex_] = Entry{registers, width};
}

void VIHistory::pushInterval(std::uint32_t count) {
    intervalIndex_ = (intervalIndex_ + 1) % 3;
    intervals_[intervalIndex_] = count;
}

std::uint32_t VIHistory::stableRate() const {
    if (intervals_[0] == 0 || intervals_[0] != intervals_[1] || intervals_[1] != intervals_[2]) return 0;
    return 60 / intervals_[0];
}

}  // namespace Lantern
