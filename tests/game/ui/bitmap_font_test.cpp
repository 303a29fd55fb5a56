// The packaged bitmap fonts the synthetic game's glyphs are shaped from: the reader takes every
// layout the compiled format allows (either byte order, either bit order, rows padded to one,
// two or four bytes, scanned in units of one, two or four bytes, metrics packed or not) to the
// same glyphs, refuses what is not such a font, and the lettered font cuts each glyph to its ink.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/synthetic_game/bitmap_font.h"
#include "tests/support/synthetic_game/pcf_font.h"

namespace ui_test::bitmap_font {
namespace {

using test_support::BitmapFont;
using test_support::BitmapGlyph;

// A glyph drawn by hand: its code, bearings, ascent and rows ('#' ink).
struct HandGlyph {
    std::uint32_t code;
    // The ascent is the number of rows above the baseline, so 'A' with four rows and an ascent of
    // 3 has one row below it.
    int left_bearing, advance, ascent;
    std::vector<std::string> rows;
    // The first row stands for the whole glyph, so rows must be equally long: stored_rows indexes
    // each row up to this width.
    int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int descent() const { return static_cast<int>(rows.size()) - ascent; }
};

// A ten-column glyph crosses a byte and, padded to two bytes, a scan unit of two.
const std::vector<HandGlyph> kGlyphs = {
    {'A', 0, 5, 3, {".##.", "#..#", "####", "#..#"}},
    {'c', 1, 12, 2, {"##########", "#........#", "..######.."}},
    {'}', -1, 3, 4, {"#", ".", "#", "#", "."}},
};

// pad and unit are 1, 2 or 4, and format_of encodes any other value as 4. Keep unit no larger than
// pad, so that a padded row holds whole scan units when stored_rows turns them round.
struct Layout {
    const char* name;
    bool big_bytes;
    bool big_bits;
    int pad;   // row padding in bytes
    int unit;  // scan unit in bytes
    bool packed_metrics;
};

// Writes one table's integers in its byte order.
class TableWriter {
public:
    // The format word goes out least significant byte first whatever the layout, because the byte
    // order of what follows is known only from bit 2 of this word.
    explicit TableWriter(std::uint32_t format) : format_(format) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(format >> (8 * i)));
    }
    void u8(int value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    // The narrowing keeps the low 16 bits, so a bearing of -1 is written as 0xFFFF.
    void u16(int value) {
        const auto v = static_cast<std::uint16_t>(value);
        u8((format_ & 4) ? v >> 8 : v & 0xFF);
        u8((format_ & 4) ? v & 0xFF : v >> 8);
    }
    // With big bytes 0x01020304 goes out as 01 02 03 04, otherwise as 04 03 02 01; u8 drops the
    // bits above each byte.
    void u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) u8(static_cast<int>(value >> ((format_ & 4) ? 24 - 8 * i : 8 * i)));
    }
    // Appends raw bytes with no reordering, since stored_rows has already put the bitmap data in
    // the layout's order.
    void bytes(const std::vector<std::uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
    const std::vector<std::uint8_t>& written() const { return bytes_; }

private:
    std::uint32_t format_;
    std::vector<std::uint8_t> bytes_;
};

// Little bytes, big bits, padding 2 and unit 2 give 8 | 1 | 1 << 4 = 0x19. The packed bit goes on
// the metrics table alone, so big bytes, little bits, padding 4 and unit 4 give 0x126 there and
// 0x26 on the other tables.
std::uint32_t format_of(const Layout& layout, bool metrics) {
    const std::uint32_t pad_bits = layout.pad == 1 ? 0 : layout.pad == 2 ? 1 : 2;
    const std::uint32_t unit_bits = layout.unit == 1 ? 0 : layout.unit == 2 ? 1 : 2;
    return (layout.big_bytes ? 4u : 0u) | (layout.big_bits ? 8u : 0u) | pad_bits | unit_bits << 4 |
           (metrics && layout.packed_metrics ? 0x100u : 0u);
}

// A glyph's rows as the layout stores them: most significant bit first within whole bytes, bits
// turned round for the other bit order, bytes turned round within each scan unit when the byte
// order differs from the bit order.
std::vector<std::uint8_t> stored_rows(const HandGlyph& glyph, const Layout& layout) {
    // Rounds the row up to whole padding units: ten columns take 2 bytes when padded to one or two
    // bytes and 4 bytes when padded to four.
    const int row_bytes = (glyph.width() + 8 * layout.pad - 1) / (8 * layout.pad) * layout.pad;
    std::vector<std::uint8_t> bytes;
    for (const std::string& row : glyph.rows) {
        std::vector<std::uint8_t> stored(static_cast<std::size_t>(row_bytes), 0);
        for (int column = 0; column < glyph.width(); ++column) {
            if (row[static_cast<std::size_t>(column)] != '#') continue;
            // Column 9 falls in byte 1, as bit 6 (0x40) with big bits and as bit 1 (0x02) with
            // little bits.
            const int bit = layout.big_bits ? 7 - column % 8 : column % 8;
            stored[static_cast<std::size_t>(column / 8)] |= static_cast<std::uint8_t>(1 << bit);
        }
        // The top row of 'c' is FF C0 with big bits; little bytes in units of two store it as C0
        // FF. A unit of one byte would come out unchanged.
        if (layout.big_bytes != layout.big_bits) {
            for (int at = 0; at + layout.unit <= row_bytes; at += layout.unit)
                std::reverse(stored.begin() + at, stored.begin() + at + layout.unit);
        }
        bytes.insert(bytes.end(), stored.begin(), stored.end());
    }
    return bytes;
}

// Eight filler bytes stand between the format word and the two numbers, which puts the ascent at
// byte 12 and the descent at byte 16 of the table.
std::vector<std::uint8_t> accelerators(const Layout& layout, int ascent, int descent) {
    TableWriter table(format_of(layout, false));
    for (int i = 0; i < 8; ++i) table.u8(0);
    table.u32(static_cast<std::uint32_t>(ascent));
    table.u32(static_cast<std::uint32_t>(descent));
    return table.written();
}

// Packing changes the width of the count as well as of the values: 16 bits when packed, 32 when
// not.
std::vector<std::uint8_t> metrics(const Layout& layout) {
    TableWriter table(format_of(layout, true));
    if (layout.packed_metrics) {
        table.u16(static_cast<int>(kGlyphs.size()));
    } else {
        table.u32(static_cast<std::uint32_t>(kGlyphs.size()));
    }
    for (const HandGlyph& glyph : kGlyphs) {
        // The second value is the right bearing, from which a reader recovers the width: 'c' has 1
        // + 10 = 11, and '}' has -1 + 1 = 0.
        const int values[] = {glyph.left_bearing, glyph.left_bearing + glyph.width(), glyph.advance, glyph.ascent,
                              glyph.descent()};
        // Packed values are single bytes biased by 0x80, so -1 becomes 0x7F and a value must lie
        // in -128 to 127. Unpacked ones are 16-bit two's complement, followed by a zero halfword
        // that makes each record 12 bytes.
        for (int value : values) layout.packed_metrics ? table.u8(value + 0x80) : table.u16(value);
        if (!layout.packed_metrics) table.u16(0);
    }
    return table.written();
}

std::vector<std::uint8_t> bitmaps(const Layout& layout) {
    TableWriter table(format_of(layout, false));
    table.u32(static_cast<std::uint32_t>(kGlyphs.size()));
    std::vector<std::uint8_t> data;
    for (const HandGlyph& glyph : kGlyphs) {
        // The offset is taken before the glyph's rows are appended and counts from the start of
        // the bitmap data. With rows padded to one byte the three glyphs take 4, 6 and 5 bytes, so
        // the offsets are 0, 4 and 10.
        table.u32(static_cast<std::uint32_t>(data.size()));
        const std::vector<std::uint8_t> rows = stored_rows(glyph, layout);
        data.insert(data.end(), rows.begin(), rows.end());
    }
    // All four size words hold the real length, so a reader that picks one by the row padding gets
    // the right size for any layout.
    for (int i = 0; i < 4; ++i) table.u32(static_cast<std::uint32_t>(data.size()));
    table.bytes(data);
    return table.written();
}

// Codes 'A' to '}', all but the hand glyphs' without a glyph.
std::vector<std::uint8_t> encodings(const Layout& layout) {
    TableWriter table(format_of(layout, false));
    // The casts to int give the braced list a single element type, without which the loop would
    // not compile.
    for (int value : {int{'A'}, int{'}'}, 0, 0, 0}) table.u16(value);  // columns, rows, default
    for (std::uint32_t code = 'A'; code <= '}'; ++code) {
        // 0xFFFF marks a code that has no glyph. Of the 61 codes written here, three get an index.
        int index = 0xFFFF;
        // The index is the glyph's position in kGlyphs, so metrics and bitmaps must write their
        // records in that same order.
        for (std::size_t i = 0; i < kGlyphs.size(); ++i) {
            if (kGlyphs[i].code == code) index = static_cast<int>(i);
        }
        table.u16(index);
    }
    return table.written();
}

std::vector<std::uint8_t> font_file(const Layout& layout) {
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> tables = {
        {1u << 8, accelerators(layout, 4, 1)},
        {1u << 2, metrics(layout)},
        {1u << 3, bitmaps(layout)},
        {1u << 5, encodings(layout)}};
    std::vector<std::uint8_t> file = {1, 'f', 'c', 'p'};
    // The table directory is little-endian in each layout; the layout's byte order applies inside
    // the tables.
    const auto little = [&file](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    little(static_cast<std::uint32_t>(tables.size()));
    // The tables begin after the 8-byte head and four 16-byte directory entries, at byte 72.
    std::uint32_t offset = 8 + 16 * static_cast<std::uint32_t>(tables.size());
    for (const auto& [type, bytes] : tables) {
        // The directory's own format word stays 0; the layout is told by the format word that
        // opens each table.
        for (std::uint32_t value : {type, 0u, static_cast<std::uint32_t>(bytes.size()), offset}) little(value);
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    // The tables must follow in directory order with no gaps, because the offsets above were
    // summed that way.
    for (const auto& table : tables) file.insert(file.end(), table.second.begin(), table.second.end());
    return file;
}

// The ASSERT macros return from the function they stand in, which is why this helper returns void.
void write_gzip(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    gzFile out = gzopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    // Closing flushes the compressed data and writes the gzip trailer, so the file is complete
    // only once this succeeds.
    ASSERT_EQ(gzclose(out), Z_OK);
}

std::vector<std::string> pictured(const BitmapGlyph& glyph) {
    std::vector<std::string> rows;
    for (const std::vector<std::uint8_t>& row : glyph.rows) {
        std::string text;
        for (std::uint8_t pixel : row) text += pixel != 0 ? '#' : '.';
        rows.push_back(text);
    }
    return rows;
}

class BitmapFontFiles : public ::testing::TestWithParam<Layout> {
protected:
    test_support::ScratchFolder scratch_;
};

// Each layout writes the same hand glyphs, so a slip in byte order, bit order, padding or the
// metrics bias shows up as a wrong row or number. Comparing whole rows also catches padding bits
// read as columns: 'c' must come back ten wide, not sixteen.
TEST_P(BitmapFontFiles, EveryLayoutReadsAsTheSameGlyphs) {
    const std::filesystem::path file = scratch_ / "font.pcf.gz";
    write_gzip(file, font_file(GetParam()));
    const BitmapFont font = test_support::read_pcf_font(file);
    EXPECT_EQ(font.ascent, 4);
    EXPECT_EQ(font.descent, 1);
    ASSERT_EQ(font.glyphs.size(), kGlyphs.size()) << "codes without a glyph have none";
    for (const HandGlyph& hand : kGlyphs) {
        SCOPED_TRACE(static_cast<char>(hand.code));
        ASSERT_EQ(font.glyphs.count(hand.code), 1u);
        const BitmapGlyph& glyph = font.glyphs.at(hand.code);
        EXPECT_EQ(glyph.left_bearing, hand.left_bearing);
        EXPECT_EQ(glyph.width(), hand.width());
        EXPECT_EQ(glyph.advance, hand.advance);
        EXPECT_EQ(glyph.ascent, hand.ascent);
        EXPECT_EQ(glyph.descent, hand.descent());
        EXPECT_EQ(pictured(glyph), hand.rows);
    }
}

// The first two layouts need no turning of bytes; the last two have opposite byte and bit orders
// and cover units of two and four. The names become test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, BitmapFontFiles,
                         ::testing::Values(Layout{"BigEndianPaddedToFourBytes", true, true, 4, 1, false},
                                           Layout{"LittleEndianPaddedToOneByte", false, false, 1, 1, true},
                                           Layout{"LittleBytesBigBitsInUnitsOfTwo", false, true, 2, 2, false},
                                           Layout{"BigBytesLittleBitsInUnitsOfFour", true, false, 4, 4, true}),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(BitmapFontFile, WhatIsNotACompiledFontIsRefusedInOneSentence) {
    test_support::ScratchFolder scratch;
    const std::filesystem::path file = scratch / "not-a-font.gz";
    // The text is properly gzipped, so the refusal has to come from the content and not from the
    // decompression.
    write_gzip(file, {'S', 'T', 'A', 'R', 'T', 'F', 'O', 'N', 'T'});
    try {
        test_support::read_pcf_font(file);
        ADD_FAILURE() << "a text file read as a font";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "The file " + file.string() + " is not a compiled bitmap font.");
    }
    EXPECT_THROW(test_support::read_pcf_font(scratch / "missing.pcf.gz"), std::runtime_error);
}

// Each glyph keeps only its inked columns, and its ink stands on the font's rows where its
// ascent puts it against the baseline; a glyph's advance is then its ink's width.
TEST(LetteredFont, GlyphsAreCutToTheirInkOnTheFontsRows) {
    BitmapFont source;
    source.ascent = 3;
    source.descent = 1;
    // Gives each printable code except the space a one-row glyph inked in its middle column; 'W'
    // is then replaced below.
    for (std::uint32_t code = '!'; code <= '~'; ++code) {
        BitmapGlyph glyph;
        glyph.right_bearing = 3;
        glyph.advance = 3;
        glyph.ascent = 1;
        glyph.rows = {{0, 1, 0}};
        source.glyphs[code] = glyph;
    }
    BitmapGlyph& wide = source.glyphs['W'];
    wide.ascent = 3;
    wide.descent = 1;
    // Ink stands in columns 1 to 3 of five, so the cut drops one blank column on each side but
    // keeps the blank bottom row.
    wide.rows = {{0, 1, 0, 1, 0}, {0, 1, 0, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}};
    wide.right_bearing = 5;
    const test_support::FontDescription font = test_support::lettered_font(source);
    EXPECT_EQ(font.height, 4);
    const int w = font.glyph_of('W');
    ASSERT_GE(w, 0);
    // left and right are both inclusive: three columns differ by 2, and the one-column dot has
    // equal edges.
    EXPECT_EQ(font.glyphs[static_cast<std::size_t>(w)].right - font.glyphs[static_cast<std::size_t>(w)].left, 2);
    const std::vector<std::vector<std::uint8_t>> wide_shape = {{1, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 0, 0}};
    EXPECT_EQ(font.shapes[static_cast<std::size_t>(w)], wide_shape);
    const int dot = font.glyph_of('.');
    EXPECT_EQ(font.glyphs[static_cast<std::size_t>(dot)].right, font.glyphs[static_cast<std::size_t>(dot)].left);
    // The font has 3 + 1 = 4 rows, and an ascent of 1 puts the dot's top row at 3 - 1 = 2.
    const std::vector<std::vector<std::uint8_t>> dot_shape = {{0}, {0}, {1}, {0}};
    EXPECT_EQ(font.shapes[static_cast<std::size_t>(dot)], dot_shape) << "one row above the baseline";
}

}  // namespace
}  // namespace ui_test::bitmap_font
