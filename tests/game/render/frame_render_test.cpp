// The frame's own words (lights, the closing state) and the sprite table: solid, textured in
// bands (top-down and bottom-up, chunked, clamped, double height), hidden and free slots,
// callbacks, and the colour sources of the image formats.
#include <gtest/gtest.h>

#include "game/core_services/sprite_slots.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/frame_render.h"
#include "game/render/render_state.h"
#include "game/render/sprite_drawing.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/views/viewports.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace render_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Words = std::vector<std::string>;

namespace slot = game::sprite_slot;

// Tests set up guest memory by hand, run the game's frame render or framebuffer clear on it, and
// check the commands it wrote. The fixture's helpers fill sprite slots, and render() ends and
// decodes the library list; the lights and clear tests compare raw words of the frame's own list
// instead. Helpers and game code share the same guest memory, so a frame is opened and its slots
// are written before the render call. The constant is the address of a colour word that solid
// sprites point to.
constexpr std::uint32_t kColour = kScratch + 0xD000;

class FrameRenderTest : public RenderTest {
protected:
    // Both counts start at 0, so a test draws no views and just the slots it adds. The base class
    // is built before world_, which lets the initialiser use rdram().
    FrameRenderTest() : world_(rdram()) {
        core_services_test::write_game_constants(rdram());
        write_scene_constants(rdram());
        write_u8(rdram(), game::g_viewport_count.address, 0);
        write_u32(rdram(), game::g_sprite_slot_count.address, 0);
        write_u32(rdram(), kColour, 0x11223344u);
    }
    // 220 lines: a single-height screen (2D is drawn double height from 221 lines on).
    void open(std::int32_t height = 220) {
        set_screen(320, height);
        world_.open_frame();
    }
    // Clears the slot word by word, so a field that a test leaves alone reads 0. The count grows
    // to index + 1 but is not lowered here: sprite(0) after sprite(3) leaves it at 4.
    std::uint32_t sprite(std::uint32_t index) {
        const std::uint32_t s = game::g_sprite_slot_table.address + game::kSpriteSlotSize * index;
        for (std::uint32_t b = 0; b < game::kSpriteSlotSize; b += 4) write_u32(rdram(), s + b, 0);
        if (index + 1 > mem_u32(rdram(), game::g_sprite_slot_count.address)) {
            write_u32(rdram(), game::g_sprite_slot_count.address, index + 1);
        }
        return s;
    }
    // The casts keep the 16-bit patterns of negative values. Alpha becomes 255, so a test that
    // needs another alpha has to write it after this call.
    void place(std::uint32_t s, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
        write_u16(rdram(), s + slot::kX, static_cast<std::uint16_t>(x));
        write_u16(rdram(), s + slot::kY, static_cast<std::uint16_t>(y));
        write_u16(rdram(), s + slot::kWidth, static_cast<std::uint16_t>(w));
        write_u16(rdram(), s + slot::kHeight, static_cast<std::uint16_t>(h));
        write_u8(rdram(), s + slot::kAlpha, 255);
    }
    // Rows come before columns, the reverse of place(), and both ends are included: (0, 0, 9, 15)
    // selects ten rows of sixteen columns.
    void window(std::uint32_t s, std::int16_t r0, std::int16_t c0, std::int16_t r1, std::int16_t c1) {
        write_u16(rdram(), s + slot::kFirstRow, static_cast<std::uint16_t>(r0));
        write_u16(rdram(), s + slot::kFirstColumn, static_cast<std::uint16_t>(c0));
        write_u16(rdram(), s + slot::kLastRow, static_cast<std::uint16_t>(r1));
        write_u16(rdram(), s + slot::kLastColumn, static_cast<std::uint16_t>(c1));
    }
    // Runs the frame render and reads the library list back.
    DecodedList render() {
        call().u32(0).call(game::gfx_frame_render);
        const std::uint32_t end = mem_u32(rdram(), game::g_gfx_dl_ptr.address);
        // The terminator goes at the write pointer without advancing it. It gives the decoder a
        // place to stop.
        write_u32(rdram(), end, 0xDF000000u);
        write_u32(rdram(), end + 4, 0);
        DecodedList list = decoder().decode(game::library_list_start(mem_u32(rdram(), game::g_gfx_list_index.address)));
        EXPECT_TRUE(list.ended);
        // GoogleTest evaluates the streamed message just when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(list.problems.empty()) << list.problems.front();
        return list;
    }

    SceneWorld world_;
};

TEST_F(FrameRenderTest, LightsByModeAndTheClosingState) {
    struct Case {
        std::int16_t mode;
        std::size_t lights;
    };
    // The expected length is 1 + lights + 6 commands: 10 for modes 0 and 1, 11 for mode 2 and 7
    // for mode 3.
    for (const Case& c : {Case{0, 3}, Case{1, 3}, Case{2, 4}, Case{3, 0}}) {
        open();
        write_u16(rdram(), game::g_scene_lights_mode.address, static_cast<std::uint16_t>(c.mode));
        write_u32(rdram(), game::g_scene_lights.address, SceneWorld::kLights);
        // Taken after open(), so whatever opening the frame wrote stays out of the comparison.
        const std::uint32_t mark = mem_u32(rdram(), game::g_frame_dl_ptr.address);
        call().u32(1).call(game::gfx_frame_render);
        const Words words = words_since(game::g_frame_dl_ptr.address, world_.frame_list_start(), mark);
        ASSERT_EQ(words.size(), 1 + c.lights + 6) << c.mode;
        EXPECT_EQ(words[0], "D9F9FFFF 00000000");
        // The scissor's lower right corner is in quarter pixels and spans the whole screen: 320 x
        // 4 = 0x500 and 220 x 4 = 0x370.
        EXPECT_EQ(Words(words.end() - 6, words.end()),
                  (Words{"D9FEFFFF 00000000", "E7000000 00000000", "ED000000 00500370", "E2001D00 00000000",
                         "E3000A01 00000000", "E3001201 00000000"}));
    }
}

TEST_F(FrameRenderTest, SolidSpritesFillTheirRectangle) {
    open();
    const std::uint32_t s = sprite(0);
    place(s, 10, 20, 30, 40);
    write_u32(rdram(), s + slot::kColourOrPalette, kColour);
    const DecodedList list = render();
    // The fill's corners are in quarter pixels: 10 and 20 become 0x028 and 0x050, while 10 + 30 =
    // 40 and 20 + 40 = 60 become 0x0A0 and 0x0F0.
    const auto fills = list.with_opcode(0xF6);
    ASSERT_EQ(fills.size(), 1u);
    // x 10..39, y 20..59 after the clip to the sprite's own rectangle.
    EXPECT_EQ(command_words(fills[0].w0, fills[0].w1), "F60A00F0 00028050");
    // The slot holds the colour's address, not the colour. The word keeps its own low byte, 0x44,
    // although the slot's alpha is 255.
    EXPECT_EQ(list.with_opcode(0xFA).front().w1, 0x11223344u);
}

TEST_F(FrameRenderTest, TexturedSpritesAreDrawnInBandsThatFitTextureMemory) {
    open();
    // 680 texels of 16 bits a line: 170 words, so three lines a band.
    const std::uint16_t image = world_.texture(680, 10, 2, 0, 0);
    const std::uint32_t s = sprite(0);
    place(s, 5, 7, 16, 10);
    write_u32(rdram(), s + slot::kImage, world_.texture_address(image));
    // This flag selects top-down order, where window row 0 is the image's first line. The
    // bottom-up test leaves it clear.
    write_u8(rdram(), s + slot::kFlags, 0x8);
    // The window is 16 columns wide, yet the full 680-texel line sizes the bands: three lines take
    // 510 of texture memory's 512 words, and a fourth would need 680.
    window(s, 0, 0, 9, 15);
    const DecodedList list = render();
    const auto rectangles = list.with_opcode(0xE4);
    ASSERT_EQ(rectangles.size(), 4u);
    const std::uint32_t rows[4] = {0, 3, 6, 9};
    const std::uint32_t heights[4] = {3, 3, 3, 1};
    const auto images = list.with_opcode(0xFD);
    ASSERT_EQ(images.size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t y0 = 7 + rows[i];
        // The low twelve bits hold the top edge in w1 and the bottom edge in w0. Band 1 starts at
        // row 3, so y0 is 10, its top is 40 and its bottom 4 x 12 = 48.
        EXPECT_EQ(rectangles[i].w1 & 0xFFFu, 4 * y0) << i;
        EXPECT_EQ(rectangles[i].w0 & 0xFFFu, 4 * (y0 + heights[i] - 1)) << "copy mode, inclusive " << i;
        EXPECT_EQ(images[i].w1, SceneWorld::kImages + 680 * 2 * rows[i]) << "block loads start at the band's row";
    }
}

TEST_F(FrameRenderTest, BottomUpImagesAreMirroredAndLoadedFromTheirEnd) {
    open();
    const std::uint16_t image = world_.texture(32, 16, 2, 0, 0);
    const std::uint32_t s = sprite(0);
    place(s, 0, 0, 32, 4);
    write_u32(rdram(), s + slot::kImage, world_.texture_address(image));
    window(s, 2, 0, 5, 31);
    const DecodedList list = render();
    const auto images = list.with_opcode(0xFD);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].w1, SceneWorld::kImages + 32 * 2 * (16 - 6)) << "lines 10..13";
    const auto half = list.with_opcode(0xE1);
    ASSERT_EQ(half.size(), 1u);
    // The coordinate has five fraction bits, hence the 32. It counts lines of the whole image, so
    // it is 13 x 32 = 416 and not 3 x 32.
    EXPECT_EQ(half[0].w1 & 0xFFFFu, 32u * (10 + 3)) << "mirrored from the band's last line";
    // 0xFC00 is -1024, a vertical step of -1.0 with ten fraction bits: one texel back for each
    // screen line.
    EXPECT_EQ(list.with_opcode(0xF1).front().w1 & 0xFFFFu, 0xFC00u);
}

TEST_F(FrameRenderTest, AWindowBeyondTheImageIsClampedInTheSprite) {
    open();
    const std::uint16_t image = world_.texture(32, 16, 2, 0, 0);
    const std::uint32_t s = sprite(0);
    place(s, 0, 0, 32, 40);
    write_u32(rdram(), s + slot::kImage, world_.texture_address(image));
    write_u8(rdram(), s + slot::kFlags, 0x8);
    window(s, 0, 0, 39, 31);
    render();
    // The 16-line image ends at row 15. The clamped row is written back to the slot, so it is read
    // from guest memory and not from the list.
    EXPECT_EQ(mem_s16(rdram(), s + slot::kLastRow), 15);
}

TEST_F(FrameRenderTest, InterlacedScreensDrawEveryBandTwiceAsTall) {
    open(480);
    const std::uint16_t image = world_.texture(680, 10, 2, 0, 0);
    const std::uint32_t s = sprite(0);
    place(s, 0, 10, 16, 10);
    write_u32(rdram(), s + slot::kImage, world_.texture_address(image));
    write_u8(rdram(), s + slot::kFlags, 0x8);
    // Rows 0 to 5 make two bands of three lines. The row count comes from this window, not from
    // the placed height of 10.
    window(s, 0, 0, 5, 15);
    const DecodedList list = render();
    const auto rectangles = list.with_opcode(0xE4);
    ASSERT_EQ(rectangles.size(), 2u);
    EXPECT_EQ(rectangles[0].w1 & 0xFFFu, 4u * 10);
    EXPECT_EQ(rectangles[1].w1 & 0xFFFu, 4u * 16) << "the second band starts 2 x 3 lines lower";
    EXPECT_EQ(rectangles[0].w0 & 0xFFFu, 4u * 16) << "each band covers twice its lines";
    // 0x0200 is half a texel per screen line, which shows each image line twice.
    EXPECT_EQ(list.with_opcode(0xF1).front().w1 & 0xFFFFu, 0x0200u);
}

TEST_F(FrameRenderTest, HiddenAndFreeSlotsAreSkippedAndCallbacksRun) {
    open();
    test_support::FakeGuestFunction callback(0x80390000u);
    // The count drops from 4 to 3 while the render is at slot 2, so the render has to read the
    // count again after a callback.
    callback.on_call([&](std::uint8_t* rdram, runtime::GuestCpuContext*) {
        write_u32(rdram, game::g_sprite_slot_count.address, 3);
    });
    const std::uint32_t hidden = sprite(0);
    place(hidden, 0, 0, 10, 10);
    write_u8(rdram(), hidden + slot::kState, 1);
    write_u16(rdram(), hidden + slot::kDepth, 77);
    // This slot has the callback flag but no function address, so nothing may be called for it:
    // the single recorded call belongs to slot 2.
    const std::uint32_t idle = sprite(1);
    write_u8(rdram(), idle + slot::kFlags, 0x80);
    const std::uint32_t caller = sprite(2);
    write_u8(rdram(), caller + slot::kFlags, 0x80);
    write_u32(rdram(), caller + slot::kColourOrPalette, 0x1234);
    // In a callback slot the image field holds the function's address and the colour field its
    // argument.
    write_u32(rdram(), caller + slot::kImage, callback.vram());
    const std::uint32_t cut = sprite(3);
    place(cut, 0, 0, 10, 10);
    write_u32(rdram(), cut + slot::kColourOrPalette, kColour);
    const DecodedList list = render();
    ASSERT_EQ(callback.calls().size(), 1u);
    EXPECT_EQ(callback.calls()[0].args[0], 0x1234u);
    EXPECT_EQ(list.count(0xF6), 0u) << "the callback cut the table before slot 3";
    EXPECT_EQ(list.count(0xEE), 0u) << "the hidden slot's depth is never sent";
}

TEST_F(FrameRenderTest, ColourSourcesFollowTheImagesPalette) {
    struct Case {
        const char* name;
        std::uint8_t format;
        std::int16_t palette;
        bool palette_record;
        std::uint32_t expected;  // address loaded, 0 none
    };
    open();
    const std::uint32_t first = world_.palette(0, 255);
    const std::uint32_t second = world_.palette(0, 15);
    const std::uint32_t record = kScratch + 0xD100;
    // The expected source is the address stored at 0x14 of the record, not the record itself.
    write_u32(rdram(), record + 0x14, kScratch + 0xD200);
    // The first two cases differ just in the slot's own record, which wins over the image's
    // palette 1.
    const Case cases[] = {
        {"PaletteRecordOfTheSlot", 2, 1, true, kScratch + 0xD200},
        {"PaletteOfTheImage", 2, 1, false, world_.palette_data(second)},
        {"FirstPaletteOfTheResource", 2, -1, false, world_.palette_data(first)},
        {"IntensityAlphaColourBlock", 3, -1, false, 0x8011ED08u},
        {"RgbaNone", 0, -1, false, 0},
        // The resource holds palettes 0 and 1: a third is not read from past its table.
        {"PalettePastTheResourcesTableIsNotRead", 2, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first, so a source left by the previous case cannot pass for this one.
        write_u32(rdram(), game::g_gfx_color_source.address, 0);
        const std::uint16_t image = world_.texture(32, 8, 1, c.format, 0, c.palette);
        const std::uint32_t s = sprite(0);
        place(s, 0, 0, 32, 8);
        write_u8(rdram(), s + slot::kAlpha, 200);
        write_u8(rdram(), s + slot::kFlags, 0x8);
        write_u32(rdram(), s + slot::kImage, world_.texture_address(image));
        write_u16(rdram(), s + slot::kPaletteHandle, image);
        if (c.palette_record) write_u32(rdram(), s + slot::kColourOrPalette, record);
        window(s, 0, 0, 7, 31);
        world_.open_frame();
        call().u32(0).call(game::gfx_frame_render);
        const std::uint32_t source = mem_u32(rdram(), game::g_gfx_color_source.address);
        // An expected 0 means that no palette applies, and the source is then the primitive colour
        // block.
        EXPECT_EQ(source, c.expected != 0 ? c.expected : game::g_gfx_prim_color_block.address);
        if (c.format == 3) {
            EXPECT_EQ(runtime::mem_u8(rdram(), 0x8011ED08u + 3), 200) << "the sprite's alpha";
        }
        // The frame's library list is closed for the next case.
        game::close_library_list(rdram());
    }
}

TEST_F(FrameRenderTest, FramebufferClearFillsTheScreen) {
    open();
    write_u32(rdram(), game::frame_gfx_task(0) + game::frame_task::kFrameBufferBlock, 0x802F0000u);
    const std::uint32_t mark = mem_u32(rdram(), game::g_frame_dl_ptr.address);
    call().u32(0xABCD0001u).call(game::framebuffer_clear);
    // The colour's low halfword 0x0001 fills both halves of the fill word, and 0x802F0000 appears
    // as the physical address 0x002F0000. The last pixel is included: 319 x 4 = 0x4FC and 219 x 4
    // = 0x36C.
    EXPECT_EQ(words_since(game::g_frame_dl_ptr.address, world_.frame_list_start(), mark),
              (Words{"E7000000 00000000", "FF10013F 002F0000", "F7000000 00010001", "F64FC36C 00000000",
                     "E7000000 00000000"}));
}

}  // namespace
}  // namespace render_test
