// Replacement images made by the standard tools become textures whose contents read back from
// the GPU as the pixels or blocks of the file: PNG from ImageMagick and Pillow in their
// different kinds, DDS from ImageMagick, nvcompress and our own writer (DX10 headers, BC6H,
// BC7 and uncompressed codes), every mip level. Files that are not images, or not ones the
// renderer can hold, give no texture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lantern/src/texture/dds_header.h"
#include "lantern/src/texture/dxgi_formats.h"
#include "render-interface/render_format.h"
#include "tests/lantern/texture/texture_gpu_fixture.h"
#include "tests/lantern/texture/texture_test_tools.h"

namespace Lantern {
namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;
using ReplacementImageTest = TextureGpuTest;

// Loads image files through TextureCache::loadTextureFromBytes, submits the recorded commands and
// compares what the GPU holds with the bytes expected. The texture travels together with its
// upload buffer, because the copy recorded on the command list reads from that buffer when the
// list runs. Expected contents come from the chosen pixels for PNG, from the reader's layout of
// the file for DDS files of outside tools, and from the levels reported by the test writer for its
// own DDS files. Files to be refused take the same path and must leave the texture null.
struct Loaded {
    std::unique_ptr<Texture> texture;
    std::unique_ptr<rhi::RenderBuffer> uploadBuffer;
};

// Loads the file on the test's list and runs it, so the texture can be read back.
Loaded load(rhi::RenderDevice* device, rhi::RenderCommandList* list, const std::string& bytes,
            const std::function<void()>& submit) {
    Loaded loaded;
    loaded.texture = TextureCache::loadTextureFromBytes(
        device, list, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), loaded.uploadBuffer);
    // Submitting comes after the load has recorded its commands and while the upload buffer is
    // still held here. It also runs when the load gave no texture, so refused files go through the
    // same sequence.
    submit();
    return loaded;
}

// Pixels the tests choose: few enough colours (128) for a palette, transparency varying by
// column, and for grey images the same value in all three channels.
std::vector<std::uint8_t> chosenPixels(std::uint32_t width, std::uint32_t height, bool grey, bool opaque) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < height; y++) {
        for (std::uint32_t x = 0; x < width; x++) {
            // Red takes 8 values (0 to 224 in steps of 32), green and blue 4 each (0, 80, 160,
            // 240), hence at most 8 * 4 * 4 = 128 colours. At x = 1, y = 0 red is 37 % 8 * 32 =
            // 160.
            const std::uint8_t red = std::uint8_t((x * 37 + y * 11) % 8 * 32);
            const std::uint8_t green = grey ? red : std::uint8_t(y % 4 * 80);
            const std::uint8_t blue = grey ? red : std::uint8_t(x % 4 * 80);
            // Alpha runs through 0, 85, 170, 255 and depends on x % 4 just as blue does, so in
            // colour images it adds no further combinations and a palette with transparency still
            // fits 256 entries.
            const std::uint8_t alpha = opaque ? 255 : std::uint8_t(x % 4 * 85);
            pixels.insert(pixels.end(), {red, green, blue, alpha});
        }
    }
    return pixels;
}

TEST_F(ReplacementImageTest, PngFilesFromImageMagickAndPillowReadBackAsTheirPixels) {
    requireTools({kConvert, kPython});
    ScratchFolder scratch;
    // A width of 23 gives rows of 92 bytes, which are no multiple of 256, so a mistake in the row
    // padding would shift the rows read back.
    constexpr std::uint32_t W = 23;
    constexpr std::uint32_t H = 17;
    const std::string raw = (scratch / "raw.rgba").string();
    const std::string out = (scratch / "out.png").string();
    // Raw RGBA data has no header, so size and depth must be given before the input name. The
    // trailing space lets each kind append its own options and output.
    const std::string magick =
        std::string(kConvert) + " -size " + std::to_string(W) + "x" + std::to_string(H) + " -depth 8 rgba:" + raw + " ";
    // The grey and opaque flags restrict the source pixels to what the kind of file can store
    // without loss, which is what allows an exact comparison afterwards.
    struct Kind {
        const char* name;
        bool grey;
        bool opaque;
        std::string command;  // an ImageMagick command line, or a Pillow script with `i` the RGBA image
        bool pillow = false;
    };
    // The 16-bit kinds hold 8-bit values widened by 257, as the last script does openly: 160
    // becomes 41120, whose high byte is 160 again, so reduction to 8 bits loses nothing. The
    // palette scripts build the palette from the sorted set of colours and store each pixel as its
    // index there; the transparent one keeps the alphas apart, one byte per palette entry.
    const Kind kinds[] = {
        {"ImageMagick RGBA 8-bit", false, false, magick + "PNG32:" + out},
        {"ImageMagick RGBA 16-bit", false, false, magick + "-depth 16 PNG64:" + out},
        {"ImageMagick RGB 16-bit", false, true, magick + "-alpha off -depth 16 PNG48:" + out},
        {"ImageMagick palette", false, true, magick + "-alpha off PNG8:" + out},
        {"ImageMagick grey", true, true, magick + "-alpha off -colorspace Gray -type Grayscale PNG:" + out},
        {"ImageMagick grey and alpha", true, false, magick + "-colorspace Gray -type GrayscaleAlpha PNG:" + out},
        {"ImageMagick interlaced", false, false, magick + "-interlace PNG PNG32:" + out},
        {"Pillow RGBA", false, false, "i.save(out)", true},
        {"Pillow RGB", false, true, "i.convert('RGB').save(out)", true},
        {"Pillow palette", false, true,
         "c = sorted(set(i.convert('RGB').getdata()))\n"
         "p = Image.new('P', i.size)\np.putpalette([v for t in c for v in t])\n"
         "p.putdata([c.index(t) for t in i.convert('RGB').getdata()])\np.save(out)",
         true},
        {"Pillow palette with transparency", false, false,
         "c = sorted(set(i.getdata()))\n"
         "p = Image.new('P', i.size)\np.putpalette([v for t in c for v in t[:3]])\n"
         "p.putdata([c.index(t) for t in i.getdata()])\np.save(out, transparency=bytes(t[3] for t in c))",
         true},
        {"Pillow grey", true, true, "i.convert('L').save(out)", true},
        {"Pillow grey and alpha", true, false, "i.convert('LA').save(out, optimize=True)", true},
        {"Pillow grey 16-bit", true, true,
         "g = [t[0] * 257 for t in i.getdata()]\n"
         "Image.frombytes('I;16', i.size, struct.pack('<%dH' % len(g), *g)).save(out)",
         true},
    };
    for (const Kind& kind : kinds) {
        const std::vector<std::uint8_t> pixels = chosenPixels(W, H, kind.grey, kind.opaque);
        test_support::writeFile(raw, std::string(pixels.begin(), pixels.end()));
        // Every kind writes to the same path, so without the removal a tool that failed silently
        // would leave the previous kind's image to be tested in its place.
        fs::remove(out);
        if (kind.pillow) {
            // The opening lines of the script define `out` and `i`, the names the kind's own lines
            // rely on, so they must come first.
            runPython(scratch, "from PIL import Image\nimport struct\nout = r'''" + out +
                                   "'''\ni = Image.frombytes('RGBA', (" + std::to_string(W) + ", " + std::to_string(H) +
                                   "), open(r'''" + raw + "''', 'rb').read())\n" + kind.command + "\n");
        } else {
            ASSERT_TRUE(test_support::runCommand(kind.command)) << kind.name;
        }
        const std::string png = test_support::readFile(out);
        // Also catches a Pillow script that wrote nothing, since that branch checks no result of
        // its own.
        ASSERT_FALSE(png.empty()) << kind.name;
        Loaded loaded = load(device.get(), commandList.get(), png, [&] { submitAndWait(); });
        ASSERT_NE(loaded.texture, nullptr) << kind.name;
        EXPECT_EQ(loaded.texture->format, rhi::RenderFormat::R8G8B8A8_UNORM);
        EXPECT_EQ(loaded.texture->mipmaps, 1u);
        // The size counts the padded rows: 256 * 17 = 4352 bytes, against 92 * 17 = 1564 bytes of
        // pixels.
        EXPECT_EQ(loaded.texture->memorySize, 256u * H) << "rows of 92 bytes at a pitch of 256";
        // The result is compared whole with the 1564 source bytes, so it must come back without
        // row padding.
        const auto read = readTexture(loaded.texture->texture.get(), rhi::RenderFormat::R8G8B8A8_UNORM, W, H);
        EXPECT_EQ(read, pixels) << kind.name;
    }
}

TEST_F(ReplacementImageTest, PngRowsArePaddedTo256BytesInTheUpload) {
    requireTools({kPython});
    ScratchFolder scratch;
    writePngs(scratch, scratch.path(), {{"a.png", 100, 50, 1}, {"b.png", 64, 64, 2}});
    // 100 texels make 400 bytes, padded to 512, and 50 rows give 25600. 64 texels make exactly 256
    // bytes, which must gain no padding, and 64 rows give 16384.
    for (const auto& [name, size] : {std::pair{"a.png", 25600u}, std::pair{"b.png", 16384u}}) {
        Loaded loaded =
            load(device.get(), commandList.get(), test_support::readFile(scratch / name), [&] { submitAndWait(); });
        ASSERT_NE(loaded.texture, nullptr);
        EXPECT_EQ(loaded.texture->memorySize, size) << name;
    }
}

// The mip levels of a DDS file as stored: the reader's own layout of the file.
std::vector<std::string> fileLevels(const std::string& file) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    const auto header = readDdsHeader(bytes, file.size());
    EXPECT_TRUE(header.has_value());
    if (!header) return {};
    const auto layout = layoutDds(*header, rhi::formatElementSize(toRenderFormat(header->dxgiFormat)), file.size());
    std::vector<std::string> levels;
    for (const DdsMipLayout& mip : layout->mips) {
        // For block formats a row is a row of blocks: the 64x32 level in BC1 has 16 blocks of 8
        // bytes in a row and 8 such rows, 1024 bytes in all.
        levels.push_back(file.substr(mip.fileOffset, mip.rowBytes * mip.fileRows));
    }
    return levels;
}

void expectLevelsReadBack(
    Texture& texture, const std::vector<std::string>& levels, std::uint32_t width, std::uint32_t height,
    const char* what,
    const std::function<std::vector<std::uint8_t>(std::uint32_t, std::uint32_t, std::uint32_t)>& read) {
    // A failed ASSERT leaves only this helper, not the test that called it. It keeps the loop
    // below from comparing levels the texture does not have.
    ASSERT_EQ(texture.mipmaps, levels.size()) << what;
    for (std::uint32_t level = 0; level < levels.size(); level++) {
        // The shorter side reaches zero first and is held at 1: level 4 of a 30x2 image is 30 >> 4
        // = 1 by 2 >> 4 = 0, read as 1x1.
        const std::uint32_t w = std::max(width >> level, 1u);
        const std::uint32_t h = std::max(height >> level, 1u);
        const std::vector<std::uint8_t> got = read(w, h, level);
        EXPECT_EQ(std::string(got.begin(), got.end()), levels[level]) << what << " level " << level;
    }
}

TEST_F(ReplacementImageTest, DdsFilesFromTheToolsReadBackAsTheirBlocksAtEveryLevel) {
    requireTools({kConvert, kNvcompress});
    ScratchFolder scratch;
    const std::string source = (scratch / "source.png").string();
    ASSERT_TRUE(test_support::runCommand(std::string(kConvert) + " -size 64x32 gradient:red-blue -fill white " +
                                         "-draw 'circle 20,16 28,16' PNG32:" + source));
    // The format and level count are written out by hand, so they check the loader independently
    // of fileLevels, which takes its levels from the project's own DDS reader.
    struct Tool {
        const char* name;
        std::string command;  // writes out.dds
        rhi::RenderFormat format;
        std::uint32_t levels;
    };
    const std::string out = (scratch / "out.dds").string();
    const std::string magick = std::string(kConvert) + " " + source + " ";
    const std::string nv = std::string(kNvcompress) + " -silent ";
    // ImageMagick's dds:mipmaps counts the levels below the first, so 4 gives 5 levels and 0 gives
    // 1. nvcompress goes down to 1x1: 64, 32, 16, 8, 4, 2, 1 are 7 levels.
    const Tool tools[] = {
        {"ImageMagick DXT1", magick + "-define dds:compression=dxt1 -define dds:mipmaps=0 DDS:" + out,
         rhi::RenderFormat::BC1_UNORM, 1},
        {"ImageMagick DXT5 with mipmaps", magick + "-define dds:compression=dxt5 -define dds:mipmaps=4 DDS:" + out,
         rhi::RenderFormat::BC3_UNORM, 5},
        {"ImageMagick uncompressed", magick + "-define dds:compression=none -define dds:mipmaps=2 DDS:" + out,
         rhi::RenderFormat::B8G8R8A8_UNORM, 3},
        {"nvcompress BC1", nv + "-bc1 " + source + " " + out, rhi::RenderFormat::BC1_UNORM, 7},
        {"nvcompress BC2", nv + "-bc2 " + source + " " + out, rhi::RenderFormat::BC2_UNORM, 7},
        {"nvcompress BC3", nv + "-bc3 " + source + " " + out, rhi::RenderFormat::BC3_UNORM, 7},
        {"nvcompress BC4", nv + "-bc4 " + source + " " + out, rhi::RenderFormat::BC4_UNORM, 7},
        {"nvcompress BC5", nv + "-bc5 " + source + " " + out, rhi::RenderFormat::BC5_UNORM, 7},
    };
    for (const Tool& tool : tools) {
        // The path is shared by all the tools, so an older file must not stand in for one that was
        // not written.
        fs::remove(out);
        ASSERT_TRUE(test_support::runCommand(tool.command + " > /dev/null")) << tool.name;
        const std::string file = test_support::readFile(out);
        Loaded loaded = load(device.get(), commandList.get(), file, [&] { submitAndWait(); });
        ASSERT_NE(loaded.texture, nullptr) << tool.name;
        EXPECT_EQ(loaded.texture->format, tool.format) << tool.name;
        EXPECT_EQ(loaded.texture->width, 64u);
        EXPECT_EQ(loaded.texture->height, 32u);
        EXPECT_EQ(loaded.texture->mipmaps, tool.levels) << tool.name;
        expectLevelsReadBack(*loaded.texture, fileLevels(file), 64, 32, tool.name,
                             [&](std::uint32_t w, std::uint32_t h, std::uint32_t level) {
                                 // The tool's expected format is used for reading. Levels smaller
                                 // than a block still hold a whole one, so the 1x1 level in BC1
                                 // reads back as 8 bytes.
                                 return readTexture(loaded.texture->texture.get(), tool.format, w, h, level);
                             });
    }
}

TEST_F(ReplacementImageTest, DdsFilesOfOurWriterWithTheExtendedHeaderReadBackAtEveryLevel) {
    struct Case {
        const char* name;
        test_support::DdsTestImage image;
        rhi::RenderFormat format;
    };
    // The bit count is per block for block formats (64 for BC1, 128 for BC7) and per texel for the
    // others. Sizes such as 9x7 and 30x2 have sides that do not halve evenly: 9 goes to 4, 2, 1.
    // The legacy case has no extended header and names its format by the four characters DXT3,
    // stored as a little-endian number.
    const Case cases[] = {
        {"BC7", {98, 32, 16, 6, true, 0, 128, true}, rhi::RenderFormat::BC7_UNORM},
        {"BC7 sRGB", {99, 16, 16, 5, true, 0, 128, true}, rhi::RenderFormat::BC7_UNORM_SRGB},
        {"BC6H", {95, 16, 8, 5, true, 0, 128, true}, rhi::RenderFormat::BC6H_UF16},
        {"BC1 sRGB", {72, 8, 8, 4, true, 0, 64, true}, rhi::RenderFormat::BC1_UNORM_SRGB},
        {"R8G8B8A8", {28, 20, 12, 5, true, 0, 32, false}, rhi::RenderFormat::R8G8B8A8_UNORM},
        {"R16G16B16A16 float", {10, 9, 7, 4, true, 0, 64, false}, rhi::RenderFormat::R16G16B16A16_FLOAT},
        {"R8", {61, 30, 2, 5, true, 0, 8, false}, rhi::RenderFormat::R8_UNORM},
        {"B8G8R8A8", {87, 4, 4, 3, true, 0, 32, false}, rhi::RenderFormat::B8G8R8A8_UNORM},
        {"legacy DXT3", {0, 12, 4, 3, false, 0x33545844, 128, true}, rhi::RenderFormat::BC2_UNORM},
    };
    for (const Case& c : cases) {
        // Filled by the writer while it lays out the file, so these expectations do not depend on
        // the reader's idea of where each level lies.
        std::vector<std::string> levels;
        const std::string file = test_support::writeDds(c.image, 5, &levels);
        Loaded loaded = load(device.get(), commandList.get(), file, [&] { submitAndWait(); });
        ASSERT_NE(loaded.texture, nullptr) << c.name;
        EXPECT_EQ(loaded.texture->format, c.format) << c.name;
        expectLevelsReadBack(*loaded.texture, levels, c.image.width, c.image.height, c.name,
                             [&](std::uint32_t w, std::uint32_t h, std::uint32_t level) {
                                 return readTexture(loaded.texture->texture.get(), c.format, w, h, level);
                             });
    }
}

TEST_F(ReplacementImageTest, ABlockImageOfOddSizeBecomesAWholeBlockTexture) {
    std::vector<std::string> levels;
    // A 6x6 image in 4x4 blocks needs 2 blocks a side, which is an 8x8 texture. The lower levels
    // agree in blocks too: 3 and 1 texels a side take one block, as do the 4 and 2 of the 8x8
    // texture.
    const std::string file = test_support::writeDds({71, 6, 6, 3, true, 0, 64, true}, 9, &levels);
    Loaded loaded = load(device.get(), commandList.get(), file, [&] { submitAndWait(); });
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_EQ(loaded.texture->width, 8u);
    EXPECT_EQ(loaded.texture->height, 8u);
    EXPECT_EQ(loaded.texture->mipmaps, 3u);
    const auto read = readTexture(loaded.texture->texture.get(), rhi::RenderFormat::BC1_UNORM, 8, 8);
    // The first level is 2 * 2 blocks of 8 bytes, so 32 bytes are compared, and the blocks must
    // arrive as stored in the file.
    EXPECT_EQ(std::string(read.begin(), read.end()), levels[0]);
}

TEST_F(ReplacementImageTest, FilesThatAreNotImagesTheRendererCanHoldGiveNoTexture) {
    requireTools({kConvert, kPython});
    ScratchFolder scratch;
    // This sound image is the source of the JPEG and GIF files and of the cut and damaged PNG
    // cases.
    writePngs(scratch, scratch.path(), {{"good.png", 16, 16, 3}});
    const std::string png = test_support::readFile(scratch / "good.png");
    const std::string good = (scratch / "good.png").string();
    ASSERT_TRUE(test_support::runCommand(std::string(kConvert) + " " + good + " JPEG:" + (scratch / "a.jpg").string()));
    ASSERT_TRUE(test_support::runCommand(std::string(kConvert) + " " + good + " GIF:" + (scratch / "a.gif").string()));
    // A PNG whose header claims a side of 20000 texels, with the header's checksum made right.
    runPython(scratch,
              "import struct, zlib\n"
              "raw = zlib.compress(b'\\0' * 8)\n"
              "def chunk(kind, data): return struct.pack('>I', len(data)) + kind + data + "
              "struct.pack('>I', zlib.crc32(kind + data))\n"
              "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 20000, 1, 8, 6, 0, 0, 0))"
              " + chunk(b'IDAT', raw) + chunk(b'IEND', b'')\n"
              "open(r'''" +
                  (scratch / "huge.png").string() + "''', 'wb').write(png)\n");
    // The sRGB kinds of BC1 and BC7 load in the test above, but this uncompressed one has to be
    // refused.
    std::string srgb = test_support::writeDds({29, 4, 4, 1, true, 0, 32, false}, 1);
    std::string cube = test_support::writeDds({28, 4, 4, 1, true, 0, 32, false}, 1);
    // The magic and the header take 4 + 124 = 128 bytes; the extension's flags come 8 bytes
    // further, after its format and dimension fields.
    cube[128 + 8] = 0x4;  // the extension's cube flag
    std::string corrupt = png;
    // The signature takes 8 bytes, the IHDR chunk 25, and the length and type of the next chunk 8,
    // so its data begins at 41.
    corrupt[41] = char(corrupt[41] ^ 0xFF);  // the image data's zlib header
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The 16x16 DDS keeps 1000 bytes, fewer than the 1024 of its first level alone. The
    // header-only one keeps 4 + 124 + 20 = 148 bytes, which leaves a complete header with no data
    // behind it.
    const Case cases[] = {
        {"three bytes", "\x89PN"},
        {"JPEG", test_support::readFile(scratch / "a.jpg")},
        {"GIF", test_support::readFile(scratch / "a.gif")},
        {"PNG cut short", png.substr(0, png.size() / 2)},
        {"PNG with damaged data", corrupt},
        {"PNG of 20000 texels a side", test_support::readFile(scratch / "huge.png")},
        {"DDS in R8G8B8A8_UNORM_SRGB", srgb},
        {"DDS cube map", cube},
        {"DDS cut short", test_support::writeDds({28, 16, 16, 5, true, 0, 32, false}, 1).substr(0, 1000)},
        {"DDS header only", test_support::writeDds({71, 8, 8, 1, true, 0, 64, true}, 1).substr(0, 148)},
    };
    for (const Case& c : cases) {
        // All cases share one device and command list, so each refusal must also leave them usable
        // for the next load.
        Loaded loaded = load(device.get(), commandList.get(), c.bytes, [&] { submitAndWait(); });
        EXPECT_EQ(loaded.texture, nullptr) << c.what;
    }
}

}  // namespace
}  // namespace Lantern
