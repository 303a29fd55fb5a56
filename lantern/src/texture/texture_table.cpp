// The texture table. A texture unused for longer than its threshold is evicted, the threshold
// growing with how long it had been in use (8 to 128 frames), so textures of a whole scene
// outlive a short cut while one-off textures go quickly. Evicted textures move to the deletion
// list; the cache deletes them once no frame in flight can still sample them.
#include "lantern/src/texture/texture_table.h"

#include <algorithm>

namespace Lantern {

namespace {

// Both bounds are in frames and clamp the idle time evict demands before a texture goes.
constexpr std::uint64_t kShortestLifetime = 8;
constexpr std::uint64_t kLongestLifetime = 128;

}  // namespace

// The per-index arrays grow together, and only when no freed index is waiting; a reused index has
// its old state overwritten below. A hash that is already present gets a second index: hashMap
// then names the newer one, and the older stays in the LRU list until it is evicted.
void TextureTable::addTexture(std::uint64_t hash, std::uint64_t creationFrame, std::unique_ptr<Texture> texture) {
    std::uint32_t index;
    if (freeIndices.empty()) {
        index = indexCount();
        textures.emplace_back();
        textureSizes.push_back({0.0f, 0.0f, 0.0f});
        replacements.push_back(nullptr);
        replacementSizes.push_back({0.0f, 0.0f, 0.0f});
        halfShifts.push_back(false);
        countedReplacements.push_back(false);
        scales.push_back({1.0f, 1.0f});
        hashes.push_back(0);
        versions.push_back(0);
        creationFrames.push_back(0);
        // end() marks an index without an LRU node; on a std::list it stays valid through
        // insertions and erasures.
        lruNodes.push_back(lruList.end());
    } else {
        index = freeIndices.back();
        freeIndices.pop_back();
    }
    hashMap[hash] = index;
    // The dimensions must be read before the next line moves the texture away.
    textureSizes[index] = {float(texture->width), float(texture->height), 1.0f};
    textures[index] = std::move(texture);
    replacements[index] = nullptr;
    halfShifts[index] = false;
    countedReplacements[index] = false;
    scales[index] = {1.0f, 1.0f};
    hashes[index] = hash;
    creationFrames[index] = creationFrame;
    // Counted up rather than reset, so a reused index shows a version other than the one its
    // previous texture had.
    versions[index]++;
    changeCount++;
    lruList.push_front({index, creationFrame});
    lruNodes[index] = lruList.begin();
}

// An unknown hash is ignored and takes no reference. The replacement must not be null when the
// index already holds one, because its dimensions are read below.
void TextureTable::setReplacement(std::uint64_t hash, Texture* replacement, bool halfShift, bool counted) {
    const auto found = hashMap.find(hash);
    if (found == hashMap.end()) return;
    const std::uint32_t index = found->second;
    // The same pointer again keeps the reference it has, if any: `counted` is not looked at and
    // the version stays.
    if (replacements[index] == replacement) {
        halfShifts[index] = halfShift;
        return;
    }
    // Must run before the pointer and its counted flag are overwritten, since it reads both.
    releaseReplacement(index);
    replacements[index] = replacement;
    halfShifts[index] = halfShift;
    countedReplacements[index] = counted;
    const Texture& cached = *textures[index];
    // A 32x32 texture with a 128x64 replacement gets the scale {4, 2}.
    scales[index] = {float(replacement->width) / float(cached.width),
                     float(replacement->height) / float(cached.height)};
    replacementSizes[index] = {float(replacement->width), float(replacement->height), float(replacement->mipmaps)};
    versions[index]++;
    changeCount++;
    if (counted) replacementMap.takeReference(replacement);
}

bool TextureTable::findTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& index,
                               std::array<float, 2>& scale, std::array<float, 3>& size, bool& replaced,
                               bool& hasMipmaps, bool& halfShift) {
    scale = {1.0f, 1.0f};
    replaced = false;
    hasMipmaps = false;
    halfShift = false;
    const auto found = hashMap.find(hash);
    if (found == hashMap.end()) {
        // Index 0 can also be a real entry, so only the return value tells a miss; `size` is left
        // unwritten.
        index = 0;
        return false;
    }
    index = found->second;
    // With replacements switched off the original's size and scale are reported, while the
    // replacement stays attached for later.
    if (replacementsEnabled && replacements[index] != nullptr) {
        replaced = true;
        scale = scales[index];
        size = replacementSizes[index];
        hasMipmaps = replacements[index]->mipmaps > 1;
        halfShift = halfShifts[index];
    } else {
        size = textureSizes[index];
    }
    // Moving the node to the front keeps the list ordered by last use, provided callers pass
    // frames that do not go backwards.
    if (lruNodes[index] != lruList.end()) lruList.erase(lruNodes[index]);
    lruList.push_front({index, frame});
    lruNodes[index] = lruList.begin();
    return true;
}

// Walks from the least recently used end. Thresholds differ per texture, so one that survives does
// not end the walk: a one-off texture nearer the front may still be due.
bool TextureTable::evict(std::uint64_t frame, std::vector<std::uint64_t>& evictedHashes) {
    evictedHashes.clear();
    auto node = lruList.end();
    while (node != lruList.begin()) {
        --node;
        const std::uint32_t index = node->index;
        const std::uint64_t age = frame - node->lastUseFrame;
        const std::uint64_t lifetime = node->lastUseFrame - creationFrames[index];
        // Created at frame 100 and last used at 130, a texture has a threshold of 30 and goes at
        // frame 160; one used for 2 frames goes after 8 idle frames.
        const std::uint64_t threshold = std::clamp(lifetime, kShortestLifetime, kLongestLifetime);
        if (age >= threshold) {
            const std::uint64_t hash = hashes[index];
            texturesToDelete.push_back(std::move(textures[index]));
            scales[index] = {1.0f, 1.0f};
            hashes[index] = 0;
            creationFrames[index] = 0;
            freeIndices.push_back(index);
            lruNodes[index] = lruList.end();
            // A hash uploaded again while this index still held it maps to the newer index;
            // evicting the older one must leave that mapping alone.
            const auto mapped = hashMap.find(hash);
            if (mapped != hashMap.end() && mapped->second == index) hashMap.erase(mapped);
            evictedHashes.push_back(hash);
            // erase returns the node behind, so the decrement at the top of the loop lands on the
            // next more recent one.
            node = lruList.erase(node);
            releaseReplacement(index);
            replacements[index] = nullptr;
            halfShifts[index] = false;
            continue;
        }
        // Nodes further forward were used in this frame too, and the threshold is at least 8.
        if (age == 0) break;
    }
    return !evictedHashes.empty();
}

void TextureTable::clearReplacements() {
    for (std::uint32_t index = 0; index < indexCount(); index++) {
        if (replacements[index] == nullptr) continue;
        replacements[index] = nullptr;
        halfShifts[index] = false;
        countedReplacements[index] = false;
        versions[index]++;
    }
    changeCount++;
}

// Gives back the reference only if one was counted, and clears the flag so that a second call
// gives back nothing. The pointer itself is left for the caller to overwrite.
void TextureTable::releaseReplacement(std::uint32_t index) {
    if (replacements[index] != nullptr && countedReplacements[index]) {
        replacementMap.releaseTexture(replacements[index]);
    }
    countedReplacements[index] = false;
}

}  // namespace Lantern
