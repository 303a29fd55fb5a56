// Stand-in for frame interpolation (the matchers and the interpolation steps' transfer slots): only what the application, the workload and its queue call, with no GPU work.
#pragma once

#include "lantern/src/app/shader_records.h"
#include "lantern/src/gpu/framebuffer_manager.h"
#include "lantern/src/gpu/matrix_functions.h"
#include "lantern/src/gpu/present_queue.h"
#include "lantern/src/gpu/profiling_timer.h"
#include "lantern/src/gpu/render_target.h"
#include "lantern/src/gpu/vi_registers.h"
#include "render-interface/render_interface.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Lantern {

class ApplicationWindow;
class BufferTransferQueue;
class CommandWorker;
class ImGuiLayer;
class ShaderLibrary;
class FramebufferRenderer;
struct FramebufferRendererDescriptors;
struct FramebufferRendererSetHolder;
class WorkloadQueue;
struct FrameSharedState;

// Owner of one transfer queue of the interpolation steps.
class BufferTransferQueueSlot {
public:
    ~BufferTransferQueueSlot();
    void create(CommandWorker* worker);
    void reset();

    std::unique_ptr<BufferTransferQueue> queue;
};

class InterpolationMatcher {
public:
    void setup(WorkloadQueue*, const uint32_t* indices, uint32_t count) {
        workloadIndices.assign(indices, indices + count);
    }
    // Flags A (uploads submitted), B (tile coordinates), C (vector pairs).
    void match(CommandWorker*, WorkloadQueue*, InterpolationMatcher*, BufferTransferQueue*, bool& a, bool& b, bool& c) {
        a = b = c = false;
    }
    bool anyWorkloadFlagged(WorkloadQueue*) const { return false; }

    std::vector<uint32_t> workloadIndices;
    uint8_t world = 0;
};

}  // namespace Lantern
