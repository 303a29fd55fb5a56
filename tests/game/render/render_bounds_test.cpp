// The bounds the game does not check, with fixtures that run into each: the library list, the
// frame list, the matrix pool, the vertex buffer, the LookAt slots and a loop in the scene's
// links. What does not fit is left out with one record per frame; every list still ends and
// every pushed matrix is popped.
#include <gtest/gtest.h>

#include "game/core_services/asset_instances.h"
#include "game/core_services/scene_nodes.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/frame_render.h"
#include "game/render/render_state.h"
#include "game/render/scene_node_drawing.h"
#include "game/render/scene_tree.h"
#include "game/render/textured_rectangles.h"
#include "game/render/view_setup.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/views/display_list_state.h"
#include "game/system_services/views/viewports.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"

namespace render_test {
namespace {

using runtime::mem_s8;
using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kBase = game::kFrameMemoryAreas[0];
// The frame's display list runs up to the end of its memory area, so the area's end is also the
// list's limit.
constexpr std::uint32_t kFrameListEnd = kBase + game::kFrameMemoryBytes;

// Counts how often `part` occurs. The search resumes one character after each hit, so overlapping
// hits count too: "aa" occurs twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class RenderBoundsTest : public RenderTest {
protected:
    RenderBoundsTest() : world_(rdram()) {
        core_services_test::write_game_constants(rdram());
        write_scene_constants(rdram());
        set_screen(320, 220);
        world_.open_frame();
        write_u32(rdram(), game::g_frame_tlut_mode.address, 1);
        write_u16(rdram(), game::g_scene_deferred_a.address, 0xFFFF);
        write_u16(rdram(), game::g_scene_deferred_b.address, 0xFFFF);
        // A bound is reported once until its record is reset, so the records are cleared here;
        // otherwise a report made by an earlier test in the same process could silence the one a
        // test waits for.
        for (auto bound :
             {game::RenderBound::library_list, game::RenderBound::frame_list, game::RenderBound::matrix_pool,
              game::RenderBound::vertex_buffer, game::RenderBound::lookat_slots, game::RenderBound::scene_links}) {
            game::reset_bound_record(bound);
        }
    }
    // A chain of `count` nodes from index `first`, each with one child; every node draws.
    void forest(std::int16_t first, std::int16_t count) {
        std::vector<std::int16_t> roots;
        for (std::int16_t i = 0; i < count; ++i) {
            // Roots take the even offsets and their children the odd ones: forest(0, 3) uses roots
            // 0, 2, 4 and children 1, 3, 5. Two forests must therefore start at least 2 * count
            // indices apart.
            const std::int16_t root = static_cast<std::int16_t>(first + 2 * i);
            world_.node(root, 0, {0, 0, 10}, world_.object({{0.0f, 1}}));
            world_.node(static_cast<std::int16_t>(root + 1), 0, {0, 0, 1}, world_.object({{0.0f, 2}}));
            world_.children(root, {static_cast<std::int16_t>(root + 1)});
            roots.push_back(root);
        }
        world_.chain(roots);
    }
    // Draws the tree from node `first` into the frame's display list. The list is passed as the
    // address of its pointer word, so the new end can be read back from g_frame_dl_ptr. The result
    // is the number of nodes drawn, children included.
    std::uint32_t walk(std::int16_t first) {
        return call()
            .u32(game::g_frame_dl_ptr.address)
            .u32(0)
            .u32(SceneWorld::address(first))
            .u32(0)
            .u32(0)
            .u32(1)
            .u32(0)
            .u32(0)
            .call(game::scene_tree_draw);
    }
    // Decodes what the frame's list holds now, so any cursor on the list must have been stored
    // before. This is the check that a list cut short still ends and leaves nothing open.
    void expect_balanced_frame() {
        const DecodedList list = world_.decode_frame(decoder());
        EXPECT_TRUE(list.ended);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    }

    SceneWorld world_;
};

TEST_F(RenderBoundsTest, AFullLibraryListDropsWhatDoesNotFitAndStillEnds) {
    const std::uint32_t start = game::library_list_start(0);
    const std::uint32_t end = start + game::kLibraryListBytes;
    // Leaves 16 bytes: one command plus the 8 bytes kept for the command that ends the list.
    write_u32(rdram(), game::g_gfx_dl_ptr.address, end - 16);
    testing::internal::CaptureStdout();
    std::int32_t s = 0, t = 0;
    // A textured rectangle takes three commands, 24 bytes, so neither of these two fits; two drops
    // must still give one record.
    game::guest_gfx_draw_tex_rect(rdram(), 0, 0, 10, 10, s, t);
    game::guest_gfx_draw_tex_rect(rdram(), 0, 0, 10, 10, s, t);
    // A single command still fits after the drops: it goes to end - 16 and moves the pointer to
    // end - 8.
    game::guest_gfx_set_prim_depth(rdram(), 5);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_dl_ptr.address), end - 8) << "one command fitted, the last is kept";
    EXPECT_EQ(count_of(out, "RENDER_BOUND: the library display list is full"), 1u) << out;
    EXPECT_EQ(call().call(game::gfx_list_finish), start);
    // The end command lands in the last 8 bytes, which is why the earlier writes had to stop short
    // of them.
    EXPECT_EQ(mem_u32(rdram(), end - 8), 0xDF000000u);
}

TEST_F(RenderBoundsTest, AFullFrameListClosesEveryMatrixAndBlockItOpened) {
    // 120 nodes need far more than the 100 commands of room given below, so the list fills up in
    // the middle of the walk.
    forest(0, 60);
    write_u32(rdram(), SceneWorld::address(0) + game::scene_node::kFlags, game::node_flag::kCullBoxA);
    // Room for 100 commands of 8 bytes in front of the last 24 bytes, which are kept for closing
    // the list.
    write_u32(rdram(), game::g_frame_dl_ptr.address, kFrameListEnd - 24 - 8 * 100);
    testing::internal::CaptureStdout();
    // The number of nodes drawn depends on how many commands a node takes, so it is not checked
    // here.
    walk(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_LE(mem_u32(rdram(), game::g_frame_dl_ptr.address), kFrameListEnd - 24) << "the closing room stays free";
    EXPECT_EQ(count_of(out, "RENDER_BOUND: the frame display list is full"), 1u) << out;
    expect_balanced_frame();
}

TEST_F(RenderBoundsTest, AValidFrameIsWrittenWhole) {
    forest(0, 20);
    testing::internal::CaptureStdout();
    // The counterpart to the full-list case: 20 roots and 20 children are all drawn, and the empty
    // output shows that no bound was reported for a frame that fits.
    EXPECT_EQ(walk(0), 40u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    expect_balanced_frame();
}

TEST_F(RenderBoundsTest, AnUsedUpMatrixPoolLeavesNodesOut) {
    forest(0, 3);
    // Each drawn node takes one 64-byte matrix and the pool ends where the display list begins, so
    // this leaves matrices for two nodes.
    write_u32(rdram(), game::g_mtx_pool_ptr.address, kBase + game::frame_memory::kDisplayList - 2 * 64);
    testing::internal::CaptureStdout();
    // The walk goes to a root's child before its sibling, so the two matrices go to nodes 0 and 1,
    // and nodes 2 to 5 are left out.
    EXPECT_EQ(walk(0), 2u) << "the first root and its child";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, "RENDER_BOUND: the frame's matrix pool is used up"), 1u) << out;
    // The pointer stops exactly at the pool's end; one more matrix would overwrite the start of
    // the display list.
    EXPECT_EQ(mem_u32(rdram(), game::g_mtx_pool_ptr.address), kBase + game::frame_memory::kDisplayList);
    expect_balanced_frame();
}

TEST_F(RenderBoundsTest, LookAtSlotsPastTheLastLeaveTheModelviewAlone) {
    const std::uint32_t node = world_.node(0, game::node_flag::kReflection, {0, 0, 10}, world_.object({{0.0f, 1}}));
    (void)node;
    // Slots run from 0 to 31, so 32 is the first index past the last one.
    write_u8(rdram(), game::g_lookat_slot.address, 32);
    // A marker in the modelview matrix: if the node is refused only after its matrix was worked
    // out, the marker is gone and the check below fails.
    write_u32(rdram(), kBase + game::frame_memory::kModelview, 0x12345678u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(walk(0), 0u);
    EXPECT_EQ(count_of(testing::internal::GetCapturedStdout(), "LookAt slots are used up"), 1u);
    EXPECT_EQ(mem_s8(rdram(), game::g_lookat_slot.address), 32);
    EXPECT_EQ(mem_u32(rdram(), kBase + game::frame_memory::kModelview), 0x12345678u);
    write_u8(rdram(), game::g_lookat_slot.address, 31);
    EXPECT_EQ(walk(0), 1u) << "the last slot is still given";
    expect_balanced_frame();
}

// Whatever room is left when a lit, reflection-mapped node is drawn, the list never keeps the
// texture generation, one-cycle mode or lighting the node switched on without switching them
// back.
TEST_F(RenderBoundsTest, ANodeCutShortByAFullListStillUndoesItsState) {
    world_.node(0, game::node_flag::kReflection, {0, 0, 10}, world_.object({{0.0f, 1, game::lod_flag::kLighting}}));
    const std::string texture_gen_on = "D9FFFFFF 00040000";
    // The geometry-mode command keeps the bits set in its first word's low 24 bits and then sets
    // those of the second word. On keeps everything and sets 0x040000; off keeps everything but
    // 0x040000, whose complement is 0xFBFFFF. The lighting pair does the same with 0x020000.
    const std::string texture_gen_off = "D9FBFFFF 00000000";
    const std::string lighting_on = "D9FFFFFF 00020000";
    const std::string lighting_off = "D9FDFFFF 00000000";
    // Tries each cut-off point from no room to 20 commands, so the list runs full at different
    // steps of the same node's drawing.
    for (std::uint32_t room = 0; room <= 20; ++room) {
        const std::uint32_t start = kFrameListEnd - 24 - 8 * room;
        write_u32(rdram(), game::g_frame_dl_ptr.address, start);
        // The slot and the bound record go back to their starting state, so that the passes differ
        // in the room left and not in what earlier passes used up.
        write_u8(rdram(), game::g_lookat_slot.address, 0);
        game::reset_bound_record(game::RenderBound::frame_list);
        testing::internal::CaptureStdout();
        walk(0);
        // Ends the capture and drops its text. This must happen in each pass, because googletest
        // allows one stdout capture at a time.
        testing::internal::GetCapturedStdout();
        std::string words;
        for (std::uint32_t at = start; at < mem_u32(rdram(), game::g_frame_dl_ptr.address); at += 8) {
            words += command_words(mem_u32(rdram(), at), mem_u32(rdram(), at + 4)) + "\n";
        }
        EXPECT_EQ(count_of(words, texture_gen_on), count_of(words, texture_gen_off)) << room << ":\n" << words;
        EXPECT_EQ(count_of(words, lighting_on), count_of(words, lighting_off)) << room << ":\n" << words;
        // With no room both counts are zero and agree trivially. This pass shows that the node
        // does switch texture generation on when it is drawn.
        if (room == 20) {
            EXPECT_EQ(count_of(words, texture_gen_on), 1u) << "enough room draws the node";
        }
    }
}

TEST_F(RenderBoundsTest, AFullVertexBufferLeavesElementsOut) {
    const std::uint32_t e = game::ui_element_address(0);
    write_u16(rdram(), e, 4);
    write_u16(rdram(), e + 2, 0x0001);
    write_u32(rdram(), game::g_ui_element_count.address, 1);
    const std::uint32_t end = game::g_frame_vertex_buffers.address + game::kVertexBufferBytes;
    // The element needs four vertices of 16 bytes, 64 in all, and 48 bytes leave room for three.
    write_u32(rdram(), game::g_frame_vtx_ptr.address, end - 48);
    game::DisplayListCursor list(rdram(), game::g_frame_dl_ptr.address);
    testing::internal::CaptureStdout();
    game::set_up_view(list, &ctx(), 0, game::g_view_records.address);
    // The cursor keeps its own position; storing it writes the new end back to g_frame_dl_ptr,
    // where the decoding below looks for it.
    list.store();
    EXPECT_EQ(count_of(testing::internal::GetCapturedStdout(), "vertex buffer is full"), 1u);
    // The element is dropped whole: no vertices are taken from the buffer for a part of it.
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_vtx_ptr.address), end - 48);
    expect_balanced_frame();
}

// The two vertex buffers lie end to end, one per graphics task: the first one's end is the
// second one's start. Which of the two a pointer at that address is in depends on the task being
// built: for task 1 it is the empty second buffer (a frame of task 1 always starts there), for
// task 0 the full first one.
TEST_F(RenderBoundsTest, AnElementFitsTheVertexBufferOfTheTaskBeingBuilt) {
    const std::uint32_t e = game::ui_element_address(0);
    write_u16(rdram(), e, 4);
    write_u16(rdram(), e + 2, 0x0001);
    write_u32(rdram(), game::g_ui_element_count.address, 1);
    const std::uint32_t second = game::g_frame_vertex_buffers.address + game::kVertexBufferBytes;
    const std::uint32_t second_end = second + game::kVertexBufferBytes;
    struct Case {
        std::uint8_t task;
        std::uint32_t pointer;
        bool drawn;
    };
    // An element fits when its 64 bytes end at or before the end of the task's own buffer: second
    // - 64 fills the first buffer exactly, second_end - 48 would run 16 bytes over. The last case
    // points below task 1's buffer, so the start is a limit as well as the end.
    const Case cases[] = {
        {1, second, true},          {0, second, false},          {0, second - 64, true},
        {1, second_end - 64, true}, {1, second_end - 48, false}, {1, game::g_frame_vertex_buffers.address, false},
    };
    for (const Case& c : cases) {
        // Opened before the vertex pointer is written, so that opening the frame cannot replace
        // the case's pointer.
        world_.open_frame(c.task);
        game::reset_bound_record(game::RenderBound::vertex_buffer);
        write_u32(rdram(), game::g_frame_vtx_ptr.address, c.pointer);
        game::DisplayListCursor list(rdram(), game::g_frame_dl_ptr.address);
        testing::internal::CaptureStdout();
        game::set_up_view(list, &ctx(), 0, game::g_view_records.address);
        list.store();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string where = "task " + std::to_string(c.task) + ", pointer " + std::to_string(c.pointer);
        EXPECT_EQ(count_of(out, "vertex buffer is full"), c.drawn ? 0u : 1u) << where;
        // A drawn element advances the pointer by its 64 bytes; a refused one leaves it where it
        // was.
        EXPECT_EQ(mem_u32(rdram(), game::g_frame_vtx_ptr.address), c.pointer + (c.drawn ? 64u : 0u)) << where;
        expect_balanced_frame();
    }
}

TEST_F(RenderBoundsTest, ALoopInTheSiblingLinksEndsTheWalk) {
    world_.node(0, 0, {0, 0, 10}, world_.object({{0.0f, 1}}));
    // Node 0 becomes its own next sibling, so following the links never reaches an end and the
    // walk has to stop by its count of visited nodes.
    write_u16(rdram(), SceneWorld::address(0) + game::scene_node::kNextSibling, 0);
    testing::internal::CaptureStdout();
    walk(0);
    EXPECT_EQ(count_of(testing::internal::GetCapturedStdout(), "visit more nodes than the table holds"), 1u);
    expect_balanced_frame();
}

TEST_F(RenderBoundsTest, TheFrameDrawsAtMostFourViewsAndReportsEachBoundOncePerFrame) {
    // One more view than the four whose records are filled in below.
    write_u8(rdram(), game::g_viewport_count.address, 5);
    write_u32(rdram(), game::g_scene_lights.address, SceneWorld::kLights);
    for (std::uint32_t view = 0; view < 4; ++view) {
        write_u32(rdram(), game::viewport_record(view) + game::viewport::kProjectionKind, 1);
        write_u32(rdram(), game::viewport_record(view) + game::viewport::kTemplate, kScratch);
        write_u32(rdram(), game::viewport_record(view) + game::viewport::kRect, kScratch);
        write_u16(rdram(), game::viewport_record(view) + game::viewport::kFogEnd, 1);
    }
    forest(0, 2);
    write_u16(rdram(), game::g_scene_root.address, 0);
    // One matrix is left for a frame of four views with two roots and their children, so the pool
    // runs out early and later views meet the same bound. The single record shows that it is kept
    // per frame, not per view.
    write_u32(rdram(), game::g_mtx_pool_ptr.address, kBase + game::frame_memory::kDisplayList - 64);
    testing::internal::CaptureStdout();
    call().u32(1).call(game::gfx_frame_render);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, "matrix pool is used up"), 1u) << out;
    const DecodedList list = world_.decode_frame(decoder());
    EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    std::size_t viewports = 0;
    // Opcode 0xDC also loads other data, such as lights, so the whole first word is compared to
    // count just the viewport loads.
    for (const DecodedCommand& c : list.with_opcode(0xDC)) viewports += c.w0 == 0xDC080008u ? 1 : 0;
    EXPECT_EQ(viewports, 4u) << "four viewports";
}

}  // namespace
}  // namespace render_test
