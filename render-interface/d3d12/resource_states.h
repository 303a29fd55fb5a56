#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_types.h"

#include <optional>

namespace rhi {

// The state a buffer must be in for an access by the given stages.
D3D12_RESOURCE_STATES bufferStateFor(RenderBufferFlags bufferFlags, RenderBufferAccessBits access,
                                     RenderBarrierStages stages);

// The state a texture must be in for a layout used by the given stages.
D3D12_RESOURCE_STATES textureStateFor(RenderTextureLayout layout, RenderTextureFlags textureFlags,
                                      RenderBarrierStages stages);

// Whether shaders may write the resource, so that a barrier to the state it already has still
// orders those writes.
bool bufferIsShaderWritable(RenderBufferFlags bufferFlags);
bool textureIsShaderWritable(RenderTextureFlags textureFlags);

// The state a resource is tracked in between barriers. Copy queues cannot transition
// resources, so a request there records the new state without a barrier, and the next
// request on another queue transitions from it.
class ResourceStateTracker {
public:
    explicit ResourceStateTracker(D3D12_RESOURCE_STATES initial = D3D12_RESOURCE_STATE_COMMON) : state_(initial) {}

    // The one barrier (if any) that brings the resource into wanted, the tracked state then
    // being wanted: a transition when the states differ, an unordered-access barrier when
    // they agree and shaders may write the resource.
    std::optional<D3D12_RESOURCE_BARRIER> request(ID3D12Resource* resource, D3D12_RESOURCE_STATES wanted,
                                                  bool shaderWritable, RenderCommandListType queueType);

    D3D12_RESOURCE_STATES state() const { return state_; }
    // For back buffers handed back by the swap chain after a resize.
    void reset(D3D12_RESOURCE_STATES state) { state_ = state; }

private:
    D3D12_RESOURCE_STATES state_;
};

}  // namespace rhi
