#pragma once

#include "render-interface/render_types.h"

#include <cstdint>

namespace rhi {

// The four-component mapping of a shader view, encoded as Direct3D 12 reads it: component r
// in bits 0-2, g 3-5, b 6-8, a 9-11, and bit 12 set.
uint32_t encodeComponentMapping(const RenderComponentMapping& mapping);

// How many of the asked mips (or layers) a view starting at first can cover out of the
// texture's total: never past the last one, none when first is already past it.
uint32_t coveredSubresources(uint32_t total, uint32_t first, uint32_t asked);

}  // namespace rhi
