#pragma once

// The compute passes that move a frame's vertices on the GPU before it is drawn: the screen
// transform of every vertex loaded this frame (with the modify-vertex records applied after it)
// and the world-space transform, each with the descriptor sets it binds.

#include "lantern/src/gpu/shaders/gpu_descriptor_sets.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <memory>

namespace Lantern {

class CommandWorker;
class ShaderLibrary;
struct Workload;

// The draw-data and modify sets of the screen transform, one pair per owner.
struct FramebufferRendererDescriptors {
    explicit FramebufferRendererDescriptors(rhi::RenderDevice* device);
    ~FramebufferRendererDescriptors();

    std::unique_ptr<DrawDataDescriptorSet> drawDataSet;
    std::unique_ptr<BufferDescriptorSet> bufferSet;
    // Bound where a structured list of the frame has nothing on the GPU yet.
    std::unique_ptr<rhi::RenderBuffer> emptyBuffer;
};

struct FramebufferRendererSetHolder {
    explicit FramebufferRendererSetHolder(rhi::RenderDevice* device);
    ~FramebufferRendererSetHolder();

    std::unique_ptr<VertexProcessingDescriptorSet> set;
    std::unique_ptr<rhi::RenderBuffer> emptyBuffer;
};

// Thread groups of 64 vertices (or records) covering `count`.
inline uint32_t vertexGroupCount(uint32_t count) { return (count + 63) / 64; }

struct RSPProcessCB {
    uint32_t vertexStart;
    uint32_t vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
};

class VertexTransformPass {
public:
    // Takes the vertices not transformed yet this frame, advances the output counters and binds
    // the workload's buffers. False when a buffer the pass reads is missing (nothing is recorded).
    bool setup(FramebufferRendererDescriptors& descriptors, Workload& workload, float previousWeight,
               float currentWeight);
    void record(CommandWorker* worker, const ShaderLibrary* shaderLibrary);

    RSPProcessCB constants = {};
    uint32_t modifyCount = 0;
    FramebufferRendererDescriptors* descriptors = nullptr;
    rhi::RenderBuffer* outputs[3] = {};
    rhi::RenderBuffer* screenPos = nullptr;
};

class WorldTransformPass {
public:
    bool setup(FramebufferRendererSetHolder& holder, Workload& workload, float previousWeight, float currentWeight);
    void record(CommandWorker* worker, const ShaderLibrary* shaderLibrary);

    RSPProcessCB constants = {};
    FramebufferRendererSetHolder* holder = nullptr;
    rhi::RenderBuffer* outputs[3] = {};
};

}  // namespace Lantern
