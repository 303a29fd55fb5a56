// PNG decoding on images laid chunk by chunk here with zlib, for the chunk orders the usual
// tools never write.
#include "lantern/src/texture/png_decoding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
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

// An 8-bit RGBA image of `width` x `height` pixels whose image data is `raw`
// compressed, in one chunk for each entry of `emptyChunks`: empty where it says so, holding the
// whole compressed data otherwise.
Bytes rgbaPng(std::uint32_t width, std::uint32_t height, const Bytes& raw, const std::vector<bool>& emptyChunks) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    for (std::uint32_t value : {width, height}) {
        for (int shift : {24, 16, 8, 0}) header.push_back(std::uint8_t(value >> shift));
    }
    header.insert(header.end(), {8, 6, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    Bytes compressed(compressBound(uLong(raw.size())));
    uLongf length = uLongf(compressed.size());
    EXPECT_EQ(compress(compressed.data(), &length, raw.data(), uLong(raw.size())), Z_OK);
    compressed.resize(length);
    for (bool empty : emptyChunks) appendChunk(png, "IDAT", empty ? Bytes{} : compressed);
    appendChunk(png, "IEND", {});
    return png;
}

// A 2 x 1 image of two known pixels.
Bytes twoPixelPng(const std::vector<bool>& emptyChunks) {
    return rgbaPng(2, 1, {0, 10, 20, 30, 255, 40, 50, 60, 128}, emptyChunks);  // filter 0, then two pixels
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

// A "Vm...:" line of /proc/self/status, in KiB.
std::uint64_t processMemoryKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1));
    }
    ADD_FAILURE() << field << " is not in /proc/self/status";
    return 0;
}

TEST(PngDecoding, AnImageDataChunkLongerThanTheFileIsRefusedBeforeAnythingIsAskedFor) {
    // The decoder sizes its buffer to a chunk's declared length before reading the chunk: a
    // length of about 1 GiB after the data would have it map 2 GiB, which the process's peak
    // of mapped memory would show. The chunk is whole but for its data, or the file ends just
    // after its type.
    for (bool cutAfterType : {false, true}) {
        SCOPED_TRACE(cutAfterType ? "cut after the type" : "CRC and end chunk follow");
        Bytes png = twoPixelPng({false});
        const Bytes end(png.end() - 12, png.end());
        png.resize(png.size() - 12);
        png.insert(png.end(), {0x44, 0x54, 0x4C, 0x50, 'I', 'D', 'A', 'T'});
        if (!cutAfterType) {
            png.insert(png.end(), {0, 0, 0, 0});
            png.insert(png.end(), end.begin(), end.end());
        }
        const std::uint64_t size = processMemoryKiB("VmSize");
        const std::uint64_t peak = processMemoryKiB("VmPeak");
        EXPECT_FALSE(decodePng(png.data(), png.size()).has_value());
        EXPECT_LE(processMemoryKiB("VmPeak"), std::max(peak, size + (1u << 20))) << "more than 1 GiB was mapped";
    }
}

TEST(PngDecoding, AnImageItsDataCouldNeverFillIsRefusedBeforeAnythingIsAskedFor) {
    // 16384 x 16384 pixels from one compressed row: the decoder would map a gigabyte for the
    // inflated data and another for the pixels before finding the data short.
    const Bytes row(1 + 16384 * 4, 0);
    const Bytes png = rgbaPng(16384, 16384, row, {false});
    const std::uint64_t size = processMemoryKiB("VmSize");
    const std::uint64_t peak = processMemoryKiB("VmPeak");
    EXPECT_FALSE(decodePng(png.data(), png.size()).has_value());
    EXPECT_LE(processMemoryKiB("VmPeak"), std::max(peak, size + (256u << 10))) << "more than 256 MiB was mapped";

    // Data that fills the image decodes, however far it is compressed.
    const Bytes rows((1 + 512 * 4) * 512, 0);
    const Bytes filled = rgbaPng(512, 512, rows, {false});
    EXPECT_LT(filled.size(), rows.size() / 500);
    const std::optional<RgbaImage> image = decodePng(filled.data(), filled.size());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 512u);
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
