// Replacement textures are loaded once per (layer, path) and shared by every table index that
// uses them. Indices that are drawn hold a reference; a texture nobody references goes to the
// front of the released list, and when the pool holds more than its limit the least recently
// released ones are evicted (deleted later, once no frame in flight can sample them).
// Preloaded and low-mip textures are never evicted.
#include "lantern/src/texture/replacement_map.h"

#include <xxhash.h>

#include <cstring>

namespace Lantern {

// The layer goes in front as four bytes, lowest first, so the same path in two layers gets two
// keys. Layer 1 with "a.png" hashes nine bytes: 1, 0, 0, 0 and the path.
std::uint64_t ReplacementMap::pathKey(std::uint32_t layer, const std::string& path) {
    std::string bytes(4 + path.size(), '\0');
    for (int i = 0; i < 4; i++) bytes[i] = char((layer >> (8 * i)) & 0xFF);
    std::memcpy(bytes.data() + 4, path.data(), path.size());
    return XXH3_64bits_withSeed(bytes.data(), bytes.size(), 0);
}

// An evictable texture starts unreferenced in the released list, so it can be evicted until
// takeReference is called. One that is not evictable gets no textureEntries record, which makes
// takeReference and releaseTexture ignore it.
void ReplacementMap::addLoadedTexture(std::unique_ptr<Texture> texture, std::uint32_t layer, const std::string& path,
                                      bool evictable) {
    // Taken before the move below empties the unique_ptr.
    Texture* pointer = texture.get();
    const std::uint64_t key = pathKey(layer, path);
    LoadedTexture& entry = loadedTextures[key];
    entry.layer = layer;
    entry.path = path;
    entry.texture = std::move(texture);
    entry.referenceCount = 0;
    entry.released = false;
    if (evictable) {
        releasedList.push_front(pointer);
        entry.releasedPosition = releasedList.begin();
        entry.released = true;
        textureEntries[pointer] = key;
        // cachedBytes counts evictable textures whether referenced or not; usedBytes follows only
        // the referenced ones.
        cachedBytes += pointer->memorySize;
    }
}

Texture* ReplacementMap::getLoadedTexture(std::uint32_t layer, const std::string& path) const {
    const auto found = loadedTextures.find(pathKey(layer, path));
    return found == loadedTextures.end() ? nullptr : found->second.texture.get();
}

void ReplacementMap::takeReference(Texture* texture) {
    const auto found = textureEntries.find(texture);
    if (found == textureEntries.end()) return;
    LoadedTexture& entry = loadedTextures.at(found->second);
    // Only the step from 0 to 1 changes the list and usedBytes; further references just count.
    if (entry.referenceCount++ == 0) {
        if (entry.released) {
            // The stored iterator stays valid while other list elements come and go, so no search
            // is needed.
            releasedList.erase(entry.releasedPosition);
            entry.released = false;
        }
        usedBytes += texture->memorySize;
    }
}

void ReplacementMap::releaseTexture(Texture* texture) {
    const auto found = textureEntries.find(texture);
    if (found == textureEntries.end()) return;
    LoadedTexture& entry = loadedTextures.at(found->second);
    // Without this, an extra release would wrap the unsigned count.
    if (entry.referenceCount == 0) return;
    if (--entry.referenceCount == 0) {
        releasedList.push_front(texture);
        entry.releasedPosition = releasedList.begin();
        entry.released = true;
        usedBytes -= texture->memorySize;
    }
}

void ReplacementMap::evictOverLimit(TextureDeletionList& deletionList) {
    // With a limit of 100, 130 cached and released textures of 20 each, two go: 110, then 90.
    // Referenced textures are not in the list, so the total may stay above the limit.
    while (cachedBytes > poolLimit && !releasedList.empty()) {
        Texture* texture = releasedList.back();
        releasedList.pop_back();
        const auto found = textureEntries.find(texture);
        const std::uint64_t key = found->second;
        textureEntries.erase(found);
        LoadedTexture& entry = loadedTextures.at(key);
        // Forgetting the path lets it be requested again. It must happen before the entry holding
        // that path is erased.
        if (entry.layer < requestedPaths.size()) requestedPaths[entry.layer].erase(entry.path);
        cachedBytes -= texture->memorySize;
        // The texture object lives on in the deletion list; its size was read beforehand.
        deletionList.push_back(std::move(entry.texture));
        loadedTextures.erase(key);
    }
}

// File systems, layer maps, requested paths and the database are left alone; unloadLocked resets
// those itself.
void ReplacementMap::clear(TextureDeletionList& deletionList) {
    for (auto& [key, entry] : loadedTextures) {
        if (entry.texture != nullptr) deletionList.push_back(std::move(entry.texture));
    }
    for (auto& [path, entry] : lowMipCache) {
        if (entry.texture != nullptr) deletionList.push_back(std::move(entry.texture));
    }
    loadedTextures.clear();
    textureEntries.clear();
    releasedList.clear();
    lowMipCache.clear();
    directories.clear();
    hashVersions.clear();
    waitingRequests.clear();
    usedBytes = 0;
    cachedBytes = 0;
    databaseEditable = false;
}

void ReplacementMap::pruneDatabase() {
    const ReplacementLayerMap* firstLayer = layerMaps.empty() ? nullptr : &layerMaps.front();
    std::vector<TextureDatabase::Texture> kept;
    for (const TextureDatabase::Texture& texture : database.textures) {
        // An entry stays if it names a path itself, or if its hash resolved to a file in the first
        // layer.
        bool keep = !texture.path.empty();
        if (!keep && firstLayer != nullptr) {
            const auto found = firstLayer->find(TextureDatabase::stringToHash(texture.hashes.lantern));
            keep = found != firstLayer->end() && !found->second.path.empty();
        }
        if (keep) kept.push_back(texture);
    }
    database.textures = std::move(kept);
    // Positions in the list have shifted, so the lookup by hash is rebuilt.
    database.buildHashMap();
}

}  // namespace Lantern
