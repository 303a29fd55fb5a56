#pragma once
// The graphics microcode's command words that the game's rendering appends, by name. A
// command's opcode is the top byte of its first word; the commands that never vary are
// given whole.
#include <cstdint>

#include "game/render/display_list.h"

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
inline constexpr std::uint8_t kOpColourImage = 0xFF;

inline constexpr std::uint32_t opcode_word(std::uint8_t opcode) { return static_cast<std::uint32_t>(opcode) << 24; }

// Whole commands.
inline constexpr DlCommand kPipeSync{0xE7000000u, 0};
inline constexpr DlCommand kLoadSync{0xE6000000u, 0};
inline constexpr DlCommand kTileSync{0xE8000000u, 0};
inline constexpr DlCommand kFullSync{0xE9000000u, 0};
inline constexpr DlCommand kEndList{0xDF000000u, 0};

// First words of the commands that set one field of the other modes.
inline constexpr std::uint32_t kRenderModeWord = 0xE200001Cu;     // render mode (shift 3, 29 bits)
inline constexpr std::uint32_t kAlphaCompareWord = 0xE2001E01u;   // alpha compare
inline constexpr std::uint32_t kDepthSourceWord = 0xE2001D00u;    // Z source
inline constexpr std::uint32_t kCycleTypeWord = 0xE3000A01u;      // cycle type
inline constexpr std::uint32_t kTextureLutWord = 0xE3001001u;     // texture LUT
inline constexpr std::uint32_t kPerspectiveWord = 0xE3000C00u;    // texture perspective
inline constexpr std::uint32_t kTextureFilterWord = 0xE3001201u;  // texture filter

// Their values.
inline constexpr std::uint32_t kCycleOne = 0x00000000u;
inline constexpr std::uint32_t kCycleTwo = 0x00100000u;
inline constexpr std::uint32_t kCycleCopy = 0x00200000u;
inline constexpr std::uint32_t kDepthFromPixel = 0;
inline constexpr std::uint32_t kDepthFromPrimitive = 4;
inline constexpr std::uint32_t kTextureLutNone = 0;
inline constexpr std::uint32_t kTextureLutRgba16 = 0x00008000u;

// Geometry-mode bits (G_GEOMETRYMODE: w0 = 0xD9 | the bits kept, w1 = the bits set).
inline constexpr std::uint32_t kGeometryFog = 0x00010000u;
inline constexpr std::uint32_t kGeometryLighting = 0x00020000u;
inline constexpr std::uint32_t kGeometryTextureGen = 0x00040000u;
inline constexpr DlCommand kFogOn{0xD9FFFFFFu, kGeometryFog};
inline constexpr DlCommand kFogOff{0xD9FEFFFFu, 0};

// The flat primitive colour combiner.
inline constexpr DlCommand kCombinePrimitive{0xFCFFFFFFu, 0xFFFDF6FBu};

inline constexpr DlCommand list_call(std::uint32_t list) { return {0xDE000000u, list}; }
inline constexpr DlCommand primitive_colour(std::uint32_t rgba) { return {0xFA000000u, rgba}; }
inline constexpr DlCommand environment_colour(std::uint32_t rgba) { return {0xFB000000u, rgba}; }

}  // namespace game::gfx
