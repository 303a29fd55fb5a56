// PNG decoding on images laid chunk by chunk here with zlib, for the chunk orders the usual
// tools never write.
#include "lantern/src/texture/png_decoding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Lantern {
namespace {

using Bytes = std::vector<std::uint8_t>;

void appendChunk(Bytes& png, const char* type, const Bytes& data) {
    const auto length = std::uint32_t(data.size());
    for (int shift : {24, 16, 8, 0}) png.push_back(std::uint8_t(length >> shift));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    const auto crc = std::uint32_t(crc32(0, typed.data(), uInt(typed.size())));
    for (int shift : {24, 16, 8, 0}) png.push_back(std::uint8_t(crc >> shift));
}

// A 2 x 1 RGBA image of two known pixels: one image-data chunk for each entry of `emptyChunks`,
// empty where it says so and holding the whole compressed data otherwise.
Bytes twoPixelPng(const std::vector<bool>& emptyChunks) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(png, "IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 6, 0, 0, 0});
    const Bytes row = {0, 10, 20, 30, 255, 40, 50, 60, 128};  // filter 0, then two pixels
    Bytes compressed(compressBound(uLong(row.size())));
    uLongf length = uLongf(compressed.size());
    EXPECT_EQ(compress(compressed.data(), &length, row.data(), uLong(row.size())), Z_OK);
    compressed.resize(length);
    for (bool empty : emptyChunks) appendChunk(png, "IDAT", empty ? Bytes{} : compressed);
    appendChunk(png, "IEND", {});
    return png;
}

TEST(PngDecoding, AnImageWhoseFirstImageDataChunkIsEmptyIsRefused) {
    const Bytes plain = twoPixelPng({false});
    const std::optional<RgbaImage> whole = decodePng(plain.data(), plain.size());
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->width, 2u);
    EXPECT_EQ(whole->height, 1u);
    EXPECT_EQ(Bytes(whole->pixels.get(), whole->pixels.get() + 8), (Bytes{10, 20, 30, 255, 40, 50, 60, 128}));

    // An empty chunk after the data changes nothing.
    const Bytes emptyAfter = twoPixelPng({false, true});
    const std::optional<RgbaImage> after = decodePng(emptyAfter.data(), emptyAfter.size());
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(Bytes(after->pixels.get(), after->pixels.get() + 8), (Bytes{10, 20, 30, 255, 40, 50, 60, 128}));

    // The decoder would copy an empty first chunk to a buffer it has not made yet.
    const Bytes emptyFirst = twoPixelPng({true, false});
    EXPECT_FALSE(decodePng(emptyFirst.data(), emptyFirst.size()).has_value());
}

TEST(PngDecoding, BytesCutAnywhereGiveNothing) {
    const Bytes png = twoPixelPng({false});
    for (std::size_t keep = 0; keep < png.size() - 12; keep++) {
        SCOPED_TRACE(keep);
        EXPECT_FALSE(decodePng(png.data(), keep).has_value());
    }
}

}  // namespace
}  // namespace Lantern
