// The Direct3D 12 back end's presentation. DXGI comes in through the back end's factory
// interface, so the same swap chain runs over the system's on Windows and over a scripted one
// in tests: creation, pacing, tearing, and resizes that keep the buffers of a minimised window.

#include "render-interface/d3d12/d3d12_swap_chain.h"

#include "render-interface/d3d12/d3d12_failure.h"
#include "render-interface/d3d12/d3d12_formats.h"
#include "render-interface/d3d12/present_flags.h"

namespace rhi {

// Failure leaves swapChain_ null and textures_ empty instead of throwing. The other methods
// therefore test swapChain_ first, and getTexture returns null for any index.
D3D12SwapChain::D3D12SwapChain(DxgiFactory& factory, std::function<WindowClientSize(RenderWindow)> windowClientSize,
                               ID3D12CommandQueue* queue, const RenderSwapChainDesc& desc, bool tearingSupported)
    : windowClientSize_(std::move(windowClientSize)),
      desc_(desc),
      dxgiFormat_(toDXGI(desc.format)),
      tearingSupported_(tearingSupported),
      swapChainFlags_(swapChainFlagsFor(tearingSupported)) {
    const WindowClientSize size = windowClientSize_(desc_.window);
    width_ = size.width;
    height_ = size.height;
    DxgiSwapChainRequest request;
    request.window = desc_.window;
    request.width = width_;
    request.height = height_;
    request.format = dxgiFormat_;
    request.bufferCount = desc_.textureCount;
    request.swapChainFlags = swapChainFlags_;
    std::unique_ptr<DxgiSwapChain> created;
    const HRESULT result = factory.createSwapChain(queue, request, created);
    if (FAILED(result) || !created) {
        reportD3D12Failure("CreateSwapChainForHwnd", result);
        return;
    }
    // The chain is still in the local here, so a failed association drops it and the object ends
    // up as empty as after a failed creation.
    const HRESULT associated = factory.makeWindowAssociation(desc_.window);
    if (FAILED(associated)) {
        reportD3D12Failure("MakeWindowAssociation", associated);
        return;
    }
    swapChain_ = std::move(created);
    swapChain_->setMaximumFrameLatency(desc_.maxFrameLatency);
    // The textures start without resources and takeBuffers fills them in. Resizes refill these
    // same objects, so pointers from getTexture stay valid until the swap chain is destroyed.
    for (uint32_t i = 0; i < desc_.textureCount; i++) {
        RenderTextureDesc textureDesc;
        textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
        textureDesc.format = desc_.format;
        textureDesc.flags = RenderTextureFlag::RENDER_TARGET;
        textures_.push_back(
            std::make_unique<D3D12Texture>(ComReference<ID3D12Resource>(), textureDesc, RenderTextureLayout::PRESENT));
    }
    takeBuffers();
}

D3D12SwapChain::~D3D12SwapChain() {
    // The buffers go before the swap chain that owns them.
    for (auto& texture : textures_) {
        texture->resource.reset();
    }
    swapChain_.reset();
}

// Runs after creation and after each successful resize, when width_ and height_ already hold the
// new size. Tracked states are reset because the buffers may be new resources; COMMON and PRESENT
// are the same state value in Direct3D 12.
void D3D12SwapChain::takeBuffers() {
    for (uint32_t i = 0; i < textures_.size(); i++) {
        D3D12Texture& texture = *textures_[i];
        swapChain_->getBuffer(i, texture.resource);
        texture.desc.width = width_;
        texture.desc.height = height_;
        texture.states.reset(D3D12_RESOURCE_STATE_COMMON);
        texture.layout = RenderTextureLayout::PRESENT;
    }
}

// The index and semaphores are ignored, since DXGI presents its own current back buffer. Success
// codes such as DXGI_STATUS_OCCLUDED also count as presented.
bool D3D12SwapChain::present(uint32_t, RenderCommandSemaphore**, uint32_t) {
    if (!swapChain_) {
        return false;
    }
    const PresentCall call = presentCallFor(vsyncEnabled_, desc_.usePresentWait != 0, tearingSupported_);
    return SUCCEEDED(swapChain_->present(call.syncInterval, call.flags));
}

// Waits for room in the frame queue, not for the present with the given id.
void D3D12SwapChain::waitForPresent(uint64_t) {
    if (swapChain_) {
        swapChain_->waitForFrameLatency();
    }
}

bool D3D12SwapChain::resize() {
    if (!swapChain_) {
        return false;
    }
    const WindowClientSize size = windowClientSize_(desc_.window);
    // The size is stored even when it is zero. A 1280x720 window that is minimised gives 0x0, so
    // isEmpty turns true; once restored to 1280x720 it differs from the stored 0x0 and needsResize
    // asks for a resize.
    width_ = size.width;
    height_ = size.height;
    if (width_ == 0 || height_ == 0) {
        return false;  // a minimised window: the buffers stay as they are
    }
    // ResizeBuffers fails while references to back buffers remain, so these are dropped first. The
    // GPU must also have finished with the buffers by then.
    for (auto& texture : textures_) {
        texture->resource.reset();
    }
    const HRESULT result = swapChain_->resizeBuffers(swapChainFlags_);
    if (FAILED(result)) {
        reportD3D12Failure("ResizeBuffers", result);
        return false;
    }
    takeBuffers();
    return true;
}

bool D3D12SwapChain::needsResize() const {
    if (!swapChain_) {
        return true;
    }
    const WindowClientSize size = windowClientSize_(desc_.window);
    return size.width != width_ || size.height != height_;
}

RenderTexture* D3D12SwapChain::getTexture(uint32_t textureIndex) {
    return textureIndex < textures_.size() ? textures_[textureIndex].get() : nullptr;
}

bool D3D12SwapChain::acquireTexture(RenderCommandSemaphore*, uint32_t* textureIndex) {
    *textureIndex = swapChain_ ? swapChain_->currentBackBufferIndex() : 0;
    return true;
}

bool D3D12SwapChain::isEmpty() const { return !swapChain_ || width_ == 0 || height_ == 0; }

}  // namespace rhi
