// A texture view names its swizzle and its mips and layers in the interface's terms; the
// shader views Direct3D 12 makes need them encoded and bounded by what the texture has.

#include "render-interface/d3d12/texture_view_translation.h"

#include <algorithm>

namespace rhi {

namespace {

constexpr uint32_t kForceZero = 4;
constexpr uint32_t kForceOne = 5;
constexpr uint32_t kAlwaysSetBit = 1u << 12;

uint32_t componentSource(RenderSwizzle swizzle, uint32_t ownPosition) {
    switch (swizzle) {
        case RenderSwizzle::ZERO:
            return kForceZero;
        case RenderSwizzle::ONE:
            return kForceOne;
        case RenderSwizzle::R:
            return 0;
        case RenderSwizzle::G:
            return 1;
        case RenderSwizzle::B:
            return 2;
        case RenderSwizzle::A:
            return 3;
        default:
            return ownPosition;
    }
}

}  // namespace

uint32_t encodeComponentMapping(const RenderComponentMapping& mapping) {
    return componentSource(mapping.r, 0) | componentSource(mapping.g, 1) << 3 | componentSource(mapping.b, 2) << 6 |
           componentSource(mapping.a, 3) << 9 | kAlwaysSetBit;
}

uint32_t coveredSubresources(uint32_t total, uint32_t first, uint32_t asked) {
    return first >= total ? 0 : std::min(total - first, asked);
}

}  // namespace rhi
