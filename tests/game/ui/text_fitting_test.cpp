// Fitting and text blocks on a font of 5-pixel glyphs and spaces (character spacing 1, line
// height 11): lines shortened with the marker in both encodings, the 128-byte buffer of
// text_draw_fitted shown by guard bytes around its frame, line counts under the word-wrap
// rules, and blocks laid out page by page with their rectangles worked by hand.
#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_fitting.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/ui/text_machine.h"

namespace ui_test::fitting {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kFont = 10;
// The output lies 0x4000 bytes above the text area, well clear of the short source strings, so
// writing the result cannot change the text still being read.
constexpr std::uint32_t kDestination = kText + 0x4000;

// 'A' 'B' 'C' 'X' 5 pixels wide at columns 0, 6, 12, 18 of page 0, '.' 1 pixel at column 24.
test_support::FontDescription five_pixel_font() {
    test_support::FontDescription font;
    // One page holds all five glyphs. Corners are inclusive, so columns 0 to 4 make 5 pixels, and
    // the dot, with column 24 at both ends, makes 1.
    font.pages = {{32, 8}};
    font.space_width = 5;
    font.kerning = false;
    font.glyphs = {{'A', 0, 0, 0, 4, 7},
                   {'B', 0, 6, 0, 10, 7},
                   {'C', 0, 12, 0, 16, 7},
                   {'X', 0, 18, 0, 22, 7},
                   {'.', 0, 24, 0, 24, 7}};
    return font;
}

// Gives the rectangle of one unclipped glyph. Letters other than 'A', 'B' and 'C' get the column
// of 'X', so it does not suit the dot.
GlyphRect at(std::int32_t x, std::int32_t y, char c) {
    const std::int32_t column = c == 'A' ? 0 : c == 'B' ? 6 : c == 'C' ? 12 : 18;
    return {x, y, x + 4, y + 7, column, 0};
}

// The rectangles of a word of three glyphs of one letter from x.
std::vector<GlyphRect> word(std::int32_t x, std::int32_t y, char c) {
    // Glyphs are 5 + 1 = 6 pixels apart, so a word covers 3 x 5 + 2 = 17 pixels. That fits the
    // 20-pixel boxes below, and a second word does not.
    return {at(x, y, c), at(x + 6, y, c), at(x + 12, y, c)};
}

// Joins the words in the order given, which has to be the drawing order because the vectors are
// compared element by element.
std::vector<GlyphRect> lines(std::initializer_list<std::vector<GlyphRect>> words) {
    std::vector<GlyphRect> all;
    for (const auto& w : words) all.insert(all.end(), w.begin(), w.end());
    return all;
}

// Sets up the font and the marker, then wraps the fitting routines so that each test passes bytes
// in and gets bytes, a count or rectangles back.
class Fitting : public TextTest {
protected:
    Fitting() {
        install_font(kFont, five_pixel_font());
        select_font(kFont);
        // Shortening takes its marker from guest memory, so the three dots have to be there before
        // a line is fitted.
        put_text("...", game::g_text_fit_marker.address);
    }
    Bytes fitted(const Bytes& text, std::int32_t width) {
        // The fill makes untouched bytes recognisable. It covers 64 bytes, more than the longest
        // read-back here: 19 bytes of two-byte text plus 8.
        runtime::fill_guest(rdram(), kDestination, 0xEE, 64);
        call().u32(kDestination).u32(put_bytes(text)).s32(width).call(game::text_fit_width);
        // The result can be longer than its source: "AB" takes 3 bytes with its terminator and
        // "...AB" takes 6. The 8 extra bytes cover that and the untouched byte after it.
        return bytes_at(kDestination, text.size() + 8);
    }
    std::int32_t lines_of(const Bytes& text, std::int32_t width) {
        return static_cast<std::int32_t>(call().s32(width).u32(put_bytes(text)).call(game::text_count_lines));
    }
    // The box is 20 pixels wide, enough for one three-letter word, and its default height of 33
    // holds three lines of 11.
    std::vector<GlyphRect> block(const Bytes& text, std::int32_t x, std::int32_t y, std::int32_t page,
                                 std::int32_t skipped, std::int32_t height = 33) {
        const std::uint32_t mark = library_pointer();
        call()
            .s32(x)
            .s32(y)
            .s32(20)
            .s32(height)
            .s32(page)
            .s32(skipped)
            .u32(put_bytes(text))
            .call(game::text_draw_block);
        return drawn_since(mark).glyphs;
    }
    void align(std::int32_t horizontal, std::int32_t vertical) {
        call().s32(horizontal).s32(vertical).call(game::text_set_align);
    }
    static Bytes padded(Bytes bytes) {
        bytes.resize(bytes.size() + 8, 0xEE);
        return bytes;
    }
};

// The width is a goal and not a guarantee. A single character is left alone, and a string of two
// gets the marker in front even though that makes it wider still, because the last two characters
// are kept in any case.
TEST_F(Fitting, ShortenedLinesKeepTheirStartAndTheirLastTwoCharacters) {
    struct Case {
        const char* name;
        Bytes text;
        std::int32_t width;
        Bytes result;
    };
    const Case cases[] = {
        {"Fits", one_byte("AB"), 11, one_byte("AB")},
        {"OneCharacterStaysTooWide", one_byte("A"), 2, one_byte("A")},
        {"TwoCharactersGetTheMarker", one_byte("AB"), 2, one_byte("...AB")},
        // 47 pixels into 30: the tail "...XX" takes 17, so the start keeps 12 - "AB".
        {"ShortenedToTheWidth", one_byte("ABCABCXX"), 30, one_byte("AB...XX")},
        {"ANewlineEndsTheMeasuredLine", one_byte("AB\nCCCCCCCCC"), 11, one_byte("AB\nCCCCCCCCC")},
        {"TwoByteFits", two_byte("AB"), 11, two_byte("AB")},
        {"TwoByteShortened", two_byte("ABCABCXX"), 30, two_byte("AB...XX")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = fitted(c.text, c.width);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.result.size())), c.result);
        EXPECT_EQ(bytes[c.result.size()], 0xEE) << "nothing after the terminator";
    }
}

// A line that fits its width is copied whole, into text_draw_fitted's 128 bytes at most: cut
// there, terminated, and nothing written outside the frame. The queue shows what was drawn.
TEST_F(Fitting, TextDrawFittedIsBoundedTo128Bytes) {
    // A negative depth queues the text, so its exact bytes can be read back from the queue instead
    // of being inferred from rectangles.
    call().f32(-1.0f).call(game::text_set_depth);
    struct Case {
        const char* name;
        Bytes text;
        Bytes drawn;
    };
    Bytes long_two_byte = two_byte(std::string(300, 'A'));
    // The lead byte, 62 pairs and the two-byte terminator make 1 + 124 + 2 = 127 bytes. A 63rd
    // pair would need 129, so the cut falls on a whole pair and one byte of the buffer goes
    // unused.
    Bytes cut_two_byte = two_byte(std::string(62, 'A'));
    const Case cases[] = {
        {"Fits", one_byte(std::string(127, 'A')), one_byte(std::string(127, 'A'))},
        {"OneByteCut", one_byte(std::string(300, 'A')), one_byte(std::string(127, 'A'))},
        {"TwoByteCutAtAPair", long_two_byte, cut_two_byte},
        {"Shortened", one_byte("ABCABCXX"), one_byte("AB...XX")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime::write_u8(rdram(), game::g_text_queue_started.address, 0);
        // The guards are laid afresh for each case, so damage is reported under the case that did
        // it.
        place_guards();
        call()
            .s32(10)
            .s32(20)
            .s32(c.name == std::string("Shortened") ? 30 : 0x7FFF)
            .u32(put_bytes(c.text))
            .call(game::text_draw_fitted);
        EXPECT_TRUE(guards_intact());
        const std::uint32_t used = runtime::mem_u32(rdram(), game::g_text_queue_used.address);
        const Bytes queue = bytes_at(game::g_text_queue.address, used);
        // The two bytes beyond the string keep the index of the length byte below inside the
        // vector.
        ASSERT_GE(queue.size(), c.drawn.size() + 2);
        // The string is the last part of its entry, so it is compared from the end of the used
        // bytes, whatever settings come before it. The length in front counts the terminator: 128
        // for the cut one-byte line.
        EXPECT_EQ(Bytes(queue.end() - static_cast<std::ptrdiff_t>(c.drawn.size()), queue.end()), c.drawn);
        EXPECT_EQ(queue[queue.size() - c.drawn.size() - 1], c.drawn.size()) << "the entry's length";
    }
}

// Each newline or carriage return adds a line, even with nothing after it, so the empty string has
// one line and "A\n" has two. Spaces at the start of a line take no width: five of them would fill
// 25 of the 20 pixels, yet "     AAA" stays on one line.
TEST_F(Fitting, LineCountsFollowTheWordWrapRules) {
    struct Case {
        const char* name;
        Bytes text;
        std::int32_t lines;
    };
    const Case cases[] = {
        {"Empty", one_byte(""), 1},
        {"Newline", one_byte("A\nB"), 2},
        {"EndingWithANewline", one_byte("A\n"), 2},
        {"CarriageReturn", one_byte("AAA\rBBB"), 2},
        {"WrappedAtSpaces", one_byte("AAA BBB CCC"), 3},
        {"AWordLongerThanTheBoxIsNotSplit", one_byte("AAAAAAAAAAAAA"), 1},
        {"LongWordThenMore", one_byte("AAAAAAAAAAAAA BB"), 2},
        {"TwoSpacesBreakAtTheFirst", one_byte("AAA  BBB"), 2},
        {"LeadingSpacesAreSkipped", one_byte("     AAA"), 1},
        {"FitsOnOneLine", one_byte("A B"), 1},
        {"TwoByte", two_byte("AAA BBB CCC"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines_of(c.text, 20), c.lines);
    }
}

// The text wraps into five lines of one word. A page shows three but the next one starts only two
// further on, so page 1 begins with the third line and 'C' appears on both.
TEST_F(Fitting, BlocksDrawTheirShownPage) {
    align(0, 3);
    const Bytes text = one_byte("AAA BBB CCC AAA BBB");
    EXPECT_EQ(block(text, 100, 20, 0, 0), lines({word(100, 20, 'A'), word(100, 31, 'B'), word(100, 42, 'C')}))
        << "three lines of 11 fill 33";
    EXPECT_EQ(block(text, 100, 20, 1, 0), lines({word(100, 20, 'C'), word(100, 31, 'A'), word(100, 42, 'B')}))
        << "page 0 kept a line for what follows it";
    EXPECT_EQ(block(text, 100, 20, -1, 0),
              lines({word(100, 20, 'A'), word(100, 31, 'B'), word(100, 42, 'C'), word(100, 53, 'A')}))
        << "page -1 has one line more";
    // Skipping moves the start of the text, not the box: the second line is drawn at the box's own
    // y of 20, and the page still fills up with three lines.
    EXPECT_EQ(block(text, 100, 20, 0, 1), lines({word(100, 20, 'B'), word(100, 31, 'C'), word(100, 42, 'A')}))
        << "the first line left out takes no room";
    EXPECT_EQ(block(text, 100, 20, 5, 0), std::vector<GlyphRect>{}) << "a page past the text";
}

TEST_F(Fitting, BlocksAlignTheirLines) {
    const Bytes text = one_byte("AAA BBB CCC AAA BBB");
    // A word of 17 pixels is centred by 17 / 2 = 8, so it starts at 92. The vertical offset is 55
    // / 2 = 27, from all five lines although the page shows three, so the first line is at 73.
    align(1, 1);  // five lines centred on y 100: 100 - 55 / 2
    EXPECT_EQ(block(text, 100, 100, 0, 0), lines({word(92, 73, 'A'), word(92, 84, 'B'), word(92, 95, 'C')}));
    // Vertical mode 0 raises a block by its full height, 100 - 55 = 45, whereas text_draw leaves y
    // as it is in that mode. Horizontally the words start at 100 - 17 = 83.
    align(2, 0);  // ending at x, the five lines above y
    EXPECT_EQ(block(text, 100, 100, 0, 0), lines({word(83, 45, 'A'), word(83, 56, 'B'), word(83, 67, 'C')}));
    align(0, 3);
    // 'B' starts at 100 + 6 + 5 = 111, after a glyph with its spacing and a space without any. 'C'
    // is two lines down, at 20 + 22 = 42.
    EXPECT_EQ(block(one_byte("A B\n\nC"), 100, 20, 0, 0),
              lines({{at(100, 20, 'A'), at(111, 20, 'B')}, {at(100, 42, 'C')}}))
        << "an empty line advances without drawing";
}

TEST_F(Fitting, TwoByteBlocksDrawTheSameAndLeaveTheirTextAsItWas) {
    align(0, 3);
    const Bytes text = two_byte("AAA BBB CCC AAA BBB");
    // Both passes use this one copy of the string, so a change left behind by the first would also
    // reach the second.
    const std::uint32_t string = put_bytes(text);
    for (float depth : {0.0f, -1.0f}) {
        SCOPED_TRACE(depth);
        call().f32(depth).call(game::text_set_depth);
        const std::uint32_t mark = library_pointer();
        call().s32(100).s32(20).s32(20).s32(33).s32(0).s32(0).u32(string).call(game::text_draw_block);
        if (depth >= 0.0f) {
            EXPECT_EQ(drawn_since(mark).glyphs, lines({word(100, 20, 'A'), word(100, 31, 'B'), word(100, 42, 'C')}));
        } else {
            // Font, spacings and cursor (11 bytes), then the first line: its three pairs and the
            // pair after them, which the string's size counts.
            const Bytes queue = bytes_at(game::g_text_queue.address, 22);
            EXPECT_EQ(Bytes(queue.begin() + 11, queue.end()), (Bytes{6, 9, 0xFF, 0, 'A', 0, 'A', 0, 'A', 0, ' '}))
                << "a line queued as a two-byte string of its own";
        }
        // Each line goes out with a lead byte of its own, so the source is compared byte for byte
        // after both the drawn and the queued pass.
        EXPECT_EQ(bytes_at(string, text.size()), text);
    }
}

}  // namespace
}  // namespace ui_test::fitting
