#pragma once

// Raster pipelines of the draws the display-list interpreter records. The ubershader draws any
// draw from set-up on, reading the draw's combiner and other-mode words from a buffer; a
// specialized shader per shader key (the same words baked in as constants) replaces it once
// the shader cache has built it. This file holds the key, the pipeline state a key implies,
// the pipeline builder both kinds share, and the two kinds themselves.

#include "lantern/src/common/shader_key.h"
#include "lantern/src/gpu/shaders/dxc_interfaces.h"
#include "lantern/src/gpu/shaders/spirv_specializer.h"
#include "render-interface/render_interface.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Lantern {

class DxcShaderCompiler;
class ShaderLibrary;

// Render flag bits the host reads.
namespace RenderFlag {
inline constexpr uint32_t NoNearClip = 1u << 1;
inline constexpr uint32_t CullFront = 1u << 2;
inline constexpr uint32_t SmoothShading = 1u << 3;
inline constexpr uint32_t Color16 = 1u << 29;
}  // namespace RenderFlag

// Fixed-function state of a raster pipeline.
struct RasterPipelineState {
    bool blend = false;
    bool cullFront = false;
    bool noDepthClip = false;
    bool depthTest = false;
    bool depthWrite = false;
    bool coverageAccumulate = false;
    bool color16 = false;
};

// The state a specialized pipeline takes from its key.
RasterPipelineState rasterPipelineStateOf(const ShaderKey& key);
// Whether one blender cycle reads the framebuffer: P = 1 with A != 3, or M = 1 with B != 3.
bool blenderCycleReadsFramebuffer(uint32_t omL, uint32_t cycle);

struct RasterPipelineJob {
    rhi::RenderDevice* device = nullptr;
    const rhi::RenderPipelineLayout* pipelineLayout = nullptr;
    const rhi::RenderShader* vertexShader = nullptr;
    const rhi::RenderShader* pixelShader = nullptr;
    RasterPipelineState state;
    std::vector<rhi::RenderSpecConstant> specConstants;
    rhi::RenderMultisampling multisampling;
};

std::unique_ptr<rhi::RenderPipeline> createRasterPipeline(const RasterPipelineJob& job);
// The vertex input of every raster pipeline: positions, texture coordinates, colours.
const rhi::RenderInputSlot* rasterInputSlots();
const rhi::RenderInputElement* rasterInputElements();
inline constexpr uint32_t RasterInputSlotCount = 3;

rhi::RenderMultisampling buildMultisampling(uint32_t sampleCount, bool sampleLocations);

// The shader cache's ten specialization-module slots; 0, 1, 2, 3, 8 and 9 are filled.
using SpecializationModules = std::array<SpirvSpecializer::Module, 10>;
namespace SpecializationSlot {
inline constexpr uint32_t VertexSmooth = 0;
inline constexpr uint32_t VertexFlat = 1;
inline constexpr uint32_t PixelSmooth = 2;
inline constexpr uint32_t PixelSmoothMultisampled = 3;
inline constexpr uint32_t PixelFlat = 8;
inline constexpr uint32_t PixelFlatMultisampled = 9;
}  // namespace SpecializationSlot

// Parses the six specialization sources into their slots; false when one does not parse.
bool parseSpecializationModules(SpecializationModules& modules);

// Precompiled DXIL libraries that export the raster stage functions the generated entry texts
// call: one vertex library and a pixel library per sample mode.
struct RasterLibraryBlobs {
    std::pair<const void*, size_t> vertex;
    std::pair<const void*, size_t> pixel;
    std::pair<const void*, size_t> pixelMultisampled;
};
// The libraries built into this program; nothing when it was built without a DXIL compiler.
const RasterLibraryBlobs* builtRasterLibraries();

struct LinkedRasterShaders {
    dxc::Reference<dxc::Blob> vertex;
    dxc::Reference<dxc::Blob> pixel;
};
// Compiles the key's two entry texts and links each against its stage's library. Compiler errors
// are thrown; a stage that could not be set up comes back empty.
LinkedRasterShaders linkSpecializedShaders(DxcShaderCompiler& compiler, const ShaderKey& key, bool multisampled,
                                           const RasterLibraryBlobs& libraries);

class RasterShader {
public:
    // Builds the shaders and the pipeline at once. A key whose shaders cannot be made leaves the
    // object without a pipeline; the caller keeps drawing that key with the ubershader.
    RasterShader(rhi::RenderDevice* device, const ShaderKey& key, const rhi::RenderPipelineLayout* pipelineLayout,
                 rhi::RenderShaderFormat shaderFormat, const rhi::RenderMultisampling& multisampling,
                 DxcShaderCompiler* compiler, const SpecializationModules* modules,
                 const RasterLibraryBlobs* libraries = builtRasterLibraries());
    ~RasterShader();

    // The generated entry-point texts of the Direct3D 12 path: (vertex, pixel).
    static std::pair<std::string, std::string> generateShaderText(const ShaderKey& key);

    ShaderKey key;
    rhi::RenderDevice* device = nullptr;
    std::unique_ptr<rhi::RenderPipeline> pipeline;

private:
    void buildFromDxil(const rhi::RenderPipelineLayout* pipelineLayout, const rhi::RenderMultisampling& multisampling,
                       DxcShaderCompiler* compiler, const RasterLibraryBlobs* libraries);
};

class RasterUbershader {
public:
    RasterUbershader(rhi::RenderDevice* device, rhi::RenderShaderFormat shaderFormat,
                     const rhi::RenderMultisampling& multisampling, const ShaderLibrary* shaderLibrary,
                     uint32_t threadCount);
    ~RasterUbershader();
    RasterUbershader(const RasterUbershader&) = delete;
    RasterUbershader& operator=(const RasterUbershader&) = delete;

    const rhi::RenderPipeline* getPipeline(bool depthTest, bool depthWrite, bool coverageAccumulate) const;
    void waitForPipelines();
    // The job lists the creation threads were given (for the thread-count rule).
    static std::vector<std::vector<uint32_t>> jobListsFor(uint32_t threadCount);

    std::array<std::unique_ptr<rhi::RenderPipeline>, 8> pipelines;
    std::unique_ptr<rhi::RenderPipeline> postBlendAddPipeline;
    std::unique_ptr<rhi::RenderPipeline> postBlendSubtractPipeline;
    std::unique_ptr<rhi::RenderPipeline> postBlendSubtractPipeline2;
    std::mutex firstPipelineMutex;
    std::condition_variable firstPipelineCondition;
    bool firstPipelineAttempted = false;
    std::unique_ptr<rhi::RenderPipelineLayout> pipelineLayout;
    std::vector<std::vector<RasterPipelineJob>> jobLists;
    std::vector<std::thread> threads;
    std::unique_ptr<rhi::RenderShader> vertexShader;
    std::unique_ptr<rhi::RenderShader> pixelShader;
    bool threadsJoined = false;

private:
    void pipelineThread(uint32_t listIndex);
    std::vector<std::vector<uint32_t>> jobSlots_;
    std::mutex joinMutex_;
};

}  // namespace Lantern
