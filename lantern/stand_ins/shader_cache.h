// Stand-in for the raster shader cache and ubershader: no specialization is built and the ubershader pipelines count as ready.
#pragma once
#include "lantern/src/hle/shader_cache_service.h"

namespace Lantern {

class LeastShaderCache final : public ShaderCacheService {
public:
    void queueSpecialization(const ShaderKey&) override {}
    void waitForUbershaderPipelines() override {}
};

}  // namespace Lantern
