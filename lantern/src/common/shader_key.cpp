// A shader key is hashed as its twenty bytes, so equal keys hash alike on every thread and
// every run; its render parameters are written as the HLSL statements a specialization source
// starts from.

#include "lantern/src/common/shader_key.h"

#include <xxhash.h>

namespace Lantern {

uint64_t ShaderKey::hash() const { return XXH3_64bits(this, sizeof(ShaderKey)); }

std::string ShaderKey::writeRenderParams() const {
    return "RenderParams rp;rp.omL = " + std::to_string(omL) + "U;rp.omH = " + std::to_string(omH) +
           "U;rp.ccL = " + std::to_string(ccL) + "U;rp.ccH = " + std::to_string(ccH) +
           "U;rp.flags = " + std::to_string(flags) + ";";
}

}  // namespace Lantern
