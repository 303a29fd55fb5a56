// The rendering tests' machine and their view of the lists.
#include "tests/game/render/render_machine.h"

#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/render_neighbours.h"
#include "game/system_services/display_list_state.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/system/system_library_fixture.h"

namespace render_test {

using runtime::mem_u32;
using runtime::write_u32;

RenderTest::RenderTest() {
    game_system_test::register_system_library_rows();
    game_system_test::write_section0_test_values(rdram());
    set_screen(320, 240);
    write_u32(rdram(), game::g_gfx_list_index.address, 1);
}

void RenderTest::set_screen(std::int32_t width, std::int32_t height) {
    write_u32(rdram(), game::g_screen_width_word.address, static_cast<std::uint32_t>(width));
    write_u32(rdram(), game::g_screen_height_word.address, static_cast<std::uint32_t>(height));
}

void RenderTest::open_library_list() { call().call(game::gfx_state_init); }

std::uint32_t RenderTest::library_pointer() { return mem_u32(rdram(), game::g_gfx_dl_ptr.address); }

DisplayListDecoder RenderTest::decoder() {
    DisplayListDecoder d(rdram());
    d.allow(game::g_gfx_list_buffers.address, game::g_gfx_list_buffers.width, "library lists");
    d.allow(game::kFrameMemoryAreas[0], 2 * game::kFrameMemoryBytes, "frame memory");
    d.allow(game::g_frame_vertex_buffers.address, game::g_frame_vertex_buffers.width, "vertex buffers");
    d.allow(kScratch, kScratchBytes, "test data");
    return d;
}

std::vector<std::string> RenderTest::words_since(std::uint32_t pointer_word, std::uint32_t start, std::uint32_t mark) {
    const std::uint32_t end = mem_u32(rdram(), pointer_word);
    write_u32(rdram(), end, 0xDF000000u);
    write_u32(rdram(), end + 4, 0);
    const DecodedList list = decoder().decode(start);
    EXPECT_TRUE(list.ended);
    EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    std::vector<std::string> words;
    for (const DecodedCommand& c : list.commands) {
        if (c.call_depth == 0 && c.address >= mark && c.address < end) words.push_back(command_words(c.w0, c.w1));
    }
    return words;
}

std::vector<std::string> RenderTest::library_words_since(std::uint32_t mark) {
    const std::uint32_t index = mem_u32(rdram(), game::g_gfx_list_index.address);
    return words_since(game::g_gfx_dl_ptr.address, game::library_list_start(index), mark);
}

}  // namespace render_test
