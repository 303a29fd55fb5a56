#include "tests/support/synthetic_solid_box.h"

#include <cmath>

#include "tests/support/gbi_writer.h"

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

std::vector<std::uint32_t> commands(std::uint32_t vertices) {
    std::vector<std::uint32_t> words = solid_shade_modes();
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

std::vector<std::uint32_t> solid_shade_modes() {
    constexpr std::uint32_t kCleared = kGZBuffer | kGCullBoth | kGFog | kGLighting | kGTextureGen;
    // The colour is the shade's, (0 - 0) x 0 + shade in both cycles, alpha 1.
    constexpr std::uint32_t kCombineHigh = 0xFCFFFFFFu, kShadeOnlyLow = 0xFFFE7D3Eu;
    // An opaque surface: the blender passes the pixel's colour through.
    constexpr std::uint32_t kOpaqueSurface = 0x0F0A4000u;
    const auto other_mode = [](std::uint8_t opcode, std::uint32_t shift, std::uint32_t length) {
        return static_cast<std::uint32_t>(opcode) << 24 | (32 - shift - length) << 8 | (length - 1);
    };
    return {
        kBoxPipeSync,
        0,
        0xD9000000u | (~kCleared & 0x00FFFFFFu),
        kGShade,
        other_mode(0xE3, 20, 2),
        0,  // one cycle
        other_mode(0xE2, 3, 29),
        kOpaqueSurface,
        kCombineHigh,
        kShadeOnlyLow,
        0xD7000000u,
        0,  // no texture
    };
}

std::vector<std::uint8_t> solid_box_list(const SolidBox& box, std::uint32_t at) {
    const auto list_bytes = static_cast<std::uint32_t>(4 * commands(0).size());
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : commands(at + list_bytes)) append_word(bytes, word);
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

}  // namespace test_support
