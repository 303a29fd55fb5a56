// Palette loads of the scene: the six commands, the skip of the palette loaded last (by its
// address only), and the reload inside an inline sub-list.
#include <gtest/gtest.h>

#include "game/render/palette_loading.h"
#include "game/render/scene_tree.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/render/render_machine.h"

namespace render_test {
namespace {

using runtime::mem_u32;
using runtime::write_u32;
using runtime::write_u8;
using Words = std::vector<std::string>;

constexpr std::uint32_t kListWord = kScratch;
constexpr std::uint32_t kList = kScratch + 0x1000;
constexpr std::uint32_t kEntry = kScratch + 0x100;
constexpr std::uint32_t kOtherEntry = kScratch + 0x200;
// Both entries point at this one palette, so a skip that goes by address cannot tell them apart.
constexpr std::uint32_t kPalette = kScratch + 0x800;

class PaletteLoadTest : public RenderTest {
protected:
    PaletteLoadTest() {
        write_u32(rdram(), kListWord, kList);
        for (std::uint32_t entry : {kEntry, kOtherEntry}) write_u32(rdram(), entry + 0x14, kPalette);
        // Bytes 0x10 and 0x11 hold the first and last colour index: 16 to 31 in this entry, 0 to
        // 255 in the other.
        write_u8(rdram(), kEntry + 0x10, 16);
        write_u8(rdram(), kEntry + 0x11, 31);
        write_u8(rdram(), kOtherEntry + 0x10, 0);
        write_u8(rdram(), kOtherEntry + 0x11, 255);
    }
    Words load(std::uint32_t entry, std::uint32_t* result = nullptr) {
        // The position is read before the call, so the result holds just the commands this load
        // appended and is empty when the load was skipped.
        const std::uint32_t mark = mem_u32(rdram(), kListWord);
        const std::uint32_t v0 = call().u32(kListWord).u32(entry).call(game::gfx_load_palette);
        if (result != nullptr) *result = v0;
        return words_since(kListWord, kList, mark);
    }
};

TEST_F(PaletteLoadTest, LoadsTheRunOfEntriesIntoTheUpperHalf) {
    std::uint32_t v0 = 0;
    // Index 16 goes to TMEM word 0x100 + 16 = 0x110, and the load command's count is 31 - 16 = 15,
    // shifted left by 14 to 0x3C000.
    EXPECT_EQ(load(kEntry, &v0), (Words{"FD100000 80200800", "E8000000 00000000", "F5000110 07000000",
                                        "E6000000 00000000", "F0000000 0703C000", "E7000000 00000000"}));
    EXPECT_EQ(v0, kList + 48);
    EXPECT_EQ(mem_u32(rdram(), kListWord), kList + 48);
    EXPECT_EQ(mem_u32(rdram(), game::g_loaded_palette.address), kPalette);
}

TEST_F(PaletteLoadTest, SkipsThePaletteLoadedLastWhateverItsRange) {
    load(kEntry);
    std::uint32_t v0 = 0;
    EXPECT_EQ(load(kEntry, &v0), Words{});
    EXPECT_EQ(v0, kList + 48) << "the unchanged position";
    EXPECT_EQ(load(kOtherEntry), Words{}) << "the same palette address";
}

TEST_F(PaletteLoadTest, ReloadsInsideAnInlineSubList) {
    // Makes the palette the one loaded last; outside an inline list the next request would append
    // nothing and at(4) would throw.
    load(kEntry);
    write_u32(rdram(), game::g_inline_list.address, kList + 8);
    // The fifth command is the load itself: 255 - 0 = 255, shifted left by 14, is 0x3FC000.
    EXPECT_EQ(load(kOtherEntry).at(4), "F0000000 073FC000");
}

}  // namespace
}  // namespace render_test
