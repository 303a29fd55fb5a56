// The scene-tree walk on synthetic trees: the two deferred passes, a hidden node with a
// visible child, culling blocks kept or taken back, the draw distance, lights, and the
// matrix pushes and pops that every walk leaves balanced.
#include <gtest/gtest.h>

#include "game/core_services/scene_nodes.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/palette_loading.h"
#include "game/render/scene_tree.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"

namespace render_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using Ids = std::vector<std::uint32_t>;

// Several walks can be made in one test. They append to the same frame list, and frame() then
// decodes all of them together in the order they ran.
class SceneTreeTest : public RenderTest {
protected:
    SceneTreeTest() : world_(rdram()) {
        world_.open_frame();
        // The LUT mode is already right, so no node adds a command for it and the tests can
        // compare list pointers and word positions exactly.
        write_u32(rdram(), game::g_frame_tlut_mode.address, 1);
        reset_passes();
    }
    // Zero in both pass switches selects the ordinary pass, -1 in both records means that no node
    // is waiting, and a zero inline list means that no culling block is open.
    void reset_passes() {
        write_u16(rdram(), game::g_scene_pass_a.address, 0);
        write_u16(rdram(), game::g_scene_pass_b.address, 0);
        write_u16(rdram(), game::g_scene_deferred_a.address, 0xFFFF);
        write_u16(rdram(), game::g_scene_deferred_b.address, 0xFFFF);
        write_u32(rdram(), game::g_inline_list.address, 0);
    }
    // The result is the number of nodes that drew something. No frame is opened here, so a test
    // that wants an empty list must call open_frame() itself.
    std::uint32_t walk(std::int16_t first, std::uint32_t view = 0) {
        return call()
            .u32(game::g_frame_dl_ptr.address)
            .u32(0)
            .u32(SceneWorld::address(first))
            .u32(view)
            .u32(0)
            .u32(1)
            .u32(0)
            .u32(0)
            .call(game::scene_tree_draw);
    }
    // The end command is written at the list pointer without advancing it, so a later walk would
    // overwrite it and carry on from the same place.
    DecodedList frame() {
        DecodedList list = world_.decode_frame(decoder());
        EXPECT_TRUE(list.ended);
        EXPECT_TRUE(list.problems.empty()) << list.problems.front();
        return list;
    }
    // A node drawing level `id` at any distance.
    std::uint32_t plain(std::int16_t index, std::uint32_t id, std::uint32_t flags = 0, Point at = {0, 0, 10}) {
        // A level distance of 0 sets no far limit. Each call also uses up a new object definition,
        // even when the node index is one used before.
        return world_.node(index, flags, at, world_.object({{0.0f, id}}));
    }
    std::uint32_t pointer() { return mem_u32(rdram(), game::g_frame_dl_ptr.address); }

    SceneWorld world_;
};

// The first walk draws nodes 0 and 4 and records node 1 for pass A and node 3 for pass B. Node 2
// is skipped without replacing node 1, since the walk of pass A reaches it as a sibling. Each
// later walk starts at its recorded node and draws only nodes with its own pass flag.
TEST_F(SceneTreeTest, LaterPassesAreRecordedThenWalkedWithTheirOwnSiblings) {
    plain(0, 1);
    plain(1, 2, game::node_flag::kPassA);
    plain(2, 3, game::node_flag::kPassA);
    plain(3, 4, game::node_flag::kPassB);
    plain(4, 5);
    world_.chain({0, 1, 2, 3, 4});
    EXPECT_EQ(walk(0), 2u);
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_deferred_a.address), 1);
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_deferred_b.address), 3);
    // The pass switches are set by hand, one at a time: a walk takes the pass that is switched on
    // and passes over siblings belonging to another.
    write_u16(rdram(), game::g_scene_pass_a.address, 1);
    EXPECT_EQ(walk(1), 2u) << "node 3 and 4 are passed over";
    write_u16(rdram(), game::g_scene_pass_a.address, 0);
    write_u16(rdram(), game::g_scene_pass_b.address, 1);
    EXPECT_EQ(walk(3), 1u);
    const DecodedList list = frame();
    EXPECT_EQ(SceneWorld::levels_drawn(list), (Ids{1, 5, 2, 3, 4}));
    // Five nodes drawn over three walks give five matrix loads and five pops, so no walk leaves
    // anything on the matrix stack for the next one.
    EXPECT_EQ(list.count(0xDA), 5u);
    EXPECT_EQ(list.count(0xD8), 5u);
}

// The recorded index is 0, which has to stay distinct from the -1 that means none. The unmoved
// pointer shows that a deferred node does not leave even a matrix push behind.
TEST_F(SceneTreeTest, AChainOfDeferredNodesRecordsOnlyTheFirst) {
    plain(0, 1, game::node_flag::kPassA);
    plain(1, 2, game::node_flag::kPassA);
    world_.chain({0, 1});
    const std::uint32_t before = pointer();
    EXPECT_EQ(walk(0), 0u);
    EXPECT_EQ(pointer(), before);
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_deferred_a.address), 0);
}

// Hiding a node removes only its own level. Its matrix is still needed to place the child, so the
// walk in view 0 draws level 2 alone and the walk in view 1 draws levels 1 and 2.
TEST_F(SceneTreeTest, AHiddenNodePlacesItsVisibleChild) {
    plain(10, 1, game::node_flag::hidden_in_view(0));
    plain(11, 2);
    world_.children(10, {11});
    EXPECT_EQ(walk(10, 0), 1u);
    EXPECT_EQ(walk(10, 1), 2u) << "visible in view 1";
    const DecodedList list = frame();
    EXPECT_EQ(SceneWorld::levels_drawn(list), (Ids{2, 1, 2}));
    const auto matrices = list.with_opcode(0xDA);
    // Each of the two walks loads two matrices, the parent's and the child's. Only the parent's is
    // pushed: after the last child nobody needs the parent's matrix again, so the child may
    // replace it, and one pop per walk restores the stack.
    ASSERT_EQ(matrices.size(), 4u);
    EXPECT_EQ(matrices[0].w0, 0xDA380000u) << "the hidden parent pushes";
    EXPECT_EQ(matrices[1].w0, 0xDA380001u) << "its last child does not";
    EXPECT_EQ(list.count(0xD8), 2u);
}

// A node drawn in its parent's matrix needs no transform of its own: a mine's marker is made with
// none (its transform word 0), under the mine's node. The walk read that word's position all the
// same, at guest address 0x24, outside RAM.
TEST_F(SceneTreeTest, AChildInItsParentsMatrixWithoutATransformIsDrawnThere) {
    plain(12, 1);
    const std::uint32_t child = plain(13, 2, game::node_flag::kNoMatrix);
    // plain() gives each node a transform, so the word can only be cleared after it.
    write_u32(rdram(), child + game::scene_node::kTransform, 0);
    world_.children(12, {13});
    EXPECT_EQ(walk(12), 2u);
    const DecodedList list = frame();
    EXPECT_EQ(SceneWorld::levels_drawn(list), (Ids{1, 2}));
    EXPECT_EQ(list.count(0xDA), 1u) << "the parent's matrix only";
}

// The two nodes draw nothing for different reasons: node 20 is visible but its level has no list,
// while node 21 has a list but is hidden in view 0. In both cases the list pointer must return to
// where it was.
TEST_F(SceneTreeTest, NodesThatDrawNothingAreTakenBackWithTheirMatrix) {
    world_.node(20, 0, {0, 0, 10}, world_.object({{0.0f, 0}}));
    world_.node(21, game::node_flag::hidden_in_view(0), {0, 0, 10}, world_.object({{0.0f, 7}}));
    world_.chain({20, 21});
    const std::uint32_t before = pointer();
    EXPECT_EQ(walk(20), 0u);
    EXPECT_EQ(pointer(), before);
}

// Node 1 draws nothing, but since node 0 has already drawn, its matrix stays in the list. That
// does no harm as long as its pop stays too, hence two of each.
TEST_F(SceneTreeTest, AnEarlierSiblingsDrawingKeepsTheMatrixOfOneThatDrawsNothing) {
    plain(0, 1);
    world_.node(1, 0, {0, 0, 10}, world_.object({{0.0f, 0}}));
    world_.chain({0, 1});
    EXPECT_EQ(walk(0), 1u);
    const DecodedList list = frame();
    EXPECT_EQ(list.count(0xDA), 2u);
    EXPECT_EQ(list.count(0xD8), 2u);
}

// Lighting kind 2 appends several commands after the matrix, so going back has to reach the point
// before the push. Returning only past the lights would leave a matrix on the stack.
TEST_F(SceneTreeTest, ALitNodeThatDrawsNothingTakesBackItsMatrixAndLights) {
    const std::uint32_t node = world_.node(30, 0, {0, 0, 10}, world_.object({{0.0f, 0}}));
    write_u16(rdram(), node + game::scene_node::kLighting, 2);
    const std::uint32_t before = pointer();
    EXPECT_EQ(walk(30), 0u);
    EXPECT_EQ(pointer(), before) << "no push is left without its pop";
}

// The light count is sent as 24 bytes per light, so 0x18 is one directional light and 0x30 is two.
// The directional lights are loaded first and the ambient one, at the start of the table, goes
// into the slot after the last of them. Kind 3 has no set-up to compare.
TEST_F(SceneTreeTest, LightSetUpsByKind) {
    struct Case {
        std::int16_t kind;
        std::vector<std::string> words;
    };
    // The table starts with an 8-byte ambient light, followed by directional lights of 16 bytes
    // each, which puts them at l + 8 and l + 0x18.
    const std::uint32_t l = SceneWorld::kLights;
    const auto w = [](std::uint32_t w0, std::uint32_t w1) { return command_words(w0, w1); };
    const Case cases[] = {
        {0, {w(0xDB020000u, 0x18), w(0xDC08060Au, l + 8), w(0xDC08090Au, l)}},
        {1, {w(0xDB020000u, 0x18), w(0xDC08060Au, l + 8), w(0xDC08090Au, l)}},
        {2, {w(0xDB020000u, 0x30), w(0xDC08060Au, l + 8), w(0xDC08090Au, l + 0x18), w(0xDC080C0Au, l)}},
        {3, {}},
    };
    for (const Case& c : cases) {
        // Node 40 is rebuilt for each kind. This sets its lighting back to 0xFFFF, so the kind has
        // to be written afterwards.
        const std::uint32_t node = plain(40, 9);
        write_u16(rdram(), node + game::scene_node::kLighting, static_cast<std::uint16_t>(c.kind));
        const std::uint32_t mark = pointer();
        walk(40);
        const auto words = words_since(game::g_frame_dl_ptr.address, world_.frame_list_start(), mark);
        // The first word is the node's matrix and the lights start at the second. The size check
        // comes first because the iterators below would otherwise run past the end.
        ASSERT_GE(words.size(), 1u + c.words.size());
        EXPECT_EQ(std::vector<std::string>(words.begin() + 1,
                                           words.begin() + 1 + static_cast<std::ptrdiff_t>(c.words.size())),
                  c.words)
            << "kind " << c.kind;
    }
}

// A bounding box of vertices 0..7 at the start of the bound-vertex table, 100 units across.
void write_box(std::uint8_t* rdram) {
    for (std::uint32_t v = 0; v < 8; ++v) {
        const std::uint32_t at = game::g_bound_vertices.address + 16 * v;
        // Even vertices lie at -800 and odd ones at +800 on both x and z, so the eight points
        // cover both extremes while y stays 0.
        const std::int16_t x = (v & 1) != 0 ? 800 : -800;
        write_u16(rdram, at, static_cast<std::uint16_t>(x));
        write_u16(rdram, at + 2, 0);
        write_u16(rdram, at + 4, static_cast<std::uint16_t>(x));
    }
}

// The parent has a box but no list of its own, and the child has a list but no box. The block
// still stays, because what counts is whether anything in the subtree was drawn.
TEST_F(SceneTreeTest, CullingBlocksAreKeptAroundWhatDrawsAndBranchPastThemselves) {
    write_box(rdram());
    const std::uint32_t parent = world_.node(50, 0, {0, 0, 10}, world_.object({{0.0f, 0}}));
    write_u32(rdram(), parent + game::scene_node::kBounds, 7);
    plain(51, 3);
    world_.children(50, {51});
    // Any value other than zero will do here, so that the clearing can be seen. A culled block
    // skips the palette loads inside it, so what the cache says about them cannot be relied on
    // afterwards.
    write_u32(rdram(), game::g_loaded_palette.address, 0x1234);
    EXPECT_EQ(walk(50), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_loaded_palette.address), 0u) << "a box block empties the palette cache";
    const DecodedList list = frame();
    EXPECT_EQ(SceneWorld::levels_drawn(list), Ids{3});
    const auto calls = list.with_opcode(0xDE);
    ASSERT_GE(calls.size(), 2u);
    // DE010000 is a branch that does not return. Its target lies behind the block and is known
    // only when the block is closed, so the word is filled in late and must no longer be zero.
    const auto block = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.w0 == 0xDE010000u; });
    ASSERT_NE(block, calls.end());
    EXPECT_NE(block->w1, 0u) << "the branch is patched";
    // The cull command names its last vertex times two, so 7 gives 14. The vertex load beside it
    // holds a count of 8 (8000) and an end index of 8 times two (10).
    EXPECT_EQ(list.with_opcode(0x03).front().w1, 14u);
    EXPECT_EQ(list.with_opcode(0x01).front().w0, 0x01008010u);
    EXPECT_EQ(list.with_opcode(0x01).front().w1, game::g_bound_vertices.address);
    EXPECT_EQ(mem_u32(rdram(), game::g_inline_list.address), 0u);
}

// Neither node has a level list, so the block opened by kCullBoxA stays empty. Both the pointer
// and g_inline_list must go back, or the next node would believe itself inside an open block.
TEST_F(SceneTreeTest, ACullingBlockAroundNothingIsRemoved) {
    write_box(rdram());
    const std::uint32_t node = world_.node(52, game::node_flag::kCullBoxA, {0, 0, 10}, world_.object({{0.0f, 0}}));
    const std::uint32_t child = world_.node(53, 0, {0, 0, 10}, world_.object({{0.0f, 0}}));
    world_.children(52, {53});
    (void)node;
    (void)child;
    const std::uint32_t before = pointer();
    EXPECT_EQ(walk(52), 0u);
    EXPECT_EQ(pointer(), before);
    EXPECT_EQ(mem_u32(rdram(), game::g_inline_list.address), 0u);
}

// Both nodes ask for a box, but only one cull command appears. The child is covered by its
// parent's block, and g_inline_list can name one open block at a time.
TEST_F(SceneTreeTest, ANodeInsideABlockOpensNoneOfItsOwn) {
    plain(54, 1, game::node_flag::kCullBoxA);
    plain(55, 2, game::node_flag::kCullBoxB);
    world_.children(54, {55});
    EXPECT_EQ(walk(54), 2u);
    const DecodedList list = frame();
    EXPECT_EQ(list.count(0x03), 1u);
    EXPECT_EQ(SceneWorld::levels_drawn(list), (Ids{1, 2}));
}

// Node 60 is 1000 away with a limit of 100, so its level and its block are dropped. Node 61 has no
// offset from it and is just as far off, but it has no bounds and is still drawn.
TEST_F(SceneTreeTest, TheDrawDistanceDropsFarGeometryButNotItsChildren) {
    write_box(rdram());
    write_f32(rdram(), game::g_draw_distance.address, 100.0f);
    const std::uint32_t far = plain(60, 1, 0, {1000, 0, 0});
    write_u32(rdram(), far + game::scene_node::kBounds, 7);
    plain(61, 2, 0, {0, 0, 0});
    world_.children(60, {61});
    EXPECT_EQ(walk(60), 1u);
    EXPECT_EQ(frame().count(0x03), 0u) << "no block for a node beyond the distance";

    write_f32(rdram(), game::g_draw_distance.address, 2000.0f);
    // Without a new frame the level from the first walk would still be in the list, and the result
    // would begin with an extra 2.
    world_.open_frame();
    EXPECT_EQ(walk(60), 2u);
    const DecodedList list = frame();
    EXPECT_EQ(SceneWorld::levels_drawn(list), (Ids{1, 2}));
    EXPECT_EQ(list.count(0x03), 1u) << "2000 switches the distance test off";
}

// A position of exactly 2048 already counts as out of range, and the skipped node takes its child
// 71 with it, unlike a hidden one. Node 72 at 5000 is drawn thanks to kFar, so a single level
// remains.
TEST_F(SceneTreeTest, NodesBeyondTheFixedPointRangeAreSkippedUnlessFar) {
    plain(70, 1, 0, {2048, 0, 0});
    plain(71, 2);
    world_.children(70, {71});
    plain(72, 3, game::node_flag::kFar, {5000, 0, 0});
    world_.chain({70, 72});
    EXPECT_EQ(walk(70), 1u);
    EXPECT_EQ(SceneWorld::levels_drawn(frame()), Ids{3});
}

// The vertex load has a count of 1 and an end index of 9 (12 is 9 times two), which puts the
// vertex in slot 8, after the eight used by a culling box. Vertices are 16 bytes apart per view,
// so view 2 reads at offset 32. Node 81 adds nothing to the count.
TEST_F(SceneTreeTest, ViewVertexAndSwitchedOffNodes) {
    plain(80, 1, game::node_flag::kViewVertex);
    plain(81, 2, game::node_flag::kSwitchedOff);
    world_.chain({80, 81});
    EXPECT_EQ(walk(80, 2), 1u);
    const DecodedList list = frame();
    const auto vertices = list.with_opcode(0x01);
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_EQ(vertices[0].w0, 0x01001012u);
    EXPECT_EQ(vertices[0].w1, game::kFrameMemoryAreas[0] + 0x40 + 32);
}

// Node 93 is the only one not hidden in view 1, and it is found two levels below node 90. For node
// 91 the first predicate looks only at the node and what is below it, so the answer is 0. The
// second also follows the siblings from 91 to 92 and reaches 93.
TEST_F(SceneTreeTest, VisibilityPredicatesSearchTheSubtree) {
    plain(90, 1, game::node_flag::hidden_in_view(1));
    plain(91, 2, game::node_flag::hidden_in_view(1));
    plain(92, 3, game::node_flag::hidden_in_view(1));
    plain(93, 4);
    world_.children(90, {91, 92});
    world_.children(92, {93});
    const auto visible = [&](std::int16_t node, std::uint32_t view) {
        return call().u32(SceneWorld::address(node)).u32(view).call(game::scene_node_visible_in_view);
    };
    EXPECT_EQ(visible(90, 1), 1u) << "node 93 under 92 is seen";
    EXPECT_EQ(visible(91, 1), 0u);
    EXPECT_EQ(visible(90, 0), 1u);
    EXPECT_EQ(call().u32(SceneWorld::address(91)).u32(1).call(game::scene_subtree_visible_in_view), 1u);
}

}  // namespace
}  // namespace render_test
