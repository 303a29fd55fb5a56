#pragma once

// Draws raster keys on the software GPU with the renderer's raster layout and sets: each key in
// its own pixel column of a one-row target, with its own render parameters, shade colour and
// texture coordinates, through the ubershader, its specialized pipeline or any pipeline given.

#include "lantern/src/common/shader_records.h"
#include "lantern/src/gpu/shaders/raster_descriptor_sets.h"
#include "lantern/src/gpu/shaders/raster_shader.h"
#include "tests/lantern/gpu/lantern_gpu_fixture.h"

#include <array>
#include <memory>
#include <vector>

namespace Lantern::test {

using Rgba8 = std::array<uint8_t, 4>;

struct RasterDraw {
    ShaderKey key;
    RDPParams params = {};
    float shade[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float uv[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};  // texture coordinates at the column's left and right
    float depth = 0.5f;
    const rhi::RenderPipeline* pipeline = nullptr;  // none: the key's ubershader pipeline
};

class RasterHarness {
public:
    explicit RasterHarness(LanternGpuTest& test, rhi::RenderDevice* device, CommandWorker* worker,
                           ShaderLibrary* library);
    ~RasterHarness();

    // A 4x4 RGBA8 texture sampled by tile k (0 or 1), with its tile records.
    void setTexture(uint32_t tile, const std::array<Rgba8, 16>& texels, const RDPTile& rdpTile);
    // Draws every key into its column over the memory colour and depth; returns the pixels.
    std::vector<Rgba8> draw(const std::vector<RasterDraw>& draws, const float memory[4], float memoryDepth = 1.0f);
    // The pipeline state a draw of the key takes from the ubershader.
    const rhi::RenderPipeline* ubershaderPipeline(const ShaderKey& key) const;
    std::unique_ptr<RasterShader> specialize(const ShaderKey& key);

    LanternGpuTest& test;
    rhi::RenderDevice* device;
    CommandWorker* worker;
    ShaderLibrary* library;
    std::unique_ptr<RasterUbershader> ubershader;
    SpecializationModules modules;

private:
    std::unique_ptr<rhi::RenderBuffer> makeBuffer(uint64_t size, rhi::RenderBufferFlags flags,
                                                  rhi::RenderHeapType heap = rhi::RenderHeapType::UPLOAD);

    std::unique_ptr<RasterFrameDescriptorSet> frameSet;
    std::unique_ptr<RasterTexturesDescriptorSet> texturesSet;
    std::unique_ptr<RasterTexturesDescriptorSet> tmemSet;
    std::unique_ptr<RasterDrawDescriptorSet> drawSet;
    std::unique_ptr<rhi::RenderTexture> textures[2];
    std::unique_ptr<rhi::RenderTexture> tmemTexture;
    std::unique_ptr<rhi::RenderTexture> dummyDepth;
    std::unique_ptr<rhi::RenderBuffer> frameParams;
    std::unique_ptr<rhi::RenderBuffer> fbParams;
    std::unique_ptr<rhi::RenderBuffer> tileBuffer;
    std::unique_ptr<rhi::RenderBuffer> gpuTileBuffer;
    RDPTile rdpTiles[2] = {};
    GPUTile gpuTiles[2] = {};
};

}  // namespace Lantern::test
