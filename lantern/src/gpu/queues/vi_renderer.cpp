// The last pass of every presented frame. The console's VI scales a framebuffer of any width to
// the TV's picture; here the picture is the window, so the VI image is scaled to the largest size
// that fits while keeping its aspect, centred, unless the player asked for the full window.

#include "lantern/src/gpu/queues/vi_renderer.h"

#include "lantern/src/common/descriptor_set_definition.h"
#include "lantern/src/gpu/shaders/shader_library.h"

#include <cmath>

namespace Lantern {

namespace {

// These hold pointers to the switches, not their values. Each call of fillScreenInEffect reads the
// switches afresh, so a change shows in the next recorded frame, and the switches must stay alive
// as long as frames are drawn.
std::atomic<const std::atomic<bool>*> fillScreenEnabled{nullptr};
std::atomic<const std::atomic<bool>*> fillScreenFullScreen{nullptr};

// Pushed to the shader byte for byte, so field order and size have to agree with the VI shaders.
// Five packed floats make the 20 bytes asserted below.
struct VideoInterfaceCB {
    float videoResolution[2];
    float textureResolution[2];
    float gamma;
};
static_assert(sizeof(VideoInterfaceCB) == 20);

}  // namespace

void setFillScreenFlags(const std::atomic<bool>* enabled, const std::atomic<bool>* fullScreen) {
    fillScreenEnabled.store(enabled);
    fillScreenFullScreen.store(fullScreen);
}

bool fillScreenInEffect() {
    const std::atomic<bool>* enabled = fillScreenEnabled.load();
    const std::atomic<bool>* fullScreen = fillScreenFullScreen.load();
    return enabled != nullptr && fullScreen != nullptr && enabled->load() && fullScreen->load();
}

// Defined here and not in the header, where VideoInterfaceDescriptorSet is only declared: the
// unique_ptr member needs the complete type to destroy it.
VIRenderer::VIRenderer() = default;
VIRenderer::~VIRenderer() = default;

// Fits the source into the window, places the crop rectangle, then optionally stretches it. A
// 640x480 source in a 1920x1080 window gets s = 1080 / 480 = 2.25, so an uncropped picture is 1440
// wide and runs from x = 240 to 1680.
void VIRenderer::getViewportAndScissor(uint32_t swapWidth, uint32_t swapHeight, const VIRegisters& registers,
                                       const float resolutionScale[2], uint32_t downsample, bool useVIOutputSize,
                                       bool fillScreen, rhi::RenderViewport& viewport, rhi::RenderRect& scissor) {
    const VIRegisters::Size output = registers.outputSize();
    const float reference[2] = {useVIOutputSize ? float(output.width) : 320.0f,
                                useVIOutputSize ? float(output.height) : 240.0f};
    // A downsample of 0 counts as 1, here and in render, which keeps the division defined.
    const float divisor = float(downsample == 0 ? 1 : downsample);
    const float source[2] = {resolutionScale[0] * reference[0] / divisor, resolutionScale[1] * reference[1] / divisor};
    const float swap[2] = {float(swapWidth), float(swapHeight)};
    // A source narrower in shape than the window is limited by the height, any other by the width.
    const float s = (source[0] / source[1] < swap[0] / swap[1]) ? swap[1] / source[1] : swap[0] / source[0];

    // The crop is given in fractions of the source. Scaling is about the centre of the whole
    // source, so an off-centre crop stays off-centre in the window.
    const VIRegisters::Rect crop = registers.cropRect();
    // The crop rectangle in source pixels, its corners mapped about the centres.
    const float left = (crop.x * source[0] - source[0] / 2.0f) * s + swap[0] / 2.0f;
    const float top = (crop.y * source[1] - source[1] / 2.0f) * s + swap[1] / 2.0f;
    const float right = ((crop.x + crop.width) * source[0] - source[0] / 2.0f) * s + swap[0] / 2.0f;
    const float bottom = ((crop.y + crop.height) * source[1] - source[1] / 2.0f) * s + swap[1] / 2.0f;
    // The viewport keeps its fractions while the scissor is rounded to whole pixels: a left edge
    // of 170.5 stays so in the viewport and becomes 171 in the scissor.
    viewport = {left, top, right - left, bottom - top, 0.0f, 1.0f};
    scissor = {int32_t(std::lroundf(left)), int32_t(std::lroundf(top)), int32_t(std::lroundf(right)),
               int32_t(std::lroundf(bottom))};

    const int32_t scissorWidth = scissor.right - scissor.left;
    const int32_t scissorHeight = scissor.bottom - scissor.top;
    // Maps the scissor rectangle onto the whole window with a separate factor per axis, so the
    // aspect is not kept. The size checks keep an empty crop or window out of the divisions.
    if (fillScreen && swapWidth > 0 && swapHeight > 0 && scissorWidth > 0 && scissorHeight > 0) {
        const float sx = swap[0] / float(scissorWidth);
        const float sy = swap[1] / float(scissorHeight);
        viewport.x = (viewport.x - float(scissor.left)) * sx;
        viewport.y = (viewport.y - float(scissor.top)) * sy;
        viewport.width *= sx;
        viewport.height *= sy;
        scissor = {0, 0, int32_t(swapWidth), int32_t(swapHeight)};
    }
}

bool VIRenderer::showsWholeSourcePixels(const rhi::RenderViewport& viewport, const float videoResolution[2],
                                        uint32_t filtering) {
    // Whole within a hundredth of an output pixel over the image, far inside the half source
    // pixel that separates each output pixel's centre from the nearest seam.
    constexpr float Tolerance = 0.01f;
    const float origin[2] = {viewport.x, viewport.y};
    const float size[2] = {viewport.width, viewport.height};
    for (int axis = 0; axis < 2; axis++) {
        // Written as a negation so that NaN is refused too; sizes below 1 never reach the
        // division.
        if (!(videoResolution[axis] >= 1.0f) || std::fabs(origin[axis] - std::round(origin[axis])) > Tolerance) {
            return false;
        }
        // The nearest whole scale is tried and then checked by multiplying back: 1440 over 640
        // rounds to 2, but 2 * 640 misses 1440 by 160, so the answer is false. The axes may have
        // different whole scales.
        const float scale = std::round(size[axis] / videoResolution[axis]);
        if (scale < 1.0f || std::fabs(size[axis] - scale * videoResolution[axis]) > Tolerance) return false;
        // Linear filtering blends neighbours at every scale but 1; nearest and pixel scaling
        // keep whole pixels at any whole-number scale.
        if (scale != 1.0f && filtering != 0 && filtering != 2) return false;
    }
    return true;
}

void VIRenderer::render(const RenderParams& params) {
    rhi::RenderViewport viewport;
    rhi::RenderRect scissor;
    getViewportAndScissor(params.swapChain->getWidth(), params.swapChain->getHeight(), *params.registers,
                          params.resolutionScale, params.downsample, params.useVIOutputSize, fillScreenInEffect(),
                          viewport, scissor);
    const VIRegisters::Size output = params.registers->outputSize();
    const float divisor = float(params.downsample == 0 ? 1 : params.downsample);
    const VideoInterfaceCB constants = {{params.resolutionScale[0] * float(output.width) / divisor,
                                         params.resolutionScale[1] * float(output.height) / divisor},
                                        {float(params.textureWidth), float(params.textureHeight)},
                                        params.registers->gammaExponent()};

    const ShaderLibrary& library = *params.shaderLibrary;
    // Linear is the default for every filtering value other than 0 and 2.
    const ShaderProgram* program = &library.videoInterfaceLinear;
    const rhi::RenderSampler* sampler = library.videoInterfaceLinearSampler.get();
    // Tested before the filter setting, since the filters would all give the same picture here.
    // The variant without gamma is taken only at an exponent of exactly 1.
    if (showsWholeSourcePixels(viewport, constants.videoResolution, params.filtering)) {
        program = constants.gamma == 1.0f ? &library.videoInterfaceFetch : &library.videoInterfaceFetchGamma;
        sampler = library.nearestSampler(SamplerAddressing::BorderBorder);
    } else if (params.filtering == 0) {
        program = &library.videoInterfaceNearest;
        sampler = library.nearestSampler(SamplerAddressing::BorderBorder);
    } else if (params.filtering == 2) {
        // Pixel scaling keeps the linear sampler chosen above.
        program = &library.videoInterfacePixelScaling;
    }
    // The sampler is fixed when the set is created, so a different one needs a new set. That
    // destroys the old set, and the texture write below changes the current one in place, so the
    // GPU must have finished the previous frame by now.
    if (descriptorSet_ == nullptr || sampler_ != sampler) {
        descriptorSet_ = std::make_unique<VideoInterfaceDescriptorSet>(sampler, params.device);
        sampler_ = sampler;
    }
    descriptorSet_->set->setTexture(descriptorSet_->gInput, params.texture, rhi::RenderTextureLayout::SHADER_READ);

    rhi::RenderCommandList* list = params.commandList;
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    list->setPipeline(program->pipeline.get());
    list->setGraphicsPipelineLayout(program->layout.get());
    list->setGraphicsDescriptorSet(descriptorSet_->set.get(), 0);
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    // No vertex buffer is bound: the vertex shader has to produce the three corners itself.
    list->drawInstanced(3, 1, 0, 0);
}

}  // namespace Lantern
