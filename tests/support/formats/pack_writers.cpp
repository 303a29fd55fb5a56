// The test writers of pack files. Zip archives follow the format's own layout: a local header
// before each entry's data, one central-directory record per entry and the end record that
// points at them.
#include "tests/support/formats/pack_writers.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

namespace {

// Emits the low byte first, as zip and DDS fields are little-endian, and keeps only the low 16
// bits: 0x12345 is written as 45 23.
void put16(std::string& out, std::uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Rounds a partial block up: a 10-pixel row of 64-bit blocks is (10 + 3) / 4 = 3 blocks, or 3 * 64
// / 8 = 24 bytes.
std::uint32_t bytesPerLevelRow(const DdsTestImage& image, std::uint32_t width) {
    const std::uint32_t elements = image.blockCompressed ? (width + 3) / 4 : width;
    return elements * image.bitsPerElement / 8;
}

}  // namespace

std::uint32_t crc32Of(std::string_view content) {
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size())));
}

ZipTestEntry storedEntry(std::string name, std::string_view content) {
    return {std::move(name), 0, std::string(content), content.size(), crc32Of(content)};
}

ZipTestEntry deflateEntry(std::string name, std::string_view content) {
    z_stream stream{};
    // The negative window bits select raw deflate, without the zlib header and trailer that do not
    // belong in a zip entry.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // With deflateBound's room a single Z_FINISH call can finish the stream, so no output loop is
    // needed; the unused tail is cut off afterwards.
    std::string out(deflateBound(&stream, uLong(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = uInt(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return {std::move(name), 8, out, content.size(), crc32Of(content)};
}

ZipLayout zipLayout(const std::vector<ZipTestEntry>& entries) {
    ZipLayout layout;
    std::uint64_t offset = 0;
    for (const ZipTestEntry& entry : entries) {
        layout.localHeaderOffsets.push_back(offset);
        // A local header has 30 fixed bytes, then the name and the data. With a 5-byte name and 10
        // bytes of data the next header starts at 30 + 5 + 10 = 45. The sum must match what
        // writeZip emits for an entry, or the directory would point at the wrong places.
        offset += 30 + entry.name.size() + entry.data.size();
    }
    layout.directoryOffset = offset;
    return layout;
}

std::string writeZip(const std::vector<ZipTestEntry>& entries) {
    std::string out;
    const ZipLayout layout = zipLayout(entries);
    // The method, CRC and uncompressed size are copied from the entry without a check, so an entry
    // can claim values its data does not have; the compressed size is taken from the data itself.
    for (const ZipTestEntry& entry : entries) {
        put32(out, 0x04034B50);
        put16(out, 20);
        put16(out, 0);
        put16(out, entry.method);
        put32(out, 0);
        put32(out, entry.crc32);
        put32(out, std::uint32_t(entry.data.size()));
        put32(out, std::uint32_t(entry.uncompressedSize));
        put16(out, std::uint32_t(entry.name.size()));
        put16(out, 0);
        out += entry.name;
        out += entry.data;
    }
    // The directory is built apart from `out` because the end record needs its size as well as its
    // offset.
    std::string directory;
    for (std::size_t i = 0; i < entries.size(); i++) {
        const ZipTestEntry& entry = entries[i];
        put32(directory, 0x02014B50);
        put16(directory, entry.versionMadeBy);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, entry.method);
        put32(directory, 0);
        put32(directory, entry.crc32);
        put32(directory, std::uint32_t(entry.data.size()));
        put32(directory, std::uint32_t(entry.uncompressedSize));
        put16(directory, std::uint32_t(entry.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, entry.externalAttributes);
        put32(directory, std::uint32_t(layout.localHeaderOffsets[i]));
        directory += entry.name;
    }
    out += directory;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(entries.size()));
    put16(out, std::uint32_t(entries.size()));
    put32(out, std::uint32_t(directory.size()));
    put32(out, std::uint32_t(layout.directoryOffset));
    put16(out, 0);
    return out;
}

std::string writeDds(const DdsTestImage& image, std::uint8_t seed, std::vector<std::string>* levels) {
    std::string out = "DDS ";
    // The 124 bytes exclude the magic but include this size field: 28 up to the mip count, 44
    // reserved, 32 of pixel format and 20 of caps.
    put32(out, 124);
    put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (image.mipCount > 1 ? 0x20000 : 0));
    put32(out, image.height);
    put32(out, image.width);
    put32(out, bytesPerLevelRow(image, image.width));
    put32(out, 0);
    put32(out, image.mipCount);
    for (int i = 0; i < 11; i++) put32(out, 0);
    // Pixel format.
    put32(out, 32);
    put32(out, 0x4);
    put32(out, image.extendedHeader ? 0x30315844 : image.fourCC);  // "DX10"
    for (int i = 0; i < 5; i++) put32(out, 0);
    put32(out, 0x1000 | (image.mipCount > 1 ? 0x400008 : 0));
    for (int i = 0; i < 4; i++) put32(out, 0);
    if (image.extendedHeader) {
        put32(out, image.dxgiFormat);
        put32(out, 3);  // 2D
        put32(out, 0);
        put32(out, 1);
        put32(out, 0);
    }
    for (std::uint32_t level = 0; level < image.mipCount; level++) {
        // Halving stops at 1, so an 8x2 image with four levels has 8x2, 4x1, 2x1 and 1x1.
        const std::uint32_t width = std::max(image.width >> level, 1u);
        const std::uint32_t height = std::max(image.height >> level, 1u);
        const std::uint32_t rows = image.blockCompressed ? (height + 3) / 4 : height;
        std::string data(std::size_t(bytesPerLevelRow(image, width)) * rows, '\0');
        // Modulo 256, i * 7 repeats after 256 bytes, so i >> 8 shifts the next run by one, and
        // level * 31 sets the levels apart. With seed 10, byte 257 of level 1 is 10 + 31 + 1799 +
        // 1 = 1841, kept as 49.
        for (std::size_t i = 0; i < data.size(); i++) data[i] = char(seed + level * 31 + i * 7 + (i >> 8));
        if (levels != nullptr) levels->push_back(data);
        out += data;
    }
    return out;
}

void appendLowMipRecord(std::string& file, const LowMipTestRecord& record) {
    file += "LOMC";
    put32(file, record.version);
    put32(file, record.width);
    put32(file, record.height);
    put32(file, record.format);
    put32(file, std::uint32_t(record.mipSizes.size()));
    put32(file, std::uint32_t(record.path.size()));
    for (std::uint32_t size : record.mipSizes) put32(file, size);
    for (std::uint32_t pitch : record.rowPitches) put32(file, pitch);
    file += record.path;
    for (const std::string& data : record.mipData) {
        // The padding counts from the start of the file, not of the record: 600 bytes grow to (600
        // + 511) / 512 * 512 = 1024, while 1024 stay as they are. Nothing is padded after the last
        // level, so a following record starts right behind it.
        file.resize((file.size() + 511) / 512 * 512, '\0');
        file += data;
    }
}

bool runCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string, the same result as an empty file.
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(content.size()));
}

std::string shellQuoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            // A POSIX shell allows no single quote inside single quotes, so this closes the
            // quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace test_support
