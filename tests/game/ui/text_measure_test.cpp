// Measuring on the hand-made font: widths of the first line with glyphs, spaces, characters
// without a glyph, kerning (never after the font's first glyph), limits, newlines in
// proportional and fixed-width fonts and two-byte strings; the bare advance of one character;
// centre and right start points; and the bytes a string takes, in both encodings.
#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_measure.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/ui/text_machine.h"

namespace ui_test::measuring {
namespace {

constexpr std::int32_t kFont = 5;
constexpr std::int32_t kFixedFont = 6;

class Measuring : public TextTest {
protected:
    Measuring() {
        install_font(kFont, hand_font());
        test_support::FontDescription fixed = hand_font();
        fixed.fixed_width = true;
        install_font(kFixedFont, fixed);
        // Leaves the proportional font selected for every test; a test of cells has to select
        // kFixedFont itself.
        select_font(kFont);
    }
    // The limit is cut to 16 bits, so -1 arrives as 0xFFFF and acts as no limit for these short
    // strings. The result is read as signed because an empty line measures -1.
    std::int32_t width(const std::vector<std::uint8_t>& bytes, std::int32_t limit = -1) {
        return static_cast<std::int32_t>(
            call().u32(put_bytes(bytes)).u32(static_cast<std::uint32_t>(limit) & 0xFFFF).call(game::text_width));
    }
    std::int32_t size(const std::vector<std::uint8_t>& bytes, std::int32_t limit = -1) {
        return static_cast<std::int32_t>(
            call().u32(put_bytes(bytes)).u32(static_cast<std::uint32_t>(limit)).call(game::text_string_size));
    }
    // The upper half of the argument is filled with 0xABCD to show that it is ignored. The whole
    // low half counts: 0x141 must not be taken for 'A' (0x41).
    std::int32_t char_width(std::uint32_t code) {
        return static_cast<std::int32_t>(call().u32(0xABCD0000u | code).call(game::text_char_width));
    }
};

struct WidthCase {
    const char* name;
    std::vector<std::uint8_t> text;
    std::int32_t limit;
    std::int32_t width;
};

TEST_F(Measuring, WidthsOfTheFirstLine) {
    const WidthCase cases[] = {
        {"Empty", one_byte(""), -1, -1},
        {"LimitZero", one_byte("AB"), 0, -1},
        {"TwoGlyphs", one_byte("AB"), -1, 5 + 1 + 6 + 1 - 1},
        {"LimitOne", one_byte("AB"), 1, 5 + 1 - 1},
        {"LimitPastTheEnd", one_byte("AB"), 9, 12},
        {"KernedAfterV", one_byte("VA"), -1, 5 + 1 + 5 + 1 - 1 - 1},
        {"KernedTwo", one_byte("Vo"), -1, 5 + 1 + 4 + 1 - 2 - 1},
        {"NeverAfterTheFirstGlyph", one_byte("IA"), -1, 2 + 1 + 5 + 1 - 1},
        {"SpaceTakesNoSpacing", one_byte("A B"), -1, 6 + 4 + 7 - 1},
        {"NoGlyphIsASpace", one_byte("AxB"), -1, 6 + 4 + 7 - 1},
        {"ASpaceEndsKerning", one_byte("V A"), -1, 6 + 4 + 6 - 1},
        {"TheLaterGlyphOfACode", one_byte("Z"), -1, 7 + 1 - 1},
        {"NewlineEndsTheLine", one_byte("AB\nVVVV"), -1, 12},
        {"TwoByte", two_byte("AB"), -1, 12},
        {"TwoByteLimit", two_byte("AB"), 1, 5},
        {"TwoByteWideCodeIsASpace", {0xFF, 0, 'A', 1, 'A', 0, 'B', 0, 0}, -1, 6 + 4 + 7 - 1},
        {"TwoByteNewline", two_byte("A\nB"), -1, 5},
        {"TwoByteEmpty", {0xFF, 0, 0}, -1, -1},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(width(c.text, c.limit), c.width);
    }
}

TEST_F(Measuring, FixedWidthCountsEveryCharacterAsACell) {
    select_font(kFixedFont);
    EXPECT_EQ(width(one_byte("AB\nV")), 4 * (8 + 1) - 1) << "the newline is a cell and measuring goes on";
    EXPECT_EQ(width(one_byte("W x")), 3 * 9 - 1);
    EXPECT_EQ(width(one_byte("VA")), 2 * 9 - 1) << "no kerning";
}

TEST_F(Measuring, CharacterSpacingFollowsTheSetting) {
    // With a spacing of 0 nothing comes off the end, so the empty string measures 0 rather than
    // -1. 0xFD acts as -3, and removing the last spacing then adds 3, giving 8.
    call().u32(0).call(game::text_set_char_spacing);
    EXPECT_EQ(width(one_byte("")), 0);
    EXPECT_EQ(width(one_byte("AB")), 11);
    call().u32(0xFD).call(game::text_set_char_spacing);
    EXPECT_EQ(width(one_byte("AB")), 5 - 3 + 6 - 3 + 3);
}

TEST_F(Measuring, TheBareAdvanceOfACharacter) {
    struct Case {
        std::uint32_t code;
        std::int32_t proportional;
        std::int32_t fixed;
    };
    // The advance leaves out the character spacing: 'A' is 5, not 6. A newline advances 0 in the
    // proportional font but is an ordinary cell in the fixed one.
    for (const Case& c : {Case{'A', 5, 8}, Case{'W', 10, 8}, Case{' ', 4, 8}, Case{'\n', 0, 8}, Case{'x', 4, 8},
                          Case{0x141, 4, 8}, Case{'Z', 7, 8}}) {
        SCOPED_TRACE(c.code);
        select_font(kFont);
        EXPECT_EQ(char_width(c.code), c.proportional);
        select_font(kFixedFont);
        EXPECT_EQ(char_width(c.code), c.fixed);
    }
}

TEST_F(Measuring, StartPointsOfCentredAndRightAlignedText) {
    struct Case {
        const char* text;
        std::int32_t x;
        std::int32_t centre;
        std::int32_t right;
    };
    // Centring takes off half the width rounded down: "Z" is 7 wide, so 100 - 3 = 97, and the
    // empty string's -1 halves to -1, giving 101. Results are signed 16-bit values, so -32760 - 12
    // wraps round to 32764.
    for (const Case& c : {Case{"AB", 100, 94, 88}, Case{"Z", 100, 97, 93}, Case{"AB", -32760, -32766, -32772 + 65536},
                          Case{"", 100, 101, 101}}) {
        SCOPED_TRACE(c.text);
        const std::uint32_t text = put_text(c.text);
        EXPECT_EQ(static_cast<std::int32_t>(call().u32(text).s32(c.x).call(game::text_center_x)), c.centre);
        EXPECT_EQ(static_cast<std::int32_t>(call().u32(text).s32(c.x).call(game::text_right_x)), c.right);
    }
}

TEST_F(Measuring, StringSizesCountTheTerminator) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> text;
        std::int32_t limit;
        std::int32_t size;
    };
    // A two-byte string costs one marker byte, two per character and two for the terminator, so a
    // limit of 2 gives 1 + 2 * 3 = 7. In the last case the pair 0x12, 0x00 does not end the
    // string, because both bytes of a pair must be zero.
    const Case cases[] = {
        {"OneByte", one_byte("ABC"), -1, 4},
        {"OneByteLimit", one_byte("ABC"), 2, 3},
        {"OneByteLimitZero", one_byte("ABC"), 0, 1},
        {"OneByteLimitPastTheEnd", one_byte("ABC"), 7, 4},
        {"Empty", one_byte(""), -1, 1},
        {"TwoByte", {0xFF, 0x00, 0x41, 0x00, 0x00}, -1, 5},
        {"TwoByteLimit", two_byte("ABC"), 2, 1 + 2 * 3},
        {"TwoByteEmpty", {0xFF, 0, 0}, -1, 3},
        {"TwoBytePairWithZeroHigh", {0xFF, 0x00, 0x41, 0x12, 0x00, 0x00, 0x00}, -1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(size(c.text, c.limit), c.size);
    }
}

TEST_F(Measuring, AStringRunningIntoTheEndOfRamEndsThere) {
    // The three characters fill the last bytes of RAM with no terminator behind them. The end of
    // RAM ends the string, and the size still counts a terminator: 3 + 1 = 4.
    const std::uint32_t text = runtime::kGuestRamEnd - 3;
    put_bytes({'A', 'B', 'x'}, text);
    EXPECT_EQ(static_cast<std::int32_t>(call().u32(text).s32(-1).call(game::text_width)), 6 + 7 + 4 - 1);
    EXPECT_EQ(call().u32(text).s32(-1).call(game::text_string_size), 4u);
    EXPECT_EQ(call().u32(0x7F000000u).s32(-1).call(game::text_string_size), 1u) << "a string outside RAM is empty";
}

}  // namespace
}  // namespace ui_test::measuring
