// How the upload batch turns replacement requests into replacements. A texture already loaded
// is assigned at once; a streamed one is queued for the stream threads and shows its low mip
// substitute (or its TMEM decode) until it arrives; the other operations read and decode the
// file inside the batch. The table mutex is released while a file is read, so the read keeps
// its own hold on the layer's file system and its result is dropped if the packs changed.
#include <mutex>

#include "lantern/src/common/command_worker.h"
#include "lantern/src/texture/texture_cache.h"
#include "lantern/src/texture/texture_upload_batch.h"

namespace Lantern {

void TextureCache::resolveRequests(Batch& batch) {
    ReplacementMap& map = textureTable.replacementMap;
    std::unique_lock lock(textureTableMutex);
    for (const ReplacementRequest& request : batch.requests) {
        const ReplacementResolvedPath& entry = request.entry;
        if (request.generation != map.generation || entry.layer >= map.layerFileSystems.size()) continue;
        const bool halfShift = entry.resolvedShift == ReplacementShift::Half;
        const bool counted = entry.resolvedOperation != ReplacementOperation::Preload;

        if (Texture* loaded = map.getLoadedTexture(entry.layer, entry.path)) {
            batch.assignments.push_back({entry.hash, loaded, halfShift, counted, map.generation});
            continue;
        }

        if (entry.resolvedOperation == ReplacementOperation::Stream) {
            Texture* substitute = nullptr;
            const auto lowMip = map.lowMipCache.find(entry.path);
            if (lowMip != map.lowMipCache.end() && lowMip->second.texture != nullptr) {
                substitute = lowMip->second.texture.get();
                if (!lowMip->second.transitioned) {
                    batch.finalBarriers.push_back({substitute->texture.get(), rhi::RenderTextureLayout::SHADER_READ});
                    lowMip->second.transitioned = true;
                }
            }
            if (map.requestedPaths[entry.layer].insert(entry.path).second) {
                {
                    std::lock_guard streamLock(streamMutex);
                    streamQueue.push_back(
                        {entry.layer, entry.path, false, map.layerFileSystems[entry.layer], map.generation});
                }
                streamCondition.notify_all();
            }
            map.waitingRequests[entry.layer].emplace(entry.path, entry);
            if (substitute != nullptr) {
                batch.assignments.push_back({entry.hash, substitute, halfShift, false, map.generation});
            }
            continue;
        }

        // Preload (not loaded yet), Stall and Auto: read and decode now.
        const std::shared_ptr<FileSystem> fileSystem = map.layerFileSystems[entry.layer];
        const std::uint64_t generation = map.generation;
        lock.unlock();
        const bool read = loadWholeFile(*fileSystem, entry.path, replacementReadBuffer);
        std::unique_ptr<Texture> texture;
        if (read) {
            std::unique_ptr<rhi::RenderBuffer>& slot = replacementUploadBuffers.emplace_back();
            texture = loadTextureFromBytes(copyWorker->device, copyWorker->commandList.get(),
                                           replacementReadBuffer.data(), replacementReadBuffer.size(), slot);
        }
        lock.lock();
        if (texture == nullptr) continue;
        if (map.generation != generation) {
            batch.dropped.push_back(std::move(texture));
            continue;
        }
        if (Texture* loaded = map.getLoadedTexture(entry.layer, entry.path)) {
            batch.dropped.push_back(std::move(texture));
            batch.assignments.push_back({entry.hash, loaded, halfShift, counted, generation});
            continue;
        }
        Texture* pointer = texture.get();
        const bool preload = entry.resolvedOperation == ReplacementOperation::Preload;
        map.addLoadedTexture(std::move(texture), entry.layer, entry.path, !preload);
        if (preload) {
            map.usedBytes += pointer->memorySize;
            map.cachedBytes += pointer->memorySize;
        }
        batch.finalBarriers.push_back({pointer->texture.get(), rhi::RenderTextureLayout::SHADER_READ});
        batch.assignments.push_back({entry.hash, pointer, halfShift, counted, generation});
    }
}

}  // namespace Lantern
