// Drawing on the hand-made font, every rectangle worked out by hand from the font's glyph table:
// proportional and fixed-width glyphs, kerning, spaces, characters without a glyph or on a page
// the font lacks, newlines, two-byte strings, page loads in both texel sizes, the colour and
// alpha the glyphs take, the whole screen as clip rectangle; alignment, the cursor, depth and
// alpha settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "game/render/render_state.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_draw.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/ui/text_machine.h"

namespace ui_test::drawing {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;

constexpr std::int32_t kFont = 2;
constexpr std::int32_t kFixedFont = 4;
constexpr std::int32_t kEightBitFont = 7;

// Three fonts share the same glyphs, so differences between cases come from the layout mode or the
// texel size. Font 2 is proportional and selected at the start, font 4 is the same with
// fixed-width cells, and font 7 has eight-bit pages. Tests that need another font select it
// themselves.
class Drawing : public TextTest {
protected:
    Drawing() {
        install_font(kFont, hand_font());
        test_support::FontDescription fixed = hand_font();
        fixed.fixed_width = true;
        install_font(kFixedFont, fixed);
        install_font(kEightBitFont, hand_font(false));
        select_font(kFont);
    }
    // The routine comes in as a guest address and is looked up in the function table, so one
    // helper serves both the depth and the alpha setting.
    void set_float(std::uint32_t routine, float value) { call().f32(value).call(runtime::get_function(routine)); }
    std::uint32_t flags() { return mem_u32(rdram(), game::g_text_flags.address); }
    std::uint32_t page(std::size_t index, std::int32_t font = kFont) { return page_texels(font, index); }
};

// One string drawn at (100, 50) with what it must leave in the display list. A rectangle lists its
// inclusive corners x0, y0, x1, y1 and then the texel of its upper-left corner.
struct DrawCase {
    const char* name;
    std::int32_t font;
    std::vector<std::uint8_t> text;
    std::vector<GlyphRect> glyphs;
    std::vector<std::size_t> pages;  // the pages loaded, in order
};

// A glyph moves the position on by its width plus 1: 'A' covers 100 to 104, so 'B' starts at 106,
// and a kerning amount is taken off that. A space adds 4 and a newline 11. Fixed cells are 8 wide
// and 9 apart: 'A' is 5 wide, so it starts (8 - 5) / 2 = 1 into its cell, while 'W' is 10 wide and
// starts one pixel before it. Page 0 is loaded first even when the first glyph lies on page 1,
// hence 0, 1, 0 for "VA".
TEST_F(Drawing, GlyphRectanglesWorkedByHand) {
    const DrawCase cases[] = {
        {"TwoGlyphs", kFont, one_byte("AB"), {{100, 50, 104, 57, 4, 0}, {106, 50, 111, 57, 10, 0}}, {0}},
        {"OnePageLoadsOnce",
         kFont,
         one_byte("ABAB"),
         {{100, 50, 104, 57, 4, 0}, {106, 50, 111, 57, 10, 0}, {113, 50, 117, 57, 4, 0}, {119, 50, 124, 57, 10, 0}},
         {0}},
        {"KernedAcrossPages", kFont, one_byte("VA"), {{100, 50, 104, 57, 0, 0}, {105, 50, 109, 57, 4, 0}}, {0, 1, 0}},
        {"KernedTwoPixels", kFont, one_byte("Vo"), {{100, 50, 104, 57, 0, 0}, {104, 50, 107, 55, 8, 2}}, {0, 1}},
        {"NeverKernedAfterTheFirstGlyph",
         kFont,
         one_byte("IA"),
         {{100, 50, 101, 57, 0, 0}, {103, 50, 107, 57, 4, 0}},
         {0}},
        {"ASpaceIsTheSpaceWidth", kFont, one_byte("A B"), {{100, 50, 104, 57, 4, 0}, {110, 50, 115, 57, 10, 0}}, {0}},
        {"NoGlyphIsASpace", kFont, one_byte("AxB"), {{100, 50, 104, 57, 4, 0}, {110, 50, 115, 57, 10, 0}}, {0}},
        {"ALackingPageIsASpace", kFont, one_byte("AQB"), {{100, 50, 104, 57, 4, 0}, {110, 50, 115, 57, 10, 0}}, {0}},
        {"TheLaterGlyphOfACode", kFont, one_byte("Z"), {{100, 50, 106, 57, 20, 0}}, {0}},
        {"NewlineGoesBackToTheCursor",
         kFont,
         one_byte("A\nB"),
         {{100, 50, 104, 57, 4, 0}, {100, 61, 105, 68, 10, 0}},
         {0}},
        {"TwoByte", kFont, two_byte("AB"), {{100, 50, 104, 57, 4, 0}, {106, 50, 111, 57, 10, 0}}, {0}},
        {"TwoByteWideCode",
         kFont,
         {0xFF, 0, 'A', 1, 'A', 0, 'B', 0, 0},
         {{100, 50, 104, 57, 4, 0}, {110, 50, 115, 57, 10, 0}},
         {0}},
        {"TwoByteNewline", kFont, two_byte("A\nB"), {{100, 50, 104, 57, 4, 0}, {100, 61, 105, 68, 10, 0}}, {0}},
        {"FixedCellsCentreTheirGlyphs",
         kFixedFont,
         one_byte("IAW"),
         {{103, 50, 104, 57, 0, 0}, {110, 50, 114, 57, 4, 0}, {117, 50, 126, 57, 28, 0}},
         {0}},
        {"FixedSpaceIsACell", kFixedFont, one_byte("A B"), {{101, 50, 105, 57, 4, 0}, {119, 50, 124, 57, 10, 0}}, {0}},
        {"FixedIsNeverKerned",
         kFixedFont,
         one_byte("VA"),
         {{101, 50, 105, 57, 0, 0}, {110, 50, 114, 57, 4, 0}},
         {0, 1, 0}},
        {"FixedNewline", kFixedFont, one_byte("A\nB"), {{101, 50, 105, 57, 4, 0}, {101, 61, 106, 68, 10, 0}}, {0}},
        {"EightBitPages",
         kEightBitFont,
         one_byte("VA"),
         {{100, 50, 104, 57, 0, 0}, {105, 50, 109, 57, 4, 0}},
         {0, 1, 0}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        select_font(c.font);
        next_library_list();
        const Drawn drawn = draw(100, 50, put_bytes(c.text));
        EXPECT_EQ(drawn.glyphs, c.glyphs);
        std::vector<std::uint32_t> pages;
        // Page numbers become texel addresses of the font under test, so the comparison also
        // catches a right page number taken from the wrong font's bitmaps.
        for (std::size_t p : c.pages) pages.push_back(page(p, c.font));
        EXPECT_EQ(drawn.images, pages);
        EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_x.address), 100) << "drawing leaves the cursor";
    }
}

// Only the first word of the load is compared, because the second is the page's address and
// differs between the two fonts.
TEST_F(Drawing, PageLoadsTakeThePagesTexelFormat) {
    struct Case {
        std::int32_t font;
        const char* image_word;
    };
    for (const Case& c : {Case{kFont, "FD900000"}, Case{kEightBitFont, "FD700000"}}) {
        SCOPED_TRACE(c.image_word);
        select_font(c.font);
        next_library_list();
        const std::uint32_t mark = library_pointer();
        draw(10, 10, put_text("A"));
        const std::vector<std::string> words = library_words_since(mark);
        const auto load =
            std::find_if(words.begin(), words.end(), [](const std::string& w) { return w[0] == 'F' && w[1] == 'D'; });
        // The dereference below needs a load to have been found, so a miss has to end the test
        // here.
        ASSERT_NE(load, words.end());
        EXPECT_EQ(load->substr(0, 8), c.image_word);
    }
}

// The colour reaches the display list as the second word of the FA command. Setting the alpha to
// 100.7 replaces just the low byte with 100, which is 0x64, and leaves the other three bytes as
// they were.
TEST_F(Drawing, GlyphsTakeTheTextColourAndAlpha) {
    call().u32(0x10).u32(0x20).u32(0x30).u32(0x40).call(game::text_set_color);
    std::uint32_t mark = library_pointer();
    draw(10, 10, put_text("A"));
    std::vector<std::string> words = library_words_since(mark);
    EXPECT_NE(std::find(words.begin(), words.end(), "FA000000 10203040"), words.end());
    set_float(game::routine::text_set_alpha, 100.7f);
    mark = library_pointer();
    draw(10, 10, put_text("A"));
    words = library_words_since(mark);
    EXPECT_NE(std::find(words.begin(), words.end(), "FA000000 10203064"), words.end()) << "alpha 100";
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_text_color.address + 3), 100u);
}

TEST_F(Drawing, TheWholeScreenIsTheClipRectangle) {
    // This small rectangle would hide both glyphs if drawing kept it, so a visible 'A' shows that
    // the draw put the whole screen in its place.
    game::guest_gfx_set_clip_rect(rdram(), 0, 0, 50, 50);
    // 'A' would cover 316 to 320 on a screen 320 wide, so it loses its last column. 'B' would
    // start at 322.
    const Drawn drawn = draw(316, 100, put_text("AB"));
    EXPECT_EQ(drawn.glyphs, (std::vector<GlyphRect>{{316, 100, 319, 107, 4, 0}})) << "cut at x 319; B is off screen";
}

// "AB" is 5 + 1 + 6 = 12 pixels wide, so centring moves x by 6 and ending at x moves it by 12.
// Vertical mode 1 moves y up by 5 and mode 4 by 10, while modes 0 and 3 leave it alone.
TEST_F(Drawing, AlignmentMovesTheCursor) {
    struct Case {
        std::int32_t horizontal;
        std::int32_t vertical;
        std::int32_t x;
        std::int32_t y;
    };
    for (const Case& c : {Case{0, 0, 100, 50}, Case{1, 0, 94, 50}, Case{2, 0, 88, 50}, Case{0, 1, 100, 45},
                          Case{0, 4, 100, 40}, Case{0, 3, 100, 50}, Case{2, 1, 88, 45}}) {
        // The trace number has the horizontal mode as its tens and the vertical mode as its units,
        // so 21 is the case {2, 1}.
        SCOPED_TRACE(c.horizontal * 10 + c.vertical);
        call().s32(c.horizontal).s32(c.vertical).call(game::text_set_align);
        const Drawn drawn = draw(100, 50, put_text("AB"));
        // front elements are read next, so an empty result must stop the test first.
        ASSERT_FALSE(drawn.glyphs.empty());
        EXPECT_EQ(drawn.glyphs[0].x0, c.x);
        EXPECT_EQ(drawn.glyphs[0].y0, c.y);
        EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_x.address), c.x);
        EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_y.address), c.y);
    }
}

// -32768 works as "leave this coordinate", and each coordinate is judged alone: the draw below
// keeps x at 77 although its y is given. Once centring has taken 6 off, the value no longer
// matches and is stored as an ordinary coordinate, wrapped to 16 bits: -32774 + 65536 = 32762.
TEST_F(Drawing, ACoordinateOfMinus32768KeepsTheCursorOnlyWithoutAlignment) {
    call().s32(77).s32(33).call(game::text_set_cursor);
    call().s32(-32768).s32(-32768).call(game::text_set_cursor);
    EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_x.address), 77);
    EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_y.address), 33);
    EXPECT_EQ(draw(-32768, 20, put_text("AB")).glyphs.front().x0, 77);
    call().s32(1).s32(0).call(game::text_set_align);
    draw(-32768, 20, put_text("AB"));
    EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_x.address), 32762) << "-32768 - 6, as 16 bits";
}

// A NaN fails every ordered comparison, so it ends up with the negative depths: queued, with no
// depth flag. Zero draws without the flag, and a positive depth draws with it.
TEST_F(Drawing, DepthZeroDrawsAtOnceAndANegativeDepthQueues) {
    struct Case {
        float depth;
        bool drawn;
        bool depth_flag;
    };
    for (const Case& c : {Case{0.0f, true, false}, Case{12.7f, true, true}, Case{-1.0f, false, false},
                          Case{std::numeric_limits<float>::quiet_NaN(), false, false}}) {
        SCOPED_TRACE(c.depth);
        set_float(game::routine::text_set_depth, c.depth);
        EXPECT_EQ((flags() & 0x10) != 0, c.depth_flag);
        EXPECT_EQ(draw(10, 10, put_text("A")).glyphs.size(), c.drawn ? 1u : 0u);
    }
    // The loop ended on NaN, so a positive depth is set again before the stored value is read.
    // 12.7 is truncated, not rounded to 13.
    set_float(game::routine::text_set_depth, 12.7f);
    EXPECT_EQ(runtime::mem_u16(rdram(), game::g_gfx_prim_depth.address), 12u);
}

// The flag stands for an alpha from 0 up to but not including 255. Values outside that range and
// NaN clear it, and the alpha byte is compared only where the flag is set, since the other cases
// promise nothing about it.
TEST_F(Drawing, AlphaBelow255SetsTheAlphaFlag) {
    struct Case {
        float alpha;
        bool flag;
        std::uint32_t gfx_alpha;
    };
    for (const Case& c : {Case{254.9f, true, 254}, Case{0.0f, true, 0}, Case{255.0f, false, 0}, Case{-1.0f, false, 0},
                          Case{std::numeric_limits<float>::quiet_NaN(), false, 0}}) {
        SCOPED_TRACE(c.alpha);
        set_float(game::routine::text_set_alpha, c.alpha);
        EXPECT_EQ((flags() & 0x20) != 0, c.flag);
        if (c.flag) {
            EXPECT_EQ(runtime::mem_u8(rdram(), game::kGfxAlphaByte), c.gfx_alpha);
        }
    }
}

TEST_F(Drawing, DrawingInAColourOfTheTable) {
    // The fixture leaves the colour table unfilled, so this test writes the first word of each
    // 8-byte entry itself.
    for (std::uint32_t i = 0; i < 22; ++i) {
        runtime::write_u32(rdram(), game::g_text_color_table.address + 8 * i, test_support::kSyntheticTextColours[i]);
    }
    // The draw helper calls another routine, so the mark is taken by hand before the call and the
    // list is read from there.
    const std::uint32_t mark = library_pointer();
    call().s32(20).s32(30).u32(3).u32(put_text("B")).call(game::text_draw_colored);
    const Drawn drawn = drawn_since(mark);
    EXPECT_EQ(drawn.glyphs, (std::vector<GlyphRect>{{20, 30, 25, 37, 10, 0}}));
    EXPECT_EQ(mem_u32(rdram(), game::g_text_color.address), test_support::kSyntheticTextColours[3]);
}

// This routine takes no stack or argument registers: the string is in s2, its size in s0 and the
// position is the cursor. The size 3 counts the two characters and one byte for a terminator, so
// the second "AB" stays undrawn. The set upper half of s0 would make the size huge if it were not
// masked off.
TEST_F(Drawing, GlyphsDrawnThroughTheirRegisterInterface) {
    call().s32(40).s32(60).call(game::text_set_cursor);
    // A 32-bit guest address is held sign-extended in a 64-bit register, as the processor itself
    // would load it.
    ctx().r[runtime::kS2] = runtime::sign_extend(put_text("ABAB"));
    ctx().r[runtime::kS0] = 0xFFFF0003u;  // the size in the low 16 bits: two characters
    const std::uint32_t mark = library_pointer();
    call().call(game::text_glyphs_draw);
    EXPECT_EQ(drawn_since(mark).glyphs, (std::vector<GlyphRect>{{40, 60, 44, 67, 4, 0}, {46, 60, 51, 67, 10, 0}}));
}

}  // namespace
}  // namespace ui_test::drawing
