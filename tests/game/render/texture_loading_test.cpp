// Texture loads of the 2D library: all nine variants in block and tile form with their words
// worked out by hand, the golden block loads, the image advance of whole-row loads, the
// texture-LUT transitions, format 5's second tile and the load cache.
#include <gtest/gtest.h>

#include "game/render/render_state.h"
#include "game/render/texture_loading.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/render/render_machine.h"

namespace render_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u32;
using Words = std::vector<std::string>;

constexpr std::uint32_t kImage = kScratch + 0x1000;

// Fixture for the load tests. Each test drives the loader through load() and compares the
// display-list words that one call appended.
class TextureLoadTest : public RenderTest {
protected:
    // A single-height screen: 2D is drawn double height from 221 lines on.
    TextureLoadTest() {
        set_screen(320, 220);
        open_library_list();
    }
    Words load(std::uint32_t image, std::uint32_t format, std::uint32_t size, std::uint32_t width, std::uint32_t height,
               std::uint32_t uls, std::uint32_t ult, std::uint32_t lrs, std::uint32_t lrt, std::uint32_t palette,
               std::uint32_t region) {
        // The list keeps growing through a test, so the position is taken before the call and only
        // the words written after it are returned. An empty result therefore means that this call
        // wrote nothing.
        const std::uint32_t mark = library_pointer();
        // The halfword arguments carry junk above their low 16 bits.
        call()
            .u32(image)
            .u32(0xAB0000u | format)
            .u32(0xCD0000u | size)
            .u32(width)
            .u32(height)
            .u32(uls)
            .u32(ult)
            .u32(lrs)
            .u32(lrt)
            .u32(palette)
            .u32(region)
            .call(game::gfx_load_texture);
        return library_words_since(mark);
    }
    // The last `count` words, which leaves out mode words sent ahead of a load. A shorter list
    // comes back whole, so the subtraction never steps before its beginning and a comparison of
    // whole lists fails normally.
    static Words tail(const Words& words, std::size_t count) {
        return words.size() < count ? words : Words(words.end() - static_cast<std::ptrdiff_t>(count), words.end());
    }
};

// command_words renders a pair of words as text; the first eight digits are `value` itself, so
// expected words can be joined from the table's numbers.
std::string hex(std::uint32_t value) { return command_words(value, 0).substr(0, 8); }

// The words that differ between formats for the same 32 x 16 image. The block_ fields belong to
// the whole-image load and the rect_ fields to the load of columns 8..23, rows 2..9. Fields that
// are the same for every variant stay in the tests.
struct VariantCase {
    const char* name;
    std::uint32_t format, size;
    std::uint32_t block_image, block_tile, block_load, block_render;
    std::uint32_t rect_image, rect_tile, rect_load0, rect_load1, rect_render;
};

// Block loads count texels in the load's own size and step by 2048 over the 64-bit words in a row.
// Rgba16 has 512 texels, so the last is 0x1FF, and 64 bytes or 8 words a row, so the step is
// 0x100. Indexed8 is loaded as 16-bit texels: 256 of them (0xFF) and 4 words a row (0x200).
// Indexed4 halves that again to 0x7F and 0x400.
const VariantCase kVariants[] = {
    {"Rgba16", 0, 2, 0xFD100000, 0xF5100000, 0x071FF100, 0xF5101000, 0xFD10001F, 0xF5100800, 0xF4020008, 0x0705C024,
     0xF5100800},
    {"Rgba32", 0, 3, 0xFD180000, 0xF5180000, 0x071FF080, 0xF5181000, 0xFD18001F, 0xF5180800, 0xF4020008, 0x0705C024,
     0xF5180800},
    {"Indexed8", 2, 1, 0xFD500000, 0xF5500000, 0x070FF200, 0xF5480800, 0xFD48001F, 0xF5480400, 0xF4020008, 0x0705C024,
     0xF5480400},
    {"Indexed4", 2, 0, 0xFD500000, 0xF5500000, 0x0707F400, 0xF5400400, 0xFD48000F, 0xF5480200, 0xF4010008, 0x0702E024,
     0xF5400200},
    {"IntensityAlpha16", 3, 2, 0xFD700000, 0xF5700000, 0x071FF100, 0xF5701000, 0xFD70001F, 0xF5700800, 0xF4020008,
     0x0705C024, 0xF5700800},
    {"IntensityAlpha8", 3, 1, 0xFD700000, 0xF5700000, 0x070FF200, 0xF5680800, 0xFD68001F, 0xF5680400, 0xF4020008,
     0x0705C024, 0xF5680400},
    {"IntensityAlpha4", 3, 0, 0xFD700000, 0xF5700000, 0x0707F400, 0xF5600400, 0xFD68000F, 0xF5680200, 0xF4010008,
     0x0702E024, 0xF5600200},
    {"Intensity8", 4, 1, 0xFD900000, 0xF5900000, 0x070FF200, 0xF5880800, 0xFD88001F, 0xF5880400, 0xF4020008, 0x0705C024,
     0xF5880400},
    {"Intensity4", 4, 0, 0xFD900000, 0xF5900000, 0x0707F400, 0xF5800400, 0xFD88000F, 0xF5880200, 0xF4010008, 0x0702E024,
     0xF5800200},
};

class TextureVariants : public TextureLoadTest, public ::testing::WithParamInterface<VariantCase> {};

// A 32 x 16 image: rows 0..15 whole (masks 5 and 4), or columns 8..23 of rows 2..9 (masks 4, 3).
TEST_P(TextureVariants, LoadWholeRowsAsOneBlock) {
    const VariantCase& v = GetParam();
    // Region 0 selects the block form. The seven words are image, load tile, load sync, load, pipe
    // sync, render tile and tile size; the size ends at 31 * 4 = 0x7C and 15 * 4 = 0x3C.
    const Words words = load(kImage, v.format, v.size, 32, 16, 0, 0, 31, 15, 0, 0);
    EXPECT_EQ(tail(words, 7), (Words{hex(v.block_image) + " " + hex(kImage), hex(v.block_tile) + " 07090250",
                                     "E6000000 00000000", "F3000000 " + hex(v.block_load), "E7000000 00000000",
                                     hex(v.block_render) + " 00090250", "F2000000 0007C03C"}));
}

TEST_P(TextureVariants, LoadRectanglesAsOneTile) {
    const VariantCase& v = GetParam();
    // Region 1 selects the tile form, whose bounds are in quarter texels: 8 and 2 become 0x20 and
    // 0x08, 23 and 9 become 0x5C and 0x24. Four-bit images are loaded as 8-bit ones, so their
    // columns are halved: 8 gives 0x10 and 23 gives 0x2E, while the render tile and the tile size
    // keep the real columns.
    const Words words = load(kImage, v.format, v.size, 32, 16, 8, 2, 23, 9, 0, 1);
    EXPECT_EQ(tail(words, 7), (Words{hex(v.rect_image) + " " + hex(kImage), hex(v.rect_tile) + " 0708C240",
                                     "E6000000 00000000", hex(v.rect_load0) + " " + hex(v.rect_load1),
                                     "E7000000 00000000", hex(v.rect_render) + " 0008C240", "F2020008 0005C024"}));
}

INSTANTIATE_TEST_SUITE_P(Table, TextureVariants, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureLoadTest, BlockLoadsClampTheirTexelCountAndRaiseTheirStep) {
    // Index 3 is the load word. 64 x 64 texels would end at 4095, which is cut to the largest
    // value, 0x7FF. A row of 128 bytes is 16 words, so the step is 2048 / 16 = 0x80.
    EXPECT_EQ(tail(load(kImage, 0, 2, 64, 64, 0, 0, 63, 63, 0, 0), 7)[3], "F3000000 077FF080") << "64 x 64, dxt 128";
    // Three 16-bit texels take 6 bytes, less than one 64-bit word. The row counts as one word, so
    // the step is 2048 (0x800) and the division never meets zero.
    EXPECT_EQ(tail(load(kImage + 0x100, 0, 2, 3, 1, 0, 0, 2, 0, 0, 0), 7)[3], "F3000000 07002800")
        << "width 3, dxt 2048";
}

TEST_F(TextureLoadTest, WholeRowLoadsStartAtTheirFirstRow) {
    struct Advance {
        std::uint32_t size;
        std::uint32_t bytes;
    };
    // The skipped bytes are three rows of 32 texels: 3 * 64 at 16 bits, 3 * 16 at 4 bits, 3 * 128
    // at 32 bits and 3 * 32 at 8 bits.
    for (const Advance& a : {Advance{2, 192}, Advance{0, 48}, Advance{3, 384}, Advance{1, 96}}) {
        const Words words = tail(load(kImage, 0, a.size, 32, 64, 0, 3, 31, 10, 0, 0), 7);
        // The image word's second half starts at character 9, after eight digits and a space.
        EXPECT_EQ(words[0].substr(9), hex(kImage + a.bytes)) << "size " << a.size;
        // The address has moved to row 3, yet the tile size still names rows 3 to 10 (0x0C and
        // 0x28), so texture coordinates stay those of the full image.
        EXPECT_EQ(words[6], "F200000C 0007C028") << "8 rows from row 3";
    }
}

TEST_F(TextureLoadTest, TextureLutChangesOnlyWithThePaletteKind) {
    EXPECT_EQ(load(kImage, 0, 2, 32, 16, 0, 0, 31, 15, 0, 0)[0], "E3000A01 00200000") << "copy mode first";
    // Each load here uses another image than the one before it; a repeated image and region would
    // be skipped by the cache and give no words to count. Eight words are the seven of the load
    // plus one table switch.
    const Words indexed = load(kImage + 0x400, 2, 1, 32, 16, 0, 0, 31, 15, 0, 0);
    EXPECT_EQ(indexed.size(), 8u) << "copy mode suits it too";
    EXPECT_EQ(indexed.front(), "E3001001 00008000");
    EXPECT_EQ(load(kImage + 0x800, 2, 1, 32, 16, 0, 0, 31, 15, 0, 0).size(), 7u) << "the LUT stays";
    const Words back = load(kImage, 0, 2, 32, 16, 0, 0, 31, 15, 0, 0);
    EXPECT_EQ(back.front(), "E3001001 00000000");
    EXPECT_EQ(back.size(), 8u);
}

TEST_F(TextureLoadTest, FormatFiveBlendsTwoTilesOfOneImage) {
    const Words eight = load(kImage, 5, 1, 32, 16, 0, 0, 31, 15, 2, 0);
    EXPECT_EQ(mem_s32(rdram(), game::g_gfx_render_mode.address), 4);
    // The second tile reads the same bytes as 4-bit texels, so a row has 64 columns instead of 32.
    // Its column mask is therefore 6 rather than 5, and shift 15 doubles the coordinate to match;
    // the tile size remains that of the 32 x 16 image.
    EXPECT_EQ(tail(eight, 3), (Words{"F2000000 0007C03C", "F5400800 0129026F", "F2000000 0107C03C"}));
    // The second tile adds two words after the usual seven, so index 5 of nine is the first render
    // tile.
    EXPECT_EQ(tail(eight, 9)[5], "F5480800 00290250") << "palette 2 on the render tile";
    const Words four = load(kImage + 0x400, 5, 0, 32, 16, 0, 0, 31, 15, 0, 0);
    EXPECT_EQ(tail(four, 1), Words{"F2000000 0007C03C"}) << "no second tile";
}

TEST_F(TextureLoadTest, TheSameRegionLoadsOnceButTheModeFollowsTheState) {
    EXPECT_FALSE(load(kImage, 3, 2, 32, 16, 8, 2, 23, 9, 0, 1).empty());
    EXPECT_EQ(load(kImage, 3, 2, 32, 16, 8, 2, 23, 9, 0, 1), Words{});
    // Changing the state between equal loads shows that the render mode is worked out even when
    // the cache skips the load.
    call().u32(0x1).call(game::gfx_state_set);
    EXPECT_EQ(load(kImage, 3, 2, 32, 16, 8, 2, 23, 9, 0, 1), (Words{"E200001C 0F0A7008", "FC119623 FF2FFFFF"}))
        << "alpha compare selects the edge mode; no load";
    EXPECT_EQ(load(kImage, 3, 2, 32, 16, 9, 2, 23, 9, 0, 1).size(), 7u) << "another first column loads";
    EXPECT_EQ(load(kImage, 3, 2, 32, 16, 9, 3, 23, 9, 0, 1).size(), 7u) << "another first row loads";
    // The upper half of this key word holds the last column, 23.
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_tex_cache_key.address + 4), (23u << 16) | 9u);
}

TEST_F(TextureLoadTest, UnknownFormatsLoadNothingButAreRemembered) {
    EXPECT_EQ(load(kImage, 1, 2, 32, 16, 0, 0, 31, 15, 0, 0), Words{});
    // The image is stored in the cache although no load was written for it.
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_tex_cache_image.address), kImage);
    EXPECT_EQ(mem_s32(rdram(), game::g_gfx_render_mode.address), 1) << "the mode is left as it was";
}

}  // namespace
}  // namespace render_test
