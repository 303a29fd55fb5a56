#pragma once

#include "render-interface/d3d12/d3d12_entries.h"
#include "render-interface/d3d12/d3d12_resources.h"
#include "render-interface/render_interface.h"

#include <functional>
#include <memory>
#include <vector>

namespace rhi {

// A flip-model swap chain on the game window, paced by its frame-latency waitable object,
// tearing where the system allows it and vsync is off. Its back buffers are textures that
// start (and restart after every resize) in the PRESENT layout.
class D3D12SwapChain : public RenderSwapChain {
public:
    D3D12SwapChain(DxgiFactory& factory, std::function<WindowClientSize(RenderWindow)> windowClientSize,
                   ID3D12CommandQueue* queue, const RenderSwapChainDesc& desc, bool tearingSupported);
    ~D3D12SwapChain() override;

    bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount) override;
    void waitForPresent(uint64_t presentId) override;
    bool resize() override;
    bool needsResize() const override;
    void setVsyncEnabled(bool vsyncEnabled) override { vsyncEnabled_ = vsyncEnabled; }
    bool isVsyncEnabled() const override { return vsyncEnabled_; }
    uint32_t getWidth() const override { return width_; }
    uint32_t getHeight() const override { return height_; }
    RenderTexture* getTexture(uint32_t textureIndex) override;
    uint32_t getTextureCount() const override { return static_cast<uint32_t>(textures_.size()); }
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) override;
    RenderWindow getWindow() const override { return desc_.window; }
    bool isEmpty() const override;
    uint32_t getRefreshRate() const override { return 0; }

    uint32_t swapChainFlags() const { return swapChainFlags_; }

private:
    void takeBuffers();

    std::function<WindowClientSize(RenderWindow)> windowClientSize_;
    RenderSwapChainDesc desc_;
    std::unique_ptr<DxgiSwapChain> swapChain_;
    std::vector<std::unique_ptr<D3D12Texture>> textures_;
    DXGI_FORMAT dxgiFormat_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bool vsyncEnabled_ = true;
    bool tearingSupported_;
    uint32_t swapChainFlags_;
};

}  // namespace rhi
