#pragma once
// Which textures were already queued for upload (once per distinct TMEM hash), and, while a
// dump folder is set, the texture dumps: every newly seen texture is written with the RDRAM
// bytes it was loaded from and JSON descriptions of how, so that tools can rebuild it and key
// replacements by hash.
#include <cstdint>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "lantern/src/hle/rdp_records.h"

namespace Lantern {

class RenderState;
class TextureCacheService;

class TextureUploadTracker {
public:
    std::uint64_t queueTile(RenderState& state, const LoadTile& tile, TextureCacheService& cache, std::uint64_t frame,
                            std::uint16_t width, std::uint16_t height, std::uint32_t tlut);
    std::uint64_t queueTMEMRange(RenderState& state, const LoadTile& tile, TextureCacheService& cache,
                                 std::uint16_t tmemAddress, std::uint16_t byteCount, std::uint64_t frame,
                                 std::uint16_t width, std::uint16_t height, std::uint32_t tlut);
    void registerHash(RenderState& state, TextureCacheService& cache, std::uint64_t frame, std::uint16_t width,
                      std::uint16_t height, std::uint64_t hash);
    void forgetHashes(const std::vector<std::uint64_t>& hashes);
    // Forgets which textures were dumped, so that starting a dump writes them again.
    void forgetDumps() { dumpedHashes.clear(); }
    void dumpTexture(std::uint64_t hash, RenderState& state, const LoadTile& tile, std::uint16_t width,
                     std::uint16_t height, std::uint32_t tlut);

    // Looked up for every textured draw of a frame and never walked in order.
    std::unordered_set<std::uint64_t> uploadedHashes;
    std::unordered_set<std::uint64_t> dumpedHashes;
};

}  // namespace Lantern
