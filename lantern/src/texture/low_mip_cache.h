#pragma once
// The low mip cache file of a pack ("lantern-low-mip-cache.bin"): small versions of the pack's
// images, already in the GPU's format and row layout, shown while the full file streams in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Lantern {

struct LowMipCacheRecord {
    std::uint32_t version = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;  // DXGI numbering
    std::string path;          // forward slashes
    std::vector<std::uint32_t> mipSizes;
    std::vector<std::uint32_t> rowPitches;
    std::vector<std::uint64_t> mipOffsets;  // from the start of the file
    // The format has no render format: the record is stepped over and makes no texture.
    bool unsupportedFormat = false;
};

// Every record of the file in file order, or nothing when any record is not a record (wrong
// magic, a version above 3, sizes the image cannot have) or reaches past the end of the file.
std::optional<std::vector<LowMipCacheRecord>> parseLowMipCache(const std::uint8_t* bytes, std::uint64_t size);

}  // namespace Lantern
