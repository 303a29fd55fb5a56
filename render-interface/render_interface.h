/*
 * Lets a renderer drive a graphics API through virtual calls without naming that API. Control
 * starts at RenderInterface, which makes a device; the device makes resources, layouts, pipelines
 * and queues, and a queue makes command lists and swap chains. Work is recorded on a command list
 * between begin and end, then submitted to a queue with semaphores that order it against other
 * submissions and an optional fence the CPU can wait on. Create calls pass ownership to the caller
 * as a unique_ptr, while the other calls borrow plain pointers.
 */
#pragma once

// The abstract classes every graphics back end implements. Objects made by a device keep
// plain pointers to it, so every object goes before its device and the device before its
// interface. Create operations always return an object; one whose native handle is empty
// when the graphics API refused it (only createDevice returns an empty pointer).

#include "render-interface/render_capabilities.h"
#include "render-interface/render_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rhi {

// Has no operations of its own: the caller keeps it alive and hands it back to setBuffer. The
// virtual destructor is what lets a unique_ptr to this base destroy the back end's derived object;
// the other empty classes below rely on the same thing.
struct RenderBufferFormattedView {
    virtual ~RenderBufferFormattedView() = default;
};

struct RenderBuffer {
    virtual ~RenderBuffer() = default;
    // Both range arguments here and in unmap are optional pointers, and null is not the same as an
    // empty range. In Direct3D 12 a null read range says the CPU may read the whole subresource,
    // while one whose begin equals its end says it reads nothing.
    virtual void* map(uint32_t subresource = 0, const RenderRange* readRange = nullptr) = 0;
    virtual void unmap(uint32_t subresource = 0, const RenderRange* writtenRange = nullptr) = 0;
    virtual std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) = 0;
    virtual void setName(const std::string& name) = 0;
    virtual uint64_t getDeviceAddress() const = 0;

    // Pairs the buffer with an offset without checking it against the size, so at(256) is simply
    // {this, 256}. The result does not own the buffer and dangles once the buffer is destroyed.
    // The braces depend on RenderBufferReference declaring ref before offset.
    RenderBufferReference at(uint64_t offset) const { return {this, offset}; }
};

struct RenderTextureView {
    virtual ~RenderTextureView() = default;
};

// Offers no map call, unlike a buffer. Texel data reaches a texture through a command list, by
// copying from a buffer location described as a placed footprint.
struct RenderTexture {
    virtual ~RenderTexture() = default;
    virtual std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) = 0;
    virtual void setName(const std::string& name) = 0;
};

struct RenderAccelerationStructure {
    virtual ~RenderAccelerationStructure() = default;
};

struct RenderSampler {
    virtual ~RenderSampler() = default;
};

struct RenderShader {
    virtual ~RenderShader() = default;
    // Has an empty body instead of being pure, so a back end's shader class compiles without
    // overriding it.
    virtual void reserved() {}
};

struct RenderPipelineLayout {
    virtual ~RenderPipelineLayout() = default;
};

struct RenderPipeline {
    virtual ~RenderPipeline() = default;
    // Const, so a pipeline can be named through the const pointers that the rest of the interface
    // passes around.
    virtual void setName(const std::string& name) const = 0;
    // Turns a shader's name into the small index record that RenderShaderBindingGroup lists when a
    // shader binding table is laid out.
    virtual RenderPipelineProgram getProgram(const std::string& name) const = 0;
};

struct RenderDescriptorSet {
    virtual ~RenderDescriptorSet() = default;
    // The two optional views differ in kind: the structured view is a plain record the caller
    // fills in place, while the formatted view is an object that must first come from the buffer's
    // createBufferFormattedView.
    virtual void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize = 0,
                           const RenderBufferStructuredView* structuredView = nullptr,
                           const RenderBufferFormattedView* formattedView = nullptr) = 0;
    // The caller states the layout the texture will be in when shaders use it, because
    // RenderTexture has no call that reports one. It has to agree with the layout given in the
    // barrier that precedes the use.
    virtual void setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                            const RenderTextureView* textureView = nullptr) = 0;
    virtual void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) = 0;
    virtual void setAccelerationStructure(uint32_t descriptorIndex,
                                          const RenderAccelerationStructure* accelerationStructure) = 0;
};

struct RenderFramebuffer {
    virtual ~RenderFramebuffer() = default;
    virtual uint32_t getWidth() const = 0;
    virtual uint32_t getHeight() const = 0;
};

// Signalled by a submission and waited on by the CPU through the queue's waitForCommandFence.
struct RenderCommandFence {
    virtual ~RenderCommandFence() = default;
};

// Orders GPU work against other GPU work: acquireTexture signals one, submissions wait on and
// signal them, and present waits on them. The interface has no CPU wait for a semaphore; that is
// the fence's part.
struct RenderCommandSemaphore {
    virtual ~RenderCommandSemaphore() = default;
};

// Results arrive in two steps: queryResults fetches and returns nothing, then getResults gives a
// pointer to getCount values. Fetch only after the submission that wrote the queries has finished,
// or the numbers may not be there yet.
struct RenderQueryPool {
    virtual ~RenderQueryPool() = default;
    virtual void queryResults() = 0;
    virtual const uint64_t* getResults() const = 0;
    virtual uint32_t getCount() const = 0;
};

// Compute, graphics and ray tracing each have their own setters for layout, push constants and
// descriptor sets, while a single setPipeline serves all three. Binding a set for compute
// therefore goes through a different call from binding the same set for graphics.
struct RenderCommandList {
    virtual ~RenderCommandList() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
    // Each barrier record holds one access or one layout and has no field for the state before it,
    // so the earlier state has to be known to the back end. Either array may be left out by giving
    // it a count of zero.
    virtual void barriers(RenderBarrierStages stages, const RenderBufferBarrier* bufferBarriers,
                          uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                          uint32_t textureBarriersCount) = 0;
    // Counts thread groups, not threads. A shader with 8 by 8 groups covers a 1920 by 1080 image
    // with 240 by 135 by 1; sizes that do not divide evenly must be rounded up, or the last rows
    // and columns are left out.
    virtual void dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) = 0;
    // One buffer holds the whole binding table, and the info record tells where the ray
    // generation, miss, hit and callable parts lie in it. That record is the groups field
    // setShaderBindingTableInfo works out.
    virtual void traceRays(uint32_t width, uint32_t height, uint32_t depth, RenderBufferReference shaderBindingTable,
                           const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) = 0;
    virtual void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                               uint32_t startInstanceLocation) = 0;
    // baseVertexLocation is added to each index before the vertex is fetched, and is signed so
    // that it can move backwards: index 5 with a base of -2 reads vertex 3.
    virtual void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                      uint32_t startIndexLocation, int32_t baseVertexLocation,
                                      uint32_t startInstanceLocation) = 0;
    virtual void setPipeline(const RenderPipeline* pipeline) = 0;
    virtual void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    // The data is untyped, so its bytes must match the push constant range that rangeIndex selects
    // in the layout. Set the layout first, since it is what gives the index a meaning.
    virtual void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset = 0,
                                         uint32_t size = 0) = 0;
    virtual void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset = 0,
                                          uint32_t size = 0) = 0;
    virtual void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    // Binds a buffer directly, without a descriptor set, to a root descriptor declared in the
    // pipeline layout. Only the graphics side has such a call here.
    virtual void setGraphicsRootDescriptor(RenderBufferReference bufferReference, uint32_t rootDescriptorIndex) = 0;
    virtual void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset = 0,
                                            uint32_t size = 0) = 0;
    virtual void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setIndexBuffer(const RenderIndexBufferView* view) = 0;
    // The views carry no stride; it comes from the input slots. No separate count is passed for
    // inputSlots, so viewCount has to hold for both arrays.
    virtual void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                  const RenderInputSlot* inputSlots) = 0;
    virtual void setViewports(const RenderViewport* viewports, uint32_t count) = 0;
    virtual void setScissors(const RenderRect* scissorRects, uint32_t count) = 0;
    virtual void setFramebuffer(const RenderFramebuffer* framebuffer) = 0;
    // Takes the bias as a float, whereas the pipeline description stores an integer. It is meant
    // for pipelines created with dynamicDepthBiasEnabled; otherwise the bias is part of the
    // pipeline.
    virtual void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) = 0;
    // The index picks a color attachment of the framebuffer currently set, as no framebuffer is
    // passed, so setFramebuffer has to come first. The same holds for clearDepth.
    virtual void clearColor(uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects = nullptr,
                            uint32_t clearRectsCount = 0) = 0;
    // The two flags choose the parts separately, so depth can be cleared while the stencil
    // contents stay, and the reverse.
    virtual void clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                            const RenderRect* clearRects = nullptr, uint32_t clearRectsCount = 0) = 0;
    virtual void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer, uint64_t size) = 0;
    // Each side may be a texture subresource or a placed footprint in a buffer, so this one call
    // covers uploads, readbacks and copies between textures. A null source box sets no limit on
    // the region.
    virtual void copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                   const RenderTextureCopyLocation& srcLocation, uint32_t dstX = 0, uint32_t dstY = 0,
                                   uint32_t dstZ = 0, const RenderBox* srcBox = nullptr) = 0;
    virtual void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) = 0;
    virtual void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    // Takes neither a region nor a mode; use resolveTextureRegion to resolve part of a texture or
    // to choose minimum or maximum over average.
    virtual void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    virtual void resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                                      const RenderTexture* srcTexture, const RenderRect* srcRect,
                                      RenderResolveMode resolveMode) = 0;
    // The caller supplies the scratch memory. Run the device's setBottomLevelASBuildInfo first,
    // since scratchSize and accelerationStructureSize in its result say how large the buffers must
    // be.
    virtual void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                    RenderBufferReference scratchBuffer,
                                    const RenderBottomLevelASBuildInfo& buildInfo) = 0;
    virtual void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                 RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                 const RenderTopLevelASBuildInfo& buildInfo) = 0;
    virtual void discardTexture(const RenderTexture* texture) = 0;
    // Vulkan requires a query to be reset before it is written again, so record this ahead of the
    // writeTimestamp calls that reuse the range.
    virtual void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) = 0;
    virtual void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) = 0;
};

// A frame calls acquireTexture for an index, renders into the texture with that index, then
// presents the same index. needsResize and the boolean results tell the caller when to stop and
// call resize.
struct RenderSwapChain {
    virtual ~RenderSwapChain() = default;
    virtual bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                         uint32_t waitSemaphoreCount) = 0;
    virtual void waitForPresent(uint64_t presentId) = 0;
    virtual bool resize() = 0;
    virtual bool needsResize() const = 0;
    virtual void setVsyncEnabled(bool vsyncEnabled) = 0;
    virtual bool isVsyncEnabled() const = 0;
    virtual uint32_t getWidth() const = 0;
    virtual uint32_t getHeight() const = 0;
    // Returns a plain pointer because the swap chain keeps ownership, unlike the unique_ptr of
    // createTexture. The caller must not delete it.
    virtual RenderTexture* getTexture(uint32_t textureIndex) = 0;
    virtual uint32_t getTextureCount() const = 0;
    // Delivers the index through the pointer and success through the result, so check the result
    // before using the index. The semaphore is what the first submission writing to the texture
    // should wait on.
    virtual bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) = 0;
    virtual RenderWindow getWindow() const = 0;
    virtual bool isEmpty() const = 0;
    virtual uint32_t getRefreshRate() const = 0;
};

struct RenderCommandQueue {
    virtual ~RenderCommandQueue() = default;
    virtual std::unique_ptr<RenderCommandList> createCommandList(RenderCommandListType type) = 0;
    virtual std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) = 0;
    // With the default arguments a submission waits on nothing, signals nothing and leaves no
    // fence, so the caller cannot tell from it when the lists have finished. Pass a fence before
    // reusing a command list or freeing resources it refers to.
    virtual void executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                                     RenderCommandSemaphore** waitSemaphores = nullptr, uint32_t waitSemaphoreCount = 0,
                                     RenderCommandSemaphore** signalSemaphores = nullptr,
                                     uint32_t signalSemaphoreCount = 0, RenderCommandFence* signalFence = nullptr) = 0;
    virtual void waitForCommandFence(RenderCommandFence* fence) = 0;
};

// Has the same createBuffer and createTexture signatures as the device but shares no base class
// with it, so code that takes resources from either needs a separate path for each.
struct RenderPool {
    virtual ~RenderPool() = default;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
};

struct RenderDevice {
    virtual ~RenderDevice() = default;
    virtual std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) = 0;
    // The bytes are opaque here, and format says how to read them. The interface's getCapabilities
    // reports the shaderFormat the back end takes.
    virtual std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                                       RenderShaderFormat format) = 0;
    virtual std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createRaytracingPipeline(
        const RenderRaytracingPipelineDesc& desc, const RenderPipeline* previousPipeline = nullptr) = 0;
    virtual std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) = 0;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
    virtual std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) = 0;
    virtual std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) = 0;
    virtual std::unique_ptr<RenderCommandFence> createCommandFence() = 0;
    virtual std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() = 0;
    virtual std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) = 0;
    // Writes its results into buildInfo, so it must run before the buffers are created and the
    // build is recorded. The preference defaults to fast building here, although a fresh record
    // holds false for both preferences.
    virtual void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                           const RenderBottomLevelASMesh* meshes, uint32_t meshCount,
                                           bool preferFastBuild = true, bool preferFastTrace = false) = 0;
    // Besides the sizes, the result carries instancesBufferData, the bytes that belong in the
    // buffer later passed to buildTopLevelAS as instancesBuffer.
    virtual void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                        uint32_t instanceCount, bool preferFastBuild = true,
                                        bool preferFastTrace = false) = 0;
    // Produces the table's bytes and the place of each group within them. The caller uploads the
    // bytes and passes both to traceRays.
    virtual void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                           const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline,
                                           RenderDescriptorSet** descriptorSets, uint32_t descriptorSetCount) = 0;
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
    virtual const RenderDeviceDescription& getDescription() const = 0;
    // Test the result with a bitwise and against the count wanted: a value of 5 is 1 | 4, so one
    // and four samples are available and two are not.
    virtual RenderSampleCounts getSampleCountsSupported(RenderFormat format) const = 0;
    // Pure, like reservedQueryB, so a concrete device has to define both even if nobody calls
    // them.
    virtual bool reservedQueryA() const = 0;
    virtual bool reservedQueryB() const = 0;
};

struct RenderInterface {
    virtual ~RenderInterface() = default;
    // The name is a preference to be picked from getDeviceNames. Unlike with other create calls,
    // test the returned pointer itself before using it.
    virtual std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName = {}) = 0;
    virtual const std::vector<std::string>& getDeviceNames() const = 0;
    virtual const RenderInterfaceCapabilities& getCapabilities() const = 0;
};

}  // namespace rhi
