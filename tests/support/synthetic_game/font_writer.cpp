// The font writer builds the two resources exactly as the game's data lays them out, so the
// resource loader links the bitmaps' chunk directory into the texture table the text library
// reads its pages from.
#include "tests/support/synthetic_game/font_writer.h"

#include <algorithm>
#include <stdexcept>

namespace test_support {

namespace {

constexpr std::uint32_t kHeaderBytes = 0x10;
constexpr std::uint32_t kGlyphRecordBytes = 12;
constexpr std::uint32_t kImageEntryBytes = 36;
constexpr std::uint8_t kFourBitFormat = 1;
constexpr std::uint8_t kEightBitFormat = 2;

// High byte first, whatever the host's order: 0x1234 is stored as 0x12, 0x34. An offset beyond the
// buffer throws through at().
void put_be16(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value >> 8);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value);
}

void put_be32(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value) {
    put_be16(bytes, at, static_cast<std::uint16_t>(value >> 16));
    put_be16(bytes, at + 2, static_cast<std::uint16_t>(value));
}

// Packs the first four characters with the first in the top byte, so that put_be32 writes them in
// reading order. The name must have at least four.
std::uint32_t tag(const char* name) {
    return static_cast<std::uint32_t>(name[0]) << 24 | static_cast<std::uint32_t>(name[1]) << 16 |
           static_cast<std::uint32_t>(name[2]) << 8 | static_cast<std::uint32_t>(name[3]);
}

// A 128 x 16 page has 2048 texels: 1024 bytes at 4 bits, 2048 at 8. An odd texel count rounds up
// to a whole byte.
std::uint32_t page_bytes(const FontDescription& font, const FontPageSize& page) {
    const std::uint32_t texels = std::uint32_t{page.width} * page.height;
    return font.four_bit ? (texels + 1) / 2 : texels;
}

// Rounds up to a multiple of 8: 1025 becomes 1032, and 1024 stays.
std::uint32_t aligned(std::uint32_t value) { return (value + 7u) & ~7u; }

// A glyph's inked texels set in its page.
void fill_glyph(const FontDescription& font, std::vector<std::uint8_t>& bytes, std::uint32_t page_start,
                const FontPageSize& page, std::size_t index) {
    const FontGlyph& glyph = font.glyphs[index];
    // Bottom and right edges belong to the glyph. The counters are wider than the glyph's 8-bit
    // edges, so an edge of 255 still ends the loop.
    for (std::uint32_t row = glyph.top; row <= glyph.bottom; ++row) {
        for (std::uint32_t column = glyph.left; column <= glyph.right; ++column) {
            if (!font.inked(index, static_cast<int>(column - glyph.left), static_cast<int>(row - glyph.top))) continue;
            const std::uint32_t texel = row * page.width + column;
            if (font.four_bit) {
                // Two texels share a byte, the even one in the high half: texel 5 sets the low
                // half of byte 2. OR keeps the neighbour that is already there.
                bytes.at(page_start + texel / 2) |= (texel % 2 == 0) ? 0xF0 : 0x0F;
            } else {
                bytes.at(page_start + texel) = 0xFF;
            }
        }
    }
}

// Lays out '!' to '~' in rows of 8 texels, two rows to a page. No shapes are given, so inked()
// answers true and the glyphs are drawn as solid boxes.
FontDescription synthetic_glyphs(bool four_bit) {
    FontDescription font;
    font.four_bit = four_bit;
    constexpr std::uint16_t kPageWidth = 128;
    constexpr std::uint8_t kRows = 8;
    std::uint8_t page = 0;
    std::uint8_t top = 0;
    std::uint32_t left = 0;
    font.pages.push_back({kPageWidth, 16});
    for (std::uint32_t code = '!'; code <= '~'; ++code) {
        // Widths run from 3 to 7 by code, so that neighbours differ: '!' is 33 and gets 3 + 3 = 6.
        const std::uint32_t width = 3 + code % 5;
        // A glyph that ends exactly at the page's edge still fits; the blank column added after
        // each glyph isn't counted here.
        if (left + width > kPageWidth) {
            left = 0;
            top = static_cast<std::uint8_t>(top + kRows);
            if (top >= 16) {
                top = 0;
                ++page;
                font.pages.push_back({kPageWidth, 16});
            }
        }
        font.glyphs.push_back({static_cast<std::uint8_t>(code), page, static_cast<std::uint8_t>(left), top,
                               static_cast<std::uint8_t>(left + width - 1),
                               static_cast<std::uint8_t>(top + kRows - 1)});
        left += width + 1;
    }
    // glyph_of gives -1 for an absent code, which the cast would turn into 255; the loop above has
    // added the codes used here.
    const auto index = [&font](char c) {
        return static_cast<std::uint8_t>(font.glyph_of(static_cast<std::uint8_t>(c)));
    };
    font.kerning_pairs = {{index('A'), index('V'), 1}, {index('o'), index('T'), 2}, {index('B'), index('!'), 3}};
    return font;
}

}  // namespace

// The index of the last glyph with this code, so a later duplicate wins, or -1 when there is none.
int FontDescription::glyph_of(std::uint8_t code) const {
    int found = -1;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].code == code) found = static_cast<int>(i);
    }
    return found;
}

bool FontDescription::inked(std::size_t index, int column, int row) const {
    // `shapes` runs parallel to `glyphs`. A glyph without a shape counts as inked throughout,
    // while one with a shape is blank wherever its box reaches beyond the shape's rows or columns.
    if (index >= shapes.size() || shapes[index].empty()) return true;
    const auto& rows = shapes[index];
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    const auto& columns = rows[static_cast<std::size_t>(row)];
    return column >= 0 && column < static_cast<int>(columns.size()) && columns[static_cast<std::size_t>(column)] != 0;
}

// The texels start after the last page's image entry, rounded up to 8 bytes, so their place moves
// with the number of pages.
std::uint32_t FontBitmapsLayout::image_data(const FontDescription& font) {
    return aligned(kImageEntries + kImageEntryBytes * static_cast<std::uint32_t>(font.pages.size()));
}

// Counted from the start of the image data, not of the resource. Passing the number of pages gives
// the size of all texels together, which font_bitmaps_resource relies on.
std::uint32_t FontBitmapsLayout::page_texels(const FontDescription& font, std::size_t page) {
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < page; ++i) offset += aligned(page_bytes(font, font.pages[i]));
    return offset;
}

std::vector<std::uint8_t> font_metrics_resource(const FontDescription& font) {
    const auto count = static_cast<std::uint32_t>(font.glyphs.size());
    // Both counts are stored in a single byte of the header below.
    if (count > 255 || font.pages.size() > 255) throw std::length_error("A font has at most 255 glyphs and pages.");
    const std::uint32_t matrix = kHeaderBytes + kGlyphRecordBytes * count;
    // Header, glyph records, then a square matrix of one byte per glyph pair, left out without
    // kerning. With 94 glyphs the matrix starts at 16 + 12 * 94 = 1144 and takes 8836 bytes; the
    // total of 9980 is padded to 9984.
    std::vector<std::uint8_t> bytes(aligned(matrix + (font.kerning ? count * count : 0)), 0);
    bytes[0x01] = font.four_bit ? kFourBitFormat : kEightBitFormat;
    bytes[0x02] = font.height;
    bytes[0x03] = font.line_gap;
    bytes[0x04] = static_cast<std::uint8_t>(font.line_spacing);
    bytes[0x06] = font.cell_width;
    bytes[0x07] = font.space_width;
    bytes[0x08] = static_cast<std::uint8_t>(font.char_spacing);
    bytes[0x09] = font.fixed_width ? 1 : 0;
    bytes[0x0A] = font.kerning ? 1 : 0;
    bytes[0x0B] = static_cast<std::uint8_t>(font.pages.size());
    bytes[0x0C] = static_cast<std::uint8_t>(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const FontGlyph& glyph = font.glyphs[i];
        const std::uint32_t record = kHeaderBytes + kGlyphRecordBytes * i;
        put_be32(bytes, record, 0xDEADBEEFu);  // the kerning row's address is filled in at activation
        bytes[record + 4] = glyph.code;
        bytes[record + 5] = glyph.page;
        bytes[record + 6] = glyph.left;
        bytes[record + 7] = glyph.top;
        bytes[record + 8] = glyph.right;
        bytes[record + 9] = glyph.bottom;
    }
    if (font.kerning) {
        // The row is the glyph and the column is `after`: with '!' as glyph 0, 'A' (32) and 'V'
        // (53) meet at 32 * 94 + 53 = 3061. Pairs not listed keep the 0 the buffer was filled
        // with.
        for (const FontKerning& pair : font.kerning_pairs)
            bytes.at(matrix + pair.glyph * count + pair.after) = pair.pixels;
    }
    return bytes;
}

std::vector<std::uint8_t> font_bitmaps_resource(const FontDescription& font) {
    using L = FontBitmapsLayout;
    const std::uint32_t image_data = L::image_data(font);
    const std::uint32_t texel_bytes = L::page_texels(font, font.pages.size());
    std::vector<std::uint8_t> bytes(image_data + texel_bytes, 0);
    // The directory gives the offset of its entries and their number, two. Each entry is a tag, an
    // offset from the resource's start and a size.
    put_be32(bytes, L::kDirectory, L::kDirectoryEntries);
    put_be32(bytes, L::kDirectory + 4, 2);
    put_be32(bytes, L::kDirectoryEntries, tag("TXHD"));
    put_be32(bytes, L::kDirectoryEntries + 4, L::kImageEntries);
    // This entry's size counts pages, whereas the IMAG entry's counts bytes.
    put_be32(bytes, L::kDirectoryEntries + 8, static_cast<std::uint32_t>(font.pages.size()));
    put_be32(bytes, L::kDirectoryEntries + 12, tag("IMAG"));
    put_be32(bytes, L::kDirectoryEntries + 16, image_data);
    put_be32(bytes, L::kDirectoryEntries + 20, texel_bytes);
    for (std::size_t k = 0; k < font.pages.size(); ++k) {
        const std::uint32_t entry = L::kImageEntries + kImageEntryBytes * static_cast<std::uint32_t>(k);
        put_be16(bytes, entry + 0x10, font.pages[k].width);
        put_be16(bytes, entry + 0x12, font.pages[k].height);
        // Relative to the IMAG data, unlike the directory's offsets.
        put_be32(bytes, entry + 0x18, L::page_texels(font, k));
        // 4-bit intensity (size 0, format 4) or 8-bit intensity-alpha (size 1, format 3), no palette;
        // an image, not a material's display list.
        bytes[entry + 0x14] = font.four_bit ? 0 : 1;
        bytes[entry + 0x15] = font.four_bit ? 4 : 3;
        put_be16(bytes, entry + 0x16, 0xFFFF);
        put_be32(bytes, entry + 0x1C, 0x08000000u);
    }
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const FontGlyph& glyph = font.glyphs[i];
        // A glyph that names a page the font lacks is left undrawn, as the next line would index
        // past the pages.
        if (glyph.page >= font.pages.size()) continue;
        fill_glyph(font, bytes, image_data + L::page_texels(font, glyph.page), font.pages[glyph.page], i);
    }
    return bytes;
}

// Built at the first call and kept for the life of the process, so the reference stays valid.
const FontDescription& synthetic_font() {
    static const FontDescription font = synthetic_glyphs(true);
    return font;
}

// Same glyph boxes and kerning as synthetic_font, returned by value so that a caller can alter its
// own copy.
FontDescription synthetic_font_eight_bit() { return synthetic_glyphs(false); }

}  // namespace test_support
