#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_entries.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <memory>

namespace rhi {

class D3D12Device;

// A fence the CPU waits on: each signalled execution sets the next value and arms the fence's
// auto-reset event for it, so every signalled execution is waited for exactly once.
class D3D12CommandFence : public RenderCommandFence {
public:
    D3D12CommandFence(ID3D12Device* device, FenceEvents events);
    D3D12CommandFence(const D3D12CommandFence&) = delete;
    D3D12CommandFence& operator=(const D3D12CommandFence&) = delete;
    ~D3D12CommandFence() override;

    ComReference<ID3D12Fence> fence;
    HANDLE fenceEvent = nullptr;
    uint64_t fenceValue = 1;
    FenceEvents events;
};

// A semaphore between queues: a fence whose value only grows. A wait names the value of the
// last signal issued before it, so a semaphore never signalled lets a wait pass at once.
class D3D12CommandSemaphore : public RenderCommandSemaphore {
public:
    explicit D3D12CommandSemaphore(ID3D12Device* device);

    ComReference<ID3D12Fence> fence;
    uint64_t semaphoreValue = 1;
};

// A direct, compute or copy queue. It has no lock of its own: one thread submits at a time.
class D3D12CommandQueue : public RenderCommandQueue {
public:
    D3D12CommandQueue(D3D12Device* device, RenderCommandListType type);

    std::unique_ptr<RenderCommandList> createCommandList(RenderCommandListType type) override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    void executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                             RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    void waitForCommandFence(RenderCommandFence* fence) override;

    ComReference<ID3D12CommandQueue> queue;
    D3D12Device* device;
    RenderCommandListType type;
};

// The Direct3D 12 list type of a render interface list type; empty for any other value.
bool toD3D12ListType(RenderCommandListType type, D3D12_COMMAND_LIST_TYPE& listType);

}  // namespace rhi
