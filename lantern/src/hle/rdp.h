#pragma once
// The emulated display processor as the display-list handlers see it: TMEM and its eight tile
// descriptors, the texture, colour and depth images, the colours, combiner, other mode and
// scissor with the stacks of the extended commands, and the drawing of rectangles and raw
// triangles into the draw call under construction. Texture loads are recorded, not copied:
// the full sync replays them into TMEM (rdp_loads.cpp).
#include <cstdint>
#include <vector>

#include "lantern/src/hle/rdp_records.h"
#include "lantern/src/hle/subpixel_rect.h"

namespace Lantern {

class RenderState;
struct GBI;

// Screen-edge alignment of rectangles and scissors. An origin below 2048 moves an x coordinate
// by colour-image width x origin / 1024 pixels (0 left edge, 1024 right edge); 2048 or more
// leaves it alone. Offsets and limits are in quarter pixels.
struct OriginRecord {
    std::uint16_t leftOrigin = 2048;
    std::uint16_t rightOrigin = 2048;
    std::int32_t ulxOffset = 0;
    std::int32_t ulyOffset = 0;
    std::int32_t lrxOffset = 0;
    std::int32_t lryOffset = 0;
    std::int32_t minX = INT32_MIN;
    std::int32_t minY = INT32_MIN;
    std::int32_t maxX = INT32_MAX;
    std::int32_t maxY = INT32_MAX;
};

// A stack of up to 16 entries whose depth starts at 1 and names the current entry.
template <typename T>
struct RDPStack {
    static constexpr std::uint32_t kCapacity = 16;
    T entries[kCapacity] = {};
    std::uint32_t depth = 1;

    T& current() { return entries[depth - 1]; }
    const T& current() const { return entries[depth - 1]; }
    bool push() {
        if (depth >= kCapacity) return false;
        entries[depth] = entries[depth - 1];
        ++depth;
        return true;
    }
    bool pop() {
        if (depth < 2) return false;
        --depth;
        return true;
    }
};

struct Color4 {
    float v[4] = {};
};
struct PrimColor {
    Color4 color;
    float lodFraction = 0.0f;  // value / 256
    float lodMinimum = 0.0f;   // value / 32
    std::uint8_t rawFraction = 0;
    std::uint8_t rawMinimum = 0;
};
struct PrimDepth {
    float z = 0.0f;
    float dz = 0.0f;
};
struct ScissorEntry {
    SubpixelRect rect;
    std::uint8_t mode = 0;
};

class RDP {
public:
    static constexpr std::uint32_t kTMEMWords = 512;

    explicit RDP(RenderState* state);

    void reset();
    // The per-frame state the full sync resets: origin records, extended draw flags, rectangle mode.
    void resetPerFrame();
    void bindCommandTable(const GBI* table) { commandTable_ = table; }
    const GBI* commandTable() const { return commandTable_; }
    std::uint32_t commandLength(std::uint32_t id) const { return commandLengths_[id & 0xFF]; }

    // Setters.
    void setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);
    void setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);
    void setDepthImage(std::uint32_t address);
    void setTile(std::uint8_t tile, std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmem,
                 std::uint8_t palette, std::uint8_t cmt, std::uint8_t cms, std::uint8_t maskt, std::uint8_t masks,
                 std::uint8_t shiftt, std::uint8_t shifts);
    void setTileSize(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt);
    void setOtherMode(std::uint32_t high, std::uint32_t low);
    void setCombine(std::uint64_t combine);
    void setFillColor(std::uint32_t color);
    void setBlendColor(std::uint32_t color);
    void setFogColor(std::uint32_t color);
    void setEnvColor(std::uint32_t color);
    void setPrimColor(std::uint8_t lodMinimum, std::uint8_t lodFraction, std::uint32_t color);
    void setPrimDepth(std::uint16_t z, std::uint16_t dz);
    void setKeyGB(std::uint8_t centerG, std::uint8_t scaleG, std::uint8_t centerB, std::uint8_t scaleB);
    void setKeyR(std::uint8_t centerR, std::uint8_t scaleR);
    void setConvert(std::int32_t k0, std::int32_t k1, std::int32_t k2, std::int32_t k3, std::int32_t k4,
                    std::int32_t k5);
    void setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry);
    void setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry,
                    const OriginRecord& origin);
    void setRectAlign(const OriginRecord& origin) { rectOrigin = origin; }
    void setScissorAlign(const OriginRecord& origin) { scissorOrigin = origin; }
    void setExtendedFlags(std::uint32_t mask, std::uint32_t bits);
    void setRectMode(std::uint8_t mode) { rectMode = mode; }
    void setTileReplacementHash(std::uint8_t tile, std::uint64_t hash);
    void clearTileReplacementHash(std::uint8_t tile) { setTileReplacementHash(tile, 0); }

    // Loads: recorded in the workload while display lists run, replayed into TMEM at full sync.
    void loadBlock(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t dxt);
    void loadTile(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt);
    void loadTLUT(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt);
    void replayLoad(const LoadOperation& load);

    // Drawing.
    void drawTexRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                     std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip);
    void drawTexRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                     std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip,
                     const OriginRecord& origin);
    void fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry);
    void fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, const OriginRecord& origin);
    void drawTris(std::uint32_t count, const float* positions, const float* texcoords, const float* colors,
                  std::uint8_t tile, std::uint8_t levels);
    // Starts a new framebuffer pair when the colour or depth image changed since the last draw.
    void checkFramebufferPair();
    // Grows the sampled bounds of the draw's texture tiles by one texture coordinate (texels).
    void extendTextureBounds(float s, float t);
    // The same for a triangle's three corners, given as (s, t) pairs, in one pass over the tiles.
    void extendTextureBounds(const float* const corners[3]);

    // Extended stacks.
    void pushScissor();
    void popScissor();
    void pushCombine();
    void popCombine();
    void pushEnvColor();
    void popEnvColor();
    void pushBlendColor();
    void popBlendColor();
    void pushFogColor();
    void popFogColor();
    void pushFillColor();
    void popFillColor();
    void pushPrimColor();
    void popPrimColor();

    SubpixelRect scissorRect() const { return scissorStack.current().rect; }
    std::uint32_t otherModeH() const { return otherModeHigh; }
    std::uint32_t otherModeL() const { return otherModeLow; }

    RenderState* state;
    std::uint8_t tmem[kTMEMSize] = {};
    TextureImage texture;
    LoadTile tiles[8];
    std::uint64_t tileReplacementHashes[8] = {};
    struct ColorImage {
        std::uint32_t address = 0;
        std::uint8_t fmt = 0;
        std::uint8_t siz = 0;
        std::uint16_t width = 0;
        std::uint8_t changed = 0;
    } colorImage;
    struct DepthImage {
        std::uint32_t address = 0;
        std::uint8_t changed = 0;
    } depthImage;
    OriginRecord rectOrigin;
    OriginRecord scissorOrigin;
    std::uint8_t rectMode = 0;
    std::uint16_t scissorLeftOrigins[17] = {};
    std::uint16_t scissorRightOrigins[17] = {};
    std::uint32_t extendedFlags = 0;
    LoadOperation tmemLoads[kTMEMWords];
    std::uint32_t otherModeLow = 0;
    std::uint32_t otherModeHigh = 0;
    RDPStack<std::uint64_t> combineStack;
    RDPStack<Color4> envColorStack;
    RDPStack<PrimColor> primColorStack;
    RDPStack<PrimDepth> primDepthStack;
    RDPStack<Color4> blendColorStack;
    RDPStack<Color4> fogColorStack;
    RDPStack<std::uint32_t> fillColorStack;
    RDPStack<ScissorEntry> scissorStack;
    std::int32_t convertK[6] = {};
    float keyCenter[4] = {};
    float keyScale[4] = {};
    std::uint32_t partialFill = 0;
    std::uint32_t partialRemaining = 0;
    std::uint8_t partialBuffer[256] = {};
    std::vector<float> triPositions;
    std::vector<float> triTexcoords;
    std::vector<float> triColors;

private:
    struct LoadGeometry;
    LoadGeometry loadGeometry(LoadType type, const LoadTile& tile, const TextureImage& image, std::uint16_t uls,
                              std::uint16_t ult, std::uint16_t lrs, std::uint32_t lrtOrDxt, bool replay) const;
    void recordLoad(LoadType type, std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                    std::uint32_t lrtOrDxt);
    void checkLoadAgainstPair(std::uint32_t start, std::uint32_t end);
    void replayTile(const LoadOperation& load);
    void replayBlock(const LoadOperation& load);
    void replayTLUT(const LoadOperation& load);
    void markTexture();
    // Widens the current draw call's valid tiles' sampled bounds to take in the given texels.
    void growTileBounds(std::int32_t lowS, std::int32_t lowT, std::int32_t highS, std::int32_t highT);
    void setTextureTileForRectangle(std::uint8_t tile);
    void drawRectangle(SubpixelRect rect, std::uint8_t tile, std::int16_t s, std::int16_t t, std::int16_t dsdx,
                       std::int16_t dtdy, bool flip, bool textured, const OriginRecord& origin);
    std::int32_t alignX(std::int32_t x, std::uint16_t origin) const;

    const GBI* commandTable_ = nullptr;
    std::uint8_t commandLengths_[256] = {};
};

}  // namespace Lantern
