// The console transforms vertices on its RSP as they are loaded; here the whole frame's vertices
// are transformed at once on the GPU, after the frame's lists were uploaded and before any draw
// reads the results. Each frame only transforms what was not transformed yet: the output
// counters of the workload say how far earlier passes of the same frame got.

#include "lantern/src/gpu/framebuffers/vertex_passes.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/hle/workload.h"

namespace Lantern {

namespace {

namespace Access = rhi::RenderBufferAccess;

// bindStructured relies on the 256 bytes requested here when it sizes its fallback view, so the
// two numbers must change together. Nothing in these passes writes to the buffer; it exists so
// that a structured binding always has a storage buffer behind it.
std::unique_ptr<rhi::RenderBuffer> makeEmptyBuffer(rhi::RenderDevice* device) {
    rhi::RenderBufferDesc desc;
    desc.size = 256;
    desc.heapType = rhi::RenderHeapType::DEFAULT;
    desc.flags = rhi::RenderBufferFlag::STORAGE;
    return device->createBuffer(desc);
}

// Binds a formatted list through its first view; false when the list has no GPU copy.
bool bindFormatted(rhi::RenderDescriptorSet* set, uint32_t index, const UploadDestination& source) {
    // Both conditions count, because the binding needs the buffer and a typed view of it. On false
    // the slot is left as it was, so the caller has to cancel the dispatch that would read it.
    if (source.gpuBuffer == nullptr || source.views.empty()) return false;
    set->setBuffer(index, source.gpuBuffer.get(), source.capacity, nullptr, source.views[0].get());
    return true;
}

// Binds a structured list, or the empty buffer while the list has nothing on the GPU.
void bindStructured(rhi::RenderDescriptorSet* set, uint32_t index, const UploadDestination& source, uint32_t stride,
                    rhi::RenderBuffer* empty) {
    // Structured views must cover whole elements, so the size is rounded down to a multiple of the
    // stride: a capacity of 1000 bytes with a stride of 64 gives 15 elements, or 960 bytes. A
    // buffer smaller than one element counts as missing and takes the fallback.
    const rhi::RenderBufferStructuredView view = {stride, 0};
    if (source.gpuBuffer != nullptr && source.capacity >= stride) {
        set->setBuffer(index, source.gpuBuffer.get(), source.capacity / stride * stride, &view);
    } else {
        set->setBuffer(index, empty, 256 / stride * stride, &view);
    }
}

// Unlike the input helpers this has no fallback: the caller must already have checked that the
// output buffer exists. The view covers the whole buffer and not just the new range, because the
// shader receives its start index through the push constants.
void bindOutput(rhi::RenderDescriptorSet* set, uint32_t index, const OutputBufferRecord& output, uint32_t stride) {
    const rhi::RenderBufferStructuredView view = {stride, 0};
    set->setBuffer(index, output.buffer.get(), output.capacity / stride * stride, &view);
}

// The passes write their outputs in compute; the outputs are then read by the draws (as vertex
// input and in their shaders) and by the compute steps that follow (the modify pass, the depth
// test of faces), so the read barrier must reach every one of those stages. A barrier that only
// names compute leaves the draws free to start reading before the writes land.
constexpr rhi::RenderBarrierStages OutputReaderStages =
    rhi::RenderBarrierStage::GRAPHICS | rhi::RenderBarrierStage::COMPUTE;

void outputBarriers(rhi::RenderCommandList* list, rhi::RenderBuffer* const* buffers, uint32_t count,
                    rhi::RenderBufferAccessBits access) {
    // The fixed array is the limit on `count`: callers may pass three buffers at most. Handing
    // them over in one call lets a pass make a single transition for all its outputs.
    rhi::RenderBufferBarrier barriers[3];
    for (uint32_t i = 0; i < count; i++) barriers[i] = {buffers[i], access};
    // Before a dispatch the next user is the compute shader itself, so WRITE names compute alone;
    // any other access is taken as the hand-over to later readers and uses the wider stage set.
    const rhi::RenderBarrierStages stages =
        access == Access::WRITE ? rhi::RenderBarrierStage::COMPUTE : OutputReaderStages;
    list->barriers(stages, barriers, count, nullptr, 0);
}

}  // namespace

FramebufferRendererDescriptors::FramebufferRendererDescriptors(rhi::RenderDevice* device)
    : drawDataSet(std::make_unique<DrawDataDescriptorSet>(device)),
      bufferSet(std::make_unique<BufferDescriptorSet>(device)),
      emptyBuffer(makeEmptyBuffer(device)) {}

FramebufferRendererDescriptors::~FramebufferRendererDescriptors() = default;

FramebufferRendererSetHolder::FramebufferRendererSetHolder(rhi::RenderDevice* device)
    : set(std::make_unique<VertexProcessingDescriptorSet>(device)), emptyBuffer(makeEmptyBuffer(device)) {}

FramebufferRendererSetHolder::~FramebufferRendererSetHolder() = default;

// The byte counter of screenPos alone decides where this pass starts; the other two counters move
// in step with it. Binding happens here and recording in record(), so `sets` is kept by pointer
// and must stay alive until record() has run.
bool VertexTransformPass::setup(FramebufferRendererDescriptors& sets, Workload& workload, float previousWeight,
                                float currentWeight) {
    descriptors = &sets;
    DrawData& data = workload.drawData;
    auto& out = workload.outputBuffers;
    const uint64_t vertexTotal = data.srcWorldIndices.size();
    const uint32_t start = uint32_t(out[OutputBuffer::screenPos].written / 16);
    // Positions take 16 bytes each, so 1600 bytes written means that vertex 100 is the next one;
    // with 250 vertices loaded the pass takes 150 and the counter ends at 4000. The comparison
    // keeps the unsigned subtraction from wrapping when nothing new was loaded.
    constants = {start, uint32_t(vertexTotal > start ? vertexTotal - start : 0), previousWeight, currentWeight};
    // The range is claimed during setup, not when it is recorded. A further setup starts behind
    // it, so each setup needs its own record() before the next one replaces the constants.
    out[OutputBuffer::screenPos].written += uint64_t(constants.vertexCount) * 16;
    out[OutputBuffer::screenTc].written += uint64_t(constants.vertexCount) * 8;
    out[OutputBuffer::screenCol].written += uint64_t(constants.vertexCount) * 16;
    outputs[0] = out[OutputBuffer::screenPos].buffer.get();
    outputs[1] = out[OutputBuffer::screenTc].buffer.get();
    outputs[2] = out[OutputBuffer::screenCol].buffer.get();
    screenPos = outputs[0];
    // A modify record takes two list entries, so six entries make three records. There is no start
    // index here: the count covers the whole list on each pass.
    modifyCount = uint32_t(data.srcModifyPos.size() / 2);
    if (outputs[0] == nullptr || outputs[1] == nullptr || outputs[2] == nullptr) {
        // Both counts are cleared so that record() emits nothing even if it is called after a
        // false result.
        constants.vertexCount = 0;
        modifyCount = 0;
        return false;
    }

    auto& b = workload.drawBuffers;
    DrawDataDescriptorSet& d = *sets.drawDataSet;
    rhi::RenderDescriptorSet* set = d.set.get();
    rhi::RenderBuffer* empty = sets.emptyBuffer.get();
    if (constants.vertexCount != 0) {
        // Vertex colours and normals share one list; both bindings read its unsigned bytes.
        const std::pair<uint32_t, uint32_t> formatted[] = {
            {d.srcPos, DrawBuffer::srcPos},
            {d.srcVel, DrawBuffer::srcVel},
            {d.srcTc, DrawBuffer::srcTc},
            {d.srcTcVel, DrawBuffer::srcTcVel},
            {d.srcCol, DrawBuffer::srcCol},
            {d.srcNorm, DrawBuffer::srcCol},
            {d.srcViewProjIndices, DrawBuffer::srcViewProjIndices},
            {d.srcWorldIndices, DrawBuffer::srcWorldIndices},
            {d.srcFogIndices, DrawBuffer::srcFogIndices},
            {d.srcLightIndices, DrawBuffer::srcLightIndices},
            {d.srcLightCounts, DrawBuffer::srcLightCounts},
            {d.srcLookAtIndices, DrawBuffer::srcLookAtIndices},
        };
        for (const auto& [binding, record] : formatted) {
            // One missing list cancels the transform, since the shader reads them all. The loop
            // may then leave later slots unbound, which does no harm because a zero vertexCount
            // skips the dispatch. The modify step below is still prepared and setup still returns
            // true.
            if (!bindFormatted(set, binding, b[record])) {
                constants.vertexCount = 0;
                break;
            }
        }
        bindStructured(set, d.rspViewportVector, b[DrawBuffer::rspViewports], sizeof(RSPViewport), empty);
        bindStructured(set, d.rspFogVector, b[DrawBuffer::rspFogs], sizeof(RSPFog), empty);
        bindStructured(set, d.rspLightVector, b[DrawBuffer::rspLights], sizeof(RSPLight), empty);
        bindStructured(set, d.rspLookAtVector, b[DrawBuffer::rspLookAts], sizeof(RSPLookAt), empty);
        bindStructured(set, d.viewProjTransforms, b[DrawBuffer::viewProjTransforms], sizeof(Matrix4), empty);
        bindStructured(set, d.worldTransforms, b[DrawBuffer::worldTransforms], sizeof(Matrix4), empty);
        bindOutput(set, d.dstPos, out[OutputBuffer::screenPos], 16);
        bindOutput(set, d.dstTc, out[OutputBuffer::screenTc], 8);
        bindOutput(set, d.dstCol, out[OutputBuffer::screenCol], 16);
    }
    if (modifyCount != 0) {
        BufferDescriptorSet& m = *sets.bufferSet;
        // The modify step has its own set and is cancelled on its own: without its list on the
        // GPU, only modifyCount drops to zero and the vertex transform stays in place.
        if (bindFormatted(m.set.get(), m.srcModifyPos, b[DrawBuffer::srcModifyPos])) {
            bindOutput(m.set.get(), m.screenPos, out[OutputBuffer::screenPos], 16);
        } else {
            modifyCount = 0;
        }
    }
    return true;
}

void VertexTransformPass::record(CommandWorker* worker, const ShaderLibrary* library) {
    rhi::RenderCommandList* list = worker->commandList.get();
    if (constants.vertexCount != 0) {
        // The write transition comes before the dispatch and the read transition after it; without
        // the second one, draws or the modify step could see positions that are not finished.
        outputBarriers(list, outputs, 3, Access::WRITE);
        list->setPipeline(library->rspProcess.pipeline.get());
        list->setComputePipelineLayout(library->rspProcess.layout.get());
        list->setComputePushConstants(0, &constants, 0, sizeof(constants));
        list->setComputeDescriptorSet(descriptors->drawDataSet->set.get(), 0);
        // Groups hold 64 vertices and the count is rounded up: 130 vertices need 3 groups, which
        // leaves 62 spare invocations. The exact count travels in the push constants.
        list->dispatch(vertexGroupCount(constants.vertexCount), 1, 1);
        outputBarriers(list, outputs, 3, Access::READ);
    }
    // This must follow the transform, because it changes positions in the same screenPos buffer
    // and the transform would overwrite them. Only that buffer takes part, so texture coordinates
    // and colours stay readable throughout.
    if (modifyCount != 0) {
        outputBarriers(list, &screenPos, 1, Access::WRITE);
        list->setPipeline(library->rspModify.pipeline.get());
        list->setComputePipelineLayout(library->rspModify.layout.get());
        list->setComputePushConstants(0, &modifyCount, 0, sizeof(modifyCount));
        list->setComputeDescriptorSet(descriptors->bufferSet->set.get(), 0);
        list->dispatch(vertexGroupCount(modifyCount), 1, 1);
        outputBarriers(list, &screenPos, 1, Access::READ);
    }
}

// Progress is measured by the worldPos counter, separately from the screen transform, so the two
// passes can have covered different amounts of the same frame. In contrast to that pass, false is
// also returned when there is simply nothing new to transform.
bool WorldTransformPass::setup(FramebufferRendererSetHolder& setHolder, Workload& workload, float previousWeight,
                               float currentWeight) {
    holder = &setHolder;
    DrawData& data = workload.drawData;
    auto& out = workload.outputBuffers;
    const uint64_t vertexTotal = data.srcWorldIndices.size();
    const uint32_t start = uint32_t(out[OutputBuffer::worldPos].written / 16);
    constants = {start, uint32_t(vertexTotal > start ? vertexTotal - start : 0), previousWeight, currentWeight};
    // All three outputs use 16 bytes per vertex, so one loop keeps their counters equal and a
    // single vertexStart is valid for each of them.
    for (uint32_t output : {OutputBuffer::worldPos, OutputBuffer::worldNorm, OutputBuffer::worldVel}) {
        out[output].written += uint64_t(constants.vertexCount) * 16;
    }
    outputs[0] = out[OutputBuffer::worldPos].buffer.get();
    outputs[1] = out[OutputBuffer::worldNorm].buffer.get();
    outputs[2] = out[OutputBuffer::worldVel].buffer.get();
    if (constants.vertexCount == 0 || outputs[0] == nullptr || outputs[1] == nullptr || outputs[2] == nullptr) {
        constants.vertexCount = 0;
        return false;
    }
    auto& b = workload.drawBuffers;
    VertexProcessingDescriptorSet& v = *setHolder.set;
    rhi::RenderDescriptorSet* set = v.set.get();
    rhi::RenderBuffer* empty = setHolder.emptyBuffer.get();
    const std::pair<uint32_t, uint32_t> formatted[] = {{v.srcPos, DrawBuffer::srcPos},
                                                       {v.srcVel, DrawBuffer::srcVel},
                                                       {v.srcNorm, DrawBuffer::srcCol},
                                                       {v.srcIndices, DrawBuffer::srcWorldIndices}};
    for (const auto& [binding, record] : formatted) {
        if (!bindFormatted(set, binding, b[record])) {
            constants.vertexCount = 0;
            return false;
        }
    }
    bindStructured(set, v.worldMats, b[DrawBuffer::worldTransforms], sizeof(Matrix4), empty);
    // Normals need the inverse transpose of the world matrix, which is a list of its own. It has
    // to belong to the same transforms as worldTransforms, as both are looked up through the same
    // per-vertex indices.
    bindStructured(set, v.invTWorldMats, b[DrawBuffer::invTWorldTransforms], sizeof(Matrix4), empty);
    bindStructured(set, v.prevWorldMats, b[DrawBuffer::prevWorldTransforms], sizeof(Matrix4), empty);
    bindOutput(set, v.dstPos, out[OutputBuffer::worldPos], 16);
    bindOutput(set, v.dstNorm, out[OutputBuffer::worldNorm], 16);
    bindOutput(set, v.dstVel, out[OutputBuffer::worldVel], 16);
    return true;
}

void WorldTransformPass::record(CommandWorker* worker, const ShaderLibrary* library) {
    // A failed setup leaves the count at zero, so this test also keeps `holder` and the output
    // pointers from being used with incomplete bindings.
    if (constants.vertexCount == 0) return;
    rhi::RenderCommandList* list = worker->commandList.get();
    outputBarriers(list, outputs, 3, Access::WRITE);
    list->setPipeline(library->rspWorld.pipeline.get());
    list->setComputePipelineLayout(library->rspWorld.layout.get());
    list->setComputePushConstants(0, &constants, 0, sizeof(constants));
    list->setComputeDescriptorSet(holder->set->set.get(), 0);
    list->dispatch(vertexGroupCount(constants.vertexCount), 1, 1);
    outputBarriers(list, outputs, 3, Access::READ);
}

}  // namespace Lantern
