#pragma once
// The renderer's texture cache. The display-list side hands it every new texture load as a
// hash and a copy of TMEM; its upload thread ("Lantern Texture") uploads and decodes the bytes
// on the GPU in batches and publishes them in the texture table, where the framebuffer renderer
// looks them up. Replacement packs substitute higher-resolution images, read by the stream
// threads ("Lantern Stream") in the background or inside the upload batch. Textures taken out
// of use are deleted only once no frame in flight holds the cache's lock counter.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lantern/src/hle/texture_cache_service.h"
#include "lantern/src/texture/replacement_map.h"
#include "lantern/src/texture/texture.h"
#include "lantern/src/texture/texture_table.h"
#include "render-interface/render_interface.h"

namespace Lantern {

class CommandWorker;
class DecodeProgramService;
class TextureInOutDescriptorSet;
class TextureStreamThread;

struct TMEMUploadRequest {
    std::uint64_t hash = 0;
    std::uint64_t creationFrame = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tlut = 0;
    LoadTile loadTile;
    std::vector<std::uint8_t> bytes;  // a copy of TMEM, or empty
    bool decodeTMEM = false;
};

// A replacement check waiting for the upload thread, tagged with the pack generation it was
// made for so that checks of replaced packs are dropped.
struct ReplacementRequest {
    ReplacementResolvedPath entry;
    std::uint64_t generation = 0;
};

struct TextureStreamRequest {
    std::uint32_t layer = 0;
    std::string path;
    bool preload = false;
    std::shared_ptr<FileSystem> fileSystem;  // the layer's, kept open for the read
    std::uint64_t generation = 0;
};

struct TextureStreamResult {
    std::unique_ptr<Texture> texture;
    std::uint32_t layer = 0;
    std::string path;
    bool preloaded = false;
    std::uint64_t generation = 0;
};

// The push constants of the TMEM decode program.
struct TextureDecodeCB {
    std::uint32_t Resolution[2] = {0, 0};
    std::uint32_t fmt = 0;
    std::uint32_t siz = 0;
    std::uint32_t address = 0;  // bytes
    std::uint32_t stride = 0;   // bytes per row
    std::uint32_t tlut = 0;
    std::uint32_t palette = 0;
};
static_assert(sizeof(TextureDecodeCB) == 32);

class TextureCache final : public TextureCacheService {
public:
    TextureCache(CommandWorker* directWorker, CommandWorker* copyWorker, std::uint32_t streamThreadCount,
                 const DecodeProgramService* decodePrograms);
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Uploads and the lock counter.
    void queueTMEMUpload(std::uint64_t hash, std::uint64_t creationFrame, const std::uint8_t* bytes,
                         std::int32_t bytesCount, std::uint16_t width, std::uint16_t height, std::uint32_t tlut,
                         const LoadTile& loadTile, bool decodeTMEM) override;
    void waitForUploads() override;
    void incrementLock() override;
    void decrementLock() override;

    // The table.
    bool findTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& index, std::array<float, 2>& scale,
                     std::array<float, 3>& size, bool& replaced, bool& hasMipmaps, bool& halfShift);
    bool findTextureIndex(std::uint64_t hash, std::uint64_t frame, std::uint32_t& index);
    Texture* getTexture(std::uint32_t index);
    bool evictUnusedTextures(std::uint64_t frame, std::vector<std::uint64_t>& evictedHashes) override;
    void toggleReplacementsEnabled();
    bool replacementsEnabled();

    // Replacements and the pool.
    bool hasReplacement(std::uint64_t hash) override;
    void getPoolStats(std::uint64_t& used, std::uint64_t& cached, std::uint64_t& limit);
    void setPoolLimit(std::uint64_t bytes);
    // Callers hold textureTableMutex.
    void checkReplacements(std::uint64_t hash, std::uint32_t width, std::uint32_t height, std::uint32_t tlut,
                           const LoadTile& loadTile, const std::vector<std::uint8_t>& bytes, bool decodeTMEM,
                           std::vector<ReplacementRequest>& requests, std::uint64_t hashFilter);
    void reloadReplacements(bool clearPending, std::uint64_t hashFilter);

    // Packs.
    bool loadReplacementDirectory(const ReplacementDirectory& directory);
    bool loadReplacementDirectories(const std::vector<ReplacementDirectory>& directories);
    void unloadReplacementTextures();
    void waitForStreamThreads(bool clearQueue);
    std::uint64_t averageStreamTime();
    std::size_t streamThreadCount() const { return streamThreads.size(); }

    // Editing the database of a single folder pack.
    bool addReplacement(std::uint64_t hash, const std::string& relativePath, ReplacementShift shift);
    void setDefaultOperation(std::uint32_t operation);
    void setDefaultShift(std::uint32_t shift);
    void setReplacementOperation(std::uint64_t hash, ReplacementOperation operation);
    void setReplacementShift(std::uint64_t hash, ReplacementShift shift);
    void updateDatabaseEntry(std::uint64_t hash, const TextureDatabase::Texture& entry);
    void removeUnusedEntries();
    bool saveReplacementDatabase();

    // What the renderer's editor shows, read under the table mutex.
    std::vector<ReplacementDirectory> replacementDirectories();
    // The entry of the last pack layer that maps the hash, when its replacement texture is
    // loaded; a copy, since the stream and upload threads change the layers.
    std::optional<ReplacementResolvedPath> storedReplacement(std::uint64_t hash);
    // The TMEM bytes the cached texture of a hash was decoded from (and the texture counts as
    // used in that frame); none when the hash is not in the table.
    std::optional<std::vector<std::uint8_t>> tmemBytes(std::uint64_t hash, std::uint64_t frame);
    bool databaseEditable();
    TextureDatabase::Configuration databaseConfiguration();
    // Textures taken out of use and not deleted yet.
    std::size_t texturesAwaitingDeletion();

    // Image files and low mip cache files to textures, recorded on the caller's list; the
    // upload buffer goes into the slot and must outlive the list's execution.
    static std::unique_ptr<Texture> loadTextureFromBytes(rhi::RenderDevice* device, rhi::RenderCommandList* commandList,
                                                         const std::uint8_t* bytes, std::uint64_t byteCount,
                                                         std::unique_ptr<rhi::RenderBuffer>& uploadBuffer);
    static bool loadLowMipCache(rhi::RenderDevice* device, rhi::RenderCommandList* commandList,
                                const std::uint8_t* bytes, std::uint64_t byteCount,
                                std::unique_ptr<rhi::RenderBuffer>& uploadBuffer,
                                std::unordered_map<std::string, ReplacementMap::LowMipTexture>& lowMipCache,
                                std::uint64_t& totalMemory);

    // The table, with the replacement map inside it; the framebuffer renderer copies its
    // per-index vectors once per workload with the mutex held. The mutex also guards the lock
    // counter; it is taken before the upload and stream mutexes where two are held.
    TextureTable textureTable;
    std::mutex textureTableMutex;

private:
    friend class TextureStreamThread;
    friend class TextureStreamUploader;
    struct Batch;
    struct Assignment;

    void uploadThreadLoop();
    void processBatch(Batch& batch);
    void registerStreamResults(Batch& batch);
    void recordUploads(Batch& batch);
    void resolveRequests(Batch& batch);
    void recordDecodes(Batch& batch);
    void publishBatch(Batch& batch);
    void unloadLocked();
    // The pack loader's share of its preloads: it takes queued requests as the stream threads
    // do, on lists of its own, until none is left; then it waits for the stream threads.
    void preloadAlongsideStreamThreads();
    std::uint64_t currentGeneration() const { return textureTable.replacementMap.generation; }

    const DecodeProgramService* decodePrograms;
    std::vector<TMEMUploadRequest> uploadQueue;
    std::vector<ReplacementRequest> replacementRequests;
    std::vector<TextureStreamResult> streamResults;
    std::vector<std::unique_ptr<rhi::RenderBuffer>> tmemUploadBuffers;
    std::vector<std::unique_ptr<rhi::RenderBuffer>> replacementUploadBuffers;
    std::vector<std::unique_ptr<TextureInOutDescriptorSet>> decodeDescriptorSets;
    std::mutex uploadMutex;
    std::condition_variable uploadCondition;
    std::condition_variable uploadsDoneCondition;
    std::thread uploadThread;
    std::atomic<bool> uploadThreadRunning{false};
    std::deque<TextureStreamRequest> streamQueue;
    std::mutex streamMutex;
    std::condition_variable streamCondition;
    // Broadcast when the last busy stream thread goes idle with the queue empty.
    std::condition_variable streamIdleCondition;
    std::int32_t activeStreamThreads = 0;
    std::list<std::unique_ptr<TextureStreamThread>> streamThreads;
    std::mutex streamStatsMutex;
    std::uint64_t streamTimeTotal = 0;
    std::uint64_t streamCount = 0;
    CommandWorker* directWorker;
    CommandWorker* copyWorker;
    std::unique_ptr<rhi::RenderCommandList> loaderCommandList;
    std::unique_ptr<rhi::RenderCommandFence> loaderFence;
    std::unique_ptr<rhi::RenderCommandSemaphore> uploadSemaphore;
    std::unique_ptr<rhi::RenderPool> uploadBufferPool;
    std::mutex uploadBufferMutex;
    std::int32_t lockCounter = 0;
    // The upload thread's reusable read buffer for replacements loaded inside a batch.
    std::vector<std::uint8_t> replacementReadBuffer;
};

}  // namespace Lantern
