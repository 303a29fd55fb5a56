// What the render interface's buffer and texture descriptions become as Direct3D 12 resource
// descriptions and first states, kept apart from memory allocation so they can be checked.

#include "render-interface/d3d12/resource_descriptions.h"

#include "render-interface/d3d12/d3d12_formats.h"

namespace rhi {

namespace {

// Pure translations from the render interface's descriptions to Direct3D 12 values: nothing is
// created here, no state is kept, and each result depends on the description passed in. Both
// resource descriptions start zeroed, so a field that is not assigned stays zero. A buffer's
// description and its first state come from separate functions that read the same flags, so a
// change to how one treats a flag has to be weighed against the other.
constexpr uint64_t kConstantBufferAlignment = 256;

D3D12_RESOURCE_DIMENSION textureDimension(RenderTextureDimension dimension) {
    switch (dimension) {
        case RenderTextureDimension::TEXTURE_1D:
            return D3D12_RESOURCE_DIMENSION_TEXTURE1D;
        case RenderTextureDimension::TEXTURE_2D:
            return D3D12_RESOURCE_DIMENSION_TEXTURE2D;
        case RenderTextureDimension::TEXTURE_3D:
            return D3D12_RESOURCE_DIMENSION_TEXTURE3D;
        default:
            return D3D12_RESOURCE_DIMENSION_UNKNOWN;
    }
}

}  // namespace

D3D12_RESOURCE_DESC bufferResourceDesc(const RenderBufferDesc& desc) {
    D3D12_RESOURCE_DESC resource = {};
    resource.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    resource.Alignment = 0;
    resource.Width = desc.size;
    // Constant buffer views are sized in 256-byte steps, so the buffer must cover the last step in
    // full. A size of 300 gives 555 / 256 = 2 units, so 512 bytes; 256 stays 256, and 0 stays 0.
    if (desc.flags & RenderBufferFlag::CONSTANT) {
        resource.Width =
            (desc.size + kConstantBufferAlignment - 1) / kConstantBufferAlignment * kConstantBufferAlignment;
    }
    // Direct3D 12 accepts a buffer only with these values: height, depth and mip count of 1, no
    // format, one sample and the row-major layout.
    resource.Height = 1;
    resource.DepthOrArraySize = 1;
    resource.MipLevels = 1;
    resource.Format = DXGI_FORMAT_UNKNOWN;
    resource.SampleDesc.Count = 1;
    resource.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    // Acceleration-structure builds write their result and their scratch memory through unordered
    // access, so those two flags need it as much as plain shader writes do.
    const uint32_t written = RenderBufferFlag::ACCELERATION_STRUCTURE |
                             RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH | RenderBufferFlag::UNORDERED_ACCESS;
    resource.Flags = (desc.flags & written) ? D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS : D3D12_RESOURCE_FLAG_NONE;
    return resource;
}

D3D12_RESOURCE_STATES bufferInitialState(const RenderBufferDesc& desc) {
    // COMMON is zero, so for a buffer that is not an acceleration structure the heap's bits below
    // become the whole state, and a buffer in neither of those heaps starts in COMMON.
    uint32_t state = (desc.flags & RenderBufferFlag::ACCELERATION_STRUCTURE)
                         ? static_cast<uint32_t>(D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE)
                         : static_cast<uint32_t>(D3D12_RESOURCE_STATE_COMMON);
    if (desc.heapType == RenderHeapType::UPLOAD) {
        state |= static_cast<uint32_t>(D3D12_RESOURCE_STATE_GENERIC_READ);
    } else if (desc.heapType == RenderHeapType::READBACK) {
        state |= static_cast<uint32_t>(D3D12_RESOURCE_STATE_COPY_DEST);
    }
    return static_cast<D3D12_RESOURCE_STATES>(state);
}

D3D12_RESOURCE_DESC textureResourceDesc(const RenderTextureDesc& desc) {
    D3D12_RESOURCE_DESC resource = {};
    resource.Dimension = textureDimension(desc.dimension);
    resource.Width = desc.width;
    resource.Height = desc.height;
    // The field is 16 bits wide, which holds Direct3D 12's limit of 2048 for both depth and array
    // size.
    resource.DepthOrArraySize =
        static_cast<UINT16>(desc.dimension == RenderTextureDimension::TEXTURE_3D ? desc.depth : desc.arraySize);
    resource.MipLevels = static_cast<UINT16>(desc.mipLevels);
    resource.Format = toDXGI(desc.format);
    resource.SampleDesc.Count = desc.multisampling.sampleCount;
    resource.SampleDesc.Quality = 0;
    // Any arrangement other than ROW_MAJOR leaves the texel order to the driver.
    resource.Layout = desc.textureArrangement == RenderTextureArrangement::ROW_MAJOR ? D3D12_TEXTURE_LAYOUT_ROW_MAJOR
                                                                                     : D3D12_TEXTURE_LAYOUT_UNKNOWN;
    uint32_t flags = D3D12_RESOURCE_FLAG_NONE;
    if (desc.flags & RenderTextureFlag::RENDER_TARGET) {
        flags |= D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    }
    if (desc.flags & RenderTextureFlag::DEPTH_TARGET) {
        flags |= D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    }
    if (desc.flags & RenderTextureFlag::UNORDERED_ACCESS) {
        flags |= D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS;
    }
    resource.Flags = static_cast<D3D12_RESOURCE_FLAGS>(flags);
    return resource;
}

}  // namespace rhi
