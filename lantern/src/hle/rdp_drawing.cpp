// Rectangles and raw triangles. Each rectangle becomes one draw call of two triangles in the
// pair's rectangle projection: six vertices in a unit layout that the GPU side places on the
// recorded rectangle, with texture coordinates from the command's s, t and steps. Screen-edge
// alignment moves rectangles anchored to the left or right edge of the colour image. Raw RDP
// triangles are rebuilt from their edges and kept as positions, texture coordinates and colours.
#include <algorithm>
#include <cmath>

#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"

namespace Lantern {

namespace {

constexpr std::uint32_t kCopyMode = 2;
constexpr std::uint32_t kFillOrCopyBit = 1u << 21;

std::uint32_t cycleTypeOf(std::uint32_t otherModeHigh) { return (otherModeHigh >> 20) & 3; }

std::int32_t wrap25(std::int64_t value) {
    const std::uint32_t bits = static_cast<std::uint32_t>(value) & 0x1FFFFFF;
    return (bits & 0x1000000) != 0 ? static_cast<std::int32_t>(bits) - 0x2000000 : static_cast<std::int32_t>(bits);
}

// A texture coordinate `distance` pixels along an axis with the given step (s5.10), in 10.5.
std::int32_t stepCoordinate(std::int32_t start, std::int32_t distance, std::int32_t step) {
    const std::int64_t product = static_cast<std::int64_t>(distance) * step;
    return wrap25(start + ((static_cast<std::uint32_t>(product) & 0x3FFFFFFF) >> 5));
}

std::int32_t saturateToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Toward zero, saturated; NaN gives 0.
[[gnu::always_inline]] inline std::int32_t truncateToInt(float value) {
    if (value > -2147483520.0f && value < 2147483520.0f) return static_cast<std::int32_t>(value);
    return value > 0.0f ? INT32_MAX : value < 0.0f ? INT32_MIN : 0;
}

// truncateToInt(std::ceil(value)), cheaper for the values coordinates have: below 2^23 a float
// that truncates below itself has a fraction, and rounds up by one.
[[gnu::always_inline]] inline std::int32_t ceilToInt(float value) {
    if (value > -8388608.0f && value < 8388608.0f) {
        const auto truncated = static_cast<std::int32_t>(value);
        return truncated + (static_cast<float>(truncated) < value ? 1 : 0);
    }
    return truncateToInt(std::ceil(value));
}

// The console gives the whole of a rectangle's pixel the coordinate at its upper-left corner; the
// GPU samples at points from that corner (where the rectangle is placed, half a pixel on) to
// nearly the next pixel's corner (upscaled), between the two pixels' coordinates, and reads the
// texel the floor gives. While the coordinate grows that is the corner's texel; while it falls
// (a mirrored rectangle) it is the one below, unless the coordinates start almost a step higher:
// short of a whole step by more than the shader's snap to 1/1024, so the corner itself still
// floors to its own texel.
float fallingAxisLead(std::int16_t step) {
    constexpr float kShortOfAStep = 1.0f / 256.0f;
    if (step >= 0) return 0.0f;
    return std::max(-step / 1024.0f - kShortOfAStep, 0.0f);
}

// The texel bounds one texture coordinate pair adds.
struct TextureBounds {
    std::int32_t lowS, lowT, highS, highT;
};
[[gnu::always_inline]] inline TextureBounds textureBoundsOf(float s, float t) {
    return {truncateToInt(s), truncateToInt(t), ceilToInt(s), ceilToInt(t)};
}

}  // namespace

void RDP::drawTexRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                      std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip) {
    drawTexRect(ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip, rectOrigin);
}

void RDP::drawTexRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                      std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip,
                      const OriginRecord& origin) {
    setTextureTileForRectangle(tile);
    if (cycleTypeOf(otherModeHigh) == kCopyMode) {
        lrx |= 3;
        lry |= 3;
        dsdx = static_cast<std::int16_t>(dsdx >> 2);
    }
    if ((otherModeHigh & kFillOrCopyBit) != 0) {
        ulx &= ~3;
        uly &= ~3;
    }
    drawRectangle(SubpixelRect(ulx, uly, lrx, lry), tile, s, t, dsdx, dtdy, flip, true, origin);
}

void RDP::fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry) {
    fillRect(ulx, uly, lrx, lry, rectOrigin);
}

void RDP::fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, const OriginRecord& origin) {
    if (lrx < ulx || lry < uly) return;
    if ((otherModeHigh & kFillOrCopyBit) != 0) {
        lrx |= 3;
        lry |= 3;
        ulx &= ~3;
        uly &= ~3;
    }
    drawRectangle(SubpixelRect(ulx, uly, lrx, lry), 0, 0, 0, 0, 0, false, false, origin);
}

void RDP::setTextureTileForRectangle(std::uint8_t tile) {
    DrawCall& drawCall = state->drawCall;
    if (drawCall.textureTile != tile || drawCall.textureLevels != 1 || drawCall.textureOn != 1) {
        drawCall.textureTile = tile;
        drawCall.textureLevels = 1;
        drawCall.textureOn = 1;
        markTexture();
    }
}

void RDP::drawRectangle(SubpixelRect rect, std::uint8_t, std::int16_t s, std::int16_t t, std::int16_t dsdx,
                        std::int16_t dtdy, bool flip, bool textured, const OriginRecord& origin) {
    rect.ulx += origin.ulxOffset;
    rect.uly += origin.ulyOffset;
    rect.lrx += origin.lrxOffset;
    rect.lry += origin.lryOffset;
    const SubpixelRect scissor = scissorRect();
    if (state->enhancementConfig().fixRectLR && !scissor.isNull()) {
        if (std::abs(rect.lrx - scissor.lrx) <= 4 && rect.ulx < scissor.lrx) rect.lrx = scissor.lrx;
        if (std::abs(rect.lry - scissor.lry) <= 4 && rect.uly < scissor.lry) rect.lry = scissor.lry;
    }
    rect.lrx = alignX(rect.lrx, origin.rightOrigin);
    rect.ulx = alignX(rect.ulx, origin.leftOrigin);
    if (rect.isEmpty()) return;

    checkFramebufferPair();
    state->flushDrawCall();
    Workload& workload = state->workload();
    FramebufferPair& pair = workload.framebufferPairs[workload.currentFramebufferPairIndex()];
    if (!pair.lastProjectionMatches(0, kProjectionRectangle)) pair.addProjection(0, kProjectionRectangle);
    if (!scissor.isNull()) {
        pair.scissorArea.merge(scissor);
        const SubpixelRect drawn = scissor.intersection(rect);
        if (!drawn.isNull()) {
            pair.drawColorArea.merge(drawn);
            if ((otherModeLow & 0x20) != 0) pair.drawDepthArea.merge(drawn);
        }
    }
    if (state->flushIfAttributesChanged()) state->setupDraw();
    DrawCall& drawCall = state->drawCall;
    drawCall.rect = rect;
    drawCall.rectDsdx = dsdx;
    drawCall.rectDtdy = dtdy;
    drawCall.rectLeftOrigin = origin.leftOrigin;
    drawCall.rectRightOrigin = origin.rightOrigin;
    drawCall.rectMode = rectMode;

    const std::int32_t u = rect.width(true, true);
    const std::int32_t v = rect.height(true, true);
    const std::int32_t s0 = s;
    const std::int32_t t0 = t;
    const std::int32_t s1 = stepCoordinate(s, flip ? v : u, dsdx);
    const std::int32_t t1 = stepCoordinate(t, flip ? u : v, dtdy);
    float offset = 0.0f;
    if (((rect.uly) & 3) != 0) {
        std::int32_t sub = (dtdy >> 5) & 0x7FF;
        if ((sub & 0x400) != 0) sub -= 0x800;
        offset = sub / 32.0f;
    }
    DrawData& data = workload.drawData;
    static constexpr float kUnit[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, -1}};
    const float sa = s0 / 32.0f + fallingAxisLead(dsdx), sb = s1 / 32.0f + fallingAxisLead(dsdx);
    const float ta = t0 / 32.0f + offset + fallingAxisLead(dtdy), tb = t1 / 32.0f + offset + fallingAxisLead(dtdy);
    const float tc[6][2] = {{sa, ta}, {flip ? sa : sb, flip ? tb : ta}, {flip ? sb : sa, flip ? ta : tb},
                            {sb, tb}, {flip ? sa : sb, flip ? tb : ta}, {flip ? sb : sa, flip ? ta : tb}};
    // The three lists grow once for the rectangle's six corners, which then fill them in place.
    const std::size_t posStart = data.triPosFloats.size(), tcStart = data.triTcFloats.size();
    data.triPosFloats.resize(posStart + 6 * 4);
    data.triTcFloats.resize(tcStart + 6 * 2);
    data.triColorFloats.resize(data.triColorFloats.size() + 6 * 4, 0.0f);
    float* position = data.triPosFloats.data() + posStart;
    float* coordinate = data.triTcFloats.data() + tcStart;
    for (int i = 0; i < 6; ++i, position += 4, coordinate += 2) {
        position[0] = kUnit[i][0];
        position[1] = kUnit[i][1];
        position[2] = 0.0f;
        position[3] = 1.0f;
        coordinate[0] = tc[i][0];
        coordinate[1] = tc[i][1];
    }
    drawCall.triangleCount += 2;

    if (!textured || drawCall.tileCount == 0) return;
    if (scissor.isNull() || scissor.fullyContains(rect)) {
        extendTextureBounds(s0 / 32.0f, t0 / 32.0f);
        extendTextureBounds(s1 / 32.0f, t1 / 32.0f);
        return;
    }
    const SubpixelRect inside = scissor.intersection(rect);
    if (inside.isNull()) return;
    const std::int32_t du0 = inside.left(true) - rect.left(true);
    const std::int32_t du1 = inside.right(true) - rect.left(true);
    const std::int32_t dv0 = inside.top(true) - rect.top(true);
    const std::int32_t dv1 = inside.bottom(true) - rect.top(true);
    extendTextureBounds(stepCoordinate(s, flip ? dv0 : du0, dsdx) / 32.0f,
                        stepCoordinate(t, flip ? du0 : dv0, dtdy) / 32.0f);
    extendTextureBounds(stepCoordinate(s, flip ? dv1 : du1, dsdx) / 32.0f,
                        stepCoordinate(t, flip ? du1 : dv1, dtdy) / 32.0f);
}

void RDP::drawTris(std::uint32_t count, const float* positions, const float* texcoords, const float* colors,
                   std::uint8_t tile, std::uint8_t levels) {
    DrawCall& drawCall = state->drawCall;
    if (drawCall.textureTile != tile || drawCall.textureLevels != levels || drawCall.textureOn != 1) {
        drawCall.textureTile = tile;
        drawCall.textureLevels = levels;
        drawCall.textureOn = 1;
        markTexture();
    }
    checkFramebufferPair();
    Workload& workload = state->workload();
    FramebufferPair& pair = workload.framebufferPairs[workload.currentFramebufferPairIndex()];
    if (!pair.lastProjectionMatches(0, kProjectionTriangle)) {
        state->flushDrawCall();
        pair.addProjection(0, kProjectionTriangle);
    }
    if (state->flushIfAttributesChanged()) state->setupDraw();
    DrawData& data = workload.drawData;
    data.triPosFloats.insert(data.triPosFloats.end(), positions, positions + 12 * count);
    data.triTcFloats.insert(data.triTcFloats.end(), texcoords, texcoords + 6 * count);
    data.triColorFloats.insert(data.triColorFloats.end(), colors, colors + 12 * count);
    drawCall.triangleCount += count;

    const SubpixelRect scissor = scissorRect();
    if (scissor.isNull()) return;
    pair.scissorArea.merge(scissor);
    SubpixelRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (std::uint32_t i = 0; i < 3 * count; ++i) {
        const std::int32_t x = saturateToInt(std::ceil(positions[4 * i] * 4.0));
        const std::int32_t y = saturateToInt(std::ceil(positions[4 * i + 1] * 4.0));
        box.ulx = std::min(box.ulx, x);
        box.uly = std::min(box.uly, y);
        box.lrx = std::max(box.lrx, x);
        box.lry = std::max(box.lry, y);
    }
    const SubpixelRect drawn = scissor.intersection(box);
    if (drawn.isNull()) return;
    pair.drawColorArea.merge(drawn);
    if ((otherModeLow & 0x20) != 0) pair.drawDepthArea.merge(drawn);
}

void RDP::extendTextureBounds(float s, float t) {
    const DrawCall& drawCall = state->drawCall;
    if (drawCall.tileCount == 0) return;
    const TextureBounds bounds = textureBoundsOf(s, t);
    growTileBounds(bounds.lowS, bounds.lowT, bounds.highS, bounds.highT);
}

void RDP::extendTextureBounds(const float* const corners[3]) {
    const DrawCall& drawCall = state->drawCall;
    if (drawCall.tileCount == 0) return;
    TextureBounds bounds = textureBoundsOf(corners[0][0], corners[0][1]);
    for (int i = 1; i < 3; ++i) {
        const TextureBounds corner = textureBoundsOf(corners[i][0], corners[i][1]);
        bounds.lowS = std::min(bounds.lowS, corner.lowS);
        bounds.lowT = std::min(bounds.lowT, corner.lowT);
        bounds.highS = std::max(bounds.highS, corner.highS);
        bounds.highT = std::max(bounds.highT, corner.highT);
    }
    growTileBounds(bounds.lowS, bounds.lowT, bounds.highS, bounds.highT);
}

void RDP::growTileBounds(std::int32_t lowS, std::int32_t lowT, std::int32_t highS, std::int32_t highT) {
    const DrawCall& drawCall = state->drawCall;
    std::vector<DrawCallTile>& tiles = state->workload().drawData.callTiles;
    for (std::uint32_t i = 0; i < drawCall.tileCount; ++i) {
        const std::size_t index = drawCall.tileIndex + i;
        if (index >= tiles.size() || !tiles[index].valid) continue;
        DrawCallTile& tile = tiles[index];
        tile.minS = std::min(tile.minS, lowS);
        tile.minT = std::min(tile.minT, lowT);
        tile.maxS = std::max(tile.maxS, highS);
        tile.maxT = std::max(tile.maxT, highT);
    }
}

}  // namespace Lantern
