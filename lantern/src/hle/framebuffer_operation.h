#pragma once

// What the display-list side records for the GPU half to perform on guest images: write the
// guest memory changes into an image's render target, copy a region of an image for sampling
// as a texture, or reinterpret such a copy in another pixel size and format.

#include <cstdint>

namespace Lantern {

// The region of a guest image a TMEM load read; hashed as bytes, so padding stays zero.
struct FramebufferTile {
    uint32_t address = 0;
    uint8_t siz = 0;
    uint8_t fmt = 0;
    uint16_t padding = 0;
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t right = 0;
    uint32_t bottom = 0;
    uint32_t lineWidth = 0;
    uint32_t ditherPattern = 0;

    bool isEmptyRect() const { return left >= right || top >= bottom; }
};
static_assert(sizeof(FramebufferTile) == 32);

struct FramebufferTileHash {
    uint64_t operator()(const FramebufferTile& tile) const;
};

struct FramebufferOperation {
    enum Type : uint32_t { WriteChanges = 1, CreateTileCopy = 2, ReinterpretTile = 3 };

    uint32_t type = 0;
    // WriteChanges and CreateTileCopy.
    uint32_t address = 0;
    uint64_t textureId = 0;  // WriteChanges: the pooled texture holding the converted guest memory
    uint64_t tileId = 0;     // CreateTileCopy
    FramebufferTile tile;
    // ReinterpretTile.
    uint64_t srcTileId = 0;
    uint8_t srcSiz = 0;
    uint8_t srcFmt = 0;
    uint64_t dstTileId = 0;
    uint8_t dstSiz = 0;
    uint8_t dstFmt = 0;
    uint8_t ulScaleS = 0;
    uint8_t ulScaleT = 0;
    uint32_t texelShift[2] = {};
    uint32_t texelMask[2] = {};
    uint64_t tlutHash = 0;
    uint32_t tlutFormat = 0;
};

}  // namespace Lantern
