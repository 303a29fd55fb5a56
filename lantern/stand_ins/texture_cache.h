// Stand-in for the texture cache: accepts uploads and holds nothing, so the interpreter runs before the cache exists.
#pragma once
#include "lantern/src/hle/texture_cache_service.h"

namespace Lantern {

class LeastTextureCache final : public TextureCacheService {
public:
    void queueTMEMUpload(std::uint64_t, std::uint64_t, const std::uint8_t*, std::int32_t, std::uint16_t, std::uint16_t,
                         std::uint32_t, const LoadTile&, bool) override {}
    void waitForUploads() override {}
    void incrementLock() override {}
    void decrementLock() override {}
    bool evictUnusedTextures(std::uint64_t, std::vector<std::uint64_t>&) override { return false; }
    bool hasReplacement(std::uint64_t) override { return false; }
};

}  // namespace Lantern
