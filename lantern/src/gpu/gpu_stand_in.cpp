// Stand-in for the GPU rendering and presentation half: the few bodies that need complete types.

#include "lantern/src/gpu/gpu_stand_in.h"

#include "lantern/src/app/buffer_transfer_queue.h"
#include "lantern/src/app/command_worker.h"
#include "lantern/src/app/imgui_layer.h"
#include "lantern/src/app/timing.h"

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

}  // namespace Lantern
