#pragma once

// The GPU work that one pass over a list of framebuffer operations gathers before it records
// any of it: the tile copies to draw and the reinterpretations to dispatch, so that their
// barriers are issued together. A framebuffer manager keeps one, used by whichever thread holds
// the manager (under the render-target lock for the shared one), and empties it for every pass.

#include "render-interface/render_interface.h"

#include <cstdint>
#include <vector>

namespace Lantern {

struct TileCopyDraw {
    rhi::RenderTexture* source = nullptr;
    rhi::RenderTexture* destination = nullptr;
    rhi::RenderFramebuffer* framebuffer = nullptr;
    rhi::RenderDescriptorSet* set = nullptr;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The reinterpretation program's push constants, in their layout.
struct FbReinterpretCB {
    uint32_t resolution[2];
    float sampleScale;
    uint32_t srcSiz;
    uint32_t srcFmt;
    uint32_t dstSiz;
    uint32_t dstFmt;
    uint32_t tlutFormat;
    uint32_t ditherPattern;
    uint32_t ditherRandomSeed;
    uint32_t ditherOffset[2];
    uint32_t usesHDR;
};

struct ReinterpretDispatch {
    rhi::RenderTexture* source = nullptr;
    rhi::RenderTexture* destination = nullptr;
    FbReinterpretCB constants = {};
    rhi::RenderDescriptorSet* set = nullptr;
};

struct TileCopyBatch {
    std::vector<rhi::RenderTexture*> newTextures;
    std::vector<TileCopyDraw> draws;
    std::vector<rhi::RenderTexture*> sourceTextures;
    std::vector<ReinterpretDispatch> dispatches;

    void clear() {
        newTextures.clear();
        draws.clear();
        sourceTextures.clear();
        dispatches.clear();
    }
};

}  // namespace Lantern
