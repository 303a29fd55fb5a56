// Every GPU submission of the renderer goes through a command worker, so that each thread
// records into its own list and waits on its own fence, and a whole record-submit-wait round
// is one scope.

#include "lantern/src/common/command_worker.h"

namespace Lantern {

CommandWorker::CommandWorker(rhi::RenderDevice* device, const std::string& name, rhi::RenderCommandListType type)
    : device(device), name(name) {
    commandQueue = device->createCommandQueue(type);
    commandList = commandQueue->createCommandList(type);
    commandFence = device->createCommandFence();
}

CommandWorker::~CommandWorker() {
    commandFence.reset();
    commandList.reset();
    commandQueue.reset();
}

void CommandWorker::execute() {
    const rhi::RenderCommandList* lists[] = {commandList.get()};
    commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, commandFence.get());
}

void CommandWorker::wait() { commandQueue->waitForCommandFence(commandFence.get()); }

CommandWorkerScope::CommandWorkerScope(CommandWorker* worker) : worker_(worker) { worker_->commandList->begin(); }

CommandWorkerScope::~CommandWorkerScope() {
    worker_->commandList->end();
    worker_->execute();
    worker_->wait();
}

}  // namespace Lantern
