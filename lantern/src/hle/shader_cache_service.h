#pragma once
// What the full sync asks of the raster shaders: a specialized pipeline built for each draw's
// key on the shader cache's own threads, and the wait until the ubershader pipelines exist.
#include "lantern/src/hle/workload_records.h"

namespace Lantern {

class ShaderCacheService {
public:
    virtual ~ShaderCacheService() = default;
    virtual void queueSpecialization(const ShaderKey& key) = 0;
    virtual void waitForUbershaderPipelines() = 0;
};

}  // namespace Lantern
