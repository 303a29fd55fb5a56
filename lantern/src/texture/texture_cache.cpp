// The texture cache and its upload thread. Uploads are batched: the thread copies what is
// queued, records one copy submission (TMEM bytes into 1D textures, replacement images loaded
// inside the batch) and one decode submission (TMEM to RGBA on the GPU) chained by a
// semaphore, waits once for the GPU, and publishes the batch in the texture table. Uploads
// leave the queue only once their texture is in the table, so a caller of waitForUploads sees
// every texture it queued.
//
// Packs can be loaded or unloaded while a batch runs. Every piece of work begun for the packs
// carries the pack generation it was begun for, and is dropped when the generation has moved
// on; the batch also holds the lock counter, so that no texture it records is deleted before
// its submissions have finished.
#include "lantern/src/texture/texture_cache.h"

#include <algorithm>
#include <atomic>

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/descriptor_set_definition.h"
#include "lantern/src/common/thread_utilities.h"
#include "lantern/src/hle/tmem_hash.h"
#include "lantern/src/texture/decode_program_service.h"
#include "lantern/src/texture/texture_stream_thread.h"
#include "lantern/src/texture/texture_upload_batch.h"

namespace Lantern {

namespace {

// These two numbers go into the debug names of textures and are shared by every cache in the
// process. They never go down, so they are not counts of live textures.
std::atomic<std::uint64_t> tmemTextureCount{0};
std::atomic<std::uint64_t> decodedTextureCount{0};

}  // namespace

// Builds what the upload thread uses before that thread starts, then starts the stream threads
// last. The copy and direct workers are borrowed, not owned, and have to outlive the cache.
TextureCache::TextureCache(CommandWorker* direct, CommandWorker* copy, std::uint32_t streamThreadCount,
                           const DecodeProgramService* programs)
    : decodePrograms(programs), directWorker(direct), copyWorker(copy) {
    loaderCommandList = copyWorker->commandQueue->createCommandList(rhi::RenderCommandListType::COPY);
    loaderFence = copyWorker->device->createCommandFence();
    uploadSemaphore = directWorker->device->createCommandSemaphore();
    rhi::RenderPoolDesc poolDesc;
    poolDesc.heapType = rhi::RenderHeapType::UPLOAD;
    poolDesc.minBlockCount = 0;
    poolDesc.maxBlockCount = 0;
    poolDesc.useLinearAlgorithm = true;
    poolDesc.allowOnlyBuffers = true;
    uploadBufferPool = directWorker->device->createPool(poolDesc);

    // Set before the thread is created, because uploadThreadLoop returns as soon as it finds the
    // flag false.
    uploadThreadRunning = true;
    uploadThread = std::thread(&TextureCache::uploadThreadLoop, this);

    // Set before the first stream thread exists; set afterwards, it could overwrite a change made
    // by a thread already running.
    activeStreamThreads = std::int32_t(streamThreadCount);
    for (std::uint32_t i = 0; i < streamThreadCount; i++) {
        streamThreads.push_back(std::make_unique<TextureStreamThread>(this));
    }
}

// Stops the threads before releasing what they work with. The stream threads go first, as they
// were given a pointer to this cache. Uploads still queued when the upload thread sees the stop
// flag are abandoned, not finished.
TextureCache::~TextureCache() {
    waitForStreamThreads(true);
    streamThreads.clear();

    // The empty lock of the upload mutex after this store closes a gap: the upload thread may have
    // tested its wait condition just before the store and not be asleep yet. Once the mutex has
    // been taken here, that thread is either waiting, and so gets the notification, or will test
    // the flag again.
    uploadThreadRunning = false;
    { std::lock_guard lock(uploadMutex); }
    uploadCondition.notify_all();
    uploadThread.join();

    // Released by hand because the order matters: members are destroyed in reverse order of
    // declaration, which would free uploadBufferPool before the tmemUploadBuffers that were
    // created from it.
    decodeDescriptorSets.clear();
    tmemUploadBuffers.clear();
    replacementUploadBuffers.clear();
    uploadBufferPool.reset();
    uploadSemaphore.reset();
    loaderFence.reset();
    loaderCommandList.reset();
}

// Copies the bytes on the calling thread, before the mutex is taken, so the caller may reuse its
// memory on return. Null or empty input still queues a request, and the hash still gets a table
// entry, with a one-texel TMEM texture and no decode.
void TextureCache::queueTMEMUpload(std::uint64_t hash, std::uint64_t creationFrame, const std::uint8_t* bytes,
                                   std::int32_t bytesCount, std::uint16_t width, std::uint16_t height,
                                   std::uint32_t tlut, const LoadTile& loadTile, bool decodeTMEM) {
    TMEMUploadRequest request;
    request.hash = hash;
    request.creationFrame = creationFrame;
    request.width = width;
    request.height = height;
    request.tlut = std::int32_t(tlut);
    request.loadTile = loadTile;
    request.decodeTMEM = decodeTMEM;
    if (bytes != nullptr && bytesCount > 0) {
        // The upload buffers hold one TMEM.
        request.bytes.assign(bytes, bytes + std::min<std::uint32_t>(std::uint32_t(bytesCount), kTMEMSize));
    }
    {
        std::lock_guard lock(uploadMutex);
        uploadQueue.push_back(std::move(request));
    }
    uploadCondition.notify_all();
}

// Waits for the whole queue to empty, which includes uploads that other threads add during the
// wait. Pending replacement requests and stream results are not waited for, so a texture may still
// be without its replacement on return.
void TextureCache::waitForUploads() {
    std::unique_lock lock(uploadMutex);
    uploadsDoneCondition.wait(lock, [&] { return uploadQueue.empty(); });
}

void TextureCache::incrementLock() {
    std::lock_guard lock(textureTableMutex);
    lockCounter++;
}

// The list is swapped out under the mutex but destroyed when the function ends, after the mutex is
// released, so freeing textures does not block users of the table. Holds nest: with the counter at
// 2, the first call leaves 1 and deletes nothing, and the second reaches 0 and takes the list.
void TextureCache::decrementLock() {
    TextureDeletionList deleting;
    {
        std::lock_guard lock(textureTableMutex);
        if (--lockCounter == 0) deleting.swap(textureTable.texturesToDelete);
    }
}

bool TextureCache::findTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& index,
                               std::array<float, 2>& scale, std::array<float, 3>& size, bool& replaced,
                               bool& hasMipmaps, bool& halfShift) {
    std::lock_guard lock(textureTableMutex);
    return textureTable.findTexture(hash, frame, index, scale, size, replaced, hasMipmaps, halfShift);
}

bool TextureCache::findTextureIndex(std::uint64_t hash, std::uint64_t frame, std::uint32_t& index) {
    std::array<float, 2> scale;
    std::array<float, 3> size;
    bool replaced, hasMipmaps, halfShift;
    return findTexture(hash, frame, index, scale, size, replaced, hasMipmaps, halfShift);
}

// The mutex is taken twice, since findTextureIndex locks it itself and std::mutex cannot be locked
// again by the same thread. The table may change between the two, so the index and the slot are
// checked again. The result is a copy and stays valid whatever happens to the texture.
std::optional<std::vector<std::uint8_t>> TextureCache::tmemBytes(std::uint64_t hash, std::uint64_t frame) {
    std::uint32_t index = 0;
    if (!findTextureIndex(hash, frame, index)) return std::nullopt;
    std::lock_guard lock(textureTableMutex);
    if (index >= textureTable.indexCount() || textureTable.textures[index] == nullptr) return std::nullopt;
    return textureTable.textures[index]->bytesTMEM;
}

// The pointer is used after the mutex is released, so a caller should be holding the lock counter:
// that keeps a texture taken out of use from being deleted under it. An index past the end or an
// empty slot gives null.
Texture* TextureCache::getTexture(std::uint32_t index) {
    std::lock_guard lock(textureTableMutex);
    return index < textureTable.indexCount() ? textureTable.textures[index].get() : nullptr;
}

bool TextureCache::evictUnusedTextures(std::uint64_t frame, std::vector<std::uint64_t>& evictedHashes) {
    std::lock_guard lock(textureTableMutex);
    return textureTable.evict(frame, evictedHashes);
}

void TextureCache::toggleReplacementsEnabled() {
    std::lock_guard lock(textureTableMutex);
    textureTable.replacementsEnabled = !textureTable.replacementsEnabled;
}

bool TextureCache::replacementsEnabled() {
    std::lock_guard lock(textureTableMutex);
    return textureTable.replacementsEnabled;
}

std::size_t TextureCache::texturesAwaitingDeletion() {
    std::lock_guard lock(textureTableMutex);
    return textureTable.texturesToDelete.size();
}

// Sleeps until there is work or a stop, and a stop wins over work still queued. Everything waiting
// at wake-up becomes one batch; what arrives while it runs is left for the next round.
void TextureCache::uploadThreadLoop() {
    nameCurrentThread("Lantern Texture");
    while (true) {
        Batch batch;
        {
            std::unique_lock lock(uploadMutex);
            uploadCondition.wait(lock, [&] {
                return !uploadThreadRunning || !uploadQueue.empty() || !replacementRequests.empty() ||
                       !streamResults.empty();
            });
            if (!uploadThreadRunning) return;
            // Copied, not moved: the entries stay in the queue until publishBatch erases them, and
            // waitForUploads relies on that to know they are unfinished. The requests and stream
            // results have no such waiter and are moved out.
            batch.uploads = uploadQueue;
            batch.requests = std::move(replacementRequests);
            replacementRequests.clear();
            batch.streamResults = std::move(streamResults);
            streamResults.clear();
        }
        // Called after the upload mutex is released, because it takes the table mutex, which comes
        // first in the lock order.
        incrementLock();
        processBatch(batch);
        decrementLock();
    }
}

// The steps feed each other. Stream results come first, as they turn waiting entries into
// requests; recordUploads adds the requests of the new textures; resolveRequests then handles both
// kinds on the same copy list. A batch that held nothing but outdated stream results ends early,
// without a submission.
void TextureCache::processBatch(Batch& batch) {
    registerStreamResults(batch);
    if (batch.uploads.empty() && batch.requests.empty() && batch.finalBarriers.empty()) return;

    rhi::RenderCommandList* copyList = copyWorker->commandList.get();
    copyList->begin();
    recordUploads(batch);
    resolveRequests(batch);
    copyList->end();
    const rhi::RenderCommandList* copyLists[] = {copyList};
    rhi::RenderCommandSemaphore* semaphore = uploadSemaphore.get();
    // No fence is given here. The decode submission waits for this semaphore, so the one fence
    // wait in recordDecodes covers both submissions. Both are made in every batch that gets this
    // far, which keeps each signal paired with a wait.
    copyWorker->commandQueue->executeCommandLists(copyLists, 1, nullptr, 0, &semaphore, 1, nullptr);

    recordDecodes(batch);
    // Upload buffers and dropped textures may be named by the copy list just executed, so they are
    // freed after recordDecodes has waited for the GPU.
    replacementUploadBuffers.clear();
    batch.dropped.clear();
    publishBatch(batch);
}

// Puts streamed textures into the replacement map and wakes the entries that waited for them. A
// result of an older pack generation is dropped before its layer number is used, since that number
// may now mean another pack.
void TextureCache::registerStreamResults(Batch& batch) {
    if (batch.streamResults.empty()) return;
    std::lock_guard lock(textureTableMutex);
    ReplacementMap& map = textureTable.replacementMap;
    for (TextureStreamResult& result : batch.streamResults) {
        if (result.generation != map.generation || result.layer >= map.waitingRequests.size()) {
            batch.dropped.push_back(std::move(result.texture));
            continue;
        }
        if (map.getLoadedTexture(result.layer, result.path) != nullptr) {
            // Loaded meanwhile by another way (a synchronous load of an entry of another
            // operation); the texture that is loaded stays, as indices may use it.
            batch.dropped.push_back(std::move(result.texture));
        } else {
            Texture* texture = result.texture.get();
            const std::uint64_t memorySize = texture->memorySize;
            map.addLoadedTexture(std::move(result.texture), result.layer, result.path, !result.preloaded);
            // The bytes of a preloaded texture are added to both totals here, as resolveRequests
            // does for its own preloads: one of 1000 bytes raises usedBytes and cachedBytes by
            // 1000 each.
            if (result.preloaded) {
                map.usedBytes += memorySize;
                map.cachedBytes += memorySize;
            }
            batch.finalBarriers.push_back({texture->texture.get(), rhi::RenderTextureLayout::SHADER_READ});
        }
        // Several hashes can wait for the same file, hence the range. Each goes back into the
        // batch as a request of the current generation; resolveRequests then finds the texture
        // loaded and assigns it, in place of a low mip substitute if one was shown. This also runs
        // when the result itself was dropped as a duplicate.
        auto& waiting = map.waitingRequests[result.layer];
        const auto [first, last] = waiting.equal_range(result.path);
        for (auto request = first; request != last; ++request) {
            batch.requests.push_back({request->second, map.generation});
        }
        waiting.erase(first, last);
    }
}

// Index i ties together the upload, its new texture, its upload buffer and its descriptor set,
// here and in recordDecodes. Textures are created and buffers filled in a first pass, so that a
// single barrier call can precede the copies recorded in the second.
void TextureCache::recordUploads(Batch& batch) {
    const std::size_t count = batch.uploads.size();
    rhi::RenderDevice* device = directWorker->device;
    {
        std::lock_guard lock(uploadBufferMutex);
        // Buffers and descriptor sets grow to the largest batch seen and are reused: with 3
        // present and 5 uploads, 2 are added. Reuse relies on recordDecodes waiting for the GPU
        // before the next batch writes to them. Each buffer holds kTMEMSize bytes, the limit
        // queueTMEMUpload puts on a request.
        while (tmemUploadBuffers.size() < count) {
            rhi::RenderBufferDesc desc;
            desc.size = kTMEMSize;
            desc.heapType = rhi::RenderHeapType::UPLOAD;
            tmemUploadBuffers.push_back(uploadBufferPool->createBuffer(desc));
        }
    }
    while (decodeDescriptorSets.size() < count) {
        decodeDescriptorSets.push_back(std::make_unique<TextureInOutDescriptorSet>(device));
    }

    std::vector<rhi::RenderTextureBarrier> copyBarriers;
    for (std::size_t i = 0; i < count; i++) {
        const TMEMUploadRequest& upload = batch.uploads[i];
        auto texture = std::make_unique<Texture>();
        texture->creationFrame = upload.creationFrame;
        texture->format = rhi::RenderFormat::R8_UINT;
        texture->width = std::uint32_t(upload.width);
        texture->height = std::uint32_t(upload.height);
        rhi::RenderTextureDesc desc;
        desc.dimension = rhi::RenderTextureDimension::TEXTURE_1D;
        // One texel per byte, and at least one texel, as a texture cannot have zero width.
        desc.width = upload.bytes.empty() ? 1 : std::uint32_t(upload.bytes.size());
        desc.height = 1;
        desc.format = rhi::RenderFormat::R8_UINT;
        texture->tmem = device->createTexture(desc);
        texture->tmem->setName("Texture Cache TMEM #" + std::to_string(tmemTextureCount++));
        texture->bytesTMEM = upload.bytes;
        texture->loadTile = upload.loadTile;
        texture->tlut = std::uint32_t(upload.tlut);
        texture->decodeTMEM = upload.decodeTMEM;
        if (!upload.bytes.empty()) {
            void* mapped = tmemUploadBuffers[i]->map();
            if (mapped != nullptr) {
                std::copy(upload.bytes.begin(), upload.bytes.end(), static_cast<std::uint8_t*>(mapped));
                tmemUploadBuffers[i]->unmap();
            }
        }
        copyBarriers.push_back({texture->tmem.get(), rhi::RenderTextureLayout::COPY_DEST});
        batch.newTextures.emplace_back(upload.hash, std::move(texture));
    }

    rhi::RenderCommandList* copyList = copyWorker->commandList.get();
    copyList->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, copyBarriers.data(),
                       std::uint32_t(copyBarriers.size()));
    for (std::size_t i = 0; i < count; i++) {
        const TMEMUploadRequest& upload = batch.uploads[i];
        Texture& texture = *batch.newTextures[i].second;
        if (!upload.bytes.empty()) {
            const auto byteCount = std::uint32_t(upload.bytes.size());
            copyList->copyTextureRegion(
                rhi::RenderTextureCopyLocation::Subresource(texture.tmem.get()),
                rhi::RenderTextureCopyLocation::PlacedFootprint(tmemUploadBuffers[i].get(), rhi::RenderFormat::R8_UINT,
                                                                byteCount, 1, 1, byteCount));
        }
        // Collected for the direct worker's list, which recordDecodes records; the copy list does
        // not make this transition.
        batch.decodeBarriers.push_back({texture.tmem.get(), rhi::RenderTextureLayout::SHADER_READ});
        // Without bytes there is nothing to decode: the texture keeps its one-texel TMEM.
        if (upload.decodeTMEM && !upload.bytes.empty()) {
            // From here on the format describes the decoded image instead of the raw bytes. A
            // texture that skips this block keeps R8_UINT and a null `texture`, which is how
            // recordDecodes knows to pass over it.
            texture.format = rhi::RenderFormat::R8G8B8A8_UNORM;
            rhi::RenderTextureDesc desc;
            desc.dimension = rhi::RenderTextureDimension::TEXTURE_2D;
            // A texture of no texels cannot exist; the table still records the size it was given.
            desc.width = std::max<std::uint32_t>(texture.width, 1);
            desc.height = std::max<std::uint32_t>(texture.height, 1);
            desc.format = rhi::RenderFormat::R8G8B8A8_UNORM;
            desc.flags = rhi::RenderTextureFlag::STORAGE | rhi::RenderTextureFlag::UNORDERED_ACCESS;
            texture.texture = device->createTexture(desc);
            texture.texture->setName("Texture Cache RGBA32 #" + std::to_string(decodedTextureCount++));
            TextureInOutDescriptorSet& set = *decodeDescriptorSets[i];
            set.set->setTexture(set.textureIn, texture.tmem.get(), rhi::RenderTextureLayout::SHADER_READ);
            set.set->setTexture(set.textureOut, texture.texture.get(), rhi::RenderTextureLayout::GENERAL);
            batch.decodeBarriers.push_back({texture.texture.get(), rhi::RenderTextureLayout::GENERAL});
        }
        // Held for one texture at a time, so other threads can reach the table between uploads.
        // The requests found are resolved later in this same batch; a filter of 0 lets every hash
        // through.
        std::lock_guard lock(textureTableMutex);
        checkReplacements(batch.newTextures[i].first, texture.width, texture.height, texture.tlut, texture.loadTile,
                          texture.bytesTMEM, texture.decodeTMEM, batch.requests, 0);
    }
}

// Records the decodes and the last transitions, then blocks until the GPU is done. That wait is
// what allows publishBatch to expose the textures and the next batch to reuse the buffers,
// descriptor sets and command lists.
void TextureCache::recordDecodes(Batch& batch) {
    rhi::RenderCommandList* list = directWorker->commandList.get();
    constexpr rhi::RenderBarrierStages stages = rhi::RenderBarrierStage::GRAPHICS | rhi::RenderBarrierStage::COMPUTE;
    list->begin();
    list->barriers(stages, nullptr, 0, batch.decodeBarriers.data(), std::uint32_t(batch.decodeBarriers.size()));
    const ShaderProgram& program = decodePrograms->tmemDecodeProgram();
    for (std::size_t i = 0; i < batch.newTextures.size(); i++) {
        Texture& texture = *batch.newTextures[i].second;
        if (texture.texture == nullptr) continue;
        // Without a pipeline the dispatch is left out, but the texture still gets its final
        // barrier.
        if (program.pipeline != nullptr) {
            TextureDecodeCB constants;
            constants.Resolution[0] = texture.width;
            constants.Resolution[1] = texture.height;
            constants.fmt = texture.loadTile.fmt;
            constants.siz = texture.loadTile.siz;
            // Both loadTile.tmem and loadTile.line count 8-byte words, while the program takes
            // bytes: a tmem of 256 becomes address 2048, and a line of 8 becomes a stride of 64.
            constants.address = std::uint32_t(texture.loadTile.tmem) * 8;
            constants.stride = std::uint32_t(texture.loadTile.line) * 8;
            constants.tlut = texture.tlut;
            constants.palette = texture.loadTile.palette;
            list->setPipeline(program.pipeline.get());
            list->setComputePipelineLayout(program.layout.get());
            list->setComputePushConstants(0, &constants);
            list->setComputeDescriptorSet(decodeDescriptorSets[i]->set.get(), 0);
            // Rounded up so that a partly filled group at the edge is still run: a width of 33
            // gives (33 + 7) / 8 = 5 groups, and a width of 32 gives 4.
            list->dispatch((texture.width + 7) / 8, (texture.height + 7) / 8, 1);
        }
        batch.finalBarriers.push_back({texture.texture.get(), rhi::RenderTextureLayout::SHADER_READ});
    }
    // Besides the decoded textures, this list holds the replacements and low mip substitutes that
    // registerStreamResults and resolveRequests put into the batch, so a batch without a single
    // decode still needs this submission.
    list->barriers(stages, nullptr, 0, batch.finalBarriers.data(), std::uint32_t(batch.finalBarriers.size()));
    list->end();
    const rhi::RenderCommandList* lists[] = {list};
    rhi::RenderCommandSemaphore* semaphore = uploadSemaphore.get();
    directWorker->commandQueue->executeCommandLists(lists, 1, &semaphore, 1, nullptr, 0,
                                                    directWorker->commandFence.get());
    directWorker->commandQueue->waitForCommandFence(directWorker->commandFence.get());
}

// Textures enter the table before the assignments are applied, because an assignment may name a
// hash that is new in this batch. The queue is shortened last, so a thread woken from
// waitForUploads finds its textures in the table.
void TextureCache::publishBatch(Batch& batch) {
    {
        std::lock_guard lock(textureTableMutex);
        for (auto& [hash, texture] : batch.newTextures) {
            // Read before the call: the order in which arguments are evaluated is not fixed, so
            // the pointer could already have been moved from.
            const std::uint64_t creationFrame = texture->creationFrame;
            textureTable.addTexture(hash, creationFrame, std::move(texture));
        }
        const std::uint64_t generation = currentGeneration();
        for (const Assignment& assignment : batch.assignments) {
            // An assignment of packs replaced meanwhile names a texture that is on its way out.
            if (assignment.generation != generation) continue;
            textureTable.setReplacement(assignment.hash, assignment.texture, assignment.halfShift, assignment.counted);
        }
        textureTable.replacementMap.evictOverLimit(textureTable.texturesToDelete);
    }
    {
        std::lock_guard lock(uploadMutex);
        // New uploads are appended at the back, so the batch's entries are still the first ones.
        // If 3 were taken and 2 arrived meanwhile, the first 3 go and 2 remain, and waitForUploads
        // keeps waiting.
        uploadQueue.erase(uploadQueue.begin(), uploadQueue.begin() + std::ptrdiff_t(batch.uploads.size()));
    }
    uploadsDoneCondition.notify_all();
}

// Compares the hash as given with the keys of each layer, without computing older hash versions as
// checkReplacements does. An entry counts even if its texture is not loaded.
bool TextureCache::hasReplacement(std::uint64_t hash) {
    std::lock_guard lock(textureTableMutex);
    const auto& layerMaps = textureTable.replacementMap.layerMaps;
    for (auto layer = layerMaps.rbegin(); layer != layerMaps.rend(); ++layer) {
        if (layer->count(hash) != 0) return true;
    }
    return false;
}

void TextureCache::getPoolStats(std::uint64_t& used, std::uint64_t& cached, std::uint64_t& limit) {
    std::lock_guard lock(textureTableMutex);
    const ReplacementMap& map = textureTable.replacementMap;
    used = map.usedBytes;
    cached = map.cachedBytes;
    limit = map.poolLimit;
}

// Lowering the limit frees nothing by itself; publishBatch applies it when a batch ends.
void TextureCache::setPoolLimit(std::uint64_t bytes) {
    std::lock_guard lock(textureTableMutex);
    textureTable.replacementMap.poolLimit = bytes;
}

// Appends at most one request, for the highest layer that maps the texture, so later packs
// override earlier ones. The hash is worked out once per version in use and then shared by the
// layers of that version. Where an older version cannot be computed, the table's own hash is
// looked up instead.
void TextureCache::checkReplacements(std::uint64_t hash, std::uint32_t width, std::uint32_t height, std::uint32_t tlut,
                                     const LoadTile& loadTile, const std::vector<std::uint8_t>& bytes, bool decodeTMEM,
                                     std::vector<ReplacementRequest>& requests, std::uint64_t hashFilter) {
    const ReplacementMap& map = textureTable.replacementMap;
    if (map.layerMaps.empty()) return;
    std::array<std::uint64_t, kCurrentTMEMHashVersion + 1> versionHashes{};
    std::array<bool, kCurrentTMEMHashVersion + 1> known{};
    for (const std::uint32_t version : map.hashVersions) {
        if (version > kCurrentTMEMHashVersion) continue;
        // Older versions can only be computed from a whole TMEM of a decoded texture.
        const bool computable = decodeTMEM && version < kCurrentTMEMHashVersion && bytes.size() >= kTMEMSize;
        versionHashes[version] = computable ? computeTMEMHash(bytes.data(), loadTile, std::uint16_t(width),
                                                              std::uint16_t(height), tlut, version)
                                            : hash;
        known[version] = true;
    }
    // The test compares before it decrements, so the unsigned index stops cleanly at zero: 3
    // layers are visited as 2, 1, 0.
    for (std::size_t layer = map.layerMaps.size(); layer-- > 0;) {
        const std::uint32_t version = map.layerHashVersions[layer];
        if (version > kCurrentTMEMHashVersion || !known[version]) continue;
        const std::uint64_t versionHash = versionHashes[version];
        // The filter is compared with the layer's version of the hash, not the table's. A mismatch
        // moves on to the next layer, which may use another version.
        if (hashFilter != 0 && hashFilter != versionHash) continue;
        const auto found = map.layerMaps[layer].find(versionHash);
        if (found != map.layerMaps[layer].end()) {
            // The entry is keyed by the layer's version of the hash; the request carries the
            // table's own hash, or a match through an older version would assign nothing.
            ReplacementRequest request{found->second, map.generation};
            request.entry.hash = hash;
            requests.push_back(std::move(request));
            return;
        }
    }
}

// Checks the cached textures against the packs again and leaves the requests to the upload thread.
// This takes the upload mutex alone, while checkReplacements needs the table mutex, so the caller
// has to hold that one on entry, which also keeps the lock order. With clearPending, requests not
// yet taken are discarded; those already in a running batch are not affected.
void TextureCache::reloadReplacements(bool clearPending, std::uint64_t hashFilter) {
    {
        std::lock_guard lock(uploadMutex);
        if (clearPending) replacementRequests.clear();
        for (std::uint32_t index = 0; index < textureTable.indexCount(); index++) {
            const Texture* texture = textureTable.textures[index].get();
            // Slots of the table can be empty, so the index range may have holes.
            if (texture == nullptr) continue;
            checkReplacements(textureTable.hashes[index], texture->width, texture->height, texture->tlut,
                              texture->loadTile, texture->bytesTMEM, texture->decodeTMEM, replacementRequests,
                              hashFilter);
        }
    }
    uploadCondition.notify_all();
}

}  // namespace Lantern
