#pragma once

// The video-interface output pass: draws the image the VI shows into the swap chain, scaled to
// fit with its aspect kept (or stretched over the whole window when fill-screen is in effect),
// with the VI's gamma, through the shader library's VI pipelines.

#include "lantern/src/hle/vi_registers.h"
#include "render-interface/render_interface.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Lantern {

class ShaderLibrary;
class VideoInterfaceDescriptorSet;

// The port's two fill-screen switches (fill-screen option on, window full screen); the image
// fills the whole window only when both are set. Unset pointers count as off.
void setFillScreenFlags(const std::atomic<bool>* enabled, const std::atomic<bool>* fullScreen);
bool fillScreenInEffect();

class VIRenderer {
public:
    struct RenderParams {
        rhi::RenderDevice* device = nullptr;
        rhi::RenderCommandList* commandList = nullptr;
        rhi::RenderTexture* texture = nullptr;
        rhi::RenderSwapChain* swapChain = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        float resolutionScale[2] = {1.0f, 1.0f};
        uint32_t downsample = 1;
        uint32_t textureWidth = 0;
        uint32_t textureHeight = 0;
        uint32_t filtering = 0;
        const VIRegisters* registers = nullptr;
        bool useVIOutputSize = false;
    };

    VIRenderer();
    ~VIRenderer();

    // Where the VI image lies in a swap chain of the given size.
    static void getViewportAndScissor(uint32_t swapWidth, uint32_t swapHeight, const VIRegisters& registers,
                                      const float resolutionScale[2], uint32_t downsample, bool useVIOutputSize,
                                      bool fillScreen, rhi::RenderViewport& viewport, rhi::RenderRect& scissor);
    // True when every output pixel shows exactly the source pixel under its centre, whatever the
    // filter would blend: the viewport starts on a whole pixel and scales the image (of
    // `videoResolution` pixels) by a whole number on each axis, by exactly 1 for linear filtering.
    static bool showsWholeSourcePixels(const rhi::RenderViewport& viewport, const float videoResolution[2],
                                       uint32_t filtering);
    // Records the pass; the swap chain's framebuffer is already bound.
    void render(const RenderParams& params);

private:
    std::unique_ptr<VideoInterfaceDescriptorSet> descriptorSet_;
    const rhi::RenderSampler* sampler_ = nullptr;
};

}  // namespace Lantern
