// The library list's frame: opening alternates the two buffers with the 2D library's start
// state (double height from 221 lines on), an open list is left alone, and closing ends it.
#include <gtest/gtest.h>

#include "game/render/display_list.h"
#include "game/render/render_state.h"
#include "game/render/texture_loading.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/views/display_list_state.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/render/render_machine.h"

namespace render_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using Words = std::vector<std::string>;

using DisplayListState = RenderTest;

TEST_F(DisplayListState, OpeningResetsTheStateAndAlternatesBuffers) {
    // 220 lines is the largest height that still leaves the double height flag off, so the render
    // state must come out as plain zero.
    set_screen(320, 220);
    // The cached state is filled with leftovers first, so that the zeros and the -1 checked below
    // can only come from the opening.
    write_u32(rdram(), game::g_gfx_render_state.address, 0x4031);
    write_u32(rdram(), game::g_gfx_color_source.address, 0x1234);
    write_u32(rdram(), game::g_gfx_tex_cache_image.address, 0x5678);
    write_u32(rdram(), game::g_gfx_tlut_mode.address, 1);
    open_library_list();
    const std::uint32_t start = game::library_list_start(0);
    // Opening writes seven commands of 8 bytes, so the write pointer stands 56 bytes past the
    // start of the buffer.
    EXPECT_EQ(library_pointer(), start + 7 * 8);
    EXPECT_EQ(library_words_since(start),
              (Words{"F9000000 00000010", "E7000000 00000000", "E3000C00 00000000", "D9000000 00000000",
                     "E3000A01 00000000", "E200001C 00504240", "FCFFFFFF FFFCF279"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_render_state.address), 0u);
    EXPECT_EQ(mem_s32(rdram(), game::g_gfx_render_mode.address), 1);
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_color_source.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_tex_cache_image.address), 0u);
    EXPECT_EQ(mem_s32(rdram(), game::g_gfx_tlut_mode.address), -1);
    // The clip corner is the last pixel inside the screen, hence 320 - 1 and 220 - 1.
    EXPECT_EQ(mem_s32(rdram(), game::g_gfx_clip_x1.address), 319);
    EXPECT_EQ(mem_s32(rdram(), game::g_gfx_clip_y1.address), 219);
    EXPECT_EQ(mem_u8(rdram(), game::kGfxAlphaByte), 255);
    EXPECT_EQ(mem_u16(rdram(), game::g_gfx_prim_depth.address), 0);

    const std::uint32_t before = library_pointer();
    open_library_list();
    EXPECT_EQ(library_pointer(), before) << "an open list is left alone";
    // Closing returns the start of the finished list, puts the end command at the old write
    // position and clears the write pointer. That zero pointer is what marks the list as closed,
    // so a second close returns 0.
    EXPECT_EQ(call().call(game::gfx_list_finish), start);
    EXPECT_EQ(mem_u32(rdram(), before), 0xDF000000u);
    EXPECT_EQ(library_pointer(), 0u);
    EXPECT_EQ(call().call(game::gfx_list_finish), 0u) << "none open";
    open_library_list();
    // The buffer changes on opening, not on closing: the second close above did not skip one.
    EXPECT_EQ(library_pointer(), game::library_list_start(1) + 7 * 8);
}

TEST_F(DisplayListState, DoubleHeightFrom221Lines) {
    for (std::int32_t height : {220, 221, 480}) {
        set_screen(320, height);
        open_library_list();
        EXPECT_EQ(mem_u32(rdram(), game::g_gfx_render_state.address), height >= 221 ? 0x8000u : 0u) << height;
        // Each list has to be closed before the next height. An open list is left alone, so the
        // next opening would keep the state of the previous height.
        call().call(game::gfx_list_finish);
    }
}

TEST_F(DisplayListState, AnIndexOutOfItsRangeStartsOverAtTheFirstBuffer) {
    // There are just two buffers, so 7 is no valid index. It must lead to buffer 0 and not to an
    // address computed from 7.
    write_u32(rdram(), game::g_gfx_list_index.address, 7);
    open_library_list();
    EXPECT_EQ(library_pointer(), game::library_list_start(0) + 7 * 8);
}

}  // namespace
}  // namespace render_test
