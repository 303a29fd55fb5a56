#pragma once
// The hash-to-index table of cached textures. Indices are small and reused, so the renderer can
// keep per-index state in flat arrays and notice changes through per-index versions; an LRU
// list by frame of last use decides which textures are evicted. Only touched with the cache's
// table mutex held.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lantern/src/texture/replacement_map.h"
#include "lantern/src/texture/texture.h"

namespace Lantern {

class TextureTable {
public:
    struct LruNode {
        std::uint32_t index = 0;
        std::uint64_t lastUseFrame = 0;
    };

    void addTexture(std::uint64_t hash, std::uint64_t creationFrame, std::unique_ptr<Texture> texture);
    void setReplacement(std::uint64_t hash, Texture* replacement, bool halfShift, bool counted);
    bool findTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& index, std::array<float, 2>& scale,
                     std::array<float, 3>& size, bool& replaced, bool& hasMipmaps, bool& halfShift);
    bool evict(std::uint64_t frame, std::vector<std::uint64_t>& evictedHashes);
    // Takes every replacement off the table's indices (the packs are being unloaded).
    void clearReplacements();
    std::uint32_t indexCount() const { return static_cast<std::uint32_t>(textures.size()); }

    std::unordered_map<std::uint64_t, std::uint32_t> hashMap;
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<std::array<float, 3>> textureSizes;
    std::vector<Texture*> replacements;
    std::vector<std::array<float, 3>> replacementSizes;
    std::vector<bool> halfShifts;
    std::vector<bool> countedReplacements;
    std::vector<std::array<float, 2>> scales;
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint32_t> freeIndices;
    std::vector<std::uint32_t> versions;
    std::vector<std::uint64_t> creationFrames;
    std::int32_t changeCount = 0;
    std::list<LruNode> lruList;  // front: most recently used
    std::vector<std::list<LruNode>::iterator> lruNodes;
    TextureDeletionList texturesToDelete;
    ReplacementMap replacementMap;
    bool replacementsEnabled = true;

private:
    void releaseReplacement(std::uint32_t index);
};

}  // namespace Lantern
