// The compiled format is a table of contents over typed tables; each table starts with its own
// format word, which says its byte order, its bit order within bytes, how its bitmap rows are
// padded and whether its metrics are packed into bytes. Only the tables a glyph's picture needs
// are read: the accelerators (the font's ascent and descent), the metrics, the bitmaps and the
// encoding from character codes to glyphs.
#include "tests/support/synthetic_game/pcf_font.h"

#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace test_support {

namespace {

// Table types are single bits in the table of contents; the constants from kCompressedMetrics to
// kMostSignificantBitFirst are instead bits of a table's format word.
constexpr std::uint32_t kAccelerators = 1u << 1;
constexpr std::uint32_t kBdfAccelerators = 1u << 8;
constexpr std::uint32_t kMetrics = 1u << 2;
constexpr std::uint32_t kBitmaps = 1u << 3;
constexpr std::uint32_t kEncodings = 1u << 5;
constexpr std::uint32_t kCompressedMetrics = 0x100;
constexpr std::uint32_t kMostSignificantByteFirst = 1u << 2;
constexpr std::uint32_t kMostSignificantBitFirst = 1u << 3;
constexpr std::uint16_t kNoGlyph = 0xFFFF;

// Reads the whole file into memory, since the tables are reached by offsets from its start. zlib
// passes a file without a gzip header through unchanged, so an uncompressed font works as well.
std::vector<std::uint8_t> inflated_file(const std::filesystem::path& file) {
    // The deleter closes the file on the throwing paths too, and is not called when opening
    // failed.
    const std::unique_ptr<gzFile_s, int (*)(gzFile)> in(gzopen(file.c_str(), "rb"), gzclose);
    if (!in) throw std::runtime_error("The bitmap font " + file.string() + " cannot be opened.");
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[16384];
    for (;;) {
        const int read = gzread(in.get(), buffer, sizeof buffer);
        if (read < 0) throw std::runtime_error("The bitmap font " + file.string() + " cannot be decompressed.");
        if (read == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return bytes;
}

// Reads one table: integers in the byte order its format word gives.
class TableReader {
public:
    // The format word is little-endian whatever the table's own order, and it must be read first
    // because u16() and u32() consult it. The reader refers to `bytes` without copying, so the
    // vector must outlive it.
    TableReader(const std::vector<std::uint8_t>& bytes, std::uint32_t offset, const std::string& name)
        : bytes_(bytes), at_(offset), name_(name) {
        format_ = little32();
    }
    std::uint32_t format() const { return format_; }
    // A position in the whole file, not within the table.
    std::uint32_t at() const { return at_; }
    void skip(std::uint32_t count) { at_ += count; }
    // The bounds check for all reads: the wider ones are built from this, and a skip() too far is
    // noticed at the next read.
    std::uint8_t u8() {
        if (at_ >= bytes_.size()) throw std::runtime_error("The bitmap font " + name_ + " ends inside a table.");
        return bytes_[at_++];
    }
    std::uint32_t u32() {
        const bool big = (format_ & kMostSignificantByteFirst) != 0;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t byte = u8();
            // Bytes 00 00 01 02 read as 258 in big-endian order and as 0x02010000 in little-endian
            // order.
            value |= big ? byte << (24 - 8 * i) : byte << (8 * i);
        }
        return value;
    }
    std::uint16_t u16() {
        const bool big = (format_ & kMostSignificantByteFirst) != 0;
        // Two statements rather than one expression, because the order in which the operands of
        // `|` are evaluated is not fixed and the bytes could be swapped.
        const std::uint16_t first = u8();
        const std::uint16_t second = u8();
        return static_cast<std::uint16_t>(big ? first << 8 | second : second << 8 | first);
    }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }

private:
    std::uint32_t little32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{u8()} << (8 * i);
        return value;
    }
    const std::vector<std::uint8_t>& bytes_;
    std::uint32_t at_;
    std::uint32_t format_ = 0;
    std::string name_;
};

struct TableEntry {
    std::uint32_t type, offset;
};

// Checks the four-byte signature, then takes the count at 4 and the entries from 8 on. A count
// larger than the file can hold ends in an exception from `little`.
std::vector<TableEntry> table_of_contents(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (bytes.size() < 8 || bytes[0] != 1 || bytes[1] != 'f' || bytes[2] != 'c' || bytes[3] != 'p')
        throw std::runtime_error("The file " + name + " is not a compiled bitmap font.");
    const auto little = [&](std::size_t at) {
        if (at + 4 > bytes.size()) throw std::runtime_error("The bitmap font " + name + " ends inside its contents.");
        return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
               std::uint32_t{bytes[at + 3]} << 24;
    };
    std::vector<TableEntry> tables;
    const std::uint32_t count = little(4);
    // An entry is 16 bytes, of which the type at 0 and the offset at 12 are kept. Its copy of the
    // format is passed over, as TableReader reads the one at the start of the table.
    for (std::uint32_t i = 0; i < count; ++i) tables.push_back({little(8 + 16 * i), little(8 + 16 * i + 12)});
    return tables;
}

// Returns the first match in the order of the contents, so when a font has tables of both accepted
// types, their position decides and not the order of the arguments.
std::uint32_t table_offset(const std::vector<TableEntry>& tables, std::uint32_t type, const std::string& name,
                           std::uint32_t other_type = 0) {
    for (const TableEntry& table : tables) {
        if (table.type == type || table.type == other_type) return table.offset;
    }
    throw std::runtime_error("The bitmap font " + name + " lacks a table its glyphs need.");
}

// Takes the reader by value, so the caller's position does not move. The order of the result
// matters: bitmaps and encodings refer to glyphs by their index here.
std::vector<BitmapGlyph> glyph_metrics(TableReader table) {
    std::vector<BitmapGlyph> glyphs;
    const bool packed = (table.format() & kCompressedMetrics) != 0;
    // The packed form also has a narrower count, 16 bits instead of 32.
    const std::uint32_t count = packed ? table.u16() : table.u32();
    for (std::uint32_t i = 0; i < count; ++i) {
        BitmapGlyph glyph;
        if (packed) {
            // Packed values are bytes biased by 128: 0x85 means 5 and 0x7E means -2.
            glyph.left_bearing = table.u8() - 0x80;
            glyph.right_bearing = table.u8() - 0x80;
            glyph.advance = table.u8() - 0x80;
            glyph.ascent = table.u8() - 0x80;
            glyph.descent = table.u8() - 0x80;
        } else {
            glyph.left_bearing = table.s16();
            glyph.right_bearing = table.s16();
            glyph.advance = table.s16();
            glyph.ascent = table.s16();
            glyph.descent = table.s16();
            // Read just to reach the next record, which starts 12 bytes after this one.
            table.u16();  // attributes
        }
        glyphs.push_back(glyph);
    }
    return glyphs;
}

// The byte of a row that holds pixel `column`, once the row is read most significant bit first
// within bytes of most significant byte first.
std::uint8_t pixel(const std::vector<std::uint8_t>& bytes, std::uint32_t row_start, std::uint32_t format, int column) {
    // Bits 4 and 5 of the format give the size of the units the rows were written in: 1, 2, 4 or 8
    // bytes.
    const std::uint32_t unit = 1u << ((format >> 4) & 3);
    std::uint32_t byte = static_cast<std::uint32_t>(column) / 8;
    const bool byte_order = (format & kMostSignificantByteFirst) != 0;
    const bool bit_order = (format & kMostSignificantBitFirst) != 0;
    // When byte and bit order disagree, the bytes of each unit are mirrored. With units of 4,
    // column 9 lies in byte 1, which is read from byte 2.
    if (byte_order != bit_order && unit > 1) byte = (byte / unit) * unit + (unit - 1 - byte % unit);
    // The checked access makes an offset outside the file throw instead of reading past the
    // vector.
    const std::uint8_t value = bytes.at(row_start + byte);
    const int bit = column % 8;
    // Column 10 is bit 2 of its byte: shifted down by 5 when the most significant bit is leftmost,
    // by 2 otherwise.
    return (bit_order ? value >> (7 - bit) : value >> bit) & 1;
}

// Adds the rows to glyphs whose metrics are already filled in, since the size of a picture is not
// stored with its bits.
void glyph_bitmaps(TableReader table, const std::vector<std::uint8_t>& bytes, std::vector<BitmapGlyph>& glyphs,
                   const std::string& name) {
    const std::uint32_t count = table.u32();
    if (count != glyphs.size())
        throw std::runtime_error("The bitmap font " + name + " has bitmaps for another number of glyphs.");
    std::vector<std::uint32_t> offsets(count);
    for (std::uint32_t& offset : offsets) offset = table.u32();
    table.skip(16);  // the bitmap sizes for each padding
    // Taken after the skip, where the bitmap data begins; the offsets just read count from here.
    const std::uint32_t data = table.at();
    const std::uint32_t pad = 1u << (table.format() & 3);
    for (std::uint32_t i = 0; i < count; ++i) {
        BitmapGlyph& glyph = glyphs[i];
        const int width = glyph.width();
        // Rounds the width up to whole padding units: 9 pixels take 2 bytes with a padding of 1
        // and 4 bytes with a padding of 4.
        const std::uint32_t row_bytes = (static_cast<std::uint32_t>(width) + 8 * pad - 1) / (8 * pad) * pad;
        // Rows run from the top down. A glyph whose ascent and descent add up to zero or less gets
        // no rows.
        for (int row = 0; row < glyph.ascent + glyph.descent; ++row) {
            const std::uint32_t start = data + offsets[i] + row_bytes * static_cast<std::uint32_t>(row);
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width));
            for (int column = 0; column < width; ++column) pixels[column] = pixel(bytes, start, table.format(), column);
            glyph.rows.push_back(std::move(pixels));
        }
    }
}

}  // namespace

// Works in a fixed order: the metrics create the glyphs, the bitmaps complete them, and the
// encoding then assigns finished glyphs to character codes. A missing table or a damaged one that
// a check catches ends in an exception, not a partial font.
BitmapFont read_pcf_font(const std::filesystem::path& file) {
    const std::string name = file.string();
    const std::vector<std::uint8_t> bytes = inflated_file(file);
    const std::vector<TableEntry> tables = table_of_contents(bytes, name);

    BitmapFont font;
    TableReader accelerators(bytes, table_offset(tables, kBdfAccelerators, name, kAccelerators), name);
    accelerators.skip(8);  // the flags and their padding
    font.ascent = static_cast<int>(accelerators.u32());
    font.descent = static_cast<int>(accelerators.u32());

    std::vector<BitmapGlyph> glyphs = glyph_metrics(TableReader(bytes, table_offset(tables, kMetrics, name), name));
    glyph_bitmaps(TableReader(bytes, table_offset(tables, kBitmaps, name), name), bytes, glyphs, name);

    TableReader encodings(bytes, table_offset(tables, kEncodings, name), name);
    const std::uint16_t first_column = encodings.u16();
    const std::uint16_t last_column = encodings.u16();
    const std::uint16_t first_row = encodings.u16();
    const std::uint16_t last_row = encodings.u16();
    encodings.u16();  // the default character
    // The table has one index for each cell, row by row. The 32-bit counters matter: a 16-bit one
    // could never exceed a last row or column of 0xFFFF.
    for (std::uint32_t row = first_row; row <= last_row; ++row) {
        for (std::uint32_t column = first_column; column <= last_column; ++column) {
            // Read before the test for an empty cell, so that the reader stays in step with the
            // loops.
            const std::uint16_t index = encodings.u16();
            if (index == kNoGlyph) continue;
            if (index >= glyphs.size())
                throw std::runtime_error("The bitmap font " + name + " encodes a glyph it does not have.");
            // The row is the high byte of the code: row 0, column 0x41 is code 65. Several codes
            // may name the same glyph.
            font.glyphs[row << 8 | column] = glyphs[index];
        }
    }
    return font;
}

}  // namespace test_support
