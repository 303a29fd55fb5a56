// Strings in both encodings: copying, lengths and the four ways of joining; text_sprintf
// against the host's snprintf; text_printf drawing what it formats. The bounded stack buffers
// of text_printf and of text_strcat's conversion are shown by guard bytes around the frames.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_strings.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/ui/text_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace ui_test::strings {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kFont = 2;
// Source strings at kText, the destination and the format lie 0x4000 bytes apart, more than the
// longest text here needs, so writing one never overwrites another.
constexpr std::uint32_t kDestination = kText + 0x4000;
constexpr std::uint32_t kFormat = kText + 0x8000;

class TextStrings : public TextTest {
protected:
    TextStrings() {
        install_font(kFont, hand_font());
        // The text_printf tests draw with this font and count on its glyph widths.
        select_font(kFont);
    }
    Bytes joined(const Bytes& destination, const Bytes& source) {
        put_bytes(destination, kDestination);
        EXPECT_EQ(call().u32(kDestination).u32(put_bytes(source)).call(game::text_strcat), kDestination);
        return bytes_at(kDestination, destination.size() + source.size());
    }
    // `count` characters of "IIIIIIIIII\n" repeated.
    static std::string lines_of_i(std::size_t count) {
        // The place in each group of 11 decides the character: 0 to 9 give 'I' and 10 gives the
        // newline, so a count of 12 is ten I, a newline and one more I.
        std::string text;
        while (text.size() < count) text += text.size() % 11 == 10 ? '\n' : 'I';
        return text;
    }
};

TEST_F(TextStrings, CopiesKeepTheirEncoding) {
    struct Case {
        const char* name;
        Bytes source;
        Bytes copy;
    };
    // In the last case the low byte of 0x1200 and the high byte of 0x0041 are two zeros in a row.
    // They belong to different pairs, so the copy must go on to the real terminator.
    const Case cases[] = {
        {"OneByte", one_byte("ABC"), one_byte("ABC")},
        {"Empty", one_byte(""), one_byte("")},
        {"TwoByte", {0xFF, 0x00, 0x41, 0x00, 0x00}, {0xFF, 0x00, 0x41, 0x00, 0x00}},
        {"TwoByteEmpty", {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0x00}},
        {"TwoBytePairWithZeroLow",
         {0xFF, 0x12, 0x00, 0x00, 0x41, 0x00, 0x00},
         {0xFF, 0x12, 0x00, 0x00, 0x41, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0xEE fill is longer than any copy here, so the byte after the terminator shows
        // whether the routine wrote too far.
        runtime::fill_guest(rdram(), kDestination, 0xEE, 16);
        EXPECT_EQ(call().u32(kDestination).u32(put_bytes(c.source)).call(game::text_strcpy), kDestination);
        Bytes expected = c.copy;
        expected.push_back(0xEE);
        EXPECT_EQ(bytes_at(kDestination, c.copy.size() + 1), expected) << "nothing after the terminator";
    }
}

TEST_F(TextStrings, LengthsCountCharacters) {
    struct Case {
        Bytes text;
        std::uint32_t length;
    };
    // Neither the 0xFF marker nor the terminator is counted. The last string holds the pairs
    // 0x0041, 0x1200 and 0x0042 and so has length 3; the zero low byte in the middle does not end
    // it.
    for (const Case& c : {Case{one_byte(""), 0}, Case{one_byte("ABC"), 3}, Case{{0xFF, 0, 0x41, 0, 0x42, 0, 0}, 2},
                          Case{{0xFF, 0, 0}, 0}, Case{{0xFF, 0, 0x41, 0x12, 0, 0, 0x42, 0, 0}, 3}}) {
        EXPECT_EQ(call().u32(put_bytes(c.text)).call(game::text_strlen), c.length);
    }
}

TEST_F(TextStrings, JoiningMakesTwoByteWhenEitherIs) {
    struct Case {
        const char* name;
        Bytes destination;
        Bytes source;
        Bytes result;
    };
    // When only the source is two-byte, the destination is rewritten in place and grows: "AB"
    // takes 3 bytes, and with one character joined 1 + 2 * 3 + 2 = 9. An empty two-byte source
    // still converts it.
    const Case cases[] = {
        {"BothOneByte", one_byte("AB"), one_byte("CD"), one_byte("ABCD")},
        {"BothTwoByte", two_byte("A"), two_byte("BC"), two_byte("ABC")},
        {"OneByteOntoTwoByte", two_byte("A"), one_byte("BC"), {0xFF, 0, 0x41, 0, 0x42, 0, 0x43, 0, 0}},
        {"TwoByteOntoOneByte", one_byte("AB"), {0xFF, 0, 0x43, 0, 0}, {0xFF, 0, 0x41, 0, 0x42, 0, 0x43, 0, 0}},
        {"TwoByteOntoEmpty", one_byte(""), two_byte("A"), two_byte("A")},
        {"WideCodesStay", two_byte("A"), {0xFF, 0x12, 0x34, 0, 0}, {0xFF, 0, 0x41, 0x12, 0x34, 0, 0}},
        {"EmptyTwoByte", one_byte("AB"), {0xFF, 0, 0}, two_byte("AB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_bytes(c.destination, kDestination);
        EXPECT_EQ(call().u32(kDestination).u32(put_bytes(c.source)).call(game::text_strcat), kDestination);
        EXPECT_EQ(bytes_at(kDestination, c.result.size()), c.result);
    }
}

// The conversion saves the destination's characters in a stack buffer of 267: a longer one is
// cut there; the guard bytes around the frames stay as they were.
TEST_F(TextStrings, TheConversionBufferOfJoiningIsBoundedTo267Characters) {
    // The lengths are the last that fits, the first that is cut and one far beyond the buffer.
    for (std::size_t length : {267u, 268u, 400u}) {
        SCOPED_TRACE(length);
        put_text(std::string(length, 'I'), kDestination);
        // The guards cover the next call's frames, so they are placed right before it and checked
        // straight after.
        place_guards();
        call().u32(kDestination).u32(put_bytes({0xFF, 0, 'A', 0, 0})).call(game::text_strcat);
        EXPECT_TRUE(guards_intact());
        Bytes expected{0xFF};
        for (std::size_t i = 0; i < std::min<std::size_t>(length, 267); ++i) {
            expected.push_back(0);
            expected.push_back('I');
        }
        // The source follows directly on the last character kept, so a cut leaves no gap: for 268
        // and 400 alike the result is 1 + 2 * 267 + 2 + 2 = 539 bytes.
        expected.insert(expected.end(), {0, 'A', 0, 0});
        EXPECT_EQ(bytes_at(kDestination, expected.size()), expected);
    }
}

TEST_F(TextStrings, TextSprintfFormatsAsTheHostsSnprintf) {
    struct Case {
        const char* format;
        std::int32_t number;
    };
    const std::uint32_t word = put_text("word", kText + 0x100);
    for (const Case& c : {Case{"%d", -42}, Case{"[%5d|%-5d|%05d]", 42}, Case{"%x %X %o %u", 3054}, Case{"%+d%%", 7},
                          Case{"%s:%d", 12}, Case{"%c%c", 'Q'}, Case{"%8.3s|", 0}, Case{"%#x", 255}}) {
        SCOPED_TRACE(c.format);
        put_text(c.format, kFormat);
        std::uint32_t count = 0;
        char host[64];
        const std::string format = c.format;
        // These two formats read a string first, so the guest gets the address of its own "word"
        // and the host a literal. "%8.3s|" leaves the number unread.
        if (format == "%s:%d" || format == "%8.3s|") {
            count = call().u32(kDestination).u32(kFormat).u32(word).s32(c.number).call(game::text_sprintf);
            std::snprintf(host, sizeof(host), c.format, "word", c.number);
        } else {
            // The number is passed four times because "%x %X %o %u" reads four arguments; formats
            // that read fewer ignore the rest, on the host as well.
            count = call()
                        .u32(kDestination)
                        .u32(kFormat)
                        .s32(c.number)
                        .s32(c.number)
                        .s32(c.number)
                        .s32(c.number)
                        .call(game::text_sprintf);
            std::snprintf(host, sizeof(host), c.format, c.number, c.number, c.number, c.number);
        }
        EXPECT_EQ(runtime::read_guest_string(rdram(), kDestination), host);
        // The returned count leaves out the terminator, as snprintf's does.
        EXPECT_EQ(count, std::string(host).size());
    }
    put_text("%.3f|%g", kFormat);
    // Doubles take two argument words each, so this also covers how the formatter steps through
    // 64-bit arguments.
    call().u32(kDestination).u32(kFormat).f64(2.5).f64(0.125).call(game::text_sprintf);
    EXPECT_EQ(runtime::read_guest_string(rdram(), kDestination), "2.500|0.125");
}

TEST_F(TextStrings, TextPrintfDrawsWhatItFormats) {
    put_text("%s%c", kFormat);
    const std::uint32_t mark = library_pointer();
    call().s32(100).s32(50).u32(kFormat).u32(put_text("A")).u32('B').call(game::text_printf);
    // 'A' is 5 columns wide and covers x 100 to 104; with the spacing of 1, 'B' starts at 106 and
    // its 6 columns end at 111. The texel columns 4 and 10 are where the two glyphs begin on their
    // page.
    EXPECT_EQ(drawn_since(mark).glyphs, (std::vector<GlyphRect>{{100, 50, 104, 57, 4, 0}, {106, 50, 111, 57, 10, 0}}));
}

// Lines of ten I and a newline, drawn on one line height of 0: the glyphs counted are the I of the
// text kept. 255 characters hold 232 of them, 256 would hold 233.
TEST_F(TextStrings, TextPrintfIsBoundedTo255Characters) {
    // 0xF6 acts as -10, which cancels the height of 8 and the gap of 2. Every line then lands on
    // the same y, where 24 lines of normal height from y 100 would run off the 220-row screen.
    call().u32(0xF6).call(game::text_set_line_spacing);
    put_text("%s", kFormat);
    for (std::size_t length : {200u, 255u, 256u, 1000u}) {
        SCOPED_TRACE(length);
        const std::string text = lines_of_i(length);
        const std::uint32_t string = put_text(text, kText + 0x1000);
        std::size_t glyphs = 0;
        // For 200 characters this counts 18 full lines and two more I, 18 * 10 + 2 = 182. For 256
        // and 1000 the count stays at that of 255.
        for (std::size_t i = 0; i < std::min<std::size_t>(length, 255); ++i) glyphs += text[i] == 'I';
        next_library_list();
        place_guards();
        // The mark is taken after the new list is opened, because a mark from the old list would
        // not point at what this call draws.
        const std::uint32_t mark = library_pointer();
        call().s32(0).s32(100).u32(kFormat).u32(string).call(game::text_printf);
        EXPECT_TRUE(guards_intact());
        EXPECT_EQ(drawn_since(mark).glyphs.size(), glyphs);
    }
}

}  // namespace
}  // namespace ui_test::strings
