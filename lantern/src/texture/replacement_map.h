#pragma once
// The loaded replacement packs: one layer per pack with its file system, resolved entries and
// hash version; the replacement textures loaded so far with their reference counts; and the
// texture pool's accounting, which evicts released textures beyond the pool limit.
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lantern/src/texture/file_system.h"
#include "lantern/src/texture/texture.h"
#include "lantern/src/texture/texture_database.h"

namespace Lantern {

// A pack to load: a folder or a zip archive, and the folder inside the archive that is the
// pack root (empty: the archive root).
struct ReplacementDirectory {
    std::filesystem::path path;
    std::string zipBasePath;
};

using TextureDeletionList = std::vector<std::unique_ptr<Texture>>;

class ReplacementMap {
public:
    struct LoadedTexture {
        std::uint32_t layer = 0;
        std::string path;
        std::unique_ptr<Texture> texture;
        std::uint32_t referenceCount = 0;
        std::list<Texture*>::iterator releasedPosition;
        bool released = false;  // in the released list
    };

    struct LowMipTexture {
        std::unique_ptr<Texture> texture;
        bool transitioned = false;
    };

    using WaitingRequests = std::unordered_multimap<std::string, ReplacementResolvedPath>;

    static std::uint64_t pathKey(std::uint32_t layer, const std::string& path);

    void addLoadedTexture(std::unique_ptr<Texture> texture, std::uint32_t layer, const std::string& path,
                          bool evictable);
    Texture* getLoadedTexture(std::uint32_t layer, const std::string& path) const;
    // A table index began to use the texture (counted assignments only).
    void takeReference(Texture* texture);
    void releaseTexture(Texture* texture);
    void evictOverLimit(TextureDeletionList& deletionList);
    void clear(TextureDeletionList& deletionList);
    void pruneDatabase();

    std::unordered_map<std::uint64_t, LoadedTexture> loadedTextures;
    std::unordered_map<Texture*, std::uint64_t> textureEntries;  // evictable textures -> key
    std::list<Texture*> releasedList;                            // front: most recently released
    std::vector<std::uint32_t> hashVersions;
    std::unordered_map<std::string, LowMipTexture> lowMipCache;
    // Shared, so that a reader outside the table mutex keeps a layer's files open even if the
    // packs are replaced meanwhile.
    std::vector<std::shared_ptr<FileSystem>> layerFileSystems;
    std::vector<ReplacementLayerMap> layerMaps;
    std::vector<std::uint32_t> layerHashVersions;
    std::vector<ReplacementPathSet> requestedPaths;
    std::vector<WaitingRequests> waitingRequests;
    std::vector<ReplacementDirectory> directories;
    std::uint64_t usedBytes = 0;
    std::uint64_t cachedBytes = 0;
    std::uint64_t poolLimit = 0;
    TextureDatabase database;
    bool databaseEditable = false;
    // Grows with every load and unload; work begun for older layers is dropped when it ends.
    std::uint64_t generation = 0;
};

}  // namespace Lantern
