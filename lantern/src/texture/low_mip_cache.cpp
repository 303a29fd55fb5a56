// A low mip cache file is a run of records without a file header: "LOMC", version, size, DXGI
// format, mip count K, path length L, K mip sizes, K row pitches and the path, then each mip
// level's data at the next multiple of 512 bytes from the start of the file. The file comes
// from a pack, so every length is checked before it is used: a record or mip level that would
// reach past the end, or rows that do not fit the level's size, reject the whole file.
#include "lantern/src/texture/low_mip_cache.h"

#include <algorithm>

#include "lantern/src/texture/dds_header.h"
#include "lantern/src/texture/dxgi_formats.h"
#include "render-interface/render_format.h"

namespace Lantern {

namespace {

constexpr std::uint64_t kHeaderSize = 28;
constexpr std::uint64_t kDataAlignment = 512;
constexpr std::uint32_t kLatestVersion = 3;

std::uint32_t readU32(const std::uint8_t* bytes, std::uint64_t offset) {
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

std::uint32_t levelLimit(std::uint32_t width, std::uint32_t height) {
    std::uint32_t largest = std::max(width, height);
    std::uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        levels++;
    }
    return levels;
}

// Whether a mip level's rows, at the record's pitch, fit in its size and can be copied as the
// GPU copy describes them.
bool levelFits(rhi::RenderFormat format, std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
               std::uint32_t size) {
    const std::uint32_t elementSize = rhi::formatElementSize(format);
    const std::uint32_t block = rhi::formatIsBlockCompressed(format) ? 4 : 1;
    const std::uint64_t rowBytes = std::uint64_t((width + block - 1) / block) * elementSize;
    const std::uint64_t rows = (height + block - 1) / block;
    return pitch % elementSize == 0 && pitch >= rowBytes && std::uint64_t(pitch) * (rows - 1) + rowBytes <= size;
}

}  // namespace

std::optional<std::vector<LowMipCacheRecord>> parseLowMipCache(const std::uint8_t* bytes, std::uint64_t size) {
    std::vector<LowMipCacheRecord> records;
    std::uint64_t offset = 0;
    while (offset < size) {
        if (size - offset < kHeaderSize || readU32(bytes, offset) != 0x434D4F4C) return std::nullopt;  // "LOMC"
        LowMipCacheRecord record;
        record.version = readU32(bytes, offset + 4);
        record.width = readU32(bytes, offset + 8);
        record.height = readU32(bytes, offset + 12);
        record.format = readU32(bytes, offset + 16);
        const std::uint32_t mipCount = readU32(bytes, offset + 20);
        const std::uint32_t pathLength = readU32(bytes, offset + 24);
        if (record.version > kLatestVersion) return std::nullopt;
        if (record.width == 0 || record.height == 0 || record.width > kMaximumImageSide ||
            record.height > kMaximumImageSide || mipCount == 0 || mipCount > levelLimit(record.width, record.height)) {
            return std::nullopt;
        }
        const std::uint64_t headerEnd = offset + kHeaderSize + 8ull * mipCount + pathLength;
        if (headerEnd > size) return std::nullopt;
        for (std::uint32_t level = 0; level < mipCount; level++) {
            record.mipSizes.push_back(readU32(bytes, offset + kHeaderSize + 4ull * level));
            record.rowPitches.push_back(readU32(bytes, offset + kHeaderSize + 4ull * (mipCount + level)));
        }
        record.path.assign(reinterpret_cast<const char*>(bytes + offset + kHeaderSize + 8ull * mipCount), pathLength);
        std::replace(record.path.begin(), record.path.end(), '\\', '/');

        const rhi::RenderFormat format = toRenderFormat(record.format);
        record.unsupportedFormat = format == rhi::RenderFormat::UNKNOWN;
        offset = headerEnd;
        for (std::uint32_t level = 0; level < mipCount; level++) {
            offset = (offset + kDataAlignment - 1) / kDataAlignment * kDataAlignment;
            if (offset > size || record.mipSizes[level] > size - offset) return std::nullopt;
            if (!record.unsupportedFormat &&
                !levelFits(format, std::max(record.width >> level, 1u), std::max(record.height >> level, 1u),
                           record.rowPitches[level], record.mipSizes[level])) {
                return std::nullopt;
            }
            record.mipOffsets.push_back(offset);
            offset += record.mipSizes[level];
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace Lantern
