// Textured rectangles: the golden words, clipping with and without mirroring, double height
// and the texture rows that wrap, as a table of cases read from the library list.
#include <gtest/gtest.h>

#include "game/render/render_state.h"
#include "game/render/textured_rectangles.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/render/render_machine.h"

namespace render_test {
namespace {

using Words = std::vector<std::string>;

// One row of the table: the render mode, state bits, clip bounds and rectangle going in (left,
// top, right, bottom, with inclusive edges), and the words and texture coordinates coming out. An
// empty `words` means that the rectangle was not drawn.
struct RectangleCase {
    const char* name;
    std::int32_t mode;
    std::uint32_t bits;
    std::int32_t clip[4];
    std::int32_t rect[4];
    std::int32_t s, t;
    Words words;
    // These change even when nothing is drawn: WhollyLeft moves s by 30 - 10 = 20.
    // DoubleHeightMirrored leaves t at 9, although its word starts at 9.5 * 32 = 0x130.
    std::int32_t s_after, t_after;
};

// Screen positions are in quarter pixels and texture positions in 1/32 texels. GoldenOneCycle
// covers x 10..25, so it runs from 0x28 to 26 * 4 = 0x68; copy mode stops at 25 * 4 = 0x64 and
// steps four texels at a time (0x1000). Mirroring starts at the far end: with five of sixteen
// columns clipped on the left it starts at 15 - 5 = 10, or 0x140. DoubleHeight stretches ten rows
// over twenty lines with a step of 0x200, half a texel.
const RectangleCase kCases[] = {
    {"GoldenOneCycle",
     1,
     0,
     {0, 0, 319, 239},
     {10, 20, 25, 35},
     0,
     0,
     {"E4068090 00028050", "E1000000 00000000", "F1000000 04000400"},
     0,
     0},
    {"GoldenCopy",
     0,
     0x8000,
     {0, 0, 319, 239},
     {10, 20, 25, 35},
     0,
     0,
     {"E406408C 00028050", "E1000000 00000000", "F1000000 10000400"},
     0,
     0},
    {"CopyMirrored",
     0,
     0xC,
     {0, 0, 319, 239},
     {10, 20, 25, 35},
     0,
     0,
     {"E406408C 00028050", "E1000000 01E001E0", "F1000000 F000FC00"},
     15,
     15},
    {"ClippedLeftStartsColumnsIn",
     1,
     0,
     {15, 0, 319, 239},
     {10, 20, 25, 35},
     0,
     0,
     {"E4068090 0003C050", "E1000000 00A00000", "F1000000 04000400"},
     5,
     0},
    {"ClippedLeftMirrored",
     1,
     0x4,
     {15, 0, 319, 239},
     {10, 20, 25, 35},
     0,
     0,
     {"E4068090 0003C050", "E1000000 01400000", "F1000000 FC000400"},
     10,
     0},
    {"ClippedRightMirrored",
     1,
     0x4,
     {0, 0, 20, 239},
     {10, 20, 25, 35},
     0,
     0,
     {"E4054090 00028050", "E1000000 01E00000", "F1000000 FC000400"},
     15,
     0},
    {"ClippedTopAndBottom",
     1,
     0,
     {0, 22, 319, 30},
     {10, 20, 25, 35},
     3,
     4,
     {"E406807C 00028058", "E1000000 006000C0", "F1000000 04000400"},
     3,
     6},
    {"WhollyLeft", 1, 0, {30, 0, 319, 239}, {10, 20, 25, 35}, 0, 0, {}, 20, 0},
    {"WhollyBelow", 1, 0, {0, 0, 319, 10}, {10, 20, 25, 35}, 0, 0, {}, 0, 0},
    {"DoubleHeight",
     1,
     0x8000,
     {0, 0, 319, 479},
     {0, 4, 15, 13},
     0,
     0,
     {"E4040060 00000010", "E1000000 00000000", "F1000000 04000200"},
     0,
     0},
    {"DoubleHeightMirrored",
     1,
     0x8008,
     {0, 0, 319, 479},
     {0, 4, 15, 13},
     0,
     0,
     {"E4040060 00000010", "E1000000 00000130", "F1000000 0400FE00"},
     0,
     9},
    {"NegativeRowsWrapInTheirField",
     2,
     0,
     {0, 0, 319, 239},
     {10, 20, 25, 35},
     2,
     -1,
     {"E4068090 00028050", "E1000000 0040FFE0", "F1000000 04000400"},
     2,
     -1},
};

class TexturedRectangles : public RenderTest, public ::testing::WithParamInterface<RectangleCase> {};

TEST_P(TexturedRectangles, AreClippedMirroredAndStretchedByTheState) {
    const RectangleCase& c = GetParam();
    set_screen(320, 480);
    open_library_list();
    // Mode and state are written straight to their globals, so each case picks its combination
    // without loading a texture first.
    runtime::write_u32(rdram(), game::g_gfx_render_mode.address, static_cast<std::uint32_t>(c.mode));
    runtime::write_u32(rdram(), game::g_gfx_render_state.address, c.bits);
    call().s32(c.clip[0]).s32(c.clip[1]).s32(c.clip[2]).s32(c.clip[3]).call(game::gfx_set_clip_rect);
    // Marked after the clip call, so that only the rectangle's own words are compared.
    const std::uint32_t mark = library_pointer();
    // The first four arguments travel in registers but still own stack slots 0 to 15, so the fifth
    // and sixth, s and t, lie at 16 and 20. The frame is held by the test because the function
    // writes both back there.
    runtime::GuestStackFrame frame(&ctx(), 24);
    runtime::write_u32(rdram(), frame.address(16), static_cast<std::uint32_t>(c.s));
    runtime::write_u32(rdram(), frame.address(20), static_cast<std::uint32_t>(c.t));
    // Registers hold 32-bit arguments sign-extended, which matters for negative coordinates.
    ctx().r[runtime::kA0] = runtime::sign_extend(static_cast<std::uint32_t>(c.rect[0]));
    ctx().r[runtime::kA1] = runtime::sign_extend(static_cast<std::uint32_t>(c.rect[1]));
    ctx().r[runtime::kA2] = runtime::sign_extend(static_cast<std::uint32_t>(c.rect[2]));
    ctx().r[runtime::kA3] = runtime::sign_extend(static_cast<std::uint32_t>(c.rect[3]));
    // Called directly rather than through call(), so the frame above is the one that the function
    // reads and updates.
    game::gfx_draw_tex_rect(rdram(), &ctx());
    EXPECT_EQ(library_words_since(mark), c.words);
    EXPECT_EQ(runtime::mem_s32(rdram(), frame.address(16)), c.s_after) << "s is updated in place";
    EXPECT_EQ(runtime::mem_s32(rdram(), frame.address(20)), c.t_after) << "t is updated in place";
}

INSTANTIATE_TEST_SUITE_P(Table, TexturedRectangles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace render_test
