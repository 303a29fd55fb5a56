#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/d3d12_resources.h"

namespace rhi {

// Programmable sample positions on one command list. A multisampled depth target with its own
// sample locations must be drawn, cleared, copied and resolved with those positions set, and
// every other operation without them; this keeps track of what is set so each change costs
// one call and nothing lingers past the recording.
class SamplePositionTracker {
public:
    // Sets the texture's positions when it has its own locations; otherwise clears active ones.
    void apply(ID3D12GraphicsCommandList1* list, const D3D12Texture* texture);

    // Clears active positions.
    void clear(ID3D12GraphicsCommandList1* list);

    // Draws and clears: the framebuffer's depth positions, once per bound framebuffer.
    void applyForFramebuffer(ID3D12GraphicsCommandList1* list, const D3D12Texture* depthTarget);
    void framebufferChanged() { framebufferApplied_ = false; }

    // Copies and resolves into a texture: its positions around the one operation.
    template <typename Operation>
    void around(ID3D12GraphicsCommandList1* list, const D3D12Texture* destination, Operation operation) {
        apply(list, destination);
        const bool set = active_;
        operation();
        if (set) {
            clear(list);
        }
    }

    bool active() const { return active_; }
    // A new recording starts with nothing set.
    void reset() {
        active_ = false;
        framebufferApplied_ = false;
    }

private:
    bool active_ = false;
    bool framebufferApplied_ = false;
};

// Whether a texture carries sample locations of its own (multisampled, locations enabled).
bool hasOwnSamplePositions(const D3D12Texture* texture);

}  // namespace rhi
