// The DDS header reader, the layout of mip levels in file and upload buffer, and the DXGI
// format table.
#include <gtest/gtest.h>

#include <string>

#include "lantern/src/texture/dds_header.h"
#include "lantern/src/texture/dxgi_formats.h"
#include "render-interface/render_format.h"
#include "tests/support/formats/pack_writers.h"

namespace Lantern {
namespace {

using rhi::RenderFormat;
using test_support::DdsTestImage;

// The size is passed along because the file's bytes include zeros, which would end a plain C
// string early.
std::optional<DdsHeaderInfo> header(const std::string& file) {
    return readDdsHeader(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
}

// The parameter takes exactly four letters and the terminating zero, so a literal of another
// length does not compile. The first letter lands in the lowest byte, as in the file: "DXT1"
// becomes 0x31545844. Going through uint8_t first keeps a negative char from spreading its sign
// over the upper bytes.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

TEST(DdsHeader, ReadsTheFormatFromEitherHeader) {
    struct Case {
        const char* what;
        DdsTestImage image;
        std::uint32_t dxgi;
        std::uint32_t blockWidth;
        std::uint32_t headerSize;
    };
    // A header size of 128 is the 4-byte magic plus the 124-byte header; the DX10 extension adds
    // 20 and gives 148. Without the extension the format comes from the four-character field,
    // which may also hold a plain number, as 113 does here for format 10. A blockWidth of 1 marks
    // formats that are not block compressed.
    const Case cases[] = {
        {"DXT1", {0, 8, 8, 1, false, fourCC("DXT1"), 64, true}, 71, 4, 128},
        {"DXT5", {0, 8, 8, 1, false, fourCC("DXT5"), 128, true}, 77, 4, 128},
        {"ATI2", {0, 8, 8, 1, false, fourCC("ATI2"), 128, true}, 83, 4, 128},
        {"BC4U", {0, 8, 8, 1, false, fourCC("BC4U"), 64, true}, 80, 4, 128},
        {"D3D9 float", {0, 4, 4, 1, false, 113, 64, false}, 10, 1, 128},
        {"DX10 BC7", {98, 8, 8, 1, true, 0, 128, true}, 98, 4, 148},
        {"DX10 BC6H", {95, 8, 8, 1, true, 0, 128, true}, 95, 4, 148},
        {"DX10 R16G16", {35, 4, 4, 1, true, 0, 32, false}, 35, 1, 148},
        {"DX10 sRGB", {29, 4, 4, 1, true, 0, 32, false}, 29, 1, 148},
    };
    for (const Case& c : cases) {
        const auto read = header(test_support::writeDds(c.image, 1));
        ASSERT_TRUE(read.has_value()) << c.what;
        EXPECT_EQ(read->dxgiFormat, c.dxgi) << c.what;
        EXPECT_EQ(read->blockWidth, c.blockWidth) << c.what;
        EXPECT_EQ(read->headerSize, c.headerSize) << c.what;
        EXPECT_EQ(read->type, DdsTextureType::Texture2D) << c.what;
    }
}

TEST(DdsHeader, ReadsLegacyBitMaskFormats) {
    struct Case {
        std::uint32_t flags, bits, red, green, blue, alpha, dxgi;
    };
    // The channel masks decide the format: red in the lowest byte gives 28, red in the third byte
    // gives 87, and the same layout without an alpha mask gives 88. A dxgi of 0 marks a row whose
    // header must be refused.
    const Case cases[] = {
        {0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 28},
        {0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 87},
        {0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, 88},
        {0x20000, 8, 0xFF, 0, 0, 0, 61},
        {0x20001, 16, 0xFF, 0, 0, 0xFF00, 49},
        {0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0},  // no such DXGI format
    };
    for (const Case& c : cases) {
        // The writer makes a complete file first, and then only its pixel format fields are
        // overwritten. The four-character code stays 0, so the reader has to go by the masks.
        std::string file = test_support::writeDds({28, 4, 4, 1, false, 0, c.bits, false}, 1);
        // Writes a 32-bit value with its lowest byte first, the byte order of DDS fields.
        auto put = [&](std::size_t offset, std::uint32_t value) {
            for (int i = 0; i < 4; i++) file[offset + i] = char((value >> (8 * i)) & 0xFF);
        };
        // Offsets count from the start of the file, magic included: flags at 80, bit count at 88,
        // then the four masks from 92 to 104. The four-character code at 84 is left alone.
        put(80, c.flags);
        put(88, c.bits);
        put(92, c.red);
        put(96, c.green);
        put(100, c.blue);
        put(104, c.alpha);
        const auto read = header(file);
        if (c.dxgi == 0) {
            EXPECT_FALSE(read.has_value());
        } else {
            ASSERT_TRUE(read.has_value()) << c.dxgi;
            EXPECT_EQ(read->dxgiFormat, c.dxgi);
        }
    }
}

TEST(DdsHeader, RefusesFilesItCannotTrust) {
    // Seven levels are the full chain for 64x64: 64, 32, 16, 8, 4, 2 and 1. One level more is
    // already too many, which a row below relies on.
    const std::string good = test_support::writeDds({28, 64, 64, 7, true, 0, 32, false}, 1);
    struct Case {
        const char* what;
        std::string file;
    };
    // Each row breaks one thing. Cutting at 100 bytes ends inside the 128-byte header, while
    // cutting at 140 leaves that header whole and ends inside the extension, which runs to 148.
    std::vector<Case> cases = {
        {"too short for a header", good.substr(0, 100)},
        {"extension cut off", good.substr(0, 140)},
        {"not DDS", "PNG " + good.substr(4)},
        {"width above the maximum", test_support::writeDds({28, 16385, 1, 1, true, 0, 32, false}, 1)},
        {"no texels", test_support::writeDds({28, 0, 4, 1, true, 0, 32, false}, 1)},
        {"unknown DXGI code", test_support::writeDds({200, 4, 4, 1, true, 0, 32, false}, 1)},
        {"unknown four-character code", test_support::writeDds({0, 4, 4, 1, false, fourCC("ABCD"), 32, false}, 1)},
    };
    std::string tooManyMips = good;
    // Byte 28 is the low byte of the mip count; the higher bytes are already zero for a count of
    // 7.
    tooManyMips[28] = 8;  // 64x64 has 7 levels
    cases.push_back({"more mip levels than the size has", tooManyMips});
    std::string badSize = good;
    // Byte 4 is the low byte of the header's own size field, which must hold 124.
    badSize[4] = 100;
    cases.push_back({"header size field", badSize});
    for (const Case& c : cases) EXPECT_FALSE(header(c.file).has_value()) << c.what;
}

TEST(DdsHeader, LaysOutBlockRowsAndMipsForTheUploadAndChecksTheFileHoldsThem) {
    std::vector<std::string> levels;
    const std::string file = test_support::writeDds({71, 6, 6, 3, true, 0, 64, true}, 1, &levels);
    const auto read = header(file);
    ASSERT_TRUE(read.has_value());
    // The 8 is the number of bytes in one 4x4 block of this format.
    const auto layout = layoutDds(*read, 8, file.size());
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->alignedWidth, 8u);
    EXPECT_EQ(layout->alignedHeight, 8u);
    ASSERT_EQ(layout->mips.size(), 3u);
    // Levels follow each other in the file without gaps. Level 0 is 6x6, rounded up to 2x2 blocks
    // of 8 bytes, which makes 32; the 3x3 level still needs one whole block, which makes 8.
    const std::uint64_t expectedFile[] = {148, 148 + 32, 148 + 32 + 8};
    // In the upload buffer each row of blocks takes 256 bytes and each level starts on a multiple
    // of 512. Level 0 has two rows and ends at 512; level 1 has one and ends at 768, so level 2
    // moves up to 1024.
    const std::uint64_t expectedUpload[] = {0, 512, 1024};
    // The widths are halved from the aligned width of 8, not from 6. The last one, 2, is not
    // rounded up to a block again.
    const std::uint32_t expectedSide[] = {8, 4, 2};
    for (std::size_t level = 0; level < 3; level++) {
        const DdsMipLayout& mip = layout->mips[level];
        EXPECT_EQ(mip.fileOffset, expectedFile[level]) << level;
        EXPECT_EQ(mip.uploadOffset, expectedUpload[level]) << level;
        EXPECT_EQ(mip.rowPitch, 256u) << level;
        EXPECT_EQ(mip.width, expectedSide[level]) << level;
        // rowWidth is the pitch expressed in texels: 256 bytes hold 32 blocks of 8 bytes, each 4
        // texels wide, so 128.
        EXPECT_EQ(mip.rowWidth, 4u * 256 / 8) << level;
        EXPECT_EQ(mip.rowBytes * mip.fileRows, levels[level].size()) << level;
    }
    // The last level adds its single 256-byte row, with no padding up to 512 after it.
    EXPECT_EQ(layout->uploadSize, 1024u + 256);
    EXPECT_FALSE(layoutDds(*read, 8, file.size() - 1).has_value()) << "a file one byte short";

    // Twelve-byte texels: rows and levels start on whole texels as well.
    const std::string rgb = test_support::writeDds({6, 10, 3, 2, true, 0, 96, false}, 1);
    // A row of 10 texels is 120 bytes, but the pitch must be a multiple of both 12 and 256. The
    // smallest such pitch is 768, which is 64 texels.
    const auto rgbLayout = layoutDds(*header(rgb), 12, rgb.size());
    ASSERT_TRUE(rgbLayout.has_value());
    EXPECT_EQ(rgbLayout->mips[0].rowPitch % 12, 0u);
    EXPECT_EQ(rgbLayout->mips[0].rowPitch % 256, 0u);
    EXPECT_EQ(rgbLayout->mips[1].uploadOffset % 12, 0u);
    EXPECT_EQ(rgbLayout->mips[0].rowWidth * 12, rgbLayout->mips[0].rowPitch);
}

TEST(DxgiFormats, CodesMapToTheFormatOfTheSameNameOrToNone) {
    struct Case {
        std::uint32_t code;
        RenderFormat format;
    };
    // The codes are picked mostly around gaps, with a known code beside one that has no
    // counterpart. Code 29 is accepted by the header reader in the test above and becomes UNKNOWN
    // only in this conversion, so a readable header does not promise a usable format.
    const Case cases[] = {
        {1, RenderFormat::R32G32B32A32_TYPELESS},
        {18, RenderFormat::R32G32_SINT},
        {19, RenderFormat::UNKNOWN},
        {27, RenderFormat::R8G8B8A8_TYPELESS},
        {28, RenderFormat::R8G8B8A8_UNORM},
        {29, RenderFormat::UNKNOWN},
        {30, RenderFormat::R8G8B8A8_UINT},
        {40, RenderFormat::D32_FLOAT},
        {41, RenderFormat::R32_FLOAT},
        {43, RenderFormat::R32_SINT},
        {44, RenderFormat::UNKNOWN},
        {48, RenderFormat::R8G8_TYPELESS},
        {61, RenderFormat::R8_UNORM},
        {64, RenderFormat::R8_SINT},
        {65, RenderFormat::UNKNOWN},
        {70, RenderFormat::BC1_TYPELESS},
        {72, RenderFormat::BC1_UNORM_SRGB},
        {84, RenderFormat::BC5_SNORM},
        {85, RenderFormat::UNKNOWN},
        {87, RenderFormat::B8G8R8A8_UNORM},
        {91, RenderFormat::UNKNOWN},
        {94, RenderFormat::BC6H_TYPELESS},
        {99, RenderFormat::BC7_UNORM_SRGB},
        {100, RenderFormat::UNKNOWN},
        {134, RenderFormat::UNKNOWN},
    };
    for (const Case& c : cases) EXPECT_EQ(toRenderFormat(c.code), c.format) << c.code;
}

}  // namespace
}  // namespace Lantern
