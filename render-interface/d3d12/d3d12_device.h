/*
 * Turns a chosen adapter into the factory for the back end's objects. Construction does the shared
 * setup once: capabilities, allocators, descriptor heaps and timestamp frequency. The create
 * methods then pass those parts by pointer or reference to each new object. Descriptor sets and
 * framebuffers go back to the shared heap allocators, which ties their lifetime to the device's.
 * The accessors open the same parts to the rest of the back end, and several of them return null
 * depending on what the adapter supports.
 */
#pragma once

#include "render-interface/d3d12/adapter_walk.h"
#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_descriptor_heap_allocator.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/d3d12_interface.h"
#include "render-interface/d3d12/d3d12_memory.h"
#include "render-interface/d3d12/d3d12_pipelines.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <memory>

namespace rhi {

// The Direct3D 12 device on the chosen adapter: the memory allocator its buffers and textures
// are placed by, four descriptor heaps shared by every descriptor set and framebuffer, the
// capability and description records, the timestamp frequency of its direct queue, and on
// unified-memory adapters a pool for GPU_UPLOAD buffers.
// Every object it makes goes before it.
class D3D12Device : public RenderDevice {
public:
    // Heap sizes, in descriptors.
    static constexpr uint32_t kViewHeapSize = 65536;
    // Shared by the samplers of all live sets: sets with 16 samplers each fill it after 64 sets.
    static constexpr uint32_t kSamplerHeapSize = 1024;
    // A framebuffer takes one slot per colour attachment, so 4096 framebuffers with four
    // attachments each use up the heap.
    static constexpr uint32_t kColorTargetHeapSize = 16384;
    // A framebuffer takes at most one slot here, for its depth attachment.
    static constexpr uint32_t kDepthTargetHeapSize = 16384;

    // The interface is held by reference and must outlive the device, because later calls still
    // read its entries. The adapter's references pass to the device.
    D3D12Device(D3D12Interface& renderInterface, ChosenAdapter adapter);
    D3D12Device(const D3D12Device&) = delete;
    D3D12Device& operator=(const D3D12Device&) = delete;
    ~D3D12Device() override;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                               RenderShaderFormat format) override;
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) override;
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                             const RenderPipeline* previousPipeline) override;
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) override;
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<RenderCommandFence> createCommandFence() override;
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) override;
    std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) override;
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) override;
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                   const RenderPipeline* pipeline, RenderDescriptorSet** descriptorSets,
                                   uint32_t descriptorSetCount) override;
    const RenderDeviceCapabilities& getCapabilities() const override { return capabilities_; }
    const RenderDeviceDescription& getDescription() const override { return description_; }
    // Asks the device anew on each call and caches nothing; bit n of the result stands for n
    // samples, in the sense that the count itself is the bit value.
    RenderSampleCounts getSampleCountsSupported(RenderFormat format) const override;
    bool reservedQueryA() const override { return false; }
    bool reservedQueryB() const override { return false; }

    // The device through its base interface: every object of the back end needs no more of it.
    ID3D12Device* d3d() const { return device_.get(); }
    // Borrowed pointer: the device keeps its reference, so a caller that stores it beyond the
    // device's life must take its own.
    IUnknown* adapter() const { return adapter_.get(); }
    D3D12Interface& renderInterface() const { return renderInterface_; }
    uint32_t shaderModel() const { return shaderModel_; }
    // Ticks per second of the direct queue. At 10,000,000 one tick is 100 nanoseconds. The value
    // is 1 when the frequency could not be read.
    uint64_t timestampFrequency() const { return timestampFrequency_; }
    bool useCustomUploadPool() const { return useCustomUploadPool_; }
    // Null unless the adapter has unified memory.
    D3D12Pool* customUploadPool() const { return customUploadPool_.get(); }
    // Dereferences without a check, so it is valid only on an object that was constructed with a
    // device.
    D3D12MemoryAllocator& memoryAllocator() const { return *memoryAllocator_; }
    D3D12DescriptorHeapAllocator* viewHeapAllocator() const { return viewHeapAllocator_.get(); }
    D3D12DescriptorHeapAllocator* samplerHeapAllocator() const { return samplerHeapAllocator_.get(); }
    D3D12DescriptorHeapAllocator* colorTargetHeapAllocator() const { return colorTargetHeapAllocator_.get(); }
    D3D12DescriptorHeapAllocator* depthTargetHeapAllocator() const { return depthTargetHeapAllocator_.get(); }
    // Both dummy layouts are null when the adapter has no raytracing.
    const D3D12PipelineLayout* rtDummyGlobalPipelineLayout() const { return rtDummyGlobalPipelineLayout_.get(); }
    const D3D12PipelineLayout* rtDummyLocalPipelineLayout() const { return rtDummyLocalPipelineLayout_.get(); }

private:
    D3D12Interface& renderInterface_;
    ComReference<ID3D12Device> device_;
    ComReference<IUnknown> adapter_;
    uint32_t shaderModel_ = 0;
    RenderDeviceCapabilities capabilities_;
    RenderDeviceDescription description_;
    // Starts at 1 rather than 0, so a division by it stays defined even when the query fails.
    uint64_t timestampFrequency_ = 1;
    bool useCustomUploadPool_ = false;
    // The destructor resets these members explicitly, in an order of its own that differs from the
    // reverse of this declaration order: there the target heaps outlast device_. A new member that
    // depends on one of them needs its place in the destructor considered too.
    std::unique_ptr<D3D12DescriptorHeapAllocator> depthTargetHeapAllocator_;
    std::unique_ptr<D3D12DescriptorHeapAllocator> colorTargetHeapAllocator_;
    std::unique_ptr<D3D12MemoryAllocator> memoryAllocator_;
    std::unique_ptr<D3D12Pool> customUploadPool_;
    std::unique_ptr<D3D12PipelineLayout> rtDummyGlobalPipelineLayout_;
    std::unique_ptr<D3D12PipelineLayout> rtDummyLocalPipelineLayout_;
    std::unique_ptr<D3D12DescriptorHeapAllocator> samplerHeapAllocator_;
    std::unique_ptr<D3D12DescriptorHeapAllocator> viewHeapAllocator_;
};

}  // namespace rhi
