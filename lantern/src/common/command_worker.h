#pragma once

// The unit in which the renderer submits GPU work: one command queue, one command list and
// one fence. A worker is used by one thread at a time.

#include "render-interface/render_interface.h"

#include <memory>
#include <string>

namespace Lantern {

class CommandWorker {
public:
    CommandWorker(rhi::RenderDevice* device, const std::string& name, rhi::RenderCommandListType type);
    ~CommandWorker();
    CommandWorker(const CommandWorker&) = delete;
    CommandWorker& operator=(const CommandWorker&) = delete;

    // Submits the list, signalling the worker's fence.
    void execute();
    // Blocks until the last execute has finished on the GPU.
    void wait();

    rhi::RenderDevice* device = nullptr;
    std::string name;
    std::unique_ptr<rhi::RenderCommandQueue> commandQueue;
    std::unique_ptr<rhi::RenderCommandList> commandList;
    std::unique_ptr<rhi::RenderCommandFence> commandFence;
};

// Begins the worker's list; at the end of the scope ends it, submits it and waits for it.
class CommandWorkerScope {
public:
    explicit CommandWorkerScope(CommandWorker* worker);
    ~CommandWorkerScope();
    CommandWorkerScope(const CommandWorkerScope&) = delete;
    CommandWorkerScope& operator=(const CommandWorkerScope&) = delete;

private:
    CommandWorker* worker_;
};

}  // namespace Lantern
