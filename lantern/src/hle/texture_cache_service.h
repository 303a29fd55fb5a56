#pragma once
// What the render state asks of the texture cache: uploads of TMEM contents keyed by texture
// hash, the wait for them, the use lock held while a frame renders, eviction of textures not
// used for a while, and whether a replacement texture exists for a hash.
#include <cstdint>
#include <vector>

#include "lantern/src/hle/rdp_records.h"

namespace Lantern {

class TextureCacheService {
public:
    virtual ~TextureCacheService() = default;

    // Copies the bytes (4096, or none with a null pointer and a count of 0) into a new upload.
    virtual void queueTMEMUpload(std::uint64_t hash, std::uint64_t creationFrame, const std::uint8_t* bytes,
                                 std::int32_t bytesCount, std::uint16_t width, std::uint16_t height, std::uint32_t tlut,
                                 const LoadTile& loadTile, bool decodeTMEM) = 0;
    virtual void waitForUploads() = 0;
    virtual void incrementLock() = 0;
    virtual void decrementLock() = 0;
    // Lists the hashes of the textures it evicted; true when any were.
    virtual bool evictUnusedTextures(std::uint64_t currentFrame, std::vector<std::uint64_t>& evictedHashes) = 0;
    virtual bool hasReplacement(std::uint64_t hash) = 0;
};

}  // namespace Lantern
