// The command words the game's display lists are built from, against words worked out by hand
// from the microcode's and the RDP's command layouts (the words the game's own lists carry).
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core_services/display_list_commands.h"

namespace game_render_test {
namespace {

namespace gfx = game::gfx;

// One command and the two words it must consist of. The expected words are plain literals, so an
// error in a helper or in one of its constants can't appear on both sides of the comparison.
struct Case {
    const char* name;
    game::DlCommand built;
    // The first word has the command's code in its top byte; the remaining 24 bits hold fields or
    // stay 0.
    std::uint32_t w0;
    std::uint32_t w1;
};

// Geometry mode keeps the complement of the bits to clear in the first word and the bits to set in
// the second: clearing 0x060000 gives 0xD9F9FFFF. The matrix command's push bit is inverted, so a
// push gives ...00 and no push ...01; load adds 2 and projection 4, making projection load 4 + 2 +
// 1 = 7. Popping one matrix is given in bytes, 64 = 0x40.
TEST(DisplayListCommands, EachHelperPlacesItsFieldsWhereTheCommandLayoutSays) {
    // The address must come out whole in the second word, segment byte included. Its varied digits
    // make a shift or a mask visible.
    constexpr std::uint32_t kAddress = 0x80123450u;
    // Scissor corners are passed in quarter pixels, so 1280 and 960 (0x500 and 0x3C0) pack to
    // 0x005003C0. Fill rectangles take whole pixels and multiply by 4: 319 and 239 become 0x4FC
    // and 0x3BC. The colour image stores its width less one, 320 as 0x13F. Lights lie 24 bytes
    // apart, counted in units of 8, so each slot adds 3: slot 2 has 6, slot 3 has 9 and slot 4 has
    // 0xC.
    const Case cases[] = {
        {"one light", gfx::move_word(gfx::kMoveWordLightCount, 0, 0x18), 0xDB020000u, 0x18},
        {"fog range", gfx::move_word(gfx::kMoveWordFog, 0, 0x01F4FF0Cu), 0xDB080000u, 0x01F4FF0Cu},
        {"segment 0", gfx::move_word(gfx::kMoveWordSegment, 0, 0), 0xDB060000u, 0},
        {"perspective normal", gfx::move_word(gfx::kMoveWordPerspectiveNormal, 0, 0x2A), 0xDB0E0000u, 0x2A},
        {"move word offset", gfx::move_word(0x0A, 0x0C, 1), 0xDB0A000Cu, 1},
        {"viewport", gfx::move_memory(gfx::kMoveMemoryViewport, 0, 16, kAddress), 0xDC080008u, kAddress},
        {"look-at x", gfx::look_at_x(kAddress), 0xDC08000Au, kAddress},
        {"look-at y", gfx::look_at_y(kAddress + 0x10), 0xDC08030Au, kAddress + 0x10},
        {"light 1", gfx::light(2, kAddress + 8), 0xDC08060Au, kAddress + 8},
        {"light 2", gfx::light(3, kAddress), 0xDC08090Au, kAddress},
        {"ambient of two", gfx::light(4, kAddress), 0xDC080C0Au, kAddress},
        {"model-view push", gfx::matrix(gfx::kMatrixPush, kAddress), 0xDA380000u, kAddress},
        {"model-view no push", gfx::matrix(0, kAddress), 0xDA380001u, kAddress},
        {"model-view load", gfx::matrix(gfx::kMatrixLoad, kAddress), 0xDA380003u, kAddress},
        {"projection multiply", gfx::matrix(gfx::kMatrixProjection, kAddress), 0xDA380005u, kAddress},
        {"projection load", gfx::matrix(gfx::kMatrixProjection | gfx::kMatrixLoad, kAddress), 0xDA380007u, kAddress},
        {"pop one", gfx::pop_matrix(1), 0xD8380002u, 0x40},
        {"set texture gen", gfx::geometry_mode(0, gfx::kGeometryTextureGen), 0xD9FFFFFFu, 0x00040000u},
        {"clear fog", gfx::kFogOff, 0xD9FEFFFFu, 0},
        {"fog on", gfx::kFogOn, 0xD9FFFFFFu, 0x00010000u},
        {"clear lighting and texture gen", gfx::geometry_mode(gfx::kGeometryLighting | gfx::kGeometryTextureGen, 0),
         0xD9F9FFFFu, 0},
        {"clear all", gfx::geometry_mode(0xFFFFFFu, 0), 0xD9000000u, 0},
        {"depth on", gfx::geometry_mode(0, gfx::kGeometryDepth), 0xD9FFFFFFu, 1},
        {"texture scale", gfx::texture_scale(32 << 7, 16 << 6), 0xD7000002u, 0x10000400u},
        {"texture scale whole", gfx::texture_scale(0xFFFF, 0xFFFF), 0xD7000002u, 0xFFFFFFFFu},
        {"call", gfx::list_call(kAddress), 0xDE000000u, kAddress},
        {"branch", gfx::list_branch(kAddress), 0xDE010000u, kAddress},
        {"end", gfx::kEndList, 0xDF000000u, 0},
        {"pipe sync", gfx::kPipeSync, 0xE7000000u, 0},
        {"load sync", gfx::kLoadSync, 0xE6000000u, 0},
        {"tile sync", gfx::kTileSync, 0xE8000000u, 0},
        {"full sync", gfx::kFullSync, 0xE9000000u, 0},
        {"scissor 320x240", gfx::scissor(0, 0, 1280, 960), 0xED000000u, 0x005003C0u},
        {"scissor corner", gfx::scissor(8, 12, 1272, 948), 0xED00800Cu, 0x004F83B4u},
        {"primitive depth", gfx::primitive_depth(0x1234, 0), 0xEE000000u, 0x12340000u},
        {"palette image", gfx::texture_image(gfx::kImageRgba16, 1, kAddress), 0xFD100000u, kAddress},
        {"colour image 320", gfx::colour_image(gfx::kImageRgba16, 320, kAddress), 0xFF10013Fu, kAddress},
        {"depth image", gfx::depth_image(kAddress), 0xFE000000u, kAddress},
        {"256 palette entries", gfx::load_palette(7, 255), 0xF0000000u, 0x073FC000u},
        {"fill 320x240", gfx::fill_rectangle(0, 0, 319, 239), 0xF64FC3BCu, 0},
        {"fill from (240, 0)", gfx::fill_rectangle(240, 0, 319, 239), 0xF64FC3BCu, 0x003C0000u},
        {"texture rectangle", gfx::texture_rectangle(0x140, 0x0F0, 0x28, 0x3C), 0xE41400F0u, 0x0002803Cu},
        {"half 1", gfx::half_1(0x00200040u), 0xE1000000u, 0x00200040u},
        {"half 2", gfx::half_2(0x04000400u), 0xF1000000u, 0x04000400u},
        {"fill colour", gfx::fill_colour(0xFFFCFFFCu), 0xF7000000u, 0xFFFCFFFCu},
        {"fog colour", gfx::fog_colour(0x80808080u), 0xF8000000u, 0x80808080u},
        {"blend colour", gfx::blend_colour(0x10), 0xF9000000u, 0x10},
        {"primitive colour", gfx::primitive_colour(0xFF0000FFu), 0xFA000000u, 0xFF0000FFu},
        {"environment colour", gfx::environment_colour(0x55), 0xFB000000u, 0x55},
        {"flat primitive combine", gfx::kCombinePrimitive, 0xFCFFFFFFu, 0xFFFDF6FBu},
        {"combine", gfx::combine(0x119623u, 0xFF2FFFFFu), 0xFC119623u, 0xFF2FFFFFu},
        {"tile size", gfx::command(gfx::kOpTileSize, 0, 0x0007C07Cu), 0xF2000000u, 0x0007C07Cu},
    };
    // Both words are checked without stopping, so one run names every command that is wrong and
    // shows which of its words differ.
    for (const Case& c : cases) {
        EXPECT_EQ(c.built.w0, c.w0) << c.name;
        EXPECT_EQ(c.built.w1, c.w1) << c.name;
    }
}

// The low byte is the field's length less one and the byte above it is 32 - shift - length. Cycle
// type, 2 bits at shift 20, gives 32 - 20 - 2 = 0x0A and 0x01.
TEST(DisplayListCommands, OtherModeWordsNameTheFieldsShiftAndLength) {
    // The render mode is 29 bits at shift 3: length less one is 0x1C, and 32 - 3 - 29 leaves 0
    // above it.
    EXPECT_EQ(gfx::kRenderModeWord, 0xE200001Cu);
    EXPECT_EQ(gfx::kAlphaCompareWord, 0xE2001E01u);
    EXPECT_EQ(gfx::kDepthSourceWord, 0xE2001D00u);
    // From here on the code is 0xE3, for the high mode word; the three fields above use 0xE2, for
    // the low one.
    EXPECT_EQ(gfx::kCycleTypeWord, 0xE3000A01u);
    EXPECT_EQ(gfx::kTextureLutWord, 0xE3001001u);
    EXPECT_EQ(gfx::kPerspectiveWord, 0xE3000C00u);
    EXPECT_EQ(gfx::kTextureFilterWord, 0xE3001201u);
    EXPECT_EQ(gfx::kColourDitherWord, 0xE3001801u);
}

// The format goes to bit 21 and the size code to bit 19, where code n means 4 << n bits per texel.
// Format 2 with size 1 gives 0x400000 + 0x080000 = 0x480000.
TEST(DisplayListCommands, ImageFormatsPlaceFormatAndTexelSize) {
    EXPECT_EQ(gfx::texture_image_word(0, 2), 0xFD100000u);  // RGBA 16
    EXPECT_EQ(gfx::texture_image_word(0, 3), 0xFD180000u);  // RGBA 32
    EXPECT_EQ(gfx::texture_image_word(2, 1), 0xFD480000u);  // CI 8
    EXPECT_EQ(gfx::set_tile_word(2, 0), 0xF5400000u);       // CI 4
    EXPECT_EQ(gfx::set_tile_word(3, 1), 0xF5680000u);       // IA 8
    // The image is loaded with 16-bit texels while its tile, in the next check, has the real size
    // of 4 bits; the format is 4 in both.
    EXPECT_EQ(gfx::texture_image_word(4, 2), 0xFD900000u);  // I as 16-bit blocks
    EXPECT_EQ(gfx::set_tile_word(4, 0), 0xF5800000u);       // I 4
}

}  // namespace
}  // namespace game_render_test
