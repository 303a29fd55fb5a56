// Stand-in for the GPU rendering and presentation half: the few bodies that need complete types.

#include "lantern/src/gpu/gpu_stand_in.h"

#include "lantern/src/app/buffer_transfer_queue.h"
#include "lantern/src/app/command_worker.h"
#include "lantern/src/app/imgui_layer.h"
#include "lantern/src/app/timing.h"

#include <numeric>

namespace Lantern {

BufferTransferQueueSlot::~BufferTransferQueueSlot() { reset(); }

void BufferTransferQueueSlot::create(CommandWorker* worker) {
    queue = std::make_unique<BufferTransferQueue>(worker->device);
}

void BufferTransferQueueSlot::reset() { queue.reset(); }

PresentQueue::PresentQueue() = default;

PresentQueue::~PresentQueue() { inspectorLayer.reset(); }

void PresentQueue::setup(const PresentQueueSetup& record) { setupRecord = record; }

}  // namespace Lantern
