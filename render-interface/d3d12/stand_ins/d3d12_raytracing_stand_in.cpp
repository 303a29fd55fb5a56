// Stands in for the Direct3D 12 back end's ray tracing (ray-tracing pipelines, acceleration-structure build records and builds, shader binding tables): says so and does nothing.

#include "render-interface/d3d12/d3d12_command_list.h"
#include "render-interface/d3d12/d3d12_device.h"

#include <cstdio>

namespace rhi {

namespace {

// A pipeline without a state object, as a refused creation leaves one.
struct D3D12RaytracingPipelineStandIn : RenderPipeline {
    // The name is dropped, as there is no Direct3D 12 object to carry it.
    void setName(const std::string&) const override {}
    // Every name gets the same value-initialised program, so a lookup neither fails nor tells
    // names apart.
    RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
};

// The argument is the subject of the printed sentence, so it needs its article and a capital
// letter.
void sayNotBuilt(const char* what) { std::fprintf(stderr, "%s is not built on the Direct3D 12 back end yet.\n", what); }

}  // namespace

std::unique_ptr<RenderPipeline> D3D12Device::createRaytracingPipeline(const RenderRaytracingPipelineDesc&,
                                                                      const RenderPipeline*) {
    sayNotBuilt("A ray-tracing pipeline");
    // The caller gets a real object, not null, whatever the description holds.
    return std::make_unique<D3D12RaytracingPipelineStandIn>();
}

// The build info is left exactly as the caller passed it, so no sizes can be read from it
// afterwards.
void D3D12Device::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo&, const RenderBottomLevelASMesh*, uint32_t,
                                            bool, bool) {
    sayNotBuilt("A bottom-level acceleration structure");
}

void D3D12Device::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo&, const RenderTopLevelASInstance*, uint32_t, bool,
                                         bool) {
    sayNotBuilt("A top-level acceleration structure");
}

// The binding table info is likewise left untouched.
void D3D12Device::setShaderBindingTableInfo(RenderShaderBindingTableInfo&, const RenderShaderBindingGroups&,
                                            const RenderPipeline*, RenderDescriptorSet**, uint32_t) {
    sayNotBuilt("A shader binding table");
}

// Nothing is recorded on the command list, and the message is the same one that preparing the
// build info prints.
void D3D12CommandList::buildBottomLevelAS(const RenderAccelerationStructure*, RenderBufferReference,
                                          const RenderBottomLevelASBuildInfo&) {
    sayNotBuilt("A bottom-level acceleration structure");
}

// The destination and scratch buffers are not touched either.
void D3D12CommandList::buildTopLevelAS(const RenderAccelerationStructure*, RenderBufferReference, RenderBufferReference,
                                       const RenderTopLevelASBuildInfo&) {
    sayNotBuilt("A top-level acceleration structure");
}

}  // namespace rhi
