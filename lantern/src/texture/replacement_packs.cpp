// Loading and unloading replacement packs. A load first unloads, then opens each pack as a
// layer (a file as a zip archive, a folder as a folder), reads its database and low mip cache
// (the last layer first), installs the layers, preloads what the databases ask for (on the stream
// threads and on the loading thread itself) and checks every cached texture against the new
// layers. The table mutex is held throughout, so no
// request for the old layers can be queued once the new ones are being put in place. Pack
// failures are one line on standard error; only a pack that cannot be opened fails the load.
#include <cstdio>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "lantern/src/common/command_worker.h"
#include "lantern/src/texture/file_system_directory.h"
#include "lantern/src/texture/file_system_zip.h"
#include "lantern/src/texture/texture_cache.h"
#include "lantern/src/texture/texture_stream_thread.h"

namespace Lantern {

namespace {

constexpr const char* kDatabaseName = "lantern.json";
constexpr const char* kLowMipCacheName = "lantern-low-mip-cache.bin";
constexpr std::uint32_t kNewestHashVersion = 5;

// The layer's file system, or null after writing why there is none.
std::shared_ptr<FileSystem> openLayer(const ReplacementDirectory& directory, bool& isFolder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(directory.path, error);
    isFolder = false;
    if (std::filesystem::is_regular_file(status)) {
        std::shared_ptr<FileSystem> zip = FileSystemZip::create(directory.path, directory.zipBasePath);
        if (zip == nullptr) std::fprintf(stderr, "Failed to load file system as a pack for replacements.\n");
        return zip;
    }
    if (std::filesystem::is_directory(status)) {
        std::shared_ptr<FileSystem> folder = FileSystemDirectory::create(directory.path);
        if (folder == nullptr) std::fprintf(stderr, "Failed to load file system as a directory for replacements.\n");
        isFolder = true;
        return folder;
    }
    std::fprintf(stderr, "Failed to identify what type of filesystem the path is.\n");
    return nullptr;
}

}  // namespace

bool TextureCache::loadReplacementDirectory(const ReplacementDirectory& directory) {
    return loadReplacementDirectories({directory});
}

bool TextureCache::loadReplacementDirectories(const std::vector<ReplacementDirectory>& directories) {
    std::lock_guard lock(textureTableMutex);
    unloadLocked();
    ReplacementMap& map = textureTable.replacementMap;
    map.directories = directories;

    std::vector<std::shared_ptr<FileSystem>> fileSystems;
    bool editable = false;
    for (const ReplacementDirectory& directory : directories) {
        bool isFolder = false;
        std::shared_ptr<FileSystem> fileSystem = openLayer(directory, isFolder);
        if (fileSystem == nullptr) return false;
        if (isFolder) editable = directories.size() == 1;
        fileSystems.push_back(std::move(fileSystem));
    }

    const std::size_t layerCount = fileSystems.size();
    std::vector<ReplacementLayerMap> layerMaps(layerCount);
    std::vector<ReplacementPathSet> preloadSets(layerCount);
    std::vector<std::uint32_t> layerVersions(layerCount, 0);
    std::set<std::uint32_t> versions;
    std::vector<std::unique_ptr<rhi::RenderBuffer>> lowMipUploads(layerCount);
    std::uint64_t lowMipBytes = 0;
    std::vector<std::uint8_t> bytes;

    loaderCommandList->begin();
    for (std::size_t layer = layerCount; layer-- > 0;) {
        FileSystem& fileSystem = *fileSystems[layer];
        if (loadWholeFile(fileSystem, kDatabaseName, bytes)) {
            // The pack is listed on another thread while its database is parsed; a listing that
            // fails fails where resolving would have listed it.
            std::future<PackImages> images = std::async(std::launch::async | std::launch::deferred,
                                                        [&fileSystem] { return listImages(fileSystem); });
            try {
                const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end());
                TextureDatabase database;
                database.fromJson(document);
                const auto hashVersion = std::uint32_t(database.configuration.hashVersion);
                if (hashVersion <= kNewestHashVersion) {
                    // The stream threads wait for these paths: their processors look the files up.
                    database.resolvePaths(fileSystem, images.get(), std::uint32_t(layer), layerMaps[layer],
                                          preloadSets[layer], std::uint32_t(streamThreads.size() + 1));
                    layerVersions[layer] = hashVersion;
                    versions.insert(hashVersion);
                    if (editable) map.database = std::move(database);
                }
            } catch (const std::exception& error) {
                std::fprintf(stderr, "JSON parsing error: %s\n", error.what());
            }
        }
        if (loadWholeFile(fileSystem, kLowMipCacheName, bytes) &&
            !loadLowMipCache(copyWorker->device, loaderCommandList.get(), bytes.data(), bytes.size(),
                             lowMipUploads[layer], map.lowMipCache, lowMipBytes)) {
            std::fprintf(stderr, "Failed to load low mip cache.\n");
        }
    }
    loaderCommandList->end();
    if (!map.lowMipCache.empty()) {
        const rhi::RenderCommandList* lists[] = {loaderCommandList.get()};
        copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, loaderFence.get());
        copyWorker->commandQueue->waitForCommandFence(loaderFence.get());
        map.usedBytes += lowMipBytes;
        map.cachedBytes += lowMipBytes;
    }
    lowMipUploads.clear();

    map.hashVersions.assign(versions.begin(), versions.end());
    map.layerFileSystems = std::move(fileSystems);
    map.layerMaps = std::move(layerMaps);
    map.layerHashVersions = std::move(layerVersions);
    map.requestedPaths = std::move(preloadSets);
    map.waitingRequests.assign(layerCount, {});
    map.databaseEditable = editable;

    bool queued = false;
    {
        std::lock_guard streamLock(streamMutex);
        for (std::size_t layer = 0; layer < layerCount; layer++) {
            for (const std::string& path : map.requestedPaths[layer]) {
                streamQueue.push_back({std::uint32_t(layer), path, true, map.layerFileSystems[layer], map.generation});
                queued = true;
            }
        }
    }
    if (queued) {
        streamCondition.notify_all();
        preloadAlongsideStreamThreads();
    }
    reloadReplacements(true, 0);
    return true;
}

void TextureCache::preloadAlongsideStreamThreads() {
    // The loader would only wait: it decodes too, so that a machine with few processors (and so
    // a single stream thread) still preloads on all of them.
    TextureStreamBatch batch;
    TextureStreamUploader uploader(*this, copyWorker->device, copyWorker->commandQueue.get());
    while (true) {
        {
            std::lock_guard lock(streamMutex);
            batch.take(streamQueue);
        }
        if (batch.empty()) break;
        uploader.upload(batch);
    }
    uploader.finish();
    waitForStreamThreads(false);
}

void TextureCache::unloadReplacementTextures() {
    std::lock_guard lock(textureTableMutex);
    unloadLocked();
}

void TextureCache::unloadLocked() {
    waitForStreamThreads(true);
    {
        std::lock_guard lock(streamStatsMutex);
        streamTimeTotal = 0;
        streamCount = 0;
    }
    {
        std::lock_guard lock(uploadMutex);
        streamResults.clear();
    }
    ReplacementMap& map = textureTable.replacementMap;
    map.requestedPaths.clear();
    map.waitingRequests.clear();
    // No layer stays: lookups, checks and reads of the old packs end here, and the old archives
    // are closed once no reader holds them any more.
    map.layerFileSystems.clear();
    map.layerMaps.clear();
    map.layerHashVersions.clear();
    map.database = TextureDatabase();
    map.generation++;
    textureTable.clearReplacements();
    map.clear(textureTable.texturesToDelete);
}

void TextureCache::waitForStreamThreads(bool clearQueue) {
    std::unique_lock lock(streamMutex);
    if (clearQueue) streamQueue.clear();
    streamIdleCondition.wait(lock, [&] { return streamQueue.empty() && activeStreamThreads <= 0; });
}

std::uint64_t TextureCache::averageStreamTime() {
    std::lock_guard lock(streamStatsMutex);
    return streamTimeTotal == 0 ? 0 : streamTimeTotal / streamCount;
}

}  // namespace Lantern
