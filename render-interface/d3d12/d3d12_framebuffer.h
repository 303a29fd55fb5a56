#pragma once

#include "render-interface/d3d12/d3d12_descriptor_heap_allocator.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/d3d12_resources.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rhi {

// A framebuffer: a render-target view per colour attachment and a depth-stencil view, each in
// a slot of the device's heaps of that kind, returned when the framebuffer goes. An
// attachment whose slot could not be had is left out (one line says so).
class D3D12Framebuffer : public RenderFramebuffer {
public:
    D3D12Framebuffer(ID3D12Device* device, D3D12DescriptorHeapAllocator& colorViewHeap,
                     D3D12DescriptorHeapAllocator& depthViewHeap, const RenderFramebufferDesc& desc);
    D3D12Framebuffer(const D3D12Framebuffer&) = delete;
    D3D12Framebuffer& operator=(const D3D12Framebuffer&) = delete;
    ~D3D12Framebuffer() override;

    uint32_t getWidth() const override { return width; }
    uint32_t getHeight() const override { return height; }

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<const D3D12Texture*> colorTargets;
    std::vector<D3D12_CPU_DESCRIPTOR_HANDLE> colorHandles;
    std::vector<uint32_t> colorHandleIndices;
    const D3D12Texture* depthTarget = nullptr;
    D3D12_CPU_DESCRIPTOR_HANDLE depthHandle = {};
    std::optional<uint32_t> depthHandleIndex;

private:
    D3D12DescriptorHeapAllocator& colorAllocator_;
    D3D12DescriptorHeapAllocator& depthAllocator_;
};

}  // namespace rhi
