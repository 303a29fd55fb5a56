#pragma once

// Every embedded shader exists as a SPIR-V half for Vulkan and, in a build given a DXIL compiler,
// a DXIL half for Direct3D 12. Code names a shader by its SPIR-V array; the DXIL half is found
// from it, so that choosing the half of the interface in use needs no second name per shader.

#include "render-interface/render_types.h"

#include <cstdint>
#include <utility>

namespace Lantern {

// The DXIL half of the shader whose SPIR-V half is `spirvWords`; nothing (null, size 0) in a
// build without DXIL halves or for words that are no embedded shader.
std::pair<const void*, uint64_t> dxilHalfOf(const void* spirvWords);

// The half for `format`: the SPIR-V half as given, the DXIL half found from it, or nothing for
// any other format.
std::pair<const void*, uint64_t> shaderHalfFor(rhi::RenderShaderFormat format, const void* spirvWords,
                                               uint64_t spirvSize);

}  // namespace Lantern
