// Element sizes of the shared format enumeration. Both back ends size texel-buffer
// views and copy footprints with them, and the renderer sizes its texture uploads.

#include "render-interface/render_format.h"

#include <array>

namespace rhi {

namespace {

// Indexed by the format's value.
constexpr std::array<uint8_t, RenderFormatCount> ElementSizes = {
    1,                        // UNKNOWN
    16, 16, 16, 16,           // R32G32B32A32
    12, 12, 12, 12,           // R32G32B32
    8,  8,  8,  8,  8, 8,     // R16G16B16A16
    8,  8,  8,  8,            // R32G32
    4,  4,  4,  4,  4,        // R8G8B8A8
    4,                        // B8G8R8A8_UNORM
    4,  4,  4,  4,  4, 4,     // R16G16
    4,  4,  8,  4,  4, 4,     // R32_TYPELESS, D32_FLOAT, D32_FLOAT_S8_UINT, R32_FLOAT, R32_UINT, R32_SINT
    2,  2,  2,  2,  2,        // R8G8
    2,  2,  2,  2,  2, 2, 2,  // R16_TYPELESS, R16_FLOAT, D16_UNORM, R16_UNORM, R16_UINT, R16_SNORM, R16_SINT
    1,  1,  1,  1,  1,        // R8
    8,  8,  8,                // BC1
    16, 16, 16,               // BC2
    16, 16, 16,               // BC3
    8,  8,  8,                // BC4
    16, 16, 16,               // BC5
    16, 16, 16,               // BC6H
    16, 16, 16,               // BC7
};

constexpr uint32_t FirstBlockCompressed = static_cast<uint32_t>(RenderFormat::BC1_TYPELESS);
constexpr uint32_t LastBlockCompressed = static_cast<uint32_t>(RenderFormat::BC7_UNORM_SRGB);

}  // namespace

uint32_t formatElementSize(RenderFormat format) {
    const auto value = static_cast<uint32_t>(format);
    return value < ElementSizes.size() ? ElementSizes[value] : 1;
}

bool formatIsBlockCompressed(RenderFormat format) {
    const auto value = static_cast<uint32_t>(format);
    return value >= FirstBlockCompressed && value <= LastBlockCompressed;
}

}  // namespace rhi
