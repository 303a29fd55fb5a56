#pragma once
// The DXGI numbering of pixel formats that DDS files and low mip cache records use, and what
// the renderer makes of it.
#include <cstdint>

#include "render-interface/render_format.h"

namespace Lantern {

// The render format of the same name, or the undefined format 0 for a code the render
// interface has no format for (among them R8G8B8A8_UNORM_SRGB, 29).
rhi::RenderFormat toRenderFormat(std::uint32_t dxgiFormat);

// How a DXGI format lays out its data: bits per pixel, or per block for the block-compressed
// formats with their block size; zero bits for a code this reader does not know.
struct DxgiLayout {
    std::uint32_t bitsPerElement = 0;
    std::uint32_t blockWidth = 1;
    std::uint32_t blockHeight = 1;
};
DxgiLayout dxgiLayout(std::uint32_t dxgiFormat);

}  // namespace Lantern
