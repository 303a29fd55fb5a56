// Keys are identified by their 64-bit hash only. The full sync queues every key of a frame;
// a set of queued hashes keeps each from being built twice, the compile threads take keys in
// order and publish each shader in the compiled map, which the framebuffer renderer looks up
// per draw. A key whose shader cannot be built is not published, so its draws keep using the
// ubershader. Waiting for the threads to be idle blocks on a condition instead of spinning.

#include "lantern/src/gpu/shaders/shader_cache.h"

#include "lantern/src/common/thread_utilities.h"

#include <cstdio>
#include <exception>
#include <string>

namespace Lantern {

namespace {

// A compiler's error text runs over several lines; the report of a failed key keeps to one, its
// lines joined by " / ".
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    std::string joined;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            joined += " / ";
        } else {
            joined += c;
        }
    }
    return joined;
}

}  // namespace

ShaderCache::ShaderCache(uint32_t compileCount, uint32_t ubershaderCount)
    : compileThreadCount(compileCount), ubershaderThreadCount(ubershaderCount) {
    compiler = std::make_unique<DxcShaderCompiler>();
    busyCount = int32_t(compileThreadCount);
    for (uint32_t i = 0; i < compileThreadCount; i++) {
        auto record = std::make_unique<CompileThread>();
        record->cache = this;
        record->running = true;
        record->thread = std::thread(&ShaderCache::compileThreadLoop, this, record.get());
        compileThreads.push_back(std::move(record));
    }
}

ShaderCache::~ShaderCache() {
    for (auto& record : compileThreads) {
        {
            std::lock_guard lock(queueMutex);
            record->running = false;
        }
        queueCondition.notify_all();
        record->thread.join();
        record.reset();
    }
    compileThreads.clear();
    compiler.reset();
    {
        std::lock_guard lock(mapMutex);
        compiledMap.clear();
    }
    queuedSet.clear();
    pendingQueue.clear();
    ubershader.reset();
}

void ShaderCache::setup(rhi::RenderDevice* renderDevice, rhi::RenderShaderFormat format, const ShaderLibrary* library,
                        const rhi::RenderMultisampling& record) {
    device = renderDevice;
    shaderFormat = format;
    multisampling = record;
    auto replacement =
        std::make_unique<RasterUbershader>(device, format, multisampling, library, ubershaderThreadCount);
    ubershader = std::move(replacement);
    if (format == rhi::RenderShaderFormat::SPIRV && !parseSpecializationModules(modules)) {
        std::fprintf(stderr, "The raster specialization sources could not be parsed; draws use the ubershader.\n");
    }
}

void ShaderCache::queueSpecialization(const ShaderKey& key) {
    {
        std::lock_guard lock(setMutex);
        bool& queued = queuedSet[key.hash()];
        if (queued) return;
        queued = true;
    }
    {
        std::lock_guard lock(queueMutex);
        pendingQueue.push_back(key);
    }
    queueCondition.notify_all();
}

void ShaderCache::waitForUbershaderPipelines() {
    if (ubershader != nullptr) ubershader->waitForPipelines();
}

RasterShader* ShaderCache::findSpecializedShader(const ShaderKey& key) {
    const uint64_t hash = key.hash();
    std::lock_guard lock(mapMutex);
    const auto found = compiledMap.find(hash);
    return found == compiledMap.end() ? nullptr : found->second.get();
}

uint32_t ShaderCache::specializedShaderCount() {
    std::lock_guard lock(mapMutex);
    return uint32_t(compiledMap.size());
}

void ShaderCache::cancelPendingAndWait() {
    std::unique_lock lock(queueMutex);
    pendingQueue.clear();
    idleCondition.wait(lock, [&] { return busyCount <= 0; });
}

void ShaderCache::reset() {
    {
        std::lock_guard lock(mapMutex);
        compiledMap.clear();
    }
    std::lock_guard lock(setMutex);
    queuedSet.clear();
}

void ShaderCache::build(const ShaderKey& key) {
    std::unique_ptr<RasterShader> shader;
    try {
        const rhi::RenderPipelineLayout* layout = ubershader != nullptr ? ubershader->pipelineLayout.get() : nullptr;
        shader = std::make_unique<RasterShader>(device, key, layout, shaderFormat, multisampling, compiler.get(),
                                                &modules, rasterLibraries);
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "The specialized shader of key %016llx could not be built (%s); its draws keep the ubershader.\n",
                     static_cast<unsigned long long>(key.hash()), oneLine(error.what()).c_str());
        return;
    }
    if (shader->pipeline == nullptr) {
        std::fprintf(stderr,
                     "The specialized shader of key %016llx could not be built; its draws keep the ubershader.\n",
                     static_cast<unsigned long long>(key.hash()));
        return;
    }
    std::lock_guard lock(mapMutex);
    compiledMap[key.hash()] = std::move(shader);
}

void ShaderCache::compileThreadLoop(CompileThread* record) {
    nameCurrentThread("Lantern Shader");
    applyThreadPriority(0);
    while (record->running) {
        ShaderKey key;
        bool hasKey = false;
        {
            std::unique_lock lock(queueMutex);
            busyCount--;
            if (busyCount <= 0) idleCondition.notify_all();
            queueCondition.wait(lock, [&] { return !record->running || !pendingQueue.empty(); });
            busyCount++;
            if (!pendingQueue.empty()) {
                key = pendingQueue.front();
                pendingQueue.pop_front();
                hasKey = true;
            }
        }
        if (hasKey) build(key);
    }
}

}  // namespace Lantern
