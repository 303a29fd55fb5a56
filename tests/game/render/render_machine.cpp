// The rendering tests' machine and their view of the lists.
#include "tests/game/render/render_machine.h"

#include <utility>

#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/scene_node_drawing.h"
#include "game/render/scene_tree.h"
#include "game/render/trigonometry.h"
#include "game/render/view_setup.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/views/display_list_state.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entries.h"
#include "tests/game/system/system_library_fixture.h"

namespace render_test {

using runtime::mem_u32;
using runtime::write_u32;

// Each call below fills one unbroken run of guest floats, so it relies on the constants that
// follow the named address lying directly after it in guest memory.
void write_scene_constants(std::uint8_t* rdram) {
    using C = SceneConstants;
    namespace k = game::trigonometry_constants;
    // The address is a by-value parameter, so stepping it by 4 for each float moves only this
    // call's position and never the caller's constant.
    const auto floats = [&](std::uint32_t address, std::initializer_list<float> values) {
        for (float v : values) {
            runtime::write_f32(rdram, address, v);
            address += 4;
        }
    };
    floats(k::kArcSmall, {C::kArcSmall, C::kArcAtOne});
    for (std::uint32_t i = 0; i < 5; ++i) {
        runtime::write_f32(rdram, k::kArcNumerator + 4 * i, C::kArcNumerator[i]);
        runtime::write_f32(rdram, k::kArcDenominator + 4 * i, C::kArcDenominator[i]);
    }
    // The B pair has no address of its own here: it lands 8 bytes after the A pair.
    floats(k::kArcOffsetsA, {C::kArcOffsetsA[0], C::kArcOffsetsA[1], C::kArcOffsetsB[0], C::kArcOffsetsB[1]});
    // The same pair is written twice, filling 16 bytes from this address.
    floats(k::kLookLowest, {C::kLookLowest[0], C::kLookLowest[1], C::kLookLowest[0], C::kLookLowest[1]});
    floats(game::kReflectionScale,
           {C::kReflectionScale, C::kBillboardLowest, C::kBand[0], C::kBand[1], C::kBand[0], C::kBand[1]});
    floats(game::kFieldOfViewFactor, {C::kFieldOfViewFactor, C::kRollAngle});
}

// The scene constants go in after the section-0 values, so they win at any address both of them
// write.
RenderTest::RenderTest() {
    guestos::register_os_entries();
    game_system_test::register_system_library_rows();
    game_system_test::write_section0_test_values(rdram());
    write_scene_constants(rdram());
    set_screen(320, 240);
    // With index 1 current, the next list to be opened is the one in the first buffer.
    write_u32(rdram(), game::g_gfx_list_index.address, 1);
}

void RenderTest::set_screen(std::int32_t width, std::int32_t height) {
    write_u32(rdram(), game::g_screen_width_word.address, static_cast<std::uint32_t>(width));
    write_u32(rdram(), game::g_screen_height_word.address, static_cast<std::uint32_t>(height));
}

void RenderTest::open_library_list() { call().call(game::gfx_state_init); }

std::uint32_t RenderTest::library_pointer() { return mem_u32(rdram(), game::g_gfx_dl_ptr.address); }

// A new decoder is built on every call, so a range added through allow_in_lists counts from the
// next read onward.
DisplayListDecoder RenderTest::decoder() {
    DisplayListDecoder d(rdram());
    d.allow(game::g_gfx_list_buffers.address, game::g_gfx_list_buffers.width, "library lists");
    // One range spans both areas, which holds only while the second directly follows the first.
    // The culling boxes below are joined in the same way.
    d.allow(game::kFrameMemoryAreas[0], 2 * game::kFrameMemoryBytes, "frame memory");
    d.allow(game::g_frame_vertex_buffers.address, game::g_frame_vertex_buffers.width, "vertex buffers");
    d.allow(kScratch, kScratchBytes, "test data");
    d.allow(0x8002E4A0u, 0x90, "static set-up lists");
    d.allow(game::g_bound_vertices.address, game::g_bound_vertices.width, "bound vertices");
    d.allow(game::g_cull_box_a.address, game::g_cull_box_a.width + game::g_cull_box_b.width, "culling boxes");
    for (const AllowedRange& range : allowed_) d.allow(range.begin, range.bytes, range.name);
    return d;
}

void RenderTest::allow_in_lists(std::uint32_t begin, std::uint32_t bytes, std::string name) {
    allowed_.push_back({begin, bytes, std::move(name)});
}

// The terminator goes at the write pointer without advancing it, so the next appended command
// overwrites it and a test can read the list repeatedly. Decoding begins at the start of the list,
// not at the mark, so the decoder sees the earlier commands too.
std::vector<std::string> RenderTest::words_since(std::uint32_t pointer_word, std::uint32_t start, std::uint32_t mark) {
    const std::uint32_t end = mem_u32(rdram(), pointer_word);
    write_u32(rdram(), end, 0xDF000000u);
    write_u32(rdram(), end + 4, 0);
    const DecodedList list = decoder().decode(start);
    EXPECT_TRUE(list.ended);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    std::vector<std::string> words;
    for (const DecodedCommand& c : list.commands) {
        // Commands inside called lists are dropped by the depth test, even if their addresses fall
        // in the window. The terminator sits at the end address itself, so the strict comparison
        // excludes it.
        if (c.call_depth == 0 && c.address >= mark && c.address < end) words.push_back(command_words(c.w0, c.w1));
    }
    return words;
}

// The list index is read now, not when the mark was taken, so the mark must come from the list
// that is still open.
std::vector<std::string> RenderTest::library_words_since(std::uint32_t mark) {
    const std::uint32_t index = mem_u32(rdram(), game::g_gfx_list_index.address);
    return words_since(game::g_gfx_dl_ptr.address, game::library_list_start(index), mark);
}

}  // namespace render_test
