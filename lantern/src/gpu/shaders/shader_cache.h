#pragma once

// Turns the shader keys the frames use into specialized raster shaders in the background and
// hands them out by key. It owns the ubershader, which draws every key until its specialized
// shader is published, the parsed specialization sources and a pool of "Lantern Shader"
// threads. Nothing on the frame path waits for a compilation.

#include "lantern/src/gpu/shaders/raster_shader.h"
#include "lantern/src/gpu/shaders/shader_compiler.h"
#include "lantern/src/hle/shader_cache_service.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Lantern {

class ShaderLibrary;

class ShaderCache final : public ShaderCacheService {
public:
    ShaderCache(uint32_t compileThreadCount, uint32_t ubershaderThreadCount);
    ~ShaderCache() override;
    ShaderCache(const ShaderCache&) = delete;
    ShaderCache& operator=(const ShaderCache&) = delete;

    void setup(rhi::RenderDevice* device, rhi::RenderShaderFormat format, const ShaderLibrary* library,
               const rhi::RenderMultisampling& multisampling);
    // A key is compiled at most once between two resets, however often it is queued.
    void queueSpecialization(const ShaderKey& key) override;
    void waitForUbershaderPipelines() override;
    // The published shader of the key, or none (queued, being built, failed or never queued).
    RasterShader* findSpecializedShader(const ShaderKey& key);
    uint32_t specializedShaderCount();
    // Drops the pending keys and returns once every compile thread waits for work.
    void cancelPendingAndWait();
    void reset();

    struct CompileThread {
        ShaderCache* cache = nullptr;
        std::thread thread;
        std::atomic<bool> running{false};
    };

    rhi::RenderDevice* device = nullptr;
    std::unique_ptr<RasterUbershader> ubershader;
    SpecializationModules modules;
    std::mutex setMutex;
    std::unordered_map<uint64_t, bool> queuedSet;
    std::mutex queueMutex;
    std::deque<ShaderKey> pendingQueue;
    int32_t busyCount = 0;
    std::condition_variable queueCondition;
    std::condition_variable idleCondition;
    std::mutex mapMutex;
    std::unordered_map<uint64_t, std::unique_ptr<RasterShader>> compiledMap;
    std::vector<std::unique_ptr<CompileThread>> compileThreads;
    uint32_t compileThreadCount;
    uint32_t ubershaderThreadCount;
    rhi::RenderShaderFormat shaderFormat = rhi::RenderShaderFormat::UNKNOWN;
    std::unique_ptr<DxcShaderCompiler> compiler;
    // What Direct3D 12's specialized shaders link against.
    const RasterLibraryBlobs* rasterLibraries = builtRasterLibraries();
    rhi::RenderMultisampling multisampling;

private:
    void compileThreadLoop(CompileThread* record);
    void build(const ShaderKey& key);
};

}  // namespace Lantern
