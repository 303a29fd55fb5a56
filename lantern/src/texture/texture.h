#pragma once
// One texture of the cache: a TMEM load uploaded (and usually decoded to RGBA) on the GPU, or
// a replacement image from a pack.
#include <cstdint>
#include <memory>
#include <vector>

#include "lantern/src/hle/rdp_records.h"
#include "render-interface/render_interface.h"

namespace Lantern {

struct Texture {
    std::uint64_t creationFrame = 0;
    // What is sampled: the RGBA decode of the TMEM bytes, or the replacement's image.
    std::unique_ptr<rhi::RenderTexture> texture;
    // The raw TMEM bytes as a 1D R8_UINT texture (TMEM textures only).
    std::unique_ptr<rhi::RenderTexture> tmem;
    rhi::RenderFormat format = rhi::RenderFormat::UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t tlut = 0;
    LoadTile loadTile;
    std::uint32_t mipmaps = 1;
    // Bytes of a replacement's upload data, which the texture pool counts (0 for TMEM textures).
    std::uint64_t memorySize = 0;
    // Kept so that hashes of older versions can be computed for packs that use them.
    std::vector<std::uint8_t> bytesTMEM;
    bool decodeTMEM = false;

    // Fills the texture from RGBA8 pixels: records a copy from a new upload buffer (put into
    // `uploadBuffer`, which must outlive the list's execution). False when the upload buffer
    // cannot be had.
    bool setRGBA32(rhi::RenderDevice* device, rhi::RenderCommandList* commandList, const std::uint8_t* pixels,
                   std::uint64_t byteCount, std::uint32_t width, std::uint32_t height, std::uint32_t rowLength,
                   std::unique_ptr<rhi::RenderBuffer>& uploadBuffer);
    // Fills the texture from a DDS file with all its mip levels; false for a file that is not
    // one this reader can give a texture for (nothing is created then).
    bool setDDS(rhi::RenderDevice* device, rhi::RenderCommandList* commandList, const std::uint8_t* bytes,
                std::uint64_t byteCount, std::unique_ptr<rhi::RenderBuffer>& uploadBuffer);
};

}  // namespace Lantern
