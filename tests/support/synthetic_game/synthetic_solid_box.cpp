#include "tests/support/synthetic_game/synthetic_solid_box.h"

#include <cmath>

#include "tests/support/synthetic_game/gbi_writer.h"

namespace test_support {

namespace {

constexpr double kModelUnitsPerWorldUnit = 16.0;
constexpr std::uint32_t kCorners = 8;
constexpr std::uint32_t kEndList = 0xDF000000u;
// Waits for the pipeline to drain before modes change and after the last triangle.
constexpr std::uint32_t kBoxPipeSync = 0xE7000000u;

void append_word(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// An opaque surface: the blender passes the pixel's colour through; depth-tested, it also
// compares and updates the depth.
constexpr std::uint32_t kOpaqueSurface = 0x0F0A4000u;
constexpr std::uint32_t kDepthCompareAndUpdate = 0x00000030u;

std::vector<std::uint32_t> commands(std::uint32_t vertices, bool depth_tested) {
    std::vector<std::uint32_t> words = solid_shade_modes(depth_tested);
    words.insert(words.end(), {0x01000000u | kCorners << 12 | kCorners << 1, vertices});
    // Corner k lies at the high x when bit 0 is set, the high y with bit 1, the high z with bit 2.
    constexpr std::uint32_t kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                            {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        words.push_back(0x06000000u | 2 * f[0] << 16 | 2 * f[1] << 8 | 2 * f[2]);
        words.push_back(2 * f[0] << 16 | 2 * f[2] << 8 | 2 * f[3]);
    }
    words.insert(words.end(), {kBoxPipeSync, 0, kEndList, 0});
    return words;
}

}  // namespace

std::vector<std::uint32_t> solid_shade_modes(bool depth_tested) {
    constexpr std::uint32_t kCleared = kGZBuffer | kGCullBoth | kGFog | kGLighting | kGTextureGen;
    // The colour is the shade's, (0 - 0) x 0 + shade in both cycles, alpha 1.
    constexpr std::uint32_t kCombineHigh = 0xFCFFFFFFu, kShadeOnlyLow = 0xFFFE7D3Eu;
    const auto other_mode = [](std::uint8_t opcode, std::uint32_t shift, std::uint32_t length) {
        return static_cast<std::uint32_t>(opcode) << 24 | (32 - shift - length) << 8 | (length - 1);
    };
    return {
        kBoxPipeSync,
        0,
        0xD9000000u | (~kCleared & 0x00FFFFFFu),
        kGShade | (depth_tested ? kGZBuffer : 0u),
        other_mode(0xE3, 20, 2),
        0,  // one cycle
        other_mode(0xE2, 3, 29),
        kOpaqueSurface | (depth_tested ? kDepthCompareAndUpdate : 0u),
        kCombineHigh,
        kShadeOnlyLow,
        0xD7000000u,
        0,  // no texture
    };
}

std::vector<std::uint8_t> solid_box_list(const SolidBox& box, std::uint32_t at) {
    const auto list_bytes = static_cast<std::uint32_t>(4 * commands(0, box.depth_tested).size());
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : commands(at + list_bytes, box.depth_tested)) append_word(bytes, word);
    const std::uint32_t colour = static_cast<std::uint32_t>(box.colour[0]) << 24 |
                                 static_cast<std::uint32_t>(box.colour[1]) << 16 |
                                 static_cast<std::uint32_t>(box.colour[2]) << 8 | 0xFFu;
    for (std::uint32_t k = 0; k < kCorners; ++k) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            const double corner = (k >> i & 1) != 0 ? box.high[i] : box.low[i];
            const auto unit =
                static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(kModelUnitsPerWorldUnit * corner)));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
            bytes.push_back(static_cast<std::uint8_t>(unit));
        }
        bytes.insert(bytes.end(), 6, 0);  // flag, texture coordinates
        append_word(bytes, colour);
    }
    return bytes;
}

namespace {

constexpr std::uint32_t kFaceCorners = 4;
constexpr std::uint32_t kBoxFaces = 6;
// Each face's corners in order round it (corner k at the high x with bit 0, y with bit 1, z with
// bit 2).
constexpr std::uint32_t kTexturedFaces[kBoxFaces][kFaceCorners] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                                                   {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
// Texture coordinates are in 32nds of a texel.
constexpr std::int32_t kTexelUnits = 32;

std::vector<std::uint32_t> textured_commands(std::uint32_t vertices, std::uint32_t texels) {
    constexpr std::uint32_t kCleared = kGZBuffer | kGCullBoth | kGFog | kGLighting | kGTextureGen;
    constexpr std::uint32_t kCombineHigh = 0xFCFFFFFFu, kTexelOnlyLow = 0xFFFCFC7Eu;
    constexpr std::uint32_t kLoadSync = 0xE6000000u, kTileSync = 0xE8000000u;
    constexpr std::uint32_t kLoadTile = 7;
    // The box draws through a tile and a part of texture memory of its own: the decorations of
    // the views drawn after it read their image through tile 0 from texture memory's start, as
    // the first view set them up, so a body drawn in the first view must leave both as they were.
    constexpr std::uint32_t kRenderTile = 1, kBoxTmem = 256;
    constexpr std::uint32_t kRgba = 0, kSize16 = 2;
    // A line of eight 16-bit texels is two 64-bit words of texture memory.
    constexpr std::uint32_t kLineWords = kBoxTextureSide * 2 / 8;
    constexpr std::uint32_t kTexels = kBoxTextureSide * kBoxTextureSide;
    const auto other_mode = [](std::uint8_t opcode, std::uint32_t shift, std::uint32_t length) {
        return static_cast<std::uint32_t>(opcode) << 24 | (32 - shift - length) << 8 | (length - 1);
    };
    const auto tile = [](std::uint32_t line, std::uint32_t tmem) {
        return 0xF5u << 24 | kRgba << 21 | kSize16 << 19 | line << 9 | tmem;
    };
    std::vector<std::uint32_t> words = {
        kBoxPipeSync,
        0,
        0xD9000000u | (~kCleared & 0x00FFFFFFu),
        kGShade | kGZBuffer,
        other_mode(0xE3, 20, 2),
        0,  // one cycle
        other_mode(0xE3, 19, 1),
        0x00080000u,  // perspective correction
        other_mode(0xE3, 14, 2),
        0,  // no palette
        other_mode(0xE3, 12, 2),
        0,  // point sampling
        other_mode(0xE2, 3, 29),
        kOpaqueSurface | kDepthCompareAndUpdate,
        kCombineHigh,
        kTexelOnlyLow,
        0xD7000002u | kRenderTile << 8,
        0xFFFFFFFFu,  // texturing on, the box's tile, full scale
        0xFDu << 24 | kRgba << 21 | kSize16 << 19,
        texels,
        kTileSync,
        0,
        tile(0, kBoxTmem),
        kLoadTile << 24,
        kLoadSync,
        0,
        0xF3000000u,
        kLoadTile << 24 | (kTexels - 1) << 12 | (2048 + kLineWords - 1) / kLineWords,
        kBoxPipeSync,
        0,
        tile(kLineWords, kBoxTmem),
        kRenderTile << 24 | 3u << 14 | 3u << 4,  // wrapping 8 x 8
        0xF2000000u,
        kRenderTile << 24 | (kBoxTextureSide - 1) << 2 << 12 | (kBoxTextureSide - 1) << 2,
    };
    const std::uint32_t count = kBoxFaces * kFaceCorners;
    words.insert(words.end(), {0x01000000u | count << 12 | count << 1, vertices});
    for (std::uint32_t f = 0; f < kBoxFaces; ++f) {
        const std::uint32_t a = 2 * kFaceCorners * f;
        words.push_back(0x06000000u | a << 16 | (a + 2) << 8 | (a + 4));
        words.push_back(a << 16 | (a + 4) << 8 | (a + 6));
    }
    words.insert(words.end(), {kBoxPipeSync, 0, 0xD7000000u, 0, kEndList, 0});
    return words;
}

void append_half(std::vector<std::uint8_t>& bytes, std::int32_t value) {
    const auto half = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(half >> 8));
    bytes.push_back(static_cast<std::uint8_t>(half));
}

}  // namespace

std::vector<std::uint8_t> textured_box_list(const TexturedBox& box, std::uint32_t at) {
    const auto list_bytes = static_cast<std::uint32_t>(4 * textured_commands(0, 0).size());
    constexpr std::uint32_t kVertexBytes = 16;
    const std::uint32_t vertices = at + list_bytes;
    const std::uint32_t texels = vertices + kVertexBytes * kBoxFaces * kFaceCorners;
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : textured_commands(vertices, texels)) append_word(bytes, word);
    // Round each face: (0, 0), (8, 0), (8, 8), (0, 8) in texels.
    constexpr std::int32_t kFaceS[kFaceCorners] = {0, 1, 1, 0}, kFaceT[kFaceCorners] = {0, 0, 1, 1};
    constexpr auto kSide = static_cast<std::int32_t>(kBoxTextureSide);
    for (const auto& face : kTexturedFaces) {
        for (std::uint32_t c = 0; c < kFaceCorners; ++c) {
            const std::uint32_t k = face[c];
            for (std::uint32_t i = 0; i < 3; ++i) {
                const double corner = (k >> i & 1) != 0 ? box.high[i] : box.low[i];
                append_half(bytes, static_cast<std::int32_t>(std::lround(kModelUnitsPerWorldUnit * corner)));
            }
            append_half(bytes, 0);  // flag
            append_half(bytes, kFaceS[c] * kSide * kTexelUnits);
            append_half(bytes, kFaceT[c] * kSide * kTexelUnits);
            append_word(bytes, 0xFFFFFFFFu);
        }
    }
    for (const std::uint16_t texel : box.texels) {
        bytes.push_back(static_cast<std::uint8_t>(texel >> 8));
        bytes.push_back(static_cast<std::uint8_t>(texel));
    }
    return bytes;
}

}  // namespace test_support
