#pragma once

// The key of a specialized raster shader: the draw's combine words, other-mode words and render
// flags, the same five words the shaders read as `RenderParams`.

#include <cstdint>
#include <string>

namespace Lantern {

struct ShaderKey {
    uint32_t ccL = 0;
    uint32_t ccH = 0;
    uint32_t omL = 0;
    uint32_t omH = 0;
    uint32_t flags = 0;

    bool operator==(const ShaderKey&) const = default;
    // XXH3-64 of the 20 bytes; keys with the same hash are the same shader everywhere.
    uint64_t hash() const;
    // "RenderParams rp;rp.omL = ...U;..." in the order omL, omH, ccL, ccH, flags.
    std::string writeRenderParams() const;
};
static_assert(sizeof(ShaderKey) == 20);

}  // namespace Lantern
