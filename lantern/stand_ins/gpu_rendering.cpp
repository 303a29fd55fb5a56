// Stand-in for the rest of the GPU rendering and presentation half: the bodies that need complete types.

#include "lantern/stand_ins/gpu_rendering.h"

#include "lantern/src/app/buffer_transfer_queue.h"
#include "lantern/src/app/command_worker.h"
#include "lantern/src/app/imgui_layer.h"
#include "lantern/src/app/timing.h"

#include <cmath>
#include <cstring>
#include <numeric>

namespace Lantern {

BufferTransferQueueSlot::~BufferTransferQueueSlot() { reset(); }

void BufferTransferQueueSlot::create(CommandWorker* worker) {
    queue = std::make_unique<BufferTransferQueue>(worker->device);
}

void BufferTransferQueueSlot::reset() { queue.reset(); }

}  // namespace Lantern
