// Stand-in for the shader cache, the raster ubershader and the shader compiler: the thread counts and set-up calls the application makes and what the full sync asks; no raster shader is built and the ubershader pipelines count as ready.
#pragma once

#include "lantern/src/hle/shader_cache_service.h"
#include "render-interface/render_interface.h"

#include <cstdint>

namespace Lantern {

class ShaderLibrary;

class ShaderCache final : public ShaderCacheService {
public:
    ShaderCache(uint32_t compileThreadCount, uint32_t ubershaderThreadCount)
        : compileThreadCount(compileThreadCount), ubershaderThreadCount(ubershaderThreadCount) {}

    void setup(rhi::RenderDevice* device, rhi::RenderShaderFormat format, ShaderLibrary* library,
               const rhi::RenderMultisampling& value) {
        this->device = device;
        shaderFormat = format;
        shaderLibrary = library;
        multisampling = value;
        setupCount++;
    }
    void cancelPendingAndWait() {}
    void reset() {}
    uint32_t specializedShaderCount() const { return 0; }
    // What the full sync asks.
    void queueSpecialization(const ShaderKey&) override {}
    void waitForUbershaderPipelines() override {}

    uint32_t compileThreadCount;
    uint32_t ubershaderThreadCount;
    rhi::RenderDevice* device = nullptr;
    rhi::RenderShaderFormat shaderFormat = rhi::RenderShaderFormat::UNKNOWN;
    ShaderLibrary* shaderLibrary = nullptr;
    rhi::RenderMultisampling multisampling;
    uint32_t setupCount = 0;
};

struct RasterUbershader {
    static void waitForPipelines() {}
};

// The multisampling record for a sample count; sample positions follow the device's support.
inline rhi::RenderMultisampling buildMultisampling(uint32_t sampleCount, bool sampleLocations) {
    rhi::RenderMultisampling multisampling;
    multisampling.sampleCount = sampleCount;
    multisampling.sampleLocationsEnabled = sampleLocations && sampleCount > 1;
    return multisampling;
}

// Generated raster shaders are specialized from precompiled SPIR-V on this build, so there is
// no compiler library to load.
inline bool loadCompilerLibraries() { return true; }

}  // namespace Lantern
