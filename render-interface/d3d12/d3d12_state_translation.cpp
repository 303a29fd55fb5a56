// The interface's enumerations were numbered after Direct3D 12's where the two agree, so most
// translations are a range check; blend factors and logic operations are shifted, and
// anything out of range falls back to a harmless member instead of reaching the driver.

#include "render-interface/d3d12/d3d12_state_translation.h"

namespace rhi {

namespace {

template <typename Target, typename Source>
Target inRangeOr(Source value, uint32_t first, uint32_t last, Target fallback) {
    const auto number = static_cast<uint32_t>(value);
    return number >= first && number <= last ? static_cast<Target>(number) : fallback;
}

}  // namespace

D3D12_COMPARISON_FUNC toD3D12(RenderComparisonFunction function) {
    return inRangeOr(function, 1, 8, D3D12_COMPARISON_FUNC_NEVER);
}

D3D12_STENCIL_OP toD3D12(RenderStencilOp op) { return inRangeOr(op, 1, 8, D3D12_STENCIL_OP_KEEP); }

D3D12_BLEND toD3D12(RenderBlend blend) {
    const auto number = static_cast<uint32_t>(blend);
    if (number >= 1 && number <= 11) {
        return static_cast<D3D12_BLEND>(number);
    }
    // Direct3D 12 numbers the constant-factor and dual-source factors from 14 on.
    if (number >= 12 && number <= 17) {
        return static_cast<D3D12_BLEND>(number + 2);
    }
    return D3D12_BLEND_ZERO;
}

D3D12_BLEND_OP toD3D12(RenderBlendOperation operation) { return inRangeOr(operation, 1, 5, D3D12_BLEND_OP_ADD); }

D3D12_LOGIC_OP toD3D12(RenderLogicOperation operation) {
    const auto number = static_cast<uint32_t>(operation);
    return number >= 1 && number <= 16 ? static_cast<D3D12_LOGIC_OP>(number - 1) : D3D12_LOGIC_OP_NOOP;
}

D3D12_TEXTURE_ADDRESS_MODE toD3D12(RenderTextureAddressMode mode) {
    return inRangeOr(mode, 1, 5, D3D12_TEXTURE_ADDRESS_MODE_WRAP);
}

D3D12_SHADER_VISIBILITY toD3D12(RenderShaderVisibility visibility) {
    switch (visibility) {
        case RenderShaderVisibility::VERTEX:
            return D3D12_SHADER_VISIBILITY_VERTEX;
        case RenderShaderVisibility::GEOMETRY:
            return D3D12_SHADER_VISIBILITY_GEOMETRY;
        case RenderShaderVisibility::PIXEL:
            return D3D12_SHADER_VISIBILITY_PIXEL;
        default:
            return D3D12_SHADER_VISIBILITY_ALL;
    }
}

D3D12_STATIC_BORDER_COLOR toD3D12(RenderBorderColor color) {
    switch (color) {
        case RenderBorderColor::OPAQUE_BLACK:
            return D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK;
        case RenderBorderColor::OPAQUE_WHITE:
            return D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE;
        default:
            return D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK;
    }
}

}  // namespace rhi
