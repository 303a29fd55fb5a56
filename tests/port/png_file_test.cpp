// The PNG files a lockstep run writes, read back against the format's own rules with zlib: the
// chunks in order with their CRCs, the header's fields, and rows that inflate to filter 0 then
// the pixels as given. A 2 x 2 image is worked out by hand, byte for byte outside its compressed
// data.
#include "port/png_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/guest_harness/scratch_folder.h"

namespace velkor {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t big_endian_32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

struct Chunk {
    std::string type;
    Bytes data;
};

// The chunks after the signature, each one's CRC checked with zlib's; nothing when the file does
// not end with its last chunk or a CRC is wrong.
std::optional<std::vector<Chunk>> chunks_of(const Bytes& png) {
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at < png.size()) {
        if (png.size() - at < 12) return std::nullopt;
        const std::uint32_t length = big_endian_32(png, at);
        if (png.size() - at - 12 < length) return std::nullopt;
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, length + 4));
        if (crc != big_endian_32(png, at + 8 + length)) return std::nullopt;
        chunks.push_back({std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8),
                          Bytes(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length))});
        at += 12 + std::size_t(length);
    }
    return chunks;
}

// The image data of every IDAT chunk joined and inflated, or nothing when it does not inflate to
// exactly `size` bytes.
std::optional<Bytes> inflated_rows(const std::vector<Chunk>& chunks, std::size_t size) {
    Bytes compressed;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT") compressed.insert(compressed.end(), chunk.data.begin(), chunk.data.end());
    Bytes rows(size + 1);  // one byte more shows data that inflates to more
    uLongf length = static_cast<uLongf>(rows.size());
    if (uncompress(rows.data(), &length, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK)
        return std::nullopt;
    if (length != size) return std::nullopt;
    rows.resize(length);
    return rows;
}

// The model: each row is filter 0, then the row's pixels.
Bytes unfiltered_rows(int width, int height, const Bytes& rgb) {
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        const auto row = rgb.begin() + long(y) * width * 3;
        rows.insert(rows.end(), row, row + width * 3);
    }
    return rows;
}

Bytes read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngImage, ATwoByTwoImageIsTheHandWorkedFile) {
    // Red, green on the first row; blue, white on the second.
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const Bytes png = png_image(2, 2, rgb);
    const Bytes start = {137, 'P', 'N', 'G', 13, 10, 26, 10,
                         // IHDR: 13 bytes, 2 x 2, 8 bits, RGB, deflate, filter method 0, not
                         // interlaced, and its CRC.
                         0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0, 0xFD, 0xD4, 0x9A,
                         0x73};
    const Bytes end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    ASSERT_GT(png.size(), start.size() + 12 + end.size());
    EXPECT_EQ(Bytes(png.begin(), png.begin() + long(start.size())), start);
    EXPECT_EQ(Bytes(png.end() - long(end.size()), png.end()), end);
    const std::optional<std::vector<Chunk>> chunks = chunks_of(png);
    ASSERT_TRUE(chunks.has_value()) << "a chunk's length or CRC is wrong";
    ASSERT_EQ(chunks->size(), 3u);
    EXPECT_EQ((*chunks)[1].type, "IDAT");
    const Bytes rows = {0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_EQ(inflated_rows(*chunks, rows.size()), rows);
}

// Sizes from one pixel to a window's, with pixels that no filter would leave alone (every byte
// differs from its neighbours left and above): each file is the header, the image data and the
// end, every row unfiltered.
TEST(PngImage, EveryRowInflatesToFilterZeroAndItsPixels) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    for (const Case& c : {Case{"one pixel", 1, 1}, Case{"a column", 1, 9}, Case{"a row", 17, 1},
                          Case{"odd sides", 61, 37}, Case{"a window", 800, 600}}) {
        SCOPED_TRACE(c.name);
        Bytes rgb(std::size_t(c.width) * std::size_t(c.height) * 3);
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7919 % 251);
        const Bytes png = png_image(c.width, c.height, rgb);
        const std::optional<std::vector<Chunk>> chunks = chunks_of(png);
        ASSERT_TRUE(chunks.has_value()) << "a chunk's length or CRC is wrong";
        ASSERT_GE(chunks->size(), 3u);
        const Chunk& header = chunks->front();
        ASSERT_EQ(header.type, "IHDR");
        ASSERT_EQ(header.data.size(), 13u);
        EXPECT_EQ(big_endian_32(header.data, 0), std::uint32_t(c.width));
        EXPECT_EQ(big_endian_32(header.data, 4), std::uint32_t(c.height));
        EXPECT_EQ(Bytes(header.data.begin() + 8, header.data.end()), (Bytes{8, 2, 0, 0, 0}));
        for (std::size_t i = 1; i + 1 < chunks->size(); ++i) EXPECT_EQ((*chunks)[i].type, "IDAT") << i;
        EXPECT_EQ(chunks->back().type, "IEND");
        EXPECT_TRUE(chunks->back().data.empty());
        const Bytes rows = unfiltered_rows(c.width, c.height, rgb);
        EXPECT_TRUE(inflated_rows(*chunks, rows.size()) == rows);
    }
}

TEST(PngImage, APictureWhoseBytesDoNotMatchItsSizeHasNoImage) {
    EXPECT_TRUE(png_image(0, 0, {}).empty());
    EXPECT_TRUE(png_image(2, 0, {}).empty());
    EXPECT_TRUE(png_image(-1, 1, Bytes(3)).empty());
    EXPECT_TRUE(png_image(2, 2, Bytes(11)).empty());
    EXPECT_TRUE(png_image(2, 2, Bytes(13)).empty());
}

TEST(PngFile, TheFileHoldsTheImageAndNoPartIsLeft) {
    test_support::ScratchFolder scratch;
    const std::filesystem::path file = scratch / "shot.png";
    scratch.write("shot.png", "an older picture, replaced");
    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    std::string error;
    ASSERT_TRUE(write_png_file(file, 2, 1, rgb, error)) << error;
    EXPECT_EQ(read_file(file), png_image(2, 1, rgb));
    EXPECT_FALSE(std::filesystem::exists(scratch / "shot.png.part"));
}

TEST(PngFile, AFileThatCannotBeWrittenIsRefusedInASentence) {
    test_support::ScratchFolder scratch;
    std::filesystem::create_directory(scratch / "taken");
    const Bytes rgb = {1, 2, 3};
    struct Case {
        const char* name;
        std::filesystem::path file;
        int width;
    };
    for (const Case& c :
         {Case{"a folder that is not there", scratch / "missing" / "shot.png", 1},
          Case{"a folder in the file's place", scratch / "taken", 1}, Case{"no pixels", scratch / "empty.png", 0}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(write_png_file(c.file, c.width, 1, rgb, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.back(), '.') << error;
        std::filesystem::path part = c.file;
        part += ".part";
        EXPECT_FALSE(std::filesystem::exists(part));
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "empty.png"));
}

}  // namespace
}  // namespace velkor
