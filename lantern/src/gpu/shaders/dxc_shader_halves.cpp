// The DXIL halves are looked up by their SPIR-V halves in a table the shader build writes; the
// table has a few dozen entries and is read once per shader created, so a walk is enough.

#include "lantern/src/gpu/shaders/dxc_shader_halves.h"

#ifdef LANTERN_DXIL_SHADERS
#include "lantern/shaders/dxil_halves.h"
#endif

namespace Lantern {

std::pair<const void*, uint64_t> dxilHalfOf([[maybe_unused]] const void* spirvWords) {
#ifdef LANTERN_DXIL_SHADERS
    for (const LanternDxilHalf& half : LanternDxilHalves) {
        if (half.spirv == spirvWords) return {half.dxil, half.dxilSize};
    }
#endif
    return {nullptr, 0};
}

std::pair<const void*, uint64_t> shaderHalfFor(rhi::RenderShaderFormat format, const void* spirvWords,
                                               uint64_t spirvSize) {
    if (format == rhi::RenderShaderFormat::SPIRV) return {spirvWords, spirvSize};
    if (format == rhi::RenderShaderFormat::DXIL) return dxilHalfOf(spirvWords);
    return {nullptr, 0};
}

}  // namespace Lantern
