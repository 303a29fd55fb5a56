// The Direct3D 12 device and what it makes. Buffers and textures are placed by the device's
// memory allocator on the heap each description names; descriptor sets and framebuffers share
// the device's four descriptor heaps.

#include "render-interface/d3d12/d3d12_device.h"

#include "render-interface/d3d12/d3d12_command_queue.h"
#include "render-interface/d3d12/d3d12_descriptor_set.h"
#include "render-interface/d3d12/d3d12_failure.h"
#include "render-interface/d3d12/d3d12_formats.h"
#include "render-interface/d3d12/d3d12_framebuffer.h"
#include "render-interface/d3d12/d3d12_resources.h"
#include "render-interface/d3d12/d3d12_sampler.h"
#include "render-interface/d3d12/d3d12_shader.h"

#include <cstdio>

namespace rhi {

namespace {

// 512 MiB is 536,870,912 bytes. The test against it is strict, so an adapter reporting exactly
// that much dedicated memory does not prefer HDR, while one byte more does.
constexpr uint64_t kPreferHdrMemory = 512ull * 1024 * 1024;

}  // namespace

// The adapter is taken by value and its two COM references are moved into device_ and adapter_
// before the body runs. The body must therefore test device_, since adapter.features.device has
// already been given up, while the plain fields of adapter can still be read. The steps below
// depend on each other: the memory allocator comes before the upload pool, and the trial queue
// comes last, when the other members are in place.
D3D12Device::D3D12Device(D3D12Interface& renderInterface, ChosenAdapter adapter)
    : renderInterface_(renderInterface),
      device_(std::move(adapter.features.device)),
      adapter_(std::move(adapter.adapter)),
      shaderModel_(adapter.features.shaderModel) {
    capabilities_.raytracing = adapter.features.raytracing;
    capabilities_.raytracingStateUpdate = adapter.features.raytracingStateUpdate;
    capabilities_.sampleLocations = adapter.features.sampleLocations;
    capabilities_.uma = adapter.features.uma;
    // Unified memory alone decides this flag. It governs both the device's own upload pool below
    // and the last argument createPool hands to each pool.
    useCustomUploadPool_ = adapter.features.uma;
    description_.name = adapter.name;
    description_.vendor = adapter.vendorId;
    description_.dedicatedVideoMemory = adapter.dedicatedVideoMemory;
    // The version is optional; when the adapter has none, the description keeps its default driver
    // version.
    if (adapter.driverVersion) {
        description_.driverVersion = *adapter.driverVersion;
    }
    // Without a device the object keeps only its capability and description records. The
    // allocators stay null, and the create methods that dereference them must not be called;
    // createD3D12Device refuses such an adapter beforehand.
    if (!device_) {
        return;
    }
    memoryAllocator_ = std::make_unique<D3D12MemoryAllocator>(device_.get());

    // Two layouts with no parameters, one global and one local, exist only on adapters with
    // raytracing. On others both pointers stay null, so a user of their accessors has to check the
    // capability first.
    if (capabilities_.raytracing) {
        RenderPipelineLayoutDesc empty;
        rtDummyGlobalPipelineLayout_ = std::make_unique<D3D12PipelineLayout>(
            device_.get(), renderInterface_.entries().serializeRootSignature, empty);
        // The same empty description serves twice; this flag is the one difference between the two
        // layouts.
        empty.isLocal = true;
        rtDummyLocalPipelineLayout_ = std::make_unique<D3D12PipelineLayout>(
            device_.get(), renderInterface_.entries().serializeRootSignature, empty);
    }

    // From here to maxTextureSize the values are fixed for this back end and are not asked of the
    // device. 16384 is the Direct3D 12 limit for the width and height of a 2D texture.
    capabilities_.geometryShader = true;
    capabilities_.descriptorIndexing = true;
    capabilities_.scalarBlockLayout = true;
    capabilities_.bufferDeviceAddress = true;
    capabilities_.mirrorClampToEdge = true;
    capabilities_.presentWait = true;
    capabilities_.displayTiming = false;
    capabilities_.maxTextureSize = 16384;
    capabilities_.preferHDR = description_.dedicatedVideoMemory > kPreferHdrMemory;

    // Descriptor sets draw from the first two heaps, framebuffers from the last two. The sizes are
    // fixed at creation, so a full heap is reported by whichever object fails to get its slots.
    viewHeapAllocator_ = std::make_unique<D3D12DescriptorHeapAllocator>(device_.get(), kViewHeapSize,
                                                                        D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    samplerHeapAllocator_ = std::make_unique<D3D12DescriptorHeapAllocator>(device_.get(), kSamplerHeapSize,
                                                                           D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER);
    colorTargetHeapAllocator_ = std::make_unique<D3D12DescriptorHeapAllocator>(device_.get(), kColorTargetHeapSize,
                                                                               D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    depthTargetHeapAllocator_ = std::make_unique<D3D12DescriptorHeapAllocator>(device_.get(), kDepthTargetHeapSize,
                                                                               D3D12_DESCRIPTOR_HEAP_TYPE_DSV);

    // The pool keeps to the GPU_UPLOAD heap type and is built over memoryAllocator_, which must
    // already exist. createBuffer uses the pool's presence, not the flag, to choose its path.
    if (useCustomUploadPool_) {
        RenderPoolDesc poolDesc;
        poolDesc.heapType = RenderHeapType::GPU_UPLOAD;
        customUploadPool_ = std::make_unique<D3D12Pool>(device_.get(), *memoryAllocator_, poolDesc, true);
    }

    // A direct queue is made just to read its timestamp frequency and is destroyed when the
    // constructor returns. It receives this while construction is still running, so members it may
    // reach have to be set above.
    D3D12CommandQueue queue(this, RenderCommandListType::DIRECT);
    if (queue.queue) {
        UINT64 frequency = 0;
        const HRESULT result = queue.queue->GetTimestampFrequency(&frequency);
        // A failure is not fatal: timestampFrequency_ keeps its initial 1, and query pools made
        // later are given that value.
        if (FAILED(result)) {
            std::fprintf(stderr, "GetTimestampFrequency failed with error code 0x%lX. Timestamps will be inaccurate.\n",
                         static_cast<unsigned long>(static_cast<uint32_t>(result)));
        } else {
            timestampFrequency_ = frequency;
        }
    }
}

D3D12Device::~D3D12Device() {
    // The shader-visible heaps first, then what was built on the device, the device itself,
    // and the target heaps last.
    viewHeapAllocator_.reset();
    samplerHeapAllocator_.reset();
    rtDummyGlobalPipelineLayout_.reset();
    rtDummyLocalPipelineLayout_.reset();
    // The pool was built over the memory allocator, so it has to go first; the allocator in turn
    // goes before the device it was created with.
    customUploadPool_.reset();
    memoryAllocator_.reset();
    // This drops the reference held here; the COM object itself lives until its last reference is
    // released.
    device_.reset();
    adapter_.reset();
    depthTargetHeapAllocator_.reset();
    colorTargetHeapAllocator_.reset();
}

// The set keeps references to both allocators, so it must be destroyed before this device. One set
// may take a run from each heap.
std::unique_ptr<RenderDescriptorSet> D3D12Device::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    return std::make_unique<D3D12DescriptorSet>(device_.get(), *viewHeapAllocator_, *samplerHeapAllocator_, desc);
}

std::unique_ptr<RenderShader> D3D12Device::createShader(const void* data, uint64_t size, const char* entryPointName,
                                                        RenderShaderFormat format) {
    return std::make_unique<D3D12Shader>(data, size, entryPointName, format);
}

// No device is passed on: the sampler object is built from its description alone, and its
// descriptor is written when a set receives it through setSampler.
std::unique_ptr<RenderSampler> D3D12Device::createSampler(const RenderSamplerDesc& desc) {
    return std::make_unique<D3D12Sampler>(desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createComputePipeline(const RenderComputePipelineDesc& desc) {
    return std::make_unique<D3D12ComputePipeline>(device_.get(), desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    return std::make_unique<D3D12GraphicsPipeline>(device_.get(), desc);
}

std::unique_ptr<RenderCommandQueue> D3D12Device::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<D3D12CommandQueue>(this, type);
}

// GPU_UPLOAD buffers come from the shared pool on unified-memory adapters. Every other request,
// including GPU_UPLOAD where no such pool exists, goes straight to the memory allocator with the
// heap properties of its type.
std::unique_ptr<RenderBuffer> D3D12Device::createBuffer(const RenderBufferDesc& desc) {
    if (desc.heapType == RenderHeapType::GPU_UPLOAD && customUploadPool_) {
        return customUploadPool_->createBuffer(desc);
    }
    return createD3D12Buffer(*memoryAllocator_, desc, heapPropertiesFor(device_.get(), desc.heapType, false));
}

std::unique_ptr<RenderTexture> D3D12Device::createTexture(const RenderTextureDesc& desc) {
    return createD3D12Texture(*memoryAllocator_, desc);
}

std::unique_ptr<RenderAccelerationStructure> D3D12Device::createAccelerationStructure(
    const RenderAccelerationStructureDesc& desc) {
    return std::make_unique<D3D12AccelerationStructure>(desc);
}

// The caller's pool is told the same unified-memory choice the device made for itself, so both
// treat their heaps alike.
std::unique_ptr<RenderPool> D3D12Device::createPool(const RenderPoolDesc& desc) {
    return std::make_unique<D3D12Pool>(device_.get(), *memoryAllocator_, desc, useCustomUploadPool_);
}

std::unique_ptr<RenderPipelineLayout> D3D12Device::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return std::make_unique<D3D12PipelineLayout>(device_.get(), renderInterface_.entries().serializeRootSignature,
                                                 desc);
}

// The fence gets the event functions from the interface's entries; where the platform has none
// they are empty, and the fence has to be waited for without an event.
std::unique_ptr<RenderCommandFence> D3D12Device::createCommandFence() {
    return std::make_unique<D3D12CommandFence>(device_.get(), renderInterface_.entries().fenceEvents);
}

std::unique_ptr<RenderCommandSemaphore> D3D12Device::createCommandSemaphore() {
    return std::make_unique<D3D12CommandSemaphore>(device_.get());
}

std::unique_ptr<RenderFramebuffer> D3D12Device::createFramebuffer(const RenderFramebufferDesc& desc) {
    return std::make_unique<D3D12Framebuffer>(device_.get(), *colorTargetHeapAllocator_, *depthTargetHeapAllocator_,
                                              desc);
}

// The frequency is passed at creation, so a pool works with the value the constructor found, or
// with 1 if the query failed.
std::unique_ptr<RenderQueryPool> D3D12Device::createQueryPool(uint32_t queryCount) {
    return std::make_unique<D3D12QueryPool>(device_.get(), *memoryAllocator_, queryCount, timestampFrequency_);
}

// Builds a bit mask in which each supported sample count is its own bit. A format that supports 1,
// 2, 4 and 8 samples gives 1 + 2 + 4 + 8 = 15.
RenderSampleCounts D3D12Device::getSampleCountsSupported(RenderFormat format) const {
    RenderSampleCounts counts = 0;
    // Doubling visits 1, 2, 4, 8, 16, 32 and 64, so no two counts share a bit.
    for (uint32_t count = 1; count <= 64; count *= 2) {
        D3D12_FEATURE_DATA_MULTISAMPLE_QUALITY_LEVELS levels = {};
        levels.Format = toDXGI(format);
        levels.SampleCount = count;
        levels.Flags = D3D12_MULTISAMPLE_QUALITY_LEVELS_FLAG_NONE;
        levels.NumQualityLevels = 0;
        const HRESULT result =
            device_->CheckFeatureSupport(D3D12_FEATURE_MULTISAMPLE_QUALITY_LEVELS, &levels, sizeof(levels));
        // The call can succeed and still report zero quality levels, which means the count is
        // unsupported; both conditions are needed. A failed call just leaves the bit clear.
        if (SUCCEEDED(result) && levels.NumQualityLevels > 0) {
            counts |= count;
        }
    }
    return counts;
}

// The device reference is tested before the move, since the constructor cannot refuse and would
// yield an object without allocators. Callers must expect null.
std::unique_ptr<RenderDevice> createD3D12Device(D3D12Interface& renderInterface, ChosenAdapter adapter) {
    if (!adapter.features.device) {
        return nullptr;
    }
    return std::make_unique<D3D12Device>(renderInterface, std::move(adapter));
}

}  // namespace rhi
