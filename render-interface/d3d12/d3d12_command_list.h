#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_framebuffer.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/d3d12_pipelines.h"
#include "render-interface/d3d12/sample_positions.h"
#include "render-interface/render_interface.h"

#include <cstdint>

namespace rhi {

class D3D12CommandQueue;

// Recording onto a Direct3D 12 graphics command list, call by call. Barriers carry only where
// a resource goes next (the state it is in is tracked on the resource); topology, stencil
// reference, descriptor heaps and sample positions are set only when they change. A list is
// created closed and alternates open (begin) and closed (end); one thread records it at a time.
class D3D12CommandList : public RenderCommandList {
public:
    explicit D3D12CommandList(D3D12CommandQueue* queue);

    void begin() override;
    void end() override;
    void barriers(RenderBarrierStages stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                  const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) override;
    void dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) override;
    void traceRays(uint32_t width, uint32_t height, uint32_t depth, RenderBufferReference shaderBindingTable,
                   const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) override;
    void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                       uint32_t startInstanceLocation) override;
    void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount, uint32_t startIndexLocation,
                              int32_t baseVertexLocation, uint32_t startInstanceLocation) override;
    void setPipeline(const RenderPipeline* pipeline) override;
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsRootDescriptor(RenderBufferReference bufferReference, uint32_t rootDescriptorIndex) override;
    void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setIndexBuffer(const RenderIndexBufferView* view) override;
    void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                          const RenderInputSlot* inputSlots) override;
    void setViewports(const RenderViewport* viewports, uint32_t count) override;
    void setScissors(const RenderRect* scissorRects, uint32_t count) override;
    void setFramebuffer(const RenderFramebuffer* framebuffer) override;
    void setDepthBias(float, float, float) override {}
    void clearColor(uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                    uint32_t clearRectsCount) override;
    void clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                    const RenderRect* clearRects, uint32_t clearRectsCount) override;
    void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer, uint64_t size) override;
    void copyTextureRegion(const RenderTextureCopyLocation& dstLocation, const RenderTextureCopyLocation& srcLocation,
                           uint32_t dstX, uint32_t dstY, uint32_t dstZ, const RenderBox* srcBox) override;
    void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) override;
    void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                              const RenderTexture* srcTexture, const RenderRect* srcRect,
                              RenderResolveMode resolveMode) override;
    void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                            RenderBufferReference scratchBuffer,
                            const RenderBottomLevelASBuildInfo& buildInfo) override;
    void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                         RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                         const RenderTopLevelASBuildInfo& buildInfo) override;
    void discardTexture(const RenderTexture* texture) override;
    void resetQueryPool(const RenderQueryPool*, uint32_t, uint32_t) override {}
    void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) override;

    // Binds the device's view and sampler heaps, once per recording.
    void setDescriptorHeaps();

    ComReference<ID3D12GraphicsCommandList> commandList;
    ComReference<ID3D12GraphicsCommandList1> commandList1;  // empty where the driver lacks it
    ComReference<ID3D12GraphicsCommandList4> commandList4;  // empty where the driver lacks it
    ComReference<ID3D12CommandAllocator> commandAllocator;
    D3D12CommandQueue* queue;
    bool open = false;

    const D3D12Framebuffer* targetFramebuffer = nullptr;
    const D3D12PipelineLayout* activeComputePipelineLayout = nullptr;
    const D3D12PipelineLayout* activeGraphicsPipelineLayout = nullptr;
    const D3D12GraphicsPipeline* activeGraphicsPipeline = nullptr;
    uint32_t activeTopology = 0;
    uint32_t activeStencilRef = 0;
    bool descriptorHeapsSet = false;
    SamplePositionTracker samplePositions;

private:
    void setPushConstants(const D3D12PipelineLayout* layout, bool graphics, uint32_t rangeIndex, const void* data,
                          uint32_t offset, uint32_t size);
    void setDescriptorSet(const D3D12PipelineLayout* layout, bool graphics, RenderDescriptorSet* descriptorSet,
                          uint32_t setIndex);
    void applyFramebufferSamplePositions();
    // What every draw sets first: the pipeline's topology and stencil reference when they
    // changed, the framebuffer's sample positions once.
    void prepareDraw();
    // Runs a copy or resolve into destination with its sample positions set around it.
    template <typename Operation>
    void withDestinationPositions(const RenderTexture* destination, Operation operation);
};

// Where a texture copy reads or writes: a subresource of a texture (its index counting mips
// first, then layers) or a footprint in a buffer, whose rows are rowWidth elements apart and
// whose block-compressed sizes are raised to whole 4x4 blocks.
D3D12_TEXTURE_COPY_LOCATION textureCopyLocation(const RenderTextureCopyLocation& location);

}  // namespace rhi
