// A pack's low mip cache file goes to the GPU whole: one upload buffer holds the file as it
// is, and every record's levels are copied from it at the offsets and row pitches the file
// stores, so no byte is moved on the CPU. Records of paths that an earlier-read pack already
// gave, and all but the last record of one path, make no texture.
#include <cstring>
#include <unordered_map>

#include "lantern/src/texture/dxgi_formats.h"
#include "lantern/src/texture/low_mip_cache.h"
#include "lantern/src/texture/texture_cache.h"

namespace Lantern {

// Records the GPU commands that fill a pack's low mip textures and adds those textures to the
// caller's map. The bytes are copied to the upload buffer first and then parsed; the chosen
// records yield textures, barriers and copies, gathered in local lists and issued after the loop.
// Both failure returns, for a buffer that cannot be mapped and a file the parser rejects, come
// before that, so they leave the map, the memory total and the command list untouched. The caller
// owns uploadBuffer and must keep it alive until the GPU has executed the command list, because
// the copies read from it then.
bool TextureCache::loadLowMipCache(rhi::RenderDevice* device, rhi::RenderCommandList* commandList,
                                   const std::uint8_t* bytes, std::uint64_t byteCount,
                                   std::unique_ptr<rhi::RenderBuffer>& uploadBuffer,
                                   std::unordered_map<std::string, ReplacementMap::LowMipTexture>& lowMipCache,
                                   std::uint64_t& totalMemory) {
    rhi::RenderBufferDesc bufferDesc;
    bufferDesc.size = byteCount;
    bufferDesc.heapType = rhi::RenderHeapType::UPLOAD;
    uploadBuffer = device->createBuffer(bufferDesc);
    void* mapped = uploadBuffer->map();
    if (mapped == nullptr) return false;
    std::memcpy(mapped, bytes, byteCount);
    uploadBuffer->unmap();

    const std::optional<std::vector<LowMipCacheRecord>> records = parseLowMipCache(bytes, byteCount);
    if (!records) return false;
    std::unordered_map<std::string, std::size_t> lastRecordOf;
    // A later index overwrites an earlier one: if records 0 and 2 share a path, the table holds 2
    // and record 0 is skipped below.
    for (std::size_t index = 0; index < records->size(); index++) lastRecordOf[(*records)[index].path] = index;

    std::vector<rhi::RenderTextureBarrier> barriers;
    std::vector<std::pair<rhi::RenderTextureCopyLocation, rhi::RenderTextureCopyLocation>> copies;
    std::vector<std::pair<std::string, std::unique_ptr<Texture>>> created;
    for (std::size_t index = 0; index < records->size(); index++) {
        const LowMipCacheRecord& record = (*records)[index];
        if (record.unsupportedFormat || lowMipCache.count(record.path) != 0 || lastRecordOf[record.path] != index) {
            continue;
        }
        const rhi::RenderFormat format = toRenderFormat(record.format);
        const auto mipCount = std::uint32_t(record.mipSizes.size());
        auto texture = std::make_unique<Texture>();
        rhi::RenderTextureDesc desc;
        desc.dimension = rhi::RenderTextureDimension::TEXTURE_2D;
        desc.width = record.width;
        desc.height = record.height;
        desc.mipLevels = mipCount;
        desc.format = format;
        texture->texture = device->createTexture(desc);
        texture->format = format;
        texture->width = record.width;
        texture->height = record.height;
        texture->mipmaps = mipCount;
        barriers.push_back({texture->texture.get(), rhi::RenderTextureLayout::COPY_DEST});
        const std::uint32_t elementSize = rhi::formatElementSize(format);
        const std::uint32_t block = rhi::formatIsBlockCompressed(format) ? 4 : 1;
        for (std::uint32_t level = 0; level < mipCount; level++) {
            // The footprint takes its row width in texels, not bytes: with 8-byte 4x4 blocks, a
            // pitch of 256 is 32 blocks, so 128 texels. The parser has already refused pitches
            // that are not a multiple of the element size, so the rounding up changes nothing.
            const std::uint32_t rowWidth = block * ((record.rowPitches[level] + elementSize - 1) / elementSize);
            copies.emplace_back(rhi::RenderTextureCopyLocation::Subresource(texture->texture.get(), level),
                                rhi::RenderTextureCopyLocation::PlacedFootprint(
                                    uploadBuffer.get(), format, std::max(record.width >> level, 1u),
                                    std::max(record.height >> level, 1u), 1, rowWidth, record.mipOffsets[level]));
            texture->memorySize += record.mipSizes[level];
        }
        totalMemory += texture->memorySize;
        created.emplace_back(record.path, std::move(texture));
    }

    // Moving the unique_ptr does not move the texture itself, so the raw pointers held in barriers
    // and copies stay valid.
    for (auto& [path, texture] : created) lowMipCache[path] = {std::move(texture), false};
    // The barriers must precede the copies, which need their destinations in the COPY_DEST layout;
    // the textures are still in it on return.
    commandList->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, barriers.data(), std::uint32_t(barriers.size()));
    for (const auto& [destination, source] : copies) commandList->copyTextureRegion(destination, source);
    return true;
}

}  // namespace Lantern
