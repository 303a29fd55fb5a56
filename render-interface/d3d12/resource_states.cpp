// The render interface names an access or a layout; Direct3D 12 wants explicit resource
// states and a barrier for every change. Each buffer and texture keeps its current state so a
// caller's barrier only says where the resource goes next, and a barrier to where it already
// is costs nothing unless shader writes must be ordered.

#include "render-interface/d3d12/resource_states.h"

namespace rhi {

namespace {

// Two parts work together here: free functions that turn an access or layout into a Direct3D 12
// state, and a tracker that compares a wanted state with the one it remembers and yields at most
// one barrier. The free functions keep nothing; the tracker's single state is the only memory.
// Since each request takes the previous one's state as its starting point, requests must be made
// in the order in which the GPU runs the commands.
constexpr D3D12_RESOURCE_STATES kShaderResource =
    static_cast<D3D12_RESOURCE_STATES>(static_cast<uint32_t>(D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE) |
                                       static_cast<uint32_t>(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE));

// Vertex and constant use share one Direct3D 12 state, so either flag selects it, and that test
// comes before the index test.
D3D12_RESOURCE_STATES graphicsReadState(RenderBufferFlags bufferFlags) {
    if (bufferFlags & (RenderBufferFlag::VERTEX | RenderBufferFlag::CONSTANT)) {
        return D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER;
    }
    if (bufferFlags & RenderBufferFlag::INDEX) {
        return D3D12_RESOURCE_STATE_INDEX_BUFFER;
    }
    return D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
}

// The stages are compared as a whole, not bit by bit: GRAPHICS together with COMPUTE matches
// neither test and gets both shader-read states.
D3D12_RESOURCE_STATES shaderReadState(RenderBarrierStages stages) {
    if (stages == RenderBarrierStage::GRAPHICS) {
        return D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
    }
    if (stages == RenderBarrierStage::COMPUTE) {
        return D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
    }
    return kShaderResource;
}

}  // namespace

// The first matching test wins, so the order of the tests is part of the result. A graphics-only
// read of an index buffer gives INDEX_BUFFER, while the same read by graphics and compute gives
// the combined shader-read state.
D3D12_RESOURCE_STATES bufferStateFor(RenderBufferFlags bufferFlags, RenderBufferAccessBits access,
                                     RenderBarrierStages stages) {
    // An access of READ and WRITE together is not read-only; it counts as a write.
    const bool readOnly = access == RenderBufferAccess::READ;
    const bool writes = (access & RenderBufferAccess::WRITE) != 0;
    // Direct3D 12 keeps an acceleration structure in this one state for its whole life, so this
    // comes before stages and access are looked at.
    if (bufferFlags & RenderBufferFlag::ACCELERATION_STRUCTURE) {
        return D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE;
    }
    if (stages == RenderBarrierStage::COPY && readOnly) {
        return D3D12_RESOURCE_STATE_COPY_SOURCE;
    }
    if (stages == RenderBarrierStage::COPY && writes) {
        return D3D12_RESOURCE_STATE_COPY_DEST;
    }
    if (writes && (bufferFlags & RenderBufferFlag::UNORDERED_ACCESS)) {
        return D3D12_RESOURCE_STATE_UNORDERED_ACCESS;
    }
    if (stages == (RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE) && readOnly) {
        return kShaderResource;
    }
    if (stages == RenderBarrierStage::GRAPHICS && readOnly) {
        return graphicsReadState(bufferFlags);
    }
    // What matched nothing, such as a compute-only read, gets the common state, from which
    // Direct3D 12 promotes buffers implicitly when they are used.
    return D3D12_RESOURCE_STATE_COMMON;
}

D3D12_RESOURCE_STATES textureStateFor(RenderTextureLayout layout, RenderTextureFlags textureFlags,
                                      RenderBarrierStages stages) {
    switch (layout) {
        case RenderTextureLayout::GENERAL:
            // Direct3D 12 allows the unordered-access state only on resources created with that
            // flag, hence the fallback.
            return (textureFlags & RenderTextureFlag::UNORDERED_ACCESS) ? D3D12_RESOURCE_STATE_UNORDERED_ACCESS
                                                                        : D3D12_RESOURCE_STATE_COMMON;
        case RenderTextureLayout::SHADER_READ:
            return shaderReadState(stages);
        case RenderTextureLayout::COLOR_WRITE:
            return D3D12_RESOURCE_STATE_RENDER_TARGET;
        case RenderTextureLayout::DEPTH_WRITE:
            return D3D12_RESOURCE_STATE_DEPTH_WRITE;
        case RenderTextureLayout::DEPTH_READ:
            // Both read states are combined so that shaders can sample the depth while it is also
            // bound for depth testing.
            return static_cast<D3D12_RESOURCE_STATES>(static_cast<uint32_t>(D3D12_RESOURCE_STATE_DEPTH_READ) |
                                                      static_cast<uint32_t>(kShaderResource));
        case RenderTextureLayout::COPY_SOURCE:
            return D3D12_RESOURCE_STATE_COPY_SOURCE;
        case RenderTextureLayout::COPY_DEST:
            return D3D12_RESOURCE_STATE_COPY_DEST;
        case RenderTextureLayout::RESOLVE_SOURCE:
            return D3D12_RESOURCE_STATE_RESOLVE_SOURCE;
        case RenderTextureLayout::RESOLVE_DEST:
            return D3D12_RESOURCE_STATE_RESOLVE_DEST;
        default:
            // UNKNOWN and PRESENT: the common state, which presentation shares.
            return D3D12_RESOURCE_STATE_COMMON;
    }
}

// Acceleration structures count as writable because their state never changes: without an
// unordered-access barrier, nothing would order a build before the work that reads its result.
bool bufferIsShaderWritable(RenderBufferFlags bufferFlags) {
    return (bufferFlags & (RenderBufferFlag::ACCELERATION_STRUCTURE | RenderBufferFlag::UNORDERED_ACCESS)) != 0;
}

bool textureIsShaderWritable(RenderTextureFlags textureFlags) {
    return (textureFlags & RenderTextureFlag::UNORDERED_ACCESS) != 0;
}

std::optional<D3D12_RESOURCE_BARRIER> ResourceStateTracker::request(ID3D12Resource* resource,
                                                                    D3D12_RESOURCE_STATES wanted, bool shaderWritable,
                                                                    RenderCommandListType queueType) {
    // The old state is saved before it is overwritten, and the overwrite comes before the
    // copy-queue exit. From COMMON, a copy-queue request for COPY_DEST yields no barrier, and a
    // later graphics request for PIXEL_SHADER_RESOURCE then transitions from COPY_DEST.
    const D3D12_RESOURCE_STATES before = state_;
    state_ = wanted;
    if (queueType == RenderCommandListType::COPY) {
        return std::nullopt;
    }
    D3D12_RESOURCE_BARRIER barrier = {};
    if (before != wanted) {
        barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
        barrier.Transition.pResource = resource;
        // One state is tracked for the whole resource, so all mips and array slices must move
        // together.
        barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
        barrier.Transition.StateBefore = before;
        barrier.Transition.StateAfter = wanted;
        return barrier;
    }
    // The caller's flag decides this, not the state, so a writable resource gets the barrier even
    // when it stays in a read state.
    if (shaderWritable) {
        barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_UAV;
        barrier.UAV.pResource = resource;
        return barrier;
    }
    return std::nullopt;
}

}  // namespace rhi
