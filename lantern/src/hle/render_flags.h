#pragma once
// The render flags of a draw call's shader key: which fixed-function and sampling paths the
// raster shader takes for it.
#include <cstdint>

#include "lantern/src/hle/combiner_decoding.h"
#include "lantern/src/hle/workload.h"
#include "lantern/src/hle/workload_records.h"

namespace Lantern {

struct RenderSettings;
struct EnhancementConfiguration;

struct RenderFlagInputs {
    const RenderSettings* settings = nullptr;
    const EnhancementConfiguration* enhancement = nullptr;
    std::uint32_t sampleCountIndex = 0;
};

std::uint32_t renderFlags(const DrawCall& drawCall, std::uint32_t projectionKind, const DrawData& data,
                          const BlenderAnalysis& blender, const RenderFlagInputs& inputs);

}  // namespace Lantern
