// The raster shaders sample every texture tile through a GPU tile record: which texture-array
// index holds its texture and how the tile's coordinates map onto it. A tile comes either from
// the texture cache (looked up by its TMEM hash) or from a tile copy of a framebuffer, which
// borrows a texture-array index for the frame: a free index of the texture table first, else
// one past the table's end.

#include "lantern/src/gpu/framebuffers/circuit_glow.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "lantern/src/gpu/framebuffers/framebuffer_renderer.h"
#include "lantern/src/hle/workload_records.h"
#include "lantern/src/texture/texture_cache.h"

#include <array>

namespace Lantern {

namespace {

constexpr uint32_t FlagCopyWithoutReinterpretation = 1u << 0;
constexpr uint32_t FlagCopyOrReplaced = 1u << 1;
constexpr uint32_t FlagTileCopy = 1u << 2;
constexpr uint32_t FlagBound = 1u << 3;
constexpr uint32_t FlagMipmaps = 1u << 4;
constexpr uint32_t FlagHalfShift = 1u << 5;

}  // namespace

// Copy tiles take indices from freeTextureIndices and append to tileTextureBindings and
// tileTextureBarriers, so the order of the tiles decides which index each copy gets. An invalid
// tile leaves its record untouched.
void FramebufferRenderer::setupTextureTiles(const DrawCallTile* tiles, uint32_t count, GPUTile* gpuTiles,
                                            FramebufferManager& framebufferManager, TextureCache* textureCache,
                                            uint64_t frame) {
    for (uint32_t i = 0; i < count; i++) {
        const DrawCallTile& tile = tiles[i];
        if (tile.valid == 0) continue;
        GPUTile& gpu = gpuTiles[i];
        // Drops the bits above the low eight before either path runs. The six flags defined here
        // occupy bits 0 to 5 and are replaced further down.
        gpu.flags &= 0xFF;
        if (tile.fromTileCopy != 0) {
            const auto found = framebufferManager.tileCopies.find(tile.hash);
            // Without the copy, the record keeps its earlier scale, index and dimensions, and no
            // texture index is taken.
            if (found == framebufferManager.tileCopies.end()) continue;
            const TileCopy& copy = found->second;
            // The scale is the copy's size over the tile's own size: a copy 640 wide for a tile
            // with copyWidth 320 gives 2.0. A zero size falls back to 1.0 instead of dividing by
            // zero.
            gpu.tcScale[0] = tile.copyWidth != 0 ? float(copy.width) / float(tile.copyWidth) : 1.0f;
            gpu.tcScale[1] = tile.copyHeight != 0 ? float(copy.height) / float(tile.copyHeight) : 1.0f;
            gpu.ulScale[0] = copy.ulScaleS ? gpu.tcScale[0] : 1.0f;
            gpu.ulScale[1] = copy.ulScaleT ? gpu.tcScale[1] : 1.0f;
            gpu.texelShift[0] = copy.texelShift[0];
            gpu.texelShift[1] = copy.texelShift[1];
            gpu.texelMask[0] = copy.texelMask[0];
            gpu.texelMask[1] = copy.texelMask[1];
            uint32_t index = 0;
            if (!freeTextureIndices.empty()) {
                index = freeTextureIndices.back();
                freeTextureIndices.pop_back();
            } else {
                // Raising the count gives two copies past the end different indices: with
                // textureCount at 50 they get 50 and 51.
                index = textureCount++;
            }
            tileTextureBindings.push_back({copy.texture.get(), index});
            tileTextureBarriers.push_back({copy.texture.get(), rhi::RenderTextureLayout::SHADER_READ});
            gpu.textureIndex = index;
            gpu.textureDimensions[0] = float(copy.textureWidth);
            gpu.textureDimensions[1] = float(copy.textureHeight);
            gpu.textureDimensions[2] = 1.0f;
            gpu.flags &= ~(FlagCopyWithoutReinterpretation | FlagBound | FlagMipmaps);
            gpu.flags |= FlagCopyOrReplaced | FlagTileCopy;
            if (tile.reinterpret == 0) gpu.flags |= FlagCopyWithoutReinterpretation;
            continue;
        }
        if (textureCache == nullptr) continue;
        uint32_t index = 0;
        // The lookup starts from the values already in the record and may change them, so the
        // record's scale and dimensions must be set before this method runs.
        std::array<float, 2> scale = {gpu.tcScale[0], gpu.tcScale[1]};
        std::array<float, 3> size = {gpu.textureDimensions[0], gpu.textureDimensions[1], gpu.textureDimensions[2]};
        bool replaced = false, hasMipmaps = false, halfShift = false;
        textureCache->findTexture(tile.hash, frame, index, scale, size, replaced, hasMipmaps, halfShift);
        gpu.tcScale[0] = scale[0];
        gpu.tcScale[1] = scale[1];
        gpu.ulScale[0] = scale[0];
        gpu.ulScale[1] = scale[1];
        gpu.textureDimensions[0] = size[0];
        gpu.textureDimensions[1] = size[1];
        gpu.textureDimensions[2] = size[2];
        gpu.textureIndex = index;
        // A zero shift and a full mask leave coordinates as they are, and replace what a tile copy
        // may have left in a reused record.
        gpu.texelShift[0] = gpu.texelShift[1] = 0;
        gpu.texelMask[0] = gpu.texelMask[1] = 0xFFFFFFFFu;
        gpu.flags &= ~(FlagCopyWithoutReinterpretation | FlagCopyOrReplaced | FlagTileCopy | FlagBound | FlagMipmaps |
                       FlagHalfShift);
        if (replaced) gpu.flags |= FlagCopyOrReplaced;
        // Overlap is flagged for textures that were not replaced; a replacement suppresses it.
        if (!replaced && tile.overlap != 0) gpu.flags |= FlagBound;
        if (hasMipmaps) gpu.flags |= FlagMipmaps;
        if (halfShift) gpu.flags |= FlagHalfShift;
        // Added last, because the clearing above would otherwise remove any of these bits that
        // share a position with the six flags.
        if (circuitGlowEnabled()) gpu.flags |= circuitGlowFlags(tile.hash);
    }
}

}  // namespace Lantern
