// Descriptor sets write views whose shape follows the descriptor's range type and the view the
// caller gave; the descriptions are built here, apart from the heap writes.

#include "render-interface/d3d12/descriptor_views.h"

#include "render-interface/d3d12/d3d12_formats.h"

namespace rhi {

namespace {

using T = RenderDescriptorRangeType;

// The part that shader resource and unordered access buffer views have in common. firstElement and
// count are in elements, not bytes; stride is nonzero only for structured buffers, and raw only
// for byte address buffers.
struct BufferElements {
    DXGI_FORMAT format;
    uint64_t firstElement;
    uint32_t count;
    uint32_t stride;
    bool raw;
};

// Works out the element layout for both the read-only and the read-write form of each buffer type;
// it does not tell the two apart, so the callers check the type first. size is in bytes, and the
// divisions round down, so a partial element at the end is left out of the view.
std::optional<BufferElements> bufferElements(T type, uint64_t size, const RenderBufferStructuredView* structured,
                                             const RenderBufferFormattedView* formatted) {
    switch (type) {
        case T::FORMATTED_BUFFER:
        case T::READ_WRITE_FORMATTED_BUFFER: {
            if (formatted == nullptr) {
                return std::nullopt;
            }
            // The cast is unchecked: the caller must pass a view that really is a
            // D3D12BufferFormattedView.
            const RenderFormat format = static_cast<const D3D12BufferFormattedView*>(formatted)->format;
            return BufferElements{toDXGI(format), 0, static_cast<uint32_t>(size / formatElementSize(format)), 0, false};
        }
        case T::STRUCTURED_BUFFER:
        case T::READ_WRITE_STRUCTURED_BUFFER:
            // The stride divides the size below, so zero has to be turned away before that.
            if (structured == nullptr || structured->structureByteStride == 0) {
                return std::nullopt;
            }
            // Direct3D 12 takes a structured buffer view with an unknown format and a nonzero
            // stride. A 100-byte buffer with a stride of 16 gives 6 elements.
            return BufferElements{DXGI_FORMAT_UNKNOWN, structured->firstElement,
                                  static_cast<uint32_t>(size / structured->structureByteStride),
                                  structured->structureByteStride, false};
        case T::BYTE_ADDRESS_BUFFER:
        case T::READ_WRITE_BYTE_ADDRESS_BUFFER:
            // Raw views are addressed in 4-byte words and must use the typeless 32-bit format
            // together with the raw flag, so 1024 bytes make 256 elements.
            return BufferElements{DXGI_FORMAT_R32_TYPELESS, 0, static_cast<uint32_t>(size / 4), 0, true};
        default:
            return std::nullopt;
    }
}

// A view is an array view when it covers several layers or starts past the first: a plain view
// would read layer 0, whatever layer it names.
bool isArray(uint32_t arrayIndex, uint32_t arraySize) { return arraySize >= 2 || arrayIndex > 0; }

}  // namespace

// Direct3D 12 wants constant buffer view sizes in multiples of 256, so the size is rounded up: 1
// becomes 256, 256 stays, 300 becomes 512. The address is passed on as given and has to meet the
// same 256-byte alignment.
D3D12_CONSTANT_BUFFER_VIEW_DESC constantBufferView(uint64_t gpuAddress, uint64_t size) {
    return {gpuAddress, static_cast<UINT>((size + 255) / 256 * 256)};
}

std::optional<D3D12_SHADER_RESOURCE_VIEW_DESC> bufferShaderView(T type, uint64_t size,
                                                                const RenderBufferStructuredView* structuredView,
                                                                const RenderBufferFormattedView* formattedView) {
    // bufferElements would accept the read-write types as well; this test keeps them from being
    // described as a shader resource.
    if (type != T::FORMATTED_BUFFER && type != T::STRUCTURED_BUFFER && type != T::BYTE_ADDRESS_BUFFER) {
        return std::nullopt;
    }
    const auto elements = bufferElements(type, size, structuredView, formattedView);
    if (!elements) {
        return std::nullopt;
    }
    D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
    view.Format = elements->format;
    view.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
    // The mapping has to be set explicitly: the zero left by the initialiser is not a valid
    // encoding.
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    view.Buffer.FirstElement = elements->firstElement;
    view.Buffer.NumElements = elements->count;
    view.Buffer.StructureByteStride = elements->stride;
    view.Buffer.Flags = elements->raw ? D3D12_BUFFER_SRV_FLAG_RAW : D3D12_BUFFER_SRV_FLAG_NONE;
    return view;
}

// The read-write counterpart of bufferShaderView. Unordered access views have no component
// mapping, and the counter offset stays 0 from the initialiser.
std::optional<D3D12_UNORDERED_ACCESS_VIEW_DESC> bufferUnorderedView(T type, uint64_t size,
                                                                    const RenderBufferStructuredView* structuredView,
                                                                    const RenderBufferFormattedView* formattedView) {
    if (type != T::READ_WRITE_FORMATTED_BUFFER && type != T::READ_WRITE_STRUCTURED_BUFFER &&
        type != T::READ_WRITE_BYTE_ADDRESS_BUFFER) {
        return std::nullopt;
    }
    const auto elements = bufferElements(type, size, structuredView, formattedView);
    if (!elements) {
        return std::nullopt;
    }
    D3D12_UNORDERED_ACCESS_VIEW_DESC view = {};
    view.Format = elements->format;
    view.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
    view.Buffer.FirstElement = elements->firstElement;
    view.Buffer.NumElements = elements->count;
    view.Buffer.StructureByteStride = elements->stride;
    view.Buffer.Flags = elements->raw ? D3D12_BUFFER_UAV_FLAG_RAW : D3D12_BUFFER_UAV_FLAG_NONE;
    return view;
}

// With no resource behind the descriptor, Direct3D 12 cannot infer the format or dimension, so
// both are spelled out here.
D3D12_SHADER_RESOURCE_VIEW_DESC nullTextureView() {
    D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
    view.Format = DXGI_FORMAT_R32_FLOAT;
    view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    view.Texture2D.MipLevels = 1;
    return view;
}

// Picks the view dimension from the source's dimension, then from its layers and sample count. The
// structs are filled by position, so the values must stay in the order Direct3D 12 declares the
// fields.
D3D12_SHADER_RESOURCE_VIEW_DESC textureShaderView(const D3D12TextureView& source) {
    D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
    view.Format = source.format;
    view.Shader4ComponentMapping = source.shader4ComponentMapping;
    const bool multisampled = source.texture->desc.multisampling.sampleCount >= 2;
    switch (source.dimension) {
        case RenderTextureViewDimension::TEXTURE_1D:
            // A view of layer 2 alone (arrayIndex 2, arraySize 1) still takes the array form,
            // since only that form has a first layer field.
            if (isArray(source.arrayIndex, source.arraySize)) {
                view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1DARRAY;
                view.Texture1DArray = {source.mipSlice, source.mipLevels, source.arrayIndex, source.arraySize, 0.0f};
            } else {
                view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1D;
                view.Texture1D = {source.mipSlice, source.mipLevels, 0.0f};
            }
            break;
        case RenderTextureViewDimension::TEXTURE_3D:
            view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE3D;
            view.Texture3D = {source.mipSlice, source.mipLevels, 0.0f};
            break;
        case RenderTextureViewDimension::TEXTURE_CUBE:
            // Cube arrays are counted in cubes while arraySize counts faces: 12 faces become 2
            // cubes. Up to 6 faces make a plain cube view.
            if (source.arraySize >= 7) {
                view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBEARRAY;
                view.TextureCubeArray = {source.mipSlice, source.mipLevels, source.arrayIndex, source.arraySize / 6,
                                         0.0f};
            } else {
                view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBE;
                view.TextureCube = {source.mipSlice, source.mipLevels, 0.0f};
            }
            break;
        default:
            // Multisampling is tested before the plain forms because multisampled textures need
            // their own view dimensions. Those have no mip fields, and the non-array one needs no
            // values at all.
            if (multisampled && isArray(source.arrayIndex, source.arraySize)) {
                view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY;
                view.Texture2DMSArray = {source.arrayIndex, source.arraySize};
            } else if (multisampled) {
                view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMS;
            } else if (isArray(source.arrayIndex, source.arraySize)) {
                view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
                view.Texture2DArray = {source.mipSlice, source.mipLevels, source.arrayIndex, source.arraySize, 0, 0.0f};
            } else {
                view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
                view.Texture2D = {source.mipSlice, source.mipLevels, 0, 0.0f};
            }
            break;
    }
    return view;
}

// An unordered access view covers a single mip level, so only mipSlice is used and mipLevels plays
// no part.
D3D12_UNORDERED_ACCESS_VIEW_DESC textureUnorderedView(const D3D12TextureView& source) {
    D3D12_UNORDERED_ACCESS_VIEW_DESC view = {};
    view.Format = source.format;
    switch (source.dimension) {
        case RenderTextureViewDimension::TEXTURE_1D:
            if (isArray(source.arrayIndex, source.arraySize)) {
                view.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE1DARRAY;
                view.Texture1DArray = {source.mipSlice, source.arrayIndex, source.arraySize};
            } else {
                view.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE1D;
                view.Texture1D = {source.mipSlice};
            }
            break;
        case RenderTextureViewDimension::TEXTURE_3D:
            view.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE3D;
            // Starts at depth slice 0; a size of all ones means every slice from there to the end
            // of the mip level.
            view.Texture3D = {source.mipSlice, 0, UINT32_MAX};
            break;
        // Cube views land here too, as Direct3D 12 has no cube form for unordered access: a cube
        // of 6 faces becomes a 2D array of 6 layers.
        default:
            if (isArray(source.arrayIndex, source.arraySize)) {
                view.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2DARRAY;
                view.Texture2DArray = {source.mipSlice, source.arrayIndex, source.arraySize, 0};
            } else {
                view.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2D;
                view.Texture2D = {source.mipSlice, 0};
            }
            break;
    }
    return view;
}

}  // namespace rhi
