#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rhi {

// An adapter as DXGI describes it.
struct DxgiAdapterDescription {
    std::u16string description;
    uint32_t vendorId = 0;
    uint64_t dedicatedVideoMemory = 0;
    uint32_t flags = 0;  // kAdapterFlagRemote, kAdapterFlagSoftware
};

// What the back end uses of a flip-model DXGI swap chain (made with the frame-latency
// waitable object) once it exists.
class DxgiSwapChain {
public:
    virtual ~DxgiSwapChain() = default;

    virtual HRESULT present(uint32_t syncInterval, uint32_t flags) = 0;
    // Resizes every buffer to the window, keeping their count and format.
    virtual HRESULT resizeBuffers(uint32_t swapChainFlags) = 0;
    virtual HRESULT getBuffer(uint32_t index, ComReference<ID3D12Resource>& buffer) = 0;
    virtual uint32_t currentBackBufferIndex() = 0;
    virtual void setMaximumFrameLatency(uint32_t frames) = 0;
    // Blocks on the frame-latency waitable object; returns at once when there is none.
    virtual void waitForFrameLatency() = 0;
};

// A swap chain on a window: buffers of the window's size, rendered to and flipped (discarding).
struct DxgiSwapChainRequest {
    RenderWindow window;
    uint32_t width = 0;
    uint32_t height = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    uint32_t bufferCount = 0;
    uint32_t swapChainFlags = 0;
};

// What the back end uses of a DXGI factory. DXGI exists only on Windows, where this wraps the
// system's factory; tests script adapters through it.
class DxgiFactory {
public:
    virtual ~DxgiFactory() = default;

    // S_OK with a new reference to the adapter at index and its description;
    // DXGI_ERROR_NOT_FOUND past the last adapter.
    virtual HRESULT enumAdapter(uint32_t index, ComReference<IUnknown>& adapter,
                                DxgiAdapterDescription& description) = 0;

    // Whether presentation may tear.
    virtual bool tearingSupported() = 0;

    // The adapter's user-mode driver version.
    virtual HRESULT userModeDriverVersion(IUnknown* adapter, uint64_t& version) = 0;

    // A swap chain presenting through the queue.
    virtual HRESULT createSwapChain(ID3D12CommandQueue* queue, const DxgiSwapChainRequest& request,
                                    std::unique_ptr<DxgiSwapChain>& swapChain) = 0;

    // Keeps Alt+Enter from switching the window to full screen.
    virtual HRESULT makeWindowAssociation(RenderWindow window) = 0;
};

// The client size of a window, in pixels.
struct WindowClientSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The events fences wake their waiters through: auto-reset, unnamed, not signalled at first.
// On Windows these are the system's events (systemFenceEvents); tests script their own.
struct FenceEvents {
    std::function<HRESULT(HANDLE& event)> create;
    // Blocks until the event is signalled, without time-out.
    std::function<void(HANDLE event)> wait;
    std::function<void(HANDLE event)> close;
};

// The system's events on Windows; elsewhere there are none (every function empty).
FenceEvents systemFenceEvents();

// The system entries the back end starts from: the DXGI factory's creation and the two
// functions of the Direct3D 12 library it calls directly.
struct D3D12Entries {
    std::function<HRESULT(std::unique_ptr<DxgiFactory>& factory)> createFactory;
    PFN_D3D12_CREATE_DEVICE createDevice = nullptr;
    PFN_D3D12_SERIALIZE_ROOT_SIGNATURE serializeRootSignature = nullptr;
    std::function<WindowClientSize(RenderWindow window)> windowClientSize;
    FenceEvents fenceEvents = systemFenceEvents();
};

}  // namespace rhi
