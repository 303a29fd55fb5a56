#pragma once
// The graphics microcode's command words that the game writes, by name: a command's opcode is
// the top byte of its first word, and each helper places its fields where the microcode and
// the RDP read them. The commands that never vary are given whole. The core services' display
// list preparation rewrites commands of the models' lists; rendering appends the frame's.
#include <cstdint>

namespace game {

// A command: two 32-bit words in guest memory, w0 at the lower address.
struct DlCommand {
    std::uint32_t w0;
    std::uint32_t w1;
};

}  // namespace game

namespace game::gfx {

// Opcodes.
inline constexpr std::uint8_t kOpVertex = 0x01;
inline constexpr std::uint8_t kOpCullList = 0x03;
inline constexpr std::uint8_t kOpTriangle = 0x05;
inline constexpr std::uint8_t kOpTwoTriangles = 0x06;
inline constexpr std::uint8_t kOpTexture = 0xD7;
inline constexpr std::uint8_t kOpPopMatrix = 0xD8;
inline constexpr std::uint8_t kOpGeometryMode = 0xD9;
inline constexpr std::uint8_t kOpMatrix = 0xDA;
inline constexpr std::uint8_t kOpMoveWord = 0xDB;
inline constexpr std::uint8_t kOpMoveMemory = 0xDC;
inline constexpr std::uint8_t kOpList = 0xDE;
inline constexpr std::uint8_t kOpEndList = 0xDF;
inline constexpr std::uint8_t kOpHalf1 = 0xE1;
inline constexpr std::uint8_t kOpOtherModeLow = 0xE2;
inline constexpr std::uint8_t kOpOtherModeHigh = 0xE3;
inline constexpr std::uint8_t kOpTextureRectangle = 0xE4;
inline constexpr std::uint8_t kOpLoadSync = 0xE6;
inline constexpr std::uint8_t kOpPipeSync = 0xE7;
inline constexpr std::uint8_t kOpTileSync = 0xE8;
inline constexpr std::uint8_t kOpFullSync = 0xE9;
inline constexpr std::uint8_t kOpScissor = 0xED;
inline constexpr std::uint8_t kOpPrimitiveDepth = 0xEE;
inline constexpr std::uint8_t kOpLoadPalette = 0xF0;
inline constexpr std::uint8_t kOpHalf2 = 0xF1;
inline constexpr std::uint8_t kOpTileSize = 0xF2;
inline constexpr std::uint8_t kOpLoadBlock = 0xF3;
inline constexpr std::uint8_t kOpLoadTile = 0xF4;
inline constexpr std::uint8_t kOpSetTile = 0xF5;
inline constexpr std::uint8_t kOpFillRectangle = 0xF6;
inline constexpr std::uint8_t kOpFillColour = 0xF7;
inline constexpr std::uint8_t kOpFogColour = 0xF8;
inline constexpr std::uint8_t kOpBlendColour = 0xF9;
inline constexpr std::uint8_t kOpPrimitiveColour = 0xFA;
inline constexpr std::uint8_t kOpEnvironmentColour = 0xFB;
inline constexpr std::uint8_t kOpCombine = 0xFC;
inline constexpr std::uint8_t kOpTextureImage = 0xFD;
inline constexpr std::uint8_t kOpDepthImage = 0xFE;
inline constexpr std::uint8_t kOpColourImage = 0xFF;

inline constexpr std::uint32_t opcode_word(std::uint8_t opcode) { return static_cast<std::uint32_t>(opcode) << 24; }

// A command from its opcode, the fields of its first word (the low 24 bits) and its second word.
inline constexpr DlCommand command(std::uint8_t opcode, std::uint32_t fields, std::uint32_t w1) {
    return {opcode_word(opcode) | fields, w1};
}

// Whole commands.
inline constexpr DlCommand kPipeSync = command(kOpPipeSync, 0, 0);
inline constexpr DlCommand kLoadSync = command(kOpLoadSync, 0, 0);
inline constexpr DlCommand kTileSync = command(kOpTileSync, 0, 0);
inline constexpr DlCommand kFullSync = command(kOpFullSync, 0, 0);
inline constexpr DlCommand kEndList = command(kOpEndList, 0, 0);

// The first word of a command that sets `length` bits from bit `shift` of the other modes; the
// second word holds the bits, in place.
inline constexpr std::uint32_t other_mode_low_word(std::uint32_t shift, std::uint32_t length) {
    return opcode_word(kOpOtherModeLow) | (32 - shift - length) << 8 | (length - 1);
}
inline constexpr std::uint32_t other_mode_high_word(std::uint32_t shift, std::uint32_t length) {
    return opcode_word(kOpOtherModeHigh) | (32 - shift - length) << 8 | (length - 1);
}

// First words of the commands that set one field of the other modes.
inline constexpr std::uint32_t kRenderModeWord = other_mode_low_word(3, 29);      // render mode
inline constexpr std::uint32_t kAlphaCompareWord = other_mode_low_word(0, 2);     // alpha compare
inline constexpr std::uint32_t kDepthSourceWord = other_mode_low_word(2, 1);      // Z source
inline constexpr std::uint32_t kCycleTypeWord = other_mode_high_word(20, 2);      // cycle type
inline constexpr std::uint32_t kTextureLutWord = other_mode_high_word(14, 2);     // texture LUT
inline constexpr std::uint32_t kPerspectiveWord = other_mode_high_word(19, 1);    // texture perspective
inline constexpr std::uint32_t kTextureFilterWord = other_mode_high_word(12, 2);  // texture filter
inline constexpr std::uint32_t kColourDitherWord = other_mode_high_word(6, 2);    // colour dither

// Their values.
inline constexpr std::uint32_t kCycleOne = 0x00000000u;
inline constexpr std::uint32_t kCycleTwo = 0x00100000u;
inline constexpr std::uint32_t kCycleCopy = 0x00200000u;
inline constexpr std::uint32_t kCycleFill = 0x00300000u;
inline constexpr std::uint32_t kDepthFromPixel = 0;
inline constexpr std::uint32_t kDepthFromPrimitive = 4;
inline constexpr std::uint32_t kTextureLutNone = 0;
inline constexpr std::uint32_t kTextureLutRgba16 = 0x00008000u;

// Geometry-mode bits: the command keeps the bits of its first word's low 24 and then sets
// those of its second word.
inline constexpr std::uint32_t kGeometryDepth = 0x00000001u;
inline constexpr std::uint32_t kGeometryFog = 0x00010000u;
inline constexpr std::uint32_t kGeometryLighting = 0x00020000u;
inline constexpr std::uint32_t kGeometryTextureGen = 0x00040000u;
inline constexpr DlCommand geometry_mode(std::uint32_t cleared, std::uint32_t set) {
    return command(kOpGeometryMode, ~cleared & 0xFFFFFFu, set);
}
inline constexpr DlCommand kFogOn = geometry_mode(0, kGeometryFog);
inline constexpr DlCommand kFogOff = geometry_mode(kGeometryFog, 0);

// The colour combiner: 24 bits of the selectors in the first word, 32 in the second.
inline constexpr DlCommand combine(std::uint32_t high, std::uint32_t low) {
    return command(kOpCombine, high & 0xFFFFFFu, low);
}
// The flat primitive colour combiner.
inline constexpr DlCommand kCombinePrimitive = combine(0xFFFFFFu, 0xFFFDF6FBu);

// Display lists: a call returns here at the callee's end; a branch does not.
inline constexpr DlCommand list_call(std::uint32_t list) { return command(kOpList, 0, list); }
inline constexpr DlCommand list_branch(std::uint32_t list) { return command(kOpList, 0x010000u, list); }

// Matrices: load (else multiply), projection (else model-view), push (model-view only). The
// command carries the matrix's 64 bytes as a length field and the push flag inverted.
inline constexpr std::uint32_t kMatrixPush = 0x01;
inline constexpr std::uint32_t kMatrixLoad = 0x02;
inline constexpr std::uint32_t kMatrixProjection = 0x04;
inline constexpr DlCommand matrix(std::uint32_t flags, std::uint32_t address) {
    return command(kOpMatrix, ((64 - 1) / 8) << 19 | (flags ^ kMatrixPush), address);
}
// Pops `count` model-view matrices.
inline constexpr DlCommand pop_matrix(std::uint32_t count) { return command(kOpPopMatrix, 0x380002u, 64 * count); }

// A word of the microcode's state: the table index and the byte offset in it.
inline constexpr std::uint32_t kMoveWordLightCount = 0x02;
inline constexpr std::uint32_t kMoveWordSegment = 0x06;
inline constexpr std::uint32_t kMoveWordFog = 0x08;
inline constexpr std::uint32_t kMoveWordPerspectiveNormal = 0x0E;
inline constexpr DlCommand move_word(std::uint32_t index, std::uint32_t offset, std::uint32_t value) {
    return command(kOpMoveWord, (index & 0xFFu) << 16 | (offset & 0xFFFFu), value);
}

// A block of guest memory for the microcode: `bytes` (a multiple of 8) at `offset` (a multiple
// of 8) of the table `index`.
inline constexpr std::uint32_t kMoveMemoryViewport = 0x08;
inline constexpr std::uint32_t kMoveMemoryLight = 0x0A;
inline constexpr DlCommand move_memory(std::uint32_t index, std::uint32_t offset, std::uint32_t bytes,
                                       std::uint32_t address) {
    return command(kOpMoveMemory, ((bytes - 1) / 8 & 0x1Fu) << 19 | (offset / 8 & 0xFFu) << 8 | (index & 0xFFu),
                   address);
}
// The look-at directions, the first two slots of the light table.
inline constexpr DlCommand look_at_x(std::uint32_t address) { return move_memory(kMoveMemoryLight, 0, 16, address); }
inline constexpr DlCommand look_at_y(std::uint32_t address) { return move_memory(kMoveMemoryLight, 24, 16, address); }
// Light `slot` of the light table (a light record is 24 bytes, the first two slots hold the
// look-at directions), 16 bytes.
inline constexpr DlCommand light(std::uint32_t slot, std::uint32_t address) {
    return move_memory(kMoveMemoryLight, 24 * slot, 16, address);
}

// The texture scale of the primitives that follow (tile 0, level 0, on).
inline constexpr DlCommand texture_scale(std::uint32_t s, std::uint32_t t) {
    return command(kOpTexture, 0x000002u, s << 16 | (t & 0xFFFFu));
}

// RDP coordinates are 10.2 fixed point, 12 bits each, packed x << 12 | y.
inline constexpr std::uint32_t xy12(std::uint32_t x, std::uint32_t y) { return (x & 0xFFFu) << 12 | (y & 0xFFFu); }
inline constexpr DlCommand scissor(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry) {
    return command(kOpScissor, xy12(ulx, uly), xy12(lrx, lry));
}
inline constexpr DlCommand primitive_depth(std::uint16_t z, std::uint16_t delta) {
    return command(kOpPrimitiveDepth, 0, static_cast<std::uint32_t>(z) << 16 | delta);
}

// Image formats: the format (RGBA 0, YUV 1, CI 2, IA 3, I 4) and the texel size (4, 8, 16,
// 32 bits: 0..3) as the image, tile and colour-image commands place them.
inline constexpr std::uint32_t image_format(std::uint32_t format, std::uint32_t size) {
    return (format & 7u) << 21 | (size & 3u) << 19;
}
inline constexpr std::uint32_t kImageRgba16 = image_format(0, 2);
inline constexpr std::uint32_t texture_image_word(std::uint32_t format, std::uint32_t size) {
    return opcode_word(kOpTextureImage) | image_format(format, size);
}
inline constexpr std::uint32_t set_tile_word(std::uint32_t format, std::uint32_t size) {
    return opcode_word(kOpSetTile) | image_format(format, size);
}
// The texture image: format bits, the width - 1 of its rows, its address.
inline constexpr DlCommand texture_image(std::uint32_t format_bits, std::uint32_t width, std::uint32_t address) {
    return command(kOpTextureImage, format_bits | ((width - 1) & 0xFFFu), address);
}
inline constexpr DlCommand colour_image(std::uint32_t format_bits, std::uint32_t width, std::uint32_t address) {
    return command(kOpColourImage, format_bits | ((width - 1) & 0xFFFu), address);
}
inline constexpr DlCommand depth_image(std::uint32_t address) { return command(kOpDepthImage, 0, address); }
// Loads `last` + 1 palette entries into tile `tile`.
inline constexpr DlCommand load_palette(std::uint32_t tile, std::uint32_t last) {
    return command(kOpLoadPalette, 0, (tile & 7u) << 24 | (last & 0x3FFu) << 14);
}
// Fills the rectangle (x0, y0)-(x1, y1), 10.2 fixed point, 10 integer bits each.
inline constexpr std::uint32_t xy10(std::uint32_t x, std::uint32_t y) { return (x & 0x3FFu) << 14 | (y & 0x3FFu) << 2; }
inline constexpr DlCommand fill_rectangle(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) {
    return command(kOpFillRectangle, xy10(x1, y1), xy10(x0, y0));
}
// Draws the textured rectangle to (xl, yl) from (xh, yh) with tile 0; the two halves that
// follow carry its texture coordinates and steps.
inline constexpr DlCommand texture_rectangle(std::uint32_t xl, std::uint32_t yl, std::uint32_t xh, std::uint32_t yh) {
    return command(kOpTextureRectangle, xy12(xl, yl), xy12(xh, yh));
}

inline constexpr DlCommand fill_colour(std::uint32_t colour) { return command(kOpFillColour, 0, colour); }
inline constexpr DlCommand fog_colour(std::uint32_t rgba) { return command(kOpFogColour, 0, rgba); }
inline constexpr DlCommand blend_colour(std::uint32_t rgba) { return command(kOpBlendColour, 0, rgba); }
inline constexpr DlCommand primitive_colour(std::uint32_t rgba) { return command(kOpPrimitiveColour, 0, rgba); }
inline constexpr DlCommand environment_colour(std::uint32_t rgba) { return command(kOpEnvironmentColour, 0, rgba); }
// The halves of a command longer than one pair of words.
inline constexpr DlCommand half_1(std::uint32_t word) { return command(kOpHalf1, 0, word); }
inline constexpr DlCommand half_2(std::uint32_t word) { return command(kOpHalf2, 0, word); }

}  // namespace game::gfx
