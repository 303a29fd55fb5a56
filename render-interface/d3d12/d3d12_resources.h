#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/d3d12_memory_allocator.h"
#include "render-interface/d3d12/resource_states.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rhi {

// A buffer over a resource the device made. It tracks its own state for barriers. A placed
// resource's range of its heap is given back after the resource goes.
struct D3D12Buffer : RenderBuffer {
    D3D12Buffer(ComReference<ID3D12Resource> resource, const RenderBufferDesc& desc,
                std::unique_ptr<D3D12Allocation> allocation = nullptr);

    void* map(uint32_t subresource, const RenderRange* readRange) override;
    void unmap(uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    uint64_t getDeviceAddress() const override;

    std::unique_ptr<D3D12Allocation> allocation;
    ComReference<ID3D12Resource> resource;
    RenderBufferDesc desc;
    ResourceStateTracker states;
};

struct D3D12BufferFormattedView : RenderBufferFormattedView {
    D3D12BufferFormattedView(const D3D12Buffer* buffer, RenderFormat format) : buffer(buffer), format(format) {}

    const D3D12Buffer* buffer;
    RenderFormat format;
};

// A texture over a resource the device or a swap chain made, with its current layout.
struct D3D12Texture : RenderTexture {
    D3D12Texture(ComReference<ID3D12Resource> resource, const RenderTextureDesc& desc,
                 RenderTextureLayout layout = RenderTextureLayout::UNKNOWN,
                 std::unique_ptr<D3D12Allocation> allocation = nullptr);

    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) override;
    void setName(const std::string& name) override;

    std::unique_ptr<D3D12Allocation> allocation;  // empty for committed and swap-chain textures
    ComReference<ID3D12Resource> resource;
    RenderTextureDesc desc;  // without its optimized clear value, which only creation reads
    ResourceStateTracker states;
    RenderTextureLayout layout;
};

// What a shader view of a texture covers: never past the texture's own mips and layers.
struct D3D12TextureView : RenderTextureView {
    D3D12TextureView(const D3D12Texture* texture, const RenderTextureViewDesc& desc);

    const D3D12Texture* texture;
    RenderFormat renderFormat;
    DXGI_FORMAT format;  // as shaders read it (depth as a float)
    RenderTextureViewDimension dimension;
    uint32_t mipLevels;
    uint32_t mipSlice;
    uint32_t arraySize;
    uint32_t arrayIndex;
    uint32_t shader4ComponentMapping;
};

// Only records where its storage is; builds write it (nothing in this program builds one).
struct D3D12AccelerationStructure : RenderAccelerationStructure {
    explicit D3D12AccelerationStructure(const RenderAccelerationStructureDesc& desc) : desc(desc) {}

    RenderAccelerationStructureDesc desc;
};

// A debug name for a Direct3D 12 object, converted to the API's wide text.
void nameObject(ID3D12Object* object, const std::string& name);

}  // namespace rhi
