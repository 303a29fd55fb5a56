// Queues of the Direct3D 12 back end and the two ways work is waited for, both built on
// ID3D12Fence: fences the CPU waits on through an event, semaphores one queue waits on for
// another's work.

#include "render-interface/d3d12/d3d12_command_queue.h"

#include "platform/thread_owned.h"
#include "render-interface/d3d12/d3d12_command_list.h"
#include "render-interface/d3d12/d3d12_device.h"
#include "render-interface/d3d12/d3d12_failure.h"
#include "render-interface/d3d12/d3d12_swap_chain.h"

#include <vector>

namespace rhi {

namespace {

// Gives the back end its queues, fences and semaphores. A submission becomes a fixed sequence on
// the native queue: waits, one batch of command lists, semaphore signals, then the fence signal.
// Beside each native fence sits a CPU-side counter that says which value to signal or wait for.
// When the device refuses an object, the failure is reported and its reference stays empty, so
// later calls test that reference before using it.
ComReference<ID3D12Fence> createFence(ID3D12Device* device, uint64_t initialValue) {
    ComReference<ID3D12Fence> fence;
    const HRESULT result =
        device->CreateFence(initialValue, D3D12_FENCE_FLAG_NONE, __uuidof(ID3D12Fence), fence.putVoid());
    if (FAILED(result)) {
        reportD3D12Failure("CreateFence", result);
        // An empty reference is the one sign of failure callers have to test.
        fence.reset();
    }
    return fence;
}

}  // namespace

bool toD3D12ListType(RenderCommandListType type, D3D12_COMMAND_LIST_TYPE& listType) {
    switch (type) {
        case RenderCommandListType::DIRECT:
            listType = D3D12_COMMAND_LIST_TYPE_DIRECT;
            return true;
        case RenderCommandListType::COMPUTE:
            listType = D3D12_COMMAND_LIST_TYPE_COMPUTE;
            return true;
        case RenderCommandListType::COPY:
            listType = D3D12_COMMAND_LIST_TYPE_COPY;
            return true;
        default:
            // listType is left untouched here, so a caller may read it only after true.
            return false;
    }
}

D3D12CommandFence::D3D12CommandFence(ID3D12Device* device, FenceEvents events)
    : fence(createFence(device, 0)), events(std::move(events)) {
    // Reads the member through this->, because the parameter of the same name has already been
    // moved from. Leaving early keeps fenceEvent null.
    if (!fence || !this->events.create) {
        return;
    }
    const HRESULT result = this->events.create(fenceEvent);
    if (FAILED(result)) {
        reportD3D12Failure("CreateEvent", result);
        // A null handle steers both the signalling and the waiting code to the path without an
        // event, and keeps the destructor from closing anything.
        fenceEvent = nullptr;
    }
}

D3D12CommandFence::~D3D12CommandFence() {
    if (fenceEvent != nullptr && events.close) {
        events.close(fenceEvent);
    }
}

// The fence starts at 1 to match semaphoreValue; starting at 0 would leave a wait for 1 pending
// until the first signal.
D3D12CommandSemaphore::D3D12CommandSemaphore(ID3D12Device* device) : fence(createFence(device, 1)) {}

D3D12CommandQueue::D3D12CommandQueue(D3D12Device* device, RenderCommandListType type) : device(device), type(type) {
    D3D12_COMMAND_QUEUE_DESC desc = {};
    // A type with no native counterpart leaves queue empty, and executeCommandLists then does
    // nothing.
    if (!toD3D12ListType(type, desc.Type)) {
        return;
    }
    desc.Priority = 0;
    desc.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
    desc.NodeMask = 0;
    const HRESULT result = device->d3d()->CreateCommandQueue(&desc, __uuidof(ID3D12CommandQueue), queue.putVoid());
    if (FAILED(result)) {
        reportD3D12Failure("CreateCommandQueue", result);
        queue.reset();
    }
}

// The requested type is ignored; the list is handed this queue instead.
std::unique_ptr<RenderCommandList> D3D12CommandQueue::createCommandList(RenderCommandListType) {
    return std::make_unique<D3D12CommandList>(this);
}

std::unique_ptr<RenderSwapChain> D3D12CommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    D3D12Interface& renderInterface = device->renderInterface();
    return std::make_unique<D3D12SwapChain>(renderInterface.factory(), renderInterface.entries().windowClientSize,
                                            queue.get(), desc, renderInterface.tearingSupported());
}

void D3D12CommandQueue::executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                                            RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                                            RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                                            RenderCommandFence* signalFence) {
    if (!queue) {
        return;
    }
    // Waits go in first because a queue wait holds back only work submitted after it.
    for (uint32_t i = 0; i < waitSemaphoreCount; i++) {
        auto* semaphore = static_cast<D3D12CommandSemaphore*>(waitSemaphores[i]);
        if (semaphore->fence) {
            // The value is read now, so the signalling submission has to be made before this one;
            // otherwise the wait names an older value and does not cover that work.
            queue->Wait(semaphore->fence.get(), semaphore->semaphoreValue);
        }
    }
    // Submissions come from one thread per queue, but several queues submit at once.
    thread_local platform::ThreadOwned<std::vector<ID3D12CommandList*>> listsOfThread;
    std::vector<ID3D12CommandList*>& lists = *listsOfThread;
    // The vector is reused by later submissions from the same thread, so the previous call's
    // pointers have to go first.
    lists.clear();
    for (uint32_t i = 0; i < commandListCount; i++) {
        ID3D12GraphicsCommandList* list = static_cast<const D3D12CommandList*>(commandLists[i])->commandList.get();
        if (list != nullptr) {
            lists.push_back(list);
        }
    }
    // With nothing to run, the waits and signals still take effect, so an empty submission can be
    // used purely to synchronise.
    if (!lists.empty()) {
        queue->ExecuteCommandLists(static_cast<UINT>(lists.size()), lists.data());
    }
    for (uint32_t i = 0; i < signalSemaphoreCount; i++) {
        auto* semaphore = static_cast<D3D12CommandSemaphore*>(signalSemaphores[i]);
        // Raised before signalling so each signal has a fresh value: the first takes it from 1 to
        // 2 and signals 2, and the next signals 3.
        semaphore->semaphoreValue++;
        if (semaphore->fence) {
            queue->Signal(semaphore->fence.get(), semaphore->semaphoreValue);
        }
    }
    if (signalFence != nullptr) {
        auto* fence = static_cast<D3D12CommandFence*>(signalFence);
        if (fence->fence) {
            // Queued behind the lists above, so the value is reached once they finish. The first
            // submission signals 1 and leaves fenceValue at 2; the last value signalled is
            // therefore fenceValue - 1, which the wait without an event relies on.
            queue->Signal(fence->fence.get(), fence->fenceValue);
            // Without an event the fence is waited for by asking it directly (below).
            if (fence->fenceEvent != nullptr) {
                fence->fence->SetEventOnCompletion(fence->fenceValue, fence->fenceEvent);
            }
            fence->fenceValue++;
        }
    }
}

void D3D12CommandQueue::waitForCommandFence(RenderCommandFence* fence) {
    auto* commandFence = static_cast<D3D12CommandFence*>(fence);
    // The event was armed at submission, so waiting on it needs no value. The other branch skips a
    // fence still at 1, since nothing has been signalled on it; at 4 it blocks until 3 is reached.
    if (commandFence->fenceEvent != nullptr && commandFence->events.wait) {
        commandFence->events.wait(commandFence->fenceEvent);
    } else if (commandFence->fence && commandFence->fenceValue > 1) {
        // No event to wait on: a completion request without one blocks until the value is
        // reached, so the wait still holds.
        commandFence->fence->SetEventOnCompletion(commandFence->fenceValue - 1, nullptr);
    }
}

}  // namespace rhi
