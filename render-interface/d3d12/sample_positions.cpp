// Sample positions are command-list state in Direct3D 12, but in the render interface they
// belong to a texture's description; this carries them from one to the other around the
// operations that need them.

#include "render-interface/d3d12/sample_positions.h"

#include <algorithm>
#include <array>

namespace rhi {

bool hasOwnSamplePositions(const D3D12Texture* texture) {
    return texture != nullptr && texture->desc.multisampling.sampleLocationsEnabled &&
           texture->desc.multisampling.sampleCount > 1;
}

void SamplePositionTracker::apply(ID3D12GraphicsCommandList1* list, const D3D12Texture* texture) {
    if (!hasOwnSamplePositions(texture)) {
        clear(list);
        return;
    }
    const RenderMultisampling& multisampling = texture->desc.multisampling;
    const uint32_t count = std::min<uint32_t>(multisampling.sampleCount, 16);
    std::array<D3D12_SAMPLE_POSITION, 16> positions = {};
    for (uint32_t i = 0; i < count; i++) {
        positions[i] = {multisampling.sampleLocations[i].x, multisampling.sampleLocations[i].y};
    }
    list->SetSamplePositions(count, 1, positions.data());
    active_ = true;
}

void SamplePositionTracker::clear(ID3D12GraphicsCommandList1* list) {
    if (!active_) {
        return;
    }
    list->SetSamplePositions(0, 0, nullptr);
    active_ = false;
    framebufferApplied_ = false;
}

void SamplePositionTracker::applyForFramebuffer(ID3D12GraphicsCommandList1* list, const D3D12Texture* depthTarget) {
    if (framebufferApplied_) {
        return;
    }
    apply(list, depthTarget);
    framebufferApplied_ = true;
}

}  // namespace rhi
